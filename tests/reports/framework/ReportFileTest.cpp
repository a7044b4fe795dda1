// The report document file and its XML form.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "foundation/BinaryIO.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportImageData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "support/TempDir.h"

namespace {

// Checks the stored form of a report document byte by byte, and its XML form. Models are written
// to a string and read back through in-memory streams, while hand-made records and edited bytes
// supply older or broken layouts. The stored form is a four-byte magic followed by records, each
// with a 16-byte head that gives the type and body length: type 2 holds a column, type 3 a report
// and type 4 the title, which is written last. BuildDocument supplies a full document whose items
// later tests pick by position, so its order of calls matters.
std::string Write(const CReportModel& model)
{
    std::ostringstream os(std::ios::binary);
    EXPECT_TRUE(model.WriteBinary(os));
    return os.str();
}

// A false result does not mean an empty model: what was read before the failing record stays in
// it, which lets callers check how far the reading got.
bool Read(CReportModel& model, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::binary);
    return model.ReadBinary(is);
}

// Makes a record head by hand so that tests can choose types and bodies the writer would not
// produce. The head is the mark 871 (bytes 67 03), the type, the body length and eight zero bytes:
// 2 + 2 + 4 + 8 = 16. The length counts the body without the head.
std::string Record(std::uint16_t type, const std::string& body)
{
    std::ostringstream os(std::ios::binary);
    bin::Write(os, std::uint16_t{871});
    bin::Write(os, type);
    bin::Write(os, static_cast<std::uint32_t>(body.size()));
    bin::Write(os, std::uint64_t{0});
    os << body;
    return os.str();
}

// Gives the bare body of a column. Record puts the head in front, so the two together make a type
// 2 record as it stands in a file.
std::string ColumnBody(const CDataSetColumn& column)
{
    std::ostringstream os(std::ios::binary);
    column.WriteBinary(os);
    return os.str();
}

// Offsets in the tests count from the start of these four bytes: the first record begins at 4, its
// type is at 6 and its length at 8.
const std::string kMagic("\x0F\x07\x06\x03", 4);

