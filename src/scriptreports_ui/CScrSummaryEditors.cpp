#include "scriptreports_ui/CScrSummaryEditors.h"

#include "analysisscripts/CScrAnlBlockSteps.h"
#include "analysisscripts_ui/CScrAnlBlockStepEditors.h"
#include "datafiles/SScriptFlavour.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "scriptreports/CSymExpressionContextScrFormula.h"
#include "scriptreports/ScrReportTexts.h"
#include "scriptreports/ScrVariables.h"
#include "scriptreports_ui/CNoviceRpt1DStatSubEditor.h"
#include "scriptreports_ui/CNoviceRpt2DStatSubEditor.h"

#include <algorithm>
#include <utility>

using ui::EControlKind;

namespace {

// Texts of the summary editors.
constexpr int kTextDeleteAll = 2388;
constexpr int kTextNoVariableName = 39830;
constexpr int kTextBlankInName = 39831;
constexpr int kTextFormulaErrors = 39832;
constexpr int kTextNoSubReportName = 2676;
constexpr int kTextNoSubReportTitle = 2678;
constexpr int kTextRefused = 2679;
constexpr int kTextSameVariableNames = 2680;
constexpr int kTextSameVariableLabels = 39833;
constexpr int kTextSameSubReportTitles = 39834;
constexpr int kTextSameSubReportNames = 39835;
constexpr int kTextOnlyAWarning = 2699;

const CStr kLineEnd = u"\r\n"_s;

WindowHandle Handle(ui::IWindow* window)
{
    return ui::NativeWidget(window);
}

void EnableById(CKVFormDialog& dlg, unsigned id, bool on)
{
    if (!dlg.EnableField(id, on))
        dlg.EnableControl(id, on);
}

} // namespace

// ---------------------------------------------------------------- list box

CScrSummaryListBox::CScrSummaryListBox(CScrRptSummaryEdit* editor, unsigned controlId)
    : CKVFancyListCtrl(editor, controlId), m_editor(editor), m_id(controlId)
{
}

int CScrSummaryListBox::OnMoveEntry(int key, int index)
{
    // The request names the entry that had the caret when the key went
    // down: that entry moves, whatever was chosen since.
    if (index >= 0 && index < GetListField()->GetItemCount() && index != GetListField()->GetSelection())
        GetListField()->SetSelection(index, true);
    return MoveEntry(key) == 0 ? 1 : 0;
}

int CScrSummaryListBox::MoveEntry(int key)
{
    const auto list = m_id == CScrRptSummaryEdit::kVariables ? CScrRptSummaryEdit::kVariableList
                                                             : CScrRptSummaryEdit::kSubReportList;
    bool moved = false;
    if (key == kKeyUp)
        moved = m_editor->OnMoveUp(list);
    else if (key == kKeyDown)
        moved = m_editor->OnMoveDown(list);
    return moved ? 0 : 1;
}

// ---------------------------------------------------------------- summary (1300)

CScrRptSummaryEdit::CScrRptSummaryEdit(ui::IWindow* parent, CScrRptSummary& summary, const CScrRecordSetPool& tables)
    : CMessageFormDlg(parent, kTemplate), m_summary(summary), m_tables(tables)
{
    RegisterScrSummaryTemplates();
    m_summary.PushSnapshot();
    m_title = summary.GetTitle();
    AddField(new CKVTextEditField(kTitle, &m_title, 64));
    for (const EList list : {kVariableList, kSubReportList}) {
        auto* box = new CScrSummaryListBox(this, kVariables + list);
        m_lists[list] = box;
        box->GetListField()->AddCallback(evDoubleClicked, this, [this, list](zEvent*) {
            OnEdit(list);
            return 0;
        });
        box->GetListField()->AddCallback(evSelChanged, this, [this](zEvent*) {
            UpdateButtons();
            return 0;
        });
        const std::pair<unsigned, int> actions[] = {{kNew, 0},       {kEdit, 1}, {kCopy, 2}, {kDelete, 3},
                                                    {kDeleteAll, 4}, {kUp, 5},   {kDown, 6}};
        for (const auto& [first, action] : actions) {
            auto* button = new CKVButtonField(first + list);
            AddField(button);
            button->AddCallback(evClicked, this, [this, list, action = action](zEvent*) {
                switch (action) {
                case 0: OnNew(list); break;
                case 1: OnEdit(list); break;
                case 2: OnCopy(list); break;
                case 3: OnDelete(list); break;
                case 4: OnDeleteAll(list); break;
                case 5: OnMoveUp(list); break;
                default: OnMoveDown(list); break;
                }
                return 0;
            });
        }
    }
    FillLists();
}

