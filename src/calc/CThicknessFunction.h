#pragma once
// Statistical thickness t(x) of an adsorbed film, x = P/Po, in angstroms with
// the default parameters:
//   0 Halsey (G. Halsey, J. Chem. Phys. 16, 931, 1948):
//       t = p1 (p0/ln x)^p2
//   1 Harkins-Jura (W. D. Harkins, G. Jura, J. Am. Chem. Soc. 66, 1366, 1944):
//       t = (p0/(p1 - log10 x))^p2
//   2 carbon black STSA: t = p0 x^2 + p1 x + p2
//   3 Broekhoff-de Boer (J. C. P. Broekhoff, J. H. de Boer, J. Catal. 9, 8,
//       1967): the root t of (log10 x - p1 exp(p2 t)) t^2 - p0 = 0
//   4 reference table: clamped Akima interpolation in (x, t) rows
//   5 Kruk-Jaroniec-Sayari (M. Kruk, M. Jaroniec, A. Sayari, Langmuir 13,
//       6267, 1997): the Harkins-Jura form with its own parameters
// "Out of range" is answered with -1 (no Broekhoff-de Boer root, a pressure
// outside the reference table, x >= 1 for the logarithmic equations).

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include <pugixml.hpp>

#include "calc/CNumVector.h"
#include "foundation/CStr.h"
#include "calc/CXYInterpolator.h"

class CThicknessFunction {
public:
    enum EType : std::int32_t {
        kHalsey = 0,
        kHarkinsJura = 1,
        kCarbonBlackSTSA = 2,
        kBroekhoffDeBoer = 3,
        kReference = 4,
        kKrukJaroniecSayari = 5,
    };
    static constexpr std::int32_t kTypeCount = 6;

    explicit CThicknessFunction(EType type = kHalsey);
    virtual ~CThicknessFunction() = default;
    CThicknessFunction(const CThicknessFunction&) = default;
    CThicknessFunction& operator=(const CThicknessFunction&) = default;

    double GetThickness(double x) const;
    // GetThickness(x) for a caller that already holds lnx = std::log(x) (that
    // exact value): the Halsey form takes it instead of its own logarithm,
    // which gives the same bits; the other forms ignore it.
    double GetThickness(double x, double lnx) const;

    // Default parameters of the current type; the reference type keeps its
    // table and only rebuilds the interpolator.
    void SetDefaultParameters();
    void SetReferenceTable(const CNumVector<double>& pressures, const CNumVector<double>& thicknesses);
    // Rebuilds the interpolator from the table; with fewer than two rows the
    // interpolator is left empty (the curve is then invalid).
    void RebuildTable();
    bool IsValid() const;

    EType GetType() const { return m_type; }
    const EType& GetTypeRef() const { return m_type; }
    const CXYInterpolator& GetTable() const { return m_table; }
    void SetThicknessType(EType type) { m_type = type; }

    // Appends "thicknessCurve" with its type name and parameters or points.
    void WriteXml(pugi::xml_node parent) const;

    // Root of the Broekhoff-de Boer equation at x; -1 when there is none.
    double SolveBroekhoffDeBoer(double x) const;
    // Newton iteration from t0 with c = log10 x; ok tells convergence.
    double NewtonBroekhoffDeBoer(double t0, double c, bool& ok) const;
    double GetReferenceThickness(double x) const;

    double param0 = 0.0;
    double param1 = 0.0;
    double param2 = 0.0;
    CNumVector<double> referencePressures;
    CNumVector<double> referenceThicknesses;

protected:
    EType m_type = kHalsey;
    mutable CXYInterpolator m_table{CXYInterpolator::kCubic};
};

// Name written to XML for a type ("Halsey", "Harkins-Jura", ...); empty for
// an unknown value.
std::string GetThicknessTypeName(std::int32_t type);
// The type's name as the user reads it in option listings and editors
// (texts 8770 to 8774; "Custom", 3615, for the reference table); the
// unknown text 3433 for a value outside the types.
CStr GetThicknessTypeText(std::int32_t type);

// The type as 16 bits in binary option streams; a stored value above 5 is
// ignored (the type is left as it was).
std::istream& ReadThicknessType(std::istream& is, CThicknessFunction::EType& type);
std::ostream& WriteThicknessType(std::ostream& os, CThicknessFunction::EType type);

// The select list "thicknessEquation" with the given type's item selected.
void WriteThicknessEquationSelectList(pugi::xml_node parent, std::int32_t type);