// A document with every item kind, anchors, fonts and colours.
void BuildDocument(CReportModel& model)
{
    model.SetTitle(u"Report: sample.SMP"_s);
    // Columns are numbered in the order they are added, so x is 0, y is 1 and labels is 2. The
    // round-trip and XML tests look up y as FindColumn(1), and a column added before it would
    // break them.
    CDataSetColumn* x = model.AddDataSetColumn()->element.get();
    CDataSetColumn* y = model.AddDataSetColumn()->element.get();
    CDataSetColumn* labels = model.AddDataSetColumn()->element.get();
    const double xs[] = {0.05, 0.1, 0.2};
    // The NaN in the middle stands for a missing value. It must keep its row, so that 30.25 stays
    // at index 2, and in XML it becomes an empty string element between two numbers.
    const double ys[] = {10.5, std::numeric_limits<double>::quiet_NaN(), 30.25};
    x->SetValues(xs, 3);
    x->SetName(u"P/Po"_s);
    y->SetValues(ys, 3);
    labels->AddString(u"a"_s);
    labels->AddString(u"b\u00E9"_s);

    CReportTypeData* report = model.AddReportTypeData(u"BET Surface Area"_s);
    CReportHeaderData* header = report->AddHeader();
    header->SetTitleText(u"Title"_s);
    header->SetProgramLine(u"Porosa"_s);
    header->AddInfoPair(u"Operator"_s, u"A. N."_s);
    header->AddFileTableRow(u"  Mass:"_s, u"1.0 g "_s);
    header->SetPrepColumns(2);
    header->AddPrepCell(1, u"cell"_s);
    header->SetComment(u"note"_s);

    CReportTableData* table = report->AddTable();
    table->SetRect(SReportRect{75, 100, 775, 150});
    table->SetTitle(u"Points"_s);
    table->InsertColumn(0, u"P/Po"_s, x);
    STableColumnInfo* yc = table->InsertColumn(1, u"Quantity\bAdsorbed"_s, y);
    yc->SetAutoNotation(3, 1e4, 1e-3, 2);
    table->InsertColumn(2, u"Label"_s, labels);
    CReportFont font = table->GetDataFont();
    font.useStyle = 0;
    font.SetColor(MakeReportColor(12, 34, 56));
    font.style = CReportFont::kItalic;
    table->SetDataFont(font);
    // Ties the table to the header with a gap of 12. The graph is tied to the table in the same
    // way below, which gives the round trip real anchors to compare.
    table->PlaceBelow(header, 12);

    CReportGraphData* graph = report->AddGraph();
    graph->SetRect(SReportRect{75, 200, 775, 600});
    graph->AddAxis(CRSGraphAxisData::kBottom, 1, u"Relative Pressure"_s);
    graph->AddAxis(CRSGraphAxisData::kLeft, 2, u"Quantity"_s)->autoMin = 0;
    CRSGraphCurveData* curve = graph->AddCurve(u"Isotherm"_s, x, 1, y, 2);
    curve->SetLineColor(static_cast<std::int32_t>(MakeReportColor(224, 0, 0)));
    curve->SetFitLine(2.0, 0.5);
    // The chained curve gets its columns before it is moved, because after ChainCurve the outer
    // curve owns it and this pointer is empty. It stays out of the graph's own curve count but is
    // written to XML as a curve element.
    auto chained = std::make_unique<CRSGraphCurveData>();
    chained->SetDataColumn(0, x, 1);
    chained->SetDataColumn(1, y, 2);
    curve->ChainCurve(std::move(chained));
    graph->AddMarkerOverlay(0.3, 1, 2);
    graph->SetTitle(u"BET plot"_s);
    graph->SetSubtitle(u"sub"_s);
    graph->SetLegendStyle(2);
    graph->PlaceBelow(table, 12);

    CReportTextData* text = report->AddText();
    text->SetText(u"free text"_s);
    text->AlignRight();

    model.AddReportTypeData(u"Error Report"_s)->AddText()->SetText(u"1001- problem"_s);
}

TEST(ReportFile, AnEmptyModelWritesTheMagicAndTheTitleRecord)
{
    CReportModel model;
    const std::string bytes = Write(model);
    // The title record is written even for an empty title: 4 bytes of magic, 16 of head and 7 for
    // an empty string make 27.
    ASSERT_EQ(bytes.size(), 4u + 16 + 7);
    EXPECT_EQ(bytes.substr(0, 4), kMagic);
    // The length 8 is passed because the literal contains zero bytes, and a string made from the
    // bare literal would end at the first of them.
    EXPECT_EQ(bytes.substr(4, 16), std::string("\x67\x03\x04\x00\x07\x00\x00\x00", 8) + std::string(8, '\0'));
    EXPECT_EQ(bytes.substr(20), std::string("\xE0\x01\x00\x00\x00\x00\x00", 7));
}

TEST(ReportFile, ANumericColumnWithoutANameHasA39ByteBody)
{
    CReportModel model;
    const double v[] = {1.5, 2.5};
    model.AddDataSetColumn()->element->SetValues(v, 2);
    const std::string bytes = Write(model);
    std::uint32_t length = 0;
    // The length field lies four bytes into the first record, at 4 + 4 = 8. It is copied out with
    // memcpy because the character buffer promises no alignment for a 32-bit read.
    std::memcpy(&length, bytes.data() + 8, 4);
    EXPECT_EQ(bytes[6], 2);
    // Two doubles take 16 of the 39 bytes, which leaves 23 for the rest of an unnamed column. A
    // different total means that the stored layout has changed.
    EXPECT_EQ(length, 39u);
}

