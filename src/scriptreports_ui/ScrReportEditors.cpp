/*
 * Builds and runs the modal dialogs that edit a script data report: one dialog for the report's
 * list of items, and one for an item of a given kind. RunScrItemEditor picks the dialog by the
 * item's kind. Many fields are bound straight to the item's members, so a snapshot taken on
 * construction lets Cancel put the old values back. What a field cannot hold directly, such as
 * combo entries, scale buttons and record counts, lives in editor members: FillChoices shows it
 * after the window is set up and TakeChoices writes it back after a confirmed OK. Templates,
 * fields and callbacks meet through the control ids alone, so an id changed in one place must
 * change in the others.
 */
#include "scriptreports_ui/ScrReportEditors.h"

#include "analysisscripts/CScrAnlBlockSteps.h"
#include "analysisscripts/CScrAnlStep.h"
#include "analysisscripts_ui/CScrAnlBlockStepEditors.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVListBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "foundation/CCompositeUnit.h"
#include "foundation/CFormat.h"
#include "foundation/SNumberFormat.h"
#include "foundation/TFormattedNumeric.h"
#include "foundation/TFormatter.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "scriptreports/CScrRpt1DStat.h"
#include "scriptreports/CScrRpt2DStat.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptGraph.h"
#include "scriptreports/CScrRptHistogram.h"
#include "scriptreports/CScrRptTable.h"
#include "scriptreports/ScrReportTexts.h"
#include "scriptreports/ScrVariables.h"
#include "scriptreports_ui/CNoviceRpt1DStatSubEditor.h"
#include "scriptreports_ui/CNoviceRpt2DStatSubEditor.h"

#include <algorithm>
#include <memory>
#include <type_traits>

using ui::EControlKind;

// Lists the variables a combo can offer. With a list given, these are its ids in its own order; a
// null pointer means the whole flavour, ids 0 to count - 1. An empty list gives no choices, which
// is not the same as null.
std::vector<SScrVariableChoice> ScrVariableChoices(std::int32_t flavour, const ScrVariableList* variables)
{
    std::vector<SScrVariableChoice> choices;
    const auto add = [&](std::uint16_t id) {
        // Ids without a name are left out, so a position in the result is not an id. If id 2 has
        // no name, id 3 sits at index 2, which is why callers go through the stored id in both
        // directions.
        const CStr name = scrvars::GetName(flavour, id);
        if (!name.IsEmpty())
            choices.push_back({id, name});
    };
    if (variables)
        for (const std::uint16_t id : *variables)
            add(id);
    else
        for (std::uint16_t id = 0; id < scrvars::GetVariableCount(flavour); ++id)
            add(id);
    return choices;
}

namespace {

// Combo entries carry values: the fixed entries first, then the variables.
void FillCombo(CKVComboBoxField& combo, const std::vector<CStr>& fixed, const std::vector<SScrVariableChoice>& vars,
               int select)
{
    // The values number the entries in the order they are added, right across both groups. With
    // three fixed texts the first variable gets value 3. EntryOf and the TakeChoices methods
    // repeat this arithmetic, so the count of fixed texts must agree in all three places.
    combo.ResetContent();
    int value = 0;
    for (const CStr& text : fixed)
        combo.AddItem(text, value++, false);
    for (const SScrVariableChoice& v : vars)
        combo.AddItem(v.name, value++, false);
    // A negative selection becomes entry 0. When there are neither fixed texts nor variables the
    // combo has no entry at all, so readers of such a combo check the index again.
    combo.SetSelection(std::max(select, 0), true);
}

// The entry of a variable id among the variables (after the fixed ones).
int EntryOf(const std::vector<SScrVariableChoice>& vars, std::uint16_t id, int fixed, int fallback)
{
    // Gives the combo value that FillCombo assigned to this id: with two fixed entries, the
    // variable at index 1 has value 3. An id that is not offered yields the fallback, so the combo
    // then shows that entry instead of the stored variable.
    for (std::size_t i = 0; i < vars.size(); ++i)
        if (vars[i].id == id)
            return fixed + static_cast<int>(i);
    return fallback;
}

// The record selection's fields (controls 2000 to 2014).
struct SSelectionFields {
    // The count fields work on unsigned long, while the item stores 32-bit counts. These copies
    // bridge the two types; TakeChoices casts them back, and the field limit of 65000 fits easily.
    unsigned long firstCount = 0;
    unsigned long lastCount = 0;
};

// Binds step, times, checks and range mode directly to the selection, so edits reach the item
// without TakeChoices. The two counts go through the caller's copy, which must live as long as the
// dialog because the fields keep its address; the editors hold it as a member.
void AddSelection(CKVFormDialog& dlg, SScrRecordSelection& s, SSelectionFields& counts)
{
    auto* step = new CKVNumericEditField<unsigned short>(2000, &s.step, 5, 0);
    step->SetLimits(1, 10000);
    dlg.AddField(step);
    dlg.AddField(new CKVCheckField(2001, &s.startOn));
    dlg.AddField(new CKVCheckField(2002, &s.endOn));
    auto* start = new CKVNumericEditField<double>(2003, &s.startMinutes, 9, 2);
    start->SetLimits(0.0, 99999.99);
    dlg.AddField(start);
    auto* end = new CKVNumericEditField<double>(2004, &s.endMinutes, 9, 2);
    end->SetLimits(0.0, 99999.99);
    dlg.AddField(end);
    // One field covers both buttons and stores the position of the chosen one, as the scale
    // buttons of the graph do: 0 for First (2009), 1 for Last (2010).
    dlg.AddField(new CKVRadioField(2009, 2010, &s.rangeMode));
    counts.firstCount = s.firstCount;
    counts.lastCount = s.lastCount;
    auto* first = new CKVNumericEditField<unsigned long>(2011, &counts.firstCount, 7, 0);
    first->SetLimits(1, 65000);
    dlg.AddField(first);
    auto* last = new CKVNumericEditField<unsigned long>(2012, &counts.lastCount, 7, 0);
    last->SetLimits(1, 65000);
    dlg.AddField(last);
}

// Lays out the controls that AddSelection binds, under the same ids. The table and the graph
// templates both use it, as their editors both call AddSelection.
void AddSelectionControls(ui::CTemplateBuilder& b)
{
    b.Group(2007, 0, u"Records"_s);
    b.Static(2015, 0, u"Every n-th record"_s).InGroup(2007).Edit(2000).InGroup(2007);
    // The times' unit and the counts' label follow their edits.
    const auto after = [&b](unsigned id, const CStr& text) {
        b.Add(EControlKind::Static, id, 0, text, true).InGroup(2007);
    };
    b.Check(2001, 0, u"Start at"_s).InGroup(2007).Edit(2003).InGroup(2007);
    after(2005, CStr(scrrpttext::kMinutesUnit));
    b.Check(2002, 0, u"End at"_s).InGroup(2007).Edit(2004).InGroup(2007);
    after(2006, CStr(scrrpttext::kMinutesUnit));
    b.Radio(2009, 0, u"First"_s).InGroup(2007).Edit(2011).InGroup(2007);
    after(2013, u"records"_s);
    b.Radio(2010, 0, u"Last"_s).InGroup(2007).Edit(2012).InGroup(2007);
    after(2014, u"records"_s);
}

// The show-if button: disabled while the flavour defines no condition the
// button could set; the conditional-block editor is the analysis-script
// layer's.
void AddTitleControls(ui::CTemplateBuilder& b)
{
    // Ids 1551 and 2308 are the ones the CScrItemEditor constructor binds, so each item template
    // has to include these controls.
    b.Static(1549, 0, u"Title"_s).Edit(1551);
    b.Button(2308, 0, u"Show If..."_s);
}

// Common base of the item dialogs. A derived constructor adds its fields and fills m_switches; the
// virtual hooks then run in a fixed order: FillChoices and ApplyEnables when the window opens,
// ApplyEnables again on a click on a switch, TakeChoices after a confirmed OK.
class CScrItemEditor : public CMessageFormDlg {
public:
    CScrItemEditor(ui::IWindow* parent, int templateId, CScrRptItem& item, const ScrVariableList* variables)
        : CMessageFormDlg(parent, templateId), m_item(item), m_vars(ScrVariableChoices(item.GetFlavour(), variables))
    {
        // The snapshot has to come first: derived constructors bind fields to the item's members
        // afterwards, and Cancel can only bring back what was saved before an edit.
        m_item.PushSnapshot();
        // The title is edited in a copy and handed over with SetTitle in OnOK, unlike the members
        // that fields write directly.
        m_title = item.GetTitle();
        AddField(new CKVTextEditField(1551, &m_title, 32));
        m_showIf = new CKVButtonField(kShowIfButton);
        AddField(m_showIf);
        m_showIf->AddCallback(evClicked, this, [this](zEvent*) {
            EditShowIf();
            return 0;
        });
    }
    // Balances the push in the constructor on either way out. Since this touches the item, the
    // item must outlive the editor.
    ~CScrItemEditor() override { m_item.PopSnapshot(); }

