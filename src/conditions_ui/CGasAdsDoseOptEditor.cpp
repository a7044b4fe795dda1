/*
 * Edits the dosing options of a gas adsorption analysis, either as a list of pressure entries or
 * as a fixed form of switches, doses and tolerances. In the list form the handlers read the
 * current line, let the entry dialog change a copy, check the pressure order and then update the
 * options and the list box together, so that line and entry indexes stay the same. A blank line
 * after the last entry stands for the place to add. When the options have no entries a default
 * entry is shown, and the GetShown methods hide that difference from the handlers. The list form
 * is locked through m_locked, the other fields through the lock mask.
 */
#include "conditions_ui/CGasAdsDoseOptEditor.h"

#include "conditions_ui/CKVMinMaxSubEditor.h"
#include "conditions_ui/ConditionsEditorSupport.h"
#include "conditions/PressureOrder.h"
#include "datafiles/CSubsetOptions.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVListBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CCompositeUnit.h"
#include "foundation/CFormat.h"
#include "foundation/CUnitCategory.h"
#include "foundation/CUserMessage.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/ControlOptions.h"
#include "sample_ui/SampleEditorSupport.h"

#include <memory>

namespace {

constexpr unsigned kListId = 11651;
// An unsorted single-selection list: the entries keep their order.
constexpr int kUnsortedList = 0x0001;
constexpr unsigned kPressureHeadingId = 11653;
constexpr unsigned kIncrementHeadingId = 11654;
constexpr unsigned kAddId = 11655;
constexpr unsigned kEditId = 11652;
constexpr unsigned kResetId = 2163;
constexpr unsigned kDeleteId = 11657;
constexpr unsigned kRangeCheckId = 11635;
constexpr int kTextEditTitle = 6781;
constexpr int kTextAddTitle = 6782;
constexpr int kTextOrderRefused = 6784;
constexpr int kTextLastEntry = 6785;
constexpr int kTextResetQuestion = 6786;

} // namespace

// ---------------------------------------------------------------------------
// Entry dialog

CGasAdsDoseOptEntryDlg::CGasAdsDoseOptEntryDlg(ui::IWindow* parent, CGasAdsDoseOptEntry* entry, Editor* owner,
                                               bool first, bool absolute, const CStr& title)
    : CMessageFormDlg(parent, condforms::kDoseEntry, false, title), m_entry(entry), m_owner(owner), m_first(first),
      m_absolute(absolute), m_absolutePressure(entry->relativePressure.GetValue() * 1000.0)
{
    // The snapshot is taken before the dose type is corrected and before fields are bound to the
    // entry.
    entry->PushSnapshot();
    // The radio pair has two choices, so a type above 1 has no button to show and falls back to
    // the first.
    if (entry->doseType > 1)
        entry->doseType = 0;
    // In absolute mode the field edits the dialog's own scaled copy, which CanAccept converts
    // back; in relative mode it edits the entry directly.
    if (absolute)
        AddField(new CKVNumericEditField<double>(11661, &m_absolutePressure, 0, 11662));
    else
        AddField(new CKVNumericEditField<double>(11661, &entry->relativePressure, 0, 11662));
    auto* type = new CKVRadioField(11663, 11664, &entry->doseType);
    AddField(type);
    auto* increment = new CKVNumericEditField<double>(11665, &entry->doseIncrement, 0, 11666);
    increment->SetLimits(0.0001, 999.0);
    AddField(increment);
    auto* amount = new CKVNumericEditField<double>(11667, &entry->doseAmount, 8, 4, 11670);
    amount->SetLimits(1.0, 100.0);
    AddField(amount);
    // The dose type decides which of the two amounts can be typed: the increment with 11663, the
    // amount with 11664.
    type->EnableWhenSelected(increment, 11663);
    type->EnableWhenSelected(amount, 11664);
}

// The first entry of the list cannot switch to the second dose type. Its button is greyed after
// the base class has initialised the fields.
bool CGasAdsDoseOptEntryDlg::InitializeFields()
{
    const bool ok = CMessageFormDlg::InitializeFields();
    if (m_first)
        EnableControl(11664, false);
    return ok;
}

