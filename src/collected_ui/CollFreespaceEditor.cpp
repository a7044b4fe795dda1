/*
 * Connects a free-space form to a sample's collected data and applies user changes at once. The
 * constructor takes page copies of the stored kind and correction switch, creates the fields with
 * their callbacks, and then initializes the form. A callback first writes to the collected data,
 * then refreshes the dependent texts and enables, and calls OnFreeSpaceChanged last, so observers
 * meet a finished state. The classic form edits a bounded copy of the analysis value, while the
 * other forms bind the stored values directly. Undo restores the data first and rebuilds the page
 * copies from them.
 */
#include "collected_ui/CollFreespaceEditor.h"

#include "collected/CGasAdsCollectedData.h"
#include "collected/CGasCollFreespace.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "conditions_ui/ConditionsPageTemplates.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CodeRequest.h"
#include "forms/CFileSelector.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVStaticField.h"
#include "forms/SFileSelectParams.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "gasprops/CGasCompressibilityTable.h"
#include "platform/ui/WaitCursor.h"

#include <cmath>

namespace {

// Used for the value fields and the measured texts. The radio groups, the adsorbed-phase box and
// the table controls are added without it.
constexpr std::uint16_t kCollFsLockMask = 6;
constexpr double kCollFsClassicLimit = 10.0;
const char16_t* const kCollFsNoValue = u"    ---  ";

// Gas-property tables are kept in their own folder (directory kind 7), the
// one the adsorptive editor loads them from, not among the adsorptives.
constexpr std::int32_t kGasPropertyDirectoryKind = 7;

// The result points to an object the file subsystem hands out by reference, so the caller must not
// delete it. It is null when there is no subsystem.
CFileSelectorInfo* GasPropertyTableFolder()
{
    CFileSubsystem* fs = GetFileSubsystem();
    return fs ? &fs->GetSelectorInfo(kGasPropertyDirectoryKind) : nullptr;
}

// Writes straight to the window's control. Without a window, or on a form that lacks the control,
// it does nothing, so callers need no test for the form variant.
void CollFsText(CKVBaseView& view, unsigned id, const CStr& text)
{
    if (ui::IWindow* w = view.GetWnd())
        if (ui::IControl* c = w->FindControl(id))
            c->SetText(text);
}

} // namespace

void CGasCollFreespaceEditor::OnFreeSpaceChanged()
{
    m_data->Notify();
}