TEST(ReportFile, WritingAndReadingKeepsTheWholeDocument)
{
    CReportModel model;
    BuildDocument(model);
    const std::string bytes = Write(model);
    CReportModel back;
    ASSERT_TRUE(Read(back, bytes));
    // Comparing the bytes of a second write covers fields that have no check of their own below,
    // and it also works for the NaN, which would not compare equal to itself as a number.
    EXPECT_EQ(Write(back), bytes); // every stored field survives

    ASSERT_EQ(back.GetReportCount(), 2u);
    EXPECT_EQ(back.GetTitle(), u"Report: sample.SMP"_s);
    CReportTypeData* report = back.GetReportAt(0);
    ASSERT_NE(report->GetHeader(), nullptr);
    // The four items are the header, table, graph and text in the order BuildDocument added them.
    // The casts below rely on the table being at 1 and the graph at 2.
    ASSERT_EQ(report->GetItemList().GetCount(), 4u);
    CReportTypeData* original = model.GetReportAt(0);
    for (std::size_t i = 0; i < 4; ++i) {
        const CReportDataItemBase* a = original->GetItemList().GetAt(i);
        const CReportDataItemBase* b = report->GetItemList().GetAt(i);
        EXPECT_EQ(a->GetRect(), b->GetRect());
        EXPECT_EQ(a->GetId(), b->GetId());
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(a->GetAnchor(k), b->GetAnchor(k));
    }
    auto* table = static_cast<CReportTableData*>(report->GetItemList().GetAt(1));
    EXPECT_EQ(table->GetDataFont(), static_cast<CReportTableData*>(original->GetItemList().GetAt(1))->GetDataFont());
    ASSERT_EQ(table->GetColumnCount(), 3u);
    ASSERT_NE(table->GetColumn(1)->bound, nullptr); // bound again to the document's columns
    EXPECT_EQ(table->GetColumn(1)->bound, back.FindColumn(1));
    EXPECT_EQ(table->GetColumn(1)->GetCellText(2), table->GetColumn(1)->FormatValue(30.25));
    auto* graph = static_cast<CReportGraphData*>(report->GetItemList().GetAt(2));
    ASSERT_EQ(graph->GetCurveCount(), 1u);
    EXPECT_EQ(graph->GetCurveAt(0)->lineColor, static_cast<std::int32_t>(MakeReportColor(224, 0, 0)));
    EXPECT_EQ(graph->GetCurveAt(0)->slots[1].bound, back.FindColumn(1));
    ASSERT_NE(graph->GetCurveAt(0)->chained, nullptr);
    // The cell was added to preparation column 1, and the header keeps it in its column 13.
    // Reading has to fill the same column again.
    EXPECT_EQ(report->GetHeader()->GetHeaderColumn(13)->Texts().at(0), u"cell"_s);
}

// A file made by our writer for each stored version reads back whole.
TEST(ReportFile, StoredFixtureReadsAndWritesBackUnchanged)
{
    const std::string path = std::string(POROSA_TEST_DATA_DIR) + "/report_v16.REP";
    // With this variable set, the fixture is written anew from BuildDocument before it is read.
    // Without it, the stored file is the yardstick, so a change of layout shows up as a difference
    // in the bytes written back.
    if (std::getenv("POROSA_WRITE_REPORT_FIXTURE")) {
        CReportModel model;
        BuildDocument(model);
        ASSERT_TRUE(test::WriteFileBytes(path, Write(model)));
    }
    const std::string bytes = test::ReadFileBytes(path);
    ASSERT_FALSE(bytes.empty());
    CReportModel model;
    ASSERT_TRUE(Read(model, bytes));
    EXPECT_EQ(Write(model), bytes);
    EXPECT_EQ(model.GetReportCount(), 2u);
    EXPECT_EQ(model.GetColumns().GetCount(), 3u);
}

