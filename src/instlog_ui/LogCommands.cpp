/*
 * Prepares the inputs of two log reports and sends them off: a destination, a program name and,
 * for file lists, a callback that names a file's status. The audit trail goes from a preset
 * destination through a modal dialog, which may edit that destination in place, to the report
 * builder. The file list asks nothing here, because its paths and destination arrive already
 * chosen.
 */
#include "instlog_ui/LogCommands.h"

#include "app/CBaseApp.h"
#include "app/CMainFrameBase.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "forms/CFileFilterList.h"
#include "forms/CFileSelectRules.h"
#include "instlog/LogReports.h"
#include "instlog_ui/CReportLogDlg.h"
#include "platform/os/DataRoot.h"
#include "platform/ui/WaitCursor.h"

#include <optional>

CStr GetReportProgramName()
{
    CBaseApp* app = GetApp();
    return app ? app->GetApplicationName() : CStr::FromUtf8(os::GetProgramName());
}

NLogReports::FileStatusName KnownFileStatus()
{
    // The callback captures nothing and looks up the frame and the file manager on each call, so
    // it holds no pointer that could go stale between its making and its use.
    return [](const CFileSpec& path) -> CStr {
        const CMainFrameBase* frame = GetMainFrameBase();
        CFileManager* manager = GetDocumentFileManager();
        if (!frame || !manager || !frame->IsKnownFile(path))
            return CStr();
        // A cached text that does not parse as a number gives no status, and the column stays
        // empty.
        const std::optional<std::int32_t> status = ParseStatusText(manager->GetCachedAttribute(path, kAttrStatus));
        return status ? GetStatusText(TranslateStatus(*status)) : CStr();
    };
}

CReportDest MakeAuditTrailDestination()
{
    CReportDest destination;
    destination.SetDestination(kDestScreen);
    destination.SetFileType(kFileReport);
    CFileSpec path;
    path.SetFolder(CStr::FromUtf8(os::GetDataRoot()) + u"/");
    path.SetFileName(u"audit-trail.*"_s);
    destination.SetFileSpec(path);
    return destination;
}

bool RunAuditTrailCommand(ui::IWindow* parent)
{
    CReportDest destination = MakeAuditTrailDestination();
    CReportLogDlg dialog(parent, CReportLogDlg::kTemplate, destination, nullptr, NLogReports::kTextAuditTrail);
    if (!dialog.RunModal())
        return false;
    // The program log is read whole: a long one takes a moment.
    ui::CWaitCursor wait;
    NLogReports::BuildAuditTrailReport(destination, dialog.GetTime(), GetReportProgramName());
    return true;
}

void RunFileListCommand(const std::vector<CFileSpec>& paths, const CReportDest& destination)
{
    // The command names its report after itself; text 1676 stays the
    // document's and the table's own name.
    constexpr int kTextListFilesTitle = 54680;
    ui::CWaitCursor wait;
    NLogReports::BuildFileListReport(CStr(kTextListFilesTitle), paths, destination, KnownFileStatus(),
                                     GetReportProgramName());
}
