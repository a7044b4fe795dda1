/*
 * Runs the port rows of an analysis form, where each row shows the sample file of one port and the
 * samples themselves live in the shared CAnalysisSamplesData. The button handlers change that
 * list, RefreshPort copies its state into a row's buffers and controls, and CommitPort carries the
 * row's edits back into the sample. Frames opened on the files are observed: their save, replace
 * and closing events move a file from pendingNew or savedAs to its port. On a form with an
 * edit-method button the ports share one method file, and a port or method open in a frame then
 * locks the rows.
 */
#include "sample_ui/CAnalysisSamplesSubEditor.h"

#include "datafiles/CCoordSubset.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CodeRequest.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSampleBase.h"
#include "datafiles/CSampleInformationBase.h"
#include "datafiles/CSubsetFile.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVEditField.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/NumberedMessage.h"
#include "platform/ui/WaitCursor.h"
#include "sample/CAnalysisSamplesData.h"
#include "sample_ui/CMassFieldsSubEditor.h"
#include "sample/CSampleInformation.h"
#include "sample_ui/SampleEditorSupport.h"

#include <algorithm>

namespace {

constexpr std::int32_t kPortSampleFolderKind = 1;
constexpr int kPortDescriptionWidth = 51;
constexpr int kPortPathWidth = 54;
// Tells the main window that the ports' samples changed.
constexpr int kMsgPortsChanged = 1425;

void PostPortsChanged()
{
    os::PostNumberedMessage(kMsgPortsChanged, 0, 0);
}

CStr SampleMethodText(const CSampleBase& sample)
{
    const CSampleInformationBase* info = sample.GetSampleInfoConst();
    return info ? info->GetSampleText() : CStr();
}

// The sample's mass record, when its information has one.
CSampleMass* SampleMassOf(CSampleBase& sample)
{
    auto* info = dynamic_cast<CSampleInformation*>(sample.GetSampleInfo());
    return info ? &info->GetSampleMass() : nullptr;
}

} // namespace

CAnalysisSamplesSubEditor::CAnalysisSamplesSubEditor(CKVBaseView* view, std::shared_ptr<CAnalysisSamplesData> list,
                                                     bool withMassFields, bool methodFlag)
    : CSubEditor(view), m_list(std::move(list)), m_ports(m_list ? m_list->GetPortCount() : 0)
{
    // Makes a button only when the form has its control and gives null otherwise. A null button
    // member therefore means that this form lacks the control, and the methods below test for it
    // before use.
    const auto button = [this](unsigned id, auto handler) -> CKVButtonField* {
        if (!HasFormControl(*m_view, id))
            return nullptr;
        auto* b = new CKVButtonField(id);
        AddField(b);
        b->AddCallback(evClicked, this, [handler](zEvent*) {
            handler();
            return 0;
        });
        return b;
    };
    for (std::uint32_t p = 0; p < GetPortCount(); ++p) {
        // The fields made below keep the addresses of this row's buffers, so m_ports must keep its
        // size for as long as the form lives. The handlers capture the port number by value for
        // the same reason: it stays right after the loop has moved on.
        SPortRow& row = m_ports[p];
        row.newButton = button(kNewBase + p, [this, p] { OnNewPort(p); });
        row.browse = button(kBrowseBase + p, [this, p] { OnBrowsePort(p); });
        row.edit = button(kEditBase + p, [this, p] { OnEditPort(p); });
        row.clear = button(kClearBase + p, [this, p] { ClearPort(p); });
        if (HasFormControl(*m_view, kFileNameBase + p)) {
            row.fileName = new CKVTextEditField(kFileNameBase + p, &row.fileText);
            AddField(row.fileName);
            // The name is for display; a port's file changes through the buttons and the frame
            // events.
            row.fileName->Disable();
        }
        if (HasFormControl(*m_view, kDescriptionBase + p)) {
            row.description = new CKVTextEditField(kDescriptionBase + p, &row.descriptionText, kPortDescriptionWidth);
            AddField(row.description);
        }
        if (withMassFields) {
            // No type choice or display per row, and no labels: the ids
            // beside each field are the neighbouring ports' fields.
            CMassFieldsSubEditor::SIds ids;
            ids.sampleMass = kSampleMassBase + p;
            ids.density = kDensityBase + p;
            ids.tare = kTareBase + p;
            ids.gross = kGrossBase + p;
            ids.display = 0;
            ids.firstRadio = 0;
            ids.labels = false;
            row.mass = new CMassFieldsSubEditor(m_view, &row.massRecord, ids);
        }
        if (m_list->IsSelectable(p)) {
            m_list->LoadSample(p, m_list->GetPortFile(p), 4, true, 0);
            // The port's file may already be open in a frame when this form is made; observing
            // that frame lets its saving and closing reach the row. Without such a frame the call
            // does nothing.
            ObserveContainer(FindContainer(m_list->GetPortFile(p)));
        }
        // A neutral starting state. The real one comes from Refresh at the end, once it is known
        // whether the ports share a method.
        UpdatePortControls(p, false, false);
    }
    if (HasFormControl(*m_view, kMethodComboId)) {
        m_methodCombo = new CMethodCombo(kMethodComboId, &m_methodText, m_list->GetKind(), m_list->GetGroupName());
        AddField(m_methodCombo);
        m_methodCombo->AddCallback(evSelChanged, this, [this](zEvent*) {
            CFileSpec path;
            if (m_methodCombo->GetSelectedFile(path) && !path.IsEmpty())
                OnMethodChosen(path);
            return 0;
        });
        (void)methodFlag;
    }
    m_methodText = CStr(kNoMethodText);
    // The edit-method button decides the mode: with it the ports share the list's method file,
    // without it each sample keeps its own method. RefreshPort reads m_methodMode, so it has to be
    // set before the first Refresh.
    if (HasFormControl(*m_view, kEditMethodId)) {
        m_editMethod = button(kEditMethodId, [this] { OnEditMethod(); });
        m_methodMode = true;
        // Not null here, because button() makes the same test for the control as the condition
        // above.
        m_editMethod->Enable(MethodFileExists());
        // The first port that holds a sample names the shared method; the rest are not asked.
        for (std::uint32_t p = 0; p < GetPortCount(); ++p)
            if (auto sample = m_list->LockSample(p)) {
                ShowMethodText(SampleMethodText(*sample));
                break;
            }
    }
    m_clearAll = button(kClearAllId, [this] { OnClearAll(); });
    if (m_clearAll)
        m_clearAll->Enable(MethodFileExists());
    Refresh();
    m_view->UpdateAllFields();
}