// Four records share the id 5 and end in one column. The texts add up, a and then b, while the
// second set of values, 2 and 3, takes the place of the earlier 1.0.
TEST(ReportFile, ARepeatedColumnIdAppendsTextsAndReplacesValues)
{
    CDataSetColumn texts1(5), texts2(5), values1(5), values2(5);
    texts1.AddString(u"a"_s);
    texts2.AddString(u"b"_s);
    values1.AppendValue(1.0);
    const double v[] = {2.0, 3.0};
    values2.SetValues(v, 2);
    const std::string bytes = kMagic + Record(2, ColumnBody(texts1)) + Record(2, ColumnBody(values1)) +
                              Record(2, ColumnBody(texts2)) + Record(2, ColumnBody(values2));
    CReportModel model;
    ASSERT_TRUE(Read(model, bytes));
    ASSERT_EQ(model.GetColumns().GetCount(), 1u);
    const CDataSetColumn* c = model.FindColumn(5);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Texts(), (std::vector<CStr>{u"a"_s, u"b"_s}));
    EXPECT_EQ(c->Values(), (std::vector<double>{2.0, 3.0}));
}

TEST(ReportFile, UnknownRecordsAreSkippedAndBadOnesStopTheDocument)
{
    CDataSetColumn column(0);
    column.AddString(u"kept"_s);
    std::ostringstream title(std::ios::binary);
    CStr(u"T"_s).Write(title);

    // A record of another type is skipped by its length.
    CReportModel model;
    // The filler byte 67 is also the low byte of the record mark, so a reader that hunted for the
    // mark, instead of moving on by the 20 bytes of the length, would meet its beginning again and
    // again.
    ASSERT_TRUE(Read(model, kMagic + Record(9, std::string(20, '\x67')) + Record(4, title.str())));
    EXPECT_EQ(model.GetTitle(), u"T"_s);

    // A report claiming a billion items stops the document after the column.
    std::ostringstream report(std::ios::binary);
    bin::Write(report, std::uint16_t{7424});
    bin::Write(report, std::uint16_t{16});
    CStr(u"r"_s).Write(report);
    CStr().Write(report);
    // The body ends right after this count, so the record holds no bytes for the billion items it
    // announces. The reader must give up instead of making room for them, and the title record
    // behind it stays unread.
    bin::Write(report, std::uint32_t{1000000000});
    CReportModel cut;
    EXPECT_FALSE(Read(cut, kMagic + Record(2, ColumnBody(column)) + Record(3, report.str()) + Record(4, title.str())));
    EXPECT_EQ(cut.GetColumns().GetCount(), 1u);
    EXPECT_TRUE(cut.GetTitle().IsEmpty());

    // A length beyond the end of the file stops it too.
    CReportModel longer;
    const std::string body = ColumnBody(column);
    std::string bytes = kMagic + Record(2, body);
    // Changes the low byte of the length field at offset 8, which announces 50 bytes too many. The
    // 20 zero bytes appended below still leave it 30 short, so the body cannot be read and no
    // column is added.
    bytes[8] = static_cast<char>(body.size() + 50);
    EXPECT_FALSE(Read(longer, bytes + std::string(20, '\0')));
    EXPECT_EQ(longer.GetColumns().GetCount(), 0u);

    // No magic: the model stays as it was.
    CReportModel untouched;
    untouched.AddReportTypeData(u"x"_s);
    EXPECT_FALSE(Read(untouched, std::string("BM") + std::string(40, '\0')));
    EXPECT_EQ(untouched.GetReportCount(), 1u);
}

