/*
 * Builds the form's fields over one information section and handles what the user does beyond
 * plain typing. The constructor binds the fields, runs InitializeFields and only then creates the
 * tube launcher, which needs the finished summary combo. A click on the data type is checked with
 * the hub against m_acceptedType, the last type that was agreed, and is taken back when refused.
 * Loading parameters goes through the document, after which the views are refreshed and the form
 * is marked modified.
 */
#include "sample_ui/CGasAdsDefSmpInfoEditor.h"

#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVRadioField.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"
#include "sample/CGasAdsSample.h"
#include "sample_ui/CGasAdsSmpInfoEditor.h"
#include "sample_ui/CMassFieldsSubEditor.h"
#include "sample_ui/SampleEditorSupport.h"
#include "sample_ui/SmpInfoEditorBase.h"
#include "sample_ui/UserParameterFields.h"

namespace {
constexpr unsigned kFirstDataTypeId = 1074;
constexpr unsigned kLastDataTypeId = 1075;
constexpr unsigned kLogButtonId = 501;
constexpr unsigned kLoadButtonId = 500;
constexpr std::int32_t kSampleFileKind = 1;
} // namespace

CGasAdsDefSmpInfoEditor::CGasAdsDefSmpInfoEditor(int templateId, CGasAdsSmpInfo* section,
                                                 NewSampleIDControl* generator, CContainer* host,
                                                 CGasAdsSample* document, bool method)
    : SampleIDEditor(templateId, generator, section, host), m_section(section), m_document(document),
      m_method(method), m_acceptedType(section->GetCollectedDataType())
{
    m_mass = new CMassFieldsSubEditor(this, &section->GetSampleMass());
    CSampleTube* tube = document ? document->GetSampleTube() : nullptr;
    CFileSelectComboField* summary = AddTubeControls(
        *this, *section, tube, [this](const CFileSpec& path) { TakeTubeFile(path); },
        [this] {
            // The launcher is created at the end of the constructor and only with a summary combo,
            // so it may still be null here.
            if (m_tubeLauncher)
                m_tubeLauncher->Open();
        });
    // Set before the radio field is bound to the member, so that the field starts with the forced
    // type.
    if (m_method) {
        section->SetCollectedDataType(kAnalysisData);
        m_acceptedType = kAnalysisData;
    }
    m_dataType = new CKVRadioField(kFirstDataTypeId, kLastDataTypeId, section->CollectedDataTypeMember());
    // The ids 1074 and 1075 give the values 0 and 1; a higher value has no button, so the section
    // goes to analysis data.
    if (m_dataType->GetValue() > static_cast<int>(kLastDataTypeId - kFirstDataTypeId))
        section->SetCollectedDataType(kAnalysisData);
    AddField(m_dataType);
    // A method's type is fixed, so it needs neither the lock nor the click handler.
    if (!m_method) {
        AddLockableField(m_dataType, kDataTypeLockMask);
        m_dataType->AddHandler(evClicked, this, &CGasAdsDefSmpInfoEditor::OnDataTypeClicked);
    }
    if (IsOptionKeySet(kSecureAccountSwitch))
        m_dataType->Disable();
    if (HasFormControl(*this, kLogButtonId)) {
        auto* log = new CKVButtonField(kLogButtonId);
        AddField(log);
        // The form counts as modified only when the dialog reports a change by its result.
        log->AddCallback(evClicked, this, [this](zEvent*) {
            if (RunSampleLogDialog(m_section->GetSampleLog().get(), GetWnd()))
                SetModified(true);
            return 0;
        });
        if (!HasSampleLogDialog() || !section->GetSampleLog())
            log->Disable();
    }
    if (HasFormControl(*this, kLoadButtonId)) {
        auto* load = new CKVButtonField(kLoadButtonId);
        AddField(load);
        AddLockableField(load, kLoadLockMask);
        load->AddCallback(evClicked, this, [this](zEvent*) {
            const CFileSpec path = ChooseSampleFile(kSampleFileKind);
            // An empty path means there is no file to load, and the sample stays as it is.
            if (!path.IsEmpty())
                LoadParametersFrom(path);
            return 0;
        });
    }
    AttachUserParameterFields(*this, section->GetUserParameters());
    InitializeFields();
    if (m_method)
        m_dataType->Disable();
    // Created after InitializeFields, so that the enabled state passed on is the one the combo has
    // once the form is set up.
    if (summary)
        m_tubeLauncher = std::make_unique<CTubeFormLauncher>(*this, tube, summary, summary->IsEnabled());
}

CGasAdsDefSmpInfoEditor::~CGasAdsDefSmpInfoEditor()
{
    // The launcher was given a reference to this editor, so it goes first, while the editor is
    // still whole.
    m_tubeLauncher.reset();
}

void CGasAdsDefSmpInfoEditor::ReapplyOwnEnables(std::uint16_t)
{
    // The same two conditions disable the field in the constructor; they are applied again here so
    // that a change of locks does not open it.
    if (IsOptionKeySet(kSecureAccountSwitch) || m_method)
        m_dataType->Disable();
}

// The section already holds the clicked type when this runs, so m_acceptedType is what a refusal
// goes back to. Only the answer 1 from the hub accepts the change; no hub, a null file key or
// another answer counts as a refusal.
int CGasAdsDefSmpInfoEditor::OnDataTypeClicked(zEvent*)
{
    const CollectedDataType now = m_section->GetCollectedDataType();
    // A click on the button that is already chosen needs no status change.
    if (now == m_acceptedType)
        return 0;
    Hub* hub = m_observer.GetHub();
    CodeRequest request(0, CodeRequest::kStatusChange);
    request.SetCode(now != kAnalysisData ? SmpInfoEditorBase::kStatusEntered : SmpInfoEditorBase::kStatusNoData);
    if (hub && !m_fileKey.IsNull() && hub->NotifyIfRegistered(&m_observer, m_fileKey, request) == 1) {
        m_acceptedType = now;
        return 0;
    }
    CUserMessage::ShowErrorId(SmpInfoEditorBase::kMessageStatusRefused);
    m_section->SetCollectedDataType(m_acceptedType);
    // Moves the radio buttons back to the restored type.
    UpdateAllFields();
    return 0;
}

// Returns true only when the document took the file's parameters. A failure is reported with the
// path, but without a document there is nothing to report on and the result is just false.
bool CGasAdsDefSmpInfoEditor::LoadParametersFrom(const CFileSpec& path)
{
    if (m_document && m_document->ApplyParametersFrom(path, false)) {
        RefreshHostViews(*this);
        SetModified(true);
        return true;
    }
    if (m_document)
        ReportPartFileError(*m_document, path);
    return false;
}

bool CGasAdsDefSmpInfoEditor::TakeTubeFile(const CFileSpec& path)
{
    return TakeTubeFileInto(*this, m_document, path);
}
