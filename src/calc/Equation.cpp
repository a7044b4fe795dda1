/*
 * Describes thickness equations to the NMeta registry, streams them, and turns them into option
 * rows and formula text for reports. Static initializers register the Equation base first and then
 * the concrete classes as wrappers around it. The formula classes share the base's streaming of
 * three parameters and a name, and differ in curve type, digits and text layout. The reference
 * table instead keeps two parallel vectors, whose usable length is that of the shorter one, and
 * calls RebuildTable after an edit. Reading needs the container's version byte to be set before
 * ReadBody runs, because it selects the fields to expect.
 */
#include "calc/Equation.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"

namespace {

constexpr int kReferenceNameText = 5049;
constexpr int kReferenceFormulaText = 5051;

// A number as a default-notation stream writes it with `digits` significant digits.
std::string Num(double value, int digits)
{
    // The classic locale keeps the decimal point a dot whatever the global locale is. Default
    // notation drops trailing zeros and changes to an exponent for large values: with 3 digits,
    // 0.50 gives 0.5 and 1234.5 gives 1.23e+03.
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os.precision(digits);
    os << value;
    return os.str();
}

// Fetched on each call rather than kept, so a formula composed later takes the unit text of that
// moment.
CStr PressureUnit()
{
    return units::RelativePressure.GetUnitText();
}

CStr Compose(std::initializer_list<CStr> parts)
{
    CStr out;
    for (const CStr& p : parts)
        out += p;
    return out;
}

// Callers pass narrow literals, some with the superscript two, so the compiler's execution
// character set has to be UTF-8 for them to decode correctly here.
CStr U(const std::string& utf8)
{
    return CStr::FromUtf8(utf8);
}

// Labels the coefficients from 0: index 1 gives text 3475 followed by " 1". An index past the
// three parameters gets the fixed text 3433.
CStr CoefficientIndexText(std::size_t i)
{
    if (i > 2)
        return CStr(3433);
    return CStr(3475) + U(" " + std::to_string(i));
}

const void* AsEquation(const void* object)
{
    return static_cast<const Equation*>(object);
}

// The parameters lie in the thickness-function base: reach them from the
// equation's address (the base sits at an offset inside it).
const CThicknessFunction* Curve(const void* object)
{
    return static_cast<const CThicknessFunction*>(static_cast<const Equation*>(AsEquation(object)));
}

NMeta::Serializer DoubleVectorSerializer()
{
    return NMeta::MakeIterableSerializer<CNumVector<double>>(NMeta::MakeValueSerializerB());
}

// The flag exists only for its initializer, which registers the description during static
// initialization. The name can be given as a plain member pointer; the curve's fields go through
// Curve so that the base offset is applied.
[[maybe_unused]] const bool s_equationRegistered = NMeta::RegisterType(
    typeid(Equation),
    NMeta::MakeStructDesc(
        {},
        {
            NMeta::MakeMemberEntry(&Equation::name, DescriberFromValue(3450), NMeta::MakeValueSerializerC()),
            NMeta::MakeMemberEntry(
                [](const void* o) -> const void* { return &Curve(o)->param0; }, DescriberFromValue(3475),
                [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                    // param0..param2 are consecutive doubles of the curve.
                    const NMeta::ElementAccessor at = [](const void* first, std::size_t i) -> const void* {
                        const double* p = static_cast<const double*>(first);
                        return p + i;
                    };
                    return NMeta::SerializeStructArray(3, at, NMeta::MakeValueSerializerB(), CoefficientIndexText,
                                                       desc, parent);
                }),
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Curve(o)->GetTypeRef(); },
                                   DescriberFromValue(3465),
                                   NMeta::MakeEnumSerializer<CThicknessFunction::EType>(GetThicknessTypeText)),
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Curve(o)->referencePressures; },
                                   ComposeDescribers(DescriberFromValue(3514), DescriberFromValue(3543)),
                                   DoubleVectorSerializer()),
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Curve(o)->referenceThicknesses; },
                                   DescriberFromValue(8782), DoubleVectorSerializer()),
        }));

