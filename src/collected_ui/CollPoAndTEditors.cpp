/*
 * Lets the user revise where collected data take their saturation pressure Po and bath temperature
 * from. Flag 1044 selects between an editor with one combined choice and an editor with separate
 * Po and temperature choices. Both show the pair from PairInUse, which can differ from the stored
 * PoType and temperatureType, and opening them does not write the shown pair back. A choice is
 * written to the container, the controls are refreshed, and the collected data then notify their
 * observers. The separate editor also queries the resulting source and falls back to entered
 * values where it gives none.
 */
#include "collected_ui/CollPoAndTEditors.h"

#include "collected/CGasAdsCollectedData.h"
#include "collected/PoSources.h"
#include "collected/CGasCollPoAndT.h"
#include "conditions_ui/AdsorptiveComboBox.h"
#include "conditions_ui/ConditionsPageTemplates.h"
#include "conditions_ui/PoAndTEditors.h"
#include "datafiles/CodeRequest.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CContainer.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVFormView.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVStaticField.h"
#include "forms/CUnitText.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "foundation/UnitCategories.h"

#include <array>

namespace {

// Lock mask of the choice fields of the collected Po editors.
constexpr std::uint16_t kCollPoLockMask = 4;
// The group boxes of the combined editor's choices and of the separate
// editor's Po and temperature choices.
constexpr unsigned kCombinedChoiceGroup = 11700;
constexpr unsigned kSeparatePoGroup = 12620;
constexpr unsigned kSeparateTemperatureGroup = 12621;

void CollPoShow(CKVBaseView& view, std::initializer_list<unsigned> ids, bool show)
{
    for (unsigned id : ids)
        view.ShowControl(id, show);
}

void CollPoEnable(CKVBaseView& view, std::initializer_list<unsigned> ids, bool enable)
{
    for (unsigned id : ids)
        view.EnableControl(id, enable);
}

// Does nothing without a window or where the form lacks the control, so the same calls serve all
// form variants.
void CollPoText(CKVBaseView& view, unsigned id, const CStr& text)
{
    if (ui::IWindow* w = view.GetWnd())
        if (ui::IControl* c = w->FindControl(id))
            c->SetText(text);
}

// Asks by template id and not through the window, which lets the constructors decide which fields
// to create.
bool CollPoHas(const CKVBaseView& view, unsigned id)
{
    return ConditionsFormHasControl(view.GetTemplateId(), id);
}

// Categories are compared by address, so the caller has to pass the global object itself; a copy
// would not match.
bool CollPoIsSymbolCategory(const CUnitCategory& category)
{
    return &category == &units::SatPressureLabel || &category == &units::GasPressureSym;
}

} // namespace

// ---- opening an editor

bool OpenCollPoAndTEditor(CGasCollPoAndT& po, int formId, CContainer* container, CGasAdsCollectedData& data,
                          bool enteredOnly)
{
    // An editor already open under this form id is brought forward. A second one would work on the
    // same data with page copies of its own. Without a container this search is skipped.
    if (container) {
        const int index = container->FindChildIndex(formId);
        if (index >= 0) {
            container->ShowChild(index, true);
            return true;
        }
    }
    // Registration precedes the size lookup, so the lookup can find these templates. A form
    // without a size gives false, and no editor is created.
    RegisterConditionsPageTemplates();
    ui::SSize size;
    if (!GetDialogTemplateSize(formId, size))
        return false;
    // The flag is read from po, but the editors work on data.GetPoAndT(), so the caller has to
    // pass a matching pair.
    if (po.GetFieldFlag(1044))
        new CSeparateCollPoAndTEditor(formId, data, container, enteredOnly);
    else
        new CGasCollPoAndTEditor(formId, data, container, enteredOnly);
    return true;
}

// ---- CCollPoAndTEditorBase

CCollPoAndTEditorBase::CCollPoAndTEditorBase(int formId, CGasAdsCollectedData& data, CContainer* host,
                                             bool enteredOnly)
    : CKVIEditor(WithConditionsPageTemplates(formId), host, &data.GetPoAndT(), data.GetHub(), data.GetFileSpec()),
      m_data(&data), m_container(&data.GetPoAndT()), m_enteredOnly(enteredOnly)
{
}

CCollPoAndTEditorBase::~CCollPoAndTEditorBase() = default;