    bool OnInitDialog() override
    {
        // The base call comes before the rest because the steps below need the window and its
        // controls. Filling the combos waits until here, not the constructor, because a virtual
        // call from the base constructor would not reach the derived FillChoices.
        const bool ok = CMessageFormDlg::OnInitDialog();
        // Which table the item reads (empty without one).
        if (ui::IControl* table = GetWnd() ? GetWnd()->FindControl(kTableName) : nullptr)
            table->SetText(m_tableName);
        FillChoices();
        // Without conditions of the flavour there is nothing to choose.
        EnableField(kShowIfButton, !m_item.GetShowIf().choices.empty());
        // Callbacks are attached once, so m_switches must be complete when the window opens. One
        // click re-evaluates all dependent fields, which spares a separate rule for each switch.
        for (const unsigned id : m_switches)
            if (CKVField* field = FindField(id))
                field->AddCallback(evClicked, this, [this](zEvent*) {
                    ApplyEnables();
                    return 0;
                });
        // Brings the dependent fields in line with the loaded values; without this pass they would
        // keep their initial state until the first click.
        ApplyEnables();
        return ok;
    }
    // The conditional-block step's editor on a copy of the item's
    // condition; the copy replaces it when the user confirms.
    void EditShowIf()
    {
        // A scratch step of the item's flavour carries the condition, since the step editor works
        // on steps, not on report items. A confirmed condition enters the item at once, before the
        // item dialog itself is confirmed.
        CScrAnlDoIfStart51 step(m_item.GetFlavour(), CScrAnlDoIfStart::SSettings{});
        step.Condition = m_item.GetShowIf();
        if (RunDoIfStartEditor(step, GetWnd(), true))
            m_item.GetShowIf() = step.Condition;
    }
    void OnOK() override
    {
        // The base call comes first, as TakeChoices reads members that the fields have to fill,
        // such as the counts and the axis ranges. If the dialog counts as cancelled after it, the
        // title and the combo choices are not taken over.
        CMessageFormDlg::OnOK();
        if (IsCancelled())
            return;
        m_item.SetTitle(m_title);
        TakeChoices();
    }
    void OnCancel() override
    {
        // Puts back what bound fields or the condition editor have already changed in the item,
        // before the base class ends the dialog.
        if (m_item.HasSnapshot())
            m_item.RestoreSnapshot();
        CMessageFormDlg::OnCancel();
    }

protected:
    // The two hooks mirror each other: FillChoices turns item values into combo entries,
    // TakeChoices turns entries back into item values. An override of one has to use the same
    // entry numbering as the other.
    virtual void FillChoices() {}
    virtual void TakeChoices() {}
    // Fields that depend on a check or a radio button follow it.
    virtual void ApplyEnables() {}
    bool IsOn(unsigned id) const
    {
        // Asks the control itself, not the bound member, so the answer is what the user sees now.
        // Without a window or such a control the answer is false.
        ui::IWindow* w = GetWnd();
        ui::IControl* c = w ? w->FindControl(id) : nullptr;
        return c && c->GetCheck() != 0;
    }
    void Enable(unsigned id, bool on)
    {
        // Ids that belong to a form field go through the field; the rest fall back to the plain
        // control.
        if (!EnableField(id, on))
            EnableControl(id, on);
    }
    // The record selection's edits follow their checks and range buttons.
    void ApplySelectionEnables()
    {
        // With First chosen, button 2009 is on and 2010 is off, so edit 2011 is enabled and 2012
        // disabled. The times follow their own checks and do not depend on the range mode.
        Enable(2003, IsOn(2001));
        Enable(2004, IsOn(2002));
        Enable(2011, IsOn(2009));
        Enable(2012, IsOn(2010));
    }
    // Ids of the checks and radio buttons whose click re-runs ApplyEnables. Derived constructors
    // fill it, because OnInitDialog walks it just once.
    std::vector<unsigned> m_switches;
    // Adds an empty combo to the form and returns it for later filling. The form owns the field;
    // the pointers kept by the editors must not be deleted.
    CKVComboBoxField* Combo(unsigned id)
    {
        auto* combo = new CKVComboBoxField(id);
        AddField(combo);
        return combo;
    }

public:
    // Has to be called before RunModal, as OnInitDialog copies the name into control 1550. Among
    // the item templates only the two for statistics have that control; the others skip the step.
    void SetTableName(const CStr& name) { m_tableName = name; }

protected:
    static constexpr unsigned kShowIfButton = 2308;
    static constexpr unsigned kTableName = 1550;
    CScrRptItem& m_item;
    CStr m_tableName;
    std::vector<SScrVariableChoice> m_vars;
    CStr m_title;
    CKVButtonField* m_showIf = nullptr;
};

// ---------------------------------------------------------------- table (1126)

class CScrTableEditor : public CScrItemEditor {
public:
    // Combo k has id 1800 + k, the same as in template 1126. The column kinds are not bound to
    // fields; they pass through FillChoices and TakeChoices.
    CScrTableEditor(ui::IWindow* parent, CScrRptTable& item, const ScrVariableList* variables)
        : CScrItemEditor(parent, 1126, item, variables), m_table(item)
    {
        AddSelection(*this, item.selection, m_counts);
        for (unsigned k = 0; k < CScrRptTable::kColumns; ++k)
            m_combos[k] = Combo(1800 + k);
        m_switches = {2001, 2002, 2009, 2010};
    }

private:
    void ApplyEnables() override { ApplySelectionEnables(); }
    void FillChoices() override
    {
        // The order of these texts defines the entry numbers: 0 off, 1 record time, 2 time from
        // the first record, 3 and up the variables. TakeChoices decodes the same numbers, so a new
        // fixed entry shifts both.
        const std::vector<CStr> fixed{CStr(scrrpttext::kOff), CStr(scrrpttext::kRecordTime),
                                      CStr(scrrpttext::kTimeFromFirst)};
        for (unsigned k = 0; k < CScrRptTable::kColumns; ++k) {
            int select = 0;
            switch (m_table.kind[k]) {
            case CScrRptTable::kRecordTime: select = 1; break;
            case CScrRptTable::kTimeFromFirst: select = 2; break;
            // With variables of ids 7 and 12 offered, a column on id 12 selects entry 3 + 1 = 4,
            // and TakeChoices gets back m_vars[4 - 3], id 12. A variable that is not offered shows
            // as off, and confirming then stores the column as off.
            case CScrRptTable::kVariable: select = EntryOf(m_vars, m_table.variable[k], 3, 0); break;
            default: break;
            }
            FillCombo(*m_combos[k], fixed, m_vars, select);
        }
    }
    void TakeChoices() override
    {
        m_table.selection.firstCount = static_cast<std::uint32_t>(m_counts.firstCount);
        m_table.selection.lastCount = static_cast<std::uint32_t>(m_counts.lastCount);
        for (unsigned k = 0; k < CScrRptTable::kColumns; ++k) {
            const int v = m_combos[k]->GetSelection();
            // No selection counts as off, like entry 0. The stored variable id is left as it was;
            // kind alone decides whether the column is used.
            if (v <= 0) {
                m_table.kind[k] = CScrRptTable::kNoColumn;
            } else if (v == 1) {
                m_table.kind[k] = CScrRptTable::kRecordTime;
            } else if (v == 2) {
                m_table.kind[k] = CScrRptTable::kTimeFromFirst;
            } else {
                m_table.kind[k] = CScrRptTable::kVariable;
                // The index needs no further check because the combo was filled from this same
                // m_vars, which stays unchanged after construction.
                m_table.variable[k] = m_vars[static_cast<std::size_t>(v - 3)].id;
            }
        }
    }