// Describes T as a structure whose single entry is its Equation base, so the fields come from the
// Equation description and a kind adds just its label.
template <typename T>
bool RegisterEquationKind(int label)
{
    return NMeta::RegisterType(typeid(T), NMeta::MakeStructDesc({}, {NMeta::MakeBaseEntry<T, Equation>(
                                                                         DescriberFromValue(label))}));
}

// Defined after the Equation flag because initializers within one source file run in order of
// definition, so the base description is registered first. The && chain goes left to right and
// would stop at a registration that returns false.
[[maybe_unused]] const bool s_kindsRegistered =
    RegisterEquationKind<HalseyEquation>(8770) && RegisterEquationKind<HarkinsEquation>(8771) &&
    RegisterEquationKind<CCarbonEquation>(8772) && RegisterEquationKind<BroekhoffDeBoerEquation>(8773) &&
    RegisterEquationKind<KrukJaroniecSayariEquation>(8774) && RegisterEquationKind<UserDefinedEquation>(3615);

} // namespace

// ---- Equation ---------------------------------------------------------------

Equation::Equation(EType type, int nameText)
    : CThicknessFunction(type)
{
    // Text number 0 means no initial name. The type comes in as an argument because SetType is
    // pure virtual and cannot be called from this constructor.
    if (nameText != 0)
        name = CStr(nameText);
}

Equation::Equation(const Equation& other) = default;

Equation& Equation::operator=(const Equation& other)
{
    // Both bases and the name are copied by hand. A member added to the class must be added here
    // too, whereas the defaulted copy constructor picks it up by itself.
    if (this != &other) {
        CDataContainer::operator=(other);
        CThicknessFunction::operator=(other);
        name = other.name;
    }
    return *this;
}

Equation::~Equation() = default;

// Only the curve parameters are reset; the name keeps its current text.
void Equation::SetDefaults()
{
    SetDefaultParameters();
}

// The fixed part is 1 + 3 * 8 + 2 = 27 bytes. It has to change together with WriteBody.
std::uint32_t Equation::GetSize() const
{
    // version byte, three doubles, the 16-bit type
    return 27u + name.GetStreamSize();
}

bool Equation::ReadBody(std::istream& is)
{
    // Read into locals first, so a stream that ends within the three doubles leaves the current
    // parameters as they were.
    const auto p0 = bin::Read<double>(is);
    const auto p1 = bin::Read<double>(is);
    const auto p2 = bin::Read<double>(is);
    if (!is)
        return false;
    param0 = p0;
    param1 = p1;
    param2 = p2;
    // A version 1 body ends after the doubles, and the object then keeps the name it already has.
    // The type must still be read to bring the stream to the name, and the name is replaced only
    // when its read succeeds.
    if (GetVersionByte() > 1) {
        EType stored = GetType();
        ReadThicknessType(is, stored); // the class's own type wins below
        CStr storedName;
        storedName.Read(is);
        if (is)
            name = storedName;
    }
    // Runs even when the name failed to read; by then the new parameters are already in place and
    // the result is false.
    SetType();
    return static_cast<bool>(is);
}

// Writes the layout that ReadBody expects for versions above 1, so the order of fields in the two
// must stay the same.
bool Equation::WriteBody(std::ostream& os) const
{
    bin::Write<double>(os, param0);
    bin::Write<double>(os, param1);
    bin::Write<double>(os, param2);
    WriteThicknessType(os, GetType());
    name.Write(os);
    return static_cast<bool>(os);
}