CScrRptSummaryEdit::~CScrRptSummaryEdit()
{
    m_problemWindow.reset();
    m_summary.PopSnapshot();
}

bool CScrRptSummaryEdit::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    FillLists();
    Select(kVariableList, 0);
    Select(kSubReportList, 0);
    UpdateButtons();
    return ok;
}

std::size_t CScrRptSummaryEdit::Count(EList list) const
{
    return list == kVariableList ? m_summary.Variables().size() : m_summary.SubReports().size();
}

int CScrRptSummaryEdit::GetSelection(EList list) const
{
    return m_lists[list]->GetListField()->GetSelection();
}

void CScrRptSummaryEdit::Select(EList list, int entry)
{
    m_lists[list]->GetListField()->SetSelection(entry, true);
}

void CScrRptSummaryEdit::FillLists()
{
    for (const EList list : {kVariableList, kSubReportList}) {
        CScrSummaryListBox& box = *m_lists[list];
        box.ResetContent();
        int n = 0;
        if (list == kVariableList)
            for (const auto& v : m_summary.Variables())
                box.InsertItem(n++, v->name, 0, false, 0);
        else
            for (const auto& s : m_summary.SubReports())
                box.InsertItem(n++, s->GetTitle(), 0, false, 0);
        // The closing empty entry: New while it is chosen appends.
        box.InsertItem(n, CStr(), 0, false, 0);
    }
}

void CScrRptSummaryEdit::UpdateButtons()
{
    for (const EList list : {kVariableList, kSubReportList}) {
        const int s = GetSelection(list);
        const int n = static_cast<int>(Count(list));
        const bool object = s >= 0 && s < n;
        EnableById(*this, kUp + list, n >= 2 && s >= 1 && s <= n - 1);
        EnableById(*this, kDown + list, n >= 2 && s >= 0 && s <= n - 2);
        EnableById(*this, kEdit + list, object);
        EnableById(*this, kCopy + list, object);
        EnableById(*this, kDelete + list, object);
        EnableById(*this, kNew + list, true);
        EnableById(*this, kDeleteAll + list, true);
    }
}

bool CScrRptSummaryEdit::EditEntry(EList list, std::size_t i)
{
    if (list == kVariableList)
        return RunScrSummaryVarEditor(*m_summary.Variables()[i], GetWnd(), m_tables);
    return RunScrSubReportEditor(*m_summary.SubReports()[i], GetWnd(), m_tables);
}

void CScrRptSummaryEdit::OnNew(EList list)
{
    const int s = GetSelection(list);
    const std::size_t n = Count(list);
    const std::size_t p = s >= 0 && static_cast<std::size_t>(s) < n ? static_cast<std::size_t>(s) : n;
    if (list == kVariableList) {
        std::unique_ptr<CScrRptSummaryVar> variable = m_summary.NewVariable();
        if (!RunScrSummaryVarEditor(*variable, GetWnd(), m_tables))
            return;
        m_summary.Variables().insert(m_summary.Variables().begin() + static_cast<std::ptrdiff_t>(p),
                                     std::move(variable));
    } else {
        std::unique_ptr<CScrSummarySubRpt> sub = m_summary.NewSubReport();
        if (!RunScrSubReportEditor(*sub, GetWnd(), m_tables))
            return;
        m_summary.SubReports().insert(m_summary.SubReports().begin() + static_cast<std::ptrdiff_t>(p), std::move(sub));
    }
    FillLists();
    // The entry chosen before, which moved one place down.
    Select(list, static_cast<int>(p) + 1);
    UpdateButtons();
}