    CScrRptTable& m_table;
    SSelectionFields m_counts;
    std::array<CKVComboBoxField*, CScrRptTable::kColumns> m_combos{};
};

// ---------------------------------------------------------------- graph (1127)

class CScrGraphEditor : public CScrItemEditor {
public:
    // For position i, 1720 + i is the automatic check, 1730 + i and 1750 + i the range, 1760 + i
    // the variable. Position 0 is the x axis and the others are curves. Symbols, lines and
    // automatic scaling are bound to the item; the remaining settings wait for TakeChoices.
    CScrGraphEditor(ui::IWindow* parent, CScrRptGraph& item, const ScrVariableList* variables)
        : CScrItemEditor(parent, 1127, item, variables), m_graph(item)
    {
        AddSelection(*this, item.selection, m_counts);
        AddField(new CKVCheckField(1667, &item.symbols));
        AddField(new CKVCheckField(1710, &item.lines));
        for (unsigned i = 0; i < CScrRptGraph::kPositions; ++i) {
            m_combos[i] = Combo(1760 + i);
            AddField(new CKVCheckField(1720 + i, &item.autoscale[i]));
            // A fixed range in scientific notation: recorded quantities
            // run from leak rates of 1e-9 to pressures of 1e5.
            m_minimum[i] = std::make_unique<TFormattedNumeric<double>>(m_rangeFormat, item.minimum[i]);
            m_maximum[i] = std::make_unique<TFormattedNumeric<double>>(m_rangeFormat, item.maximum[i]);
            // The edits work on the formatted values, not on the item, so a changed range reaches
            // the graph item only through TakeChoices.
            AddField(new CKVNumericEditField<double>(1730 + i, m_minimum[i].get()));
            AddField(new CKVNumericEditField<double>(1750 + i, m_maximum[i].get()));
            // The first button of each pair is linear.
            m_scale[i] = item.linear[i] ? 0 : 1;
            // Button pairs are spaced three ids apart: position 2 uses 1776 for linear and 1777
            // for logarithmic.
            AddField(new CKVRadioField(1770 + 3 * i, 1771 + 3 * i, &m_scale[i]));
            m_switches.push_back(1720 + i);
        }
        for (const unsigned id : {2001u, 2002u, 2009u, 2010u})
            m_switches.push_back(id);
    }

private:
    void ApplyEnables() override
    {
        ApplySelectionEnables();
        // A fixed range is edited only while the axis is not automatic.
        for (unsigned i = 0; i < CScrRptGraph::kPositions; ++i) {
            Enable(1730 + i, !IsOn(1720 + i));
            Enable(1750 + i, !IsOn(1720 + i));
        }
    }
    void FillChoices() override
    {
        // Modes 0 and 1 are themselves the entry numbers of the two time choices. Mode 2 means a
        // variable, whose entries start at 2: the second variable offered is entry 3, read back as
        // index 3 - 2 = 1. If the variable is not offered, the x axis falls back to record time.
        const int x = m_graph.xMode == 2 ? EntryOf(m_vars, m_graph.variable[0], 2, 0) : m_graph.xMode;
        FillCombo(*m_combos[0], {CStr(scrrpttext::kRecordTime), CStr(scrrpttext::kTimeFromFirst)}, m_vars, x);
        // The first curve cannot be switched off, so its combo has no fixed entry and the entry
        // number is the index into m_vars. A variable that is not offered falls back to the first
        // one.
        FillCombo(*m_combos[1], {}, m_vars, EntryOf(m_vars, m_graph.variable[1], 0, 0));
        // Further curves have Off as entry 0, so variables start at 1. A disabled curve shows Off
        // even if it still holds a variable id.
        for (unsigned i = 2; i < CScrRptGraph::kPositions; ++i)
            FillCombo(*m_combos[i], {CStr(scrrpttext::kOff)}, m_vars,
                      m_graph.enabled[i] ? EntryOf(m_vars, m_graph.variable[i], 1, 0) : 0);
    }
    void TakeChoices() override
    {
        m_graph.selection.firstCount = static_cast<std::uint32_t>(m_counts.firstCount);
        m_graph.selection.lastCount = static_cast<std::uint32_t>(m_counts.lastCount);
        for (unsigned i = 0; i < CScrRptGraph::kPositions; ++i) {
            m_graph.minimum[i] = m_minimum[i]->GetValue();
            m_graph.maximum[i] = m_maximum[i]->GetValue();
            m_graph.linear[i] = m_scale[i] == 0 ? 1 : 0;
            // Set first and cleared again below for a curve that is off, so the x axis and the
            // first curve stay enabled whatever their combos say.
            m_graph.enabled[i] = 1;
            const int e = m_combos[i]->GetSelection();
            if (i == 0) {
                m_graph.xMode = static_cast<std::uint16_t>(e <= 0 ? 0 : e == 1 ? 1 : 2);
                if (e >= 2)
                    m_graph.variable[0] = m_vars[static_cast<std::size_t>(e - 2)].id;
            } else if (i == 1) {
                // The range check matters when no variable is offered: the combo is then empty and
                // the stored variable must stay untouched.
                if (e >= 0 && static_cast<std::size_t>(e) < m_vars.size())
                    m_graph.variable[1] = m_vars[static_cast<std::size_t>(e)].id;
            } else if (e <= 0) {
                // Only the flag is cleared; the curve's variable id remains in the item.
                m_graph.enabled[i] = 0;
            } else {
                m_graph.variable[i] = m_vars[static_cast<std::size_t>(e - 1)].id;
            }
        }
    }

