// The report-options listing of the script reports and their items: what
// each is set to, one label/value table per report and per item.

#include "foundation/CFormat.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"
#include "scriptreports/CScrRpt1DStat.h"
#include "scriptreports/CScrRpt2DStat.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptGraph.h"
#include "scriptreports/CScrRptHistogram.h"
#include "scriptreports/CScrReportOptList.h"
#include "scriptreports/CScrRptSummary.h"
#include "scriptreports/CScrRptTable.h"
#include "scriptreports/CSymExpressionContextScrFormula.h"
#include "scriptreports/ScrReportLayout.h"
#include "scriptreports/ScrReportTexts.h"
#include "scriptreports/ScrVariables.h"

#include <cstdio>

namespace {

// The statistic texts are reached by adding a statistic's index to 2111 or 2123, so the texts from
// those numbers on must stay in the order of the statistics. Several numbers, such as 2111, 2117
// and 2156, also stand in scrrpttext, so a renumbering has to touch both enums.
enum : int {
    kTextDecimals = 1483,
    kTextLabel = 1484,
    kTextFailLimits = 1485,
    kTextWarnLimits = 1486,
    kTextLimitsBoth = 1540,
    kTextLimitLower = 1541,
    kTextLimitUpper = 1542,
    kTextTitleRow = 2096,
    kTextTableRow = 2097,
    kTextSelectedRow = 2098,
    kTextColumnRow = 2100,
    kTextNoColumn = 2101,
    kTextRecordTimeColumn = 2102,
    kTextGraphHeading = 2103,
    kTextSymbolsRow = 2104,
    kTextLinesRow = 2105,
    kTextPositionRow = 2107,
    kText1DHeading = 2109,
    kTextVariableRow = 2110,
    kText2DHeading = 2120,
    kTextXRow = 2121,
    kTextYRow = 2122,
    kTextHistogramHeading = 2166,
    kText1DFirstStatistic = 2111,
    kText1DWindowRange = 2117,
    kText2DFirstStatistic = 2123,
    // The summary's listing.
    kTextSummaryName = 39840,
    kTextSubTitleRow = 39841,
    kTextSubNameRow = 39842,
    kTextUnitsRow = 39843,
    kTextDecimalsRow = 39844,
    kTextFormulaErrorRow = 39845,
    kTextTableNameRow = 39846,
    kTextVariableNameRow = 39847,
    kTextShowRow = 39848,
    kTextLabelRow = 39849,
    kTextStatisticRow = 39850,
    kTextRangeRow = 39851,
    kTextRangeValue = 39852,
    // The yes/no rows that name a variable's kind.
    kTextOneVariableKind = 2153,
    kTextTwoVariableKind = 2154,
    kTextRecordTimeAxis = 2156,
    kTextTimeFromFirstAxis = 2157,
    kTextMinutes = 10279,
    kTextReportList = 2073,
    kTextReportListDescription = 2074,
};

// A table of the listing below the last one (12 below a table, else 6).
std::unique_ptr<CReportOptionsTable> ListingTable(CReportTypeData* report, CReportModel& model,
                                                  CReportDataItemBase* lastTable, const CStr& title)
{
    // lastTable may be null for the first table of a listing. It then takes the second branch
    // below, where PlaceScrItemBelow clears the anchors instead of hanging the table under
    // something.
    auto table = std::make_unique<CReportOptionsTable>(report, title, 75, 775, model);
    // The gap follows the item above: the tables' own below a table, the
    // script reports' narrower one below a text or a graph.
    if (lastTable && lastTable->GetKind() == CReportDataItemBase::kTable)
        table->GetTable()->PlaceBelow(lastTable, CReportStdTable::kGap);
    else
        PlaceScrItemBelow(table->GetTable(), lastTable);
    table->SetLabelShare(0.5);
    return table;
}

// " " without a limit, else the pair of limits as 1540, 1541 or 1542 give it.
template <typename Format>
CStr ListingLimitsText(bool lowerOn, bool upperOn, double lower, double upper, const CStr& unit, const Format& format)
{
    // The pair is tested first, since either single test would also match it and drop the other
    // limit. With a lower limit of 1 on and the upper one off, the result is text 1541 filled with
    // the formatted 1 and the unit.
    if (lowerOn && upperOn)
        return FormatFromResource(kTextLimitsBoth) % format(lower) % format(upper) % unit;
    if (lowerOn)
        return FormatFromResource(kTextLimitLower) % format(lower) % unit;
    if (upperOn)
        return FormatFromResource(kTextLimitUpper) % format(upper) % unit;
    // One blank, not an empty text: the callers take a length above 1 as the sign that a limit is
    // on.
    return u" "_s;
}

// The rows of one shown statistic: its settings, then its failure and
// warning limits when any is on.
template <typename Item>
void AddStatisticRows(CReportOptionsTable& table, const Item& item, std::size_t n, const CStr& label)
{
    const SScrStatLimits& l = item.Limits();
    // The value grows from the yes text by what is set. With decimals "2" and label "A" the one
    // cell holds text 1480, text 1483, "2", text 1484 and "A" in that order; an empty setting adds
    // neither its text nor a value.
    CStr value(scrrpttext::kYes);
    if (!l.decimals[n].IsEmpty())
        value += CStr(kTextDecimals) + l.decimals[n];
    if (!l.label[n].IsEmpty())
        value += CStr(kTextLabel) + l.label[n];
    table.AddRow(label, value);
    // Limits are written by the item's own format for statistic n. The lambda holds references to
    // the parameters and must not outlive this call.
    const auto format = [&](double x) { return item.FormatValue(n, x); };
    const CStr unit = item.GetUnitText(n);
    const CStr failures = ListingLimitsText(l.lowerFailOn[n] != 0, l.upperFailOn[n] != 0, l.lowerFail[n], l.upperFail[n],
                                     unit, format);
    // The label cell stays blank because the row continues the statistic's row above. Without any
    // failure limit the text is the single blank of ListingLimitsText, and no row is added.
    if (failures.GetLength() > 1)
        table.AddRow(CStr(), CStr(FormatFromResource(kTextFailLimits) % failures));
    const CStr warnings = ListingLimitsText(l.lowerWarnOn[n] != 0, l.upperWarnOn[n] != 0, l.lowerWarn[n], l.upperWarn[n],
                                     unit, format);
    if (warnings.GetLength() > 1)
        table.AddRow(CStr(), CStr(FormatFromResource(kTextWarnLimits) % warnings));
}

// The variable's own unit text; empty when it has none.
CStr OwnUnitText(std::int32_t flavour, std::uint16_t id)
{
    // Text number 0 means that the variable has no unit, so it must not be loaded as a text.
    const int text = scrvars::GetOwnUnitTextId(flavour, id);
    return text != 0 ? CStr(text) : CStr();
}

// The id is looked up only when the position is on, so the id kept in a position that is off has
// no effect on the listing.
CStr VariableOrOff(std::int32_t flavour, std::uint16_t id, bool on)
{
    return on ? scrvars::GetName(flavour, id) : CStr(scrrpttext::kOff);
}

} // namespace

