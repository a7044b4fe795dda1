#include "app/model/ModelFrameHosts.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CSubsetFile.h"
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
    // A new document made as File > New Sample makes it (its name in the
    // samples folder, its identifier, the kind's defaults) in a frame of
    // its own. The frame alone owns it: the sample list's rows may later
    // tell the frame to own it, which must not make a second owner.
    CContainer* NewDocumentOfKind(std::uint16_t kind) override
    {
        CMainFrameBase* frame = GetMainFrameBase();
        std::unique_ptr<CCoordSubset> document = frame ? frame->NewDocumentOfKind(kind) : nullptr;
        CSubsetFile* file = document ? document->GetSubsetFile() : nullptr;
        if (!file)
            return nullptr;
        const CFileSpec path = document->GetFileSpec();
        frame->RememberNewFile(path, file->GetAttributeGroup());
        CContainer* container = frame->CreateDocumentFrame(*document, 0);
        if (!container) {
            frame->ForgetNewFile(path);
            return nullptr;
        }
        if (auto* docFrame = dynamic_cast<CDocFrame*>(container)) {
            docFrame->SetOwnsDocument(true);
            (void)document.release();
        } else {
            // A plain frame (no windows) cannot own it; the main frame keeps
            // it, and SetOwnsDocument leaves such a frame alone.
            frame->AdoptDocument(container, std::move(document));
        }
        container->SetDataModified(true);
        return container;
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
