/*
 * Lays out a series as a table with five fixed columns and one column for each variable of the
 * page. The chosen ids are stored as a set, but paging, captions and the table itself go through
 * GetChosenIds, which drops ids the options don't list, so item numbers and columns agree.
 * DoSPCReport first fills the columns in one row order, then sets widths from the measured texts,
 * and last narrows the description and hangs warning notes below the table. Without options there
 * are no items and nothing is drawn.
 */
#include "spc/CSPCTabularReport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/SNumberFormat.h"
#include "foundation/TFormatter.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CurveStyles.h"
#include "spc/CSPCAllData.h"
#include "spc/CSPCReportOpt.h"

namespace {

constexpr int kDateOrderTitle = 2326;
constexpr int kNameOrderTitle = 2325;
constexpr int kNoDateText = 2293;
constexpr int kTextNegativeValue = 57212;
// The variables whose values below 0 the summary warns of.
constexpr std::uint16_t kTPlotExternalArea = 111, kTPlotMicroporeVolume = 116;

// What a cell of the table needs, in hundredths of an inch: a file name and
// a number are never broken over two lines, so their columns are as wide as
// their longest text at the table's type (about a tenth of an inch a letter
// of a file name, less for a digit) and its margins.
constexpr std::int32_t kCellMargin = 12;
constexpr std::int32_t kNameLetter = 10;
constexpr std::int32_t kNumberCharacter = 9;
// The table's width, its rectangle's 30 to 775: the description column
// takes what the others leave of it, down to its narrowest (its words wrap).
constexpr std::int32_t kTableWidth = 745;
constexpr std::int32_t kNarrowestDescription = 90;

// A name of 12 letters needs 12 + 12 * 10 = 132 units.
std::int32_t NameWidth(int letters)
{
    return kCellMargin + letters * kNameLetter;
}

// The characters of the value as the table prints it in its column's format.
int NumberCharacters(double value, const SNumberFormat& format)
{
    // A missing value is held as NaN and must not widen its column.
    if (std::isnan(value))
        return 0;
    std::wostringstream text;
    ApplyNumberFormat(text, TFormatter<double>::ResolveFormat(format, value)) << value;
    const auto n = static_cast<int>(text.str().size());
    // A thousands separator in every group of three whole digits.
    const double whole = std::fabs(value);
    // For 1234567 the logarithm gives 7 digits and so (7 - 1) / 3 = 2 separators. Values below 1
    // count as one digit, which also keeps 0 away from log10.
    const int digits = whole >= 1.0 ? static_cast<int>(std::floor(std::log10(whole))) + 1 : 1;
    return n + (digits - 1) / 3;
}

// Left alignment is the state with the mask's bits cleared; the other flags are kept.
void Align(STableColumnInfo& info, bool right)
{
    info.flags = static_cast<std::uint8_t>((info.flags & ~STableColumnInfo::kAlignMask) |
                                           (right ? STableColumnInfo::kAlignRight : 0));
}

// Appends a column and returns its record, so that the caller can still change its format or
// width. The data column is only borrowed here.
STableColumnInfo* AddColumn(CReportTableData& table, CDataSetColumn* column, const CStr& title,
                            std::int32_t width, bool right)
{
    STableColumnInfo* info = table.InsertColumn(-1, title, column);
    Align(*info, right);
    table.SetColumnWidth(info->position, width);
    return info;
}

} // namespace

std::unique_ptr<CReportTypeBase> CSPCTabularReport::Clone(CBaseDataContainer* parent) const
{
    // The new report starts at order 0 with no variables; neither setting is carried over from
    // this one.
    return std::make_unique<CSPCTabularReport>(parent);
}

void CSPCTabularReport::SetDefaults()
{
    order = 0;
    m_ids.clear();
}

bool CSPCTabularReport::ReadBody(std::istream& is)
{
    m_ids.clear();
    order = bin::Read<std::uint16_t>(is);
    // Measured before the count, whose 4 bytes are subtracted below. With 10 bytes left a count of
    // 3 passes (6 bytes of ids) and 4 fails.
    const std::int64_t left = bin::BytesLeft(is);
    const auto count = bin::Read<std::uint32_t>(is);
    if (!is || count > kMaxIds || (left >= 0 && std::int64_t{count} * 2 > left - 4)) {
        is.setstate(std::ios::failbit);
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto id = bin::Read<std::uint16_t>(is);
        if (!is)
            return false;
        // AddVariable skips 0 and the set merges duplicates, so fewer ids than the count may
        // remain.
        AddVariable(id);
    }
    return true;
}

