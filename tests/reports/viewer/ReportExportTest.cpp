// File types remembered after a save, export encodings, the document's ECD
// form, a text item's text form and the export file write.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "platform/os/Files.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/viewer/ReportExport.h"
#include "support/FileOpOrder.h"
#include "support/TempDir.h"

// The extension is matched without regard to case. A report document (.Rep) is remembered as the
// text type, while .ECD and a path with no extension both end up at the PDF pattern.
TEST(ReportExport, RememberedFileTypeByExtension)
{
    const struct {
        const char16_t* path;
        const char16_t* pattern;
    } cases[] = {
        {u"/data/run.xml", u"*.XML"}, {u"/data/run.XLS", u"*.XLS"}, {u"/data/run.txt", u"*.TXT"},
        {u"/data/run.Rep", u"*.TXT"}, {u"/data/run.pdf", u"*.PDF"}, {u"/data/run.ECD", u"*.PDF"},
        {u"/data/run", u"*.PDF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetSaveAsExtension(c.path), CStr(c.pattern)) << CStr(c.path).ToUtf8();
}

TEST(ReportExport, Utf16TextHasOneByteOrderMark)
{
    // The length is given because the expected bytes contain zeros, which would end a plain C
    // string: 2 bytes of mark plus 4 characters of 2 bytes each make 10. The literal is split
    // after FE because A is a hex digit and would otherwise be read as part of that escape.
    EXPECT_EQ(EncodeUtf16Text(u"A\u00B5\r\n"), std::string("\xFF\xFE" "A\0\xB5\0\r\0\n\0", 10));
}

TEST(ReportExport, DocumentEcdCoversEveryTableOfEveryReport)
{
    CReportModel model;
    CDataSetColumn a(1), b(2), c(3);
    a.AddString(u"5 \u00B5m");
    a.AddString(u"\u00C5ngstr\u00F6m \u2192");
    b.AddString(u"x");
    c.AddString(u"y");
    // The header and the text item stand beside the table so that the comparison below also shows
    // that neither adds anything to the ECD form.
    CReportTypeData* first = model.AddReportTypeData(u"First");
    first->AddHeader();
    first->AddTable()->InsertColumn(-1, u"A", &a);
    first->AddText()->SetText(u"not a table");
    CReportTypeData* second = model.AddReportTypeData(u"Second");
    CReportTableData* t = second->AddTable();
    t->InsertColumn(-1, u"B", &b);
    t->InsertColumn(-1, u"C", &c);
    // ECD text has one byte per character: the micro sign becomes B5, the A with ring C5, and the
    // arrow, which has no such byte, a question mark. Column titles A, B and C are absent, cells
    // of a row are joined by a TAB, and the second report's row follows the first's without a
    // separator.
    EXPECT_EQ(ExportDocumentEcd(model), "5 \xB5m\r\n\xC5ngstr\xF6m ?\r\nx\ty\r\n");
}

TEST(ReportExport, TextItemParagraphsAreSeparated)
{
    CReportTextData item;
    // The input mixes a bare line feed with CR LF pairs and holds one empty paragraph. The output
    // starts with a CR LF, ends each paragraph with one, and drops the empty paragraph.
    item.SetText(u"hello\nworld\r\n\r\nagain");
    std::u16string out;
    WriteTextItemText(item, out);
    EXPECT_EQ(out, u"\r\nhello\r\nworld\r\nagain\r\n");

    // Rich text gives its characters, whatever the formatting.
    item.SetRichText(CStr::FromUtf8("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                                    "{\\*\\generator x;}\\f0\\b Bold\\b0  text\\par "
                                    "\\'b5m and \\u916?x\\tab end\\par}"));
    out.clear();
    WriteTextItemText(item, out);
    EXPECT_EQ(out, u"\r\nBold text\r\n\u00B5m and \u0394x\tend\r\n");
}

TEST(ReportExport, FailedWriteLeavesNothingBehind)
{
    test::TempDir dir;
    std::string error;
    // The parent directory does not exist, so the write has to fail, give a reason and not create
    // the directory on the way.
    EXPECT_FALSE(WriteExportFile(dir.File("missing/out.ECD"), "data", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(os::DirectoryExists(dir.File("missing")));

    const std::string path = dir.File("out.ECD");
    // An existing file is the other case: its old content must be replaced as a whole, not
    // appended to.
    ASSERT_TRUE(test::WriteFileBytes(path, "old"));
    EXPECT_TRUE(WriteExportFile(path, "new", &error));
    EXPECT_EQ(test::ReadFileBytes(path), "new");
}

namespace {

// Joins byte pairs, low byte first, into UTF-16 units. The casts to unsigned char matter where
// char is signed: B5 00 must give 00B5, but a sign-extended B5 would set the high byte too.
// Testing i + 1 against the size drops an odd last byte and copes with an empty string.
std::u16string DecodeUtf16(const std::string& bytes)
{
    std::u16string s;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        s.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return s;
}

} // namespace

TEST(ReportExport, DocumentTextHasOneMarkAndTheHeaderFirst)
{
    CReportModel model;
    CDataSetColumn x(1), y(2);
    x.AppendValue(0.5);
    y.AppendValue(12.25);
    for (const char16_t* name : {u"First", u"Second"}) {
        CReportTypeData* report = model.AddReportTypeData(name);
        CReportTextData* text = report->AddText();
        text->SetText(CStr(name) + CStr(u" text"));
        text->SetRect({0, 0, 100, 50}, false);
        CReportHeaderData* header = report->AddHeader();
        header->SetTitleText(CStr(name) + CStr(u" header"));
        // The header is also added after the text, so neither its position nor its insertion order
        // could bring it to the front by itself.
        header->SetRect({0, 500, 100, 600}, false); // lower on the page than the text
    }
    CReportGraphData* graph = model.GetReportAt(1)->AddGraph();
    graph->SetRect({0, 700, 100, 800}, false);
    graph->SetTitle(u"Isotherm");
    graph->AddAxis(CRSGraphAxisData::kBottom, 1, u"P/Po");
    graph->AddAxis(CRSGraphAxisData::kLeft, 2, u"Quantity");
    graph->AddCurve(u"Adsorption", &x, 1, &y, 2);
    // Items added later but standing higher come first; items of one top
    // keep their order in the report.
    for (const auto& [words, top] : {std::pair{u"Second middle", 300}, std::pair{u"Second tie", 0}}) {
        CReportTextData* later = model.GetReportAt(1)->AddText();
        later->SetText(CStr(words));
        // With tops of 300 and 0, the second report's items other than the header stand at 0
        // (text), 0 (tie), 300 (middle) and 700 (graph), which is the order checked below.
        later->SetRect({0, top, 100, top + 50}, false);
    }

    const std::string bytes = ExportDocumentText(model);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    const std::string text = CStr(DecodeUtf16(bytes.substr(2))).ToUtf8();
    // The two mark bytes were cut off before decoding, so a mark found here would have come from a
    // report or item encoded on its own and joined in.
    EXPECT_EQ(DecodeUtf16(bytes.substr(2)).find(u'\uFEFF'), std::u16string::npos);
    const auto at = [&](const char* s) { return text.find(s); };
    ASSERT_NE(at("First header"), std::string::npos);
    // A text that is not found gives npos, the largest value, so it fails the comparison in which
    // it stands on the left.
    EXPECT_LT(at("First header"), at("First text"));
    EXPECT_LT(at("First text"), at("Second header"));
    EXPECT_LT(at("Second header"), at("Second text"));
    EXPECT_LT(at("Second text"), at("Second tie"));
    EXPECT_LT(at("Second tie"), at("Second middle"));
    EXPECT_LT(at("Second middle"), at("Isotherm"));
    EXPECT_NE(at("Adsorption\r\nP/Po\tQuantity\r\n0.5\t12.25\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // Every line feed is part of a CR LF.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << i;
        }
    }
}

TEST(ReportExport, XmlHoldsEveryReportWithMarkAndCrLf)
{
    CReportModel model;
    model.AddReportTypeData(u"Shown")->AddText()->SetText(u"a");
    model.AddReportTypeData(u"Hidden \u00C5")->AddText()->SetText(u"b");
    const std::string bytes = ExportDocumentXml(model);
    ASSERT_GE(bytes.size(), 3u);
    // These three bytes are the UTF-8 byte order mark, unlike the two-byte UTF-16 mark of the text
    // export.
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.find("\n\t"), std::string::npos); // no indentation
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << i;
        }
    }
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.data(), bytes.size()));
    const pugi::xml_node root = doc.child("reportmodel");
    ASSERT_TRUE(root);
    int reports = 0;
    for (pugi::xml_node r = root.child("reporttype"); r; r = r.next_sibling("reporttype"))
        ++reports;
    EXPECT_EQ(reports, 2);
    // The raw bytes are searched rather than the parsed tree, to show that U+00C5 is stored as the
    // UTF-8 pair C3 85 and not as a character reference.
    EXPECT_NE(bytes.find("Hidden \xC3\x85"), std::string::npos);
}

