/*
 * Puts the tube, data-type, log and load controls on a sample's information form and passes what
 * they collect to the document, then refreshes what is shown. The constructor binds the fields
 * first, applies the status locks next and makes the tube launcher last, because the launcher
 * remembers whether the locks left the tube chooser enabled. The tube form runs in a frame of its
 * own, with the chooser disabled until that frame reports its destruction. The log dialog is one
 * function shared by the whole process and has to be installed before a form is built for its log
 * button to work.
 */
#include "sample_ui/CGasAdsSmpInfoEditor.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetOptions.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CContainer.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVRadioField.h"
#include "foundation/COptionKeyNotify.h"
#include "sample/CGasAdsSample.h"
#include "sample_ui/CMassFieldsSubEditor.h"
#include "sample_ui/CSampleTubeEditor.h"
#include "sample_ui/SampleEditorSupport.h"
#include "sample_ui/UserParameterFields.h"

namespace {

constexpr unsigned kTubeLabelId = 10000;
constexpr unsigned kTubeComboId = 10001;
constexpr unsigned kTubeButtonId = 12707;
constexpr unsigned kInfoFirstDataTypeId = 1074;
constexpr unsigned kInfoLastDataTypeId = 1075;
constexpr unsigned kInfoLogButtonId = 501;
constexpr unsigned kInfoLoadButtonId = 500;
constexpr std::int32_t kInfoTubeFileKind = 8;
constexpr std::int32_t kInfoSampleFileKind = 1;

// Being a function-local static, the holder exists from the first call, even if the dialog is
// installed during static initialisation.
SampleLogDialogFn& LogDialog()
{
    static SampleLogDialogFn dialog;
    return dialog;
}

// Calls a function when a field fires an event of a kind.
template <class F>
void OnEvent(CKVField* field, std::int32_t kind, const void* owner, F f)
{
    // The callback keeps its own copy of f, so whatever f captured by reference or pointer must
    // live as long as the field can fire.
    field->AddCallback(kind, owner, [f](zEvent*) {
        f();
        return 0;
    });
}

} // namespace

void SetSampleLogDialog(SampleLogDialogFn dialog)
{
    LogDialog() = std::move(dialog);
}

bool HasSampleLogDialog()
{
    return static_cast<bool>(LogDialog());
}

// A null log or a missing dialog answers false, the same as a dialog that changed nothing, so
// callers need no check of their own.
bool RunSampleLogDialog(CSampleLogBase* log, ui::IWindow* owner)
{
    return log && LogDialog() && LogDialog()(*log, owner);
}

CFileSelectComboField* AddTubeControls(Editor& editor, const CCoordSubset& section, CSampleTube* tube,
                                       std::function<void(const CFileSpec&)> onChosen, std::function<void()> onButton)
{
    // The model option and the tube are both required. The chooser's presence stands for all three
    // controls, so a template without it is left alone.
    if (!tube || !section.GetSubsetOptions().GetFieldFlag(CGasAdsSmpInfoEditor::kModelOptionTube)) {
        if (HasFormControl(editor, kTubeComboId))
            for (unsigned id : {kTubeLabelId, kTubeComboId, kTubeButtonId})
                editor.ShowControl(id, false);
        return nullptr;
    }
    CFileSelectComboField* combo = nullptr;
    if (HasFormControl(editor, kTubeComboId)) {
        CFileSubsystem* fs = GetFileSubsystem();
        const CFileManager* manager = section.GetFileManager();
        // The chooser is bound straight to the tube's description, so the tube must outlive the
        // editor.
        combo = new CFileSelectComboField(kTubeComboId, fs ? &fs->GetSelectorInfoForFileKind(kInfoTubeFileKind) : nullptr,
                                          &tube->GetData().Description, u"*.STB"_s, 0,
                                          manager ? manager->GetFileGroupName(CSampleTube::kSubsetType) : CStr());
        editor.AddField(combo);
        combo->AddCallback(evSelChanged, &editor, [combo, onChosen](zEvent*) {
            CFileSpec path;
            if (combo->GetSelectedFile(path) && !path.IsEmpty())
                onChosen(path);
            return 0;
        });
    }
    if (HasFormControl(editor, kTubeButtonId)) {
        auto* button = new CKVButtonField(kTubeButtonId);
        editor.AddField(button);
        OnEvent(button, evClicked, &editor, onButton);
    }
    return combo;
}