void CScrRptSummaryEdit::OnEdit(EList list)
{
    const int s = GetSelection(list);
    if (s < 0 || static_cast<std::size_t>(s) >= Count(list))
        return;
    if (!EditEntry(list, static_cast<std::size_t>(s)))
        return;
    FillLists();
    Select(list, s);
    UpdateButtons();
}

void CScrRptSummaryEdit::OnCopy(EList list)
{
    const int s = GetSelection(list);
    if (s < 0 || static_cast<std::size_t>(s) >= Count(list))
        return;
    const auto at = static_cast<std::ptrdiff_t>(s) + 1;
    if (list == kVariableList)
        m_summary.Variables().insert(m_summary.Variables().begin() + at,
                                     m_summary.Variables()[static_cast<std::size_t>(s)]->Duplicate());
    else
        m_summary.SubReports().insert(m_summary.SubReports().begin() + at,
                                      m_summary.SubReports()[static_cast<std::size_t>(s)]->Duplicate());
    FillLists();
    Select(list, s + 1);
    UpdateButtons();
}

void CScrRptSummaryEdit::OnDelete(EList list)
{
    const int s = GetSelection(list);
    if (s < 0 || static_cast<std::size_t>(s) >= Count(list))
        return;
    if (list == kVariableList)
        m_summary.Variables().erase(m_summary.Variables().begin() + s);
    else
        m_summary.SubReports().erase(m_summary.SubReports().begin() + s);
    FillLists();
    Select(list, s);
    UpdateButtons();
}

void CScrRptSummaryEdit::OnDeleteAll(EList list)
{
    CUserMessage question;
    question.AskYesNoId(kTextDeleteAll, Handle(GetWnd()));
    if (!question.IsYes())
        return;
    if (Count(list) == 0)
        return;
    if (list == kVariableList)
        m_summary.Variables().clear();
    else
        m_summary.SubReports().clear();
    FillLists();
    Select(list, 0);
    UpdateButtons();
}

bool CScrRptSummaryEdit::OnMoveUp(EList list)
{
    const int s = GetSelection(list);
    const int n = static_cast<int>(Count(list));
    if (n < 2 || s < 1 || s > n - 1)
        return false;
    if (list == kVariableList)
        std::swap(m_summary.Variables()[static_cast<std::size_t>(s)],
                  m_summary.Variables()[static_cast<std::size_t>(s - 1)]);
    else
        std::swap(m_summary.SubReports()[static_cast<std::size_t>(s)],
                  m_summary.SubReports()[static_cast<std::size_t>(s - 1)]);
    FillLists();
    Select(list, s - 1);
    UpdateButtons();
    return true;
}

bool CScrRptSummaryEdit::OnMoveDown(EList list)
{
    const int s = GetSelection(list);
    const int n = static_cast<int>(Count(list));
    if (n < 2 || s < 0 || s > n - 2)
        return false;
    if (list == kVariableList)
        std::swap(m_summary.Variables()[static_cast<std::size_t>(s)],
                  m_summary.Variables()[static_cast<std::size_t>(s + 1)]);
    else
        std::swap(m_summary.SubReports()[static_cast<std::size_t>(s)],
                  m_summary.SubReports()[static_cast<std::size_t>(s + 1)]);
    FillLists();
    Select(list, s + 1);
    UpdateButtons();
    return true;
}