CAnalysisSamplesSubEditor::~CAnalysisSamplesSubEditor()
{
    // Frames that closed earlier took their entries out in OnContainerClosing, so the pointers
    // left here belong to frames still being observed.
    for (const SObserved& o : m_observed)
        o.container->RemoveObserver(this);
}

std::uint32_t CAnalysisSamplesSubEditor::GetPortCount() const
{
    return static_cast<std::uint32_t>(m_ports.size());
}

// Gives the frame in which the file is open, or null for an empty path, for a file that is not
// open and for a program without a frame host. A non-null result therefore also proves that there
// is a host.
CContainer* CAnalysisSamplesSubEditor::FindContainer(const CFileSpec& path) const
{
    CAnalysisFrameHost* host = GetAnalysisFrameHost();
    return host && !path.GetFullPath().IsEmpty() ? host->FindContainerByFile(path) : nullptr;
}

// Keeps one entry per frame. A second call for the same frame does not add the observer again but
// brings the remembered file up to date, which FileOfContainer falls back on when the document can
// no longer be reached.
void CAnalysisSamplesSubEditor::ObserveContainer(CContainer* container)
{
    if (!container)
        return;
    CAnalysisFrameHost* host = GetAnalysisFrameHost();
    CCoordSubset* document = host ? host->GetDocumentOf(container) : nullptr;
    const CFileSpec file = document ? document->GetFileSpec() : CFileSpec();
    for (SObserved& o : m_observed)
        if (o.container == container) {
            // With the document gone the last known file is kept; an empty path here would lose
            // the link between the closing frame and its port.
            if (document)
                o.file = file;
            return;
        }
    container->AddObserver(this);
    m_observed.push_back({container, file});
}

CFileSpec CAnalysisSamplesSubEditor::FileOfContainer(CContainer* container) const
{
    // A closing frame may already be gone from the host's list: its file is
    // the one it was last seen with.
    CAnalysisFrameHost* host = GetAnalysisFrameHost();
    if (CCoordSubset* document = host ? host->GetDocumentOf(container) : nullptr)
        return document->GetFileSpec();
    for (const SObserved& o : m_observed)
        if (o.container == container)
            return o.file;
    return CFileSpec();
}

bool CAnalysisSamplesSubEditor::IsPortOffered(std::uint32_t port) const
{
    return m_list->IsSelectable(port);
}

bool CAnalysisSamplesSubEditor::AssignPortFile(std::uint32_t port, const CFileSpec& path)
{
    return m_list->AssignFile(port, path);
}

bool CAnalysisSamplesSubEditor::IsAnyPortOpen() const
{
    // Ports without a file do not count as open, since FindContainer answers null for an empty
    // path.
    for (std::uint32_t p = 0; p < GetPortCount(); ++p)
        if (FindContainer(m_list->GetPortFile(p)))
            return true;
    return false;
}

bool CAnalysisSamplesSubEditor::MethodFileExists() const
{
    return m_list && m_list->GetMethodFile().FileExists();
}

void CAnalysisSamplesSubEditor::ShowMethodText(const CStr& text)
{
    // A method without a name shows the placeholder text, and that placeholder is then also what
    // m_methodText holds.
    m_methodText = text.IsEmpty() ? CStr(kNoMethodText) : text;
    if (m_methodCombo)
        m_methodCombo->SetBoundText(m_methodText);
}

// Sets what a row offers from two facts. New and Browse need an unlocked row, Edit needs a sample,
// and Clear, the description and the mass fields need both. With a sample in a locked row only
// Edit remains, and a locked row without a sample offers nothing.
void CAnalysisSamplesSubEditor::UpdatePortControls(std::uint32_t port, bool hasSample, bool locked)
{
    if (port >= GetPortCount())
        return;
    SPortRow& row = m_ports[port];
    row.locked = locked;
    for (CKVButtonField* b : {row.newButton, row.browse})
        if (b)
            b->Enable(!locked);
    if (row.edit)
        row.edit->Enable(hasSample);
    if (row.clear)
        row.clear->Enable(hasSample && !locked);
    if (row.description)
        row.description->Enable(hasSample && !locked);
    if (row.mass)
        row.mass->EnableFields(hasSample && !locked);
}