// The base call restores the data, the derived editor then rebuilds its shown choice from them,
// and observers are told last.
void CCollPoAndTEditorBase::Undo()
{
    CKVIEditor::Undo();
    ShowStoredChoice();
    NotifyData();
}

// Returns 1 with the file's state in code, or 1 with code 0 when there is no hub or file key to
// ask about. It returns 0 when the query brings no answer.
int CCollPoAndTEditorBase::QueryFileState(std::uint16_t& code)
{
    code = 0;
    Hub* hub = m_observer.GetHub();
    if (!hub || m_fileKey.IsNull())
        return 1;
    CodeRequest request(0, CodeRequest::kStatusQuery);
    if (hub->NotifyIfRegistered(&m_observer, m_fileKey, request) == 0)
        return 0;
    code = request.GetCode();
    return 1;
}

void CCollPoAndTEditorBase::ApplyFileLocks()
{
    // An unanswered query leaves the present locks as they are instead of applying a guessed
    // state.
    std::uint16_t code = 0;
    if (QueryFileState(code) != 0)
        ApplyFieldLocks(code, true);
}

// Returns null when the form lacks the control, so a caller that uses the result must test it. The
// field is bound to the given value, which must outlive the editor.
CKVField* CCollPoAndTEditorBase::AddNotifyingValue(unsigned id, TFormattedNumeric<double>* value, unsigned label,
                                                   unsigned unit)
{
    if (!CollPoHas(*this, id))
        return nullptr;
    auto* field = new CKVNumericEditField<double>(id, value, label, unit);
    AddField(field);
    // Goes through OnValueChanged and not straight to NotifyData, because the separate editor
    // checks the source before it notifies.
    field->AddCallback(evValueCommitted, this, [this](zEvent*) {
        OnValueChanged();
        return 0;
    });
    return field;
}

void CCollPoAndTEditorBase::AddPoSymbolLabel()
{
    if (!CollPoHas(*this, 11742))
        return;
    const std::array<CUnitText::SUnitChoice, 3> choices{{{38, 10114}, {39, 10118}, {CUnitText::kNoUnit, 0}}};
    AddField(new CUnitText(11742, &units::SatPressureLabel, choices));
    if (CollPoHas(*this, 11744))
        AddField(new CKVStaticField(11744));
}

// The title contains the Po symbol, so both editors call this again from OnUnitChanged when the
// symbol changes.
void CCollPoAndTEditorBase::SetTitleFromPoSymbol()
{
    const CStr title = FormatFromResource(6247) % PoSymbolText();
    SetTitle(title);
    if (m_host && m_host->GetWindow())
        m_host->GetWindow()->SetTitle(title);
}

void CCollPoAndTEditorBase::NotifyData()
{
    m_data->Notify();
}

// ---- CGasCollPoAndTEditor

