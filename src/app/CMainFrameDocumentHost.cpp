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

std::uint32_t CMainFrameReportHooks::GetStatusMask() const
{
    const CMainFrameBase* frame = GetMainFrameBase();
    const std::uint32_t mask = frame ? frame->GetReportStatusUnion() : 0;
    return mask != 0 ? mask : 0xFFFFFFFFu;
}

bool CMainFrameReportHooks::IsDocumentFrameModified(const CFileSpec& path) const
{
    const CMainFrameBase* frame = GetMainFrameBase();
    return frame && frame->IsDocumentFrameModified(path);
}

namespace {
CMainFrameDocumentHost g_host;
CMainFrameReportHooks g_hooks;
} // namespace

void InstallMainFrameHooks()
{
    SetDocumentHost(&g_host);
    SetSampleReportHooks(&g_hooks);
}

void UninstallMainFrameHooks()
{
    if (GetDocumentHost() == &g_host)
        SetDocumentHost(GetFileSubsystem());
    if (GetSampleReportHooks() == &g_hooks)
        SetSampleReportHooks(nullptr);
}