// Fills the row's buffers from the sample the port holds, else from the document of the frame that
// has the file open, else with blanks and defaults. The controls are updated after that, since
// they display the buffers, and at the end the lock is worked out afresh from the row, the frames
// and the mode.
void CAnalysisSamplesSubEditor::RefreshPort(std::uint32_t port)
{
    if (port >= GetPortCount())
        return;
    SPortRow& row = m_ports[port];
    const std::shared_ptr<CSampleBase> sample = m_list->LockSample(port);
    // A port whose file is open in a frame holds no sample of its own until
    // the frame closes; the row still names the file and its description.
    const bool inFrame = FindContainer(m_list->GetPortFile(port)) != nullptr;
    // A sample held by the port comes before an open frame: with both present the row shows the
    // port's own sample.
    if (sample) {
        row.fileText = sample->GetFileSpec().GetCompactPath(kPortPathWidth);
        row.descriptionText = sample->GetDescription();
        if (const CSampleMass* mass = SampleMassOf(*sample))
            row.massRecord = *mass;
        else
            row.massRecord.SetDefaults();
    } else if (inFrame) {
        row.fileText = m_list->GetPortFile(port).GetCompactPath(kPortPathWidth);
        // Read from the frame's document, which stays the frame's.
        CAnalysisFrameHost* host = GetAnalysisFrameHost();
        CContainer* frame = FindContainer(m_list->GetPortFile(port));
        // The mass too: the greyed fields showed the defaults (1 g sample,
        // 2 g gross) after the frame saved another mass, which the run used.
        if (auto* shown = host ? dynamic_cast<CSampleBase*>(host->GetDocumentOf(frame)) : nullptr) {
            row.descriptionText = shown->GetDescription();
            if (const CSampleMass* mass = SampleMassOf(*shown))
                row.massRecord = *mass;
        }
    } else {
        row.fileText.Empty();
        row.descriptionText.Empty();
        row.massRecord.SetDefaults();
    }
    if (row.fileName)
        row.fileName->UpdateControl();
    if (row.description)
        row.description->UpdateControl();
    if (row.mass)
        row.mass->Refresh();
    // A row waits while a new document made for it is unsaved, and while its file is being edited
    // in a frame.
    bool locked = !row.pendingNew.GetFullPath().IsEmpty() || inFrame;
    bool lockedByMethod = false;
    if (m_methodMode) {
        // With a shared method one open port file locks the other rows too. If port 0 is open in a
        // frame, port 1 gets lockedByMethod as well, and because the flag also turns off hasSample
        // in the call below, its Edit button is disabled with the rest.
        lockedByMethod = !row.savedAs.GetFullPath().IsEmpty() || IsAnyPortOpen() ||
                         FindContainer(m_list->GetMethodFile()) != nullptr;
        locked = locked || lockedByMethod;
    }
    // Edit stays offered while the frame is open: it brings the frame forward.
    UpdatePortControls(port, (sample || inFrame) && !lockedByMethod, locked);
    // Clears the mark that OnBrowsePort looks for, so the mark has to be read before a row is
    // refreshed.
    m_list->ClearPortChanged(port);
}

void CAnalysisSamplesSubEditor::Refresh()
{
    // Without a shared method the combo follows the sample of port 0. In method mode the text
    // belongs to the shared file and is left alone.
    if (m_methodCombo && !m_methodMode)
        if (auto sample = m_list->LockSample(0))
            ShowMethodText(SampleMethodText(*sample));
    for (std::uint32_t p = 0; p < GetPortCount(); ++p)
        RefreshPort(p);
}

// Writes the row's edits into the port's sample in memory; an empty port is skipped. The mass
// fields are not checked here, so a caller that must refuse wrong values goes through
// CommitPortChecked or CheckMassFields first.
void CAnalysisSamplesSubEditor::CommitPort(std::uint32_t port)
{
    const std::shared_ptr<CSampleBase> sample = m_list->LockSample(port);
    if (!sample)
        return;
    SPortRow& row = m_ports[port];
    if (row.description) {
        // The field has to hand its pending text to the buffer before the buffer is copied into
        // the sample.
        row.description->CommitChange();
        sample->SetDescription(row.descriptionText);
    }
    // The sample may have moved to another file since the port took it; the port's record follows
    // the sample.
    if (sample->GetFileSpec().DiffersFrom(m_list->GetPortFile(port)))
        AssignPortFile(port, sample->GetFileSpec());
    if (row.mass) {
        row.mass->CommitPending();
        if (CSampleMass* mass = SampleMassOf(*sample))
            *mass = row.massRecord;
    }
    if (m_methodMode && MethodFileExists())
        m_list->OnMethodChanged(port);
}

bool CAnalysisSamplesSubEditor::CommitPortChecked(std::uint32_t port)
{
    if (port >= GetPortCount())
        return false;
    // The check comes before any writing, so a wrong mass leaves the sample as it was and puts the
    // focus on the field at fault.
    if (CMassFieldsSubEditor* mass = m_ports[port].mass)
        if (CKVField* wrong = mass->CheckFields()) {
            wrong->SetFocus();
            return false;
        }
    CommitPort(port);
    // Locked with a sample: Edit is the one button left on the row.
    UpdatePortControls(port, true, true);
    return true;
}

bool CAnalysisSamplesSubEditor::CheckMassFields()
{
    CKVField* first = nullptr;
    // The rows are checked to the end even after an error is found, but the focus goes to the
    // first wrong field.
    for (SPortRow& row : m_ports)
        if (CKVField* wrong = row.mass ? row.mass->CheckFields() : nullptr; wrong && !first)
            first = wrong;
    if (first)
        first->SetFocus();
    return first == nullptr;
}

bool CAnalysisSamplesSubEditor::HasMassError() const
{
    // A plain question that stops at the first error and, unlike CheckMassFields, does not move
    // the focus.
    for (const SPortRow& row : m_ports)
        if (row.mass && row.mass->HasAnyError())
            return true;
    return false;
}

void CAnalysisSamplesSubEditor::Commit()
{
    for (std::uint32_t p = 0; p < GetPortCount(); ++p)
        CommitPort(p);
}

