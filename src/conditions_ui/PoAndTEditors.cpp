#include "conditions_ui/PoAndTEditors.h"

#include "conditions_ui/AdsorptiveComboBox.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions_ui/ConditionsEditorSupport.h"
#include "conditions_ui/ConditionsPageTemplates.h"
#include "conditions/PoAndTDC.h"
#include "datafiles/CodeRequest.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CContainer.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVStaticField.h"
#include "forms/CUnitText.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/Windows.h"

#include <array>
#include <sstream>

namespace {

// Request kind by which an editor tells the file's other holders that the
// data changed.
constexpr std::int32_t kPoTDataChanged = 6;
constexpr std::uint16_t kPoTLockMaskFixed = 7;
// Form of the saturation-pressure list editor.
constexpr int kPsatTableForm = 1379;
// The group box around the combined form's Po and temperature choices.
constexpr unsigned kChoicesGroup = 11700;

PsatTableOpener& PsatOpenerSlot()
{
    static PsatTableOpener opener;
    return opener;
}

PsatAdsorptiveOpener& PsatAdsorptiveOpenerSlot()
{
    static PsatAdsorptiveOpener opener;
    return opener;
}

void PoTShow(CKVBaseView& view, std::initializer_list<unsigned> ids, bool show)
{
    for (unsigned id : ids)
        view.ShowControl(id, show);
}

void PoTSetControlText(CKVBaseView& view, unsigned id, const CStr& text)
{
    if (ui::IWindow* w = view.GetWnd())
        if (ui::IControl* c = w->FindControl(id))
            c->SetText(text);
}

bool PoTIsMeasuredCalcType(std::uint16_t poType)
{
    return poType == 1 || poType == 2 || poType == 3 || poType == 5 || poType == 6 || poType == 8;
}

} // namespace

int PoAndTEditorTemplate(const CGasAdsAnalysisCond& conditions, bool tableEditor)
{
    return PoAndTPageForm(conditions.GetSubsetOptions(), tableEditor);
}

bool IsSeparatePoAndTForm(int formId)
{
    return formId == conditionsforms::kPoAndTSeparate;
}

void SetPsatTableOpener(PsatTableOpener opener)
{
    PsatOpenerSlot() = std::move(opener);
}

const PsatTableOpener& GetPsatTableOpener()
{
    return PsatOpenerSlot();
}

void SetPsatAdsorptiveOpener(PsatAdsorptiveOpener opener)
{
    PsatAdsorptiveOpenerSlot() = std::move(opener);
}

const PsatAdsorptiveOpener& GetPsatAdsorptiveOpener()
{
    return PsatAdsorptiveOpenerSlot();
}

// ---- CPoAndTEditor

CPoAndTEditor::CPoAndTEditor(int formId, CGasAdsAnalysisCond& conditions, CContainer* host)
    : CKVIEditor(WithConditionsPageTemplates(formId), host, &conditions.poAndT, conditions.GetHub(),
                 conditions.GetFileSpec()),
      m_conditions(&conditions), m_options(&conditions.poAndT), m_savedPsatGasName(conditions.poAndT.psatGasName),
      m_savedPsatGasDescription(conditions.poAndT.psatGasDescription),
      m_savedPsatGasPsatVsT(conditions.poAndT.psatGasPsatVsT),
      m_savedPsatGasManifoldPressure(conditions.poAndT.psatGasManifoldPressure)
{
}

CPoAndTEditor::~CPoAndTEditor() = default;

std::uint16_t CPoAndTEditor::LockMask() const
{
    return m_options->GetFieldFlag(8202) ? 5 : 7;
}

int CPoAndTEditor::QueryFileState(std::uint16_t& code)
{
    std::uint16_t state = 0;
    const int answer = AskHolders(state);
    if (answer == 0)
        return 0;
    if (answer == 1) {
        code = state;
        return 1;
    }
    return 2;
}

void CPoAndTEditor::AddValueField(unsigned id, TFormattedNumeric<double>* value, unsigned label, unsigned unit,
                                  std::uint16_t mask)
{
    if (!ConditionsFormHasControl(GetTemplateId(), id))
        return;
    auto* field = new CKVNumericEditField<double>(id, value, label, unit);
    AddField(field);
    AddLockableField(field, mask);
}

