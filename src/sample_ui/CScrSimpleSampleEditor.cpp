/*
 * Edits a whole script-test sample on one form and opens that form in a frame. The constructor
 * attaches the groups of the sample's sections, then the buttons, and applies the locks only after
 * the fields are initialised. The step and report lists come from adders that must be installed
 * before an editor is built; an editor already open does not gain them. Open and Save As run a
 * file dialog and then work on the document itself; after a save under another path the editor
 * moves its hub registration to the new file.
 */
#include "sample_ui/CScrSimpleSampleEditor.h"

#include "datafiles/CFileSubsystem.h"
#include "datafiles/DataFileMessages.h"
#include "datafiles/SScriptFlavour.h"
#include "forms/CContainer.h"
#include "forms/CFileSelector.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVFormView.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/DialogTemplate.h"
#include "sample_ui/CHostedEditors.h"
#include "sample/CScrSample.h"
#include "sample_ui/SampleEditorSupport.h"
#include "scripttest/CScrAnalysisCond.h"
#include "scripttest/ScrReportRows.h"
#include "scripttest/ScrTextIds.h"
#include "scripttest_ui/ScrFileCombo.h"

#include <cerrno>

namespace {

// Directory kinds of the two dialogs: the script folder, and the folder of
// script copies saved under a new name.
constexpr std::int32_t kScriptDirectoryKind = 3;
constexpr std::int32_t kScriptSaveAsDirectoryKind = 15;

// A function-local static is built on first use, so an adder can be installed even while other
// statics are still being initialised. It stays empty, and tests false, until then.
CScrSimpleSampleEditor::StepsAdder& StepsAdderHook()
{
    static CScrSimpleSampleEditor::StepsAdder adder;
    return adder;
}

CScrSimpleSampleEditor::ReportListAdder& ReportListAdderHook()
{
    static CScrSimpleSampleEditor::ReportListAdder adder;
    return adder;
}

} // namespace

void CScrSimpleSampleEditor::SetStepsAdder(StepsAdder adder)
{
    StepsAdderHook() = std::move(adder);
}

// A later call replaces the adder, and an empty one leaves the report list out of editors built
// afterwards.
void CScrSimpleSampleEditor::SetReportListAdder(ReportListAdder adder)
{
    ReportListAdderHook() = std::move(adder);
}

// One file from a dialog of the type in the kind's folder; empty when
// cancelled.
CFileSpec ChooseScriptFile(int dialogType, int title, int okLabel, std::int32_t directoryKind, const CStr& pattern,
                           const std::vector<std::int32_t>& kinds)
{
    SFileSelectParams params(dialogType);
    params.LoadTitle(title);
    params.LoadOkLabel(okLabel);
    params.SetFilePattern(pattern);
    params.SetMultiSelect(false);
    // Types 3 and 4 must name an existing file; the save dialog, type 16, may name a new one.
    params.SetMustExist(dialogType == 3 || dialogType == 4);
    CFileSelectorInfo* settings = nullptr;
    if (CFileSubsystem* fs = GetFileSubsystem(); fs && fs->HasDirectoryKind(directoryKind))
        settings = &fs->GetSelectorInfo(directoryKind);
    CFileSelector selector(params, CFileSpec(), settings);
    if (!kinds.empty())
        selector.AddFileTypeFilters(kinds, CStr(scrtext::kScriptFilesFilter));
    if (!selector.Run())
        return CFileSpec();
    return CFileSpec(selector.GetSelectedFile());
}