// Starts the table shared by the statistic, graph, histogram and table items: the heading, the
// title row, then the show-if text. Null comes back when the report or the model is missing; the
// callers then return the lastTable they were given, which keeps the chain of anchors whole.
std::unique_ptr<CReportOptionsTable> CScrRptItem::BeginOptionsTable(CReportTypeData* report, CReportModel* model,
                                                                    CReportDataItemBase* lastTable, int heading) const
{
    if (!report || !model)
        return nullptr;
    std::unique_ptr<CReportOptionsTable> table = ListingTable(report, *model, lastTable, CStr(heading));
    table->AddRow(kTextTitleRow, m_title);
    AddShowIfText(m_showIf, *table);
    return table;
}

// Each statistic gets at least one row, so one that is off is listed as no and not left out. The
// item returned is the anchor for the next table. The builder is destroyed on return, so that item
// must live on without it.
CReportDataItemBase* CScrRpt1DStat::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                    const CExportOptions*, CReportDataItemBase* lastTable)
{
    auto table = BeginOptionsTable(report, context, lastTable, kText1DHeading);
    if (!table)
        return lastTable;
    table->AddRow(kTextVariableRow, scrvars::GetName(m_flavour, m_selection.variable));
    for (std::size_t n = 0; n < kStatistics; ++n) {
        // The window statistic's label has a place for the window length and must go through the
        // format. The others are plain texts at 2111 plus n, so n = 2 gives 2113.
        const CStr label = n == kWindowRange ? CStr(FormatFromResource(scrrpttext::kStat1DWindowRange) %
                                                    static_cast<int>(m_selection.windowMinutes))
                                             : CStr(scrrpttext::kStat1DLabelFirst + static_cast<int>(n));
        if (m_limits.show[n])
            AddStatisticRows(*table, *this, n, label);
        else
            table->AddRow(label, CStr(scrrpttext::kNo));
    }
    return table->GetTable();
}