// What a failed read says: the kind of fault and the byte of the file at
// which the record that failed begins (what File > Open Report shows).
TEST(ReportFile, AFailedReadNamesTheFaultAndTheByteOfItsRecord)
{
    CReportModel source;
    source.AddReportTypeData(u"r"_s);
    const std::string whole = Write(source);
    // The title record is the last one, and 16 bytes of head plus 7 of an empty string make 23, so
    // this is where its head begins.
    const std::size_t titleAt = whole.size() - 23; // head and an empty title
    const struct {
        const char* name;
        std::string bytes;
        EReportFileProblem kind;
        // Counted from the start of the file, magic included, so a fault in the first record is
        // reported at 4. It points to the start of the record's head even when the fault lies in
        // its body.
        std::uint64_t offset;
    } cases[] = {
        {"whole", whole, EReportFileProblem::kNone, 0},
        {"empty", std::string(), EReportFileProblem::kNotReportFile, 0},
        {"foreign", std::string("BM") + std::string(40, '\0'), EReportFileProblem::kNotReportFile, 0},
        {"cut in a body", whole.substr(0, whole.size() - 1), EReportFileProblem::kCutShort, titleAt},
        {"cut in a head", whole.substr(0, titleAt + 16), EReportFileProblem::kCutShort, titleAt},
        {"no head", kMagic + std::string(20, 'x'), EReportFileProblem::kBadRecord, 4},
        {"bad body", kMagic + Record(4, std::string("\xE0\x01", 2)) + whole.substr(titleAt),
         EReportFileProblem::kUnreadableRecord, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CReportModel model;
        std::istringstream is(c.bytes, std::ios::binary);
        SReportFileProblem problem;
        // The return value and the problem must agree: reading succeeds exactly when the kind is
        // kNone. In the case of the bad body the length is honest, but two bytes are too few for a
        // string, so the record counts as unreadable and not as cut short.
        EXPECT_EQ(model.ReadBinary(is, &problem), c.kind == EReportFileProblem::kNone);
        EXPECT_EQ(problem.kind, c.kind);
        EXPECT_EQ(problem.offset, c.offset);
    }
}

TEST(ReportFile, BitmapPartsMustLieInsideTheCarriedData)
{
    // Laid out as a Windows bitmap: a 14-byte file header, a 40-byte info header and 8 bytes of
    // pixels. The offset of the pixels is stored at byte 10, and 14 + 40 = 54 is the first place
    // behind both headers.
    std::vector<std::uint8_t> data(14 + 40 + 8, 0);
    data[10] = 54;
    const std::uint8_t* info = nullptr;
    const std::uint8_t* bits = nullptr;
    EXPECT_TRUE(LocateBitmapParts(data, info, bits));
    EXPECT_EQ(bits, data.data() + 54);
    data[10] = 0xFF;
    // The offset is now 65535 in a block of 62 bytes. The call has to fail and clear the pointer
    // that the successful call had set.
    data[11] = 0xFF;
    EXPECT_FALSE(LocateBitmapParts(data, info, bits));
    EXPECT_EQ(bits, nullptr);
    // Ten bytes end before the offset field at byte 10, so the length must be checked before that
    // field is read.
    data.resize(10);
    EXPECT_FALSE(LocateBitmapParts(data, info, bits));
}

TEST(ReportXml, DocumentElementsCarryNamesTablesAndCurves)
{
    CReportModel model;
    BuildDocument(model);
    CReportTypeData* report = model.GetReportAt(0);
    auto* graph = static_cast<CReportGraphData*>(report->GetItemList().GetAt(2));
    graph->AddCurve(u"no x"_s, nullptr, 1, model.FindColumn(1), 2); // writes nothing
    pugi::xml_document doc;
    model.WriteXml(doc);
    const pugi::xml_node root = doc.child("reportmodel");
    EXPECT_STREQ(root.child_value("title"), "Report: sample.SMP");
    const pugi::xml_node first = root.child("reporttype");
    EXPECT_STREQ(first.attribute("name").value(), "BET Surface Area"); // the name stands in for the empty caption

    const pugi::xml_node header = first.child("header");
    ASSERT_TRUE(header);
    bool massFound = false;
    for (pugi::xml_node t : header.children("option_table"))
        for (pugi::xml_node p : t.children("parameter"))
            massFound = massFound || (std::string(p.attribute("name").value()) == "Mass" &&
                                      std::string(p.child_value()) == "1.0 g");
    EXPECT_TRUE(massFound);

    const pugi::xml_node table = first.child("table");
    EXPECT_STREQ(table.child_value("title"), "Points");
    pugi::xml_node yColumn = table.find_child_by_attribute("tablecolumn", "column", "1");
    // The backspace character in the heading "Quantity\bAdsorbed" comes out as a blank in XML.
    EXPECT_STREQ(yColumn.child_value("title"), "Quantity Adsorbed");
    std::vector<std::string> cells;
    for (pugi::xml_node n = yColumn.child("title").next_sibling(); n; n = n.next_sibling())
        cells.push_back(std::string(n.name()) + "=" + n.child_value());
    EXPECT_EQ(cells, (std::vector<std::string>{"number=10.5", "string=", "number=30.25"}));

    const pugi::xml_node g = first.child("graph");
    EXPECT_STREQ(g.child_value("title"), "BET plot");
    std::size_t curves = 0;
    for (pugi::xml_node c : g.children("curve")) {
        ++curves;
        EXPECT_STREQ(c.child("curvedata").attribute("axistitle").value(), "Relative Pressure");
    }
    EXPECT_EQ(curves, 2u); // the curve and its chained curve; the curve without x is left out
    EXPECT_STREQ(g.child("curve").child("curvedata").child_value("number"), "0.05");
}

} // namespace

