/*
 * Prepares the sample a service test will run. For user and scheduled diagnostics ChooseTemplate
 * reads a template and proposes a path, and Next creates a new sample file there; for the other
 * kinds Next takes the sample already in the list. In both cases Next compiles the script as a
 * trial before it lets the wizard go on. The free functions for listing templates, naming and
 * creating samples work without a state object, so the controller and the schedule runner use them
 * too.
 */
#include "servicetests/CServiceTestSelectSamplesState.h"

#include "analysisscripts/CScrAnlStep.h"
#include "analysisscripts/CScrScript5130.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfig5130.h"
#include "sample/CScrSample.h"
#include "sample/ScriptTestFileName.h"
#include "servicetests/CServiceTestSamplesData.h"

#include <algorithm>
#include <filesystem>

namespace {

// The pattern's extension of the flavour's script-test files.
CStr TemplateExtension(std::int32_t flavour)
{
    return flavour == 1 ? u"SVT-067"_s : u"SVT"_s;
}

// Empty when there is no file subsystem.
CStr FolderOfKind(int kind)
{
    CFileSubsystem* files = GetFileSubsystem();
    return files ? files->GetSelectorInfo(kind).GetFolder() : CStr();
}

} // namespace

// The state counts on its own copy, which Next writes back to the wizard once a new sample is
// loaded. Merely looking through templates leaves the wizard's counter unchanged.
CServiceTestSelectSamplesState::CServiceTestSelectSamplesState(CServiceTestWizard& wizard)
    : CServiceTestStateBase(wizard), m_fileCounterCopy(wizard.GetFileCounter())
{
}

void CServiceTestSelectSamplesState::Start()
{
    m_wizard.EnableButton(0, false);
}

bool CServiceTestSelectSamplesState::UsesTemplates() const
{
    return m_wizard.GetKind() == EServiceTestKind::UserDiagnostics ||
           m_wizard.GetKind() == EServiceTestKind::ScheduledDiagnostics;
}

std::vector<CFileSpec> CServiceTestSelectSamplesState::ListTemplates() const
{
    return ListServiceTemplates(m_wizard.GetSamples()->GetFlavour());
}