CReportDataItemBase* CScrRpt2DStat::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                    const CExportOptions*, CReportDataItemBase* lastTable)
{
    auto table = BeginOptionsTable(report, context, lastTable, kText2DHeading);
    if (!table)
        return lastTable;
    table->AddRow(kTextXRow, GetXLabel());
    table->AddRow(kTextYRow, scrvars::GetName(m_flavour, m_selection.yVariable));
    for (std::size_t n = 0; n < kStatistics; ++n) {
        // Text 2123 plus n, so n = 0 gives 2123 and n = 4 gives 2127. A statistic that has limits
        // but is not shown falls through to the plain yes/no row as well, and its limits go
        // unlisted.
        const CStr label(scrrpttext::kStat2DLabelFirst + static_cast<int>(n));
        // Spreads and extremes have no limits: only whether they are shown.
        if (HasLimits(n) && m_limits.show[n])
            AddStatisticRows(*table, *this, n, label);
        else
            table->AddYesNoRow(label, m_limits.show[n] != 0);
    }
    return table->GetTable();
}

CReportDataItemBase* CScrRptGraph::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                   const CExportOptions*, CReportDataItemBase* lastTable)
{
    auto table = BeginOptionsTable(report, context, lastTable, kTextGraphHeading);
    if (!table)
        return lastTable;
    table->AddYesNoRow(kTextSymbolsRow, symbols != 0);
    table->AddYesNoRow(kTextLinesRow, lines != 0);
    // Modes 0 and 1 are time axes with fixed texts. variable[0] is read only in the other modes,
    // as the x variable.
    table->AddRow(kTextXRow, xMode == 0   ? CStr(scrrpttext::kRecordTime)
                             : xMode == 1 ? CStr(scrrpttext::kTimeFromFirst)
                                          : scrvars::GetName(m_flavour, variable[0]));
    // Starts at 1 because position 0 is the x quantity, which has its row above. A position that
    // is off keeps its row and shows the off text, so the numbering has no gaps.
    for (std::size_t p = 1; p < kPositions; ++p)
        table->AddRow(CStr(FormatFromResource(kTextPositionRow) % static_cast<int>(p)),
                      VariableOrOff(m_flavour, variable[p], enabled[p] != 0));
    return table->GetTable();
}

CReportDataItemBase* CScrRptHistogram::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                       const CExportOptions*, CReportDataItemBase* lastTable)
{
    auto table = BeginOptionsTable(report, context, lastTable, kTextHistogramHeading);
    if (!table)
        return lastTable;
    // Position 0 is an ordinary position here, unlike in the graph, so the rows are numbered from
    // 0.
    for (std::size_t p = 0; p < kPositions; ++p)
        table->AddRow(CStr(FormatFromResource(kTextPositionRow) % static_cast<int>(p)),
                      VariableOrOff(m_flavour, variable[p], enabled[p] != 0));
    return table->GetTable();
}

CReportDataItemBase* CScrRptTable::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                   const CExportOptions*, CReportDataItemBase* lastTable)
{
    auto table = BeginOptionsTable(report, context, lastTable, scrrpttext::kTableItemHeading);
    if (!table)
        return lastTable;
    for (std::size_t c = 0; c < kColumns; ++c) {
        const CStr label = FormatFromResource(kTextColumnRow) % static_cast<int>(c);
        // Only kVariable reads variable[c]; the other kinds are named by fixed texts.
        switch (kind[c]) {
        case kNoColumn: table->AddRow(label, CStr(kTextNoColumn)); break;
        case kRecordTime: table->AddRow(label, CStr(kTextRecordTimeColumn)); break;
        case kVariable: table->AddRow(label, scrvars::GetName(m_flavour, variable[c])); break;
        case kTimeFromFirst: table->AddRow(label, CStr(scrrpttext::kTimeFromFirst)); break;
        // An unknown kind still takes a row, a blank one, so there is one row for each column
        // whatever its kind.
        default: table->AddRow(CStr(), CStr()); break;
        }
    }
    return table->GetTable();
}

CReportDataItemBase* CScrRptData::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                  const CExportOptions* exportOptions, CReportDataItemBase* lastTable)
{
    if (!report || !context)
        return lastTable;
    // The block below sets this before it is used. The report's own table becomes the anchor of
    // the first item, and each item hands back the anchor for the next; a report without items
    // returns its own table.
    CReportDataItemBase* last = nullptr;
    {
        auto table = ListingTable(report, *context, lastTable, CStr());
        table->AddRow(kTextTitleRow, m_title);
        table->AddRow(kTextTableRow, m_tableName);
        table->AddYesNoRow(kTextSelectedRow, m_selected != 0);
        last = table->GetTable();
    }
    for (const auto& item : m_items)
        last = item->AddOptionsTable(report, context, exportOptions, last);
    return last;
}

