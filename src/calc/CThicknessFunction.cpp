/*
 * Turns a relative pressure into a film thickness, by one of several equations or by an
 * interpolated table, and carries the curve's type and values to XML and binary streams. The type
 * decides which fields count: the equations use the three parameters, the reference type uses the
 * row vectors through an interpolator built from them. Changing the type or the row vectors
 * directly updates nothing else, so parameters that suit the new type must be set, or RebuildTable
 * called, before the next evaluation. Evaluation is const, yet a table lookup still updates the
 * interpolator's own state.
 */
#include "calc/CThicknessFunction.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "foundation/BinaryIO.h"

namespace {

// The classic locale keeps the decimal sign a point whatever the global locale is. Six digits do
// not always restore the exact double: 1234567 becomes 1.23457e+06.
std::string SixDigits(double value)
{
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << value; // default notation, six significant digits
    return os.str();
}

// Puts the number directly into the element, as table points need; parameters go through
// AppendDoubleElement, which nests a type and a value.
void AppendDoubleValue(pugi::xml_node parent, const char* name, double value)
{
    parent.append_child(name).text().set(SixDigits(value).c_str());
}

void AppendDoubleElement(pugi::xml_node parent, const char* name, double value)
{
    pugi::xml_node e = parent.append_child(name);
    e.append_child("type").text().set("float");
    e.append_child("value").text().set(SixDigits(value).c_str());
}

} // namespace

CThicknessFunction::CThicknessFunction(EType type)
    : m_type(type)
{
    SetDefaultParameters();
}

// The reference type has no default numbers, so the three parameters keep their values there.
void CThicknessFunction::SetDefaultParameters()
{
    switch (m_type) {
    case kHalsey:
        param0 = -5.0;
        param1 = 3.54;
        param2 = 0.333;
        break;
    case kHarkinsJura:
        param0 = 13.99;
        param1 = 0.034;
        param2 = 0.5;
        break;
    case kCarbonBlackSTSA:
        param0 = 0.88;
        param1 = 6.45;
        param2 = 2.98;
        break;
    case kBroekhoffDeBoer:
        param0 = -16.11;
        param1 = 0.1682;
        param2 = -0.1137;
        break;
    case kReference:
        RebuildTable();
        break;
    case kKrukJaroniecSayari:
        param0 = 60.65;
        param1 = 0.03071;
        param2 = 0.3968;
        break;
    }
}

void CThicknessFunction::SetReferenceTable(const CNumVector<double>& pressures, const CNumVector<double>& thicknesses)
{
    referencePressures = pressures;
    referenceThicknesses = thicknesses;
    RebuildTable();
}

// The interpolator holds its own sorted and merged copy of the rows, so edits to the public
// vectors count only after this call. Surplus entries of the longer vector are left out: 10
// pressures with 8 thicknesses give 8 rows.
void CThicknessFunction::RebuildTable()
{
    const std::uint32_t rows = std::min(referencePressures.GetSize(), referenceThicknesses.GetSize());
    // With a count of 0, SetData reads neither pointer, so the nulls in the other branch are
    // allowed.
    if (rows > 1)
        m_table.SetData(rows, referencePressures.GetData(), referenceThicknesses.GetData());
    else
        m_table.SetData(0, nullptr, nullptr);
}

// Parameters are not checked, so a valid curve can still answer -1 for some pressures.
bool CThicknessFunction::IsValid() const
{
    if (m_type < 0 || m_type >= kTypeCount)
        return false;
    if (m_type == kReference)
        return m_table.GetCount() > 0;
    return true;
}