CStr CScrRptSummaryEdit::FindDuplicateNames(ENames kind) const
{
    // (key, display text) in list order; a stable sort keeps equal keys in
    // that order.
    std::vector<std::pair<CStr, CStr>> pairs;
    if (kind == kVariableNames || kind == kVariableLabels)
        for (const auto& v : m_summary.Variables())
            pairs.emplace_back(kind == kVariableNames ? v->name : v->label, v->name);
    else
        for (const auto& s : m_summary.SubReports())
            pairs.emplace_back(kind == kSubReportTitles ? s->GetTitle() : s->name, s->GetTitle());
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return CStr::LessThan(a.first, b.first); });
    const auto same = [](const CStr& a, const CStr& b) { return !CStr::LessThan(a, b) && !CStr::LessThan(b, a); };
    CStr text;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const bool before = i > 0 && same(pairs[i - 1].first, pairs[i].first);
        const bool after = i + 1 < pairs.size() && same(pairs[i + 1].first, pairs[i].first);
        if (before || after)
            text += pairs[i].second + kLineEnd;
    }
    if (!text.IsEmpty())
        text += kLineEnd;
    return text;
}

bool CScrRptSummaryEdit::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    // The title field writes to the summary only on OK; the checks read
    // the lists, which the sub-editors have already written.
    const auto headed = [](int heading, const CStr& list) {
        return list.IsEmpty() ? list : CStr(heading) + kLineEnd + list;
    };
    const CStr names = headed(kTextSameVariableNames, FindDuplicateNames(kVariableNames));
    const CStr labels = headed(kTextSameVariableLabels, FindDuplicateNames(kVariableLabels));
    const CStr titles = headed(kTextSameSubReportTitles, FindDuplicateNames(kSubReportTitles));
    const CStr subNames = headed(kTextSameSubReportNames, FindDuplicateNames(kSubReportNames));
    CStr formulaErrors;
    for (const auto& sub : m_summary.SubReports())
        sub->CheckFormula(formulaErrors);

    if (names.IsEmpty() && formulaErrors.IsEmpty()) {
        m_problems = CStr();
        CStr warnings = labels + titles + subNames;
        if (!warnings.IsEmpty()) {
            warnings += kLineEnd + CStr(kTextOnlyAWarning);
            CKVPostErrorDlg warning(GetWnd(), warnings, false, false);
            warning.RunModal();
        }
        return true;
    }
    CStr text;
    if (!names.IsEmpty())
        text += CStr(kTextRefused) + kLineEnd + names;
    if (!formulaErrors.IsEmpty())
        text += CStr(kTextFormulaErrors) + kLineEnd + formulaErrors;
    m_problems = text;
    // Modeless, so the user can read the list while mending the summary.
    m_problemWindow.reset();
    auto* window = new CKVPostErrorDlg(nullptr, text, true, false);
    m_problemWindow = MakeModelessOwner(window, nullptr);
    return false;
}

CKVFormDialog* CScrRptSummaryEdit::GetProblemWindow() const
{
    return m_problemWindow ? m_problemWindow->GetDialog() : nullptr;
}

void CScrRptSummaryEdit::OnOK()
{
    CMessageFormDlg::OnOK();
    if (!IsCancelled())
        m_summary.SetTitle(m_title);
}

void CScrRptSummaryEdit::OnCancel()
{
    if (m_summary.HasSnapshot())
        m_summary.RestoreSnapshot();
    CMessageFormDlg::OnCancel();
}

// ---------------------------------------------------------------- variable (1301)