CGasCollPoAndTEditor::CGasCollPoAndTEditor(int formId, CGasAdsCollectedData& data, CContainer* host,
                                           bool enteredOnly)
    : CCollPoAndTEditorBase(formId, data, host, enteredOnly)
{
    CGasCollPoAndT& c = *m_container;
    // Set before ShownSelection is called, because that method reads m_short.
    m_short = formId == conditionsforms::kPoAndTShort;
    m_selection = ShownSelection();
    PushUndoState();
    // Code n belongs to button first + n. The short form holds codes 0 to 8, the long form 0 to 5
    // with flag 1049 and 0 to 9 without it. Code 5 is therefore button 11767 on the short form and
    // 11715 on the long one.
    const unsigned first = m_short ? 11762 : 11710;
    const unsigned last = m_short ? 11770 : (c.GetFieldFlag(1049) ? 11715 : 11719);
    m_selectionField = new CKVRadioField(first, last, &m_selection);
    AddField(m_selectionField);
    AddLockableField(m_selectionField, kCollPoLockMask);
    m_selectionField->AddCallback(evClicked, this, [this](zEvent*) {
        OnSelectionChanged();
        return 0;
    });
    AddPoSymbolLabel();
    AddNotifyingValue(11741, &c.enteredPo, 0, 11743);
    AddNotifyingValue(11745, &c.enteredTemperature, 11746, 11747);
    if (CollPoHas(*this, 11754)) {
        auto* button = new CKVButtonField(11754);
        AddField(button);
        button->AddCallback(evClicked, this, [this](zEvent*) {
            // The gas name is read at the click, so it is the current one. An empty name is
            // replaced by text 3202.
            const CStr gas = m_data->GetPsatAdsorptive().GetDescription();
            if (GetPsatTableOpener())
                GetPsatTableOpener()(*this, m_container->psatGasPsatVsT, gas.IsEmpty() ? CStr(3202) : gas);
            return 0;
        });
    }
    if (CollPoHas(*this, 11752))
        AddField(new CKVStaticField(11752));
    // The gas the sample's Po tube held: shown for the Po calculated from
    // it, not chosen here (the analysis took it from the conditions).
    if (CollPoHas(*this, 11751))
        AddField(
            new CAdsorptiveComboBox(11751, m_data->GetPsatAdsorptive().GetDescription(), m_data->GetFileManager()));
    if (c.GetFieldFlag(1051))
        AddNotifyingValue(11777, &c.ambientTemperature, 11776, 11778);
    InitializeFields();
    // Hiding follows InitializeFields, and ShowStoredChoice follows the hiding, so the visibility
    // that depends on the choice is decided last.
    CollPoShow(*this, {11748, 11749, 11750, 11755, 11756, 11757, 12617, 12618, 12619}, false);
    if (!c.GetFieldFlag(1051))
        CollPoShow(*this, {11776, 11777, 11778}, false);
    // Without a registered opener the button would have nothing to open, so it is disabled.
    if (auto* b = FindField(11754))
        b->Enable(static_cast<bool>(GetPsatTableOpener()));
    CollPoText(*this, 11752, m_data->GetPsatAdsorptive().GetAdsorptiveName());
    ShowStoredChoice();
    // Called once by hand, so that title and captions carry the current Po symbol before any
    // change of units.
    OnUnitChanged(units::SatPressureLabel, 0);
}

// The highest code is the distance between the first and last button. For 11710 to 11715 it is 5,
// so code 8 has no button there, while 11710 to 11719 accepts it.
bool CGasCollPoAndTEditor::HasButtonFor(std::uint16_t selection) const
{
    // Before the field exists every code counts; the shown choice is
    // settled again once the buttons are there.
    return m_selectionField == nullptr || selection <= m_selectionField->GetLastId() - m_selectionField->GetFirstId();
}

// While a button is checked the pair is decoded from it. The controls therefore match what is
// shown, even where entered points show a stored measured kind as entered.
PoAndTDC::SPair CGasCollPoAndTEditor::ShownPair() const
{
    if (m_selection == kNoChoice)
        return m_container->PairInUse();
    return {PoSelToPoType(m_selection), PoSelToTempType(m_selection)};
}

CStr CGasCollPoAndTEditor::InUseText() const
{
    // The kind the reduction uses, in words, for a pair no button stands for.
    const PoAndTDC::SPair inUse = m_container->PairInUse();
    const CStr po = PoSymbolText();
    // Kind n takes text 51951 + n up to PoMeasureOverSource. A higher kind has no text of its own
    // and is printed as a number through 51962.
    const CStr poKind = inUse.poType <= PoMeasureOverSource
                            ? CStr(FormatFromResource(51951 + static_cast<int>(inUse.poType)) % po)
                            : CStr(FormatFromResource(51962) % po % static_cast<int>(inUse.poType));
    const CStr temperature = inUse.temperatureType == TempEntered ? CStr(51960) : CStr(FormatFromResource(51961) % po);
    return FormatFromResource(51950) % poKind % temperature;
}