    static SNumberFormat RangeFormat()
    {
        SNumberFormat f;
        f.width = 14;
        f.digits = 6;
        f.notation = SNumberFormat::kScientific;
        return f;
    }

    CScrRptGraph& m_graph;
    SSelectionFields m_counts;
    std::array<CKVComboBoxField*, CScrRptGraph::kPositions> m_combos{};
    std::array<std::uint16_t, CScrRptGraph::kPositions> m_scale{};
    // Declared ahead of the two arrays so that it exists before the values built with it and is
    // destroyed after them.
    TFormatter<double> m_rangeFormat{CCompositeUnit(), -1e99, 1e99, 0.0, RangeFormat(), RangeFormat()};
    std::array<std::unique_ptr<TFormattedNumeric<double>>, CScrRptGraph::kPositions> m_minimum;
    std::array<std::unique_ptr<TFormattedNumeric<double>>, CScrRptGraph::kPositions> m_maximum;
};

// ---------------------------------------------------------------- histogram (1210)

class CScrHistogramEditor : public CScrItemEditor {
public:
    // Bin count and bounds are bound to the item's own members, so Cancel depends on the snapshot
    // for them. The bin scale and the variables go through editor members.
    CScrHistogramEditor(ui::IWindow* parent, CScrRptHistogram& item, const ScrVariableList* variables)
        : CScrItemEditor(parent, 1210, item, variables), m_hist(item)
    {
        AddField(new CKVRadioField(1770, 1771, &m_linearChoice));
        // Translates the flag into a button position, 0 for linear and 1 for logarithmic;
        // TakeChoices turns it round again.
        m_linearChoice = item.linear ? 0 : 1;
        auto* bins = new CKVNumericEditField<unsigned short>(2020, &item.bins, 4, 0);
        bins->SetLimits(10, 1024);
        AddField(bins);
        for (const auto& [id, value] : {std::pair{2021u, &item.lower}, std::pair{2022u, &item.upper}}) {
            auto* bound = new CKVNumericEditField<double>(id, value, 8, 5);
            bound->SetLimits(-1e7, 1e7);
            AddField(bound);
        }
        for (unsigned i = 0; i < CScrRptHistogram::kPositions; ++i)
            m_combos[i] = Combo(1760 + i);
    }

private:
    void FillChoices() override
    {
        // The same numbering as for the curves of a graph: the first variable has no Off entry,
        // the others have it at 0 with variables from 1.
        FillCombo(*m_combos[0], {}, m_vars, EntryOf(m_vars, m_hist.variable[0], 0, 0));
        for (unsigned i = 1; i < CScrRptHistogram::kPositions; ++i)
            FillCombo(*m_combos[i], {CStr(scrrpttext::kOff)}, m_vars,
                      m_hist.enabled[i] ? EntryOf(m_vars, m_hist.variable[i], 1, 0) : 0);
    }
    void TakeChoices() override
    {
        // The first button of the group is linear.
        m_hist.linear = m_linearChoice == 0 ? 1 : 0;
        for (unsigned i = 0; i < CScrRptHistogram::kPositions; ++i) {
            m_hist.enabled[i] = 1;
            const int e = m_combos[i]->GetSelection();
            // The number of fixed entries ahead of the variables. Entry 2 therefore means
            // m_vars[2] in the first combo but m_vars[1] in the others.
            const int first = i == 0 ? 0 : 1;
            // In the first combo a missing selection leaves the variable as it is; in the others
            // it switches the position off.
            if (i > 0 && e <= 0)
                m_hist.enabled[i] = 0;
            else if (e - first >= 0 && static_cast<std::size_t>(e - first) < m_vars.size())
                m_hist.variable[i] = m_vars[static_cast<std::size_t>(e - first)].id;
        }
    }