TEST(ReportExport, SaveAsWritesByExtension)
{
    test::TempDir dir;
    CReportModel model;
    CDataSetColumn c(1);
    c.AddString(u"v");
    CReportTypeData* report = model.AddReportTypeData(u"R");
    report->AddTable()->InsertColumn(-1, u"h", &c);
    std::string error;
    for (const char* name : {"a.REP", "b.txt", "c.Ecd", "d.xml", "e.xls"}) {
        // Each kind goes to the disk whole before its name is taken.
        const auto ops = test::RecordFileOps(
            [&] { EXPECT_TRUE(SaveDocumentAs(model, CStr::FromUtf8(dir.File(name)), &error)) << name << error; });
        // An empty result means that the recorded operations had the required order; otherwise the
        // returned text appears in the failure message.
        EXPECT_EQ(test::CheckFlushedBeforeRename(ops, dir.File(name)), "") << name;
        EXPECT_GT(os::FileSize(dir.File(name)), 0) << name;
    }
    EXPECT_EQ(test::ReadFileBytes(dir.File("c.Ecd")), "v\r\n");
    // The report document file reads back.
    std::istringstream in(test::ReadFileBytes(dir.File("a.REP")), std::ios::binary);
    CReportModel copy;
    EXPECT_TRUE(copy.ReadBinary(in));
    EXPECT_EQ(copy.GetReportCount(), 1u);
    // Types without a writer are refused with a reason and leave no file.
    for (const char* name : {"f.PDF", "g.doc"}) {
        // The string is shared by all the saves, so it is emptied first; a reason found afterwards
        // must come from this call.
        error.clear();
        EXPECT_FALSE(SaveDocumentAs(model, CStr::FromUtf8(dir.File(name)), &error)) << name;
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(os::FileExists(dir.File(name)));
    }
}

