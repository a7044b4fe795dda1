/*
 * Keeps the single sample of a service test, loaded from a given path or from the user's choice in
 * the file dialog. Both ways end in LoadPortSample, which leaves a sample already held in place,
 * so callers must clear the position before they load another file.
 */
#include "servicetests/CServiceTestSamplesData.h"

#include "datafiles/CFileSubsystem.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/NumberedMessage.h"
#include "sample/CScrSample.h"
#include "servicetests/ServiceTestKinds.h"

CServiceTestSamplesData::CServiceTestSamplesData(std::int32_t flavour)
    : CAnalysisSamplesData(CScrSample::TypeForFlavour(flavour), 1, 0, servicetest::kStatusReady),
      m_flavour(flavour)
{
}

void CServiceTestSamplesData::SetDefaults()
{
    // The abort mark belongs to the last run and goes with the rest of the list's state.
    m_aborted = false;
    CAnalysisSamplesData::SetDefaults();
}

std::shared_ptr<CScrSample> CServiceTestSamplesData::GetScrSample() const
{
    // Null as well when the held sample is of another type.
    return std::dynamic_pointer_cast<CScrSample>(LockSample(0));
}

bool CServiceTestSamplesData::LoadPortSample(const CFileSpec& path, bool checkExists)
{
    // The path is not compared: a held sample wins even over a different file.
    if (LockSample(0))
        return true;
    // An empty path is success with nothing held, so a caller that needs a sample must still ask
    // GetScrSample.
    if (path.GetFullPath().IsEmpty())
        return true;
    if (checkExists && !path.FileExists()) {
        CUserMessage::ShowError((FormatFromResource(servicetest::kTextMissingFile) % path.GetFullPath()).Str());
        return false;
    }
    // AssignFile checks the status (1518), opens the document (1397 when it
    // is none) and writes a new file for a name that does not exist yet.
    return AssignFile(0, path) && LockSample(0) != nullptr;
}

bool CServiceTestSamplesData::BrowsePortSample()
{
    SSampleFileChoice choice;
    if (CFileSubsystem* files = GetFileSubsystem())
        choice.suggestedPath.SetFolder(files->GetSelectorInfo(servicetest::kServiceFolder).GetFolder());
    choice.suggestedPath.SetExtension(m_flavour == 1 ? u"SVT-067"_s : u"SVT"_s);
    choice.acceptedMask = GetAcceptedMask();
    // The script tests' own dialog: its title, the flavour's pattern and
    // the service folder's selection settings.
    choice.titleText = servicetest::kTextBrowseTitle;
    choice.pattern = m_flavour == 1 ? u"*.SVT-067"_s : u"*.SVT"_s;
    choice.folderKind = servicetest::kServiceFolder;
    std::vector<CFileSpec> files;
    // Cancelling the dialog leaves the present sample untouched.
    if (!ChooseFiles(choice, files) || files.empty())
        return false;
    const CFileSpec path = files.front();
    if (!CloseContainerOf(path))
        return false;
    // Must come before the load, which would otherwise return early on the old sample. When the
    // load then fails, the old file is not put back.
    ForgetPortFile(0);
    if (!LoadPortSample(path, false))
        return false;
    os::PostNumberedMessage(servicetest::kMsgSamplesChanged);
    return true;
}

// BrowsePortSample gets its files through this virtual method, so a derived list can supply them
// without the dialog.
bool CServiceTestSamplesData::ChooseFiles(const SSampleFileChoice& choice, std::vector<CFileSpec>& files)
{
    return CAnalysisSamplesData::ChooseFiles(choice, files);
}