CReportDataItemBase* CScrRptLog::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                 const CExportOptions*, CReportDataItemBase* lastTable)
{
    if (!report || !context)
        return lastTable;
    // The log report has no items to walk, so this single table is also the anchor handed back.
    auto table = ListingTable(report, *context, lastTable, CStr());
    table->AddRow(kTextTitleRow, m_title);
    table->AddYesNoRow(kTextSelectedRow, m_selected != 0);
    return table->GetTable();
}

// ---------------------------------------------------------------- summary

CReportDataItemBase* CScrRptSummary::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                     const CExportOptions* exportOptions,
                                                     CReportDataItemBase* lastTable)
{
    if (!report || !context)
        return lastTable;
    CReportDataItemBase* last = nullptr;
    {
        // The title goes into the table's heading through text 39840 here, while the other reports
        // give it a row of its own.
        auto table = ListingTable(report, *context, lastTable, FormatFromResource(kTextSummaryName) % m_title);
        table->AddYesNoRow(kTextSelectedRow, m_selected != 0);
        last = table->GetTable();
    }
    // Each subreport hangs below the one before it, the first below the summary's own table.
    // Changing the order of m_subReports changes the order of the listing.
    for (const auto& sub : m_subReports)
        last = sub->AddOptionsTable(report, context, exportOptions, last);
    return last;
}