// Closes the frames on the ports' files, then commits the rows and saves the samples. The closing
// comes first because a port whose file is open in a frame may hold no sample, and Commit skips
// such a port. If one frame refuses to close the answer is false and nothing is committed or
// saved, though frames before it are already closed.
bool CAnalysisSamplesSubEditor::CloseAndSavePorts()
{
    for (std::uint32_t p = 0; p < GetPortCount(); ++p) {
        if (!m_list->IsSelectable(p))
            continue;
        if (FindContainer(m_list->GetPortFile(p))) {
            if (!m_list->CloseContainerOf(m_list->GetPortFile(p)))
                return false;
            // The sample is asked for after the closing, as OnContainerClosing may have loaded it
            // again in the meantime.
            UpdatePortControls(p, m_list->LockSample(p) != nullptr, false);
        }
    }
    Commit();
    for (std::uint32_t p = 0; p < GetPortCount(); ++p)
        if (auto sample = m_list->LockSample(p))
            sample->SaveAs(CFileSpec());
    return true;
}

// Removes a port's file from the disk. A file this editor generated goes without a question; for
// another file the user decides, and a no leaves it in place. An empty path or a missing file is
// ignored.
void CAnalysisSamplesSubEditor::DeletePortFile(std::uint32_t port, const CFileSpec& path)
{
    if (path.GetFullPath().IsEmpty() || !path.FileExists())
        return;
    SPortRow& row = m_ports[port];
    if (row.generated.IsSamePathAs(path)) {
        path.Delete();
        // Forgotten together with the file, so that a later file of the same name counts as the
        // user's own and is asked about.
        row.generated.Clear();
        return;
    }
    // A file the user chose stays unless the user agrees to its deletion.
    CUserMessage question;
    question.AskYesNo(CStr(FormatFromResource(kQuestionDeleteFile) % path.GetFullPath()));
    if (question.IsYes())
        path.Delete();
}

// Empties a port: the hub registration goes first, then the sample, then a generated file, and
// last the list's entry. Releasing the sample before the deletion ends the port's own hold on the
// file. In method mode clearing the last sample also removes the shared method file, through
// UpdateMethodButtons.
void CAnalysisSamplesSubEditor::ClearPort(std::uint32_t port)
{
    if (port >= GetPortCount())
        return;
    // A copy, because the path is still needed after the sample has been released.
    const CFileSpec file = m_list->GetPortFile(port);
    UnregisterPortFile(file);
    m_list->ReleaseSample(port);
    // Only a file this editor generated from a method is removed with the port.
    SPortRow& row = m_ports[port];
    // The condition matches the generated branch of DeletePortFile, so clearing a port does not
    // ask the user anything.
    if (!row.generated.GetFullPath().IsEmpty() && row.generated.IsSamePathAs(file))
        DeletePortFile(port, file);
    m_list->SetSample(port, nullptr);
    RefreshPort(port);
    if (m_methodMode)
        UpdateMethodButtons();
    m_view->UpdateAllFields();
    PostPortsChanged();
}

void CAnalysisSamplesSubEditor::UpdateMethodButtons()
{
    if (!m_methodCombo || !m_editMethod || !m_clearAll)
        return;
    // The shared method lasts as long as some port holds a sample. With none left its file is
    // deleted and the text goes back to the placeholder; the next browsed sample then supplies a
    // new method through TakeMethodOf.
    if (m_list->CountSamples() == 0) {
        if (MethodFileExists())
            m_list->GetMethodFile().Delete();
        ShowMethodText(CStr());
        m_editMethod->Disable();
        m_clearAll->Disable();
    } else {
        m_editMethod->Enable(true);
        m_clearAll->Enable(true);
    }
}

// Opens a new document in a frame of its own for this port. The port gets no file yet: the row
// remembers the document's path in pendingNew and stays locked until that document is saved or its
// frame closes.
void CAnalysisSamplesSubEditor::OnNewPort(std::uint32_t port)
{
    CAnalysisFrameHost* host = GetAnalysisFrameHost();
    if (port >= GetPortCount() || !host)
        return;
    // Clearing the last sample may delete the shared method file, which is why the method is
    // applied further down only if the file still exists.
    ClearPort(port);
    CContainer* container = host->NewDocumentOfKind(m_list->GetKind());
    if (!container)
        return;
    auto* sample = dynamic_cast<CSampleBase*>(host->GetDocumentOf(container));
    // From here on the frame's save, replace and closing events reach this editor, and those
    // complete the assignment.
    ObserveContainer(container);
    SPortRow& row = m_ports[port];
    row.pendingNew = sample ? sample->GetFileSpec() : CFileSpec();
    row.savedAs.Clear();
    if (m_methodMode && sample && MethodFileExists()) {
        ApplyPortsMethod(*sample);
        container->RefreshViews();
        RegisterPortFile(row.pendingNew);
        if (m_editMethod)
            m_editMethod->Disable();
        if (m_clearAll)
            m_clearAll->Disable();
    }
    UpdatePortControls(port, false, true);
}

void CAnalysisSamplesSubEditor::OnBrowsePort(std::uint32_t port)
{
    bool anyPending = false;
    for (const SPortRow& row : m_ports)
        anyPending = anyPending || !row.pendingNew.GetFullPath().IsEmpty();
    // The second argument is true only while no row waits for a new document. A cancelled or
    // failed selection leaves the rows as they are.
    if (!m_list->SelectFiles(port, !anyPending))
        return;
    for (std::uint32_t p = 0; p < GetPortCount(); ++p) {
        if (const std::shared_ptr<CSampleBase> held = m_list->LockSample(p))
            ShowSampleInfo(*held);
        // One selection can change several ports, so the loop looks at each port and leaves the
        // unmarked ones alone.
        if (!m_list->IsPortChanged(p))
            continue;
        // A browsed file is the user's own, whatever the port held before.
        m_ports[p].generated.Clear();
        RefreshPort(p);
        // Comes after the refresh, since it may clear the port again when the user declines the
        // shared method.
        TakeMethodOf(p);
    }
    m_view->UpdateAllFields();
    PostPortsChanged();
}

