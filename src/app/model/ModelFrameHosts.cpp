#include "app/model/ModelFrameHosts.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "datafiles/CCoordSubset.h"
#include "sample/CAnalysisSamplesData.h"
#include "sample_ui/CMethodWizard.h"

#include <memory>

namespace {

// The analysis sample list's view of the main frame's document frames.
class CMainFrameAnalysisHost : public CAnalysisFrameHost {
public:
    CContainer* FindContainerByFile(const CFileSpec& path) override
    {
        CMainFrameBase* frame = GetMainFrameBase();
        return frame ? frame->FindContainerByFile(path) : nullptr;
    }
    CCoordSubset* GetDocumentOf(CContainer* container) override
    {
        CMainFrameBase* frame = GetMainFrameBase();
        return frame && container ? frame->GetDocumentOf(container) : nullptr;
    }
    void SetOwnsDocument(CContainer* container, bool owns) override
    {
        if (auto* doc = dynamic_cast<CDocFrame*>(container))
            doc->SetOwnsDocument(owns);
    }
    bool CloseIfAllowed(CContainer* container) override
    {
        if (!container)
            return true;
        if (auto* doc = dynamic_cast<CDocFrame*>(container))
            return doc->CloseIfAllowed(true);
        return container->QueryClose() != 0 && container->Close();
    }
    void CloseAfterSaveQuery(CContainer* container) override
    {
        if (container)
            container->CloseAfterSaveQuery();
    }
    void Activate(CContainer* container) override
    {
        CMainFrameBase* frame = GetMainFrameBase();
        if (frame && container)
            frame->ActivateContainer(*container);
    }
    CContainer* OpenFrame(CCoordSubset& document) override
    {
        CMainFrameBase* frame = GetMainFrameBase();
        return frame ? frame->CreateDocumentFrame(document, 0) : nullptr;
    }
};

} // namespace

void OpenDocumentInMainFrame(std::unique_ptr<CCoordSubset> document)
{
    CMainFrameBase* frame = GetMainFrameBase();
    if (!frame || !document)
        return;
    if (CContainer* container = frame->CreateDocumentFrame(*document, 0))
        frame->AdoptDocument(container, std::move(document));
}

void InstallModelFrameHosts()
{
    static CMainFrameAnalysisHost host;
    SetAnalysisFrameHost(&host);
    CMethodWizard::SetDocumentOpener(&OpenDocumentInMainFrame);
}
