#include "reports/framework/ReportTableBuilders.h"

#include <algorithm>
#include <limits>
#include <map>

#include "datafiles/CExportOptions.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UserLocale.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"

namespace {

constexpr unsigned kTextNotApplicable = 44500;
constexpr unsigned kTextNoDegreesOfFreedom = 44501;

CReportTableData* MakeTable(CReportTypeData* owner, std::unique_ptr<CReportTableData>& detached)
{
    if (owner)
        return owner->AddTable();
    // A table without an owner is made detached; the builder keeps it alive
    // until the caller takes it over.
    detached = std::make_unique<CReportTableData>();
    return detached.get();
}

void PrepareBuiltTable(CReportTableData& table, std::int32_t left, std::int32_t right, bool headings, const CStr& title)
{
    table.SetRect(SReportRect{left, 0, right, 50}, true);
    table.ClearAnchors();
    table.SetDisplayFlag1(false);
    table.ShowColumnHeadings(headings);
    table.SetDisplayFlag2(false);
    table.SetTitle(title);
}

} // namespace

const TFormatter<double>& FixedDigitsFormatter(std::int32_t digits)
{
    static std::map<std::int32_t, std::unique_ptr<TFormatter<double>>> formatters;
    auto& f = formatters[digits];
    if (!f) {
        SNumberFormat format;
        format.notation = SNumberFormat::kFixed;
        format.digits = digits;
        format.width = 0;
        const double big = std::numeric_limits<double>::max();
        f = std::make_unique<TFormatter<double>>(CCompositeUnit(), -big, big, 0.0, format, format);
    }
    return *f;
}

// --- standard table ---------------------------------------------------------

CReportStdTable::CReportStdTable(CReportTypeData* owner, const CStr& title, std::uint16_t columns,
                                 std::int32_t left, std::int32_t right, CReportModel& model)
    : m_owner(owner), m_count(columns)
{
    m_table = MakeTable(owner, m_detached);
    PrepareBuiltTable(*m_table, left, right, true, title);
    m_columns.reserve(columns);
    for (std::uint16_t i = 0; i < columns; ++i)
        m_columns.push_back(model.AddDataSetColumn()->element.get());
    m_table->SetTableWidth(right - left);
}

CReportStdTable::CReportStdTable(CReportTypeData* owner, CReportTableData** previous, const CStr& title,
                                 std::uint16_t columns, std::int32_t left, std::int32_t right, CReportModel& model)
    : CReportStdTable(owner, title, columns, left, right, model)
{
    Chain(previous);
}

CReportStdTable::CReportStdTable(bool headings, CReportTypeData* owner, CReportTableData** previous,
                                 const CStr& title, std::uint16_t columns, std::int32_t left, std::int32_t right,
                                 CReportModel& model)
    : CReportStdTable(owner, title, columns, left, right, model)
{
    if (!headings) {
        m_table->SetTitle(u" ");
        m_headless = true;
        m_table->ShowColumnHeadings(false);
    }
    Chain(previous);
}

CReportStdTable::~CReportStdTable() = default;

std::unique_ptr<CReportTableData> CReportStdTable::ReleaseDetached()
{
    return std::move(m_detached);
}

void CReportStdTable::Chain(CReportTableData** previous)
{
    if (!previous)
        return;
    if (*previous)
        m_table->PlaceBelow(*previous, kGap);
    *previous = m_table;
}

void CReportStdTable::SetColumnTitle(std::uint16_t n, const CStr& title)
{
    if (n >= m_count)
        return;
    CDataSetColumn* col = m_columns[n];
    STableColumnInfo* info =
        m_table->InsertColumn(static_cast<std::int32_t>(col->GetId()), m_headless ? CStr(u" ") : title, col);
    const SReportRect& r = m_table->GetRect();
    const std::int32_t share = (r.right - r.left + 1) / static_cast<std::int32_t>(m_count);
    if (share >= 0 && static_cast<std::uint32_t>(info->columnWidth) > static_cast<std::uint32_t>(share))
        info->columnWidth = share;
}

void CReportStdTable::AddCell(std::uint16_t n, const CStr& text)
{
    if (n < m_count)
        m_columns[n]->AddString(text);
}

void CReportStdTable::AddNumber(std::uint16_t n, double value)
{
    if (n < m_count)
        m_columns[n]->AppendValue(value);
}

STableColumnInfo* CReportStdTable::GetColumnInfo(std::uint16_t n)
{
    return n < m_count ? m_table->FindColumn(m_columns[n]->GetId()) : nullptr;
}

void CReportStdTable::ClearColumn(std::uint16_t n)
{
    if (n < m_count)
        m_columns[n]->Clear();
}

void CReportStdTable::ClearAllColumns()
{
    for (CDataSetColumn* c : m_columns)
        c->Clear();
}

void CReportStdTable::HideColumnHeadings() { m_table->ShowColumnHeadings(false); }