// Encodes the pair in use as a button code, substitutes codes for entered points and for the long
// form, and then decodes the result as a check. A code that does not lead back to the pair in use
// gives kNoChoice, apart from the intended substitutions.
std::uint16_t CGasCollPoAndTEditor::ShownSelection() const
{
    const CGasCollPoAndT& c = *m_container;
    // The pair the reduction uses: points collected in absolute-pressure
    // mode reduce a stored measured kind as entered, and so it shows.
    const PoAndTDC::SPair inUse = c.PairInUse();
    std::uint16_t selection = PoAndTDC::GetPoSelection(inUse.temperatureType, inUse.poType);
    // Entered points (no collection flag of their own) show an unusable
    // stored kind as entered too; the stored kind stays until the user
    // chooses.
    if (m_enteredOnly && !c.IsOfferedWithoutMeasurement(selection))
        selection = 5;
    // The long form without flag 1049 has a button for code 8 and shows code 4 there. The other
    // two forms keep code 4, which is inside their groups.
    if (selection == 4 && !c.GetFieldFlag(1049) && !m_short)
        selection = 8;
    // A stored pair no button stands for (Po measured over the source, or a
    // Psat-gas Po with an entered temperature on a form without that
    // choice) is reduced as stored: no button is checked for it, and the
    // note beside the choices names it, rather than showing another kind.
    if (!HasButtonFor(selection) || PoSelToPoType(selection) != inUse.poType ||
        PoSelToTempType(selection) != inUse.temperatureType) {
        // Excuses the two substitutions made above: code 5 for entered points and code 8 for an
        // interval Po. Without this, the replaced codes would fail the comparison and no button
        // would be checked.
        if (!(m_enteredOnly && selection == 5) && !(selection == 8 && inUse.poType == PoMeasureInterval))
            return kNoChoice;
    }
    return selection;
}

void CGasCollPoAndTEditor::ShowStoredChoice()
{
    m_selection = ShownSelection();
    m_selectionField->UpdateControl();
    UpdateControls();
}

void CGasCollPoAndTEditor::OnSelectionChanged()
{
    const std::uint16_t type = PoSelToPoType(m_selection);
    const std::uint16_t temperature = PoSelToTempType(m_selection);
    // Compares with the stored pair, not the pair in use. Choosing what is already stored neither
    // marks the data modified nor notifies, but the controls are still refreshed.
    const bool write = m_container->PoType != type || m_container->temperatureType != temperature;
    if (write) {
        m_container->PoType = type;
        m_container->temperatureType = temperature;
        SetModified(true);
    }
    // Runs before the notification, so the page already matches the new choice when observers
    // react.
    UpdateControls();
    if (write)
        NotifyData();
}

// Sets the enables again from the opener, the choice and the data. The state passed in is not
// needed, because UpdateControls asks for the file state itself.
void CGasCollPoAndTEditor::ReapplyOwnEnables(std::uint16_t)
{
    if (auto* b = FindField(11754))
        b->Enable(static_cast<bool>(GetPsatTableOpener()));
    UpdateControls();
}

void CGasCollPoAndTEditor::UpdateControls()
{
    const CGasCollPoAndT& c = *m_container;
    const PoAndTDC::SPair shown = ShownPair();
    const bool calculated = shown.temperatureType != TempEntered;
    const std::uint16_t type = shown.poType;
    CollPoShow(*this, {11745, 11746, 11747}, !calculated);
    // The note is visible while no button is checked, and it then names the pair the reduction
    // uses.
    ShowControl(11731, m_selection == kNoChoice);
    if (m_selection == kNoChoice)
        CollPoText(*this, 11731, InUseText());
    // With flag 1032 the entered Po stays visible and is disabled for the other kinds. Without the
    // flag it is hidden.
    if (c.GetFieldFlag(1032))
        CollPoEnable(*this, {11741, 11742, 11743, 11744}, type == PoEntered);
    else
        CollPoShow(*this, {11741, 11742, 11743, 11744}, type == PoEntered);
    const bool psat = type == PoCalculateFromPsat;
    CollPoShow(*this, {11754, 11752, 11753, 11740, 11751}, psat);
    EnableControl(11751, false);
    // Buttons 11766, 11767 and 11770 are codes 4, 5 and 8 of the group that starts at 11762. Code
    // 4 needs a positive interval Po at minute 0 or measured points, and code 8 needs measured
    // points.
    if (c.GetFieldFlag(1032)) {
        const bool measured = !c.measuredPoPoints.IsEmpty();
        m_selectionField->EnableButton(11766,
                                       !m_enteredOnly && (c.intervalPoPoints.GetPoAtMinutes(0) > 0.0 || measured));
        m_selectionField->EnableButton(11770, !m_enteredOnly && measured);
        m_selectionField->EnableButton(11767, true);
        if (m_enteredOnly)
            m_selectionField->SetButtonText(11767, FormatFromResource(6270) % PoSymbolText());
    } else {
        for (int i = 0; i <= 9; ++i) {
            // These codes stay on offer for entered points, though HasDataForSelection must still
            // agree. Code 4, for example, is disabled for entered points even when its data exist.
            const bool always = i == 0 || i == 2 || i == 3 || i == 5;
            const bool enable = (always || !m_enteredOnly) && c.HasDataForSelection(i);
            m_selectionField->EnableButton(11710u + static_cast<unsigned>(i), enable);
            EnableControl(11720u + static_cast<unsigned>(i), enable);
        }
    }
    // Comes last, so that the state of the file is applied on top of the enables set above.
    ApplyFileLocks();
}

