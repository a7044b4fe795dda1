#pragma once
// What the method wizard sets in report types that the report-options layer
// reaches only through these interfaces (it does not link the pore-size
// library); the plan finds them by a dynamic cast on the report list's type.

#include "foundation/CStr.h"

#include <vector>

// Horvath-Kawazoe: a new method picks the adsorbent record of the
// physical-parameter table that suits the sample kind and the pore shape
// that goes with it (flag 0: slit pores, as in carbons; 1: cylindrical
// pores, as in zeolites and other oxides).
class IMethodPlanHKTarget {
public:
    virtual ~IMethodPlanHKTarget() = default;
    virtual void ApplyMethodParameterSet(int parameterSet, int flag) = 0;
};

// DFT: a new method takes the first model of the program's model list whose
// identifier or description contains one of the fragments; false (the
// default model kept) when none does.
class IMethodPlanDFTTarget {
public:
    virtual ~IMethodPlanDFTTarget() = default;
    virtual bool SelectModelContaining(const std::vector<CStr>& fragments) = 0;
};