CScrRptSummaryVarEdit::CScrRptSummaryVarEdit(ui::IWindow* parent, CScrRptSummaryVar& variable,
                                             const CScrRecordSetPool& tables)
    : CMessageFormDlg(parent, kTemplate), m_variable(variable), m_tables(tables)
{
    RegisterScrSummaryTemplates();
    m_variable.PushSnapshot();
    // The table list's names in order; the variable's own table first when
    // the list lacks it.
    if (!m_tables.FindSet(m_variable.tableName))
        m_tableNames.push_back(m_variable.tableName);
    for (std::size_t i = 0; i < m_tables.GetCount(); ++i) {
        if (m_tables.GetAt(i)->name.Compare(m_variable.tableName) == 0 && m_tables.FindSet(m_variable.tableName))
            m_tableIndex = static_cast<std::uint16_t>(m_tableNames.size());
        m_tableNames.push_back(m_tables.GetAt(i)->name);
    }
    m_table = new CKVComboBoxField(kTable);
    AddField(m_table);
    m_table->AddCallback(evSelChanged, this, [this](zEvent*) {
        OnTableSelected();
        return 0;
    });
    AddField(new CKVTextEditField(kName, &m_variable.name, 32));
    AddField(new CKVTextEditField(kLabel, &m_variable.label, 32));
    AddField(new CKVCheckField(kShow, &m_variable.show));
    auto* decimals = new CKVNumericEditField<unsigned short>(kDecimals, &m_variable.decimals, 6, 0);
    decimals->SetLimits(0, 9);
    AddField(decimals);
    m_kind = m_variable.kind == CScrRptSummaryVar::kTwoVariables ? 1 : 0;
    auto* kind = new CKVRadioField(kOneVariable, kTwoVariables, &m_kind);
    AddField(kind);
    for (const unsigned id : {kOneVariable, kTwoVariables})
        if (CKVField* f = FindField(id))
            f->AddCallback(evClicked, this, [this](zEvent*) {
                OnKindChanged();
                return 0;
            });
    kind->AddCallback(evClicked, this, [this](zEvent*) {
        OnKindChanged();
        return 0;
    });
    // Both choices on the variable's own records; the statistic numbers
    // stay in the sub-editors until OK.
    const SScrRecordSet* table = Table();
    const ScrVariableList* variables = table ? &table->channels : nullptr;
    m_one = new CNoviceRpt1DStatSubEditor(m_variable.flavour, this, variables, m_variable.oneChoice,
                                          m_variable.oneStatistic, true);
    m_two = new CNoviceRpt2DStatSubEditor(m_variable.flavour, this, variables, m_variable.twoChoice,
                                          m_variable.twoStatistic, true);
    // The labels go dark with the fields they name.
    for (const unsigned id : {2325u, 2326u, 2327u, 1582u})
        m_one->AddField(new CKVStaticField(id));
    for (const unsigned id : {2328u, 2329u, 2330u, 2331u, 2332u, 1586u, 1587u})
        m_two->AddField(new CKVStaticField(id));
}

CScrRptSummaryVarEdit::~CScrRptSummaryVarEdit()
{
    m_variable.PopSnapshot();
}

const SScrRecordSet* CScrRptSummaryVarEdit::Table() const
{
    return m_tables.FindSet(m_variable.tableName);
}

bool CScrRptSummaryVarEdit::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    m_table->ResetContent();
    for (std::size_t i = 0; i < m_tableNames.size(); ++i)
        m_table->AddItem(m_tableNames[i], static_cast<std::int32_t>(i), false);
    m_table->SetSelection(m_tableIndex, true);
    m_one->Refresh();
    m_two->Refresh();
    EnableKind(m_variable.kind);
    // Wide enough to read the statistics' names in full.
    if (ui::IWindow* w = GetWnd()) {
        const ui::SRect r = w->GetClientRect();
        if (r.Width() < 420)
            w->Resize(420, r.Height());
    }
    return ok;
}

void CScrRptSummaryVarEdit::EnableKind(std::int32_t kind)
{
    if (kind != CScrRptSummaryVar::kOneVariable && kind != CScrRptSummaryVar::kTwoVariables)
        return;
    const bool one = kind == CScrRptSummaryVar::kOneVariable;
    if (one) {
        m_two->DisableAll();
        m_one->EnableAll();
    } else {
        m_one->DisableAll();
        m_two->EnableAll();
    }
}

