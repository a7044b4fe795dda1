#include "app/CMainFrameDocumentHost.h"

#include "app/CMainFrameBase.h"
#include "datafiles/CFileSubsystem.h"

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
    if (GetDocumentHost() == &g_host)
        SetDocumentHost(GetFileSubsystem());
}