void CPoAndTEditor::AddPoSymbolLabel(unsigned id, std::uint16_t mask)
{
    if (!ConditionsFormHasControl(GetTemplateId(), id))
        return;
    const std::array<CUnitText::SUnitChoice, 3> choices{
        {{38, 10114}, {39, 10118}, {CUnitText::kNoUnit, 0}}};
    auto* label = new CUnitText(id, &units::SatPressureLabel, choices);
    AddField(label);
    AddLockableField(label, mask);
    if (ConditionsFormHasControl(GetTemplateId(), 11744)) {
        auto* equals = new CKVStaticField(11744);
        AddField(equals);
        AddLockableField(equals, mask);
    }
}

void CPoAndTEditor::AddPsatTableButton(std::uint16_t mask)
{
    if (ConditionsFormHasControl(GetTemplateId(), 11752))
        AddField(new CKVStaticField(11752));
    if (!ConditionsFormHasControl(GetTemplateId(), 11754))
        return;
    auto* button = new CKVButtonField(11754);
    AddField(button);
    AddLockableField(button, mask);
    button->AddCallback(evClicked, this, [this](zEvent*) {
        OnEditPsatTable();
        return 0;
    });
}

void CPoAndTEditor::AddPsatGasCombo()
{
    if (!ConditionsFormHasControl(GetTemplateId(), 11751))
        return;
    m_psatGasCombo = new CAdsorptiveComboBox(11751, m_options->psatGasDescription, m_conditions->GetFileManager());
    AddField(m_psatGasCombo);
    m_psatGasCombo->AddCallback(evSelChanged, this, [this](zEvent*) {
        OnPsatGasSelected();
        return 0;
    });
}

void CPoAndTEditor::OnPsatGasSelected(bool byUser)
{
    if (!m_psatGasCombo)
        return;
    PoAndTDC& o = *m_options;
    // The page is modified only when the user's choice changed the gas. The
    // page also reads the chosen gas again each time it opens: that is no
    // change of the user's, so closing a page only looked at asks nothing
    // (a new sample's defaults differ from any gas file, for one).
    std::ostringstream before;
    o.Write(before);
    bool read = false;
    if (CGasAdsAdsorptiveData* gas = m_psatGasCombo->GetSelectedAdsorptive()) {
        o.psatGasName = gas->GetAdsorptiveName();
        o.psatGasDescription = gas->GetDescription();
        o.psatGasPsatVsT = gas->GetPsatVsTData();
        o.psatGasManifoldPressure = gas->GetData().manifoldPressure.GetValue();
        read = true;
    } else if (const int sel = m_psatGasCombo->GetSelection(); sel >= 0 && m_psatGasCombo->GetItemData(sel) < 0) {
        o.psatGasName = m_savedPsatGasName;
        o.psatGasDescription = m_savedPsatGasDescription;
        o.psatGasPsatVsT = m_savedPsatGasPsatVsT;
        o.psatGasManifoldPressure = m_savedPsatGasManifoldPressure;
        read = true;
    }
    if (read) {
        std::ostringstream after;
        o.Write(after);
        if (byUser && after.str() != before.str())
            SetModified(true);
    }
    UpdateRangeCaptions();
}

void CPoAndTEditor::OnEditPsatTable()
{
    if (!ConditionsFormHasControl(GetTemplateId(), 11752) || !GetPsatTableOpener())
        return;
    // The list's editor, when the document frame already shows it.
    if (m_host) {
        const int child = m_host->FindChildIndex(kPsatTableForm);
        if (child >= 0) {
            m_host->ShowChild(child, true);
            return;
        }
    }
    GetPsatTableOpener()(*this, m_options->psatGasPsatVsT,
                         m_options->psatGasDescription.IsEmpty() ? CStr(3202) : m_options->psatGasDescription);
}