void CScrRptSummaryVarEdit::OnKindChanged()
{
    ui::IWindow* w = GetWnd();
    ui::IControl* two = w ? w->FindControl(kTwoVariables) : nullptr;
    EnableKind(two && two->GetCheck() ? CScrRptSummaryVar::kTwoVariables : CScrRptSummaryVar::kOneVariable);
}

void CScrRptSummaryVarEdit::OnTableSelected()
{
    const int i = m_table->GetSelection();
    if (i < 0 || static_cast<std::size_t>(i) >= m_tableNames.size())
        return;
    m_tableIndex = static_cast<std::uint16_t>(i);
    m_variable.tableName = m_tableNames[static_cast<std::size_t>(i)];
    // Another table: both choices start again from its variables.
    const SScrRecordSet* table = Table();
    const ScrVariableList* variables = table ? &table->channels : nullptr;
    m_one->SetTable(variables);
    m_two->SetTable(variables);
}

bool CScrRptSummaryVarEdit::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    if (m_variable.name.IsEmpty()) {
        CUserMessage::ShowErrorId(kTextNoVariableName, Handle(GetWnd()));
        return false;
    }
    if (m_variable.name.Find(u" "_s) >= 0) {
        CUserMessage::ShowErrorId(kTextBlankInName, Handle(GetWnd()));
        return false;
    }
    // The choices are in the variable already (ids of the table's
    // variables, or of the flavour's without the table's definition); the
    // statistics and the kind are taken now.
    m_variable.oneStatistic = m_one->GetStatistic();
    m_variable.twoStatistic = m_two->GetStatistic();
    m_variable.kind = m_kind == 1 ? CScrRptSummaryVar::kTwoVariables : CScrRptSummaryVar::kOneVariable;
    if (m_variable.label.IsEmpty())
        m_variable.label = m_variable.name;
    return true;
}

void CScrRptSummaryVarEdit::OnCancel()
{
    if (m_variable.HasSnapshot())
        m_variable.RestoreSnapshot();
    CMessageFormDlg::OnCancel();
}

// ---------------------------------------------------------------- sub-report (1302)

CScrSummarySubRptEdit::CScrSummarySubRptEdit(ui::IWindow* parent, CScrSummarySubRpt& subReport,
                                             const CScrRecordSetPool& /*tables*/)
    : CMessageFormDlg(parent, kTemplate), m_sub(subReport)
{
    RegisterScrSummaryTemplates();
    m_sub.PushSnapshot();
    m_title = subReport.GetTitle();
    AddField(new CKVTextEditField(kTitle, &m_title, 64));
    auto* showIf = new CKVButtonField(kShowIf);
    AddField(showIf);
    showIf->AddCallback(evClicked, this, [this](zEvent*) {
        EditShowIf();
        return 0;
    });
    AddField(new CKVTextEditField(kName, &m_sub.name, 32));
    AddField(new CKVTextEditField(kFormula, &m_sub.formula, 1024));
    AddField(new CKVTextEditField(kUnits, &m_sub.units, 32));
    auto* decimals = new CKVNumericEditField<unsigned short>(kDecimals, &m_sub.decimals, 6, 0);
    decimals->SetLimits(0, 9);
    AddField(decimals);
    for (unsigned k = 0; k < 4; ++k) {
        auto* on = new CKVCheckField(kLimitOn + 3 * k, &m_sub.limitOn[k]);
        AddField(on);
        auto* value = new CKVNumericEditField<double>(kLimitValue + 3 * k, &m_sub.limitValue[k], 10, 4);
        value->SetLimits(-999999.9999, 999999.9999);
        AddField(value);
        auto* message = new CKVTextEditField(kLimitMessage + 3 * k, &m_sub.limitMessage[k], 256);
        AddField(message);
        // A limit's value and message are edited while it is on.
        on->EnableWhenChecked(value);
        on->EnableWhenChecked(message);
    }
}

CScrSummarySubRptEdit::~CScrSummarySubRptEdit()
{
    m_sub.PopSnapshot();
}