// ---- the tube form launcher

CTubeFormLauncher::CTubeFormLauncher(Editor& owner, CSampleTube* tube, CFileSelectComboField* summary,
                                     bool summaryEnabled)
    : m_owner(owner), m_tube(tube), m_summary(summary), m_summaryEnabled(summaryEnabled)
{
}

CTubeFormLauncher::~CTubeFormLauncher()
{
    Release();
}

// A closed frame object stays in m_frame until the next Open or the destructor, so the pointer
// alone does not mean the form is open.
bool CTubeFormLauncher::IsOpen() const
{
    return m_frame && !m_closed;
}

void CTubeFormLauncher::Release()
{
    // The editor goes before the frame that hosts it.
    m_editor.reset();
    if (m_frame) {
        // Stops observing before closing, so that Close cannot call back into Closed and touch the
        // summary field during teardown.
        m_frame->RemoveObserverOf(this, evClosing);
        if (!m_frame->IsClosed())
            m_frame->Close();
    }
    m_frame.reset();
}

bool CTubeFormLauncher::Open()
{
    if (!m_tube)
        return false;
    if (IsOpen()) {
        if (ui::IWindow* w = m_frame->GetWindow()) {
            w->Show(true);
            w->SetFocus();
        }
        return true;
    }
    // Drops the frame and editor left over from a form the user has closed.
    Release();
    const int form = TubeEditorTemplate(*m_tube);
    ui::SSize size;
    // The template is checked before anything is made or disabled, so a failure leaves the chooser
    // usable.
    if (!GetDialogTemplateSize(form, size))
        return false;
    m_frame = std::make_unique<CContainer>(CStr(6961), m_owner.GetHost());
    m_editor = std::make_unique<CSampleTubeEditor>(form, m_tube, m_frame.get());
    m_frame->SetView(m_editor.get());
    m_frame->AddCallback(evClosing, this, [this](zEvent* e) {
        // The closing event arrives with more than one id; the chooser is given back only when the
        // frame is really going.
        if (e->id == kMsgDestroy)
            Closed();
        return 0;
    });
    m_closed = false;
    // While the tube form edits the tube, the chooser cannot bring in another tube file.
    if (m_summary)
        m_summary->Disable();
    if (ui::IWindow* w = m_frame->GetWindow())
        w->Show(true);
    return true;
}

// Runs inside the frame's own callback, so it only marks the form closed and leaves deleting the
// frame to Release. The chooser returns to its remembered state, so one that was locked stays
// locked, and its text is set again because the form may have changed the description.
void CTubeFormLauncher::Closed()
{
    m_closed = true;
    if (m_summary) {
        m_summary->Enable(m_summaryEnabled);
        m_summary->SetBoundText(m_tube->GetData().Description);
        m_summary->UpdateControl();
    }
}

// ---- the information form

