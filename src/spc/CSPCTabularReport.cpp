#include "spc/CSPCTabularReport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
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

void Align(STableColumnInfo& info, bool right)
{
    info.flags = static_cast<std::uint8_t>((info.flags & ~STableColumnInfo::kAlignMask) |
                                           (right ? STableColumnInfo::kAlignRight : 0));
}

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
    if (options && options->GetReportDest().GetDestination() == kDestFile &&
        options->GetReportDest().GetFileType() == kFileSpreadsheet)
        return 1;
    const auto n = static_cast<unsigned>(GetChosenIds().size());
    return (n + kColumnsPerPage - 1) / kColumnsPerPage;
}

CStr CSPCTabularReport::GetItemCaption(unsigned k) const
{
    if (GetItemCount() == 1)
        return GetName();
    return (FormatFromText(u"%s - %d") % GetName() % (k + 1)).Str();
}

void CSPCTabularReport::DoSPCReport(unsigned k, const CSPCAllData& series, const CSPCSampleList& samples,
                                    CReportModel& model, CReportTypeData& report)
{
    (void)samples;
    const CSPCReportOpt* options = GetOptions();
    if (!options)
        return;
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
        others->AddString((FormatFromText(u"%d") % (series.MapIndex(i, rowOrder, otherOrder) + 1)).Str());
        files->AddString(data.GetFileSpec().GetFileName());
        texts->AddString(data.GetText());
        longestFile = std::max(longestFile, data.GetFileSpec().GetFileName().GetLength());
        longestText = std::max(longestText, data.GetText().GetLength());
        if (data.GetTime() <= 0) {
            dates->AddString(CStr(kNoDateText));
        } else {
            CTimeStamp stamp = data.GetTimeStamp();
            dates->AddString(stamp.GetLocaleDate());
        }
    }
    AddColumn(*table, numbers, CStr(rowOrder == 0 ? kDateOrderTitle : kNameOrderTitle), 35, true);
    AddColumn(*table, others, CStr(rowOrder == 0 ? kNameOrderTitle : kDateOrderTitle), 35, true);
    // The file name column is narrow beside long descriptions and wide
    // beside short ones; the two share 284 units.
    const std::int32_t fileWidth = longestFile < longestText ? 100 : (longestText < 12 ? 184 : 142);
    AddColumn(*table, files, CStr(2290), fileWidth, false);
    AddColumn(*table, texts, CStr(2291), 284 - fileWidth, false);
    AddColumn(*table, dates, CStr(2292), 80, true);

    const std::vector<std::uint16_t> ids = GetChosenIds();
    const bool spreadsheet = options->GetReportDest().GetDestination() == kDestFile &&
                             options->GetReportDest().GetFileType() == kFileSpreadsheet;
    std::size_t first = 0, last = ids.size();
    if (!spreadsheet) {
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
        for (std::size_t i = 0; i < count; ++i)
            values.push_back(series.HasValue(i, *variable, rowOrder)
                                 ? series.GetValue(i, *variable, rowOrder).GetDisplayValue()
                                 : std::numeric_limits<double>::quiet_NaN());
        column->SetValues(values.data(), values.size());
        STableColumnInfo* info = AddColumn(*table, column, variable->GetLabel(0), 86, true);
        const TFormattedNumeric<double> numeric = variable->MakeNumeric();
        const double firstValue = values.empty() || std::isnan(values.front()) ? 0.0 : values.front();
        SetColumnNumberFormat(*info, numeric.GetFormatter().GetEditFormatForValue(firstValue));
        // The t-plot's micropore volume and external area below 0 carry the
        // summary's warning there; here a note under the table names them.
        if (ids[c] != kTPlotMicroporeVolume && ids[c] != kTPlotExternalArea)
            continue;
        CStr samplesBelowZero;
        for (std::size_t i = 0; i < count; ++i)
            if (values[i] < 0.0)
                samplesBelowZero += (samplesBelowZero.IsEmpty() ? CStr() : CStr(u", ")) +
                                    series.GetData(i, rowOrder).GetFileSpec().GetFileName();
        if (!samplesBelowZero.IsEmpty())
            negatives.push_back(
                (FormatFromResource(kTextNegativeValue) % variable->GetLabel(0) % samplesBelowZero).Str());
    }
    CReportDataItemBase* above = table;
    for (const CStr& line : negatives) {
        CReportTextData* note = report.AddText();
        note->SetText(line);
        note->SetRect(SReportRect{30, 0, 775, 16});
        note->PlaceBelow(above, 6);
        above = note;
    }
}