// The base class decides first, so a refused dialog neither converts the pressure nor marks the
// owner modified. In absolute mode a typed 250 is stored as 0.25.
bool CGasAdsDoseOptEntryDlg::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    if (m_absolute)
        m_entry->relativePressure = m_absolutePressure.GetValue() / 1000.0;
    if (m_owner)
        m_owner->SetModified(true);
    return true;
}

// ---------------------------------------------------------------------------
// Editor

CGasAdsDoseOptEditor::CGasAdsDoseOptEditor(int templateId, CContainer* host, CGasAdsDoseOpt* options, Hub* hub,
                                           const CFileSpec& file, bool absolute)
    : CKVIEditor(templateId, host, options, hub, file), m_options(options), m_absolute(absolute)
{
    PushUndoState();
    // The list form needs both the field flag and the list control. Otherwise m_list stays null,
    // which the other methods test before touching the list or its buttons.
    const bool listForm = options->GetFieldFlag(1041) && HasFormControl(*this, kListId);
    if (listForm) {
        m_add = new CKVButtonField(kAddId);
        m_edit = new CKVButtonField(kEditId);
        m_reset = new CKVButtonField(kResetId);
        m_delete = new CKVButtonField(kDeleteId);
        m_list = new CKVListBoxField(kListId, kUnsortedList);
        // The casts give the braced list a single element type, without which the loop would not
        // compile. These fields are not registered as lockable; UpdateButtons greys them instead.
        for (CKVField* f : {static_cast<CKVField*>(m_add), static_cast<CKVField*>(m_edit),
                            static_cast<CKVField*>(m_reset), static_cast<CKVField*>(m_delete),
                            static_cast<CKVField*>(m_list)})
            AddField(f);
        m_add->AddHandler(evClicked, this, &CGasAdsDoseOptEditor::OnAdd);
        m_edit->AddHandler(evClicked, this, &CGasAdsDoseOptEditor::OnEdit);
        m_reset->AddHandler(evClicked, this, &CGasAdsDoseOptEditor::OnReset);
        m_delete->AddHandler(evClicked, this, &CGasAdsDoseOptEditor::OnDelete);
        m_list->AddHandler(evSelChanged, this, &CGasAdsDoseOptEditor::OnSelect);
        m_list->AddHandler(evDoubleClicked, this, &CGasAdsDoseOptEditor::OnActivate);
        // Hides the controls of the form that is not in use; the other branch does the same for
        // the list's controls.
        for (unsigned id : {11621u, 11622u, 11623u, 11624u, 11625u, 11626u, 11627u, 11630u, 11631u, 11632u, 11633u,
                            11634u, 11619u, 11620u})
            ShowControl(id, false);
    } else {
        BuildFixedDoseForm();
        for (unsigned id : {11650u, kListId, kPressureHeadingId, kIncrementHeadingId, kAddId, kEditId, kResetId,
                            kDeleteId})
            ShowControl(id, false);
    }
    // The range group does not depend on the choice of form, just on the template having its check
    // box.
    if (HasFormControl(*this, kRangeCheckId))
        BuildRangeGroup();
    InitializeFields();
    // A dose-by-amount line is pressure, tab, blank, tab, amount: the tab
    // stops keep the amounts in one column under the headings.
    if (m_list)
        if (ui::IControl* list = GetWnd() ? GetWnd()->FindControl(kListId) : nullptr)
            ui::SetListTabStops(list, {0, 49, 99});

    std::uint16_t code = 0;
    const int result = AskDocumentState(m_observer.GetHub(), &m_observer, m_fileKey, code);
    if (result != 0 && LocksEntries(code)) {
        // Must be set before the OnUnitChanged calls below: they fill the list, and FillList
        // writes the default entry into the options unless the page is locked.
        m_locked = true;
        ApplyFieldLocks(kLockMask, false);
    }
    // Two calls, because each category writes its own heading. Both also fill the list.
    OnUnitChanged(units::GasPressureSym, 0);
    OnUnitChanged(units::GasAdsorbed, 0);
}

CGasAdsDoseOptEditor::~CGasAdsDoseOptEditor() = default;

// State 1 locks the entries; state 2 locks them unless field flag 8202 is set; other states leave
// them open.
bool CGasAdsDoseOptEditor::LocksEntries(std::uint16_t state) const
{
    return state == 1 || (state == 2 && !m_options->GetFieldFlag(8202));
}