void CPoAndTEditor::UpdateRangeCaptions()
{
    const CPsatVsTDC& list = m_options->psatGasPsatVsT;
    const std::uint32_t n = list.GetCount();
    const double firstP = n ? list.GetPsat(0) : 0.0;
    const double lastP = n ? list.GetPsat(n - 1) : 0.0;
    const double firstT = n ? list.GetTemperature(0) : 0.0;
    const double lastT = n ? list.GetTemperature(n - 1) : 0.0;
    PoTSetControlText(*this, 11755,
                      FormatFromResource(6250) % DPoPress(firstP).GetDisplayText().Trim() %
                          DPoPress(lastP).GetDisplayText().Trim() % DPoPress().GetUnitsText());
    PoTSetControlText(*this, 11756,
                      FormatFromResource(6251) % DBathTemp(firstT).GetDisplayText().Trim() %
                          DBathTemp(lastT).GetDisplayText().Trim() % DBathTemp().GetUnitsText());
    PoTSetControlText(*this, 11752, m_options->psatGasName);
}

void CPoAndTEditor::SetModified(bool modified)
{
    if (modified) {
        if (Hub* hub = m_observer.GetHub(); hub && !m_fileKey.IsNull()) {
            CodeRequest changed(0, kPoTDataChanged);
            hub->Notify(&m_observer, m_fileKey, changed);
        }
    }
    CKVIEditor::SetModified(modified);
}

void CPoAndTEditor::OnFileStateNotify(const SHubKey& key, const CBaseRequest& request)
{
    if (request.GetFlags() == CodeRequest::kFlags && request.GetClass() == kPoTDataChanged)
        UpdateRangeCaptions();
    CKVIEditor::OnFileStateNotify(key, request);
}

void CPoAndTEditor::ReapplyOwnEnables(std::uint16_t)
{
    if (CKVButtonField* b = dynamic_cast<CKVButtonField*>(FindField(11754)))
        b->Enable(static_cast<bool>(GetPsatTableOpener()));
}

void CPoAndTEditor::OnUnitChanged(const CUnitCategory& category, std::int16_t)
{
    if (&category == &units::GasPressure || &category == &units::AbsAnlTemp) {
        UpdateRangeCaptions();
        return;
    }
    if (&category == &units::SatPressureLabel || &category == &units::GasPressureSym)
        UpdatePoCaptions();
}

void CPoAndTEditor::FitFrameLater()
{
    ui::PostTask([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (!alive.expired())
            FitHostToPage(*this);
    });
}

void CPoAndTEditor::Undo()
{
    CKVIEditor::Undo();
    ShowStoredChoice();
}

// ---- CCombinedPoAndTEditor