CScrSimpleSampleEditor::CScrSimpleSampleEditor(CScrSample* document, CContainer* host)
    : CKVIEditor(kTemplate, host, document, document->GetHub(), document->GetFileSpec()), m_document(document)
{
    // The holders' status first: it decides whether the steps are edited
    // or only shown.
    std::uint16_t state = 0;
    // Any result but 1 counts as no answer: the stored state stays 0, HasFileState stays false and
    // no locks are applied below.
    if (AskHolders(state) == 1) {
        m_fileState = state;
        m_hasFileState = true;
    }
    if (CScrSampleInfo* info = document->GetInfo())
        info->AttachSimpleFields(*this);
    if (CScrAnalysisCond* conditions = document->GetConditions()) {
        ::AttachSimpleFields(*this, *conditions);
        if (StepsAdderHook() && HasFormControl(*this, kStepListId)) {
            // Without an answer nothing counts as held, and IsEditable alone decides. With one,
            // any bit of kHeldLockMask in the state is enough to make the steps read-only.
            const bool held = m_hasFileState && (m_fileState & scrtypes::kHeldLockMask) != 0;
            m_steps = StepsAdderHook()(*this, *conditions, conditions->IsEditable() && !held);
        }
    }
    if (CScrReportOpt* reports = document->GetReportOptions()) {
        ::AttachSimpleFields(*this, *reports);
        if (ReportListAdderHook() && HasFormControl(*this, kReportListId))
            m_reportList = ReportListAdderHook()(*this, *reports);
    }

    auto* open = new CKVButtonField(kOpenId);
    AddField(open);
    AddLockableField(open, scrtypes::kHeldLockMask);
    open->AddCallback(evClicked, this, [this](zEvent*) {
        OnOpen();
        return 0;
    });
    // Unlike Open, this button gets no lock, so a held sample can still be written to another
    // file.
    auto* saveAs = new CKVButtonField(kSaveAsId);
    AddField(saveAs);
    saveAs->AddCallback(evClicked, this, [this](zEvent*) {
        OnSaveAs();
        return 0;
    });
    if (HasFormControl(*this, kSelectReportsId)) {
        auto* select = new CKVButtonField(kSelectReportsId);
        AddField(select);
        select->AddCallback(evClicked, this, [this](zEvent*) {
            OnSelectReports();
            return 0;
        });
    }
    InitializeFields();
    if (m_hasFileState)
        ApplyFieldLocks(m_fileState, true);
    if (m_steps)
        m_steps->Refresh();
}

bool CScrSimpleSampleEditor::OnSelectReports()
{
    if (!m_document->EditReportOptions())
        return false;
    // The report count shown on the form follows the marks.
    UpdateAllFields();
    SetModified(true);
    return true;
}

void CScrSimpleSampleEditor::QueryFileState()
{
    std::uint16_t state = 0;
    // When no holder answers, the last status and its locks stay in force.
    if (AskHolders(state) != 1)
        return;
    m_fileState = state;
    m_hasFileState = true;
    ApplyFieldLocks(m_fileState, true);
}

void CScrSimpleSampleEditor::FollowDocumentFile()
{
    Hub* hub = m_observer.GetHub();
    const CStr now = m_document->GetFileSpec().GetFullPath();
    if (!hub || now == m_fileKey.name)
        return;
    // The old key goes first, so the observer stops following the former file before the new name
    // is registered; the query then asks the new file's holders for their status.
    if (!m_fileKey.IsNull())
        hub->Remove(&m_observer, m_fileKey);
    m_fileKey = hub->Register(&m_observer, 0, now, 1);
    QueryFileState();
}

void CScrSimpleSampleEditor::OnFileStateNotify(const SHubKey& key, const CBaseRequest& request)
{
    // Only a status change for the followed file updates the stored state, and it is stored before
    // the base class runs. The base class gets every notice, also those that fail this test.
    if (key.Matches(m_fileKey) && request.GetFlags() == CodeRequest::kFlags &&
        request.GetClass() == CodeRequest::kStatusChanged)
        if (const auto* code = dynamic_cast<const CodeRequest*>(&request)) {
            m_fileState = code->GetCode();
            m_hasFileState = true;
        }
    CKVIEditor::OnFileStateNotify(key, request);
}

bool CScrSimpleSampleEditor::TakeParametersFrom(const CFileSpec& path)
{
    if (path.IsEmpty())
        return false;
    // The parameters go into the open document. On failure the error is read from that document,
    // and the form is neither refreshed nor marked modified.
    if (!m_document->ApplyParametersFrom(path, false)) {
        ReportPartFileError(*m_document, path);
        return false;
    }
    RefreshHostViews(*this);
    SetModified(true);
    return true;
}

bool CScrSimpleSampleEditor::SaveSampleAs(const CFileSpec& path)
{
    if (path.IsEmpty())
        return false;
    // Success lets the observer follow the document to its new file; failure only shows a message.
    // The fields are refreshed either way.
    const bool saved = m_document->SaveAs(path);
    if (!saved)
        CUserMessage::ShowError(CStr(scrtext::kSaveFailed));
    else
        FollowDocumentFile();
    UpdateAllFields();
    return saved;
}