bool CSPCTabularReport::WriteBody(std::ostream& os) const
{
    bin::Write(os, order);
    bin::Write(os, static_cast<std::uint32_t>(m_ids.size()));
    for (const std::uint16_t id : m_ids)
        bin::Write(os, id);
    return static_cast<bool>(os);
}

// Ids the options don't know are left out of the result but stay in m_ids, so they are still
// written and show up again once the list holds them.
std::vector<std::uint16_t> CSPCTabularReport::GetChosenIds() const
{
    std::vector<std::uint16_t> ids;
    const CSPCReportOpt* options = GetOptions();
    if (!options)
        return ids;
    for (const std::uint16_t id : m_ids)
        if (options->GetVarList().FindVariable(id))
            ids.push_back(id);
    return ids;
}

unsigned CSPCTabularReport::GetItemCount() const
{
    const CSPCReportOpt* options = GetOptions();
    // A spreadsheet gets its one item even when no variable is chosen, so the fixed columns still
    // appear.
    if (options && options->GetReportDest().GetDestination() == kDestFile &&
        options->GetReportDest().GetFileType() == kFileSpreadsheet)
        return 1;
    const auto n = static_cast<unsigned>(GetChosenIds().size());
    // Rounds up: 5 ids give (5 + 3) / 4 = 2 pages. No ids, or no options, give 0 items.
    return (n + kColumnsPerPage - 1) / kColumnsPerPage;
}

CStr CSPCTabularReport::GetItemCaption(unsigned k) const
{
    if (GetItemCount() == 1)
        return GetName();
    return (FormatFromText(u"%s - %d") % GetName() % (k + 1)).Str();
}