// Brings a browsed sample into line with the shared method. Say port 0 is filled first with method
// A: no method file exists, so A becomes the shared method. Port 1 then arrives with method B, and
// the question names both: yes gives its sample A, no empties port 1.
void CAnalysisSamplesSubEditor::TakeMethodOf(std::uint32_t p)
{
    const std::shared_ptr<CSampleBase> sample = m_list->LockSample(p);
    if (!sample || !m_methodMode)
        return;
    if (MethodFileExists()) {
        const CStr own = SampleMethodText(*sample);
        // The methods are compared by name; equal names are accepted without a question.
        if (own != m_methodText) {
            CUserMessage question;
            question.AskYesNo(CStr(FormatFromResource(kQuestionMethodDiffers) % m_methodText % own));
            if (question.IsYes()) {
                ApplyPortsMethod(*sample);
                m_list->OnMethodChanged(p);
            } else {
                ClearPort(p);
            }
        }
    } else {
        // The first sample's method becomes the method of every port.
        CopyMethodFromSample(p, *sample);
    }
}

void CAnalysisSamplesSubEditor::ApplyPortsMethod(CSampleBase& sample)
{
    // When the method cannot be applied the sample keeps its old method name, so it does not claim
    // a method it did not get.
    if (!sample.ApplyMethodFile(m_list->GetMethodFile()))
        return;
    // The shared method lives in the list's own copy under a made-up file
    // name; taken as it is, the sample would be named after that copy, read
    // as made with another method at the next browse, and report it so.
    if (CSampleInformationBase* info = sample.GetSampleInfo())
        info->SetSampleText(m_methodText);
}

void CAnalysisSamplesSubEditor::CopyMethodFromSample(std::uint32_t p, CSampleBase& sample)
{
    // The sample writes the method file and moves straight back onto its
    // own file, which it shares with whoever else holds it open. Saving it
    // over its own file instead is refused while another holder has that
    // file open ("Permission denied"), and left the port's sample living on
    // the method file, which then counted as open in an editor.
    const CFileSpec own = sample.GetFileSpec();
    // SaveAs moves the sample onto the method file, so its own path had to be copied first;
    // without the copy there would be no way back.
    if (!sample.SaveAs(m_list->GetMethodFile()))
        return;
    if (!sample.MoveToFile(own, accessvalue::kEdit)) {
        // No port may edit the method file as its sample.
        ClearPort(p);
        return;
    }
    // The copy is read and written once as a method, so it holds a method.
    if (GetMethodKind() != 0)
        if (std::unique_ptr<CCoordSubset> method = CreateDocumentForKind(GetMethodKind(), m_list->GetMethodFile(),
                                                                         accessvalue::kEdit, 1))
            method->SaveAs(CFileSpec());
    ShowMethodText(SampleMethodText(sample));
    UpdateMethodButtons();
}

// Brings the frame forward when the file is already open, and otherwise opens the port's sample in
// one. The row's edits are checked and committed before that, so the frame does not start from
// outdated values.
void CAnalysisSamplesSubEditor::OnEditPort(std::uint32_t port)
{
    if (port >= GetPortCount())
        return;
    if (m_methodMode) {
        if (m_editMethod)
            m_editMethod->Disable();
        if (m_clearAll)
            m_clearAll->Disable();
    }
    CAnalysisFrameHost* host = GetAnalysisFrameHost();
    if (CContainer* open = FindContainer(m_list->GetPortFile(port))) {
        // The host is not null here, because FindContainer found a frame and it does so only
        // through a host.
        host->Activate(open);
        return;
    }
    if (!m_list->LockSample(port) || !CommitPortChecked(port))
        return;
    m_list->OpenPortEditor(port);
    // The frame is looked up by its file after the opening; if none came up the null is ignored.
    ObserveContainer(FindContainer(m_list->GetPortFile(port)));
    UpdatePortControls(port, true, true);
    m_view->UpdateAllFields();
    if (m_methodMode)
        RegisterPortFile(m_list->GetPortFile(port));
}

void CAnalysisSamplesSubEditor::OnClearAll()
{
    for (std::uint32_t p = 0; p < GetPortCount(); ++p)
        ClearPort(p);
}

// Opens the shared method in a frame, or brings forward the frame that already has it. No method
// file or no frame host means nothing happens.
void CAnalysisSamplesSubEditor::OnEditMethod()
{
    if (!MethodFileExists())
        return;
    CAnalysisFrameHost* host = GetAnalysisFrameHost();
    if (!host)
        return;
    if (CContainer* open = FindContainer(m_list->GetMethodFile())) {
        host->Activate(open);
        return;
    }
    // Owned here until a frame has taken it, so a failed OpenFrame destroys the document at the
    // end of the method.
    std::unique_ptr<CCoordSubset> document =
        CreateDocumentForKind(GetMethodKind(), m_list->GetMethodFile(), accessvalue::kEdit, 1);
    if (m_clearAll)
        m_clearAll->Disable();
    if (!document)
        return;
    if (CContainer* container = host->OpenFrame(*document)) {
        // Called without a sample and locked, which also disables Edit: no port can be changed
        // while the method they share is being edited.
        for (std::uint32_t p = 0; p < GetPortCount(); ++p)
            UpdatePortControls(p, false, true);
        ObserveContainer(container);
        // The frame is made the owner before the pointer is released, so the document has an owner
        // at each step.
        host->SetOwnsDocument(container, true);
        document.release();
    }
}