namespace {

// A sheet that keeps every cell as text.
class CCellSheet : public IReportSheet {
public:
    void WriteText(std::int32_t row, std::int32_t column, const CStr& text) override
    {
        cells[{row, column}] = text.ToUtf8();
    }
    void WriteNumber(std::int32_t row, std::int32_t column, double value) override
    {
        // std::to_string writes six decimals, so 7.0 is kept as "7.000000". Expected numbers are
        // therefore built with the same function.
        cells[{row, column}] = std::to_string(value);
    }
    std::string At(int row, int column) const
    {
        // A cell that was never written and one written as empty text both read as an empty string
        // here; telling them apart takes a look at the map itself.
        const auto it = cells.find({row, column});
        return it == cells.end() ? std::string() : it->second;
    }
    std::map<std::pair<int, int>, std::string> cells;
};

} // namespace

// A surface graph comes only from a stored report: once the file is read
// back its surface rows reach the workbook and the text export beside the
// curve's, a layer that runs short leaving its cells empty.
TEST(ReportExport, AStoredSurfaceReachesTheWorkbookAndTheText)
{
    // Only these bytes leave the block below. The model that wrote them is destroyed at its end,
    // so the second model can't lean on the first one's columns.
    std::string stored;
    {
        CReportModel model;
        const auto column = [&](std::uint32_t id, std::vector<double> values) {
            // The columns belong to the model and are found by id, because the surface names its
            // data by id and not by pointer.
            CDataSetColumn* c = model.GetOrAddColumn(id);
            for (double v : values)
                c->AppendValue(v);
            return c;
        };
        CDataSetColumn* x = column(10, {1.0, 2.0, 3.0});
        CDataSetColumn* y = column(11, {7.0, 8.0, 9.0});
        column(20, {10.0, 20.0, 30.0});
        // This layer is one value shorter than the other, which produces the empty cell and the
        // empty text field checked below.
        column(21, {5.0, 6.0});
        CReportGraphData* graph = model.AddReportTypeData(u"Surface")->AddGraph();
        graph->SetTitle(u"Layers");
        graph->AddAxis(CRSGraphAxisData::kBottom, 1, u"Width");
        graph->AddAxis(CRSGraphAxisData::kLeft, 2, u"Volume");
        graph->AddAxis(4, 3, u"Layer");
        graph->AddCurve(u"Total", x, 1, y, 2);
        auto surface = std::make_unique<CRSGraphSurfaceData>();
        // The first three values equal the ids of the bottom, left and layer axes added above. The
        // fourth is the id of the column that supplies the surface's x values, here 1, 2 and 3.
        surface->values[0] = 1;
        surface->values[1] = 2;
        surface->values[2] = 3;
        surface->values[3] = 10;
        surface->columns = {20, 21};
        graph->SetSurface(std::move(surface));
        std::ostringstream os(std::ios::binary);
        ASSERT_TRUE(model.WriteBinary(os));
        stored = os.str();
    }
    CReportModel model;
    std::istringstream is(stored, std::ios::binary);
    ASSERT_TRUE(model.ReadBinary(is));
    ASSERT_EQ(model.GetReportCount(), 1u);

    CCellSheet sheet;
    std::int32_t rows = 0, columns = 0;
    model.GetReportAt(0)->WriteToSheet(sheet, rows, columns);
    // The curve takes columns 0 and 1; the surface follows from column 2:
    // axis titles on the curve's axis-title row, then its rows.
    EXPECT_EQ(sheet.At(4, 0), "Width");
    EXPECT_EQ(sheet.At(5, 1), std::to_string(7.0));
    EXPECT_EQ(sheet.At(4, 2), "Width");
    EXPECT_EQ(sheet.At(4, 3), "Volume");
    EXPECT_EQ(sheet.At(5, 2), std::to_string(1.0));
    EXPECT_EQ(sheet.At(7, 2), std::to_string(3.0));
    EXPECT_EQ(sheet.At(6, 3), std::to_string(20.0));
    EXPECT_EQ(sheet.At(6, 4), std::to_string(6.0));
    // The short layer has no third value, so row 7 gets no cell at all in column 4, not even an
    // empty text.
    EXPECT_EQ(sheet.cells.count(std::make_pair(7, 4)), 0u);
    // Two columns for the curve, one for the surface's x values and one for each of its two layers
    // make 5.
    EXPECT_EQ(columns, 5);

    const std::string bytes = ExportDocumentText(model);
    const std::string text = CStr(DecodeUtf16(bytes.substr(2))).ToUtf8();
    // In the text, the surface rows follow the curve after a blank line and without axis titles.
    // The last row keeps the TAB before its missing layer value, so the fields stay aligned.
    EXPECT_NE(
        text.find("Total\r\nWidth\tVolume\r\n1\t7\r\n2\t8\r\n3\t9\r\n\r\n1\t10\t5\r\n2\t20\t6\r\n3\t30\t\r\n\r\n"),
        std::string::npos)
        << text;
}