double CThicknessFunction::GetThickness(double x) const
{
    const bool logForm = m_type == kHalsey || m_type == kHarkinsJura || m_type == kKrukJaroniecSayari;
    if (logForm) {
        // Besides treating the lowest pressures as bare surface, this keeps zero and negative
        // values out of the logarithms.
        if (std::isnan(x) || x < 1e-10)
            return 0.0;
        // At x >= 1 ln x and log10 x vanish or change sign: the film has no
        // statistical thickness there (division by 0, root of a negative).
        if (x >= 1.0)
            return -1.0;
    }
    switch (m_type) {
    case kHalsey: {
        // With the defaults, x = 0.5 gives 3.54 * (-5 / -0.693)^0.333, about 6.84. A positive
        // param0 makes the base negative, and a fractional power of it is NaN, answered with -1.
        const double t = param1 * std::pow(param0 / std::log(x), param2);
        return std::isfinite(t) ? t : -1.0;
    }
    case kHarkinsJura:
    case kKrukJaroniecSayari: {
        // With the Harkins-Jura defaults, x = 0.5 gives (13.99 / (0.034 + 0.301))^0.5, about 6.46.
        // A negative param1 can bring the divisor to zero or below, which the finite test turns
        // into -1.
        const double t = std::pow(param0 / (param1 - std::log10(x)), param2);
        return std::isfinite(t) ? t : -1.0;
    }
    case kCarbonBlackSTSA:
        // No range test applies here, so pressures of 1 and above are computed too; x = 0.5 gives
        // 0.22 + 3.225 + 2.98 = 6.425 with the defaults.
        return param0 * x * x + param1 * x + param2;
    case kBroekhoffDeBoer:
        return SolveBroekhoffDeBoer(x);
    case kReference:
        return GetReferenceThickness(x);
    default:
        return 0.0;
    }
}

double CThicknessFunction::GetThickness(double x, double lnx) const
{
    // Pressures outside the open logarithmic range go to the other overload, so both give the same
    // limit answers and lnx is used only where it is finite and negative.
    if (m_type != kHalsey || std::isnan(x) || x < 1e-10 || x >= 1.0)
        return GetThickness(x);
    const double t = param1 * std::pow(param0 / lnx, param2);
    return std::isfinite(t) ? t : -1.0;
}

double CThicknessFunction::SolveBroekhoffDeBoer(double x) const
{
    // The floor keeps the logarithm finite at zero and negative pressures, where c becomes -10.
    const double c = std::log10(std::max(x, 1e-10));
    // For x up to 1 and a positive param1, c - e is negative, so the equation has no root when
    // param0 is positive.
    if (-param0 < 0.0)
        return -1.0;
    bool ok = false;
    double t = NewtonBroekhoffDeBoer(5.0, c, ok);
    if (ok)
        return t;
    // A second start far out, where the exponential has died away for a negative param2, gives the
    // iteration another chance when the near start fails.
    t = NewtonBroekhoffDeBoer(1000.0, c, ok);
    return ok ? t : -1.0;
}

// Iterates on f(t) = (c - e) t^2 - param0 and accepts t when f is nearly 0, not when the step is
// small. With the defaults and x = 0.5, t runs 5, 6.68, 6.50.
double CThicknessFunction::NewtonBroekhoffDeBoer(double t0, double c, bool& ok) const
{
    double t = t0;
    for (int step = 0; step < 10000; ++step) {
        // Tested before the convergence check, so that a t beyond 1e6 is never reported as a root.
        bool failed = std::fabs(t) > 1e6 || !std::isfinite(t);
        const double e = param1 * std::exp(param2 * t);
        const double f = (c - e) * t * t - param0;
        if (std::fabs(f) < 1e-6) {
            ok = !failed;
            return t;
        }
        // Derivative of f by t; the param2 * t term comes from e itself depending on t. A zero
        // derivative leaves no step to take and ends the search.
        const double df = 2.0 * t * c - e * t * (param2 * t + 2.0);
        if (df == 0.0)
            failed = true;
        else
            t -= f / df;
        if (failed) {
            ok = false;
            return t;
        }
    }
    ok = false;
    return t;
}

double CThicknessFunction::GetReferenceThickness(double x) const
{
    const std::uint32_t n = m_table.GetCount();
    if (n == 0)
        return -1.0;
    const CNumVector<double>& xs = m_table.GetX();
    // The small margin lets a pressure that misses an end row by rounding still count as inside;
    // the interpolator then returns that end row's thickness. NaN needs its own test because both
    // comparisons are false for it.
    if (x < xs[0] - 1e-7 || x > xs[n - 1] + 1e-7 || std::isnan(x))
        return -1.0;
    return m_table.Evaluate(x);
}