// Builds a path for a port's new file: the folder and the extension are fixed first, then the name
// is taken from the method or, failing that, from the document kind, and at last made unique.
// Nothing is created on disk.
CFileSpec CAnalysisSamplesSubEditor::MakePortFilePath(std::uint32_t port, const CFileSpec& methodPath) const
{
    CFileSpec path;
    if (CDocumentHost* docs = GetDocumentHost())
        docs->GetDefaultDocumentPath(m_list->GetKind(), path);
    // The sample folder; without a file subsystem the method's own folder.
    CFileSubsystem* files = GetFileSubsystem();
    path.SetFolder(files ? files->GetSelectorInfo(kPortSampleFolderKind).GetFolder() : methodPath.GetFolder());
    path.SetExtension(u"SMP"_s);
    if (!NameFileFromMethod(methodPath, path))
        MakeFileNameForKind(path, m_list->GetKind());
    // Each port gets a name no file and no other port has.
    const CStr base = path.GetBaseName().IsEmpty() ? CStr(u"Sample"_s) : path.GetBaseName();
    // The plain name is tried first, then names with the port counted from 1 and a running number.
    // For port 1 and the base "Run" these are "Run", "Run-2-1", "Run-2-2" and so on up to
    // "Run-2-9999"; with all of them taken the path is empty, which ends the caller's loop.
    for (int n = 0; n < 10000; ++n) {
        path.SetBaseName(n == 0 ? base : CStr(CFormat(u"%s-%u-%d"_s) % base % (port + 1) % n));
        bool taken = path.FileExists();
        // The other ports are compared as well, because a file assigned to a port need not exist
        // on disk yet.
        for (std::uint32_t p = 0; p < GetPortCount() && !taken; ++p)
            taken = p != port && m_list->GetPortFile(p).IsSamePathAs(path);
        if (!taken)
            return path;
    }
    return CFileSpec();
}

// Gives the offered ports new sample files made from the chosen method. For each port the old file
// is detached, then the new one is prepared, assigned, given the method and saved. A failure ends
// the loop, so later ports keep what they had, but the shared method and the buttons below are
// still brought up to date.
void CAnalysisSamplesSubEditor::OnMethodChosen(const CFileSpec& methodPath)
{
    if (methodPath.IsEmpty())
        return;
    // Every offered port's file is made, given the method and saved: that
    // can take a moment with several ports.
    const ui::CWaitCursor busy;
    for (std::uint32_t p = 0; p < GetPortCount(); ++p) {
        if (!IsPortOffered(p))
            continue;
        const CFileSpec old = m_list->GetPortFile(p);
        if (!old.GetFullPath().IsEmpty() && old.FileExists()) {
            // The port lets go of its sample before the deletion. If the user keeps the old file
            // it stays on disk, but the port is emptied all the same.
            m_list->ReleaseSample(p);
            DeletePortFile(p, old);
            m_list->SetSample(p, nullptr);
            RefreshPort(p);
        }
        const CFileSpec path = MakePortFilePath(p, methodPath);
        if (path.GetFullPath().IsEmpty())
            break;
        // The file is prepared before the port is pointed at it.
        PreparePortFile(path, methodPath);
        if (!AssignPortFile(p, path))
            break;
        // Marks the file as made here, so that clearing the port or choosing another method later
        // removes it without a question.
        m_ports[p].generated = path;
        const std::shared_ptr<CSampleBase> sample = m_list->LockSample(p);
        if (!sample->ApplyMethodFile(methodPath)) {
            ReportPartFileError(*sample, methodPath);
            break;
        }
        sample->SaveAs(CFileSpec());
        RefreshPort(p);
    }
    // The ports took the method straight from the chosen file. The list's shared copy is written
    // only now, so that later browsing and editing work on the same method.
    if (m_methodMode) {
        // Opened for reading, since the chosen method file is only copied to the shared one.
        std::unique_ptr<CCoordSubset> method = CreateDocumentForKind(GetMethodKind(), methodPath, accessvalue::kRead, 1);
        if (method && method->GetSubsetFile())
            method->SaveAs(m_list->GetMethodFile());
        if (auto sample = m_list->LockSample(0))
            ShowMethodText(SampleMethodText(*sample));
        if (m_editMethod)
            m_editMethod->Enable(MethodFileExists());
        if (m_clearAll)
            m_clearAll->Enable(MethodFileExists());
    }
    m_view->UpdateAllFields();
    PostPortsChanged();
}

void CAnalysisSamplesSubEditor::OnContainerViewsCreated(CContainer*)
{
    // All rows are refreshed, not just one, because in method mode a newly opened frame can lock
    // the others too.
    Refresh();
}

void CAnalysisSamplesSubEditor::OnContainerSaved(CContainer* container)
{
    CAnalysisFrameHost* host = GetAnalysisFrameHost();
    CCoordSubset* document = host ? host->GetDocumentOf(container) : nullptr;
    if (!document)
        return;
    // Renews the remembered file, as the save may have given the document another path.
    ObserveContainer(container);
    // A new sample is named when it is made: its first save in place writes
    // its file, which from then on is the port's (the frame stays open and
    // keeps the row locked until it closes).
    if (TakePendingFile(document->GetFileSpec()))
        return;
    // The save concerned a file that a port already has: the first matching row is read again from
    // the frame's document.
    for (std::uint32_t p = 0; p < GetPortCount(); ++p)
        if (m_list->GetPortFile(p).IsSamePathAs(document->GetFileSpec())) {
            RefreshPort(p);
            return;
        }
}