    CScrRptHistogram& m_hist;
    std::uint16_t m_linearChoice = 0;
    std::array<CKVComboBoxField*, CScrRptHistogram::kPositions> m_combos{};
};

// ---------------------------------------------------------------- limits (1226)

class CScrLimitsDialog : public CMessageFormDlg {
public:
    // Edits the four limits of statistic n. Limit k uses three ids in a row: check 1637 + 3k,
    // value 1638 + 3k, message 1639 + 3k, so k = 2 has 1643 to 1645. The caller chooses width and
    // digits because statistics differ in the precision they need.
    CScrLimitsDialog(ui::IWindow* parent, SScrStatLimits& l, std::size_t n, int width, int digits)
        : CMessageFormDlg(parent, 1226), m_limits(l), m_n(n)
    {
        m_messages = {l.lowerFailMsg[n], l.upperFailMsg[n], l.lowerWarnMsg[n], l.upperWarnMsg[n]};
        // The order lower failure, upper failure, lower warning, upper warning is shared by these
        // arrays, the messages, OnOK and the captions of template 1226. Changing it in one place
        // would attach a value to the wrong limit.
        std::uint16_t* on[4] = {&l.lowerFailOn[n], &l.upperFailOn[n], &l.lowerWarnOn[n], &l.upperWarnOn[n]};
        double* value[4] = {&l.lowerFail[n], &l.upperFail[n], &l.lowerWarn[n], &l.upperWarn[n]};
        for (unsigned k = 0; k < 4; ++k) {
            AddField(new CKVCheckField(1637 + 3 * k, on[k]));
            auto* limit = new CKVNumericEditField<double>(1638 + 3 * k, value[k], width, digits);
            limit->SetLimits(-999999.999999999, 999999.999999999);
            AddField(limit);
            AddField(new CKVTextEditField(1639 + 3 * k, &m_messages[k], 1024));
        }
    }
    bool OnInitDialog() override
    {
        const bool ok = CMessageFormDlg::OnInitDialog();
        for (unsigned k = 0; k < 4; ++k)
            if (CKVField* check = FindField(1637 + 3 * k))
                check->AddCallback(evClicked, this, [this](zEvent*) {
                    ApplyEnables();
                    return 0;
                });
        ApplyEnables();
        return ok;
    }
    void OnOK() override
    {
        CMessageFormDlg::OnOK();
        if (IsCancelled())
            return;
        // The messages are kept only when the dialog is confirmed.
        m_limits.lowerFailMsg[m_n] = m_messages[0];
        m_limits.upperFailMsg[m_n] = m_messages[1];
        m_limits.lowerWarnMsg[m_n] = m_messages[2];
        m_limits.upperWarnMsg[m_n] = m_messages[3];
    }

private:
    // A limit's value and message are edited while its check is set.
    void ApplyEnables()
    {
        // Works as Enable does in the item editors, which this dialog does not derive from: field
        // first, plain control otherwise. A missing window counts as unchecked.
        ui::IWindow* w = GetWnd();
        for (unsigned k = 0; k < 4; ++k) {
            ui::IControl* check = w ? w->FindControl(1637 + 3 * k) : nullptr;
            const bool on = check && check->GetCheck() != 0;
            for (unsigned id : {1638 + 3 * k, 1639 + 3 * k})
                if (!EnableField(id, on))
                    EnableControl(id, on);
        }
    }

    // Refers to the limits of the item being edited, so they must stay in place until the modal
    // dialog has ended.
    SScrStatLimits& m_limits;
    std::size_t m_n;
    std::array<CStr, 4> m_messages;
};

// ---------------------------------------------------------------- statistics (1134, 1135)

template <typename Item>
class CScrStatEditor : public CScrItemEditor {
public:
    // Gives statistic n a row of controls: show check 1820 + n, decimals 1840 + n, label 1860 + n,
    // limits button 1880 + n. The fields keep addresses inside the item's limits, so those arrays
    // must not be resized while the dialog is open.
    CScrStatEditor(ui::IWindow* parent, int templateId, Item& item, const ScrVariableList* variables)
        : CScrItemEditor(parent, templateId, item, variables), m_stat(item)
    {
        SScrStatLimits& l = item.Limits();
        for (unsigned n = 0; n < l.Count(); ++n) {
            AddField(new CKVCheckField(1820 + n, &l.show[n]));
            m_switches.push_back(1820 + n);
            // Such a statistic has just its show check. The template leaves out the same controls,
            // so both sides have to use the same test.
            if (!HasSettings(n))
                continue;
            AddField(new CKVTextEditField(1840 + n, &l.decimals[n], 1));
            AddField(new CKVTextEditField(1860 + n, &l.label[n], 16));
            auto* limits = new CKVButtonField(1880 + n);
            AddField(limits);
            // The index is captured by value because the click comes long after the loop has
            // ended.
            limits->AddCallback(evClicked, this, [this, n](zEvent*) {
                // Recognises the one-variable item by its number of statistics, which relies on
                // the two classes having different counts. For it, statistic 2 gets width 8 with 5
                // digits and statistic 5 width 6 with none; the rest, and the two-variable
                // statistics throughout, get 17 and 9.
                const bool coarse = Item::kStatistics == CScrRpt1DStat::kStatistics;
                const int width = coarse && n == 2 ? 8 : coarse && n == 5 ? 6 : 17;
                const int digits = coarse && n == 2 ? 5 : coarse && n == 5 ? 0 : 9;
                CScrLimitsDialog dialog(GetWnd(), m_stat.Limits(), n, width, digits);
                dialog.RunModal();
                return 0;
            });
        }
    }
    // Whether statistic n has decimals, a label and limits of its own.
    static bool HasSettings(std::size_t n)
    {
        if constexpr (std::is_same_v<Item, CScrRpt2DStat>)
            return CScrRpt2DStat::HasLimits(n);
        return true;
    }
    // A statistic's decimals and label are edited while it is shown.
    void ApplyEnables() override
    {
        for (unsigned n = 0; n < m_stat.Limits().Count(); ++n) {
            if (!HasSettings(n))
                continue;
            Enable(1840 + n, IsOn(1820 + n));
            Enable(1860 + n, IsOn(1820 + n));
        }
    }
    void OnOK() override
    {
        // Blanks around the decimals texts go before the fields are checked.
        for (CStr& d : m_stat.Limits().decimals)
            d.Trim();
        CScrItemEditor::OnOK();
    }

protected:
    Item& m_stat;
};

// Adds the choice of what the statistics are computed on. A sub-editor receives this form and the
// item's selection, so there is no TakeChoices here; it is created after the base constructor,
// when the form is ready to take it.
class CScr1DStatEditor : public CScrStatEditor<CScrRpt1DStat> {
public:
    CScr1DStatEditor(ui::IWindow* parent, CScrRpt1DStat& item, const ScrVariableList* variables)
        : CScrStatEditor(parent, 1134, item, variables),
          m_choice(new CNoviceRpt1DStatSubEditor(item.GetFlavour(), this, variables, item.Selection(), 0, false))
    {
    }

private:
    // The window length matters only to the largest range within windows.
    void ApplyEnables() override
    {
        // The base handles the rows first. The check for the window range is already among the
        // base's switches, so a click on it also updates the window length.
        CScrStatEditor::ApplyEnables();
        Enable(CNoviceRpt1DStatSubEditor::kWindow, IsOn(1820 + CScrRpt1DStat::kWindowRange));
    }
    void FillChoices() override { m_choice->Refresh(); }

