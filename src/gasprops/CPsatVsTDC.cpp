/*
 * Adds storage, default nitrogen points, XML export and report text to the saturation-pressure
 * list. Reading picks the record layout from the version byte, which must be known before ReadBody
 * runs, and passes every point through AddPoint, so the ten-point limit holds for stored data too.
 * Writing uses the current layout only. Export and report go through the points in list order.
 */
#include "gasprops/CPsatVsTDC.h"

#include <locale>
#include <sstream>

#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"

namespace {

// Reflection: the list is the sequence of its points, each a pressure and a
// temperature (unlabelled: the report table gives the column headings).
[[maybe_unused]] const bool s_elementRegistered = NMeta::RegisterType(
    typeid(NPsatVsT::SElement),
    NMeta::MakeStructDesc({}, {
                                  NMeta::MakeMemberEntry(&NPsatVsT::SElement::psat, {},
                                                         NMeta::MakeValueSerializerB()),
                                  NMeta::MakeMemberEntry(&NPsatVsT::SElement::temperature, {},
                                                         NMeta::MakeValueSerializerB()),
                              }));
// The variable exists only so that the registration runs during static initialisation.
[[maybe_unused]] const bool s_psatVsTRegistered = NMeta::RegisterType(
    typeid(CPsatVsTDC),
    NMeta::MakeIterableDesc<CPsatVsTDC>(DescriberFromValue(3232), NMeta::MakeElementSerializer<NPsatVsT::SElement>()));

// Both columns ascend, as the lookups in CPsatVsT expect. Ten entries fill the list: AddPoint
// would ignore any further ones.
constexpr SPsatPoint kNitrogenDefaults[] = {
    {600.193, 75.4},   {634.512, 75.85},  {674.383, 76.35}, {720.42, 76.9},   {742.119, 77.15},
    {759.833, 77.35},  {777.867, 77.55},  {805.525, 77.85}, {853.268, 78.35}, {903.122, 78.85},
};

} // namespace

pugi::xml_node WriteXmlDoubleValue(pugi::xml_node node, const char* name, double value)
{
    std::ostringstream text;
    // The classic locale keeps the decimal point and adds no digit grouping, whatever the global
    // locale. 1234.5678 is written as "1234.57".
    text.imbue(std::locale::classic());
    text << value;
    pugi::xml_node child = node.append_child(name);
    child.text().set(text.str().c_str());
    return child;
}

CPsatVsTDC::CPsatVsTDC()
{
    SetDefaults();
}

CPsatVsTDC::CPsatVsTDC(const CPsatVsTDC& other) : CPsatVsT(other), CDataContainer(other) {}

CPsatVsTDC& CPsatVsTDC::operator=(const CPsatVsTDC& other)
{
    if (this != &other) {
        CDataContainer::operator=(other);
        CPsatVsT::operator=(other);
    }
    return *this;
}

CPsatVsTDC::~CPsatVsTDC() = default;

void CPsatVsTDC::SetDefaults()
{
    Clear();
    for (const SPsatPoint& point : kNitrogenDefaults)
        AddPoint(point.psat, point.temperature);
}

bool CPsatVsTDC::ReadBody(std::istream& is)
{
    Clear();
    // Older records are read through the point table, with x as the pressure and y as the
    // temperature.
    if (GetVersionByte() < 2) {
        CKVPointTableDC table;
        if (!table.ReadBody(is))
            return false;
        for (std::uint16_t i = 0; i < table.GetCount(); ++i)
            AddPoint(table.GetAt(i).x, table.GetAt(i).y);
        return true;
    }
    const auto count = bin::Read<std::uint32_t>(is);
    if (!is)
        return false;
    const std::int64_t left = bin::BytesLeft(is);
    // Refuses a count the rest of the stream cannot hold before any point is read: 3 points need
    // 48 bytes, so 40 left fails. The product is formed in 64 bits because a large 32-bit count
    // times 16 would overflow. A negative number of bytes left skips the check.
    if (left >= 0 && static_cast<std::int64_t>(count) * 16 > left) {
        is.setstate(std::ios::failbit);
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto psat = bin::Read<double>(is);
        const auto temperature = bin::Read<double>(is);
        if (!is)
            return false;
        // Points past the tenth are ignored here but still read, so the stream ends up behind the
        // record: 12 stored points take 192 bytes and ten are kept.
        AddPoint(psat, temperature);
    }
    return true;
}

bool CPsatVsTDC::WriteBody(std::ostream& os) const
{
    // Layout and order must match ReadBody and GetSize. Ten points take 4 + 160 bytes here, and
    // the version byte, not written here, makes the 165 that GetSize gives.
    bin::Write<std::uint32_t>(os, GetCount());
    for (const SPsatPoint& point : *this) {
        bin::Write(os, point.psat);
        bin::Write(os, point.temperature);
    }
    return os.good();
}

void CPsatVsTDC::ExportPoints(pugi::xml_node node) const
{
    for (const SPsatPoint& point : *this) {
        pugi::xml_node element = node.append_child("point");
        WriteXmlDoubleValue(element, "saturationPressure", point.psat);
        WriteXmlDoubleValue(element, "temperature", point.temperature);
    }
}

SPsatTable CPsatVsTDC::GetPsatTableText() const
{
    SPsatTable table;
    int number = 1;
    for (const SPsatPoint& point : *this) {
        SPsatTableRow row;
        row.number = CStr::FromUtf8(std::to_string(number++));
        // The quantity types turn the stored mmHg and K into finished text, so the table has to be
        // built again after the points or the user's units change.
        row.psat = DPoPress(point.psat).GetEditText();
        row.temperature = DPsatTemperature(point.temperature).GetEditText();
        table.rows.push_back(std::move(row));
    }
    return table;
}
