/*
 * Saves a report document in the format named by the path's extension. SaveDocumentAs builds the
 * complete bytes in memory through one of the exporters, then passes them to WriteExportFile. The
 * text export descends from document to report to item: WriteReportText orders the items,
 * WriteItemText picks a writer by item type through a visitor, and a header sends its parts back
 * through WriteItemText. These writers append to one UTF-16 string, which is encoded once at the
 * end.
 */
#include "reports/viewer/ReportExport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include <pugixml.hpp>
#include <sstream>

#include "datafiles/CFileSpec.h"
#include "platform/os/Files.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/viewer/ReportWorkbook.h"
#include "reports/viewer/TableText.h"

// Gives a file pattern, not a bare extension. REP shares the text pattern, and anything not
// listed, a path without extension included, falls to PDF.
CStr GetSaveAsExtension(const CStr& path)
{
    const CStr ext = CFileSpec(path).GetExtensionWithoutDot();
    if (ext.CompareNoCaseText(u"XLS") == 0)
        return u"*.XLS";
    if (ext.CompareNoCaseText(u"XML") == 0)
        return u"*.XML";
    if (ext.CompareNoCaseText(u"TXT") == 0 || ext.CompareNoCaseText(u"REP") == 0)
        return u"*.TXT";
    return u"*.PDF";
}

std::string EncodeUtf16Text(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(2 + 2 * text.size());
    // FF FE is the little-endian byte order mark, so the low byte of each unit goes first: 'A'
    // becomes 41 00. Surrogate pairs are two units already and need no extra step.
    bytes.push_back('\xFF');
    bytes.push_back('\xFE');
    for (const char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

std::string ExportDocumentEcd(CReportModel& model)
{
    // Only the tables go into the file.
    struct CTables final : IReportItemVisitor {
        // Appends to the one text shared by all reports, so tables follow each other in report
        // order and then in list order.
        void Visit(CReportTableData& table) override { WriteTableEcd(table, text); }
        using IReportItemVisitor::Visit;
        std::u16string text;
    } tables;
    for (std::size_t r = 0; r < model.GetReportCount(); ++r) {
        CReportTypeData* report = model.GetReportAt(r);
        if (!report)
            continue;
        const auto& items = report->GetItemList();
        for (std::size_t i = 0; i < items.GetCount(); ++i)
            if (CReportDataItemBase* item = items.GetAt(i))
                item->Accept(tables);
    }
    return EncodeEcdText(tables.text);
}

namespace {

// Destinations whose content is not text.
bool IsSkippedDestination(std::string_view word)
{
    // The whole word must match, case included. A destination not listed here is dropped only when
    // the RTF marks it with \*.
    static constexpr std::string_view kSkipped[] = {"fonttbl", "colortbl", "stylesheet", "info",
                                                   "pict",    "header",   "footer",     "listtable",
                                                   "listoverridetable", "rsidtbl", "generator", "xmlnstbl"};
    for (std::string_view s : kSkipped)
        if (word == s)
            return true;
    return false;
}

char16_t FromCp1252(unsigned char b) { return CStr::FromAnsi(std::string_view(reinterpret_cast<const char*>(&b), 1)).Str()[0]; }

} // namespace

// One pass over the RTF bytes with a stack of group states. Text, escaped characters, tabs and the
// ends of paragraphs and lines reach the result; formatting words are read past. Line ends come
// out as a bare line feed, which WriteTextItemText splits on.
std::u16string RichTextToPlain(std::string_view rtf)
{
    std::u16string out;
    struct SGroup {
        bool skip = false;
        int unicodeSkip = 1;
    };
    std::vector<SGroup> groups{SGroup{}};
    int pendingSkip = 0; // fallback characters after a \uN still to drop
    std::size_t i = 0;
    // Text output passes through here, so both reasons to drop a character are tested in one
    // place. Fallback characters are counted down inside skipped groups too.
    auto emit = [&](char16_t c) {
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        if (!groups.back().skip)
            out.push_back(c);
    };
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '{') {
            // Copying the parent's state makes a group inside a skipped one skipped as well.
            groups.push_back(groups.back());
            ++i;
            continue;
        }
        if (c == '}') {
            // The bottom entry stays, so groups.back() is valid even when closing braces outnumber
            // opening ones.
            if (groups.size() > 1)
                groups.pop_back();
            // Fallback characters do not reach beyond the end of their group.
            pendingSkip = 0;
            ++i;
            continue;
        }
        // Raw line ends only wrap the RTF source; a real paragraph end arrives as \par.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            // char may be signed, so the byte is made unsigned before the comparison; otherwise
            // bytes from 0x80 up would be negative and pass as ASCII.
            emit(static_cast<char16_t>(static_cast<unsigned char>(c) < 0x80 ? c : FromCp1252(static_cast<unsigned char>(c))));
            ++i;
            continue;
        }
        // A control symbol or word.
        ++i;
        if (i >= rtf.size())
            break;
        const char s = rtf[i];
        if (s == '\\' || s == '{' || s == '}') {
            emit(static_cast<char16_t>(s));
            ++i;
            continue;
        }
        // RTF uses \* for destinations a reader may ignore. The rest of the group is dropped here,
        // whatever word follows.
        if (s == '*') {
            groups.back().skip = true;
            ++i;
            continue;
        }
        if (s == '\'') {
            unsigned value = 0;
            // Reads at most two hex digits, so \'e9 gives 0xE9. The std::min calls keep both
            // pointers within the text when it ends early.
            const auto r = std::from_chars(rtf.data() + std::min(i + 1, rtf.size()),
                                           rtf.data() + std::min(i + 3, rtf.size()), value, 16);
            if (r.ec == std::errc())
                emit(FromCp1252(static_cast<unsigned char>(value)));
            i = static_cast<std::size_t>(r.ptr - rtf.data());
            // A failed parse leaves r.ptr where it began, so one more character is stepped over.
            if (r.ec != std::errc())
                ++i;
            continue;
        }
        if (s == '~') {
            emit(u'\u00A0');
            ++i;
            continue;
        }
        if (!((s >= 'a' && s <= 'z') || (s >= 'A' && s <= 'Z'))) {
            ++i; // other control symbols carry no text
            continue;
        }
        const std::size_t start = i;
        while (i < rtf.size() && ((rtf[i] >= 'a' && rtf[i] <= 'z') || (rtf[i] >= 'A' && rtf[i] <= 'Z')))
            ++i;
        const std::string_view word = rtf.substr(start, i - start);
        long param = 0;
        bool hasParam = false;
        if (i < rtf.size() && (rtf[i] == '-' || (rtf[i] >= '0' && rtf[i] <= '9'))) {
            const auto r = std::from_chars(rtf.data() + i, rtf.data() + rtf.size(), param);
            hasParam = r.ec == std::errc();
            i = static_cast<std::size_t>(r.ptr - rtf.data());
            // A minus without digits leaves r.ptr on the sign; stepping over it keeps it out of
            // the text.
            if (!hasParam)
                ++i;
        }
        // One space ends a control word and belongs to it; a second space is text.
        if (i < rtf.size() && rtf[i] == ' ')
            ++i;
        if (word == "par" || word == "line") {
            emit(u'\n');
        } else if (word == "tab") {
            emit(u'\t');
        } else if (word == "u" && hasParam) {
            const long v = param < 0 ? param + 65536 : param;
            emit(static_cast<char16_t>(v & 0xFFFF));
            pendingSkip = groups.back().unicodeSkip;
        } else if (word == "uc" && hasParam) {
            groups.back().unicodeSkip = static_cast<int>(std::max(0L, std::min(param, 16L)));
        } else if (IsSkippedDestination(word)) {
            groups.back().skip = true;
        }
    }
    return out;
}