CCombinedPoAndTEditor::CCombinedPoAndTEditor(int formId, CGasAdsAnalysisCond& conditions, CContainer* host,
                                             bool absolute)
    : CPoAndTEditor(formId, conditions, host), m_absolute(absolute)
{
    PoAndTDC& o = *m_options;
    m_short = o.GetFieldFlag(1032);
    m_selection = absolute ? 5 : PoAndTDC::GetPoSelection(o.temperatureType, o.PoType);
    PushUndoState();
    // An absolute-pressure analysis has an entered Po and temperature: the
    // page writes them, whatever pair a file written elsewhere still held,
    // so that clearing the switch later starts from what the page showed.
    // Nothing else changes for the run (it reads the same pair either way),
    // so the page is not marked changed; the page's undo gives the pair back.
    if (absolute) {
        o.PoType = PoEntered;
        o.temperatureType = TempEntered;
    }
    std::uint16_t code = 0;
    const int answer = QueryFileState(code);
    if (answer == 0) {
        InitializeFields();  // another holder refused: the page stays empty
        return;
    }
    m_lockState = answer == 2 ? 8 : code;
    const std::uint16_t mask = m_short ? kPoTLockMaskFixed : LockMask();
    const unsigned first = m_short ? 11762 : 11710;
    const unsigned last = m_short ? 11770 : 11719;
    // The field clamps a code it has no button for (10, or 9 and 10 in the
    // short form) to 0 in the editor's own copy; the options keep their pair.
    m_selectionField = new CKVRadioField(first, last, &m_selection);
    AddField(m_selectionField);
    AddLockableField(m_selectionField, mask);
    m_selectionField->AddCallback(evClicked, this, [this](zEvent*) {
        OnSelectionChanged();
        return 0;
    });
    AddValueField(11741, &o.enteredPo, 0, 11743, mask);
    AddValueField(12618, &o.calcTempPo, 12617, 12619, mask);
    AddPoSymbolLabel(11742, mask);
    AddValueField(11748, &o.poInterval, 11749, 11750, mask);
    AddValueField(11745, &o.enteredTemperature, 11746, 11747, mask);
    AddValueField(11777, &o.ambientTemperature, 11776, 11778, mask);
    AddPsatTableButton(mask);
    AddPsatGasCombo();
    if (m_short)
        if (CKVField* po = FindField(11741))
            m_selectionField->EnableWhenSelected(po, 11767);
    InitializeFields();
    // The chosen Psat gas is read again from its adsorptive file, so that a
    // saturation-pressure list edited there since reaches these conditions.
    // The conditions of a running or finished analysis keep the gas it used.
    if (!Locked())
        OnPsatGasSelected(false);
    if (!o.GetFieldFlag(1051))
        PoTShow(*this, {11776, 11777, 11778}, false);
    if (CKVButtonField* b = dynamic_cast<CKVButtonField*>(FindField(11754)))
        b->Enable(static_cast<bool>(GetPsatTableOpener()));
    UpdateControls();
    ApplyFieldLocks(m_lockState, true);
    if (Locked()) {
        m_selectionField->Disable();
        EnableField(11741, false);
        EnableField(11745, false);
        if (ConditionsFormHasControl(GetTemplateId(), 11752))
            for (unsigned id : {11740u, 11751u, 11752u})
                EnableControl(id, false);
        for (unsigned id = 11710; id <= 11729; ++id)
            EnableControl(id, false);
    }
    UpdateRangeCaptions();
    UpdatePoCaptions();
}

void CCombinedPoAndTEditor::ReapplyOwnEnables(std::uint16_t state)
{
    CPoAndTEditor::ReapplyOwnEnables(state);
    m_lockState = state;
    UpdateControls();
}

void CCombinedPoAndTEditor::OnSelectionChanged()
{
    if (m_selection <= 9) {
        const std::uint16_t poType = PoSelToPoType(m_selection);
        const std::uint16_t tempType = PoSelToTempType(m_selection);
        if (m_options->PoType != poType || m_options->temperatureType != tempType) {
            m_options->PoType = poType;
            m_options->temperatureType = tempType;
            SetModified(true);
        }
    }
    UpdateControls();
}

void CCombinedPoAndTEditor::UpdateControls()
{
    if (!m_selectionField)
        return;
    for (unsigned id = 11740; id <= 11757; ++id)
        ShowControl(id, false);
    PoTShow(*this, {12617, 12618, 12619}, false);
    if (Locked() || m_absolute)
        m_selectionField->Disable();
    else
        m_selectionField->Enable(true);
    const bool flag1029 = m_options->GetFieldFlag(1029);
    auto poGroup = [this] { PoTShow(*this, {11741, 11742, 11743, 11744}, true); };
    auto bathGroup = [this] { PoTShow(*this, {11745, 11746, 11747}, true); };
    auto intervalGroup = [this] { PoTShow(*this, {11748, 11749, 11750}, true); };
    bool calcGroup = false;
    switch (m_selection) {
    case 0:
        PoTShow(*this, {11751, 11752, 11753, 11754, 11755, 11756, 11740}, true);
        calcGroup = true;
        break;
    case 1:
        intervalGroup();
        calcGroup = true;
        break;
    case 2:
        poGroup();
        ShowControl(11757, true);
        calcGroup = true;
        break;
    case 3:
        bathGroup();
        ShowControl(11757, true);
        break;
    case 4:
        if (flag1029)
            poGroup();
        else
            intervalGroup();
        bathGroup();
        break;
    case 5:
    case 6:
        poGroup();
        bathGroup();
        break;
    case 8:
        bathGroup();
        if (flag1029)
            PoTShow(*this, {11741, 11742}, true);
        break;
    case 7:
    case 9:
        bathGroup();
        break;
    default:
        break;
    }
    if (calcGroup) {
        // The calculated temperature's Po belongs to the shown choice.
        const bool shown = PoAndTDC::IsCalculatedTemperaturePo(
            {PoSelToPoType(m_selection), PoSelToTempType(m_selection)});
        PoTShow(*this, {12617, 12618, 12619}, shown);
        if (shown && !Locked())
            EnableField(12618, true);
    }
    if (m_absolute)
        PoTShow(*this, {11741, 11742, 11743, 11744}, false);
    // A choice may show a row wider than those the frame was sized for (the
    // Po of a calculated temperature).
    FitFrameLater();
}