// The list is enabled here because UpdateButtons, on an unlocked page, sets the four buttons but
// not the list.
void CGasAdsDoseOptEditor::ReapplyOwnEnables(std::uint16_t state)
{
    m_locked = LocksEntries(state);
    if (m_list)
        m_list->Enable(!m_locked);
    UpdateButtons();
}

void CGasAdsDoseOptEditor::BuildFixedDoseForm()
{
    // Registers a field with the form and with the lock mask in one step, so that ApplyFieldLocks
    // covers it.
    auto add = [this](CKVField* f) {
        AddField(f);
        AddLockableField(f, kLockMask);
        return f;
    };
    const CCompositeUnit adsorbed = CCompositeUnit::FromCategory(units::GasAdsorbed);
    auto* lowSwitch = new CKVCheckField(11621, &m_options->lowPressureDoseSwitch);
    add(lowSwitch);
    auto* lowDose = new CKVNumericEditField<double>(11622, &m_options->lowPressureDose, 7, 5, 0, 11623, adsorbed);
    lowDose->SetLimits(0.00045, 2.23074);
    add(lowDose);
    // The dose can be typed while its switch is checked; the volume increment below follows the
    // same pattern.
    lowSwitch->EnableWhenChecked(lowDose);
    auto* volumeSwitch = new CKVCheckField(11624, &m_options->volumeIncrementSwitch);
    add(volumeSwitch);
    auto* volume = new CKVNumericEditField<double>(11625, &m_options->maxVolumeIncrement, 2, 6, 0, 11626, adsorbed);
    volume->SetLimits(4.5e-05, 44.570159);
    add(volume);
    volumeSwitch->EnableWhenChecked(volume);
    auto* absolute = new CKVNumericEditField<double>(11627, &m_options->absoluteTolerance, 7, 4, 11630, 11631,
                                                     CCompositeUnit::FromCategory(units::GasPressure));
    absolute->SetLimits(0.0, 760.0);
    add(absolute);
    auto* relative = new CKVNumericEditField<double>(11632, &m_options->relativeTolerance, 3, 1, 11633, 11634);
    relative->SetLimits(0.0, 100.0);
    add(relative);
}

void CGasAdsDoseOptEditor::BuildRangeGroup()
{
    auto add = [this](CKVField* f) {
        AddField(f);
        AddLockableField(f, kLockMask);
        return f;
    };
    auto* range = new CKVCheckField(kRangeCheckId, &m_options->rangeDosing);
    add(range);
    auto* dose = new CKVNumericEditField<double>(11636, &m_options->rangeDose, 11647, 11637);
    dose->SetLimits(0.01, 50.0);
    add(dose);
    auto* label = new CKVStaticField(11640);
    add(label);
    auto* minimum = new CKVNumericEditField<double>(11641, &m_options->rangeMinimum, 6, 2, 11642, 11643);
    minimum->SetLimits(0.0, 999.0);
    add(minimum);
    auto* maximum = new CKVNumericEditField<double>(11644, &m_options->rangeMaximum, 6, 2, 11645, 11646);
    maximum->SetLimits(0.0, 999.0);
    add(maximum);
    // The range must not be inverted: the minimum may equal the maximum but
    // not lie above it (gap 0). Owned by the form with its other sub-editors.
    new CKVMinMaxSubEditor<double>(this, minimum, maximum, 0.0);
    // The label is greyed together with the numbers while range dosing is off.
    for (CKVField* f : {static_cast<CKVField*>(dose), static_cast<CKVField*>(label),
                        static_cast<CKVField*>(minimum), static_cast<CKVField*>(maximum)})
        range->EnableWhenChecked(f);
}

// This formatter also decides when two pressures count as equal in the order checks, so its choice
// must match the mode used for Scale.
const TFormatter<double>& CGasAdsDoseOptEditor::PressureFormatter() const
{
    return m_absolute ? DPressureAbs::GetStaticFormatter() : DPressureRel::GetStaticFormatter();
}

// A default that is shown but not yet in the options counts as one entry. Handlers must use this
// count and GetShownEntry together, as the options' own count would be 0.
std::uint16_t CGasAdsDoseOptEditor::GetShownCount() const
{
    return m_shownDefault ? 1 : m_options->GetEntryCount();
}

