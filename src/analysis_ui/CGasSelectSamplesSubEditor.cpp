#include "analysis_ui/CGasSelectSamplesSubEditor.h"

#include "analysis/CAnalysisWizard.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "datafiles/CSampleBase.h"
#include "forms/CKVField.h"
#include "sample/CAnalysisSamplesData.h"
#include "sample/CGasAdsSample.h"
#include "sample/NewSampleIDControl.h"

CGasSelectSamplesSubEditor::CGasSelectSamplesSubEditor(CKVBaseView* view, CAnalysisWizard& wizard)
    : CAnalysisSamplesSubEditor(view, wizard.GetSamplesData(), true, true), m_wizard(wizard)
{
    // The base judged the rows before this editor could: again, with the
    // wizard's state and chosen port.
    Refresh();
}

bool CGasSelectSamplesSubEditor::IsRowOffered(std::uint32_t port) const
{
    if (m_wizard.GetStateId() != CAnalysisWizard::kStateSelect || port >= GetPortCount())
        return false;
    return m_wizard.GetKind() != 0 || static_cast<int>(port) == m_wizard.GetChosenPort();
}

void CGasSelectSamplesSubEditor::UpdatePortControls(std::uint32_t port, bool hasSample, bool locked)
{
    CAnalysisSamplesSubEditor::UpdatePortControls(port, hasSample, locked);
    if (IsRowOffered(port))
        return;
    for (unsigned base : {kNewBase, kBrowseBase, kEditBase, kClearBase, kDescriptionBase})
        if (CKVField* field = FindField(base + port))
            field->Enable(false);
}

void CGasSelectSamplesSubEditor::ClearPort(std::uint32_t port)
{
    if (!IsRowOffered(port))
        return;
    // The rows let the sample go (and a file they generated from a method),
    // then the wizard forgets the file, its busy mark and announcement.
    CAnalysisSamplesSubEditor::ClearPort(port);
    m_wizard.ReleasePort(static_cast<int>(port));
    RefreshPort(port);
    Changed();
}

void CGasSelectSamplesSubEditor::OnNewPort(std::uint32_t port)
{
    if (!IsRowOffered(port) || IsPortLocked(port))
        return;
    CAnalysisSamplesSubEditor::OnNewPort(port);
    Changed();
}

void CGasSelectSamplesSubEditor::OnBrowsePort(std::uint32_t port)
{
    if (!IsRowOffered(port) || IsPortLocked(port))
        return;
    CFileSpec path;
    if (!m_wizard.GetSamplesData()->ChooseSampleFile(path))
        return;
    // The wizard asks a frame open on the file to close first.
    if (m_wizard.AssignFile(static_cast<int>(port), path.GetFullPath())) {
        RefreshPort(port);
        TakeMethodOf(port);
    }
    Refresh();
    Changed();
}

void CGasSelectSamplesSubEditor::OnEditPort(std::uint32_t port)
{
    if (!IsRowOffered(port))
        return;
    CAnalysisSamplesSubEditor::OnEditPort(port);
    Changed();
}

void CGasSelectSamplesSubEditor::OnContainerClosing(CContainer* container)
{
    CAnalysisSamplesSubEditor::OnContainerClosing(container);
    Changed();
}

void CGasSelectSamplesSubEditor::OnContainerSaved(CContainer* container)
{
    CAnalysisSamplesSubEditor::OnContainerSaved(container);
    Changed();
}

void CGasSelectSamplesSubEditor::OnContainerFileChanged(CContainer* container)
{
    CAnalysisSamplesSubEditor::OnContainerFileChanged(container);
    Changed();
}

void CGasSelectSamplesSubEditor::OnMethodChosen(const CFileSpec& methodPath)
{
    if (m_wizard.GetStateId() != CAnalysisWizard::kStateSelect)
        return;
    CAnalysisSamplesSubEditor::OnMethodChosen(methodPath);
    // The ports took their files before the method was applied: the page's
    // values are the method's, or Start would store the old ones.
    for (std::uint32_t p = 0; p < GetPortCount(); ++p)
        if (IsRowOffered(p) && GetList()->LockSample(p)) {
            m_wizard.TakePoAndTemperatureOf(static_cast<int>(p));
            break;
        }
    Refresh();
    Changed(true);
}

std::uint16_t CGasSelectSamplesSubEditor::GetMethodKind() const
{
    return CGasAdsMethod::kTypeCode;
}

bool CGasSelectSamplesSubEditor::NameFileFromMethod(const CFileSpec& methodPath, CFileSpec& path) const
{
    const std::unique_ptr<CGasAdsSample> method = LoadGasAdsMethod(methodPath, accessvalue::kRead, true);
    const NewSampleIDControl* ids = method && method->IsValid() ? method->GetIdGenerator() : nullptr;
    if (!ids || !ids->UsesOwnFolder() || !ids->UsesOwnSequence())
        return false;
    const CStr name = ids->TemplateName();
    if (name.IsEmpty())
        return false;
    // Its folder, made when it is not there yet; one that cannot be made
    // leaves the file in the sample folder.
    CFileSpec own(path);
    own.SetFolder(ids->GetFolder());
    if (!ids->GetFolder().IsEmpty() && own.CreateFolder())
        path = own;
    path.SetBaseName(name);
    return true;
}

bool CGasSelectSamplesSubEditor::AssignPortFile(std::uint32_t port, const CFileSpec& path)
{
    // A frame open on the file (a new sample's, after its first save) stays
    // open and keeps the file; the port reads it when the frame closes.
    CAnalysisFrameHost* host = GetAnalysisFrameHost();
    CContainer* frame = host ? host->FindContainerByFile(path) : nullptr;
    if (auto* shown = frame ? dynamic_cast<CSampleBase*>(host->GetDocumentOf(frame)) : nullptr)
        return m_wizard.TakeFileOpenInFrame(static_cast<int>(port), path.GetFullPath(), *shown);
    return m_wizard.TakeFile(static_cast<int>(port), path.GetFullPath());
}

void CGasSelectSamplesSubEditor::Changed(bool valuesChanged)
{
    if (m_onChanged)
        m_onChanged(valuesChanged);
}
