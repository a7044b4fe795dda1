/*
 * Edits a gas mixture on private copies and writes it back only through StoreMixture. A row's
 * state is its combo selection, a position in one shared list: 0 for no gas, then the gases of
 * m_display, then the gas table. FillGasCombos builds that numbering and ChosenGas reverses it, so
 * the two must change together. Each gas change rechecks duplicates and then the percentage sum.
 * The selections and percentages kept at opening are what IsModified compares against.
 */
#include "conditions_ui/CGasMixtureEditor.h"

#include "conditions_ui/AdsorptiveEditorForms.h"
#include "conditions_ui/CGasAdsAdsorptiveDataEditor.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "foundation/CUserMessage.h"

namespace {

constexpr int kTextDuplicateGas = 3245;
constexpr int kTextMissingGas = 3247;
constexpr int kTextChangedGas = 3248;
constexpr int kTextErrorsQuestion = 1711;
constexpr int kTextKeepChanges = 3244;

// Compares the data only, not the name; callers pair the two entries by name first.
bool SameValues(const SMassSpecTableEntry& a, const SMassSpecTableEntry& b)
{
    return a.intensities == b.intensities && a.masses == b.masses;
}

} // namespace

// The comma expression registers the templates before the base class receives the template number,
// which a call in the constructor body would be too late to do.
CGasMixtureEditor::CGasMixtureEditor(CGasAdsAdsorptiveDataEditor* parent, CMassSpecList* gases,
                                     std::vector<double>* percents)
    : CMessageFormDlg(parent ? parent->GetWnd() : nullptr,
                      (RegisterAdsorptiveEditorTemplates(), adsorptiveforms::kGasMixture)),
      m_parent(parent), m_gases(gases), m_mixturePercents(percents)
{
    const int count = m_gases->GetCount();
    for (int i = 0; i < kRows; ++i) {
        const auto n = static_cast<std::size_t>(i);
        // A row beyond the mixture, or a gas without a stored percentage, starts at 0. Two gases
        // with one percentage give the second row 0.0.
        const double p = i < count && n < m_mixturePercents->size() ? (*m_mixturePercents)[n] : 0.0;
        m_percents[n].SetValue(p);
        m_openPercents[n] = p;
        m_combos[n] = new CKVComboBoxField(kFirstGasCombo + static_cast<unsigned>(i));
        AddField(m_combos[n]);
        m_combos[n]->AddCallback(evSelChanged, this, [this](zEvent*) {
            OnGasChanged();
            return 0;
        });
        // The control numbers run in parallel: row 0 uses 100, 105 and 110, row 4 uses 104, 109
        // and 114, just below the sum warning at 115. More rows would make these ranges collide.
        m_percentFields[n] = new CKVNumericEditField<double>(kFirstPercent + static_cast<unsigned>(i), &m_percents[n],
                                                             110 + static_cast<unsigned>(i), 0);
        AddField(m_percentFields[n]);
        m_percentFields[n]->AddCallback(evValueCommitted, this, [this](zEvent*) {
            OnPercentChanged();
            return 0;
        });
    }
}

CGasMixtureEditor::~CGasMixtureEditor() = default;

bool CGasMixtureEditor::InitializeFields()
{
    const bool result = CMessageFormDlg::InitializeFields();
    FillGasCombos();
    OnGasChanged();
    OnPercentChanged();
    return result;
}

void CGasMixtureEditor::FillGasCombos()
{
    const CMassSpecTable& table = GetMassSpecTable();
    // The leading empty choice is selection 0, which means that the row has no gas.
    std::vector<CStr> choices{CStr()};
    bool missing = false;
    bool changed = false;
    m_display.Clear();
    for (const SMassSpecTableEntry& gas : *m_gases) {
        if (gas.name.IsEmpty())
            continue;
        const std::int32_t at = table.IndexOf(gas.name);
        const bool unknown = at < 0;
        // A gas the table holds with the same data needs no extra line, because the table's own
        // entry stands for it.
        if (!unknown && SameValues(table.GetAt(at), gas))
            continue;
        (unknown ? missing : changed) = true;
        // A choice is added only when m_display took the gas, which keeps list positions and
        // m_display indexes in step.
        if (m_display.IndexOf(gas.name) < 0 && m_display.Append(gas))
            choices.push_back(CStr(unknown ? kTextMissingGas : kTextChangedGas) + u" " + gas.name);
    }
    if (ui::IWindow* w = GetWnd()) {
        if (ui::IControl* c = w->FindControl(118))
            c->SetText(CStr(kTextMissingGas));
        if (ui::IControl* c = w->FindControl(119))
            c->SetText(CStr(kTextChangedGas));
    }
    ShowControl(116, missing);
    ShowControl(118, missing);
    ShowControl(117, changed);
    ShowControl(119, changed);
    for (const SMassSpecTableEntry& gas : table.GetList())
        choices.push_back(gas.name);
    for (int i = 0; i < kRows; ++i) {
        const auto n = static_cast<std::size_t>(i);
        const SMassSpecTableEntry& gas = m_gases->GetAt(i);
        int selection = 0;
        const std::int32_t shown = m_display.IndexOf(gas.name);
        // With two gases in m_display, selections 1 and 2 are those and the table starts at 3, so
        // table index 1 becomes 2 + 1 + 1 = 4. An entry that differs from the displayed one of its
        // name falls through to the table.
        if (shown >= 0 && SameValues(m_display.GetAt(shown), gas))
            selection = shown + 1;
        else if (!gas.name.IsEmpty() && table.IndexOf(gas.name) >= 0)
            selection = m_display.GetCount() + table.IndexOf(gas.name) + 1;
        CKVComboBoxField* combo = m_combos[n];
        combo->ResetContent();
        for (std::size_t c = 0; c < choices.size(); ++c)
            combo->AddItem(choices[c], static_cast<std::int32_t>(c), static_cast<int>(c) == selection);
        combo->SetSelection(selection, false);
        // Filling the combos also sets the baseline for IsModified, so calling it again makes the
        // refilled selections count as unchanged.
        m_openSelections[n] = selection;
    }
}

