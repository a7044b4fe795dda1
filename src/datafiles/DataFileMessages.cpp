/*
 * Builds the data-file layer's error reports and hands them to the message channel.
 */
#include "datafiles/DataFileMessages.h"

#include "datafiles/CFileSpec.h"
#include "datafiles/CHeldFileReports.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"

void ReportErrnoPath(int number, const CFileSpec& path)
{
    const CStr& context = path.GetFullPath();
    // A report that Hold accepts ends here, so it is not also shown.
    if (context.IsEmpty() || CHeldFileReports::Hold(CUserMessage::ErrnoReportText(number, context)))
        return;
    CUserMessage::ReportErrnoText(number, context);
}

CStr QuotePathForLog(const CStr& path)
{
    CStr out(u"\"");
    for (const char16_t c : path.Str()) {
        // The ampersand is escaped too, so an escaped quote stays distinguishable: a&b"c becomes
        // "a&&b&"c".
        if (c == u'"' || c == u'&')
            out.AppendChar(u'&');
        out.AppendChar(c);
    }
    out.AppendChar(u'"');
    return out;
}

void LogFileSystemError(const CStr& path)
{
    CUserMessage::LogText(CStr(FormatFromResource(2719) % QuotePathForLog(path)));
}