const CGasAdsDoseOptEntry& CGasAdsDoseOptEditor::GetShownEntry(std::uint16_t index) const
{
    return m_shownDefault ? m_defaultEntry : m_options->GetEntry(index);
}

// Reuses the unit change path, since a new mode alters the same things: the unit in the pressure
// heading and the text of the list lines.
void CGasAdsDoseOptEditor::SetAbsolutePressureMode(bool absolute)
{
    m_absolute = absolute;
    OnUnitChanged(units::GasPressureSym, 0);
}

void CGasAdsDoseOptEditor::OnUnitChanged(const CUnitCategory& category, std::int16_t)
{
    // Categories are told apart by address, so the caller must pass the shared objects from units.
    // Any other category returns without refilling the list.
    if (&category == &units::GasPressureSym || &category == &units::GasPressure) {
        const CStr unit = m_absolute ? DPressureAbs().GetUnitsText() : DPressureRel().GetUnitsText();
        if (ui::IWindow* w = GetWnd(); w && w->FindControl(kPressureHeadingId))
            w->FindControl(kPressureHeadingId)->SetText(CFormat("(%s)") % unit);
    } else if (&category == &units::GasAdsorbed) {
        if (ui::IWindow* w = GetWnd(); w && w->FindControl(kIncrementHeadingId))
            w->FindControl(kIncrementHeadingId)->SetText(CFormat("(%s)") % DDoseIncrement().GetUnitsText());
    } else {
        return;
    }
    FillList();
}

void CGasAdsDoseOptEditor::UpdateAllFields()
{
    CKVIEditor::UpdateAllFields();
    FillList();
}

// Rebuilds the list from the options and moves the selection to the blank line, so an earlier
// selection is lost.
void CGasAdsDoseOptEditor::FillList()
{
    if (!m_list)
        return;
    // Showing the list is no edit of the page.
    const bool modified = IsModified();
    m_list->ResetContent();
    // The default is prepared before TakeShownDefault, which copies it into the options.
    m_shownDefault = m_options->GetEntryCount() == 0;
    if (m_shownDefault)
        m_defaultEntry.SetDefaults();
    // Options without entries take the default entry the list shows, so
    // what is saved and analysed is what the user saw; the page is not
    // marked modified for it. A locked page only shows it.
    if (!m_locked)
        TakeShownDefault();
    const std::uint16_t count = GetShownCount();
    for (std::uint16_t i = 0; i < count; ++i)
        m_list->AddString(GetShownEntry(i).GetText(m_absolute));
    // The blank line has index count, one past the last entry. Selecting it greys Edit and Delete,
    // and double-clicking it adds an entry.
    m_list->AddString(u" "_s);
    m_selected = count;
    m_list->SetSelection(m_selected, true);
    // Puts back a clear modified flag but leaves a set one alone, so real edits made earlier are
    // not forgotten.
    if (!modified)
        SetModified(false);
    UpdateButtons();
}

void CGasAdsDoseOptEditor::UpdateButtons()
{
    if (!m_list)
        return;
    const int count = GetShownCount();
    // A locked page greys the list as well as the buttons, whatever the selection.
    if (m_locked) {
        for (CKVField* f : {static_cast<CKVField*>(m_add), static_cast<CKVField*>(m_edit),
                            static_cast<CKVField*>(m_reset), static_cast<CKVField*>(m_delete),
                            static_cast<CKVField*>(m_list)})
            f->Enable(false);
        return;
    }
    m_add->Enable(count < CGasAdsDoseOpt::kMaxEntries);
    m_edit->Enable(m_selected >= 0 && m_selected < count);
    m_delete->Enable(m_selected >= 0 && m_selected < count);
    m_reset->Enable(count >= 1);
}

// No selection is treated as the blank line, so callers get an entry's index or the count, not a
// negative number.
int CGasAdsDoseOptEditor::CurrentLine()
{
    const int line = m_list ? m_list->GetSelection() : -1;
    return line < 0 ? GetShownCount() : line;
}