void CReportStdTable::SetFocusable(bool on) { m_table->SetFlagBits(CReportDataItemBase::kFlagEditable, on); }

void CReportStdTable::SetFrame(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    m_table->SetRect(SReportRect{left, top, right, bottom}, true);
}

// --- options table ----------------------------------------------------------

CReportOptionsTable::CReportOptionsTable(CReportTypeData* owner, const CStr& title, std::int32_t left,
                                         std::int32_t right, CReportModel& model)
{
    m_table = MakeTable(owner, m_detached);
    PrepareBuiltTable(*m_table, left, right, false, title);
    m_width = right - left;
    m_label = model.AddDataSetColumn()->element.get();
    m_value = model.AddDataSetColumn()->element.get();
}

CReportOptionsTable::CReportOptionsTable(CReportTypeData* owner, CReportTableData** previous, const CStr& title,
                                         std::int32_t left, std::int32_t right, CReportModel& model)
    : CReportOptionsTable(owner, title, left, right, model)
{
    Chain(previous);
}

CReportOptionsTable::CReportOptionsTable(bool showLabels, CReportTypeData* owner, CReportTableData** previous,
                                         const CStr& title, std::int32_t left, std::int32_t right,
                                         CReportModel& model)
    : CReportOptionsTable(owner, previous, title, left, right, model)
{
    m_blankLabels = !showLabels;
    if (!showLabels)
        HideTitle();
}

CReportOptionsTable::CReportOptionsTable(const CExportOptions* exportOptions, CReportTypeData* owner,
                                         CReportDataItemBase* lastTable, const CStr& title, std::int32_t left,
                                         std::int32_t right, CReportModel& model)
    : CReportOptionsTable(exportOptions && exportOptions->flag1 != 0, owner, nullptr, title, left, right, model)
{
    m_table->PlaceBelow(lastTable, CReportStdTable::kGap);
}

CReportOptionsTable::~CReportOptionsTable() = default;

void CReportOptionsTable::Chain(CReportTableData** previous)
{
    if (!previous)
        return;
    if (*previous)
        m_table->PlaceBelow(*previous, CReportStdTable::kGap);
    *previous = m_table;
}

CStr CReportOptionsTable::Label(const CStr& label) const { return m_blankLabels ? CStr(1926) : label; }

CStr CReportOptionsTable::Label(unsigned label) const
{
    return CStr(static_cast<int>(m_blankLabels ? 1926u : label));
}

CStr ReportBlockNumber(const TFormattedNumeric<double>& value)
{
    std::u16string text = value.GetDisplayText().Str();
    const char16_t separator = GetUserThousandsSeparator();
    if (separator != GetUserDecimalPoint())
        std::erase(text, separator);
    CStr out(text);
    out.Trim();
    return out;
}

CStr ReportBlockQuantity(const TFormattedNumeric<double>& value)
{
    return ReportBlockNumber(value) + u" " + value.GetUnitsText();
}

void CReportOptionsTable::AddRow(const CStr& label, const CStr& value)
{
    if (!m_laidOut) {
        m_laidOut = true;
        const auto shareWidth = static_cast<std::int32_t>(m_width * m_labelShare);
        STableColumnInfo* l = m_table->InsertColumn(static_cast<std::int32_t>(m_label->GetId()), CStr(), m_label);
        l->columnWidth = m_narrow ? m_width / 16 : shareWidth;
        // Stored value 4, which the tables have always held for their
        // labels: drawn right-aligned against the values.
        l->SetAlignment(STableColumnInfo::kAlignRight);
        STableColumnInfo* v = m_table->InsertColumn(static_cast<std::int32_t>(m_value->GetId()), CStr(), m_value);
        v->columnWidth = m_narrow ? m_width * 15 / 16 : m_width - shareWidth;
        v->SetAlignment(m_rightValues ? STableColumnInfo::kAlignRight : STableColumnInfo::kAlignLeft);
    }
    m_label->AddString(Label(label));
    m_value->AddString(value);
}

void CReportOptionsTable::AddRow(unsigned label, const CStr& value) { AddRow(Label(label), value); }

void CReportOptionsTable::AddRow(unsigned label, unsigned value) { AddRow(Label(label), CStr(static_cast<int>(value))); }

void CReportOptionsTable::AddBlankRow() { AddRow(CStr(u"  "), CStr(u"  ")); }

void CReportOptionsTable::AddTwoLineRow(const CStr& label, const CStr& first, const CStr& second)
{
    AddRow(label, first);
    AddRow(CStr(u" "), second);
    AddBlankRow();
}

void CReportOptionsTable::AddYesNoRow(unsigned label, bool value) { AddRow(Label(label), CStr(value ? 1480 : 1481)); }

void CReportOptionsTable::AddYesNoRow(const CStr& label, bool value) { AddRow(label, CStr(value ? 1480 : 1481)); }