void CGasCollPoAndTEditor::OnUnitChanged(const CUnitCategory& category, std::int16_t)
{
    if (!CollPoIsSymbolCategory(category))
        return;
    SetTitleFromPoSymbol();
    const unsigned first = m_selectionField->GetFirstId();
    const unsigned count = m_selectionField->GetLastId() - first + 1;
    // Caption controls are numbered for codes 0 to 10, but buttons end with the group. A group of
    // six gets button texts for codes 0 to 5, and absent caption controls are skipped by
    // CollPoText.
    for (std::uint16_t i = 0; i <= 10; ++i) {
        const CStr caption = m_enteredOnly && i == 5 ? CStr(FormatFromResource(6270) % PoSymbolText()) : PoAndTDC::FormatPoLabel(i, true);
        CollPoText(*this, 11720u + i, caption);
        if (i < count)
            m_selectionField->SetButtonText(first + i, caption);
    }
}

// ---- CSeparateCollPoAndTEditor

CSeparateCollPoAndTEditor::CSeparateCollPoAndTEditor(int formId, CGasAdsCollectedData& data, CContainer* host,
                                                     bool enteredOnly)
    : CCollPoAndTEditorBase(formId, data, host, enteredOnly)
{
    CGasCollPoAndT& c = *m_container;
    PushUndoState();
    // Option n belongs to button 12600 + n. The field is bound here, but it receives the pair in
    // use from ShowStoredChoice at the end of the constructor.
    m_optionField = new CKVRadioField(12600, c.GetFieldFlag(1049) ? 12607 : 12606, &m_option);
    AddField(m_optionField);
    AddLockableField(m_optionField, kCollPoLockMask);
    m_optionField->AddCallback(evClicked, this, [this](zEvent*) {
        OnPoOptionChanged();
        return 0;
    });
    m_temperatureField = new CKVRadioField(12610, 12611, &m_temperatureType);
    AddField(m_temperatureField);
    AddLockableField(m_temperatureField, kCollPoLockMask);
    // Both groups share one handler, because Po kind and temperature kind are compared, written
    // and checked as a pair.
    m_temperatureField->AddCallback(evClicked, this, [this](zEvent*) {
        OnPoOptionChanged();
        return 0;
    });
    if (CKVField* f = AddNotifyingValue(12613, &c.poOverSample, 12612, 12614))
        f->Hide();
    if (CollPoHas(*this, 12616)) {
        auto* gas = new CKVStaticField(12616);
        AddField(gas);
        m_optionField->EnableWhenSelected(gas, 12604);
    }
    // The sample's Psat gas. Where the gas's own properties give the bath
    // temperature (flag 8203) it is picked from the adsorptive files or
    // renamed by a typed name, and its button opens its own editor beside
    // this one. Otherwise the Po comes from the gas's saturation-pressure
    // list, which a new gas would not change: the gas is only named, and
    // the list has a button of its own where the form holds one.
    const bool gasProperties = c.GetFieldFlag(CGasCollPoAndT::kFlagGasPropertySource);
    if (CollPoHas(*this, 11751)) {
        m_psatGasSelector = new CLocalAdsorptiveCombo(11751, &m_data->GetPsatAdsorptive().GetAdsorptivePart());
        AddField(m_psatGasSelector);
        if (gasProperties) {
            AddLockableField(m_psatGasSelector, kCollPoLockMask);
            m_optionField->EnableWhenSelected(m_psatGasSelector, 12604);
            // The selector works on the adsorptive inside the data, so there is no value to copy
            // back. The handler refreshes the name, marks the change and notifies.
            m_psatGasSelector->SetOnAdsorptiveChanged([this] {
                CollPoText(*this, 12616, m_data->GetPsatAdsorptive().GetDescription());
                SetModified(true);
                NotifyData();
            });
        }
    }
    if (gasProperties && CollPoHas(*this, 12615)) {
        auto* edit = new CKVButtonField(12615);
        AddField(edit);
        m_optionField->EnableWhenSelected(edit, 12604);
        edit->AddCallback(evClicked, this, [this](zEvent*) {
            OnEditPsatAdsorptive();
            return 0;
        });
    }
    if (!gasProperties) {
        if (CollPoHas(*this, 11752)) {
            auto* name = new CKVStaticField(11752);
            AddField(name);
            m_optionField->EnableWhenSelected(name, 12604);
        }
        if (CollPoHas(*this, 11754)) {
            auto* table = new CKVButtonField(11754);
            AddField(table);
            m_optionField->EnableWhenSelected(table, 12604);
            table->AddCallback(evClicked, this, [this](zEvent*) {
                OnEditPsatTable();
                return 0;
            });
        }
    }
    if (CKVField* po = AddNotifyingValue(11741, &c.enteredPo, 11742, 11743))
        m_optionField->EnableWhenSelected(po, 12606);
    // Not tied to a button as the entered Po is. UpdateControls enables it from m_temperatureType,
    // which can also change without a click on the temperature group.
    AddNotifyingValue(11745, &c.enteredTemperature, 11746, 11747);
    if (c.GetFieldFlag(1051))
        AddNotifyingValue(11777, &c.ambientTemperature, 11776, 11778);
    InitializeFields();
    // The caption of the Po over the sample; the form's own while the text
    // is not in the resources (a blank button names nothing).
    if (const CStr overSample(8268); CollPoHas(*this, 12613) && !overSample.IsEmpty())
        m_optionField->SetButtonText(12601, overSample);
    // An interval form holds the combined editor's choices as well: this
    // editor's own take their place.
    if (CollPoHas(*this, kCombinedChoiceGroup)) {
        CollPoShow(*this, {kCombinedChoiceGroup, 11731}, false);
        CollPoShow(*this, {kSeparatePoGroup, kSeparateTemperatureGroup, 12616, 12615}, true);
    }
    CollPoShow(*this, {12612, 12613, 12614, 12617, 12618, 12619}, false);
    // The field exists only where the gas's properties are used. Elsewhere the form's button has
    // no handler, so it is hidden again after the block above may have shown it.
    if (!FindField(12615))
        ShowControl(12615, false);
    // The gas's own editor holds its list where its properties give the
    // bath temperature: the form's name and list button have no use then.
    if (gasProperties)
        CollPoShow(*this, {11752, 11754}, false);
    if (!gasProperties) {
        CollPoShow(*this, {11755, 11756}, false);
        if (m_psatGasSelector)
            m_psatGasSelector->Disable();
        if (auto* table = FindField(11754); table && !GetPsatTableOpener())
            table->Disable();
    }
    if (!c.GetFieldFlag(1049))
        ShowControl(12607, false);
    if (!c.GetFieldFlag(1051))
        CollPoShow(*this, {11776, 11777, 11778}, false);
    OnUnitChanged(units::SatPressureLabel, 0);
    ShowStoredChoice();
}