    // Owned by the form, as its fields are.
    CNoviceRpt1DStatSubEditor* m_choice;
};

// The two-variable counterpart: another sub-editor and template, and no enabling rule beyond that
// of the rows.
class CScr2DStatEditor : public CScrStatEditor<CScrRpt2DStat> {
public:
    CScr2DStatEditor(ui::IWindow* parent, CScrRpt2DStat& item, const ScrVariableList* variables)
        : CScrStatEditor(parent, 1135, item, variables),
          m_choice(new CNoviceRpt2DStatSubEditor(item.GetFlavour(), this, variables, item.Selection(), 0, false))
    {
    }

private:
    void FillChoices() override { m_choice->Refresh(); }

    CNoviceRpt2DStatSubEditor* m_choice;
};

// Defines the layouts by the ids that the editor constructors compute, using the same position and
// column constants. The builders sit in blocks of their own so that each template starts from a
// fresh one.
void RegisterItemTemplates()
{
    {
        ui::CTemplateBuilder b(1126, 0, u"Table"_s);
        AddTitleControls(b);
        AddSelectionControls(b);
        for (unsigned k = 0; k < CScrRptTable::kColumns; ++k)
            b.Static(1810 + k, 0, CStr(FormatFromText(u"Column %d") % static_cast<int>(k)))
                .Add(EControlKind::ComboBox, 1800 + k, 0, CStr(), true);
        b.Ok().Cancel().Register();
    }
    {
        ui::CTemplateBuilder b(1127, 0, u"Graph"_s);
        AddTitleControls(b);
        AddSelectionControls(b);
        b.Check(1667, 0, u"Symbols"_s).Check(1710, 0, u"Lines"_s);
        for (unsigned i = 0; i < CScrRptGraph::kPositions; ++i) {
            // Position 0 is captioned x, so the curve captions start at 1 and agree with the
            // position index.
            b.Static(1790 + i, 0, i == 0 ? CStr(u"x"_s) : CStr(FormatFromText(u"Curve %d") % static_cast<int>(i)))
                .Add(EControlKind::ComboBox, 1760 + i, 0, CStr(), true);
            b.Check(1720 + i, 0, u"Automatic"_s).Edit(1730 + i);
            b.Static(1740 + i, 0, u"to"_s).Edit(1750 + i);
            b.Radio(1770 + 3 * i, 0, u"Linear"_s).Radio(1771 + 3 * i, 0, u"Logarithmic"_s);
        }
        b.Ok().Cancel().Register();
    }
    {
        ui::CTemplateBuilder b(1210, 0, u"Histogram"_s);
        AddTitleControls(b);
        b.Radio(1770, 0, u"Linear bins"_s).Radio(1771, 0, u"Logarithmic bins"_s);
        b.Static(2023, 0, u"Bins"_s).Edit(2020);
        b.Static(2024, 0, u"From"_s).Edit(2021).Static(2025, 0, u"to"_s).Edit(2022);
        for (unsigned i = 0; i < CScrRptHistogram::kPositions; ++i)
            b.Static(1790 + i, 0, CStr(FormatFromText(u"Variable %d") % static_cast<int>(i)))
                .Add(EControlKind::ComboBox, 1760 + i, 0, CStr(), true);
        b.Ok().Cancel().Register();
    }
    // Builds both statistics templates; id decides which variable controls appear. Check n takes
    // its caption from text firstLabel + n, so the label texts must be numbered consecutively in
    // the order of the statistics.
    const auto statTemplate = [](int id, const CStr& caption, std::size_t count, int firstLabel) {
        ui::CTemplateBuilder b(id, 0, caption);
        // Control 1550 is left empty here and receives the table's name when the dialog opens.
        b.Static(1548, 0, u"Table"_s).Add(EControlKind::Static, 1550, 0, CStr(), true);
        AddTitleControls(b);
        if (id == 1134) {
            b.Static(1569, 0, u"Variable"_s).Add(EControlKind::ComboBox, 1570, 0, CStr(), true);
            b.Static(1568, 0, u"Unit"_s).Add(EControlKind::ComboBox, 1578, 0, CStr(), true);
            b.Static(1576, 0, u"Window (min)"_s).Edit(1577);
        } else {
            b.Static(1569, 0, u"x"_s).Add(EControlKind::ComboBox, 1571, 0, CStr(), true);
            b.Add(EControlKind::ComboBox, 1579, 0, CStr(), true);
            b.Static(1573, 0, u"y"_s).Add(EControlKind::ComboBox, 1580, 0, CStr(), true);
            b.Add(EControlKind::ComboBox, 1581, 0, CStr(), true);
            // Wide enough for the widest value the range shows
            // (-999,999.999999999: eighteen characters, and digits run
            // wider than the average character).
            constexpr int kRangeChars = 24;
            b.Check(1572, 0, u"x range"_s).Edit(1574).Width(kRangeChars).Edit(1575).Width(kRangeChars);
        }
        // The column headings use the ids just below the next block, 1839 and 1859. That leaves
        // room for 19 statistics, n = 0 to 18; n = 19 would reuse 1839.
        b.Static(1819, 0, u"Statistic"_s);
        b.Add(EControlKind::Static, 1839, 0, u"Decimals"_s, true);
        b.Add(EControlKind::Static, 1859, 0, u"Label"_s, true);
        for (unsigned n = 0; n < count; ++n) {
            // The window's length is the editor's own field above.
            if (id == 1134 && n == CScrRpt1DStat::kWindowRange)
                b.Check(1820 + n, 0, u"Largest range within the window"_s);
            else
                b.Check(1820 + n, firstLabel + static_cast<int>(n));
            // Matches HasSettings in the editor: without it the row would show edits and a button
            // that no field is bound to.
            if (id == 1135 && !CScrRpt2DStat::HasLimits(n))
                continue;
            b.Edit(1840 + n).Edit(1860 + n);
            b.Add(EControlKind::PushButton, 1880 + n, 0, u"Limits..."_s, true);
        }
        b.Ok().Cancel().Register();
    };
    statTemplate(1134, CStr(scrrpttext::kStat1DTitle), CScrRpt1DStat::kStatistics, scrrpttext::kStat1DLabelFirst);
    statTemplate(1135, CStr(scrrpttext::kStat2DTitle), CScrRpt2DStat::kStatistics, scrrpttext::kStat2DLabelFirst);
    {
        ui::CTemplateBuilder b(1226, 0, u"Limits"_s);
        const char16_t* names[4] = {u"Lower failure limit", u"Upper failure limit", u"Lower warning limit",
                                    u"Upper warning limit"};
        // Wide enough for the widest limit (-999,999.999999999: eighteen
        // characters, and digits run wider than the average character).
        constexpr int kLimitChars = 24;
        for (unsigned k = 0; k < 4; ++k)
            b.Check(1637 + 3 * k, 0, CStr(names[k])).Edit(1638 + 3 * k).Width(kLimitChars).Edit(1639 + 3 * k);
        b.Ok().Cancel().Register();
    }
}

} // namespace