// Writes the subreport's settings first, then evaluates its formula without data, just to learn
// which variables to list. Both error exits return the same table, so the settings stay listed
// when the formula fails.
CReportDataItemBase* CScrSummarySubRpt::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                        const CExportOptions*, CReportDataItemBase* lastTable)
{
    if (!report || !context)
        return lastTable;
    std::unique_ptr<CReportOptionsTable> table = ListingTable(report, *context, lastTable, m_title);
    table->AddRow(kTextSubTitleRow, m_title);
    AddShowIfText(m_showIf, *table);
    table->AddRow(kTextSubNameRow, name);
    table->AddRow(scrrpttext::kSummaryFormula, formula);
    // The fail pair, then the warning pair, as the limits dialog sets them.
    const auto limitText = [this](std::size_t lower, std::size_t upper) {
        // "%g" keeps six significant digits and drops trailing zeros, so 0.1234567 is listed as
        // 0.123457 and 2.50 as 2.5. The longest text it can give is far shorter than the 64
        // characters of the buffer. UserNumberText then turns the C form into the text that is
        // listed.
        const auto format = [](double x) {
            char text[64];
            std::snprintf(text, sizeof text, "%g", x);
            return scrvars::UserNumberText(text);
        };
        return ListingLimitsText(limitOn[lower] != 0, limitOn[upper] != 0, limitValue[lower], limitValue[upper], units,
                                 format);
    };
    for (const auto& [text, lower, upper] :
         {std::tuple{kTextFailLimits, kLowerFail, kUpperFail}, std::tuple{kTextWarnLimits, kLowerWarn, kUpperWarn}}) {
        const CStr limits = limitText(lower, upper);
        // Both limit rows are added even when no limit is on, and are then blank, so the rows
        // after them keep their places. AddStatisticRows leaves such rows out instead.
        table->AddRow(CStr(), limits.GetLength() > 1 ? CStr(FormatFromResource(text) % limits) : CStr());
    }
    table->AddRow(kTextUnitsRow, units);
    table->AddRow(kTextDecimalsRow, FormatFromText(u"%d") % decimals);
    // The variables the formula uses, as it names them, without data.
    CSymExpressionContextScrFormula formulaContext(m_flavour, m_variables, nullptr, nullptr);
    // The evaluation is what fills the context's list of used variables, so it must come before
    // GetUsedVariables is read. A parse error is handled first because it brings a text of its own
    // to show.
    const SScrFormulaResult result = EvaluateScrFormula(formula, formulaContext);
    if (result.parseError) {
        table->AddRow(kTextFormulaErrorRow, result.parseText);
        return table->GetTable();
    }
    // A formula that cannot be evaluated lists no variables: those it
    // reached before the failure are not the ones it uses.
    if (result.evalError) {
        table->AddRow(CStr(), CStr(2686));
        return table->GetTable();
    }
    // This blank row parts the settings from the variables, and another one closes each variable's
    // rows. A formula that uses no variables leaves just this one.
    table->AddRow(CStr(), CStr());
    // Only the variable is listed; the value paired with it came from an evaluation without data.
    for (const auto& [variable, value] : formulaContext.GetUsedVariables()) {
        (void)value;
        table->AddRow(kTextTableNameRow, variable->tableName);
        table->AddRow(kTextVariableNameRow, variable->name);
        table->AddYesNoRow(kTextShowRow, variable->show != 0);
        table->AddRow(kTextLabelRow, variable->label);
        table->AddRow(kTextDecimalsRow, FormatFromText(u"%d") % variable->decimals);
        // Every kind other than kOneVariable is read as a two-variable choice, so a kind added
        // later would land in this branch unless it gets one of its own.
        if (variable->kind != CScrRptSummaryVar::kOneVariable) {
            const SScr2DSelection& two = variable->twoChoice;
            // The x quantity: a time axis in minutes, or a variable in its own unit.
            const bool timeAxis = two.xMode == 0 || two.xMode == 1;
            // xVariable counts only when xMode is neither 0 nor 1. The units row below makes the
            // same distinction through timeAxis, so a new time mode has to be added in both
            // places.
            const CStr xName = two.xMode == 0   ? CStr(kTextRecordTimeAxis)
                               : two.xMode == 1 ? CStr(kTextTimeFromFirstAxis)
                                                : VariableOrOff(m_flavour, two.xVariable, true);
            table->AddYesNoRow(kTextTwoVariableKind, true);
            table->AddRow(kTextXRow, xName);
            table->AddRow(kTextUnitsRow, timeAxis ? CStr(kTextMinutes) : OwnUnitText(m_flavour, two.xVariable));
            table->AddRow(kTextYRow, VariableOrOff(m_flavour, two.yVariable, true));
            table->AddRow(kTextUnitsRow, OwnUnitText(m_flavour, two.yVariable));
            // The bounds are written with the variable's own decimals: at 2 decimals, a range from
            // 1 to 5 is listed as 1.00 and 5.00. When the range is off its stored bounds are not
            // shown.
            if (two.xRangeOn != 0)
                table->AddRow(kTextRangeRow, FormatFromResource(kTextRangeValue) %
                                                 FormatScrFixed(two.xMin, variable->decimals) %
                                                 FormatScrFixed(two.xMax, variable->decimals));
            else
                table->AddYesNoRow(kTextRangeRow, false);
            // The stored statistic is an index from 0, so 3 gives text 2126.
            table->AddRow(kTextStatisticRow, CStr(kText2DFirstStatistic + variable->twoStatistic));
        } else {
            const SScr1DSelection& one = variable->oneChoice;
            // With the flag fixed to true this is a plain lookup of the name; the off text cannot
            // appear.
            table->AddRow(kTextVariableRow, VariableOrOff(m_flavour, one.variable, true));
            table->AddRow(kTextUnitsRow, OwnUnitText(m_flavour, one.variable));
            table->AddYesNoRow(kTextOneVariableKind, true);
            // The window statistic takes text 2117 filled with the window length. Any other adds
            // its index to 2111, so index 2 gives 2113, the same texts that label the rows of
            // CScrRpt1DStat.
            table->AddRow(kTextStatisticRow, variable->oneStatistic == CScrRpt1DStat::kWindowRange
                                                 ? CStr(FormatFromResource(kText1DWindowRange) % one.windowMinutes)
                                                 : CStr(kText1DFirstStatistic + variable->oneStatistic));
        }
        table->AddRow(CStr(), CStr());
    }
    return table->GetTable();
}

// ---------------------------------------------------------------- the list

CReportDataItemBase* AddScrReportListListing(const CStr& description, const CScrRptList& list, CReportTypeData* report,
                                             CReportModel* model, CReportDataItemBase* last)
{
    if (!report || !model)
        return last;
    {
        auto table = ListingTable(report, *model, last, CStr(kTextReportList));
        table->AddRow(kTextReportListDescription, description);
        last = table->GetTable();
    }
    // Every report of the list is listed, selected or not, with the last table of one as the
    // anchor for the next. An empty list leaves only the description table.
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        last = list.GetAt(i)->AddOptionsTable(report, model, nullptr, last);
    return last;
}

// Without rows nothing is added, not even the title, and last comes back unchanged, so a caller
// can chain several listings without checking which of them were empty.
CReportDataItemBase* AddScrRowsListing(const CStr& title, const ScrReportRows& rows, CReportTypeData* report,
                                       CReportModel* model, CReportDataItemBase* last)
{
    if (!report || !model || rows.empty())
        return last;
    auto table = ListingTable(report, *model, last, title);
    for (const SScrReportRow& row : rows)
        table->AddRow(row.label, row.value);
    return table->GetTable();
}
