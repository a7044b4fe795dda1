#pragma once
// CScientificField: an edit field for a double member shown in scientific
// notation (width 10, 3 mantissa digits), within fixed limits: a typed value
// outside them shows the range error and is not stored. The HK interaction
// parameter and the physical parameters (polarizability, magnetic
// susceptibility, density) are edited through it.

#include "forms/CKVNumericEditField.h"
#include "foundation/TFormattedNumeric.h"
#include "foundation/TFormatter.h"

namespace poresize_ui {

// The formatter, made before the field that shows values through it.
struct SScientificFormat {
    SScientificFormat(double value, double lowest, double highest);
    TFormatter<double> format;
    TFormattedNumeric<double> formatted;
};

} // namespace poresize_ui

class CScientificField : private poresize_ui::SScientificFormat, public CKVNumericEditField<double> {
public:
    CScientificField(unsigned id, unsigned labelId, unsigned unitId, double* member, double lowest, double highest);
    bool CommitChange() override;
    void UpdateControl() override;
    // Binds the field to another member (the dialog's working copies).
    void Rebind(double* member);

private:
    double* m_member;
    double m_lowest, m_highest;
    bool m_committing = false;
};