// Edits the item in place and returns the result of the modal run. A null variables list offers
// the whole flavour. The kind must match the item's real class, because the casts below are
// unchecked. The editor is a local object, so its snapshot is gone from the item before the caller
// continues.
bool RunScrItemEditor(CScrRptItem& item, ui::IWindow* parent, const ScrVariableList* variables, const CStr& tableName)
{
    // The editors refer to their templates by number, so these have to exist before one runs;
    // repeated calls return early.
    RegisterScrReportTemplates();
    switch (item.GetKind()) {
    case CScrRptItem::kTable: {
        CScrTableEditor editor(parent, static_cast<CScrRptTable&>(item), variables);
        return editor.RunModal();
    }
    case CScrRptItem::kGraph: {
        CScrGraphEditor editor(parent, static_cast<CScrRptGraph&>(item), variables);
        return editor.RunModal();
    }
    case CScrRptItem::kStat1D: {
        CScr1DStatEditor editor(parent, static_cast<CScrRpt1DStat&>(item), variables);
        editor.SetTableName(tableName);
        return editor.RunModal();
    }
    case CScrRptItem::kStat2D: {
        CScr2DStatEditor editor(parent, static_cast<CScrRpt2DStat&>(item), variables);
        editor.SetTableName(tableName);
        return editor.RunModal();
    }
    case CScrRptItem::kHistogram: {
        CScrHistogramEditor editor(parent, static_cast<CScrRptHistogram&>(item), variables);
        return editor.RunModal();
    }
    case CScrRptItem::kSummarySub:
        // The summary's sub-report editor is not built yet.
        break;
    }
    return false;
}

// ---------------------------------------------------------------- data report (1125)

CScrRptDataEdit::CScrRptDataEdit(ui::IWindow* parent, CScrRptData& report, const CScrRecordSetPool& tables)
    : CMessageFormDlg(parent, kTemplate), m_report(report), m_tables(tables)
{
    RegisterScrReportTemplates();
    m_title = report.GetTitle();
    AddField(new CKVTextEditField(kTitle, &m_title, 32));
    m_table = new CKVComboBoxField(kTable);
    AddField(m_table);
    // In item order (a list box sorts unless given a style without it).
    constexpr int kUnsortedList = 0x1000;
    // List order must equal item order, since the handlers use the selected row directly as the
    // item index.
    m_list = new CKVListBoxField(kList, kUnsortedList);
    AddField(m_list);
    const std::pair<unsigned, CScrRptItem::EKind> adds[] = {{kAddTable, CScrRptItem::kTable},
                                                            {kAddGraph, CScrRptItem::kGraph},
                                                            {kAdd1D, CScrRptItem::kStat1D},
                                                            {kAdd2D, CScrRptItem::kStat2D},
                                                            {kAddHistogram, CScrRptItem::kHistogram}};
    for (const auto& [id, kind] : adds) {
        auto* button = new CKVButtonField(id);
        AddField(button);
        // The init capture copies kind into the lambda. The binding belongs to one loop pass, and
        // C++17 does not allow capturing a structured binding by plain name.
        button->AddCallback(evClicked, this, [this, kind = kind](zEvent*) {
            Add(kind);
            return 0;
        });
    }
    const std::pair<unsigned, int> actions[] = {{kEdit, 0}, {kDelete, 1}, {kUp, 2}, {kDown, 3}};
    for (const auto& [id, action] : actions) {
        auto* button = new CKVButtonField(id);
        AddField(button);
        button->AddCallback(evClicked, this, [this, action = action](zEvent*) {
            switch (action) {
            case 0: EditSelected(); break;
            case 1: DeleteSelected(); break;
            case 2: Move(true); break;
            default: Move(false); break;
            }
            return 0;
        });
    }
    // A double click does the same as the Edit button; on the closing empty entry EditSelected
    // returns without doing anything.
    m_list->AddCallback(evDoubleClicked, this, [this](zEvent*) {
        EditSelected();
        return 0;
    });
    m_list->AddCallback(evSelChanged, this, [this](zEvent*) {
        UpdateButtons();
        return 0;
    });
    // A new table enters the report at once, while the title waits for OK. The next item added or
    // edited therefore already gets the variables of the new table.
    m_table->AddCallback(evSelChanged, this, [this](zEvent*) {
        const int i = m_table->GetSelection();
        if (i >= 0)
            m_report.SetTableName(m_table->GetItemText(i));
        return 0;
    });
}