namespace {

// Writes a table in an older layout by taking the base part from the current writer and adding the
// table's own fields by hand. Their order must match the reader's, because the fields carry no
// tags. Versions above 16 hold one more byte and the title, which is why a title given for version
// 16 is left out.
std::string OldTable(std::uint16_t version, const CStr& title)
{
    CReportTableData table;
    table.SetName(u"Results"_s);
    std::ostringstream os(std::ios::binary);
    table.WriteBaseBinary(os);
    bin::Write(os, std::uint16_t{7428});
    bin::Write(os, version);
    bin::Write(os, std::int32_t{2});
    bin::Write(os, std::uint8_t{0x0B});
    for (int i = 0; i < 3; ++i)
        CReportFont().Write(os);
    if (version > 16) {
        bin::Write(os, std::uint8_t{0});
        title.Write(os);
    }
    bin::Write(os, std::int32_t{700});
    bin::Write(os, std::uint32_t{1});
    // One column in the older automatic notation (3): upper bound and
    // exponent digits, no lower bound.
    CStr(u"h"_s).Write(os);
    CStr().Write(os);
    bin::Write(os, std::uint32_t{4});
    bin::Write(os, std::uint8_t{9});
    bin::Write(os, std::int32_t{3});
    bin::Write(os, std::int32_t{2});
    bin::Write(os, 1000.0);
    bin::Write(os, std::int32_t{3});
    bin::Write(os, std::int32_t{5});
    bin::Write(os, std::int32_t{100});
    return os.str();
}

TEST(ReportFile, OlderTableRecordsGetATitleAndTheNewAutomaticNotation)
{
    const struct {
        std::uint16_t version;
        const char16_t* stored;
        const char16_t* title;
    } cases[] = {{16, u"", u"Results"}, {17, u"", u"Results"}, {17, u"Kept", u"Kept"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        std::istringstream is(OldTable(c.version, CStr(c.stored)), std::ios::binary);
        CReportTableData table;
        // Without a stored title, or with an empty one, the table takes its name, "Results"; a
        // stored "Kept" wins over the name.
        ASSERT_TRUE(table.ReadBinary(is));
        EXPECT_TRUE(table.IsTitleSet());
        EXPECT_EQ(table.GetTitle(), CStr(c.title));
        ASSERT_EQ(table.GetColumnCount(), 1u);
        const STableColumnInfo* col = table.GetColumn(0);
        EXPECT_EQ(col->notation, STableColumnInfo::kAutomatic);
        EXPECT_EQ(col->upperBound, 1000.0);
        EXPECT_EQ(col->lowerBound, 0.0);
        // The older notation has no lower bound, so it is read as 0. That means 0.001 is not small
        // enough for the exponent form and prints with two decimals, padded to five characters.
        EXPECT_EQ(col->FormatValue(0.001), u" 0.00"_s);
        EXPECT_EQ(col->columnWidth, 100);
    }
}

TEST(ReportFile, OlderGraphPartsReadWithTheirDefaults)
{
    // Axis version 1: no minor grid style and no scale step.
    CRSGraphAxisData axis(CRSGraphAxisData::kLeft, 2, u"y"_s);
    axis.minorGrid = 2;
    axis.scaleStep = 5.0;
    std::ostringstream os(std::ios::binary);
    axis.WriteBinary(os);
    std::string bytes = os.str();
    bytes[0] = 1;
    // The scale step goes first because the place of the minor grid byte is counted from the end:
    // with the eight bytes gone, it is the fifth from last. Both fields were set to other values
    // before writing, so the zeros read back are defaults.
    bytes.erase(bytes.size() - 8); // scale step
    const std::size_t minorAt = bytes.size() - 5;
    bytes.erase(minorAt, 1);
    std::istringstream is(bytes, std::ios::binary);
    CRSGraphAxisData back;
    ASSERT_TRUE(back.ReadBinary(is));
    EXPECT_EQ(back.minorGrid, 0);
    EXPECT_EQ(back.scaleStep, 0.0);
    EXPECT_EQ(back.title, u"y"_s);
    EXPECT_EQ(back.defaultsStored, 1);

    // Overlay version 1: slope and intercept, no type and no value.
    std::ostringstream ov(std::ios::binary);
    bin::Write(ov, std::uint8_t{1});
    bin::Write(ov, 2.0);
    bin::Write(ov, 1.0);
    bin::Write(ov, std::uint8_t{1});
    for (int i = 0; i < 4; ++i)
        bin::Write(ov, std::int32_t{i});
    std::istringstream ois(ov.str(), std::ios::binary);
    CRSGraphOverlayData overlay;
    ASSERT_TRUE(overlay.ReadBinary(ois));
    EXPECT_EQ(overlay.type, CRSGraphOverlayData::kLine);
    // Slope 2 and intercept 1 give 2 x 3 + 1 = 7, which also proves the order of the two doubles;
    // swapped, they would give 5.
    EXPECT_DOUBLE_EQ(overlay.line.Evaluate(3.0), 7.0);
    EXPECT_EQ(overlay.yAxis, 3);

    // Versions outside the known range fail the stream.
    std::istringstream bad(std::string(1, '\x07'), std::ios::binary);
    CRSGraphCurveData curve;
    EXPECT_FALSE(curve.ReadBinary(bad));
}

} // namespace

namespace {

// Columns with no heading and no data are about as short as a column can be, and nothing follows
// the last one. A reader that tests the count against the bytes left, assuming longer columns,
// would refuse this table.
TEST(ReportFile, ATableEndingWithSmallColumnsReadsWhole)
{
    CReportTableData table;
    for (int i = 0; i < 5; ++i)
        table.InsertColumn(i, CStr(), nullptr);
    std::ostringstream os(std::ios::binary);
    table.WriteBinary(os);
    std::istringstream is(os.str(), std::ios::binary);
    CReportTableData back;
    ASSERT_TRUE(back.ReadBinary(is));
    EXPECT_EQ(back.GetColumnCount(), 5u);
}

} // namespace

namespace {

// Builds an image item that carries its bitmap of 58 bytes: 14 + 40 of headers and 4 of pixels.
// The caller picks the pixel offset, so the same record can point inside or far outside its own
// data.
std::string CarriedImage(std::uint32_t pixelOffset)
{
    CReportImageData image;
    std::ostringstream os(std::ios::binary);
    image.WriteBaseBinary(os);
    bin::Write(os, std::uint16_t{7429});
    bin::Write(os, std::uint16_t{18});
    bin::Write(os, std::uint8_t{CReportImageData::kBitmapData});
    std::string bmp(14 + 40 + 4, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    std::memcpy(bmp.data() + 10, &pixelOffset, 4);
    bin::Write(os, static_cast<std::uint32_t>(bmp.size()));
    os << bmp;
    CStr(u"logo.bmp"_s).Write(os);
    return os.str();
}

TEST(ReportFile, CarriedBitmapDataPointsOnlyInsideItself)
{
    for (std::uint32_t offset : {54u, 0x7FFFFFF0u}) {
        SCOPED_TRACE(offset);
        const std::string bytes = CarriedImage(offset);
        std::istringstream is(bytes, std::ios::binary);
        CReportImageData image;
        ASSERT_TRUE(image.ReadBinary(is));
        EXPECT_EQ(image.GetType(), CReportImageData::kBitmapData);
        EXPECT_EQ(image.GetPath(), u"logo.bmp"_s);
        if (offset == 54u) {
            EXPECT_EQ(image.GetBits(), image.GetData().data() + 54);
            EXPECT_EQ(image.GetBitmapInfo(), image.GetData().data() + 14);
        } else {
            // The image is still read and its bytes are kept as they came, but there is no pointer
            // to pixels. Writing it gives the same record back, bad offset included.
            EXPECT_EQ(image.GetBits(), nullptr);
        }
        std::ostringstream os(std::ios::binary);
        image.WriteBinary(os);
        EXPECT_EQ(os.str(), bytes);
    }
    // A data length beyond the record fails instead of allocating it.
    std::string cut = CarriedImage(54);
    cut.resize(cut.size() - 30);
    std::istringstream is(cut, std::ios::binary);
    CReportImageData image;
    EXPECT_FALSE(image.ReadBinary(is));
}

} // namespace

namespace {

std::size_t Size(const CReportDataItemBase& item)
{
    std::ostringstream os(std::ios::binary);
    item.WriteBinary(os);
    return os.str().size();
}

TEST(ReportFile, AVersion16HeaderHasNoNotesCommentOrPreparation)
{
    CReportHeaderData header;
    header.SetProgramLine(u"Porosa"_s);
    header.AddNoteLine(u"dropped"_s);
    std::ostringstream base(std::ios::binary);
    header.WriteBaseBinary(base);
    std::ostringstream full(std::ios::binary);
    header.WriteBinary(full);
    std::string bytes = full.str();
    // The base part is followed by a two-byte field and then the version, so the version is found
    // by measuring the base instead of using a fixed number.
    const std::size_t versionAt = base.str().size() + 2;
    bytes[versionAt] = 16;
    bytes.erase(versionAt + 6, 2); // the preparation column count came with version 19
    // The tables for notes, comment and preparation stand at the end of the record, so cutting off
    // the sum of their sizes removes exactly these three.
    bytes.resize(bytes.size() - Size(*header.GetNotesTable()) - Size(*header.GetCommentItem()) -
                 Size(*header.GetPrepTable()));
    std::istringstream is(bytes, std::ios::binary);
    CReportHeaderData back;
    ASSERT_TRUE(back.ReadBinary(is));
    EXPECT_EQ(back.GetHeaderColumn(1)->Texts().at(0), u"Porosa"_s);
    EXPECT_EQ(back.GetHeaderColumn(1)->GetLength(), 2u); // read over the constructor's row, not appended
    // The title table must point to the column of the header just read and not to one of the
    // source, so the binding is made again after reading.
    EXPECT_EQ(back.GetTitleTable()->GetColumn(0)->bound, back.GetHeaderColumn(1));
    EXPECT_EQ(back.GetPrepTable()->GetColumnCount(), 0u);

    bytes[versionAt] = 15; // unknown layouts stop the report
    std::istringstream old(bytes, std::ios::binary);
    CReportHeaderData refused;
    EXPECT_FALSE(refused.ReadBinary(old));
}

} // namespace