// Writes the non-empty lines between a leading and a closing line end: a, an empty line and b come
// out as CR LF, a, CR LF, b, CR LF. An empty text still gives two line ends.
void WriteTextItemText(const CReportTextData& item, std::u16string& out)
{
    const std::u16string text = item.GetPlain() ? item.GetText().Str() : RichTextToPlain(item.GetText().ToAnsi());
    out += u"\r\n";
    bool first = true;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Splitting at either character treats CR, LF and CR LF alike, since the empty piece
        // inside a CR LF pair fails the length test below.
        std::size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string::npos)
            end = text.size();
        if (end > start) {
            if (!first)
                out += u"\r\n";
            out.append(text, start, end - start);
            first = false;
        }
        if (end >= text.size())
            break;
        start = end + 1;
    }
    out += u"\r\n";
}

namespace {

// A missing value (not a number) or an infinity leaves its field empty, as
// a table's missing value does.
std::u16string NumberText(double v)
{
    if (!std::isfinite(v))
        return u"";
    char buf[64];
    // Without a precision to_chars gives the shortest digits that read back as the same double,
    // with a decimal point in any locale: 0.1 stays 0.1.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    if (r.ec != std::errc())
        return u"";
    return CStr::FromUtf8(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf))).Str();
}

// Pictures have no text form: the visitor leaves them alone.
void WriteItemText(CReportDataItemBase& item, std::u16string& out)
{
    struct CWriteText final : IReportItemVisitor {
        explicit CWriteText(std::u16string& out) : out(out) {}
        void Visit(CReportTextData& text) override { WriteTextItemText(text, out); }
        void Visit(CReportTableData& table) override { WriteTableText(table, out); }
        void Visit(CReportGraphData& graph) override { WriteGraphText(graph, out); }
        // Leads back into WriteItemText for each part the header shows, which is how a header's
        // texts reach the output.
        void Visit(CReportHeaderData& header) override { WriteHeaderText(header, out); }
        using IReportItemVisitor::Visit;
        std::u16string& out;
    } writer(out);
    item.Accept(writer);
}

} // namespace