bool CScrRptDataEdit::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    m_table->ResetContent();
    // A table name that is not among the known tables gets an entry of its own, so that it can
    // still be selected and is not lost. With tables A and B and a report on C, the list reads C,
    // A, B.
    if (!m_tables.FindSet(m_report.GetTableName()))
        m_table->AddString(m_report.GetTableName());
    for (std::size_t i = 0; i < m_tables.GetCount(); ++i)
        m_table->AddString(m_tables.GetAt(i)->name);
    m_table->SelectString(m_report.GetTableName(), true);
    // Selects the first item or, in an empty report, the closing entry, so that adding works at
    // once.
    FillList(0);
    return ok;
}

void CScrRptDataEdit::OnOK()
{
    CMessageFormDlg::OnOK();
    if (!IsCancelled())
        m_report.SetTitle(m_title);
}

// Rebuilds the list after a change: row i is item i, with one extra row at the end. It also
// refreshes the buttons, so callers need only pass the row to select.
void CScrRptDataEdit::FillList(int select)
{
    m_list->ResetContent();
    for (std::size_t i = 0; i < m_report.GetItemCount(); ++i)
        m_list->AddString(m_report.GetItem(i)->GetTitle());
    // The closing empty entry: adding while it is chosen appends.
    m_list->AddString(CStr());
    m_list->SetSelection(select, true);
    UpdateButtons();
}

void CScrRptDataEdit::UpdateButtons()
{
    // The closing entry is a valid row but not an item: with three items, row 3 disables Edit and
    // Delete. The move buttons are left alone because Move checks its range itself.
    const int s = m_list->GetSelection();
    const bool item = s >= 0 && static_cast<std::size_t>(s) < m_report.GetItemCount();
    EnableField(kEdit, item);
    EnableField(kDelete, item);
}

// Null for an unknown table, which makes the item editors offer the flavour's whole set of
// variables. The pointer leads into the table pool, so it is meant for immediate use and not for
// keeping.
const ScrVariableList* CScrRptDataEdit::TableVariables() const
{
    const SScrRecordSet* table = m_tables.FindSet(m_report.GetTableName());
    return table ? &table->channels : nullptr;
}

// Empty for an unknown table, so the statistics dialogs name a table only when its records can be
// found.
CStr CScrRptDataEdit::TableName() const
{
    return m_tables.FindSet(m_report.GetTableName()) ? m_report.GetTableName() : CStr();
}

void CScrRptDataEdit::Add(CScrRptItem::EKind kind)
{
    const int s = m_list->GetSelection();
    // Unlike in EditSelected, a row equal to the item count is accepted: it is the closing entry,
    // and inserting there appends.
    if (s < 0 || static_cast<std::size_t>(s) > m_report.GetItemCount())
        return;
    std::unique_ptr<CScrRptItem> item = CreateScrRptItem(kind, m_report.GetFlavour());
    // The item joins the report only after its editor is confirmed; otherwise the unique_ptr
    // discards it and the report is unchanged.
    if (!item || !RunScrItemEditor(*item, GetWnd(), TableVariables(), TableName()))
        return;
    m_report.InsertItem(std::move(item), static_cast<std::size_t>(s));
    // Selects the row behind the new item, so items added in succession keep their order. With A
    // and B and row 1 selected, N gives A, N, B with B selected, and the next item lands between N
    // and B.
    FillList(s + 1);
}

void CScrRptDataEdit::EditSelected()
{
    const int s = m_list->GetSelection();
    if (s < 0 || static_cast<std::size_t>(s) >= m_report.GetItemCount())
        return;
    // The editor works on the report's own item. The list is rebuilt after a confirmed edit
    // because the title may have changed.
    if (RunScrItemEditor(*m_report.GetItem(static_cast<std::size_t>(s)), GetWnd(), TableVariables(), TableName()))
        FillList(s);
}

void CScrRptDataEdit::DeleteSelected()
{
    const int s = m_list->GetSelection();
    if (s < 0 || static_cast<std::size_t>(s) >= m_report.GetItemCount())
        return;
    m_report.RemoveItem(static_cast<std::size_t>(s));
    // Keeps the row number, so the following item moves under the selection. After the last of
    // three items is deleted, row 2 is the closing entry.
    FillList(s);
}

void CScrRptDataEdit::Move(bool up)
{
    const int s = m_list->GetSelection();
    const int count = static_cast<int>(m_report.GetItemCount());
    // SwapItems takes the upper row of the pair. With three items, moving row 2 up swaps 1 and 2
    // and selects row 1. The closing entry cannot move, nor can the first item go up or the last
    // one down.
    if (up && s > 0 && s < count) {
        m_report.SwapItems(static_cast<std::size_t>(s - 1));
        FillList(s - 1);
    } else if (!up && s >= 0 && s < count - 1) {
        m_report.SwapItems(static_cast<std::size_t>(s));
        FillList(s + 1);
    }
}

void RegisterScrReportTemplates()
{
    // The report template stands for the whole set, as all are registered in one call. This lets
    // both RunScrItemEditor and the report dialog call the function without checking first.
    if (ui::FindDialogTemplate(CScrRptDataEdit::kTemplate))
        return;
    using E = CScrRptDataEdit;
    ui::CTemplateBuilder b(E::kTemplate, 0, u"Data Report"_s);
    b.Static(1549, 0, u"Title"_s).Edit(E::kTitle);
    b.Static(1548, 0, u"Table"_s).Add(EControlKind::ComboBox, E::kTable, 0, CStr(), true);
    b.Add(EControlKind::ListBox, E::kList);
    b.Button(E::kAddTable, 0, u"Add Table"_s).Button(E::kAddGraph, 0, u"Add Graph"_s);
    b.Button(E::kAdd1D, 0, u"Add 1-D Statistics"_s).Button(E::kAdd2D, 0, u"Add 2-D Statistics"_s);
    b.Button(E::kAddHistogram, 0, u"Add Histogram"_s);
    b.Button(E::kEdit, 0, u"Edit"_s).Button(E::kDelete, 0, u"Delete"_s);
    b.Button(E::kUp, 0, u"Move Up"_s).Button(E::kDown, 0, u"Move Down"_s);
    b.Ok().Cancel().Register();
    RegisterItemTemplates();
}
