// The listing of report options: what the sample's listing and the options
// report print of them.

#include "foundation/CFormat.h"
#include "reports/framework/ReportTextIds.h"
#include "reports/framework/ReportMargins.h"
#include "datafiles/CExportOptions.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"

namespace {

constexpr int kTextListingTitle = 1894;
constexpr int kTextHeaderText = 1895;
constexpr int kTextOverlay = 1896;
constexpr int kTextHeaderShown = 1899;
constexpr int kTextLogoShown = 1900;
constexpr int kTextLogoFile = 1901;
constexpr int kTextLogoHeight = 1902;
constexpr int kTextLogoWidth = 1903;
using reporttext::kTextYes;
using reporttext::kTextNo;
constexpr int kTextInches = 10202;

using reportpage::kTableLeft;
using reportpage::kTableRight;
constexpr std::int32_t kLineGap = 6;
// The item field that marks a text item as holding its text.
constexpr std::uint8_t kTextPresent = 16;

} // namespace

// A position without a report type counts as not selected.
bool CReportOptionsBase::IsReportSelectedAt(std::uint16_t position) const
{
    const CReportTypeBase* type = m_reportList.GetAt(position);
    return type && IsReportSelected(type->GetReportId());
}

// Builds the options table, then one yes/no line for each listed report type, each item anchored
// below the one before. The return value is the last item placed, so the caller can pass it on as
// the next lastTable; without a report or context nothing is added and lastTable comes back
// unchanged.
CReportDataItemBase* CReportOptionsBase::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                         const CExportOptions* exportOptions,
                                                         CReportDataItemBase* lastTable)
{
    if (!report || !context)
        return lastTable;
    // Without export options the labels stay off.
    const bool labels = exportOptions && exportOptions->flag1 != 0;
    CReportOptionsTable table(labels, report, nullptr, CStr(), kTableLeft, kTableRight, *context);
    table.GetTable()->PlaceBelow(lastTable, CReportStdTable::kGap);

    table.AddRow(kTextListingTitle, m_description);
    table.AddYesNoRow(kTextHeaderShown, m_headerShown != 0);
    // The header text is listed just when the header is shown; the logo rows below follow the same
    // rule.
    if (m_headerShown)
        table.AddRow(kTextHeaderText, m_headerText);
    table.AddYesNoRow(kTextLogoShown, m_logoShown != 0);
    if (m_logoShown) {
        table.AddRow(kTextLogoFile, m_logoFile);
        // One unit text serves both the height and the width row.
        const CStr inches(kTextInches);
        table.AddNumberRow(kTextLogoHeight, 3, m_logoHeight, inches.Str().c_str());
        table.AddNumberRow(kTextLogoWidth, 3, m_logoWidth, inches.Str().c_str());
    }
    // The subclass's own rows land between the logo rows and the overlays.
    AddSubclassListingRows(table);
    // Empty overlay slots get no row; named ones each repeat the same label.
    for (int n = 0; n < OverlayList::kSlots; ++n)
        if (!m_overlays.GetName(n).IsEmpty())
            table.AddRow(kTextOverlay, m_overlays.GetName(n));

    // From here previous carries the anchor chain, starting at the table just filled.
    CReportDataItemBase* previous = table.GetTable();
    for (std::uint16_t i = 0; i < m_reportList.GetCount(); ++i) {
        CReportTypeBase* type = m_reportList.GetAt(i);
        if (!type)
            continue;
        CReportTextData* line = report->AddText();
        if (previous)
            line->PlaceBelow(previous, kLineGap);
        else
            line->ClearAnchors();
        line->SetFlagBits(kTextPresent, true);
        line->SetHeightForLines(1);
        line->SetRect({30, 0, kTableRight, 25});
        const bool selected = IsReportSelected(type->GetReportId());
        CStr name = type->GetDisplayName();
        // A type without a display name is listed by its number, so identifier 2001 would print as
        // "2001" before the colon.
        if (name.IsEmpty())
            name = CFormat("%d") % type->GetReportId();
        line->SetText(CFormat("        %s: %s") % name % CStr(selected ? kTextYes : kTextNo));
        previous = line;
        // A selected type adds its own options under its line and returns its last item, which
        // becomes the anchor for the next type's line. An unselected type leaves just the line.
        if (selected)
            previous = type->AddOptionsTable(report, context, exportOptions, previous);
    }
    return previous;
}