void CThicknessFunction::WriteXml(pugi::xml_node parent) const
{
    pugi::xml_node curve = parent.append_child("thicknessCurve");
    curve.append_child("type").text().set(GetThicknessTypeName(m_type).c_str());
    // Points are written from the row vectors, in their given order and with duplicates, not from
    // the sorted table.
    if (m_type == kReference) {
        const std::uint32_t rows = std::min(referencePressures.GetSize(), referenceThicknesses.GetSize());
        for (std::uint32_t i = 0; i < rows; ++i) {
            pugi::xml_node point = curve.append_child("point");
            AppendDoubleValue(point, "relativePressure", referencePressures[i]);
            AppendDoubleValue(point, "thickness", referenceThicknesses[i]);
        }
        return;
    }
    AppendDoubleElement(curve, "param0", param0);
    AppendDoubleElement(curve, "param1", param1);
    AppendDoubleElement(curve, "param2", param2);
}

CStr GetThicknessTypeText(std::int32_t type)
{
    switch (type) {
    case CThicknessFunction::kHalsey: return CStr(8770);
    case CThicknessFunction::kHarkinsJura: return CStr(8771);
    case CThicknessFunction::kCarbonBlackSTSA: return CStr(8772);
    case CThicknessFunction::kBroekhoffDeBoer: return CStr(8773);
    case CThicknessFunction::kReference: return CStr(3615);
    case CThicknessFunction::kKrukJaroniecSayari: return CStr(8774);
    default: return CStr(3433);
    }
}

std::string GetThicknessTypeName(std::int32_t type)
{
    switch (type) {
    case CThicknessFunction::kHalsey: return "Halsey";
    case CThicknessFunction::kHarkinsJura: return "Harkins-Jura";
    case CThicknessFunction::kCarbonBlackSTSA: return "carbon-black-stsa";
    case CThicknessFunction::kBroekhoffDeBoer: return "broekhoff-de-boer";
    case CThicknessFunction::kReference: return "Reference";
    case CThicknessFunction::kKrukJaroniecSayari: return "Kruk-Jaroniec-Sayari";
    default: return std::string();
    }
}

std::istream& ReadThicknessType(std::istream& is, CThicknessFunction::EType& type)
{
    // The two bytes are consumed even when the value is rejected, so the fields that follow still
    // line up.
    const auto value = bin::Read<std::uint16_t>(is);
    if (is && value < CThicknessFunction::kTypeCount)
        type = static_cast<CThicknessFunction::EType>(value);
    return is;
}

std::ostream& WriteThicknessType(std::ostream& os, CThicknessFunction::EType type)
{
    return bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(type));
}

void WriteThicknessEquationSelectList(pugi::xml_node parent, std::int32_t type)
{
    struct SItem {
        const char* id;
        const char* text;
        std::int32_t type;
    };
    // The array order is the display order and differs from the type numbers. The texts equal
    // those of GetThicknessTypeName and must be kept in step with them; a type not listed here
    // leaves every item unselected.
    static const SItem kItems[] = {
        {"ref", "Reference", CThicknessFunction::kReference},
        {"kjs", "Kruk-Jaroniec-Sayari", CThicknessFunction::kKrukJaroniecSayari},
        {"hal", "Halsey", CThicknessFunction::kHalsey},
        {"hj", "Harkins-Jura", CThicknessFunction::kHarkinsJura},
        {"bdb", "broekhoff-de-boer", CThicknessFunction::kBroekhoffDeBoer},
        {"cbs", "carbon-black-stsa", CThicknessFunction::kCarbonBlackSTSA},
    };
    pugi::xml_node list = parent.append_child("selectList");
    list.append_attribute("id").set_value("thicknessEquation");
    for (const SItem& item : kItems) {
        pugi::xml_node node = list.append_child("item");
        node.append_attribute("id").set_value(item.id);
        node.append_attribute("selected").set_value(item.type == type ? "true" : "false");
        node.text().set(item.text);
    }
}