// The editor keeps plain pointers to the data, and several fields are bound to its members, so the
// data must outlive the editor.
CGasCollFreespaceEditor::CGasCollFreespaceEditor(int templateId, CContainer* host, CGasAdsCollectedData& data)
    : CKVIEditor(WithConditionsPageTemplates(templateId), host, &data.GetFreeSpaceData(), data.GetHub(),
                 data.GetFileSpec()),
      m_data(&data), m_fs(&data.GetFreeSpaceData())
{
    CGasCollFreespace& fs = *m_fs;
    const bool classic = IsClassic();
    auto has = [this](unsigned id) { return ConditionsFormHasControl(GetTemplateId(), id); };
    // Comes before any field is bound, so Undo goes back to the state the editor was opened on.
    PushUndoState();
    m_bothValid = fs.measuredAmbientValid != 0 && fs.measuredAnalysisValid != 0;
    m_preset = fs.IsPreset();
    // While the analysis holds the file (state 1) a measured kind without
    // both measured values shows as entered; a kind without a button shows
    // as 0. Both are the page's copies: the stored kind stays until the
    // user chooses.
    if (Hub* hub = m_observer.GetHub(); hub && !m_fileKey.IsNull()) {
        // Asks the holder of the file for its state. Without a hub or a file key the question is
        // not put and m_analysisRunning stays false.
        CodeRequest request(0, CodeRequest::kStatusQuery);
        const int answer = hub->NotifyIfRegistered(&m_observer, m_fileKey, request);
        m_analysisRunning = (answer == 1 || answer == 2) && request.GetCode() == 1;
    }
    m_type = fs.type;
    // With just the ambient value measured and the analysis running, a stored FreeSpaceMeasured
    // shows as FreeSpaceEntered. Once the analysis no longer holds the file, the same data show as
    // measured.
    if ((m_type == FreeSpaceMeasured || m_type == FreeSpaceMeasuredPreset) && !m_bothValid && m_analysisRunning)
        m_type = FreeSpaceEntered;
    m_correction = fs.correction != 0 ? 1 : 0;
    m_adsorbedPhase = data.GetCompressibilityContainer().GetAdsorbedPhaseCorrection() != 0 ? 1 : 0;

    // Kind n belongs to button 100 + n, so the classic group covers kinds 0 to 7 and the other
    // forms cover 0 to 4.
    m_typeField = new CKVRadioField(100, classic ? 107 : 104, &m_type);
    // The lock state holds the values, not the kind; a lock that lifts
    // must not light the buttons set below.
    AddField(m_typeField);
    m_typeField->AddCallback(evClicked, this, [this](zEvent*) {
        OnTypeChosen();
        return 0;
    });
    // One of the two measured buttons is shown, picked by m_preset, and it can be chosen when both
    // measured values exist.
    m_typeField->ShowButton(100, !m_preset);
    m_typeField->ShowButton(101, m_preset);
    m_typeField->EnableButton(100, m_bothValid && !m_preset);
    m_typeField->EnableButton(101, m_bothValid && m_preset);
    m_typeField->EnableButton(103, false);
    m_typeField->ShowButton(103, false);
    m_typeField->EnableButton(104, fs.GetSampleTubeData() != nullptr);

    auto* measuredAnalysis = new CKVStaticField(115);
    AddField(measuredAnalysis);
    AddLockableField(measuredAnalysis, kCollFsLockMask);
    // Shared by the fields bound directly to stored values. The new value is already in the data
    // at commit, so refreshing and notifying is enough.
    auto onValue = [this](zEvent*) {
        ApplyMeasuredText();
        OnFreeSpaceChanged();
        return 0;
    };
    if (classic) {
        const double stored = fs.enteredAnalysis.GetValue();
        // A stored 14.2 gives a shown 0.0 but stays 14.2 in the data until the user commits a
        // value.
        m_classicAnalysis = std::fabs(stored) > kCollFsClassicLimit ? 0.0 : stored;
        auto* analysis = new CKVNumericEditField<double>(111, &m_classicAnalysis, 9, 4, 113, 0);
        analysis->SetLimits(-kCollFsClassicLimit, kCollFsClassicLimit);
        AddField(analysis);
        AddLockableField(analysis, kCollFsLockMask);
        m_typeField->EnableWhenSelected(analysis, 102);
        analysis->AddCallback(evValueCommitted, this, [this](zEvent*) {
            m_fs->enteredAnalysis.SetValue(m_classicAnalysis);
            ApplyMeasuredText();
            OnFreeSpaceChanged();
            return 0;
        });
    } else {
        auto* measuredAmbient = new CKVStaticField(116);
        AddField(measuredAmbient);
        AddLockableField(measuredAmbient, kCollFsLockMask);
        auto* ambient = new CKVNumericEditField<double>(108, &fs.enteredAmbient, 109, 110);
        AddField(ambient);
        AddLockableField(ambient, kCollFsLockMask);
        m_typeField->EnableWhenSelected(ambient, 102);
        ambient->AddCallback(evValueCommitted, this, onValue);
        auto* analysis = new CKVNumericEditField<double>(111, &fs.enteredAnalysis, 112, 113);
        AddField(analysis);
        AddLockableField(analysis, kCollFsLockMask);
        m_typeField->EnableWhenSelected(analysis, 102);
        analysis->AddCallback(evValueCommitted, this, onValue);
        if (has(137))
            AddField(new CKVStaticField(137));
        m_correctionField = new CKVRadioField(11943, 11944, &m_correction);
        AddField(m_correctionField);
        m_correctionField->AddCallback(evClicked, this, [this](zEvent*) {
            OnCorrectionChosen();
            return 0;
        });
        auto* adsorbed = new CKVCheckField(11945, &m_adsorbedPhase);
        AddField(adsorbed);
        adsorbed->AddCallback(evClicked, this, [this](zEvent*) {
            // The flag belongs to the compressibility container and not to the free-space data, so
            // it is written there from the page's copy.
            m_data->GetCompressibilityContainer().SetAdsorbedPhaseCorrection(m_adsorbedPhase);
            ApplyCompressibilityText();
            OnFreeSpaceChanged();
            return 0;
        });
        auto* load = new CKVButtonField(11941);
        AddField(load);
        load->AddCallback(evClicked, this, [this](zEvent*) {
            BrowseTable();
            return 0;
        });
        auto* save = new CKVButtonField(11942);
        AddField(save);
        save->AddCallback(evClicked, this, [this](zEvent*) {
            BrowseExport();
            return 0;
        });
        auto* tableName = new CKVStaticField(11940);
        AddField(tableName);
        // The table controls go with button 11943 and the factor with 11944.
        // ApplyCompressibilityText narrows the table buttons further by model and table content.
        for (CKVField* f : {static_cast<CKVField*>(adsorbed), static_cast<CKVField*>(load),
                            static_cast<CKVField*>(save), static_cast<CKVField*>(tableName)})
            m_correctionField->EnableWhenSelected(f, 11943);
        auto* factor = new CKVNumericEditField<double>(118, &fs.nonIdeality, 119, 0);
        AddField(factor);
        AddLockableField(factor, kCollFsLockMask);
        m_correctionField->EnableWhenSelected(factor, 11944);
        factor->AddCallback(evValueCommitted, this, onValue);
    }
    SetPreferredFirstField(m_typeField);
    // Has to follow the AddField calls and precede the hiding and captions below. Called from a
    // constructor, it runs this class's version even when a derived editor overrides it.
    InitializeFields();
    if (!classic) {
        if (data.UsesNativeModelRules()) {
            if (auto* f = dynamic_cast<CKVEditField*>(FindField(111)))
                f->SetLabelText(CStr(8188));
            if (auto* f = dynamic_cast<CKVEditField*>(FindField(108)))
                f->SetLabelText(CStr(8187));
        }
        // The choice between table and factor is shown when both options exist. With the
        // correction option alone, the radio buttons and table controls disappear and the factor
        // stays visible.
        const bool correctionOption = fs.GetFieldFlag(CGasCollFreespace::kFlagCorrection);
        const bool tableOption = fs.GetFieldFlag(8196);
        if (!correctionOption || !tableOption)
            for (unsigned id : {11943u, 11944u})
                ShowControl(id, false);
        if (!tableOption)
            for (unsigned id : {11945u, 11940u, 11941u, 11942u, 11946u})
                ShowControl(id, false);
        if (!correctionOption)
            for (unsigned id : {118u, 119u})
                ShowControl(id, false);
        // A native model takes no table from a file. ApplyCompressibilityText repeats this rule,
        // so choosing the table correction later does not enable the buttons.
        if (data.IsNativeModel()) {
            EnableField(11941, false);
            EnableField(11942, false);
        }
        if (auto* port = FindField(137))
            port->SetText(fs.portVolume.GetTextWithLabel(0));
    }
}