void CReportOptionsTable::AddNumberRow(const CStr& label, std::int32_t digits, double value, const char16_t* unit)
{
    const TFormatter<double>& f = FixedDigitsFormatter(digits);
    const CStr unitText = unit ? CStr(unit) : f.GetUnitsText();
    const CStr number = ReportBlockNumber(TFormattedNumeric<double>(f, value));
    AddRow(label, unitText.IsEmpty() ? number : CStr(FormatFromText(u"%s %s") % number % unitText));
}

void CReportOptionsTable::AddNumberRow(unsigned label, std::int32_t digits, double value, const char16_t* unit)
{
    AddNumberRow(Label(label), digits, value, unit);
}

void CReportOptionsTable::AddValueErrorRow(const CStr& label, const TFormattedNumeric<double>& value,
                                           const TFormattedNumeric<double>& error, const char16_t* unit)
{
    const CStr unitText = unit ? CStr(unit) : value.GetUnitsText();
    // A quantity whose display format has a field width pads its text with
    // blanks: read in a row of words they are gaps, not alignment.
    const CStr errorText = m_errorsUnavailable ? CStr(kTextNotApplicable) : ReportBlockNumber(error);
    AddRow(label, FormatFromText(u"%s \u00B1 %s %s") % ReportBlockNumber(value) % errorText % unitText);
}

void CReportOptionsTable::AddUnavailableRow(unsigned label)
{
    AddRow(Label(label), CStr(kTextNotApplicable));
}

void CReportOptionsTable::AddNoDegreesOfFreedomRow(std::size_t points, std::size_t parameters)
{
    AddRow(
        CStr(u" "),
        (FormatFromResource(kTextNoDegreesOfFreedom) % static_cast<int>(points) % static_cast<int>(parameters)).Str());
}

void CReportOptionsTable::AddValueErrorRow(unsigned label, const TFormattedNumeric<double>& value,
                                           const TFormattedNumeric<double>& error, const char16_t* unit)
{
    AddValueErrorRow(Label(label), value, error, unit);
}

void CReportOptionsTable::AddValueErrorRow(unsigned label, std::int32_t digits, double value, double error,
                                           const char16_t* unit)
{
    const TFormatter<double>& f = FixedDigitsFormatter(digits);
    AddValueErrorRow(Label(label), TFormattedNumeric<double>(f, value), TFormattedNumeric<double>(f, error), unit);
}

void CReportOptionsTable::SetTitle(const CStr& title) { m_table->SetTitle(title); }

void CReportOptionsTable::HideTitle() { m_table->ShowTitle(false); }

void CReportOptionsTable::ShowTitle() { m_table->ShowTitle(true); }

void CReportOptionsTable::ClearColumns()
{
    m_label->Clear();
    m_value->Clear();
}

void CReportOptionsTable::SetFocusable(bool on) { m_table->SetFlagBits(CReportDataItemBase::kFlagEditable, on); }

void CReportOptionsTable::SetColumnWidths(std::int32_t label, std::int32_t value)
{
    label = std::max(label, 0);
    value = std::max(value, 0);
    for (std::size_t i = 0; m_laidOut && i < m_table->GetColumnCount(); ++i)
        if (STableColumnInfo* c = m_table->GetColumn(i); c != nullptr && (c->bound == m_label || c->bound == m_value))
            c->columnWidth = c->bound == m_label ? label : value;
    if (label + value == m_width)
        return;
    m_width = label + value;
    SReportRect rect = m_table->GetRect();
    rect.right = rect.left + m_width;
    m_table->SetRect(rect, true);
}

void CReportOptionsTable::SetFrame(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    m_table->SetRect(SReportRect{left, top, right, bottom}, true);
}

void AddPressureRangeRow(CReportOptionsTable& table, const CPressureRange& range)
{
    constexpr int kTextRelativeRange = 5875, kTextAbsoluteRange = 8013;
    if (range.IsRelative())
        AddRangeRow(table, CStr(kTextRelativeRange), DPressureRel(range.GetMinimum()), DPressureRel(range.GetMaximum()),
                    nullptr);
    else
        AddRangeRow(table, CStr(kTextAbsoluteRange), DPressureAbs(range.GetMinimum()), DPressureAbs(range.GetMaximum()),
                    nullptr);
}

bool AddCheckRow(CReportOptionsTable* table, bool warns, const CStr& label, const CStr& warning, const CStr& note)
{
    constexpr int kTextCheckPassed = 8048;
    if (table != nullptr)
        table->AddTwoLineRow(label, warns ? warning : CStr(kTextCheckPassed), warns ? note : CStr());
    return warns;
}

void AddRangeRow(CReportOptionsTable& table, const CStr& label, const TFormattedNumeric<double>& low,
                 const TFormattedNumeric<double>& high, const char16_t* unit)
{
    const CStr unitText = unit ? CStr(unit) : low.GetUnitsText();
    // Words in a row, as in a value-error row: no field padding.
    table.AddRow(label, FormatFromText(u"%s to %s %s") % ReportBlockNumber(low) % ReportBlockNumber(high) % unitText);
}