// A curve whose export flag is clear stays out of the graph's text; the
// curve chained behind it is still written.
TEST(ReportExport, ACurveKeptOutOfTheTextPassesOnToItsChain)
{
    CDataSetColumn x(1), y(2);
    x.AppendValue(0.5);
    y.AppendValue(12.25);
    CReportGraphData graph;
    graph.AddAxis(CRSGraphAxisData::kBottom, 1, u"P/Po");
    graph.AddAxis(CRSGraphAxisData::kLeft, 2, u"Quantity");
    CRSGraphCurveData* first = graph.AddCurve(u"Adsorption", &x, 1, &y, 2);
    auto second = std::make_unique<CRSGraphCurveData>();
    second->title = u"Desorption"_s;
    // Slot 0 takes the x data and slot 1 the y data, each with the id of its axis. The chained
    // curve shares both columns with the first, so just the titles tell the two apart in the
    // output.
    second->SetDataColumn(0, &x, 1);
    second->SetDataColumn(1, &y, 2);
    first->ChainCurve(std::move(second));
    // Clearing this flag affects the first curve alone; the chained curve keeps its own.
    first->viewFlag = 0;
    std::u16string out;
    WriteGraphText(graph, out);
    const std::string text = CStr(out).ToUtf8();
    EXPECT_EQ(text.find("Adsorption"), std::string::npos) << text;
    EXPECT_NE(text.find("Desorption\r\nP/Po\tQuantity\r\n0.5\t12.25\r\n"), std::string::npos) << text;
}

// A curve's missing value (not a number) or an infinity leaves its field
// empty in the graph's text; the row and its TAB stay.
TEST(ReportExport, AGraphsMissingValuesLeaveTheirFieldsEmpty)
{
    CDataSetColumn x(1), y(2);
    for (double v : {0.1, 0.2, 0.3})
        x.AppendValue(v);
    for (double v : {5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        y.AppendValue(v);
    CReportGraphData graph;
    graph.AddAxis(CRSGraphAxisData::kBottom, 1, u"P/Po");
    graph.AddAxis(CRSGraphAxisData::kLeft, 2, u"Quantity");
    graph.AddCurve(u"Adsorption", &x, 1, &y, 2);
    std::u16string out;
    WriteGraphText(graph, out);
    const std::string text = CStr(out).ToUtf8();
    // The rows for 0.2 and 0.3 end right after their TAB, so neither "nan" nor "inf" reaches the
    // text and the x values keep their rows.
    EXPECT_NE(text.find("0.1\t5\r\n0.2\t\r\n0.3\t\r\n"), std::string::npos) << text;
}