bool CScrSimpleSampleEditor::OnOpen()
{
    const CStr pattern = GetScriptFlavour(m_document->GetFlavour()).ServiceScriptPattern();
    const CFileSpec path =
        ChooseScriptFile(3, scrtext::kOpenTitle, scrtext::kSelectLabel, kScriptDirectoryKind, pattern);
    // A cancelled dialog gives an empty path, which ends here as false without touching the
    // document.
    return !path.IsEmpty() && TakeParametersFrom(path);
}

bool CScrSimpleSampleEditor::OnSaveAs()
{
    const CStr pattern = GetScriptFlavour(m_document->GetFlavour()).ServiceScriptPattern();
    const CFileSpec path =
        ChooseScriptFile(16, scrtext::kSaveAsTitle, scrtext::kSaveLabel, kScriptSaveAsDirectoryKind, pattern);
    return !path.IsEmpty() && SaveSampleAs(path);
}

void RegisterScrSimpleEditorTemplate()
{
    // The static's initialiser runs once per process, so repeated calls register nothing again;
    // C++ makes a concurrent first call wait for it.
    static const bool registered = [] {
        using ui::EControlKind;
        ui::CTemplateBuilder b(CScrSimpleSampleEditor::kTemplate, 0, u"Script test"_s);
        b.Static(1000).Edit(1012);
        b.Static(1031).Edit(1043);
        b.Static(503, 0, u"File name prefix:"_s).Edit(504);
        b.Static(1671, 0, u"Count:"_s).Edit(1670);
        b.Check(1669, scrtext::kNeedsConfirmation);
        // The labels keep clear of the step list's ids (1502..1507, 1511).
        b.Static(1508, 0, u"Conditions:"_s).Add(EControlKind::ComboBox, 1501, 0, CStr(), true);
        // The constructor looks for this list and for the report list with HasFormControl;
        // removing either control here drops its group from the form.
        b.Add(EControlKind::ListBox, CScrSimpleSampleEditor::kStepListId);
        b.Add(EControlKind::Static, 1507, 0, u" "_s);
        b.Button(1502, 0, u"Insert..."_s);
        b.Button(1503, 2164);
        b.Button(1504, 0, u"Delete"_s);
        b.Button(1511, 0, u"Copy"_s);
        b.Button(1518, 0, u"Import..."_s);
        b.Button(1528, 0, u"Move Up"_s);
        b.Button(1530, 0, u"Move Down"_s);
        b.Button(1505, 0, u"Clear All"_s);
        b.Static(1509, 0, u"Report options:"_s).Add(EControlKind::ComboBox, 1513, 0, CStr(), true);
        b.Static(1681, 0, u"Reports:"_s).Add(EControlKind::Static, 1680, 0, CStr(), true);
        // The list of reports and the buttons a novice needs; summaries, log
        // reports and clearing the list are left to the full editor.
        b.Add(EControlKind::CheckList, CScrSimpleSampleEditor::kReportListId);
        b.Button(1514, 0, u"Add Data Report..."_s);
        b.Button(1516, 0, u"Edit Report..."_s).Button(1517, 0, u"Delete Report"_s);
        b.Button(1524, 0, u"Report Up"_s).Button(1525, 0, u"Report Down"_s);
        b.Button(CScrSimpleSampleEditor::kSelectReportsId, 0, u"Select Reports..."_s);
        b.Button(CScrSimpleSampleEditor::kOpenId, 0, u"Open..."_s);
        b.Button(CScrSimpleSampleEditor::kSaveAsId, 0, u"Save As..."_s);
        b.Register();
        return true;
    }();
    (void)registered;
}

// ---------------------------------------------------------------- document editors

int OpenScrSimpleEditor(CScrSample& sample, CContainer* parent)
{
    // Registered before the size lookup below, which could otherwise find no template on the first
    // call and make the function return 0.
    RegisterScrSimpleEditorTemplate();
    ui::SSize size;
    if (!parent || !sample.IsComplete() || !GetDialogTemplateSize(CScrSimpleSampleEditor::kTemplate, size))
        return 0;
    // Adopt takes over the editor through the unique_ptr; the frame is told to show it only when
    // Adopt returns it, else the result is 0.
    Editor* kept = CHostedEditors::Adopt(parent, std::make_unique<CScrSimpleSampleEditor>(&sample, parent));
    if (kept)
        parent->SetView(kept);
    return kept ? 1 : 0;
}