void CSeparateCollPoAndTEditor::Undo()
{
    // The gas first, so that the observers the base undo tells see it back.
    if (m_psatGasSelector)
        m_psatGasSelector->RestoreAdsorptive();
    CCollPoAndTEditorBase::Undo();
}

void CSeparateCollPoAndTEditor::ShowStoredChoice()
{
    const CGasCollPoAndT& c = *m_container;
    // The pair the reduction uses (a measured kind of points collected in
    // absolute-pressure mode counts as entered); entered points show a
    // measured kind as entered too. The stored kind stays until the user
    // chooses.
    const PoAndTDC::SPair inUse = c.PairInUse();
    // Entered and calculated from the temperature need no measurement, so these two kinds are
    // shown as they are even for entered points.
    const bool unusable = m_enteredOnly && inUse.poType != PoEntered && inUse.poType != PoCalculateFromT;
    m_option = PoOptionFromPoType(unusable ? std::uint16_t{PoEntered} : inUse.poType);
    // The temperature group has positions 0 and 1, so a higher code is shown as 0 to keep the
    // index inside the group.
    m_temperatureType = inUse.temperatureType <= 1 ? inUse.temperatureType : 0;
    UpdateControls();
}

// Unlike ShowStoredChoice, this writes: turning the mode on replaces a stored measured kind by the
// entered one. Turning it off does not bring the earlier kind back. Observers are told in both
// cases.
void CSeparateCollPoAndTEditor::SetEnteredOnly(bool enteredOnly)
{
    m_enteredOnly = enteredOnly;
    if (enteredOnly && m_container->PoType != PoEntered && m_container->PoType != PoCalculateFromT) {
        m_container->PoType = PoEntered;
        SetModified(true);
    }
    ShowStoredChoice();
    NotifyData();
}