// Decided by the form and not by the data's model, so it can be asked before any field exists.
bool CGasCollFreespaceEditor::IsClassic() const
{
    return GetTemplateId() == conditionsforms::kCollFreeSpaceClassic;
}

bool CGasCollFreespaceEditor::InitializeFields()
{
    ApplyMeasuredText();
    const bool attached = CKVIEditor::InitializeFields();
    ApplyCompressibilityText();
    // Placed after the base initialization and the compressibility texts, so that for the entered
    // kind the factor field is enabled whichever correction is selected.
    if (m_type == FreeSpaceEntered)
        EnableField(118, true);
    m_layoutAdjusted = true;  // the form layout places the controls itself
    return attached;
}

// Each text depends on its own valid flag, but enabling needs both. With just the ambient value
// measured, 116 shows it, 115 shows the dashes, and both are disabled.
void CGasCollFreespaceEditor::ApplyMeasuredText()
{
    const CGasCollFreespace& fs = *m_fs;
    const CStr analysis = fs.measuredAnalysisValid ? fs.measuredAnalysis.GetDisplayText() : CStr(kCollFsNoValue);
    // The measured values read as live only while a measured kind is chosen
    // and both were measured; the classic form has no preset button.
    const bool measuredChosen = m_type == FreeSpaceMeasured || (!IsClassic() && m_type == FreeSpaceMeasuredPreset);
    EnableField(115, m_bothValid && measuredChosen);
    // The classic form gets the bare value and no ambient text. The other forms wrap each value in
    // a caption from the resources.
    if (IsClassic()) {
        CollFsText(*this, 115, analysis);
        return;
    }
    CollFsText(*this, 115, FormatFromResource(8186) % analysis);
    const CStr ambient = fs.measuredAmbientValid ? fs.measuredAmbient.GetDisplayText() : CStr(kCollFsNoValue);
    CollFsText(*this, 116, FormatFromResource(8185) % ambient);
    EnableField(116, m_bothValid && measuredChosen);
}