std::vector<CFileSpec> ListServiceTemplates(std::int32_t flavour)
{
    std::vector<CFileSpec> found;
    const CStr folder = FolderOfKind(servicetest::kTemplateFolder);
    if (folder.IsEmpty())
        return found;
    const CStr extension = TemplateExtension(flavour);
    std::error_code ec;
    // The error-code overloads keep a missing or unreadable folder from throwing: the loop ends
    // and what was found so far is returned.
    for (std::filesystem::directory_iterator it(folder.ToUtf8(), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const CFileSpec path(CStr::FromUtf8(it->path().string()));
        // The extension without regard to case: "leak.svt" is a template,
        // "leak.SVT-067" is one of the other flavour.
        if (path.GetExtensionWithoutDot().CompareNoCase(extension) == 0)
            found.push_back(path);
    }
    // Directory iteration gives no defined order, so the names are sorted for a stable list.
    std::sort(found.begin(), found.end(),
              [](const CFileSpec& a, const CFileSpec& b) { return a.GetFileName() < b.GetFileName(); });
    return found;
}

bool CServiceTestSelectSamplesState::ChooseTemplate(const CFileSpec& path)
{
    // Everything from the previous choice is cleared first, so after a template that cannot be
    // read CanRun says no instead of running the older one.
    m_templatePath = CFileSpec();
    m_newSamplePath = CFileSpec();
    m_templateText.Empty();
    m_templateNumber = 0;
    m_needsConfirmation = false;
    if (path.GetFullPath().IsEmpty())
        return false;
    {
        // Opened for reading only, and inside this block so that it is closed again before
        // MakeNewSamplePath opens the same file.
        CScrSample sample(m_wizard.GetSamples()->GetFlavour(), GetDocumentFileManager(), path, accessvalue::kRead,
                          false);
        if (!sample.IsComplete() || !sample.GetSubsetFile()) {
            CUserMessage::PostNotice((FormatFromResource(servicetest::kTextNoSample) % path.GetFullPath()).Str());
            m_wizard.SetButtonsForState(CServiceTestWizard::kStateSelect);
            return false;
        }
        CScrSampleInfo* info = sample.GetInfo();
        m_description = info->GetDescription(2);
        m_templateText = info->GetOperatorText();
        m_templateNumber = info->GetInformationNumber();
        m_needsConfirmation = info->NeedsConfirmation();
    }
    // Set only after the template was read. CanRun needs this path and the new one, so the buttons
    // are refreshed after both.
    m_templatePath = path;
    MakeNewSamplePath();
    m_wizard.SetButtonsForState(CServiceTestWizard::kStateSelect);
    return true;
}

CStr CServiceTestSelectSamplesState::GetConfirmationText() const
{
    return m_needsConfirmation ? CStr(servicetest::kTextConfirm) : u" "_s;
}

void CServiceTestSelectSamplesState::SetDescription(const CStr& text)
{
    m_description = text.Left(kDescriptionLength);
}

void CServiceTestSelectSamplesState::MakeNewSamplePath()
{
    // The counter copy goes in by reference, so the naming can change it.
    m_newSamplePath = MakeServiceSamplePath(m_templatePath, m_wizard.GetUnit().config.get(),
                                            m_wizard.GetSamples()->GetFlavour(), m_fileCounterCopy);
}

CFileSpec MakeServiceSamplePath(const CFileSpec& templatePath, const CInstConfig5130* config, std::int32_t flavour,
                                std::uint16_t& counter, const CStr& folder)
{
    // An empty result means that no name could be made, either because no template is given or
    // because it cannot be opened. Callers test for it before they create a file.
    if (templatePath.GetFullPath().IsEmpty())
        return CFileSpec();
    CScrSample sample(flavour, GetDocumentFileManager(), templatePath, accessvalue::kRead, false);
    if (!sample.IsComplete())
        return CFileSpec();
    // Only the first four characters go into the name: serial "12345" gives "1234". Without a
    // configuration the part is empty.
    const CStr serial = config ? config->GetSerial().Left(4) : CStr();
    return sample.MakeResultFileName(serial, counter,
                                     folder.IsEmpty() ? FolderOfKind(servicetest::kUserDiagFolder) : folder);
}

std::shared_ptr<CScrSample> CServiceTestSelectSamplesState::CreateSampleFromTemplate()
{
    return CreateServiceSample(m_templatePath, m_newSamplePath, m_wizard.GetSamples()->GetFlavour());
}

std::shared_ptr<CScrSample> CreateServiceSample(const CFileSpec& templatePath, const CFileSpec& newPath,
                                                std::int32_t flavour)
{
    if (templatePath.GetFullPath().IsEmpty() || newPath.GetFullPath().IsEmpty())
        return nullptr;
    CFileManager* manager = GetDocumentFileManager();
    std::error_code ec;
    // The error code is not looked at here; a folder that could not be made shows when the file in
    // it is created.
    std::filesystem::create_directories(newPath.GetFolder().ToUtf8(), ec);
    std::shared_ptr<CScrSample> sample = CreateScrSample(flavour, manager, newPath, accessvalue::kEdit);
    if (!sample) {
        CUserMessage::ReportErrno(0, newPath.GetFullPath());
        return nullptr;
    }
    // A file that could not be made has already said why, with its error
    // number: a second box would only repeat the path.
    if (!sample->IsComplete())
        return nullptr;
    // The template that cannot be read says why itself; the new sample
    // has no error number of its own ("Error 0"), only that it was not made.
    if (!sample->ApplyParametersFrom(templatePath, true)) {
        CUserMessage::ShowError((FormatFromResource(servicetest::kTextNoSample) % newPath.GetFullPath()).Str());
        return nullptr;
    }
    // These two texts came over with the template's parameters and would describe the template,
    // not this run. Next writes the user's own text into number 2 afterwards.
    sample->GetInfo()->SetDescription(2, CStr());
    sample->GetInfo()->SetDescription(3, CStr());
    if (!sample->SaveAs(CFileSpec())) {
        CUserMessage::ReportErrno(errno, newPath.GetFullPath());
        return nullptr;
    }
    return sample;
}

bool CServiceTestSelectSamplesState::CanRun() const
{
    // With templates both paths must be known, though the sample file need not exist yet. The
    // other kinds need a sample already held.
    if (UsesTemplates())
        return !m_templatePath.GetFullPath().IsEmpty() && !m_newSamplePath.GetFullPath().IsEmpty();
    return m_wizard.GetSamples()->GetScrSample() != nullptr;
}

// Returns 0 when the script can run, else the number of the error text, into which the caller puts
// the sample's path. The script is compiled into a local buffer only to see whether it fits.
int CServiceTestSelectSamplesState::CheckScript(const CScrSample& sample, const CInstConfig5130* config)
{
    CScrConditionsScript& script = sample.GetConditions()->GetScript();
    if (script.GetStepCount() == 0)
        return servicetest::kTextEmptyScript;
    // Without a configuration the context keeps its default values and the check still runs.
    SScrCompileContext context;
    if (config) {
        context.unitNumber = config->GetUnitNumber();
        context.portCount = config->GetNumPorts();
    }
    CScrScript5130 buffer(CScrScript5130::kScriptCapacity);
    script.PrepareCompile(&context);
    script.Compile(buffer, &context);
    // Tested before the block limit, so a script that breaks both is reported as too large.
    if (buffer.IsOverflow())
        return servicetest::kTextScriptTooLarge;
    if (buffer.IsBlockLimitExceeded())
        return servicetest::kTextTooManyTables;
    return 0;
}

bool CServiceTestSelectSamplesState::Next()
{
    const auto& samples = m_wizard.GetSamples();
    if (UsesTemplates()) {
        // LoadPortSample keeps whatever is held, so a sample from an earlier run must go first or
        // it would run in place of the new one.
        samples->ReleaseAllSamples();
        samples->ForgetPortFile(0);
        std::shared_ptr<CScrSample> made = CreateSampleFromTemplate();
        if (!made)
            return false;
        // An empty description needs no second save, since the new sample was already written with
        // that text cleared.
        if (!m_description.IsEmpty()) {
            made->GetInfo()->SetDescription(2, m_description);
            made->SaveAs(CFileSpec());
        }
        // The path is copied before the sample is let go, and the sample is let go before the list
        // opens the same file for itself.
        const CFileSpec path = made->GetFileSpec();
        made.reset();
        if (!samples->LoadPortSample(path, true))
            return false;
        // The number counts as used once the new file is loaded, even if the script check below
        // then refuses it.
        ++m_fileCounterCopy;
        m_wizard.SetFileCounter(m_fileCounterCopy);
    } else if (!samples->ClosePortContainers()) {
        return false;
    }
    // Asked again for both branches: the kinds without templates may have no sample chosen, and a
    // successful load does not by itself prove that one is held.
    std::shared_ptr<CScrSample> sample = samples->GetScrSample();
    if (!sample)
        return false;
    const int problem = CheckScript(*sample, m_wizard.GetUnit().config.get());
    if (problem != 0) {
        CUserMessage::ShowError((FormatFromResource(problem) % sample->GetFileSpec().GetFullPath()).Str());
        return false;
    }
    sample->SaveAs(CFileSpec());
    // Raised last, so the wizard hears of success only when a sample is held and its script
    // compiled within the limits.
    m_wizard.RaiseKey(1);
    return true;
}

void CServiceTestSelectSamplesState::Cancel()
{
    // The samples are released before the list is reset, and the key is raised when nothing is
    // held any more.
    m_wizard.GetSamples()->ReleaseAllSamples();
    m_wizard.GetSamples()->SetDefaults();
    m_wizard.RaiseKey(3);
}

void CServiceTestSelectSamplesState::OnButton(int n)
{
    // Buttons other than 1 and 3 do nothing in this state.
    if (n == 1)
        Next();
    else if (n == 3)
        Cancel();
}