void CSeparateCollPoAndTEditor::OnPoOptionChanged()
{
    CGasCollPoAndT& c = *m_container;
    const std::uint16_t type = PoTypeFromPoOption(m_option);
    // Option 5 goes with an entered temperature, so the other kind is overruled here, and
    // UpdateControls disables button 12611 to match.
    if (m_option == 5)
        m_temperatureType = TempEntered;
    if (c.PoType != type || c.temperatureType != m_temperatureType) {
        c.PoType = type;
        c.temperatureType = m_temperatureType;
        SetModified(true);
    }
    // Needs the new pair already stored, since the source comes from the container. It can reset
    // part of the pair, so it runs before the controls are refreshed and observers are told.
    CheckMeasuredValues();
    UpdateControls();
    NotifyData();
}

void CSeparateCollPoAndTEditor::OnValueChanged()
{
    // A newly entered Po can leave the derived bath temperature without a value, so the source is
    // checked after each edit as well.
    CheckMeasuredValues();
    NotifyData();
}

// Tests the derived quantities: Po from the Psat gas at each collected point, and the temperature
// from Po. A failure resets that half of the pair to entered and tells the user. Other pairs
// return at once, as does a container that gives no source.
void CSeparateCollPoAndTEditor::CheckMeasuredValues()
{
    CGasCollPoAndT& c = *m_container;
    const PoAndTDC::SPair inUse = c.PairInUse();
    if (inUse.poType != PoCalculateFromPsat && inUse.temperatureType != TempCalculatedFromPo)
        return;
    // The shared pointer keeps this source alive while the stored kind is changed and the message
    // is open.
    const std::shared_ptr<CPoAndT> source = c.GetPoSource();
    if (!source)
        return;
    if (inUse.poType == PoCalculateFromPsat) {
        const CGasCollPressTable& points = m_data->GetPressureTable();
        for (std::uint16_t i = 0; i < points.GetCount(); ++i) {
            // The source expects milliseconds, while the points give minutes. The cast drops a
            // fraction before the multiplication, so minute 90 becomes 5,400,000.
            const std::uint32_t ms = static_cast<std::uint32_t>(points.GetAt(i).GetMinutes()) * 60000u;
            // A source reports a missing Po as 0, so any positive value passes. The first point
            // that fails ends the check, which gives one message instead of one for each point.
            if (source->GetPoAt(&ms) > 0.0)
                continue;
            // The page copy and the stored kind change together, and the button is redrawn before
            // the message opens.
            m_option = PoOptionFromPoType(PoEntered);
            c.PoType = PoEntered;
            m_optionField->UpdateControl();
            // The bath temperature at the point that failed, where the Psat
            // gas gives one; the source's own otherwise.
            const auto* psat = dynamic_cast<const CPoFromPsat*>(source.get());
            const double temperature = psat != nullptr ? psat->GetAnalysisTemperatureAt(ms)
                                                       : source->GetAnalysisTemperature();
            const CStr bath = DBathTemp(temperature).GetTextWithLabel(0);
            CUserMessage::ShowError(FormatFromResource(6254) % PoSymbolText() % bath);
            return;
        }
    }
    // A temperature of 0 means the gas has no saturation temperature at the Po used. The message
    // names the mean Po, so the user can see which pressure failed.
    if (inUse.temperatureType == TempCalculatedFromPo && source->GetAnalysisTemperature() <= 0.0) {
        c.temperatureType = TempEntered;
        m_temperatureType = TempEntered;
        m_temperatureField->UpdateControl();
        CUserMessage::ShowError(FormatFromResource(6255) % DPoPress(source->GetMeanPo()).GetTextWithLabel(0));
    }
}

