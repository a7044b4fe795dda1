/*
 * Holds one named statistic definition: its defaults, its record, its copies and the unit its
 * value is shown in. It stores settings for both the one-variable and the two-variable form, and
 * the kind field decides which of them GetUnitText uses. Both forms are saved whatever the kind,
 * so switching kind loses nothing. Copying is not neutral: the copy constructor renames, and
 * Duplicate numbers the copies through a counter kept in the source.
 */
#include "scriptreports/CScrRptSummaryVar.h"

#include "foundation/BinaryIO.h"
#include "scriptreports/ScrReportTexts.h"
#include "scriptreports/ScrVariables.h"

#include <cstdio>

CStr MakeCopyName(const CStr& text, std::int32_t count)
{
    // With the text "Variable", a count of 0 gives "Variable-Copy" and a count of 2 gives
    // "Variable-Copy2".
    CStr result = text + u"-Copy";
    if (count > 0)
        result += CStr::FromUtf8(std::to_string(count));
    return result;
}

CStr FormatScrFixed(double value, int decimals)
{
    // The limit also keeps the built format short and the result within its buffer. A negative
    // count gives an empty text as well.
    if (decimals < 0 || decimals > 9)
        return CStr();
    char format[16];
    // Builds the format at run time: the doubled percent sign becomes a literal one, so 3 decimals
    // give "%.3lf".
    std::snprintf(format, sizeof format, "%%.%dlf", decimals);
    // The largest double has 309 digits before the point; with a sign, the point and 9 decimals
    // that is 320 characters, which fits.
    char buf[400];
    std::snprintf(buf, sizeof buf, format, value);
    return scrvars::UserNumberText(buf);
}

CScrRptSummaryVar::CScrRptSummaryVar(std::int32_t flavour) : flavour(flavour)
{
    CScrRptSummaryVar::SetDefaults();
}

// The names are built from the source's count, not from the new object's own, which is already 0
// here. Code that only needs the same settings under the same name should go through the record
// instead.
CScrRptSummaryVar::CScrRptSummaryVar(const CScrRptSummaryVar& other)
    : CDataContainer(other), flavour(other.flavour), copyCount(0), tableName(other.tableName),
      name(MakeCopyName(other.name, other.copyCount)), label(MakeCopyName(other.label, other.copyCount)),
      decimals(other.decimals), show(other.show), oneChoice(other.oneChoice), twoChoice(other.twoChoice),
      kind(other.kind), oneStatistic(other.oneStatistic), twoStatistic(other.twoStatistic)
{
}

std::unique_ptr<CScrRptSummaryVar> CScrRptSummaryVar::Duplicate()
{
    // The count must rise before the copy is made, because the copy constructor reads it. The
    // first duplicate of a new "Variable" is "Variable-Copy1", the next "Variable-Copy2". The
    // count is saved in the record, so the numbering continues after loading.
    ++copyCount;
    return std::make_unique<CScrRptSummaryVar>(*this);
}

void CScrRptSummaryVar::SetDefaults()
{
    copyCount = 0;
    tableName = CStr(u"Continuous");
    name = CStr(u"Variable");
    label.Empty();
    // Nine is the highest number of decimals FormatScrFixed accepts.
    decimals = 9;
    show = 0;
    oneChoice = {};
    twoChoice = {};
    kind = kOneVariable;
    oneStatistic = 0;
    twoStatistic = 0;
}

std::uint32_t CScrRptSummaryVar::GetSize() const
{
    // version byte, decimals, show, kind, copy count, two statistic numbers
    // (17) and the two choices' records (7 and 29 bytes).
    return tableName.GetStreamSize() + name.GetStreamSize() + label.GetStreamSize() + 7 + 29 + 17;
}