int CGasMixtureEditor::Selection(int row) const
{
    CKVComboBoxField* combo = m_combos[static_cast<std::size_t>(row)];
    const int s = combo->GetSelection();
    return s < 0 ? 0 : s;
}

// The selection must be at least 1, since 0 would give index -1. With two displayed gases, 4 fails
// the first test (3 < 2) and gives table index 4 - 2 - 1 = 1.
const SMassSpecTableEntry& CGasMixtureEditor::ChosenGas(int selection) const
{
    if (selection - 1 < m_display.GetCount())
        return m_display.GetAt(selection - 1);
    return GetMassSpecTable().GetAt(selection - m_display.GetCount() - 1);
}

void CGasMixtureEditor::OnGasChanged()
{
    std::array<int, kRows> marks{};
    bool duplicate = false;
    for (int i = 0; i < kRows; ++i) {
        const int s = Selection(i);
        m_percentFields[static_cast<std::size_t>(i)]->Enable(s > 0);
        if (s <= 0)
            continue;
        // Looking only at later rows visits each pair once, and both rows of a pair are marked.
        // One gas in rows 0, 2 and 4 marks all three.
        for (int j = i + 1; j < kRows; ++j) {
            if (Selection(j) == s) {
                marks[static_cast<std::size_t>(i)] = 1;
                marks[static_cast<std::size_t>(j)] = 1;
                duplicate = true;
            }
        }
    }
    m_marks = marks;
    m_duplicate = duplicate;
    // OK follows the whole set of rows: it stays disabled while any two
    // rows still name one gas, not only after a new duplicate.
    if (m_duplicate)
        OnFieldError(m_combos[0]);
    else
        CMessageFormDlg::OnFieldErrorCleared(nullptr);
    SetStatusText(m_duplicate ? CStr(kTextDuplicateGas) : CStr());
    // The sum counts only rows with a gas, so choosing or clearing one can change it without any
    // percentage being edited.
    OnPercentChanged();
}

void CGasMixtureEditor::OnPercentChanged()
{
    double sum = 0.0;
    bool anyRow = false;
    for (int i = 0; i < kRows; ++i) {
        if (Selection(i) <= 0)
            continue;
        anyRow = true;
        sum += m_percents[static_cast<std::size_t>(i)].GetValue();
    }
    // Rows of 60 and 30 give 90 and show the warning; a form with no gas chosen shows none.
    ShowControl(kSumWarning, anyRow && sum != 100.0);
}

bool CGasMixtureEditor::IsModified() const
{
    const auto& f = DGasMixturePercent::GetStaticFormatter();
    for (int i = 0; i < kRows; ++i) {
        const auto n = static_cast<std::size_t>(i);
        if (Selection(i) != m_openSelections[n])
            return true;
        // Percentages are compared as displayed, so a difference too small to show is no
        // modification.
        if (f.FormatDisplay(m_percents[n].GetValue()) != f.FormatDisplay(m_openPercents[n]))
            return true;
    }
    return false;
}

bool CGasMixtureEditor::HasErrors() const
{
    return m_duplicate || CMessageFormDlg::HasErrors();
}

bool CGasMixtureEditor::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    // Accepting an unchanged form stores nothing and leaves the parent's modified state alone.
    if (IsModified())
        StoreMixture();
    return true;
}

bool CGasMixtureEditor::CanCancel()
{
    CUserMessage question;
    // A form with errors is never stored on cancel: yes closes the dialog and drops the edits, any
    // other answer keeps it open.
    if (HasErrors()) {
        question.AskYesNoId(kTextErrorsQuestion);
        return question.IsYes();
    }
    if (!IsModified())
        return true;
    question.AskYesNoCancel(CStr(kTextKeepChanges));
    if (question.IsCancel())
        return false;
    // Yes stores and closes, while no closes without storing.
    if (question.IsYes())
        StoreMixture();
    return true;
}

void CGasMixtureEditor::StoreMixture()
{
    CMassSpecList gases;
    std::vector<double> percents;
    for (int i = 0; i < kRows; ++i) {
        const int s = Selection(i);
        if (s <= 0)
            continue;
        const SMassSpecTableEntry& gas = ChosenGas(s);
        // A gas that is not appended must not leave a percentage behind, because the two lists are
        // matched by index. Filled rows 0 and 2 are stored at indexes 0 and 1.
        if (gas == CMassSpecList::EmptyEntry() || !gases.Append(gas))
            continue;
        percents.push_back(m_percents[static_cast<std::size_t>(i)].GetValue());
    }
    *m_gases = gases;
    *m_mixturePercents = percents;
    if (m_parent)
        m_parent->SetModified(true);
}