// Without the gas-property flag the gas is named but not chosen, so the selector is disabled again
// here, as is a table button without an opener.
void CSeparateCollPoAndTEditor::ReapplyOwnEnables(std::uint16_t)
{
    if (!m_container->GetFieldFlag(CGasCollPoAndT::kFlagGasPropertySource)) {
        if (m_psatGasSelector)
            m_psatGasSelector->Disable();
        if (auto* table = FindField(11754); table && !GetPsatTableOpener())
            table->Disable();
    }
    UpdateControls();
}

void CSeparateCollPoAndTEditor::UpdateControls()
{
    const CGasCollPoAndT& c = *m_container;
    // The radio fields are redrawn first, because callers may have changed m_option or
    // m_temperatureType without a click on that group.
    m_optionField->UpdateControl();
    m_temperatureField->UpdateControl();
    CollPoShow(*this, {11748, 11749, 11750}, false);
    const bool measured = !c.measuredPoPoints.IsEmpty();
    // A button is enabled when its data exist or when it is the current choice. With option 4
    // shown and no Psat points, 12604 stays enabled, and it is disabled once another option is
    // chosen.
    m_optionField->EnableButton(12600, measured || m_option == 0);
    m_optionField->EnableButton(12601, c.havePoOverSample != 0 || m_option == 1);
    m_optionField->EnableButton(12602, measured || m_option == 2);
    m_optionField->EnableButton(12603, !c.overSourcePoPoints.IsEmpty() || m_option == 3);
    m_optionField->EnableButton(12604, !c.psatPoPoints.IsEmpty() || m_option == 4);
    m_optionField->EnableButton(12607, !c.intervalPoPoints.IsEmpty() || m_option == 7);
    // Options 5 and 6 need no measured points, so they stay available whatever was collected.
    m_optionField->EnableButton(12605, true);
    m_optionField->EnableButton(12606, true);
    m_temperatureField->EnableButton(12611, m_option != 5);
    m_temperatureField->EnableButton(12610, true);
    EnableField(11745, m_temperatureType == TempEntered);
    CollPoText(*this, 12616, m_data->GetPsatAdsorptive().GetDescription());
    CollPoText(*this, 11752, m_data->GetPsatAdsorptive().GetAdsorptiveName());
    // Last for the same reason as in the combined editor: the file's state has to act on the
    // enables set above.
    ApplyFileLocks();
}

void CSeparateCollPoAndTEditor::OnEditPsatAdsorptive()
{
    OpenPsatAdsorptiveInChild(*this, m_data->GetPsatAdsorptive(), m_psatGasSelector);
}

void CSeparateCollPoAndTEditor::OnEditPsatTable()
{
    // The table can be edited only with a button on the form and a registered opener, so both are
    // tested before the opener is called.
    if (!CollPoHas(*this, 11754) || !GetPsatTableOpener())
        return;
    // The heading uses the text the selector shows. Without a selector or with an empty text it is
    // text 3202.
    const CStr shown = m_psatGasSelector ? m_psatGasSelector->GetText() : CStr();
    GetPsatTableOpener()(*this, m_container->psatGasPsatVsT, shown.IsEmpty() ? CStr(3202) : shown);
}

void CSeparateCollPoAndTEditor::OnUnitChanged(const CUnitCategory& category, std::int16_t)
{
    if (!CollPoIsSymbolCategory(category))
        return;
    SetTitleFromPoSymbol();
    const CStr symbol = PoSymbolText();
    // Texts 10114 and 10118 are the two spellings of the symbol, and this picks the one not in
    // use, which the captions may still contain.
    const CStr other = symbol == CStr(10114) ? CStr(10118) : CStr(10114);
    ui::IWindow* w = GetWnd();
    // Without a window there is nothing to rewrite, and with equal spellings the symbol would just
    // be replaced by itself.
    if (!w || other == symbol)
        return;
    // Goes through every control of the window instead of rebuilding captions from codes, so the
    // form's own labels are converted too. A text without the other spelling is not set again.
    for (ui::IControl* control : w->GetControls()) {
        CStr text = control->GetText();
        if (text.ReplaceFrom(other, symbol) > 0)
            control->SetText(text);
    }
}