// Hands a new document's file to the rows that wait for it and tells whether any did. The file
// must exist on disk, so a document that has a name but was not saved yet stays pending.
bool CAnalysisSamplesSubEditor::TakePendingFile(const CFileSpec& file)
{
    if (file.GetFullPath().IsEmpty() || !file.FileExists())
        return false;
    bool taken = false;
    bool shown = false;
    for (std::uint32_t p = 0; p < GetPortCount(); ++p) {
        SPortRow& row = m_ports[p];
        if (row.pendingNew.GetFullPath().IsEmpty() || !row.pendingNew.IsSamePathAs(file))
            continue;
        taken = true;
        // Cleared before the refresh, because a pendingNew that is still set would make
        // RefreshPort treat the row as waiting.
        row.pendingNew.Clear();
        row.savedAs.Clear();
        AssignPortFile(p, file);
        RefreshPort(p);
        const std::shared_ptr<CSampleBase> sample = m_list->LockSample(p);
        // The document's frame is still open, so the row is locked whatever RefreshPort worked
        // out. Edit is offered when the port has a sample or the frame can be found.
        UpdatePortControls(p, sample != nullptr || FindContainer(file) != nullptr, true);
        if (sample && !shown) {
            ShowSampleInfo(*sample);
            shown = true;
        }
    }
    if (taken)
        m_view->UpdateAllFields();
    return taken;
}

void CAnalysisSamplesSubEditor::OnContainerFileChanged(CContainer* container)
{
    CAnalysisFrameHost* host = GetAnalysisFrameHost();
    CCoordSubset* document = host ? host->GetDocumentOf(container) : nullptr;
    if (!document)
        return;
    // The frame now has another file, so the remembered one is renewed before the rows are asked.
    // The answer is not needed: rows that were not waiting for the file stay as they are.
    ObserveContainer(container);
    TakePendingFile(document->GetFileSpec());
}

// Follows a Save As that put a new frame in place of an old one. If a row waits for A.SMP and the
// document is saved as B.SMP, pendingNew is emptied and savedAs becomes B.SMP; the port itself
// gets the file in OnContainerClosing. Targets that are no *.SMP file are ignored.
void CAnalysisSamplesSubEditor::OnContainerReplaced(CContainer* oldContainer, CContainer* newContainer)
{
    CAnalysisFrameHost* host = GetAnalysisFrameHost();
    if (!host)
        return;
    CCoordSubset* newDocument = host->GetDocumentOf(newContainer);
    CCoordSubset* oldDocument = host->GetDocumentOf(oldContainer);
    if (!newDocument || !newDocument->GetFileSpec().HasExtensionOf(u"*.SMP"_s) || !oldDocument)
        return;
    for (SPortRow& row : m_ports)
        if (!row.pendingNew.GetFullPath().IsEmpty() && row.pendingNew.IsSamePathAs(oldDocument->GetFileSpec())) {
            row.pendingNew.Clear();
            row.savedAs = newDocument->GetFileSpec();
            // The new frame's closing assigns the saved file to the port.
            ObserveContainer(newContainer);
        }
}

// Settles each row when a frame closes, in a fixed order of cases: a file saved under another name
// goes to its port, an unsaved new document is given up, and the port's own file is read again for
// editing. After a Save As from A to B, closing A leaves the row waiting while B's frame is open,
// and closing B assigns B.
void CAnalysisSamplesSubEditor::OnContainerClosing(CContainer* container)
{
    CAnalysisFrameHost* host = GetAnalysisFrameHost();
    // Found before the entry is erased below, as that entry may be the last place that knows the
    // file.
    const CFileSpec closing = FileOfContainer(container);
    for (std::uint32_t p = 0; p < GetPortCount(); ++p) {
        SPortRow& row = m_ports[p];
        bool handled = false;
        if (!row.savedAs.GetFullPath().IsEmpty()) {
            // The saved file's own frame is still open (Save As put it in
            // the place of the frame closing now): the port cannot read a
            // file another frame edits, so that frame's closing hands it over.
            if (CContainer* open = FindContainer(row.savedAs); open && open != container) {
                RefreshPort(p);
                continue;
            }
            // A new sample saved under a name goes to the port it was made for.
            const CFileSpec target = row.savedAs;
            // Both marks are cleared before the refresh, or the row would stay locked as if it
            // were still waiting.
            row.savedAs.Clear();
            row.pendingNew.Clear();
            AssignPortFile(p, target);
            handled = true;
        } else if (!row.pendingNew.GetFullPath().IsEmpty() && row.pendingNew.IsSamePathAs(closing)) {
            // The new document closes without having become the port's file, so the row stops
            // waiting. When the port holds no sample the frame is made the document's owner.
            row.pendingNew.Clear();
            if (!m_list->LockSample(p) && host)
                host->SetOwnsDocument(container, true);
        } else if (!closing.GetFullPath().IsEmpty() && m_list->GetPortFile(p).IsSamePathAs(closing)) {
            // A run that took the file keeps its hold: read again for
            // editing here, the port became the file's editor, and File >
            // Open of the running sample was refused for as long as it ran.
            const std::shared_ptr<CSampleBase> held = m_list->LockSample(p);
            if (!held || held->GetAccessState() != accessvalue::kAnalysis) {
                m_list->ReleaseSample(p);
                m_list->LoadSample(p, closing, accessvalue::kEdit, true, 0);
            }
            handled = true;
        }
        RefreshPort(p);
        // The info fields have room for one sample, so the loop ends at the first port that took
        // its file over and holds a sample.
        if (const std::shared_ptr<CSampleBase> sample = handled ? m_list->LockSample(p) : nullptr) {
            ShowSampleInfo(*sample);
            break;
        }
    }
    const auto it = std::find_if(m_observed.begin(), m_observed.end(),
                                 [container](const SObserved& o) { return o.container == container; });
    // Dropping the entry along with the observer keeps the destructor from reaching for a frame
    // that no longer exists.
    if (it != m_observed.end()) {
        container->RemoveObserver(this);
        m_observed.erase(it);
    }
    // Rows are judged again once the closing frame is gone from the host.
    if (m_methodMode && !IsAnyPortOpen()) {
        if (m_editMethod)
            m_editMethod->Enable(MethodFileExists());
        if (m_clearAll)
            m_clearAll->Enable(m_list->CountSamples() > 0 || MethodFileExists());
    }
    m_view->UpdateAllFields();
}

