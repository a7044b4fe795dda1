/*
 * Builds and runs the information form for a sample section. The constructor binds the section's
 * members to the controls the template has, fills them and then sets the prompts. A choice in the
 * method selector goes through OnMethodSelected to TakeMethod, which lets the document load the
 * file and refreshes the views. A change of collected data type is compared with m_acceptedType,
 * confirmed with the user and the file's holders, and either becomes the new accepted type or is
 * undone in the section.
 */
#include "sample_ui/SmpInfoEditorBase.h"

#include "datafiles/CSampleBase.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CKVEditField.h"
#include "foundation/CUserMessage.h"
#include "sample_ui/CMassFieldsSubEditor.h"
#include "sample_ui/SampleEditorSupport.h"

namespace {

constexpr unsigned kMethodComboId = 1169;
constexpr unsigned kCommentId = 1117;
constexpr std::uint16_t kMethodLockMask = 39;

// One row per description: its number, edit control, prompt label and text width. RefreshPrompts
// takes row 0 as description 1 and loops over rows 1 to 3, so the order of the rows matters.
struct SDescriptionIds {
    int number;
    unsigned edit;
    unsigned label;
    int width;
};
constexpr SDescriptionIds kDescriptions[] = {
    {1, 1012, 1000, CSampleInformation::kDescription1Width},
    {2, 1043, 1031, CSampleInformation::kDescriptionWidth},
    {3, 1066, 1056, CSampleInformation::kDescriptionWidth},
    {4, 1222, 1224, CSampleInformation::kDescriptionWidth},
};

} // namespace

// The section must not be null, as the initializers already read its hub, file and data type. The
// type found now counts as accepted, so only a later change is questioned.
SmpInfoEditorBase::SmpInfoEditorBase(int templateId, CSampleInformation* section, CContainer* host)
    : CKVIEditor(templateId, host, section, section->GetHub(), section->GetFileSpec()), m_section(section),
      m_acceptedType(section->GetCollectedDataType())
{
    if (HasFormControl(*this, kMethodComboId)) {
        const CCoordSubset* root = section->GetRootSubset();
        m_methodCombo = new CMethodCombo(kMethodComboId, section->MethodNameMember(),
                                         root ? root->GetSubsetType() : 0, section->GetFileGroupName());
        AddField(m_methodCombo);
        AddLockableField(m_methodCombo, kMethodLockMask);
        m_methodCombo->AddHandler(evSelChanged, this, &SmpInfoEditorBase::OnMethodComboEvent);
    }
    for (const auto& d : kDescriptions) {
        // Only description 4 may be absent from a template; the first three are added without a
        // check.
        if (d.number == 4 && !HasFormControl(*this, d.edit))
            continue;
        AddField(new CKVTextEditField(d.edit, section->DescriptionMember(d.number), d.width, d.label, 0,
                                      CKVTextEditField::kDefaultMask));
    }
    m_mass = new CMassFieldsSubEditor(this, &section->GetSampleMass());
    if (HasFormControl(*this, kCommentId))
        AddField(new CKVTextEditField(kCommentId, section->CommentMember(), CSampleInformation::kCommentWidth, 0, 0,
                                      0x10040));
    InitializeFields();
    ShowControl(504, false);
    ShowControl(503, false);
    RefreshPrompts();
}

SmpInfoEditorBase::~SmpInfoEditorBase() = default;

void SmpInfoEditorBase::RefreshPrompts()
{
    auto label = [this](unsigned id, const CStr& text) {
        if (ui::IWindow* w = GetWnd())
            if (ui::IControl* c = w->FindControl(id))
                c->SetText(text);
    };
    label(kDescriptions[0].label, m_section->GetPrompt(1));
    for (int i = 1; i < 4; ++i) {
        const SDescriptionIds& d = kDescriptions[i];
        if (d.number == 4 && !HasFormControl(*this, d.edit))
            continue;
        label(d.label, m_section->GetPrompt(d.number));
        // Kind 0 means the description is in use as a plain text, so its label and edit control
        // are shown or hidden together.
        const bool inUse = m_section->GetDescriptionKind(d.number) == 0;
        ShowControl(d.label, inUse);
        ShowControl(d.edit, inUse);
    }
}

// Writes the caller's status only after a holder has answered; on false the caller's value is
// untouched.
bool SmpInfoEditorBase::QueryStatus(std::uint16_t& status)
{
    std::uint16_t state = 0;
    if (AskHolders(state) != 1)
        return false;
    status = state;
    return true;
}

bool SmpInfoEditorBase::RequestStatus(std::uint16_t status)
{
    Hub* hub = m_observer.GetHub();
    if (!hub || m_fileKey.IsNull())
        return false;
    CodeRequest request(0, CodeRequest::kStatusChange);
    request.SetCode(status);
    return hub->NotifyIfRegistered(&m_observer, m_fileKey, request) == 1;
}

// On refusal the section gets the accepted type back and the fields are redrawn from it. Should
// that lead here again, the comparison at the top ends it, since both types are then equal.
void SmpInfoEditorBase::OnCollectedDataTypeChanged()
{
    const CollectedDataType now = m_section->GetCollectedDataType();
    if (now == m_acceptedType)
        return;
    if (ConfirmCollectedDataType(now)) {
        m_acceptedType = now;
        return;
    }
    m_section->SetCollectedDataType(m_acceptedType);
    UpdateAllFields();
}

bool SmpInfoEditorBase::ConfirmCollectedDataType(CollectedDataType value)
{
    std::uint16_t status = 0;
    // The question is skipped only when a holder answered with status 8. If nobody answers, the
    // user is asked as well.
    if (!(QueryStatus(status) && status == kStatusNoData)) {
        CUserMessage question;
        question.AskYesNoId(kQuestionChangeDataType);
        if (!question.IsYes())
            return false;
    }
    // Analysis data request status 8, any other type status 4. The type is accepted only once the
    // holders have taken that status.
    if (!RequestStatus(value != kAnalysisData ? kStatusEntered : kStatusNoData)) {
        CUserMessage::ShowErrorId(kMessageStatusRefused);
        return false;
    }
    return true;
}

CSampleBase* SmpInfoEditorBase::GetSampleDocument() const
{
    return dynamic_cast<CSampleBase*>(m_section->GetRootSubset());
}

// The prompts and description kinds can differ after the load, so they are refreshed before the
// host's views. On failure the error is reported for the document, or for the section when there
// is no document.
bool SmpInfoEditorBase::TakeMethod(const CFileSpec& path)
{
    CSampleBase* document = GetSampleDocument();
    if (document && document->ApplyMethodFile(path)) {
        RefreshPrompts();
        RefreshHostViews(*this);
        SetModified(true);
        return true;
    }
    if (document)
        ReportPartFileError(*document, path);
    else
        ReportPartFileError(*m_section, path);
    return false;
}

int SmpInfoEditorBase::OnMethodSelected()
{
    CFileSpec path;
    if (!m_methodCombo || !m_methodCombo->GetSelectedFile(path) || path.IsEmpty())
        return 0;
    return TakeMethod(path) ? 1 : 0;
}

// Calls the virtual OnMethodSelected, so a derived form's handling runs, and returns 0 to the
// event whatever the outcome.
int SmpInfoEditorBase::OnMethodComboEvent(zEvent*)
{
    OnMethodSelected();
    return 0;
}