CGasAdsSmpInfoEditor::CGasAdsSmpInfoEditor(int templateId, CGasAdsSmpInfo* section, CContainer* host,
                                           CGasAdsSample* document)
    : SmpInfoEditorBase(templateId, section, host), m_info(section), m_document(document)
{
    CSampleTube* tube = document ? document->GetSampleTube() : nullptr;
    m_tubeSummary = AddTubeControls(
        *this, *section, tube, [this](const CFileSpec& path) { TakeTubeFile(path); },
        [this] { OpenTubeEditor(); });

    m_dataType = new CKVRadioField(kInfoFirstDataTypeId, kInfoLastDataTypeId, section->CollectedDataTypeMember());
    // The radio pair covers the values 0 and 1 (1075 - 1074 = 1); a stored value of 2 or more has
    // no button and is replaced by kAnalysisData.
    if (m_dataType->GetValue() > static_cast<int>(kInfoLastDataTypeId - kInfoFirstDataTypeId))
        section->SetCollectedDataType(kAnalysisData);
    AddField(m_dataType);
    // A lock applies when mask and status share a bit. Status 2 meets both 3 and 39, so data type
    // and loading are locked; status 4 meets only 39, so the data type stays free while loading is
    // locked.
    AddLockableField(m_dataType, kDataTypeLockMask);
    m_dataType->AddHandler(evClicked, this, &CGasAdsSmpInfoEditor::OnDataTypeClicked);
    if (IsOptionKeySet(kSecureAccountSwitch))
        m_dataType->Disable();

    if (HasFormControl(*this, kInfoLogButtonId)) {
        auto* log = new CKVButtonField(kInfoLogButtonId);
        AddField(log);
        log->AddHandler(evClicked, this, &CGasAdsSmpInfoEditor::OnLogButton);
        if (!HasSampleLogDialog() || !section->GetSampleLog())
            log->Disable();
    }
    if (HasFormControl(*this, kInfoLoadButtonId)) {
        auto* load = new CKVButtonField(kInfoLoadButtonId);
        AddField(load);
        AddLockableField(load, kLoadLockMask);
        load->AddHandler(evClicked, this, &CGasAdsSmpInfoEditor::OnLoadButton);
    }
    AttachUserParameterFields(*this, section->GetUserParameters());
    InitializeFields();
    std::uint16_t status = 0;
    // If the status cannot be read, no locks are applied here.
    if (QueryStatus(status))
        ApplyFieldLocks(status, true);
    // Must follow ApplyFieldLocks: IsEnabled is read once, and this is the state the chooser gets
    // back when the tube form closes.
    if (m_tubeSummary)
        m_tubeLauncher = std::make_unique<CTubeFormLauncher>(*this, tube, m_tubeSummary, m_tubeSummary->IsEnabled());
}

// The tube form goes first, while the summary field and the host it refers to still exist.
CGasAdsSmpInfoEditor::~CGasAdsSmpInfoEditor()
{
    m_tubeLauncher.reset();
}

// Applying the locks can enable the data type again, so the secure-account rule is put back
// afterwards.
void CGasAdsSmpInfoEditor::ReapplyOwnEnables(std::uint16_t)
{
    if (IsOptionKeySet(kSecureAccountSwitch))
        m_dataType->Disable();
}

int CGasAdsSmpInfoEditor::OnDataTypeClicked(zEvent*)
{
    OnCollectedDataTypeChanged();
    return 0;
}

void CGasAdsSmpInfoEditor::OnCollectedDataTypeChanged()
{
    SmpInfoEditorBase::OnCollectedDataTypeChanged();
}

// Taking a method can change the user parameters, so their rows are shown again whatever the base
// answers; its result is passed on unchanged.
int CGasAdsSmpInfoEditor::OnMethodSelected()
{
    const int taken = SmpInfoEditorBase::OnMethodSelected();
    ShowUserParameterRows(*this, m_info->GetUserParameters());
    return taken;
}

// The form counts as modified only after the document took the parameters. Without a document it
// answers false and reports nothing.
bool CGasAdsSmpInfoEditor::LoadParametersFrom(const CFileSpec& path)
{
    if (m_document && m_document->ApplyParametersFrom(path, false)) {
        RefreshPrompts();
        RefreshHostViews(*this);
        ShowUserParameterRows(*this, m_info->GetUserParameters());
        SetModified(true);
        return true;
    }
    if (m_document)
        ReportPartFileError(*m_document, path);
    return false;
}

bool CGasAdsSmpInfoEditor::TakeTubeFile(const CFileSpec& path)
{
    return TakeTubeFileInto(*this, m_document, path);
}

// Answers false when there is no launcher, which is the case for a form without a tube chooser.
bool CGasAdsSmpInfoEditor::OpenTubeEditor()
{
    return m_tubeLauncher && m_tubeLauncher->Open();
}

int CGasAdsSmpInfoEditor::OnLoadButton(zEvent*)
{
    const CFileSpec path = ChooseSampleFile(kInfoSampleFileKind);
    // An empty path means no file was chosen, and nothing changes.
    if (!path.IsEmpty())
        LoadParametersFrom(path);
    return 0;
}

int CGasAdsSmpInfoEditor::OnLogButton(zEvent*)
{
    if (RunSampleLogDialog(m_info->GetSampleLog().get(), GetWnd()))
        SetModified(true);
    return 0;
}