// Reacts to a file being written from samplePath to targetPath. A write onto the shared method
// file is passed on to the rows that name a file. After that, a target with one of the listed
// extensions needs nothing more here, and other targets are remembered in savedAs of the row they
// came from.
void CAnalysisSamplesSubEditor::OnEvent(const CFileSpec& samplePath, const CFileSpec& targetPath)
{
    if (m_methodMode && targetPath.IsSamePathAs(m_list->GetMethodFile())) {
        for (std::uint32_t p = 0; p < GetPortCount(); ++p)
            if (!m_ports[p].fileText.IsEmpty())
                m_list->OnMethodChanged(p);
    }
    for (const char16_t* pattern : {u"*.SMP", u"*.MTH", u"*.SVT", u"*.SAC", u"*.SRO", u"*.SVT-067", u"*.SAC-067",
                                    u"*.SRO-067"})
        if (targetPath.HasExtensionOf(CStr(pattern)))
            return;
    for (std::uint32_t p = 0; p < GetPortCount(); ++p) {
        SPortRow& row = m_ports[p];
        if (FindContainer(m_list->GetPortFile(p)) && m_list->GetPortFile(p).IsSamePathAs(samplePath)) {
            // A save onto the same path is no move, so it clears savedAs; otherwise the row would
            // wait for a second frame.
            row.savedAs = targetPath.IsSamePathAs(samplePath) ? CFileSpec() : targetPath;
            RefreshPort(p);
            PostPortsChanged();
        } else if (!row.pendingNew.GetFullPath().IsEmpty() && row.pendingNew.IsSamePathAs(samplePath)) {
            row.savedAs = targetPath;
        }
    }
}

// Writes straight into the form's controls instead of bound fields, so the texts are not committed
// back. Controls the form lacks are skipped, and without a window or sample information the old
// texts stay.
void CAnalysisSamplesSubEditor::ShowSampleInfo(const CSampleBase& sample)
{
    ui::IWindow* w = m_view->GetWnd();
    const CSampleInformationBase* info = sample.GetSampleInfoConst();
    if (!w || !info)
        return;
    const auto show = [w](unsigned id, const CStr& text) {
        if (ui::IControl* c = w->FindControl(id))
            c->SetText(text);
    };
    show(kInfoTextId, info->GetOperatorText());
    show(kInfoDescriptionId, info->GetDescriptionText(2));
    show(kInfoNumberId, CStr(CFormat(u"%u"_s) % static_cast<unsigned>(info->GetInformationNumber())));
    show(kInfoConfirmId, info->NeedsConfirmation() ? CStr(kTextNeedsConfirmation) : u" "_s);
}

// Registers a port's file with the document hub and announces its state, so that others on the hub
// learn that this editor holds it. Without a hub or with an empty path nothing happens.
void CAnalysisSamplesSubEditor::RegisterPortFile(const CFileSpec& path)
{
    Hub* hub = GetDocumentFileManager();
    if (!hub || path.GetFullPath().IsEmpty())
        return;
    // Made on the first registration and kept, because UnregisterPortFile and OnHubRequest reach
    // the hub through it.
    if (!m_hubClient)
        m_hubClient = std::make_unique<NotifyKVI<CAnalysisSamplesSubEditor>>(hub, this);
    const SHubKey key = hub->Register(m_hubClient.get(), 0, path.GetFullPath(), 1);
    // A null key means the file was not registered, so no state is announced for it.
    if (key.IsNull())
        return;
    CodeRequest state(0, CodeRequest::kStatusChanged);
    state.SetValues(kPortFileState, 0, nullptr);
    hub->Notify(m_hubClient.get(), key, state);
}

void CAnalysisSamplesSubEditor::UnregisterPortFile(const CFileSpec& path)
{
    // Without a client nothing was ever registered, so a missing client simply ends the call.
    Hub* hub = m_hubClient ? m_hubClient->GetHub() : nullptr;
    if (!hub || path.GetFullPath().IsEmpty())
        return;
    const SHubKey key(0, path.GetFullPath());
    if (hub->IsRegistered(m_hubClient.get(), key))
        hub->Remove(m_hubClient.get(), key);
}

// Answers a status query about a file that one of the ports has: 1 with the code set in the
// request, or 2 when the request is of another kind or the file belongs to no port.
int CAnalysisSamplesSubEditor::OnHubRequest(const SHubKey& key, CBaseRequest& request)
{
    if (!m_list || !request.CarriedCode() || request.GetClass() != CodeRequest::kStatusQuery || !m_hubClient)
        return 2;
    bool portFile = false;
    for (std::uint32_t p = 0; p < GetPortCount() && !portFile; ++p) {
        const CFileSpec file = m_list->GetPortFile(p);
        // The compared key borrows the id of the request, which leaves the path to decide; ports
        // without a file cannot match.
        portFile = !file.GetFullPath().IsEmpty() && SHubKey(key.id, file.GetFullPath()).Matches(key);
    }
    if (!portFile)
        return 2;
    CodeRequest state(0, CodeRequest::kStatusChanged);
    state.SetValues(kPortFileState, 0, nullptr);
    // The state is announced on the hub as well as returned to the one who asked.
    if (Hub* hub = m_hubClient->GetHub())
        hub->Notify(m_hubClient.get(), key, state);
    request.AnswerCode(kPortFileState);
    return 1;
}