// These enables depend on the chosen kind and the measured values, not on the lock state passed
// in, so the argument is ignored.
void CGasCollFreespaceEditor::ReapplyOwnEnables(std::uint16_t)
{
    ApplyMeasuredText();
}

void CGasCollFreespaceEditor::ApplyCompressibilityText()
{
    if (IsClassic())
        return;
    const bool native = m_data->IsNativeModel();
    const CGasCompressibilityTable& table = m_data->GetCompressibilityContainer().GetTable();
    const CStr text = native ? m_data->GetCompressibilitySourceText() : m_data->GetFPIFileName();
    // Outside the native model an empty table blanks the name, so a remembered file name does not
    // suggest a table that is not there.
    CollFsText(*this, 11940, native || !table.IsEmpty() ? text : CStr());
    // With the factor selected, the radio field keeps the table buttons disabled, and enabling
    // them here would undo that.
    if (m_correction == 0) {
        EnableField(11942, !native && !table.IsEmpty());
        EnableField(11941, !native);
    }
}

// The radio field has already updated m_type. Choosing the stored kind again does not mark the
// data modified, but it still refreshes and notifies.
void CGasCollFreespaceEditor::OnTypeChosen()
{
    if (m_fs->type != m_type) {
        m_fs->type = m_type;
        SetModified(true);
    }
    ApplyMeasuredText();
    OnFreeSpaceChanged();
}

void CGasCollFreespaceEditor::OnCorrectionChosen()
{
    CAdsorptiveDataSubset* adsorptive = m_data->GetAdsorptive();
    // Reads the adsorptive's flag before it is overwritten below. The message does not stop the
    // change to the table correction.
    if (adsorptive && adsorptive->UsesNonIdealityFactor() && m_correction == 0)
        CUserMessage::ShowErrorId(6621);
    m_fs->correction = m_correction;
    // The sample's adsorptive follows the switch; collected data outside a
    // sample have none.
    if (adsorptive)
        adsorptive->SetUsesNonIdealityFactor(m_correction != 0);
    SetModified(true);
    ApplyCompressibilityText();
    OnFreeSpaceChanged();
}

bool CGasCollFreespaceEditor::LoadGasPropertyTable(const CFileSpec& path)
{
    // Read into a table of its own: a refused file leaves the collected
    // data's table and file name untouched.
    CGasCompressibilityTable table;
    std::int32_t status = 0;
    {
        // The inner scope ends the wait cursor before a message can be shown.
        const ui::CWaitCursor busy;
        status = ReadGasPropertyTable(path, table);
    }
    const int message = CGasCompressibilityTable::GetStatusMessageId(status);
    // Reported before the usable test, because a usable status can carry a message too.
    if (message != 0)
        CUserMessage::ShowError(FormatFromResource(message) % path.GetFullPath());
    if (!CGasCompressibilityTable::IsUsableStatus(status))
        return false;
    // Starting from a copy of the container carries its other settings along, such as the
    // adsorbed-phase flag. Only the table is replaced before name and container are handed over
    // together.
    CCompressibilityDataContainer taken = m_data->GetCompressibilityContainer();
    taken.SetTable(table);
    m_data->SetFPIFileName(path.GetFullPath(), taken);
    ApplyCompressibilityText();
    SetModified(true);
    OnFreeSpaceChanged();
    return true;
}

