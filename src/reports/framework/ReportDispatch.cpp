#include "reports/framework/ReportDispatch.h"

#include <sstream>
#include <utility>

#include <pugixml.hpp>

#include "datafiles/CReportDest.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/Files.h"
#include "reports/framework/CReportModel.h"

namespace {

constexpr int kTextReportWindowTitle = 3067;
constexpr int kTextFileTypeNotAvailable = 3068;
constexpr int kTextReportNotWritten = 3069;

FReportViewerFactory& ViewerFactory()
{
    static FReportViewerFactory factory;
    return factory;
}

std::unique_ptr<IReportViewer> MakeViewer()
{
    if (const FReportViewerFactory& f = ViewerFactory())
        return f();
    return std::make_unique<CStandInReportViewer>();
}

bool HasExtension(const CFileSpec& path, const char16_t* dotted)
{
    return path.GetExtension().CompareNoCase(CStr(dotted)) == 0;
}

} // namespace

void SetReportViewerFactory(FReportViewerFactory factory) { ViewerFactory() = std::move(factory); }

CStr GetDispatchFileTypePattern(std::uint16_t fileType)
{
    if (fileType == kFileTableData)
        return u"*.ECD"_s;
    return GetReportFileTypePattern(fileType);
}

namespace {

// A name for one file: no wildcard, no folder separator, no drive colon,
// no leading dots (which would hide the file or name a folder above).
CStr PlainFileName(const CStr& text)
{
    std::u16string name;
    for (const char16_t c : text.Str())
        if (c != u'*' && c != u'?' && c != u'/' && c != u'\\' && c != u':')
            name.push_back(c);
    const std::size_t first = name.find_first_not_of(u". ");
    return first == std::u16string::npos ? CStr() : CStr(name.substr(first));
}

} // namespace

CFileSpec ComposeReportOutputPath(const CReportDest& destination, const CFileSpec* source, const CStr& fallbackName)
{
    CFileSpec out;
    out.ResolveRelative(destination.GetFileSpec());
    // A destination that never went through a dialog holds only a name
    // ("*.PDF" from the defaults): its file goes beside the source file,
    // not into whatever folder the program happens to run in.
    if (out.GetFolder().IsEmpty() && source && !source->GetFolder().IsEmpty())
        out.SetFolder(source->GetFolder());
    const CStr base = out.GetBaseName();
    const int star = base.FindChar(u'*');
    if (star >= 0) {
        // The completed name must be a name: a source that is itself a
        // pattern (a report whose source is the destination's own "*.PDF")
        // or no source at all would otherwise write a file literally named
        // "*.PDF", or one named ".PDF" that nobody sees.
        CStr name = PlainFileName(base.Left(star));
        if (source)
            name += PlainFileName(source->GetBaseName());
        if (name.IsEmpty())
            name = PlainFileName(fallbackName);
        if (name.IsEmpty())
            name = CStr(kTextReportWindowTitle);
        // ".*" is cut off again as the extension, so a source name holding
        // dots keeps them.
        name += u".*"_s;
        out.SetBaseName(name);
    }
    return out;
}

CFileSpec ReportOutputFile(const CReportDest& destination, const CFileSpec* source, const CStr& fallbackName)
{
    CFileSpec path = ComposeReportOutputPath(destination, source, fallbackName);
    const CStr pattern = GetDispatchFileTypePattern(destination.GetFileType());
    if (!pattern.IsEmpty())
        path.SetExtension(pattern);
    return path;
}

std::shared_ptr<IReportViewer> SendReportToDestination(std::shared_ptr<CReportModel> document,
                                                       const CReportDest& destination, const CFileSpec* source,
                                                       std::int32_t fileGroup)
{
    const std::uint16_t where = destination.GetDestination();
    const bool printer = where == kDestPrinter;
    const bool file = where == kDestFile;
    const std::uint16_t shownAs = printer || file ? where : static_cast<std::uint16_t>(kDestScreen);

    const CStr title = document ? document->GetTitle() : CStr();
    std::shared_ptr<IReportViewer> viewer = MakeViewer();
    if (!viewer || !viewer->Open(std::move(document), shownAs, fileGroup))
        return nullptr;

    CFileSpec path = ComposeReportOutputPath(destination, source, title);
    if (printer) {
        // 0 copies print nothing; a negative count from a damaged record
        // prints nothing either rather than tens of thousands of copies.
        const std::int16_t copies = destination.GetCopies();
        for (std::int16_t i = 0; i < copies; ++i)
            viewer->PrintAll();
    } else if (file) {
        viewer->SaveReportsAs(ReportOutputFile(destination, source, title));
    }
    if (printer || file) {
        viewer->PostClose();
    } else {
        path.SetExtension(u".REP"_s);
        viewer->Show(path.GetFullPath());
    }
    return viewer;
}

bool CStandInReportViewer::Open(std::shared_ptr<CReportModel> document, std::uint16_t destination,
                                std::int32_t /*fileGroup*/)
{
    if (!document)
        return false;
    m_document = std::move(document);
    m_title = destination != kDestScreen ? CStr(kTextReportWindowTitle) : m_document->GetTitle();
    return true;
}

void CStandInReportViewer::Show(const CStr& savePath)
{
    m_savePath = savePath;
    m_shown = true;
}

bool CStandInReportViewer::SaveReportsAs(const CFileSpec& path)
{
    CStr error;
    if (!m_document || !WriteReportDocumentFile(*m_document, path, &error)) {
        CUserMessage::ShowError(error);
        return false;
    }
    m_saved.push_back(path.GetFullPath());
    return true;
}

bool WriteReportDocumentFile(const CReportModel& document, const CFileSpec& path, CStr* error)
{
    std::string bytes;
    if (HasExtension(path, u".REP")) {
        std::ostringstream os(std::ios::out | std::ios::binary);
        if (!document.WriteBinary(os)) {
            if (error)
                *error = CFormat(CStr(kTextReportNotWritten)) % path.GetFullPath() % CStr();
            return false;
        }
        bytes = os.str();
    } else if (HasExtension(path, u".XML")) {
        pugi::xml_document xml;
        document.WriteXml(xml);
        std::ostringstream os;
        xml.save(os, "  ");
        bytes = os.str();
    } else {
        if (error)
            *error = CFormat(CStr(kTextFileTypeNotAvailable)) % path.GetFullPath();
        return false;
    }
    std::string reason;
    if (!os::WriteFileAtomic(path.NativePath(), bytes, &reason)) {
        if (error)
            *error = CFormat(CStr(kTextReportNotWritten)) % path.GetFullPath() % reason;
        return false;
    }
    return true;
}