// Moves the shown default into the options at index 0, the line it already has in the list, so
// indexes stay valid. It can still be pending here when the list was filled while the page was
// locked and the lock was lifted later.
void CGasAdsDoseOptEditor::TakeShownDefault()
{
    if (!m_shownDefault)
        return;
    m_shownDefault = false;
    m_options->InsertEntry(std::make_unique<CGasAdsDoseOptEntry>(m_defaultEntry), 0);
}

bool CGasAdsDoseOptEditor::RunDialog(CGasAdsDoseOptEntry& entry, bool first, bool adding)
{
    // When m_dialog is set it stands in for the modal dialog and gets the same arguments; its
    // result counts as accepted or not.
    if (m_dialog)
        return m_dialog(entry, first, adding);
    // No owner is passed, so accepting the dialog does not yet mark the page modified. OnEdit and
    // OnAdd do that once the entry has really been stored.
    CGasAdsDoseOptEntryDlg dialog(GetWnd(), &entry, nullptr, first, m_absolute,
                                  CStr(adding ? kTextAddTitle : kTextEditTitle));
    return dialog.RunModal();
}

int CGasAdsDoseOptEditor::OnSelect(zEvent*)
{
    m_selected = CurrentLine();
    UpdateButtons();
    return 1;
}

// Double-clicking an entry edits it; on the blank line it adds one.
int CGasAdsDoseOptEditor::OnActivate(zEvent*)
{
    m_selected = CurrentLine();
    return m_selected < GetShownCount() ? OnEdit() : OnAdd();
}

int CGasAdsDoseOptEditor::OnEdit(zEvent*)
{
    if (!m_list)
        return 1;
    m_selected = CurrentLine();
    const std::uint16_t count = GetShownCount();
    if (m_locked || m_selected < 0 || m_selected >= count) {
        UpdateButtons();
        return 1;
    }
    const auto index = static_cast<std::uint16_t>(m_selected);
    // The edited copy goes into the data only when the dialog is accepted
    // and the order holds.
    CGasAdsDoseOptEntry edited(GetShownEntry(index));
    if (RunDialog(edited, index == 0, false)) {
        // Collects the shown pressures with the edited one in its place, so the check sees the
        // list as it would become.
        std::vector<double> values;
        for (std::uint16_t i = 0; i < count; ++i)
            values.push_back(i == index ? edited.relativePressure.GetValue()
                                        : GetShownEntry(i).relativePressure.GetValue());
        if (RisesThenFalls(values, PressureFormatter(), Scale())) {
            // The default must be in the options before the next line, which would otherwise ask
            // for an entry they do not have.
            TakeShownDefault();
            m_options->GetEntry(index) = edited;
            // The line is replaced by deleting and inserting it, then selected again so that the
            // selection stays on the edited entry.
            m_list->DeleteString(m_selected);
            m_list->InsertString(m_selected, edited.GetText(m_absolute));
            m_list->SetSelection(m_selected, true);
            SetModified(true);
            UpdateButtons();
            return 1;
        }
        // On a refused order the edited copy is dropped and the options keep the old entry.
        CUserMessage::ShowErrorId(kTextOrderRefused);
    }
    UpdateButtons();
    return 1;
}