// Writes the title line, the subtitle line if asked for, an empty line, a block per visible curve
// and then the surface table. A missing title or subtitle still gives its empty line, so what
// follows keeps its place.
void WriteGraphText(const CReportGraphData& graph, std::u16string& out, bool withSubtitle)
{
    constexpr std::u16string_view kCrLf = u"\r\n";
    if (const CReportTextData* title = graph.GetTitleItem())
        out += title->GetText().Str();
    out += kCrLf;
    if (withSubtitle) {
        if (const CReportTextData* subtitle = graph.GetSubtitleItem())
            out += subtitle->GetText().Str();
        out += kCrLf;
    }
    out += kCrLf;
    for (std::size_t i = 0; i < graph.GetCurveCount(); ++i) {
        const CRSGraphCurveData* first = graph.GetCurveAt(i);
        // A hidden curve is not drawn, and its text would pass for a shown
        // one: the text holds what the graph shows.
        if (!first || !first->visible)
            continue;
        // Looked up once from the first curve; its axis titles head the curves chained behind it
        // too.
        const CRSGraphAxisData* xAxis = graph.FindAxis(first->slots[0].axisId);
        const CRSGraphAxisData* yAxis = graph.FindAxis(first->slots[1].axisId);
        int depth = 0;
        for (const CRSGraphCurveData* c = first; c && depth < CRSGraphCurveData::kMaxChainDepth;
             c = c->chained.get(), ++depth) {
            const CDataSetColumn* x = c->slots[0].bound;
            const CDataSetColumn* y = c->slots[1].bound;
            // A curve without x data ends the walk along the chain, whereas the view flag below
            // only passes over one curve.
            if (!x || x->GetLength() == 0)
                break;
            // A curve kept out of the text still passes on to its chain.
            if (!c->GetViewFlag())
                continue;
            out += c->title.Str();
            out += kCrLf;
            out += xAxis ? xAxis->title.Str() : u"";
            out.push_back(u'\t');
            out += yAxis ? yAxis->title.Str() : u"";
            out += kCrLf;
            // Rows hold the column values as stored, so points PrepareCurvePoints drops for a
            // logarithmic axis appear here. Without two numeric columns the headings stand alone.
            if (x->IsNumeric() && y && y->IsNumeric()) {
                const std::size_t n = std::min(x->Values().size(), y->Values().size());
                for (std::size_t k = 0; k < n; ++k) {
                    out += NumberText(x->Values()[k]);
                    out.push_back(u'\t');
                    out += NumberText(y->Values()[k]);
                    out += kCrLf;
                }
            }
        }
        // Closes the block of a curve and its whole chain, so chained curves follow each other
        // without an empty line.
        out += kCrLf;
    }
    // A surface of more than one layer on axes the graph has (as drawn):
    // one row per x value, the x value and a TAB before each layer's value
    // (empty where a layer runs short).
    const CRSGraphSurfaceData* surface = graph.GetSurface();
    const CDataSetColumnList* columns = graph.GetBoundColumns();
    const auto hasAxis = [&](std::int32_t id) { return graph.FindAxis(static_cast<std::uint32_t>(id)) != nullptr; };
    if (!surface || !columns || surface->columns.size() < 2 || !hasAxis(surface->values[0]) ||
        !hasAxis(surface->values[1]) || !hasAxis(surface->values[2]))
        return;
    const SSurfaceColumns cols = ResolveSurfaceColumns(*surface, *columns);
    // The x column sets the number of rows; without one only the closing line end is written.
    const std::size_t count = cols.x ? cols.x->GetLength() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        out += cols.x->IsText() ? cols.x->Texts()[i].Str() : NumberText(cols.x->Values()[i]);
        for (const CDataSetColumn* layer : cols.layers) {
            // The TAB comes before the test so that later layers keep their column: with a short
            // middle layer a row reads 1, TAB, 5, TAB, TAB, 7.
            out.push_back(u'\t');
            if (layer && layer->IsNumeric() && i < layer->Values().size())
                out += NumberText(layer->Values()[i]);
        }
        out += kCrLf;
    }
    out += kCrLf;
}

