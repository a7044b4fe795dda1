// The program's start-up gives the sample library the main frame's document
// frames: the analysis sample list finds, reads and opens frames through its
// frame host, and a finished method opens in a frame that keeps it.

#include "app/CMainFrameBase.h"
#include "app/model/ModelFrameHosts.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileManager.h"
#include "foundation/BinaryIO.h"
#include "sample/CAnalysisSamplesData.h"
#include "sample_ui/CMethodWizard.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class CFrameHostsDocument : public CCoordSubset {
public:
    CFrameHostsDocument(CFileManager* manager, const CFileSpec& path)
        : CCoordSubset(manager, path, accessvalue::kEdit, 0)
    {
        InitFromFile();
    }
    std::uint16_t GetSubsetType() const override { return 391; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream& os) const override { return static_cast<bool>(os); }
};

class CFrameHostsMainFrame : public CMainFrameBase {};

TEST(ModelFrameHosts, FinishedDocumentsOpenInFramesTheSampleListFinds)
{
    InstallModelFrameHosts();
    CAnalysisFrameHost* host = GetAnalysisFrameHost();
    ASSERT_NE(host, nullptr);
    test::TempDir dir;
    CFileManager manager{u"5135"_s, true};
    const CFileSpec path(CStr::FromUtf8(dir.File("method.MTH")));

    // Without a main frame nothing opens and nothing is found.
    OpenDocumentInMainFrame(std::make_unique<CFrameHostsDocument>(&manager, path));
    EXPECT_EQ(host->FindContainerByFile(path), nullptr);

    const CFileSpec other(CStr::FromUtf8(dir.File("other.SMP")));
    CFrameHostsDocument kept(&manager, other);
    CFrameHostsMainFrame frame;
    auto document = std::make_unique<CFrameHostsDocument>(&manager, path);
    CCoordSubset* raw = document.get();
    OpenDocumentInMainFrame(std::move(document));
    CContainer* container = host->FindContainerByFile(path);
    ASSERT_NE(container, nullptr) << "the document opened in a frame of the main frame";
    EXPECT_EQ(host->GetDocumentOf(container), raw) << "and the frame keeps it";
    EXPECT_EQ(frame.GetContainers().size(), 1u);

    // The list opens frames on documents it keeps itself.
    CContainer* second = host->OpenFrame(kept);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(host->FindContainerByFile(other), second);
    EXPECT_EQ(host->GetDocumentOf(second), &kept);
    frame.CloseAllContainers();
    SetAnalysisFrameHost(nullptr);
    CMethodWizard::SetDocumentOpener({});
}

} // namespace