int CGasAdsDoseOptEditor::OnAdd(zEvent*)
{
    if (!m_list)
        return 1;
    CGasAdsDoseOptEntry entry;
    m_selected = CurrentLine();
    const std::uint16_t count = GetShownCount();
    // The tests run from left to right, so a locked page or a full list does not open the dialog.
    if (!m_locked && count < CGasAdsDoseOpt::kMaxEntries && RunDialog(entry, false, true)) {
        const double r = entry.relativePressure.GetValue();
        const TFormatter<double>& f = PressureFormatter();
        // The adsorption leg of the shown entries.
        int a = count > 0 ? 1 : 0;
        while (a < count && ComparePressures(GetShownEntry(static_cast<std::uint16_t>(a - 1)).relativePressure,
                                             GetShownEntry(static_cast<std::uint16_t>(a)).relativePressure, f,
                                             Scale()) <= 0)
            ++a;
        int place = 0;
        int equal = -1;
        // The selected line decides the leg: a line after the peak, the blank one included, puts
        // the new entry on the falling leg, any other on the rising leg.
        if (count > 0 && m_selected >= a) {
            // The search starts at the peak, so a pressure equal to the peak is found too. With
            // 0.1, 0.5, 0.9, 0.4 a new 0.6 passes 0.9 and stops at 0.4, giving place 3; a new 0.3
            // passes both and gives place 4.
            int b = a > 0 ? a - 1 : 0;
            for (; b < count; ++b) {
                const int c = ComparePressures(GetShownEntry(static_cast<std::uint16_t>(b)).relativePressure, r, f,
                                               Scale());
                if (c == 0) {
                    equal = b;
                    break;
                }
                if (c < 0)
                    break;
            }
            // A pressure above the peak stops the search at the peak itself. Taking the larger
            // index puts it behind the old peak: 0.95 goes to place 3 and becomes the new peak.
            place = std::max(b, a);
        } else if (count > 0) {
            // On the rising leg the entry goes before the first higher pressure: in the same list
            // 0.7 gets place 2. One above the peak runs to the end of the leg and gets place 3.
            int b = 0;
            for (; b < a; ++b) {
                const int c = ComparePressures(GetShownEntry(static_cast<std::uint16_t>(b)).relativePressure, r, f,
                                               Scale());
                if (c == 0) {
                    equal = b;
                    break;
                }
                if (c > 0)
                    break;
            }
            place = b;
        }
        // A pressure that compares equal to an entry of that leg is not added; the entry already
        // there is selected instead.
        if (equal >= 0) {
            m_selected = equal;
        } else {
            // The default goes in first, because place was counted with it in the list.
            TakeShownDefault();
            m_options->InsertEntry(std::make_unique<CGasAdsDoseOptEntry>(entry), static_cast<std::uint16_t>(place));
            m_list->InsertString(place, entry.GetText(m_absolute));
            // Selects the line after the new entry. At the end of the list that is the blank line,
            // ready for the next entry.
            m_selected = place + 1;
            SetModified(true);
        }
    }
    // Also reached when the dialog was cancelled or not opened, where it keeps the current line
    // selected.
    m_list->SetSelection(m_selected, true);
    UpdateButtons();
    return 1;
}

int CGasAdsDoseOptEditor::OnDelete(zEvent*)
{
    if (!m_list || m_locked)
        return 1;
    m_selected = CurrentLine();
    const std::uint16_t count = GetShownCount();
    if (m_selected < 0 || m_selected >= count)
        return 1;
    // The last remaining entry is refused, with a message. Past this point there are at least two
    // entries, so no default is pending and the options can be read directly.
    if (count == 1) {
        CUserMessage::ShowErrorId(kTextLastEntry);
        return 1;
    }
    const auto index = static_cast<std::uint16_t>(m_selected);
    const TFormatter<double>& f = PressureFormatter();
    if (index + 1 < count) {
        const double previous = index > 0 ? m_options->GetEntry(index - 1).relativePressure.GetValue() : 0.0;
        const double next = m_options->GetEntry(index + 1).relativePressure.GetValue();
        // Removing a peak can bring two equal pressures together: in 0.5, 0.9, 0.5 deleting 0.9
        // would leave 0.5 twice, so the second 0.5 goes as well.
        if (ComparePressures(previous, next, f, Scale()) == 0) {
            // The later entry is removed first, which keeps index valid for the entry the user
            // chose.
            m_options->RemoveEntry(index + 1);
            m_list->DeleteString(m_selected + 1);
        }
    }
    m_options->RemoveEntry(index);
    m_list->DeleteString(m_selected);
    if (m_selected == m_options->GetEntryCount() && m_selected != 0)
        --m_selected;
    m_list->SetSelection(m_selected, true);
    SetModified(true);
    UpdateButtons();
    return 1;
}

// After a yes to the question, replaces the entries with a single newly constructed one; on a no
// the list stays as it is.
int CGasAdsDoseOptEditor::OnReset(zEvent*)
{
    if (m_list && !m_locked) {
        CUserMessage question;
        question.AskYesNoId(kTextResetQuestion);
        if (question.IsYes()) {
            m_options->ClearEntries();
            m_options->InsertEntry(std::make_unique<CGasAdsDoseOptEntry>(), 0);
            FillList();
            // Set after FillList, which would clear the flag again on a page that was unmodified
            // before.
            SetModified(true);
        }
    }
    UpdateButtons();
    return 1;
}