// Each entry of numbers is a label with a (value, digits) pair: {6400, {param0, 3}} with param0 =
// 0.12345 shows 0.123, while the row's value keeps the full number.
void Equation::AddNumberRows(std::vector<SEquationOptionsRow>& rows, int heading,
                             std::initializer_list<std::pair<int, std::pair<double, int>>> numbers) const
{
    SEquationOptionsRow head;
    head.label = CStr(heading);
    head.heading = true;
    head.valueText = u" "_s;
    rows.push_back(head);
    for (const auto& [label, valueDigits] : numbers) {
        SEquationOptionsRow row;
        row.label = CStr(label);
        row.value = valueDigits.first;
        row.digits = valueDigits.second;
        row.valueText = U(Num(row.value, row.digits));
        rows.push_back(row);
    }
}

std::basic_ostream<char16_t>& operator<<(std::basic_ostream<char16_t>& os, const Equation& equation)
{
    CStrWriteToWStream(os, equation.GetFormulaText());
    os.put(u'\0');
    return os;
}

// ---- Formula classes (Halsey 1948; Harkins-Jura 1944; carbon black STSA;
// Broekhoff-de Boer 1967; Kruk-Jaroniec-Sayari 1997) -------------------------

HalseyEquation::HalseyEquation() : Equation(kHalsey, 5041) {}

void HalseyEquation::AddOptionsRows(std::vector<SEquationOptionsRow>& rows) const
{
    AddNumberRows(rows, 6391, {{6400, {param0, 3}}, {6403, {param1, 3}}, {6402, {param2, 3}}});
}

// With parameters -5, 3.54 and 0.333 the text is "t = 3.54 [ -5 / ln(x) ] ^ 0.333", where x stands
// for the unit text; param1 is the factor in front.
CStr HalseyEquation::GetFormulaText() const
{
    return Compose({U("t = " + Num(param1, 3) + " [ " + Num(param0, 3) + " / ln("), PressureUnit(),
                    U(") ] ^ " + Num(param2, 3))});
}

HarkinsEquation::HarkinsEquation() : Equation(kHarkinsJura, 5040) {}

void HarkinsEquation::AddOptionsRows(std::vector<SEquationOptionsRow>& rows) const
{
    AddNumberRows(rows, 6390, {{6400, {param0, 4}}, {6401, {param1, 4}}, {6402, {param2, 3}}});
}

CStr HarkinsEquation::GetFormulaText() const
{
    return Compose({U("t = [ " + Num(param0, 4) + " / ( " + Num(param1, 4) + " - log("), PressureUnit(),
                    U(") ) ] ^ " + Num(param2, 3))});
}

KrukJaroniecSayariEquation::KrukJaroniecSayariEquation() : Equation(kKrukJaroniecSayari, 5050) {}

void KrukJaroniecSayariEquation::AddOptionsRows(std::vector<SEquationOptionsRow>& rows) const
{
    // The rows show fewer digits than the formula for param1 and param2: 0.03071 appears here as
    // 0.0307 but in full in GetFormulaText.
    AddNumberRows(rows, 6395, {{6400, {param0, 4}}, {6401, {param1, 3}}, {6402, {param2, 3}}});
}

CStr KrukJaroniecSayariEquation::GetFormulaText() const
{
    return Compose({U("t = [ " + Num(param0, 4) + " / ( " + Num(param1, 5) + " - log("), PressureUnit(),
                    U(") ) ] ^ " + Num(param2, 4))});
}

CCarbonEquation::CCarbonEquation() : Equation(kCarbonBlackSTSA, 5047) {}

void CCarbonEquation::AddOptionsRows(std::vector<SEquationOptionsRow>& rows) const
{
    // Listed from param2 down to param0 so that the rows follow the formula: constant, linear,
    // then quadratic term.
    AddNumberRows(rows, 6392, {{6406, {param2, 3}}, {6405, {param1, 4}}, {6404, {param0, 4}}});
}

CStr CCarbonEquation::GetFormulaText() const
{
    // Fetched once because the unit text appears in both the linear and the quadratic term.
    const CStr x = PressureUnit();
    return Compose({U("t = " + Num(param2, 4) + " + " + Num(param1, 4) + " ("), x,
                    U(") + " + Num(param0, 4) + " ("), x, U(")\u00b2")});
}