void CCombinedPoAndTEditor::SetAbsolutePressureMode(bool absolute)
{
    m_absolute = absolute;
    if (absolute) {
        m_options->PoType = PoEntered;
        m_options->temperatureType = TempEntered;
        m_selection = 5;
    } else {
        m_selection = PoAndTDC::GetPoSelection(m_options->temperatureType, m_options->PoType);
    }
    if (m_selectionField) {
        if (m_selection > m_selectionField->GetLastId() - m_selectionField->GetFirstId())
            m_selection = 0;
        m_selectionField->UpdateControl();
    }
    UpdateControls();
    UpdatePoCaptions();
}

void CCombinedPoAndTEditor::ShowStoredChoice()
{
    m_selection = m_absolute ? 5 : PoAndTDC::GetPoSelection(m_options->temperatureType, m_options->PoType);
    if (!m_selectionField)
        return;
    if (m_selection > m_selectionField->GetLastId() - m_selectionField->GetFirstId())
        m_selection = 0;
    m_selectionField->UpdateControl();
    UpdateControls();
}

void CCombinedPoAndTEditor::UpdatePoCaptions()
{
    const CStr title = FormatFromResource(6247) % PoSymbolText();
    SetTitle(title);
    if (m_host && m_host->GetWindow())
        m_host->GetWindow()->SetTitle(title);
    // The choices' group is titled as the page: "P° and temperature" once
    // that symbol is picked.
    PoTSetControlText(*this, kChoicesGroup, title);
    for (std::uint16_t i = 0; i <= 10; ++i) {
        const CStr caption = m_absolute && i == 5 ? CStr(FormatFromResource(6270) % PoSymbolText())
                                                  : PoAndTDC::FormatPoLabel(i, false);
        PoTSetControlText(*this, 11720u + i, caption);
        if (m_selectionField && i <= m_selectionField->GetLastId() - m_selectionField->GetFirstId())
            m_selectionField->SetButtonText(m_selectionField->GetFirstId() + i, caption);
    }
    FitFrameLater();
}

// ---- CSeparatePoAndTEditor

void CSeparatePoAndTEditor::Undo()
{
    CPoAndTEditor::Undo();
    if (m_psatGasSelector)
        m_psatGasSelector->RestoreAdsorptive();
}

