/*
 * Answers the documents' requests by passing them to the file subsystem or the main frame. Both
 * are looked up anew on every call, so either may be absent, and the answer is then null, false or
 * an empty text. A single static object serves as the host while it is installed.
 */
#include "app/CMainFrameDocumentHost.h"

#include "app/CMainFrameBase.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "forms/CContainer.h"

CFileManager* CMainFrameDocumentHost::GetFileManager()
{
    CFileSubsystem* files = GetFileSubsystem();
    return files ? files->GetFileManager() : nullptr;
}

bool CMainFrameDocumentHost::HasFileSubsystem()
{
    return GetFileSubsystem() != nullptr;
}

bool CMainFrameDocumentHost::GetDefaultDocumentPath(std::uint16_t type, CFileSpec& path)
{
    CFileSubsystem* files = GetFileSubsystem();
    return files && files->GetDefaultDocumentPath(type, path);
}

bool CMainFrameDocumentHost::IsMainFrameWindow()
{
    return GetMainFrameBase() != nullptr;
}

CStr CMainFrameDocumentHost::GetFileTypePattern(int kind)
{
    CFileSubsystem* files = GetFileSubsystem();
    return files ? files->GetFileTypePattern(kind) : CStr();
}

CContainer* CMainFrameDocumentHost::CreateDocumentFrame(CCoordSubset& part, int flags)
{
    CMainFrameBase* frame = GetMainFrameBase();
    return frame ? frame->CreateDocumentFrame(part, flags) : nullptr;
}

bool CMainFrameDocumentHost::BringFrameForward(const CFileSpec& path)
{
    CMainFrameBase* frame = GetMainFrameBase();
    CContainer* shown = frame ? frame->FindContainerByFile(path) : nullptr;
    if (!shown)
        return false;
    // A container was found only through a frame, so the frame needs no second null test here.
    frame->ActivateContainer(*shown);
    return true;
}

// Takes over the document. On each early return it is still owned here and is destroyed with the
// parameter.
CContainer* CMainFrameDocumentHost::OpenDocumentWindow(std::unique_ptr<CCoordSubset> document, bool isNew)
{
    CMainFrameBase* frame = GetMainFrameBase();
    CSubsetFile* file = document ? document->GetSubsetFile() : nullptr;
    if (!frame || !file)
        return nullptr;
    const CFileSpec path = document->GetFileSpec();
    // The new file is remembered before its window is opened, so a failed opening has to forget it
    // again under the same path.
    if (isNew)
        frame->RememberNewFile(path, file->GetAttributeGroup());
    // The plain pointer stays usable after the move below. AddContainer must come before
    // AdoptDocument, which receives the ownership.
    CCoordSubset* raw = document.get();
    CContainer* container = raw->OpenDocumentFrame();
    if (!container) {
        if (isNew)
            frame->ForgetNewFile(path);
        return nullptr;
    }
    frame->AddContainer(container, raw);
    frame->AdoptDocument(container, std::move(document));
    if (isNew)
        container->SetDataModified(true);
    frame->ActivateContainer(*container);
    return container;
}

namespace {
CMainFrameDocumentHost g_host;
} // namespace

CMainFrameDocumentHost& GetMainFrameDocumentHost()
{
    return g_host;
}

void InstallMainFrameDocumentHost()
{
    SetDocumentHost(&g_host);
}

void UninstallMainFrameDocumentHost()
{
    // A host installed later by someone else is left in place.
    if (GetDocumentHost() == &g_host)
        SetDocumentHost(GetFileSubsystem());
}