BroekhoffDeBoerEquation::BroekhoffDeBoerEquation() : Equation(kBroekhoffDeBoer, 5048) {}

void BroekhoffDeBoerEquation::AddOptionsRows(std::vector<SEquationOptionsRow>& rows) const
{
    AddNumberRows(rows, 6393, {{6400, {param0, 3}}, {6403, {param1, 3}}, {6402, {param2, 3}}});
}

// The formula gives the logarithm of pressure in terms of t, not t itself. Signs stay with the
// numbers, so a negative param1 prints as "+ -0.2 exp{".
CStr BroekhoffDeBoerEquation::GetFormulaText() const
{
    return Compose({U("log("), PressureUnit(),
                    U(") = " + Num(param0, 4) + " / t\u00b2 + " + Num(param1, 4) + " exp{ " + Num(param2, 4) + " t }")});
}

// ---- Reference table ---------------------------------------------------------

UserDefinedEquation::UserDefinedEquation() : Equation(kReference, 0) {}

// The constructor passes text number 0, so the default name is set here and not on construction.
void UserDefinedEquation::SetDefaults()
{
    name = CStr(kReferenceNameText);
    // Start from an empty table: the default curve is the single row (0, 0).
    referencePressures.Clear();
    referenceThicknesses.Clear();
    RebuildTable();
    AddPoint(0.0, 0.0);
}

// The 3 is the version byte plus the 16-bit row count: two rows take 2 * 18 + 3 = 39 bytes plus
// the name.
std::uint32_t UserDefinedEquation::GetSize() const
{
    return 18u * GetRowCount() + name.GetStreamSize() + 3u;
}

// The vectors can differ in length; with 5 pressures and 4 thicknesses there are 4 rows, and the
// unpaired pressure is ignored.
std::uint32_t UserDefinedEquation::GetRowCount() const
{
    return std::min(referencePressures.GetSize(), referenceThicknesses.GetSize());
}

bool UserDefinedEquation::ReadBody(std::istream& is)
{
    const auto rows = bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    // Checks the stored count against the bytes left before any row is read: 1000 rows need 18000
    // bytes. A negative result skips the check. Failing here leaves the object unchanged.
    const std::int64_t left = bin::BytesLeft(is);
    if (left >= 0 && static_cast<std::int64_t>(rows) * CKVPoint::kRecordSize > left) {
        is.setstate(std::ios::failbit);
        return false;
    }
    CNumVector<double> pressures;
    CNumVector<double> thicknesses;
    for (std::uint16_t i = 0; i < rows && is; ++i) {
        CKVPoint point;
        if (!point.Read(is))
            break;
        pressures.Append(point.x);
        thicknesses.Append(point.y);
    }
    // The name is sought only after all rows were read, since a failed stream no longer stands at
    // its start.
    if (is) {
        const std::uint8_t version = GetVersionByte();
        if (version >= 4) {
            CStr stored;
            if (stored.Read(is))
                name = stored;
        } else if (version == 3) {
            CStr stored;
            if (stored.ReadLegacy(is, kLegacyNameLength))
                name = stored;
        } else {
            name = CStr(kReferenceNameText);
        }
    }
    // Also reached when a row failed to read: the rows read before it become the table, and the
    // result is still false.
    SetReferenceTable(pressures, thicknesses);
    SetType();
    return static_cast<bool>(is);
}

bool UserDefinedEquation::WriteBody(std::ostream& os) const
{
    // The count field has 16 bits, so at most 65535 rows are written. Without the limit 70000 rows
    // would be stored as a count of 4464, followed by far more records than a reader would take.
    const std::uint32_t rows = std::min<std::uint32_t>(GetRowCount(), 0xFFFFu);
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(rows));
    for (std::uint32_t i = 0; i < rows; ++i)
        CKVPoint(referencePressures[i], referenceThicknesses[i]).Write(os);
    name.Write(os);
    return static_cast<bool>(os);
}