CSeparatePoAndTEditor::CSeparatePoAndTEditor(int formId, CGasAdsAnalysisCond& conditions, CContainer* host,
                                             bool absolute)
    : CPoAndTEditor(formId, conditions, host), m_absolute(absolute)
{
    PoAndTDC& o = *m_options;
    PushUndoState();
    // A model that cannot measure Po for each point measures it at an
    // interval: a stored "measure each" becomes that, and the page says so.
    const bool noEach = o.GetFieldFlag(1054) || IsOptionKeySet(20);
    if (noEach && o.PoType == PoMeasureEach) {
        o.PoType = PoMeasureInterval;
        SetModified(true);
    }
    // Absolute pressures allow only an entered Po or one calculated from the
    // temperature; as on the combined form the page writes it unmarked.
    if (absolute && o.PoType != PoEntered && o.PoType != PoCalculateFromT)
        o.PoType = PoEntered;
    const std::int32_t shownOption = ShownOption();
    m_option = shownOption;
    m_temperatureType = ShownTemperatureType();
    const std::uint16_t mask = LockMask();
    const bool interval = o.GetFieldFlag(1049);
    m_optionField = new CKVRadioField(12600, interval ? 12607 : 12606, &m_option);
    AddField(m_optionField);
    AddLockableField(m_optionField, kPoTLockMaskFixed);
    m_optionField->AddCallback(evClicked, this, [this](zEvent*) {
        OnPoOptionChanged();
        return 0;
    });
    AddValueField(11748, &o.poInterval, 11749, 11750, kPoTLockMaskFixed);
    m_temperatureField = new CKVRadioField(12610, 12611, &m_temperatureType);
    AddField(m_temperatureField);
    AddLockableField(m_temperatureField, mask);
    m_temperatureField->AddCallback(evClicked, this, [this](zEvent*) {
        OnPoOptionChanged();
        return 0;
    });
    AddValueField(12613, &o.samplePo, 12612, 12614, mask);
    AddValueField(12618, &o.calcTempPo, 12617, 12619, mask);
    if (ConditionsFormHasControl(GetTemplateId(), 12616)) {
        auto* gas = new CKVStaticField(12616);
        AddField(gas);
        AddLockableField(gas, kPoTLockMaskFixed);
        m_optionField->EnableWhenSelected(gas, 12604);
    }
    // The separate form picks the Psat gas from the adsorptive files, or
    // takes a typed name for it. Its gas name and list button (11752,
    // 11754) serve the collected data's editor only: the gas picked here
    // brings its own list, which button 12615 edits with the gas.
    if (ConditionsFormHasControl(GetTemplateId(), 11751)) {
        m_psatGasSelector = new CLocalAdsorptiveCombo(11751, &conditions.psatAdsorptive.GetAdsorptivePart());
        AddField(m_psatGasSelector);
        AddLockableField(m_psatGasSelector, mask);
        m_optionField->EnableWhenSelected(m_psatGasSelector, 12604);
        // The options name the Psat gas as the run stores it, and the name
        // beside the choice shows it: both follow a pick or a typed name.
        m_psatGasSelector->SetOnAdsorptiveChanged([this] {
            m_options->psatGasDescription = m_conditions->psatAdsorptive.GetDescription();
            m_options->psatGasName = m_conditions->psatAdsorptive.GetAdsorptiveName();
            PoTSetControlText(*this, 12616, m_options->psatGasDescription);
            SetModified(true);
        });
    }
    if (ConditionsFormHasControl(GetTemplateId(), 12615) && GetPsatAdsorptiveOpener()) {
        auto* edit = new CKVButtonField(12615);
        AddField(edit);
        AddLockableField(edit, mask);
        m_optionField->EnableWhenSelected(edit, 12604);
        edit->AddCallback(evClicked, this, [this](zEvent*) {
            if (GetPsatAdsorptiveOpener())
                GetPsatAdsorptiveOpener()(*this, *m_conditions);
            return 0;
        });
    }
    AddValueField(11741, &o.enteredPo, 11742, 11743, mask);
    AddValueField(11745, &o.enteredTemperature, 11746, 11747, mask);
    AddValueField(11777, &o.ambientTemperature, 11776, 11778, mask);
    if (CKVField* f = FindField(11748))
        m_optionField->EnableWhenSelected(f, 12607);
    if (CKVField* f = FindField(12613))
        m_optionField->EnableWhenSelected(f, 12601);
    if (CKVField* f = FindField(11741))
        m_optionField->EnableWhenSelected(f, 12606);
    InitializeFields();
    // The field takes an option it has no button for ("at an interval"
    // without flag 1049) as its first, "measure each", which the run would
    // not use: such an option shows no choice instead.
    m_option = shownOption;
    if (!interval)
        ShowControl(12607, false);
    if (!FindField(12615))
        ShowControl(12615, false);
    PoTShow(*this, {11752, 11754}, false);
    if (noEach)
        m_optionField->ShowButton(12600, false);
    if (!o.GetFieldFlag(1051))
        PoTShow(*this, {11776, 11777, 11778}, false);
    PoTSetControlText(*this, 12616, o.psatGasDescription);
    UpdateControls();
    UpdatePoCaptions();
}