std::int32_t CGasCollFreespaceEditor::ReadGasPropertyTable(const CFileSpec& path, CGasCompressibilityTable& table)
{
    return table.LoadFile(path.GetFullPath());
}

bool CGasCollFreespaceEditor::ExportGasPropertyTable(const CFileSpec& path)
{
    CGasCompressibilityTable& table = m_data->GetCompressibilityContainer().GetTable();
    if (table.IsEmpty())
        return false;
    // Saving works on a copy, so nothing SaveFile may change in the table object reaches the
    // collected data.
    CGasCompressibilityTable copy = table;
    const std::int32_t status = copy.SaveFile(path.GetFullPath());
    if (const int message = CGasCompressibilityTable::GetStatusMessageId(status))
        CUserMessage::ShowError(FormatFromResource(message) % path.GetFullPath());
    // Stricter than loading: a status other than kOk counts as failure, whether or not it has a
    // message.
    return status == CGasCompressibilityTable::kOk;
}

void CGasCollFreespaceEditor::BrowseTable()
{
    SFileSelectParams params(3);
    params.LoadTitle(3242);
    params.SetFilePattern(u"*.FPI"_s);
    params.SetMultiSelect(false);
    params.SetMustExist(true);
    CFileSelector selector(params, CFileSpec(), GasPropertyTableFolder());
    // Cancelling changes nothing. The result of the load is dropped because the load has already
    // reported and refreshed.
    if (selector.Run())
        LoadGasPropertyTable(CFileSpec(selector.GetSelectedFile()));
}

void CGasCollFreespaceEditor::BrowseExport()
{
    // Tested here as well as in the export itself, so that no file dialog opens for an empty
    // table.
    if (m_data->GetCompressibilityContainer().GetTable().IsEmpty())
        return;
    SFileSelectParams params(4);
    params.LoadTitle(3243);
    params.SetFilePattern(u"*.FPI"_s);
    params.SetMultiSelect(false);
    CFileSelector selector(params, CFileSpec(), GasPropertyTableFolder());
    if (selector.Run())
        ExportGasPropertyTable(CFileSpec(selector.GetSelectedFile()));
}

// Replaces the enables set by the constructor: button 100 follows the model instead of the
// measured values. Ids 105 to 107 belong to the classic group.
void CGasCollFreespaceEditor::SetInteractiveTypeButtons()
{
    m_typeField->EnableButton(100, m_data->IsNativeModel());
    for (unsigned id : {101u, 103u, 106u})
        m_typeField->EnableButton(id, false);
    for (unsigned id : {102u, 104u, 105u, 107u})
        m_typeField->EnableButton(id, true);
}

void CGasCollFreespaceEditor::ShowStoredType()
{
    m_type = m_fs->type;
    if ((m_type == FreeSpaceMeasured || m_type == FreeSpaceMeasuredPreset) && !m_bothValid && m_analysisRunning)
        m_type = FreeSpaceEntered;
    // Keeps the index inside the group. On a form with buttons 100 to 104 the limit is 4, so a
    // stored kind 6 shows as 0 while the data keep 6.
    if (m_type > m_typeField->GetLastId() - m_typeField->GetFirstId())
        m_type = 0;
    m_correction = m_fs->correction != 0 ? 1 : 0;
    const double stored = m_fs->enteredAnalysis.GetValue();
    m_classicAnalysis = std::fabs(stored) > kCollFsClassicLimit ? 0.0 : stored;
}

void CGasCollFreespaceEditor::Undo()
{
    // The order matters: the data are restored, the page copies follow them, the fields are
    // redrawn from the copies, and the measured texts then read the new m_type.
    CKVIEditor::Undo();
    ShowStoredType();
    UpdateAllFields();
    ApplyMeasuredText();
    OnFreeSpaceChanged();
}