void UserDefinedEquation::AddOptionsRows(std::vector<SEquationOptionsRow>& rows) const
{
    SEquationOptionsRow head;
    head.label = CStr(6394);
    head.heading = true;
    head.valueText = u" "_s;
    rows.push_back(head);
    // Rows are numbered from 1 in the label, which also carries the pressure. The thickness is
    // already formatted in valueText, so digits stays 0.
    for (std::uint32_t i = 0; i < GetRowCount(); ++i) {
        SEquationOptionsRow row;
        row.label = (CFormat(u"%d: %s") % static_cast<int>(i + 1) % DPressureRel(referencePressures[i]).GetDisplayText()).Str();
        row.value = referenceThicknesses[i];
        row.valueText = DThickness(referenceThicknesses[i]).GetDisplayText();
        rows.push_back(row);
    }
}

CStr UserDefinedEquation::GetFormulaText() const
{
    return CStr(kReferenceFormulaText) + name;
}

void UserDefinedEquation::AddPoint(double pressure, double thickness)
{
    const std::uint32_t n = GetRowCount();
    // Cutting both vectors to the paired length first drops an unmatched tail; otherwise the two
    // appended values could land in different rows.
    referencePressures.Resize(n);
    referenceThicknesses.Resize(n);
    referencePressures.Append(pressure);
    referenceThicknesses.Append(thickness);
    RebuildTable();
}

void UserDefinedEquation::InsertPoint(double pressure, double thickness, int i)
{
    const std::uint32_t n = GetRowCount();
    // The index must name an existing row, so i == n is ignored too, and a row at the end has to
    // go through AddPoint.
    if (i < 0 || static_cast<std::uint32_t>(i) >= n)
        return;
    referencePressures.Resize(n + 1);
    referenceThicknesses.Resize(n + 1);
    // Shifts from the end down so that no row is overwritten before it is copied: inserting at 1
    // into a, b, c moves c to 3, then b to 2, and frees slot 1.
    for (std::uint32_t k = n; k > static_cast<std::uint32_t>(i); --k) {
        referencePressures[k] = referencePressures[k - 1];
        referenceThicknesses[k] = referenceThicknesses[k - 1];
    }
    referencePressures[i] = pressure;
    referenceThicknesses[i] = thickness;
    RebuildTable();
}

void UserDefinedEquation::RemovePoint(int i)
{
    const std::uint32_t n = GetRowCount();
    if (i < 0 || static_cast<std::uint32_t>(i) >= n)
        return;
    // Closes the gap from the removed row upward. For the last row the loop does nothing and the
    // resize alone drops it.
    for (std::uint32_t k = static_cast<std::uint32_t>(i); k + 1 < n; ++k) {
        referencePressures[k] = referencePressures[k + 1];
        referenceThicknesses[k] = referenceThicknesses[k + 1];
    }
    referencePressures.Resize(n - 1);
    referenceThicknesses.Resize(n - 1);
    RebuildTable();
}

// The row stays at its index even if the new pressure is out of order with its neighbours; no
// sorting is done here.
void UserDefinedEquation::SetPressure(int i, double value)
{
    if (i < 0 || static_cast<std::uint32_t>(i) >= referencePressures.GetSize())
        return;
    referencePressures[i] = value;
    RebuildTable();
}

void UserDefinedEquation::SetThickness(int i, double value)
{
    if (i < 0 || static_cast<std::uint32_t>(i) >= referenceThicknesses.GetSize())
        return;
    referenceThicknesses[i] = value;
    RebuildTable();
}

void UserDefinedEquation::ClearTable()
{
    referencePressures.Clear();
    referenceThicknesses.Clear();
    RebuildTable();
}

// Appends to points without clearing it, so a caller that reuses a vector must empty it first.
void UserDefinedEquation::GetPoints(std::vector<CKVPoint>& points) const
{
    for (std::uint32_t i = 0; i < GetRowCount(); ++i)
        points.emplace_back(referencePressures[i], referenceThicknesses[i]);
}