bool CScrRptSummaryVar::WriteBody(std::ostream& os) const
{
    tableName.Write(os);
    name.Write(os);
    label.Write(os);
    bin::Write<std::uint16_t>(os, decimals);
    bin::Write<std::uint16_t>(os, show);
    // Version byte of the nested one-variable choice; with its three 16-bit fields it makes the 7
    // bytes counted in GetSize.
    bin::Write<std::uint8_t>(os, 1);
    bin::Write<std::uint16_t>(os, oneChoice.variable);
    bin::Write<std::uint16_t>(os, oneChoice.windowMinutes);
    bin::Write<std::uint16_t>(os, oneChoice.unit);
    const SScr2DSelection& s = twoChoice;
    // Version byte of the two-variable choice: 1 + 4 x 2 + 2 x 8 + 2 x 2 gives the 29 bytes
    // counted in GetSize.
    bin::Write<std::uint8_t>(os, 1);
    bin::Write<std::uint16_t>(os, s.xMode);
    bin::Write<std::uint16_t>(os, s.xVariable);
    bin::Write<std::uint16_t>(os, s.yVariable);
    bin::Write<std::uint16_t>(os, s.xRangeOn);
    bin::Write<double>(os, s.xMin);
    bin::Write<double>(os, s.xMax);
    bin::Write<std::uint16_t>(os, s.xUnit);
    bin::Write<std::uint16_t>(os, s.yUnit);
    bin::Write<std::int32_t>(os, kind);
    bin::Write<std::int32_t>(os, copyCount);
    bin::Write<std::uint16_t>(os, oneStatistic);
    bin::Write<std::uint16_t>(os, twoStatistic);
    return static_cast<bool>(os);
}

bool CScrRptSummaryVar::ReadBody(std::istream& is)
{
    tableName.Read(is);
    name.Read(is);
    label.Read(is);
    decimals = bin::Read<std::uint16_t>(is);
    show = bin::Read<std::uint16_t>(is);
    // The nested version byte is read only to step over it; leaving it out would shift every later
    // field by one byte. The same holds for the second choice below.
    bin::Read<std::uint8_t>(is);
    oneChoice.variable = bin::Read<std::uint16_t>(is);
    oneChoice.windowMinutes = bin::Read<std::uint16_t>(is);
    oneChoice.unit = bin::Read<std::uint16_t>(is);
    SScr2DSelection& s = twoChoice;
    bin::Read<std::uint8_t>(is);
    s.xMode = bin::Read<std::uint16_t>(is);
    s.xVariable = bin::Read<std::uint16_t>(is);
    s.yVariable = bin::Read<std::uint16_t>(is);
    s.xRangeOn = bin::Read<std::uint16_t>(is);
    s.xMin = bin::Read<double>(is);
    s.xMax = bin::Read<double>(is);
    s.xUnit = bin::Read<std::uint16_t>(is);
    s.yUnit = bin::Read<std::uint16_t>(is);
    // The number is taken as stored. A value other than 0 or 1 gets an empty unit from
    // GetUnitText.
    kind = bin::Read<std::int32_t>(is);
    copyCount = bin::Read<std::int32_t>(is);
    oneStatistic = bin::Read<std::uint16_t>(is);
    twoStatistic = bin::Read<std::uint16_t>(is);
    if (!is)
        is.setstate(std::ios::failbit);
    return static_cast<bool>(is);
}

CStr CScrRptSummaryVar::GetUnitText() const
{
    if (kind == kOneVariable) {
        // A coefficient of variation is a ratio, so the variable's unit does not apply.
        if (oneStatistic == CScrRpt1DStat::kCV)
            return CStr();
        if (oneStatistic == CScrRpt1DStat::kDuration)
            return CStr(scrrpttext::kMinutes);
        return scrvars::GetUnitText(flavour, oneChoice.variable, oneChoice.unit);
    }
    if (kind == kTwoVariables) {
        // The result is a y-per-x unit: y in mV against x in mL gives "mV/mL". Only x mode 2 takes
        // its unit from an x variable; other modes are treated as time in minutes.
        CStr text = scrvars::GetUnitText(flavour, twoChoice.yVariable, twoChoice.yUnit) + u"/";
        if (twoChoice.xMode == 2)
            text += scrvars::GetUnitText(flavour, twoChoice.xVariable, twoChoice.xUnit);
        else
            text += CStr(scrrpttext::kMinutes);
        return text;
    }
    return CStr();
}