void CSeparatePoAndTEditor::ReapplyOwnEnables(std::uint16_t state)
{
    CPoAndTEditor::ReapplyOwnEnables(state);
    UpdateControls();
    // The Psat gas's own editor, open beside the page, holds the gas: the
    // selector waits until its window closes.
    const int gasForm = GetConditions().psatAdsorptive.GetEditorTemplate();
    if (m_psatGasSelector && GetHost() && GetHost()->FindChildIndex(gasForm) >= 0)
        m_psatGasSelector->Disable();
}

void CSeparatePoAndTEditor::OnPoOptionChanged()
{
    const std::uint16_t poType = PoTypeFromPoOption(m_option);
    if (m_option == 5)
        m_temperatureType = TempEntered;
    if (m_options->PoType != poType || m_options->temperatureType != m_temperatureType) {
        m_options->PoType = poType;
        m_options->temperatureType = m_temperatureType;
        SetModified(true);
    }
    UpdateControls();
}

void CSeparatePoAndTEditor::UpdateControls()
{
    m_optionField->UpdateControl();
    m_temperatureField->UpdateControl();
    for (unsigned id : {12600u, 12607u, 12601u, 12602u, 12603u, 12604u})
        m_optionField->EnableButton(id, !m_absolute);
    m_optionField->EnableButton(12605, true);
    m_optionField->EnableButton(12606, true);
    m_temperatureField->EnableButton(12611, m_option != 5);
    m_temperatureField->EnableButton(12610, true);
    EnableField(11745, m_temperatureType == TempEntered);
    const bool calc = m_temperatureType == TempCalculatedFromPo && PoTIsMeasuredCalcType(PoTypeFromPoOption(m_option));
    EnableField(12618, calc);
    std::uint16_t code = 0;
    if (QueryFileState(code) != 0)
        ApplyFieldLocks(code, true);
}

void CSeparatePoAndTEditor::SetAbsolutePressureMode(bool absolute)
{
    m_absolute = absolute;
    if (absolute && m_options->PoType != PoEntered && m_options->PoType != PoCalculateFromT)
        m_options->PoType = PoEntered;
    m_option = PoOptionFromPoType(m_options->PoType);
    UpdateControls();
}

std::int32_t CSeparatePoAndTEditor::ShownOption() const
{
    std::uint16_t po = m_options->PoType;
    if (m_absolute && po != PoEntered && po != PoCalculateFromT)
        po = PoEntered;
    if (po == PoMeasureEach && (m_options->GetFieldFlag(1054) || IsOptionKeySet(20)))
        po = PoMeasureInterval;
    return PoOptionFromPoType(po);
}

std::uint16_t CSeparatePoAndTEditor::ShownTemperatureType() const
{
    // Po calculated from the temperature needs an entered temperature.
    const std::uint16_t t = m_options->temperatureType;
    return m_option == 5 || t > 1 ? std::uint16_t{TempEntered} : t;
}

void CSeparatePoAndTEditor::ShowStoredChoice()
{
    m_option = ShownOption();
    m_temperatureType = ShownTemperatureType();
    UpdateControls();
}

void CSeparatePoAndTEditor::UpdatePoCaptions()
{
    const CStr symbol = PoSymbolText();
    const CStr title = FormatFromResource(6247) % symbol;
    SetTitle(title);
    if (m_host && m_host->GetWindow())
        m_host->GetWindow()->SetTitle(title);
    // The labels name Po with the other symbol until the user's choice
    // replaces it.
    const CStr other = symbol == CStr(10114) ? CStr(10118) : CStr(10114);
    ui::IWindow* w = GetWnd();
    if (!w || other == symbol)
        return;
    for (ui::IControl* c : w->GetControls()) {
        CStr text = c->GetText();
        if (text.ReplaceFrom(other, symbol) > 0)
            c->SetText(text);
    }
    FitFrameLater();
}

CPoAndTEditor* NewPoAndTEditor(int formId, CGasAdsAnalysisCond& conditions, CContainer* host, bool absolute)
{
    if (IsSeparatePoAndTForm(formId))
        return new CSeparatePoAndTEditor(formId, conditions, host, absolute);
    return new CCombinedPoAndTEditor(formId, conditions, host, absolute);
}