bool CScrSummarySubRptEdit::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    // Without conditions of the flavour there is nothing to choose.
    EnableById(*this, kShowIf, !m_sub.GetShowIf().choices.empty());
    return ok;
}

void CScrSummarySubRptEdit::EditShowIf()
{
    CScrAnlDoIfStart51 step(m_sub.GetFlavour(), CScrAnlDoIfStart::SSettings{});
    step.Condition = m_sub.GetShowIf();
    if (RunDoIfStartEditor(step, GetWnd(), true))
        m_sub.GetShowIf() = step.Condition;
}

bool CScrSummarySubRptEdit::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    if (m_title.IsEmpty()) {
        CUserMessage::ShowErrorId(kTextNoSubReportTitle, Handle(GetWnd()));
        return false;
    }
    if (m_sub.name.IsEmpty()) {
        CUserMessage::ShowErrorId(kTextNoSubReportName, Handle(GetWnd()));
        return false;
    }
    m_sub.SetTitle(m_title);
    CStr errors;
    if (m_sub.CheckFormula(errors))
        return true;
    CUserMessage::ShowError(CStr(kTextFormulaErrors) + kLineEnd + errors, Handle(GetWnd()));
    return false;
}

void CScrSummarySubRptEdit::OnCancel()
{
    if (m_sub.HasSnapshot())
        m_sub.RestoreSnapshot();
    CMessageFormDlg::OnCancel();
}

// ---------------------------------------------------------------- running and templates

bool RunScrSummaryEditor(CScrRptSummary& summary, ui::IWindow* parent, const CScrRecordSetPool& tables)
{
    CScrRptSummaryEdit editor(parent, summary, tables);
    return editor.RunModal();
}

bool RunScrSummaryVarEditor(CScrRptSummaryVar& variable, ui::IWindow* parent, const CScrRecordSetPool& tables)
{
    CScrRptSummaryVarEdit editor(parent, variable, tables);
    return editor.RunModal();
}

bool RunScrSubReportEditor(CScrSummarySubRpt& subReport, ui::IWindow* parent, const CScrRecordSetPool& tables)
{
    CScrSummarySubRptEdit editor(parent, subReport, tables);
    return editor.RunModal();
}