void WriteHeaderText(CReportHeaderData& header, std::u16string& out)
{
    for (CReportDataItemBase* item : header.GetSubItems()) {
        if (!item)
            continue;
        // The title stays among the sub-items when it is switched off, so it has to be left out
        // here.
        if (item == header.GetTitleItem() && !header.GetShowTitle())
            continue;
        // item is not null at this point, so a match also proves GetCommentItem() is not null
        // before it is used.
        if (item == header.GetCommentItem() && header.GetCommentItem()->GetText().IsEmpty())
            continue;
        WriteItemText(*item, out);
    }
}

void WriteReportText(CReportTypeData& report, std::u16string& out)
{
    // Gathered without the header, which is written first wherever it stands in the list.
    std::vector<CReportDataItemBase*> items;
    for (std::size_t i = 0; i < report.GetItemList().GetCount(); ++i)
        if (CReportDataItemBase* item = report.GetItemList().GetAt(i); item && item != report.GetHeader())
            items.push_back(item);
    // Orders items down the page by their top edge. The sort is stable, so items side by side with
    // equal tops keep their list order.
    std::stable_sort(items.begin(), items.end(), [](const CReportDataItemBase* a, const CReportDataItemBase* b) {
        return a->GetRect().top < b->GetRect().top;
    });
    if (CReportHeaderData* header = report.GetHeader()) {
        WriteHeaderText(*header, out);
        out += u"\r\n";
    }
    for (CReportDataItemBase* item : items) {
        WriteItemText(*item, out);
        out += u"\r\n";
    }
}

std::string ExportDocumentText(CReportModel& model)
{
    std::u16string text;
    for (std::size_t r = 0; r < model.GetReportCount(); ++r)
        if (CReportTypeData* report = model.GetReportAt(r))
            WriteReportText(*report, text);
    return EncodeUtf16Text(text);
}

std::string ExportDocumentXml(const CReportModel& model)
{
    pugi::xml_document doc;
    model.WriteXml(doc);
    struct SWriter : pugi::xml_writer {
        std::string bytes;
        void write(const void* data, std::size_t size) override
        {
            // Line feeds become CR LF as the file is written.
            const char* p = static_cast<const char*>(data);
            // Goes byte by byte, so it does not matter where pugixml cuts its output into chunks.
            // In UTF-8 the byte of a line feed is never part of another character, so the added CR
            // cannot split one.
            for (std::size_t i = 0; i < size; ++i) {
                if (p[i] == '\n')
                    bytes.push_back('\r');
                bytes.push_back(p[i]);
            }
        }
    } writer;
    doc.save(writer, "\t", pugi::format_write_bom, pugi::encoding_utf8);
    return writer.bytes;
}

// The bytes are complete before WriteExportFile sees the path, so an extension without a writer or
// a failed WriteBinary leaves an existing file as it was. notice goes to the workbook export
// alone; the other formats leave it unchanged.
bool SaveDocumentAs(CReportModel& model, const CStr& path, std::string* error, CStr* notice)
{
    const CStr ext = CFileSpec(path).GetExtensionWithoutDot();
    std::string bytes;
    if (ext.CompareNoCaseText(u"REP") == 0) {
        std::ostringstream os(std::ios::binary);
        if (!model.WriteBinary(os)) {
            if (error)
                *error = "the report document could not be written";
            return false;
        }
        bytes = os.str();
    } else if (ext.CompareNoCaseText(u"TXT") == 0) {
        bytes = ExportDocumentText(model);
    } else if (ext.CompareNoCaseText(u"ECD") == 0) {
        bytes = ExportDocumentEcd(model);
    } else if (ext.CompareNoCaseText(u"XML") == 0) {
        bytes = ExportDocumentXml(model);
    } else if (ext.CompareNoCaseText(u"XLS") == 0) {
        bytes = ExportDocumentWorkbook(model, notice);
    } else {
        if (error)
            *error = "no writer for files of type \"" + ext.ToUtf8() + "\"";
        return false;
    }
    return WriteExportFile(path.ToUtf8(), bytes, error);
}

// Takes finished bytes: encoding, byte order mark and line ends must be settled by the exporter
// beforehand.
bool WriteExportFile(const std::string& path, const std::string& bytes, std::string* error)
{
    return os::WriteFileAtomic(path, bytes, error);
}