// The rows come from the series alone. Each loop over samples must use the same rowOrder, since a
// row is tied together only by its index across the separate columns.
void CSPCTabularReport::DoSPCReport(unsigned k, const CSPCAllData& series, const CSPCSampleList& samples,
                                    CReportModel& model, CReportTypeData& report)
{
    (void)samples;
    const CSPCReportOpt* options = GetOptions();
    if (!options)
        return;
    // Any stored order other than 1 is taken as date order, so only 0 and 1 reach the series.
    const int rowOrder = order == 1 ? 1 : 0;
    const int otherOrder = rowOrder == 1 ? 0 : 1;
    const std::size_t count = series.GetCount();

    CReportTableData* table = report.AddTable();
    table->ClearAnchors();
    table->SetRect(SReportRect{30, 0, 775, 14});
    table->SetTitle(FormatFromResource(2322) % CStr(3071));
    table->SetDisplayFlag1(false);
    table->ShowColumnHeadings(true);
    table->SetDisplayFlag2(false);

    CDataSetColumn* numbers = model.AddDataSetColumn()->element.get();
    CDataSetColumn* others = model.AddDataSetColumn()->element.get();
    CDataSetColumn* files = model.AddDataSetColumn()->element.get();
    CDataSetColumn* texts = model.AddDataSetColumn()->element.get();
    CDataSetColumn* dates = model.AddDataSetColumn()->element.get();
    int longestFile = 0, longestText = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const CSPCData& data = series.GetData(i, rowOrder);
        numbers->AddString((FormatFromText(u"%d") % (i + 1)).Str());
        // MapIndex finds the same sample's place in the other order. A sample third by date and
        // first by name shows 3 and 1 in the date-ordered table.
        others->AddString((FormatFromText(u"%d") % (series.MapIndex(i, rowOrder, otherOrder) + 1)).Str());
        files->AddString(data.GetFileSpec().GetFileName());
        texts->AddString(data.GetText());
        longestFile = std::max(longestFile, data.GetFileSpec().GetFileName().GetLength());
        longestText = std::max(longestText, data.GetText().GetLength());
        // A time of 0 or less means that no analysis date is known, so a fixed text takes its
        // place.
        if (data.GetTime() <= 0) {
            dates->AddString(CStr(kNoDateText));
        } else {
            CTimeStamp stamp = data.GetTimeStamp();
            dates->AddString(stamp.GetLocaleDate());
        }
    }
    // The two titles swap with the row order, so the first column always counts 1, 2, 3 under the
    // title of the order in use.
    AddColumn(*table, numbers, CStr(rowOrder == 0 ? kDateOrderTitle : kNameOrderTitle), 35, true);
    AddColumn(*table, others, CStr(rowOrder == 0 ? kNameOrderTitle : kDateOrderTitle), 35, true);
    // The file name column is narrow beside long descriptions and wide
    // beside short ones; the two share 284 units, the file name at least as
    // wide as its longest name.
    const std::int32_t fileWidth = std::max(longestFile < longestText ? 100 : (longestText < 12 ? 184 : 142),
                                            NameWidth(longestFile));
    // With a longest name of 12 letters and a longest description of 30, the starting width is
    // 100, but the name needs 132. The file column gets 132 and the description 284 - 132 = 152.
    AddColumn(*table, files, CStr(2290), fileWidth, false);
    STableColumnInfo* description = AddColumn(*table, texts, CStr(2291),
                                              std::max(284 - fileWidth, kNarrowestDescription), false);
    AddColumn(*table, dates, CStr(2292), 80, true);
    // Leaves out the description, whose final width is worked out from this sum after the variable
    // columns are known.
    std::int32_t used = 35 + 35 + fileWidth + 80;

    const std::vector<std::uint16_t> ids = GetChosenIds();
    // Must match the test in GetItemCount: there is one item for a spreadsheet, so that item has
    // to take all the ids whatever k is.
    const bool spreadsheet = options->GetReportDest().GetDestination() == kDestFile &&
                             options->GetReportDest().GetFileType() == kFileSpreadsheet;
    std::size_t first = 0, last = ids.size();
    if (!spreadsheet) {
        // With 6 ids, page 1 takes indexes 4 and 5. Clamping both ends gives a k past the last
        // page an empty range.
        first = std::min<std::size_t>(std::size_t{k} * kColumnsPerPage, ids.size());
        last = std::min<std::size_t>(first + kColumnsPerPage, ids.size());
    }
    std::vector<CStr> negatives;
    for (std::size_t c = first; c < last; ++c) {
        const CBaseSPCVariable* variable = options->GetVarList().FindVariable(ids[c]);
        if (!variable)
            continue;
        CDataSetColumn* column = model.AddDataSetColumn()->element.get();
        std::vector<double> values;
        values.reserve(count);
        // NaN holds the row of a sample without this value; leaving it out would move later values
        // up against the wrong files.
        for (std::size_t i = 0; i < count; ++i)
            values.push_back(series.HasValue(i, *variable, rowOrder)
                                 ? series.GetValue(i, *variable, rowOrder).GetDisplayValue()
                                 : std::numeric_limits<double>::quiet_NaN());
        column->SetValues(values.data(), values.size());
        const TFormattedNumeric<double> numeric = variable->MakeNumeric();
        // One format serves the whole column and is picked from the first row's value, or from 0
        // when that is missing or there are no rows.
        const double firstValue = values.empty() || std::isnan(values.front()) ? 0.0 : values.front();
        const SNumberFormat format = numeric.GetFormatter().GetEditFormatForValue(firstValue);
        int longest = 0;
        for (const double v : values)
            longest = std::max(longest, NumberCharacters(v, format));
        // A text of 8 characters needs 84 and so gets the minimum of 86; 9 characters need 93.
        const std::int32_t width = std::max(86, kCellMargin + longest * kNumberCharacter);
        STableColumnInfo* info = AddColumn(*table, column, variable->GetLabel(0), width, true);
        SetColumnNumberFormat(*info, format);
        used += width;
        // The t-plot's micropore volume and external area below 0 carry the
        // summary's warning there; here a note under the table names them.
        if (ids[c] != kTPlotMicroporeVolume && ids[c] != kTPlotExternalArea)
            continue;
        CStr samplesBelowZero;
        // A comparison with NaN is false, so samples without a value are not named.
        for (std::size_t i = 0; i < count; ++i)
            if (values[i] < 0.0)
                samplesBelowZero += (samplesBelowZero.IsEmpty() ? CStr() : CStr(u", ")) +
                                    series.GetData(i, rowOrder).GetFileSpec().GetFileName();
        if (!samplesBelowZero.IsEmpty())
            negatives.push_back(
                (FormatFromResource(kTextNegativeValue) % variable->GetLabel(0) % samplesBelowZero).Str());
    }
    // The description gives up what the wider columns took, down to its
    // narrowest; it never takes more than its share of 284.
    const std::int32_t room = std::max(kTableWidth - used, kNarrowestDescription);
    // With a file column of 132 and four variables of 86, used is 282 + 344 = 626 and room is 119,
    // so a description of 152 shrinks to 119. With no variables room is 463 and the description
    // keeps 152.
    table->SetColumnWidth(description->position, std::min(description->columnWidth, room));
    // Each note is placed 6 units below the item before it, the first one below the table, so
    // notes don't overlap when the table grows.
    CReportDataItemBase* above = table;
    for (const CStr& line : negatives) {
        CReportTextData* note = report.AddText();
        note->SetText(line);
        note->SetRect(SReportRect{30, 0, 775, 16});
        note->PlaceBelow(above, 6);
        above = note;
    }
}