void RegisterScrSummaryTemplates()
{
    if (ui::FindDialogTemplate(CScrRptSummaryEdit::kTemplate))
        return;
    {
        using E = CScrRptSummaryEdit;
        ui::CTemplateBuilder b(E::kTemplate, 0, u"Summary Report"_s);
        b.Static(1549, 0, u"Title"_s).Edit(E::kTitle);
        const char16_t* heads[2] = {u"Variables", u"Sub-reports"};
        for (unsigned list = 0; list < 2; ++list) {
            b.Static(2272 + list, 0, CStr(heads[list]));
            b.Add(EControlKind::ListBox, E::kVariables + list);
            // The list's seven buttons in two rows under it: one per row
            // made the dialog taller than a small screen, and its fields
            // then scrolled with the bar over the buttons' right edge.
            b.Button(E::kNew + list, 0, u"New..."_s);
            b.Add(EControlKind::PushButton, E::kEdit + list, 0, u"Edit..."_s, true);
            b.Add(EControlKind::PushButton, E::kCopy + list, 0, u"Copy"_s, true);
            b.Add(EControlKind::PushButton, E::kDelete + list, 0, u"Delete"_s, true);
            b.Button(E::kDeleteAll + list, 0, u"Delete All"_s);
            b.Add(EControlKind::PushButton, E::kUp + list, 0, u"Move Up"_s, true);
            b.Add(EControlKind::PushButton, E::kDown + list, 0, u"Move Down"_s, true);
        }
        b.Ok().Cancel().Register();
    }
    {
        using E = CScrRptSummaryVarEdit;
        ui::CTemplateBuilder b(E::kTemplate, 0, u"Summary Variable"_s);
        b.Static(1548, 0, u"Table"_s).Add(EControlKind::ComboBox, E::kTable, 0, CStr(), true);
        b.Static(2288, 0, u"Name"_s).Edit(E::kName);
        b.Static(2292, 0, u"Label"_s).Edit(E::kLabel);
        b.Check(E::kShow, 0, u"Show in the report"_s);
        b.Static(1839, 0, u"Decimals"_s).Edit(E::kDecimals);
        b.Radio(E::kOneVariable, 0, u"One variable"_s).Radio(E::kTwoVariables, 0, u"Two variables"_s);
        b.Group(1584, 0, u"One-variable statistic"_s);
        b.Static(2325, 0, u"Variable"_s)
            .InGroup(1584)
            .Add(EControlKind::ComboBox, E::k1DVariable, 0, CStr(), true)
            .InGroup(1584);
        b.Static(2326, 0, u"Unit"_s)
            .InGroup(1584)
            .Add(EControlKind::ComboBox, E::k1DUnit, 0, CStr(), true)
            .InGroup(1584);
        b.Static(2327, 0, u"Statistic"_s)
            .InGroup(1584)
            .Add(EControlKind::ComboBox, E::k1DStatistic, 0, CStr(), true)
            .InGroup(1584);
        b.Static(1582, 0, u"Window (min)"_s).InGroup(1584).Edit(E::k1DWindow).InGroup(1584);
        b.Group(1585, 0, u"Two-variable statistic"_s);
        b.Static(2328, 0, u"x"_s).InGroup(1585).Add(EControlKind::ComboBox, E::k2DX, 0, CStr(), true).InGroup(1585);
        b.Static(2329, 0, u"x unit"_s)
            .InGroup(1585)
            .Add(EControlKind::ComboBox, E::k2DXUnit, 0, CStr(), true)
            .InGroup(1585);
        b.Check(E::k2DRangeOn, 0, u"x range"_s).InGroup(1585);
        b.Static(1586, 0, u"from"_s).InGroup(1585).Edit(E::k2DXMin).InGroup(1585);
        b.Static(1587, 0, u"to"_s).InGroup(1585).Edit(E::k2DXMax).InGroup(1585);
        b.Static(2330, 0, u"y"_s).InGroup(1585).Add(EControlKind::ComboBox, E::k2DY, 0, CStr(), true).InGroup(1585);
        b.Static(2331, 0, u"y unit"_s)
            .InGroup(1585)
            .Add(EControlKind::ComboBox, E::k2DYUnit, 0, CStr(), true)
            .InGroup(1585);
        b.Static(2332, 0, u"Statistic"_s)
            .InGroup(1585)
            .Add(EControlKind::ComboBox, E::k2DStatistic, 0, CStr(), true)
            .InGroup(1585);
        b.Ok().Cancel().Register();
    }
    {
        using E = CScrSummarySubRptEdit;
        ui::CTemplateBuilder b(E::kTemplate, 0, u"Summary Sub-report"_s);
        b.Static(2306, 0, u"Title"_s).Edit(E::kTitle);
        b.Button(E::kShowIf, 0, u"Show If..."_s);
        b.Static(2311, 0, u"Name"_s).Edit(E::kName);
        b.Static(2305, 0, u"Formula"_s).Edit(E::kFormula);
        b.Static(2304, 0, u"Units"_s).Edit(E::kUnits);
        b.Static(1839, 0, u"Decimals"_s).Edit(E::kDecimals);
        const char16_t* names[4] = {u"Lower failure limit", u"Lower warning limit", u"Upper failure limit",
                                    u"Upper warning limit"};
        for (unsigned k = 0; k < 4; ++k)
            b.Check(E::kLimitOn + 3 * k, 0, CStr(names[k])).Edit(E::kLimitValue + 3 * k).Edit(E::kLimitMessage + 3 * k);
        b.Ok().Cancel().Register();
    }
}
