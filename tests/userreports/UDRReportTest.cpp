// The user-defined report type without windows: report items from script
// results, the script library and its import, output item names, controls,
// the slots' data and needed reports, and the trust rule that keeps a
// script from a file from running unasked.

#include "userreports/AddUDRResultsToReport.h"
#include "userreports/CPyHostProcess.h"
#include "userreports/CPyManager.h"
#include "userreports/CUDRScripts.h"
#include "userreports/CUDRType.h"
#include "foundation/BinaryIO.h"
#include "foundation/NMeta.h"
#include "userreports/UDRControls.h"
#include "userreports/UDRResults.h"
#include "userreports/UDRTrust.h"

#include "calc/CImportedPoreDataSet.h"
#include "calc/CNumVector.h"
#include "datafiles/ReportRunPurpose.h"
#include "platform/os/DataRoot.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

SUDRResult GraphEntry(std::vector<SUDRCurve> curves)
{
    auto g = std::make_shared<SUDRGraph>();
    g->title = CStr(u"G");
    g->xLabel = CStr(u"x");
    g->yLabel = CStr(u"y");
    g->yyLabel = CStr(u"yy");
    g->curves = std::move(curves);
    SUDRResult r;
    r.graph = g;
    return r;
}

SUDRCurve Curve(std::int32_t color, std::uint8_t marker = 10, bool left = true)
{
    SUDRCurve c;
    c.name = CStr(u"c");
    c.color = color;
    c.marker = marker;
    c.leftAxis = left;
    c.points = {{1.0, 2.0}};
    return c;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A data root of its own for the trust file.
class CDataRootScope {
public:
    CDataRootScope() : m_previous(os::GetDataRoot()) { os::SetDataRootOverride(m_dir.Path()); }
    ~CDataRootScope() { os::SetDataRootOverride(m_previous); }
    std::string Path() const { return m_dir.Path(); }

private:
    test::TempDir m_dir{"udr-root"};
    std::string m_previous;
};

} // namespace

TEST(UDRItems, GraphsTablesAndSummariesBecomeItemsBelowEachOther)
{
    NGasAds::CUDRType type;
    CReportModel model;
    CReportTypeData* data = model.AddReportTypeData(CStr(u"r"));

    std::vector<SUDRCurve> curves = {Curve(-1), Curve(-1), Curve(-1), Curve(-5), Curve(-1, 10, false)};
    for (int i = 5; i < 9; ++i)
        curves.push_back(Curve(-1));
    CReportDataItemBase* first = AddUDRResultsToReport(type, GraphEntry(curves), model, *data, nullptr);
    auto* graph = dynamic_cast<CReportGraphData*>(first);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetRect(), (SReportRect{75, 0, 775, 650}));
    EXPECT_EQ(graph->GetAxisCount(), 3u) << "one curve on the second y axis adds the third axis";
    EXPECT_EQ(graph->GetCurveAt(0)->lineColor,
              static_cast<std::int32_t>(ScaleColorSaturation(GetDefaultCurveColor(0), 0.4f)));
    EXPECT_EQ(graph->GetCurveAt(1)->lineColor, static_cast<std::int32_t>(GetDefaultCurveColor(1)));
    EXPECT_EQ(graph->GetCurveAt(3)->lineColor, static_cast<std::int32_t>(GetDefaultCurveColor(3))) << "-5 is not -1";

    CReportDataItemBase* second = AddUDRResultsToReport(type, GraphEntry({Curve(0x123456), Curve(-1, 4)}), model, *data,
                                                        first);
    EXPECT_EQ(second->GetRect().bottom - second->GetRect().top, 630) << "a later graph is shorter";
    EXPECT_EQ(second->GetAnchor(0).gap, 6) << "6 below the first graph";
    auto* g2 = dynamic_cast<CReportGraphData*>(second);
    EXPECT_EQ(g2->GetAxisCount(), 2u);
    EXPECT_EQ(g2->GetCurveAt(0)->lineColor, 0x123456);
    EXPECT_EQ(g2->GetCurveAt(1)->symbol, 4);

    // A marker of 10 on curve index 11 takes the default symbol 11 mod 9;
    // past 18 curves the legend turns compact.
    std::vector<SUDRCurve> many(19, Curve(-1));
    auto* g3 = dynamic_cast<CReportGraphData*>(AddUDRResultsToReport(type, GraphEntry(many), model, *data, second));
    EXPECT_EQ(g3->GetCurveAt(11)->symbol, 2);
    EXPECT_EQ(graph->GetLegendStyle(), 2) << "9 curves keep the wide legend";
    EXPECT_EQ(g3->GetLegendStyle(), 3) << "19 curves get the compact legend";

    auto table = std::make_shared<SUDRTable>();
    table->title = CStr(u"T");
    table->tables = {SUDRSubTable{CStr(u"one"), {{CStr(u"h"), CStr(u"1"), CStr(u"2")}}},
                     SUDRSubTable{CStr(u"two"), {{CStr(u"a"), CStr(u"3")}, {CStr(u"b"), CStr(u"4")}}}};
    SUDRResult tableEntry;
    tableEntry.table = table;
    CReportDataItemBase* lastTable = AddUDRResultsToReport(type, tableEntry, model, *data, g3);
    ASSERT_NE(lastTable, g3);
    EXPECT_EQ(dynamic_cast<CReportTableData*>(lastTable)->GetTitle().ToUtf8(), "two");
    // A script's columns are right-aligned, whatever the builder gave them.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(dynamic_cast<CReportTableData*>(lastTable)->GetColumn(i)->flags & 6, 4) << i;

    SUDRResult quiet;
    quiet.output = std::make_shared<SUDROutput>();
    EXPECT_EQ(AddUDRResultsToReport(type, quiet, model, *data, lastTable), lastTable);
    EXPECT_TRUE(type.GetErrors().empty()) << "an output record without message adds no error";
    SUDRResult loud;
    loud.output = std::make_shared<SUDROutput>();
    loud.output->message = CStr(u"it failed");
    EXPECT_NE(AddUDRResultsToReport(type, loud, model, *data, lastTable), lastTable);
    ASSERT_EQ(type.GetErrors().size(), 1u);
}

// A column of a script's table is as wide as its longest number needs
// (numbers are single words a column would break); short numbers keep the
// builder's width, and columns that need more than the table together share
// its width. (The interactive editor's test measures the drawn texts.)
TEST(UDRItems, AColumnIsWideEnoughForItsLongestNumberWithinTheTable)
{
    NGasAds::CUDRType type;
    CReportModel model;
    CReportTypeData* data = model.AddReportTypeData(CStr(u"r"));
    const CStr noisy(u"0.10999999999999999"), shorter(u"0.1099999");
    const struct {
        std::vector<std::vector<CStr>> columns;
        std::vector<std::int32_t> widths; // 0: wider than the builder's 100
    } cases[] = {
        {{{CStr(u"h"), CStr(u"0.11"), CStr(u"-0.5")}, {CStr(u"n"), CStr(u"600")}}, {100, 100}},
        {{{CStr(u"h"), CStr(u"0.11"), noisy}, {CStr(u"n"), shorter}}, {0, 100}},
        {std::vector<std::vector<CStr>>(8, {CStr(u"h"), noisy}), {}},
    };
    for (const auto& c : cases) {
        auto table = std::make_shared<SUDRTable>();
        table->title = CStr(u"T");
        table->tables = {SUDRSubTable{CStr(u"t"), c.columns}};
        SUDRResult entry;
        entry.table = table;
        auto* item = dynamic_cast<CReportTableData*>(AddUDRResultsToReport(type, entry, model, *data, nullptr));
        ASSERT_NE(item, nullptr);
        std::int32_t sum = 0;
        std::vector<std::int32_t> widths;
        for (std::size_t i = 0; i < item->GetColumnCount(); ++i)
            widths.push_back(item->GetColumn(i)->columnWidth);
        for (std::size_t i = 0; i < widths.size(); ++i) {
            sum += widths[i];
            if (i < c.widths.size() && c.widths[i] != 0) {
                EXPECT_EQ(widths[i], c.widths[i]) << i;
            } else if (i < c.widths.size()) {
                EXPECT_GT(widths[i], 100) << i;
            }
        }
        EXPECT_LE(sum, 701) << "the columns keep to the table's width";
        if (c.widths.empty()) {
            EXPECT_EQ(widths.front(), widths.back()) << "an even share of the table for even needs";
        }
    }
}

TEST(UDRItems, AGraphKeepsItsScalesAndStyleAndASummarySectionBecomesAnOptionsTable)
{
    NGasAds::CUDRType type;
    CReportModel model;
    CReportTypeData* data = model.AddReportTypeData(CStr(u"r"));

    SUDRResult entry = GraphEntry({Curve(-1), Curve(-1, 10, false)});
    entry.graph->xLinear = false; // a logarithmic x axis from 0.01 to 100
    entry.graph->xRange = SUDRRange{false, false, 0.01, 100.0};
    entry.graph->yRange = SUDRRange{true, false, 0.0, 5.0}; // only the top fixed
    auto* graph = dynamic_cast<CReportGraphData*>(AddUDRResultsToReport(type, entry, model, *data, nullptr));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetLegendStyle(), 2) << "curves named in a legend";
    EXPECT_EQ(graph->GetOption(), 0);
    const CRSGraphAxisData* x = graph->FindAxis(1);
    const CRSGraphAxisData* y = graph->FindAxis(2);
    const CRSGraphAxisData* yy = graph->FindAxis(3);
    ASSERT_TRUE(x && y && yy);
    EXPECT_EQ(x->linear, 0);
    EXPECT_EQ(x->autoMin + x->autoMax, 0);
    EXPECT_DOUBLE_EQ(x->minimum, 0.01);
    EXPECT_DOUBLE_EQ(x->maximum, 100.0);
    EXPECT_EQ(y->linear, 1);
    EXPECT_EQ(y->autoMin, 1);
    EXPECT_EQ(y->autoMax, 0);
    EXPECT_DOUBLE_EQ(y->maximum, 5.0);
    EXPECT_EQ(yy->autoMin + yy->autoMax, 2) << "the second y axis scales itself";
    // A linear axis falls back to 0 at the bottom; a logarithmic one keeps
    // its own lower default (0 has no logarithm).
    EXPECT_DOUBLE_EQ(y->defaultMin, 0.0);
    EXPECT_DOUBLE_EQ(x->defaultMin, CRSGraphAxisData().defaultMin);
    EXPECT_GT(x->defaultMin, 0.0);

    auto summary = std::make_shared<SUDRSummary>();
    summary->title = CStr(u"S");
    summary->sections = {
        SUDRSummarySection{CStr(u"Fit"), {{CStr(u"Slope"), CStr(u"1.5")}, {CStr(u"R"), CStr(u"0.99")}}},
        SUDRSummarySection{CStr(u"Data"), {{CStr(u"Points"), CStr(u"12")}}}};
    SUDRResult summaryEntry;
    summaryEntry.summary = summary;
    const std::size_t before = data->GetItemList().GetCount();
    auto* last = dynamic_cast<CReportTableData*>(AddUDRResultsToReport(type, summaryEntry, model, *data, graph));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(data->GetItemList().GetCount(), before + 2) << "one options table per section";
    EXPECT_EQ(last->GetTitle().ToUtf8(), "Data");
    ASSERT_EQ(last->GetColumnCount(), 2u);
    EXPECT_EQ(last->GetColumn(0)->GetCellText(0).ToUtf8(), "Points");
    EXPECT_EQ(last->GetColumn(1)->GetCellText(0).ToUtf8(), "12");
    EXPECT_EQ(last->GetAnchor(0).gap, 12) << "placed below the section before it";
}

// The report type's description (what the audit of report options compares)
// lists each script by its place, name and a check number of its text, so a
// replaced or edited script shows as a changed line.
TEST(UDRLibrary, TheReportTypeDescribesEachScriptByPlaceNameAndCheckNumber)
{
    NGasAds::CUDRType type;
    CUDRScripts& library = *type.GetState()->scripts;
    library.Add(CStr(u"first"), CStr(u"x = 1"));
    library.Add(CStr(u"BET"), CStr(u"print('BET')\r\n"));
    library.Add(CStr(u"empty"), CStr());
    const auto libraryLines = [&type]() {
        const NMeta::STypeValue tree = NMeta::DescribeObject(type);
        std::vector<std::string> lines;
        for (const NMeta::STypeValue& state : tree.groups)
            for (const NMeta::STypeValue& scripts : state.groups)
                for (const NMeta::STypeValue& list : scripts.values)
                    for (const NMeta::STypeValue& entry : list.values) {
                        EXPECT_EQ(entry.value, entry.text);
                        lines.push_back(state.label.ToUtf8() + " / " + scripts.label.ToUtf8() + " / " +
                                        entry.label.ToUtf8() + ": " + entry.text.ToUtf8());
                    }
        return lines;
    };
    // The check number is the CRC-16 (0x1021, from 0) of the text's record.
    const std::string prefix = CStr(3424).ToUtf8() + " / " + CStr(52501).ToUtf8() + " / " + CStr(52500).ToUtf8() + ": ";
    EXPECT_EQ(libraryLines(), (std::vector<std::string>{prefix + "[1] first (8B99)", prefix + "[2] BET (6ECD)",
                                                        prefix + "[3] empty (5D43)"}));
    ASSERT_TRUE(library.Remove(1));
    EXPECT_EQ(libraryLines(), (std::vector<std::string>{prefix + "[1] BET (6ECD)", prefix + "[2] empty (5D43)"}));
}

// A slot's own settings are part of the description too, so switching a
// slot on or changing its script, title or pressure range shows in the audit.
TEST(UDRLibrary, TheReportTypeDescribesEachSlotsSettings)
{
    NGasAds::CUDRType type;
    const auto lines = [&type]() {
        std::vector<std::string> out;
        std::function<void(const NMeta::STypeValue&, const std::string&)> walk = [&](const NMeta::STypeValue& node,
                                                                                     const std::string& path) {
            const std::string here = path + "/" + node.label.ToUtf8();
            if (!node.text.IsEmpty())
                out.push_back(here + "=" + node.text.ToUtf8());
            for (const auto& v : node.values)
                walk(v, here);
            for (const auto& g : node.groups)
                walk(g, here);
        };
        walk(NMeta::DescribeObject(type), "");
        return out;
    };
    const std::vector<std::string> before = lines();
    NGasAds::SUDRConfig& slot = *type.GetState()->configs[1];
    slot.enabled = 1;
    slot.scriptId = 7;
    slot.title = CStr(u"Pore summary");
    slot.range.SetMaximum(0.5);
    const std::vector<std::string> after = lines();
    std::vector<std::string> changed;
    for (const std::string& line : after)
        if (std::find(before.begin(), before.end(), line) == before.end())
            changed.push_back(line);
    const auto has = [&changed](const std::string& label, const std::string& value) {
        return std::any_of(changed.begin(), changed.end(), [&](const std::string& l) {
            return l.find(label) != std::string::npos && l.find("/2/") != std::string::npos &&
                   l.size() >= value.size() && l.compare(l.size() - value.size(), value.size(), value) == 0;
        });
    };
    EXPECT_TRUE(has(CStr(3633).ToUtf8(), CStr(1480).ToUtf8())) << ::testing::PrintToString(changed);
    EXPECT_TRUE(has(CStr(3464).ToUtf8(), "7")) << ::testing::PrintToString(changed);
    EXPECT_TRUE(has(CStr(3450).ToUtf8(), "\"Pore summary\"")) << ::testing::PrintToString(changed);
    EXPECT_TRUE(has(CStr(3514).ToUtf8(), "0.5")) << ::testing::PrintToString(changed);
}

TEST(UDRLibrary, CapacityIdsRecordAndImport)
{
    CDataRootScope root;
    test::TempDir dir("udr-import");
    SUDRState state;
    CUDRScripts& library = *state.scripts;
    for (int i = 0; i < 8; ++i)
        library.Add(CStr(u"s"), CStr(u"x = 1"));
    WriteFile(dir.File("a.py"), "a = 1\nb = 2\rc = 3\r\n");
    WriteFile(dir.File("b.py"), "\xEF\xBB\xBFt = '\xC3\xA9'\n");
    WriteFile(dir.File("c.py"), "c = 1\n");
    std::int32_t code = -1;
    const std::vector<std::uint32_t> ids = ImportUDRScripts(
        state, {dir.File("a.py"), dir.File("b.py"), dir.File("c.py")}, 0, false, code);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{9, 10})) << "two free places take the first two files";
    EXPECT_EQ(code, kUDRImportNotAscii) << "an accented letter behind the UTF-8 mark imports with a notice";
    EXPECT_EQ(library.GetName(9).ToUtf8(), "a");
    EXPECT_EQ(library.GetText(9).ToUtf8(), "a = 1\r\nb = 2\r\nc = 3\r\n") << "LF and CR alone become CR LF";
    EXPECT_EQ(library.GetText(10).ToUtf8(), "t = '\xC3\xA9'\r\n");
    EXPECT_TRUE(IsUDRScriptTrusted(library.GetText(9))) << "an imported script is trusted";
    EXPECT_EQ(library.Add(CStr(u"full"), CStr()), 0u);

    // One unsupported file stops the whole import, wherever it stands among
    // the chosen files: also before a file that only brings a notice.
    WriteFile(dir.File("be.py"), "\xFE\xFF\x00x");
    for (const auto& chosen : {std::vector<std::string>{dir.File("c.py"), dir.File("be.py")},
                               std::vector<std::string>{dir.File("be.py"), dir.File("b.py")}}) {
        SUDRState other;
        EXPECT_TRUE(ImportUDRScripts(other, chosen, 0, false, code).empty()) << chosen.size();
        EXPECT_EQ(code, kUDRImportUnsupported) << chosen.size();
        EXPECT_EQ(other.scripts->GetCount(), 0u) << chosen.size();
    }
    CStr text;
    EXPECT_EQ(DecodeUDRScriptBytes("\xEF\xBB\xBFplain\n", text), kUDRImportOk);
    EXPECT_EQ(DecodeUDRScriptBytes("\xEF\xBB\xBF\xC3(", text), kUDRImportBadUtf8);
    EXPECT_EQ(DecodeUDRScriptBytes("caf\xE9", text), kUDRImportOk);
    EXPECT_EQ(text.ToUtf8(), "caf\xC3\xA9") << "no mark and not UTF-8: read as Windows-1252";

    // Removing switches the slots that used the script off; ids are not reused.
    state.configs[1]->enabled = 1;
    state.configs[1]->scriptId = 9;
    EXPECT_TRUE(RemoveUDRScript(state, 9));
    EXPECT_EQ(state.configs[1]->enabled, 0);
    EXPECT_EQ(state.configs[1]->scriptId, 0u);
    EXPECT_EQ(library.Add(CStr(u"n"), CStr()), 11u);

    // The record keeps next id, names, texts and the format word.
    std::stringstream stream;
    ASSERT_TRUE(library.Write(stream));
    EXPECT_EQ(stream.str().size(), library.GetSize());
    CUDRScripts read;
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(read.GetCount(), library.GetCount());
    EXPECT_EQ(read.GetText(10), library.GetText(10));
    EXPECT_EQ(read.Add(CStr(u"m"), CStr()), 0u) << "ten scripts fill the library";
    read.Remove(10);
    EXPECT_EQ(read.Add(CStr(u"m"), CStr()), 12u) << "the next id survives the record";
}

// A file marked UTF-8 whose bytes are not UTF-8 is refused when it is read
// from disk, and with it the whole import: nothing is added, a script being
// replaced stays. Each kind of broken sequence, at the end of the file too.
TEST(UDRLibrary, AFileMarkedUtf8WithInvalidBytesIsRefusedAtImport)
{
    CDataRootScope root;
    test::TempDir dir("udr-bad-utf8");
    WriteFile(dir.File("good.py"), "\xEF\xBB\xBFx = '\xE2\x82\xAC'\n");
    const struct {
        const char* what;
        const char* body;
    } broken[] = {
        {"lone continuation byte", "x = '\x80'\n"},
        {"lead byte without its continuation", "x = '\xC3('\n"},
        {"sequence cut at the end of the file", "x = 1\n\xE2\x82"},
        {"overlong encoding", "x = '\xC1\xBF'\n"},
        {"beyond U+10FFFF", "x = '\xF4\x90\x80\x80'\n"},
        {"byte never used", "x = '\xFF'\n"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.what);
        WriteFile(dir.File("bad.py"), std::string("\xEF\xBB\xBF") + b.body);
        std::vector<CStr> names, texts;
        EXPECT_EQ(ReadUDRScriptFile({dir.File("good.py"), dir.File("bad.py")}, names, texts, 0), kUDRImportBadUtf8);
        EXPECT_EQ(names, (std::vector<CStr>{CStr(u"good")})) << "the broken file gives no script";

        SUDRState state;
        const std::uint32_t kept = state.scripts->Add(CStr(u"kept"), CStr(u"k = 1"));
        std::int32_t code = kUDRImportOk;
        EXPECT_TRUE(ImportUDRScripts(state, {dir.File("good.py"), dir.File("bad.py")}, 0, false, code).empty());
        EXPECT_EQ(code, kUDRImportBadUtf8);
        EXPECT_EQ(state.scripts->GetCount(), 1u);
        EXPECT_TRUE(ImportUDRScripts(state, {dir.File("bad.py")}, kept, true, code).empty());
        EXPECT_EQ(state.scripts->GetText(kept), CStr(u"k = 1")) << "the script being replaced stays";
    }
    // The same bytes without the mark are read as Windows-1252.
    WriteFile(dir.File("plain.py"), "x = '\xC0\xAF'\n");
    std::vector<CStr> names, texts;
    EXPECT_EQ(ReadUDRScriptFile({dir.File("plain.py")}, names, texts, 0), kUDRImportOk);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].ToUtf8(), "x = '\xC3\x80\xC2\xAF'\r\n");
}

// The library's record: an older record (version 1, no format words)
// gives each script the word 1 and is written back as the current one with
// the words; a record of a newer version is refused and leaves an empty
// library that starts again at id 1, its capacity untouched. A chosen file
// that cannot be opened is passed over without a code. The audit line's
// check number is written without leading zeros.
TEST(UDRLibrary, AnOlderRecordGetsItsFormatWordsAndANewerOneIsRefused)
{
    const auto record = [](std::uint8_t version, bool words) {
        std::ostringstream os;
        bin::Write<std::uint8_t>(os, version);
        bin::Write<std::uint32_t>(os, 2); // count
        bin::Write<std::uint32_t>(os, 7); // next id
        for (const auto& [id, name, text] : {std::tuple{3u, u"a", u"x = 1\r\n"}, std::tuple{5u, u"b", u"y = 2\r\n"}}) {
            bin::Write<std::uint32_t>(os, id);
            CStr(name).Write(os);
            CStr(text).Write(os);
            if (words)
                bin::Write<std::uint32_t>(os, 1);
        }
        return os.str();
    };
    CUDRScripts older(3);
    std::istringstream in(record(1, false));
    ASSERT_TRUE(older.Read(in));
    ASSERT_EQ(older.GetCount(), 2u);
    for (const CUDRScripts::SEntry& e : older.GetScripts())
        EXPECT_EQ(e.format, 1u) << e.id;
    EXPECT_EQ(older.GetText(5), CStr(u"y = 2\r\n"));
    std::ostringstream back;
    ASSERT_TRUE(older.Write(back));
    EXPECT_EQ(back.str(), record(2, true)) << "written back as version 2 with the words";
    EXPECT_EQ(back.str().size(), older.GetSize());
    EXPECT_EQ(older.Add(CStr(u"c"), CStr()), 7u);

    CUDRScripts newer(3);
    newer.Add(CStr(u"kept?"), CStr());
    std::istringstream in3(record(3, true));
    EXPECT_FALSE(newer.Read(in3));
    EXPECT_EQ(newer.GetCount(), 0u);
    EXPECT_EQ(newer.GetCapacity(), 3u);
    EXPECT_EQ(newer.Add(CStr(u"first"), CStr()), 1u);

    CDataRootScope root;
    test::TempDir dir("udr-missing");
    WriteFile(dir.File("here.py"), "z = 3\n");
    std::vector<CStr> names, texts;
    EXPECT_EQ(ReadUDRScriptFile({dir.File("gone.py"), dir.File("here.py")}, names, texts, 0), kUDRImportOk);
    EXPECT_EQ(names, (std::vector<CStr>{CStr(u"here")}));

    NGasAds::CUDRType type;
    type.GetState()->scripts->Add(CStr(u"short"), CStr(u"x = 1050"));
    std::vector<std::string> lines;
    for (const NMeta::STypeValue& state : NMeta::DescribeObject(type).groups)
        for (const NMeta::STypeValue& scripts : state.groups)
            for (const NMeta::STypeValue& list : scripts.values)
                for (const NMeta::STypeValue& entry : list.values)
                    lines.push_back(entry.text.ToUtf8());
    EXPECT_EQ(lines, (std::vector<std::string>{"[1] short (D8)"})) << "a check number below 0x1000";
}

TEST(UDRLibrary, OutputItemNamesTellSharedTitlesApart)
{
    SUDRState state;
    auto add = [&](int slot, int kind, const char16_t* title) {
        SUDRResult r;
        switch (kind) {
        case 0:
            r.output = std::make_shared<SUDROutput>();
            r.output->title = CStr(title);
            break;
        case 1:
            r.graph = std::make_shared<SUDRGraph>();
            r.graph->title = CStr(title);
            break;
        default: r.table = std::make_shared<SUDRTable>(); r.table->title = CStr(title);
        }
        state.outputs[static_cast<std::size_t>(slot)]->push_back(r);
    };
    add(0, 0, u"T");
    add(0, 1, u"T");
    add(2, 2, u"U");
    add(2, 2, u"U");
    add(2, 1, u"U");
    add(4, 1, u"only");
    const std::vector<std::string> expected = {"T ()", "T (Graph)", "U (Table 1)", "U (Table 2)", "U (Graph)", "only"};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(GetUDROutputItemName(state, k).ToUtf8(), expected[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(GetUDROutputItem(state, 6).GetKind(), SUDRResult::kEmpty);
}

TEST(UDRControls, KindsItemIdsAndHeaderDefaults)
{
    EXPECT_EQ(UDRControlKindOfType(CStr(u"Numeric")), 0);
    EXPECT_EQ(UDRControlKindOfType(CStr(u"dft model")), 10);
    using pywire::SValue;
    auto control = [](const char* type, const char* id) {
        SValue c = SValue::Dict();
        c.Set("type", SValue::Str(type));
        c.Set("id", SValue::Str(id));
        c.Set("value", SValue::Str(""));
        c.Set("label", SValue::Str("l"));
        c.Set("default description", SValue::Str("d"));
        c.Set("subtype", SValue::Str("physisorption"));
        return c;
    };
    SUDRControlSet set;
    std::string error;
    BuildUDRControl(set, control("file select", "f1"), error);
    BuildUDRControl(set, control("file select", "f2"), error);
    SValue sample = control("sample", "s");
    sample.Set("value", SValue::Dict().Set("sample description", SValue::Str("mine")));
    EXPECT_TRUE(BuildUDRControl(set, sample, error)) << error;
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(set.FindControl(CStr(u"f1"))->controlId, 2570u);
    EXPECT_EQ(set.FindControl(CStr(u"s"))->controlId, 2572u);
    EXPECT_EQ(set.FindControl(CStr(u"s"))->secondId, 2577u);
    EXPECT_EQ(set.FindControl(CStr(u"s"))->description.ToUtf8(), "mine");
    SValue dft = control("dft model", "m");
    dft.Set("value", SValue::Dict());
    dft.Set("sample id", SValue::Str("s"));
    BuildUDRControl(set, dft, error);
    EXPECT_EQ(set.FindControl(CStr(u"m"))->dftIds, (std::vector<std::uint32_t>{0, 2586, 2578, 2587}));
    EXPECT_EQ(set.idOrder.size(), 4u);
    // The same id again updates and keeps its item ids and place.
    BuildUDRControl(set, control("file select", "f1"), error);
    EXPECT_EQ(set.FindControl(CStr(u"f1"))->controlId, 2570u);
    EXPECT_EQ(set.idOrder.size(), 4u);
    EXPECT_EQ(set.GetBitmapWidth(), 2.0);
    EXPECT_EQ(set.GetBitmapHeight(), 0.25);
    SValue width = control("numeric", "bitmap width");
    width.Set("value", SValue::Float(3.5));
    width.Set("min", SValue::Float(0.0));
    width.Set("max", SValue::None());
    BuildUDRControl(set, width, error);
    EXPECT_EQ(set.GetBitmapWidth(), 3.5);
    EXPECT_EQ(set.FindControl(CStr(u"bitmap width"))->maximum, 1000.0) << "a limit that is None gives the defaults";
    SValue bars = control("xbar", "x");
    bars.Set("value", SValue::Tuple({SValue::Float(3.0), SValue::Float(1.0)}));
    BuildUDRControl(set, bars, error);
    EXPECT_EQ(set.FindControl(CStr(u"x"))->mode, 1);
    EXPECT_EQ(set.FindControl(CStr(u"x"))->low, 1.0);
    EXPECT_FALSE(BuildUDRControl(set, control("Numeric", "n"), error));
    EXPECT_EQ(set.FindControl(CStr(u"n")), nullptr);
}

// The report header's picture: the "bitmap button" file select's path when
// that file is there, else the name taken inside the data root (where the
// settings file is); nothing without the control or with one of another kind.
TEST(UDRControls, TheHeadersPictureIsTheChosenFileOrANameInTheDataRoot)
{
    using pywire::SValue;
    test::TempDir dir("udr-bitmap");
    const std::string existing = dir.Path() + "/logo.png";
    std::ofstream(existing) << "png";
    const std::string root = os::GetDataRoot();
    struct SCase {
        const char* type;
        std::string value;
        std::string file;
    };
    const std::vector<SCase> cases = {
        {"file select", existing, existing},
        {"file select", "logo.png", root + "/logo.png"},
        {"file select", "", root + "/"},
        {"static", existing, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.value);
        SValue control = SValue::Dict();
        control.Set("type", SValue::Str(c.type));
        control.Set("id", SValue::Str("bitmap button"));
        control.Set("value", SValue::Str(c.value));
        control.Set("label", SValue::Str("Picture..."));
        control.Set("default description", SValue::Str("none"));
        SUDRControlSet set;
        std::string error;
        ASSERT_TRUE(BuildUDRControl(set, control, error)) << error;
        EXPECT_EQ(set.GetBitmapFile().ToUtf8(), c.file);
    }
    EXPECT_TRUE(SUDRControlSet().GetBitmapFile().IsEmpty());
}

// The run's control sets: entry 0 fills the first set, every later entry
// the second (named by the last entry's id); a range bar takes a sorted
// pair, a lower end alone, or keeps what it had when the lower end is None.
TEST(UDRControls, LaterSetsGoToTheSecondSetAndRangeBarsTakeWhatTheyAreGiven)
{
    using pywire::SValue;
    auto bar = [](const char* id, SValue value) {
        SValue c = SValue::Dict();
        c.Set("type", SValue::Str("xbar"));
        c.Set("id", SValue::Str(id));
        c.Set("value", std::move(value));
        return c;
    };
    auto entry = [](const char* setId, SValue control) {
        SValue e = SValue::Dict();
        e.Set("set id", SValue::Str(setId));
        e.Set("control set", SValue::List({std::move(control)}));
        return e;
    };
    const SValue controls = SValue::List(
        {entry("main", bar("a", SValue::Tuple({SValue::Float(5.0), SValue::Float(2.0)}))),
         entry("more", bar("b", SValue::Tuple({SValue::Float(2.0), SValue::None()}))),
         entry("last", bar("c", SValue::Tuple({SValue::None(), SValue::Float(5.0)})))});
    SUDRControlSet first, further;
    std::string error;
    ReadUDRControlSets(controls, first, further, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(first.name.ToUtf8(), "main");
    EXPECT_EQ(further.name.ToUtf8(), "last");
    EXPECT_EQ(first.idOrder.size(), 1u);
    EXPECT_EQ(further.idOrder.size(), 2u) << "entries 1 and 2 both fill the second set";
    const SUDRControl* a = first.FindControl(CStr(u"a"));
    const SUDRControl* b = further.FindControl(CStr(u"b"));
    const SUDRControl* c = further.FindControl(CStr(u"c"));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->mode, 1);
    EXPECT_EQ(a->low, 2.0);
    EXPECT_EQ(a->high, 5.0);
    EXPECT_EQ(b->mode, 2) << "a lower end alone";
    EXPECT_EQ(b->low, 2.0);
    const SUDRControl fresh;
    EXPECT_EQ(c->mode, fresh.mode) << "a lower end of None leaves the bar as it was";
    EXPECT_EQ(c->low, fresh.low);
}

// The values a script gives its check lists, samples and DFT models: what
// each keeps, and which malformed value fails the run instead of leaving a
// half-read control behind.
TEST(UDRControls, ValueReadersKeepWhatTheScriptGaveOrFailTheRun)
{
    using pywire::SValue;
    auto control = [](const char* type, SValue value) {
        SValue c = SValue::Dict();
        c.Set("type", SValue::Str(type));
        c.Set("id", SValue::Str("c"));
        c.Set("value", std::move(value));
        c.Set("label", SValue::Str("l"));
        c.Set("default description", SValue::Str("default"));
        c.Set("subtype", SValue::Str("physisorption"));
        c.Set("sample id", SValue::Str("s"));
        return c;
    };
    auto nums = [](std::initializer_list<double> xs) {
        std::vector<SValue> items;
        for (double x : xs)
            items.push_back(SValue::Float(x));
        return SValue::List(std::move(items));
    };
    auto model = [&](SValue kernel) {
        SValue v = SValue::Dict();
        v.Set("rho min", SValue::Float(0.5));
        v.Set("identifier", SValue::Str("m1"));
        v.Set("gas", SValue::Str("N2"));
        v.Set("bath temperature", SValue::Int(77));
        v.Set("type", SValue::Str("dft"));
        v.Set("geometry", SValue::Str("cylinder"));
        v.Set("pressures", nums({0.1, 0.2}));
        v.Set("widths", nums({1.0, 2.0, 3.0}));
        v.Set("kernel", std::move(kernel));
        return v;
    };

    { // Check list: tuples become items, a plain text is skipped.
        SUDRControlSet set;
        std::string error;
        const SValue items = SValue::List({SValue::Tuple({SValue::Str("a"), SValue::Bool(true)}), SValue::Str("plain"),
                                           SValue::Tuple({SValue::Str("b"), SValue::Bool(false)})});
        ASSERT_TRUE(BuildUDRControl(set, control("listbox", items), error)) << error;
        const auto& got = set.FindControl(CStr(u"c"))->items;
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].first.ToUtf8(), "a");
        EXPECT_TRUE(got[0].second);
        EXPECT_FALSE(got[1].second);
    }
    { // Sample: number, list and an empty description that keeps the default.
        SUDRControlSet set;
        std::string error;
        SValue v = SValue::Dict();
        v.Set("sample description", SValue::Str(""));
        v.Set("average temperature", SValue::Int(77));
        v.Set("pressures", nums({0.1, 0.3}));
        ASSERT_TRUE(BuildUDRControl(set, control("sample", v), error)) << error;
        const SUDRControl& c = *set.FindControl(CStr(u"c"));
        EXPECT_EQ(c.description.ToUtf8(), "default");
        EXPECT_EQ(c.numbers.at("average temperature"), 77.0);
        EXPECT_EQ(c.arrays.at("pressures"), (std::vector<double>{0.1, 0.3}));
    }
    { // DFT model: a full value, then one without "rho min" that resets
        // the descriptor and keeps the data; an empty kernel keeps the old one.
        SUDRControlSet set;
        std::string error;
        const SValue kernel = SValue::List({nums({1, 2}), nums({3, 4, 99})});
        ASSERT_TRUE(BuildUDRControl(set, control("dft model", model(kernel)), error)) << error;
        const SUDRControl& c = *set.FindControl(CStr(u"c"));
        EXPECT_EQ(c.dftIdentifier.ToUtf8(), "m1");
        EXPECT_EQ(c.dftBathTemperature, 77.0);
        EXPECT_EQ(c.dftType, 0);
        EXPECT_EQ(c.dftGeometry, 1);
        EXPECT_EQ(c.rhoMin, 0.5);
        EXPECT_EQ(c.widths, (std::vector<double>{1.0, 2.0, 3.0}));
        EXPECT_EQ(c.kernel, (std::vector<std::vector<double>>{{1, 2}, {3, 4}})) << "past the first row's length unread";
        ASSERT_TRUE(BuildUDRControl(set, control("dft model", model(SValue::List({}))), error)) << error;
        EXPECT_EQ(c.kernel.size(), 2u);
        ASSERT_TRUE(BuildUDRControl(set, control("dft model", SValue::Dict()), error)) << error;
        EXPECT_TRUE(c.dftIdentifier.IsEmpty());
        EXPECT_EQ(c.dftType, 0);
        EXPECT_EQ(c.pressures, (std::vector<double>{0.1, 0.2}));
    }
    // Malformed values fail the run.
    const struct {
        const char* what;
        const char* type;
        SValue value;
    } failing[] = {
        {"check-list text not text", "listbox", SValue::List({SValue::Tuple({SValue::Int(1), SValue::Bool(true)})})},
        {"sample list member not a number", "sample", SValue::Dict().Set("p", SValue::List({SValue::Str("x")}))},
        {"kernel row shorter than the first", "dft model", model(SValue::List({nums({1, 2}), nums({3})}))},
        {"kernel member not a number", "dft model", model(SValue::List({SValue::List({SValue::Str("x")})}))},
        {"model without widths", "dft model", model(nums({})).Set("widths", SValue::None())},
    };
    for (const auto& f : failing) {
        SUDRControlSet set;
        std::string error;
        EXPECT_FALSE(BuildUDRControl(set, control(f.type, f.value), error)) << f.what;
        EXPECT_FALSE(error.empty()) << f.what;
    }
    SValue noGas = model(SValue::List({}));
    noGas.entries.erase(
        std::remove_if(noGas.entries.begin(), noGas.entries.end(), [](const auto& e) { return e.first.s == "gas"; }),
        noGas.entries.end());
    SUDRControlSet set;
    std::string error;
    EXPECT_FALSE(BuildUDRControl(set, control("dft model", noGas), error));
    EXPECT_NE(error.find("KeyError: 'gas'"), std::string::npos) << error;
}

// Sample, check-list and DFT-model controls need a value of their own
// shape; any other is refused: the control is made (it keeps its item ids
// for the next run) but takes no place in the order and keeps its settings.
TEST(UDRControls, ShapedValuesAreTakenAndOtherShapesRefused)
{
    using pywire::SValue;
    struct Case {
        const char* type;
        SValue good;
    };
    const Case cases[] = {
        {"sample", SValue::Dict().Set("sample description", SValue::Str("from the dictionary"))},
        {"listbox", SValue::List({SValue::Tuple({SValue::Str("first"), SValue::Float(1.0)}),
                                  SValue::Tuple({SValue::Str("second"), SValue::Float(0.0)})})},
        {"dft model", SValue::Dict()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        auto control = [&k](SValue value) {
            SValue c = SValue::Dict();
            c.Set("type", SValue::Str(k.type));
            c.Set("id", SValue::Str("c"));
            c.Set("subtype", SValue::Str("physisorption"));
            c.Set("value", std::move(value));
            c.Set("label", SValue::Str("shown label"));
            c.Set("default description", SValue::Str("default"));
            c.Set("sample id", SValue::Str("s"));
            return c;
        };
        SUDRControlSet set;
        std::string error;
        EXPECT_FALSE(BuildUDRControl(set, control(SValue::Str("not its shape")), error));
        EXPECT_TRUE(error.empty()) << error;
        ASSERT_NE(set.FindControl(CStr(u"c")), nullptr) << "made, to keep its item ids";
        EXPECT_TRUE(set.idOrder.empty());
        EXPECT_TRUE(set.FindControl(CStr(u"c"))->label.IsEmpty());
        EXPECT_TRUE(set.FindControl(CStr(u"c"))->sampleId.IsEmpty());

        SUDRControl* made = set.FindControl(CStr(u"c"));
        made->text = CStr(u"old path");
        EXPECT_TRUE(BuildUDRControl(set, control(k.good), error)) << error;
        EXPECT_TRUE(set.idOrder.empty()) << "the refused first reading already made it";
        const SUDRControl* c = set.FindControl(CStr(u"c"));
        if (std::string(k.type) == "sample") {
            EXPECT_TRUE(c->text.IsEmpty()) << "a new sample value empties the path";
            EXPECT_EQ(c->label.ToUtf8(), "shown label");
            EXPECT_EQ(c->description.ToUtf8(), "from the dictionary");
        } else if (std::string(k.type) == "listbox") {
            EXPECT_EQ(c->label.ToUtf8(), "shown label");
            ASSERT_EQ(c->items.size(), 2u);
            EXPECT_EQ(c->items[0].first.ToUtf8(), "first");
            EXPECT_TRUE(c->items[0].second);
            EXPECT_FALSE(c->items[1].second);
        } else {
            EXPECT_EQ(c->sampleId.ToUtf8(), "s");
        }
    }
}

TEST(UDRType, SlotsNeededReportsPointsAndRecord)
{
    NGasAds::CUDRType type;
    SUDRState& state = *type.GetState();
    GADList empty;
    // Five slots off: nothing runs, no items.
    EXPECT_TRUE(type.DoInitReport(empty, 0));
    EXPECT_EQ(type.GetItemCount(), 0u);

    const std::uint32_t quoted = state.scripts->Add(CStr(u"q"), CStr(u"zul.report('bet')\nzul.report('bjhads')\n"));
    const std::uint32_t doubled = state.scripts->Add(CStr(u"d"), CStr(u"zul.report(\"bet\")\n"));
    state.configs[0]->scriptId = doubled;
    state.configs[3]->scriptId = quoted;
    type.CollectUDRReportResults(empty);
    ASSERT_EQ(type.GetNeededReports().size(), 2u);
    EXPECT_EQ(type.GetNeededReports()[0].second.ToUtf8(), "bet");
    EXPECT_EQ(type.GetNeededReports()[1].second.ToUtf8(), "bjhads");
    state.configs[3]->scriptId = 0;
    type.CollectUDRReportResults(empty);
    EXPECT_TRUE(type.GetNeededReports().empty()) << "a name in double quotes asks for nothing";

    // The range keeps only the points inside it, in either order.
    GAD set;
    for (double p : {0.01, 0.05, 0.1, 0.2, 0.3, 0.4}) {
        SReportPoint row;
        row.values = {p * 760, p, 1.0, p * 760, 10 * p};
        set.GetIsothermPoints().AddRow(row);
    }
    set.SetCounts(6, 0);
    for (const auto& [low, high] : {std::pair{0.05, 0.3}, std::pair{0.3, 0.05}}) {
        const NGasAds::CPyScript::SData data = NGasAds::CPyScript::FillUDRSampleInfo(set, CPressureRange(low, high, 1));
        EXPECT_EQ(data.relative, (std::vector<double>{0.05, 0.1, 0.2, 0.3}));
        EXPECT_EQ(data.adsorptionCount, 4);
    }

    // Desorption follows adsorption; a top point both branches count is
    // handed over once, as the last adsorption point.
    GAD both;
    for (double p : {0.1, 0.2, 0.4, 0.3, 0.2}) {
        SReportPoint row;
        row.values = {p * 760, p, 1.0, p * 760, 10 * p};
        both.GetIsothermPoints().AddRow(row);
    }
    for (const auto& [adsorbed, desorbed] : {std::pair{3u, 3u}, std::pair{3u, 2u}}) {
        both.SetCounts(adsorbed, desorbed);
        const NGasAds::CPyScript::SData data = NGasAds::CPyScript::FillUDRSampleInfo(both, CPressureRange(0.0, 1.0, 1));
        EXPECT_EQ(data.relative, (std::vector<double>{0.1, 0.2, 0.4, 0.3, 0.2})) << adsorbed << "+" << desorbed;
        EXPECT_EQ(data.adsorptionCount, 3);
    }

    // A slot hands its script the sample alone, or with its overlays when
    // the slot says so; a slot that is off hands nothing.
    GADList three;
    for (int i = 0; i < 3; ++i)
        three.Add(std::make_unique<GAD>());
    state.configs[4]->enabled = 1;
    state.configs[4]->overlays = 1;
    EXPECT_EQ(type.GetSlotDataSetCount(4, three), 3u);
    state.configs[4]->overlays = 0;
    EXPECT_EQ(type.GetSlotDataSetCount(4, three), 1u);
    state.configs[4]->enabled = 0;
    EXPECT_EQ(type.GetSlotDataSetCount(4, three), 0u);
    EXPECT_EQ(type.GetSlotDataSetCount(5, three), 0u);

    // The slot settings and the library travel in the options record.
    state.configs[2]->enabled = 1;
    state.configs[2]->title = CStr(u"Mine");
    std::stringstream stream;
    ASSERT_TRUE(type.Write(stream));
    EXPECT_EQ(stream.str().size(), type.GetSize());
    NGasAds::CUDRType read;
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(read.GetState()->configs[2]->title.ToUtf8(), "Mine");
    EXPECT_EQ(read.GetState()->scripts->GetText(quoted), state.scripts->GetText(quoted));
    EXPECT_EQ(read.GetDisplayText(2).ToUtf8(), "Mine");
    // Under the default title the presentation list tells the slots apart:
    // by their script, or by number while they have none; a slot's own
    // title is shown as it stands.
    state.configs[1]->scriptId = quoted;
    for (const auto& [slot, shown] :
         {std::pair{0u, "User Report 1: d"}, std::pair{1u, "User Report 2: q"}, std::pair{4u, "User Report 5"}})
        EXPECT_EQ(type.GetDisplayText(slot).ToUtf8(), shown) << slot;
    EXPECT_EQ(type.GetDisplayText(5).ToUtf8(), CStr(3062).ToUtf8());
    state.configs[4]->title = CStr(u"Fifth");
    EXPECT_EQ(type.GetDisplayText(4).ToUtf8(), "Fifth");

    // The options listing: five switch rows, three more for the slot that is on.
    state.configs[2]->scriptId = quoted;
    CReportModel model;
    CReportTypeData* data = model.AddReportTypeData(CStr(u"options"));
    auto* listing = dynamic_cast<CReportTableData*>(type.AddOptionsTable(data, &model, nullptr, nullptr));
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->GetTitle().ToUtf8(), CStr(3040).ToUtf8());
    ASSERT_GE(listing->GetColumnCount(), 1u);
    EXPECT_EQ(listing->GetColumn(0)->GetRowCount(), 5u + 3u + 5u) << "switch rows, the slot's three, blank rows";
}

// In the interactive editor only the edited slot decides which built-in
// reports are prepared (a marked slot without its script ends the search),
// and the editor's overlay switch, not the slot's, decides the data sets.
TEST(UDRType, InTheInteractiveEditorOnlyTheEditedSlotDecidesReportsAndOverlays)
{
    NGasAds::CUDRType type;
    SUDRState& state = *type.GetState();
    const std::uint32_t bet = state.scripts->Add(CStr(u"b"), CStr(u"zul.report('bet')\n"));
    const std::uint32_t tplot = state.scripts->Add(CStr(u"t"), CStr(u"zul.report('tplot')\n"));
    state.configs[0]->scriptId = bet;
    state.configs[2]->scriptId = tplot;
    state.configs[2]->inEdit = 1;
    type.SetInteractive(true);
    GADList empty;
    type.CollectUDRReportResults(empty);
    ASSERT_EQ(type.GetNeededReports().size(), 1u) << "the unmarked slot's 'bet' is passed over";
    EXPECT_EQ(type.GetNeededReports()[0].second.ToUtf8(), "tplot");
    state.configs[1]->inEdit = 1;
    state.configs[1]->scriptId = 99;
    type.CollectUDRReportResults(empty);
    EXPECT_TRUE(type.GetNeededReports().empty()) << "a marked slot without its script ends the search";

    GADList three;
    for (int i = 0; i < 3; ++i)
        three.Add(std::make_unique<GAD>());
    state.configs[2]->enabled = 1;
    for (const auto& [editorOverlays, slotOverlays, count] : {std::tuple{true, 0, 3u}, std::tuple{false, 1, 1u}}) {
        type.SetOverlaySamples(editorOverlays);
        state.configs[2]->overlays = static_cast<std::int16_t>(slotOverlays);
        EXPECT_EQ(type.GetSlotDataSetCount(2, three), count) << editorOverlays;
    }
}

// An older options record (version 1) holds the same slots and library
// behind an older report-type head: an older file keeps its scripts, and
// the record is written back in the current version. A head cut short
// leaves the defaults.
TEST(UDRType, AnOlderOptionsRecordKeepsItsSlotsAndScripts)
{
    NGasAds::CUDRType type;
    SUDRState& state = *type.GetState();
    const std::uint32_t id = state.scripts->Add(CStr(u"older"), CStr(u"zul.report('bet')\r\n"));
    state.configs[1]->enabled = 1;
    state.configs[1]->scriptId = id;
    state.configs[1]->title = CStr(u"Older slot");
    std::stringstream current;
    ASSERT_TRUE(type.Write(current));
    const std::string body = current.str().substr(1);

    // The head: two texts' room (160 bytes) and 8 bytes more.
    const std::string head(168, '\0');
    for (const auto& [headBytes, kept] : {std::pair{head.size(), true}, std::pair{std::size_t{100}, false}}) {
        std::stringstream older(std::string(1, '\x01') + head.substr(0, headBytes) + (kept ? body : std::string()));
        NGasAds::CUDRType read;
        EXPECT_EQ(read.Read(older), kept) << headBytes;
        const SUDRState& got = *read.GetState();
        EXPECT_EQ(got.configs[1]->title.ToUtf8(), kept ? "Older slot" : CStr(3062).ToUtf8()) << headBytes;
        EXPECT_EQ(got.scripts->GetText(id).ToUtf8(), kept ? "zul.report('bet')\r\n" : "") << headBytes;
        EXPECT_EQ(got.configs[1]->enabled, kept ? 1 : 0) << headBytes;
        if (!kept)
            continue;
        std::stringstream back;
        ASSERT_TRUE(read.Write(back));
        EXPECT_EQ(back.str(), current.str()) << "written back as the current record";
    }
}

// A run from the interactive editor runs only the slot it edits and leaves
// the other slots' items as they were; a full run runs every slot that is on
// and empties the lists of the others. Each item is named after its slot.
TEST(UDRType, AnInteractiveRunTouchesOnlyTheEditedSlot)
{
    CDataRootScope root;
    const CStr ran(u"import zul\nzul.summary('ran').add('s', ['l'], [1])\n");
    ASSERT_TRUE(TrustUDRScript(ran));
    struct SCase {
        bool interactive;
        std::vector<std::string> titles; // per slot, "" for an empty list
    };
    // A result's title carries its slot's prefix: the slot's own title and
    // " : ", or the numbered default.
    for (const SCase& c : {SCase{true, {"old", "old", "old", "User Report 4: ran", "old"}},
                           SCase{false, {"Mine : ran", "", "", "User Report 4: ran", ""}}}) {
        NGasAds::CUDRType type;
        SUDRState& state = *type.GetState();
        const std::uint32_t id = state.scripts->Add(CStr(u"s"), ran);
        for (const int slot : {0, 3}) {
            state.configs[static_cast<std::size_t>(slot)]->enabled = 1;
            state.configs[static_cast<std::size_t>(slot)]->scriptId = id;
        }
        state.configs[3]->inEdit = 1;
        state.configs[0]->title = CStr(u"Mine");
        for (auto& output : state.outputs) {
            SUDRResult old;
            old.output = std::make_shared<SUDROutput>();
            old.output->title = CStr(u"old");
            output->push_back(old);
        }
        GADList empty;
        EXPECT_TRUE(RunUDRScriptInteractive(type, type, c.interactive, empty));
        for (std::size_t slot = 0; slot < SUDRState::kSlots; ++slot) {
            const CUDRSubReport& output = *state.outputs[slot];
            EXPECT_EQ(output.empty() ? std::string() : output.front().GetTitle().ToUtf8(), c.titles[slot])
                << (c.interactive ? "interactive, slot " : "full run, slot ") << slot;
        }
    }
}

// The error texts of the failed scripts of one run are shown once, after the
// last slot, one after the other with nothing between them and in slot order;
// a run without a failure shows nothing. The slots' report lines stay.
TEST(UDRType, TheFailedScriptsOfARunAreShownTogetherAfterTheSlots)
{
    CDataRootScope root;
    const CStr first(u"raise ValueError('first gave up')\n");
    const CStr second(u"raise KeyError('second gave up')\n");
    const CStr fine(u"import zul\nzul.summary('fine').add('s', ['l'], [1])\n");
    for (const CStr* text : {&first, &second, &fine})
        ASSERT_TRUE(TrustUDRScript(*text));
    std::vector<std::string> shown;
    SetUDRRunErrorShower([&](const CStr& errors) { shown.push_back(errors.ToUtf8()); });
    struct SCase {
        const char* what;
        std::vector<const CStr*> slots;    // per slot; nullptr: off
        std::vector<std::string> expected; // the texts in the one dialog, in order
    };
    const SCase cases[] = {
        {"two failures",
         {&fine, &first, nullptr, &second, &fine},
         {"ValueError: first gave up", "KeyError: 'second gave up'"}},
        {"no failure", {&fine, nullptr, nullptr, nullptr, &fine}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        NGasAds::CUDRType type;
        SUDRState& state = *type.GetState();
        for (std::size_t slot = 0; slot < SUDRState::kSlots; ++slot)
            if (c.slots[slot]) {
                state.configs[slot]->enabled = 1;
                state.configs[slot]->scriptId = state.scripts->Add(CStr(u"s"), *c.slots[slot]);
            }
        GADList empty;
        EXPECT_TRUE(RunUDRScriptInteractive(type, type, false, empty)) << "failed scripts still make a report";
        if (c.expected.empty()) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << "one dialog for the whole run";
        std::size_t at = 0;
        for (const std::string& part : c.expected) {
            const std::size_t found = shown.front().find(part, at);
            ASSERT_NE(found, std::string::npos) << part << " in " << shown.front();
            at = found + part.size();
        }
        // The texts are the jobs' own, back to back: the second traceback
        // starts right where the first ends.
        const std::size_t secondStart = shown.front().find("Traceback", 1);
        ASSERT_NE(secondStart, std::string::npos) << shown.front();
        EXPECT_EQ(shown.front().substr(secondStart - 2, 2), "\r\n") << shown.front();
        EXPECT_EQ(shown.front().find(CStr(3062).ToUtf8()), std::string::npos) << "no slot prefix in the dialog";
        EXPECT_FALSE(state.outputs[1]->empty()) << "the failing slot keeps its report line";
    }
    SetUDRRunErrorShower({});
}

TEST(UDRTrust, AScriptFromAFileNeverRunsUnaskedAndRunsOnceWithConsent)
{
    CDataRootScope root;
    const std::string marker = root.Path() + "/ScriptLog/ran";
    NGasAds::CUDRType type;
    SUDRState& state = *type.GetState();
    const CStr script = CStr::FromUtf8("open(" + std::string("'") + marker + "', 'w').write('x')\n");
    // As read from a file: in the library, but never imported here.
    state.configs[0]->enabled = 1;
    // Its name comes from the file too: shown on one line, its controls
    // visible.
    state.configs[0]->scriptId = state.scripts->Add(CStr(u"from\nfile\u202E"), script);
    int asked = 0;
    EUDRConsent answer = EUDRConsent::kRunOnce;
    SetUDRConsentAsker([&](const SUDRConsentRequest& request) {
        ++asked;
        EXPECT_EQ(request.text, script);
        return answer;
    });
    GADList empty;

    // Printing, export and automatic reports never ask and never run it.
    ASSERT_TRUE(RunUDRScriptInteractive(type, type, false, empty));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(std::filesystem::exists(marker)) << "an untrusted script ran unattended";
    ASSERT_EQ(state.outputs[0]->size(), 1u);
    const std::string notRun = state.outputs[0]->front().output->message.ToUtf8();
    EXPECT_NE(notRun.find("3077-"), std::string::npos);
    EXPECT_NE(notRun.find("\"from\\nfile\\u202E\""), std::string::npos) << notRun;

    {
        GADList screen(true, EReportRunPurpose::kScreen);
        answer = EUDRConsent::kDontRun;
        RunUDRScriptInteractive(type, type, false, screen);
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(std::filesystem::exists(marker));
        answer = EUDRConsent::kRunOnce;
        RunUDRScriptInteractive(type, type, false, screen);
        EXPECT_EQ(asked, 2);
        EXPECT_TRUE(std::filesystem::exists(marker)) << "Run once runs it";
        EXPECT_FALSE(IsUDRScriptTrusted(script)) << "Run once trusts nothing";
        answer = EUDRConsent::kAlwaysTrust;
        RunUDRScriptInteractive(type, type, false, screen);
        EXPECT_TRUE(IsUDRScriptTrusted(script));
    }
    // Trusted now: it runs unattended too, without asking; one character
    // more and it is a stranger again.
    std::filesystem::remove(marker);
    RunUDRScriptInteractive(type, type, false, empty);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_FALSE(IsUDRScriptTrusted(CStr::FromUtf8(script.ToUtf8() + " ")));
    EXPECT_EQ(std::filesystem::status(GetUDRTrustFilePath()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    SetUDRConsentAsker({});
}

TEST(UDRTrust, TheTrustFileIsOnlyEverAFileOfItsOwn)
{
    CDataRootScope root;
    const std::string path = GetUDRTrustFilePath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const CStr script(u"print('trusted?')\n");
    const std::string listed = "# heading\n" + UDRScriptDigest(script) + "\n";

    // A FIFO in its place trusts nothing and stops nothing (should the open
    // wait after all, a writer comes after a while and the test fails
    // instead of hanging).
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::atomic<bool> asked{false};
    std::thread writer([&] {
        for (int i = 0; i < 1000 && !asked.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            (void)!::write(fd, listed.data(), listed.size());
            ::close(fd);
        }
    });
    EXPECT_FALSE(IsUDRScriptTrusted(script));
    asked = true;
    writer.join();
    std::filesystem::remove(path);

    // A symbolic link in its place is not followed; a link where a careless
    // writer would put its temporary file makes "Always trust" overwrite
    // nothing it points to.
    const std::string other = root.Path() + "/other";
    test::WriteFileBytes(other, listed);
    std::filesystem::create_symlink(other, path);
    EXPECT_FALSE(IsUDRScriptTrusted(script)) << "trusted through a link";
    std::filesystem::remove(path);
    const std::string victim = root.Path() + "/victim";
    test::WriteFileBytes(victim, "keep");
    std::filesystem::create_symlink(victim, path + ".tmp");
    ASSERT_TRUE(TrustUDRScript(script));
    EXPECT_EQ(test::ReadFileBytes(victim), "keep");
    EXPECT_TRUE(IsUDRScriptTrusted(script));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
}

TEST(UDRType, WithoutPythonNothingRunsAndTheReportSaysWhy)
{
    // A helper that cannot start counts as Python without NumPy and SciPy:
    // the running helper ends (a script cannot end it, but another data
    // root needs another helper), and the next start finds no helper
    // program.
    CDataRootScope root;
    NGasAds::CUDRType type;
    SUDRState& state = *type.GetState();
    const CStr script(u"x = 1\n");
    ASSERT_TRUE(TrustUDRScript(script));
    state.configs[0]->enabled = 1;
    state.configs[0]->scriptId = state.scripts->Add(CStr(u"s"), script);
    GADList empty;
    EXPECT_TRUE(type.DoInitReport(empty, 0));
    CDataRootScope another;
    const std::string helper = CPyHostProcess::GetExecutablePath();
    CPyHostProcess::SetExecutablePath("/nonexistent/porosa_pyhost");
    ForgetPythonPackagesAnswer();
    EXPECT_FALSE(type.DoInitReport(empty, 0));
    ASSERT_EQ(type.GetErrors().size(), 1u);
    EXPECT_EQ(type.GetErrors().front().ToUtf8().rfind("1770-", 0), 0u) << type.GetErrors().front().ToUtf8();
    // The earlier run's output becomes the report's error table, not items.
    CReportModel model;
    CReportTypeData* data = model.AddReportTypeData(CStr(u"r"));
    auto* table = dynamic_cast<CReportTableData*>(type.DoReport(0, model, *data, empty, nullptr));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTitle(), type.GetName());
    CPyHostProcess::SetExecutablePath(helper);
    ForgetPythonPackagesAnswer();
    EXPECT_TRUE(HasPythonPackages());
}

namespace {

// A sample that answers its own script entries, one of them a key the
// report sets itself.
class CScriptSample : public IReportSample {
public:
    CFileSpec GetFileSpec() const override { return CFileSpec(u"/data/s.SMP"); }
    CReportOptionsBase* GetReportOptions() const override { return nullptr; }
    int BuildDataSet(GAD&) override { return 0; }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}
    ScriptData GetScriptData() const override
    {
        return {{"sample mass", 9.0},
                {"average temperature", 77.35},
                {"model id", CStr(u"5130")},
                {"port number", std::int64_t{2}},
                {"relative pressure", std::vector<double>{0.1, 0.2}}};
    }
};

// The script's sample dictionary carries the sample document's own entries
// beside the report's; where both name a key the report's value stays.
TEST(UDRType, TheScriptsSampleDictionaryCarriesTheSamplesOwnEntries)
{
    CScriptSample sample;
    GADList list;
    auto set = std::make_unique<GAD>(&sample);
    list.Add(std::move(set));
    NGasAds::CUDRType type;
    NGasAds::CPyScript script(std::make_shared<CUDRSubReport>(), CStr(), type, CPressureRange(0.0, 1.0, 1), list, 1,
                              CStr(u"pass"));
    pywire::SValue params = pywire::SValue::Dict();
    ASSERT_TRUE(script.FillParams(params));
    const pywire::SValue* all = params.Find("SampleInfo");
    ASSERT_TRUE(all && all->entries.size() == 1u);
    const pywire::SValue& info = all->entries[0].second;
    ASSERT_NE(info.Find("model id"), nullptr);
    EXPECT_EQ(info.Find("model id")->s, "5130");
    ASSERT_NE(info.Find("port number"), nullptr);
    EXPECT_EQ(info.Find("port number")->kind, pywire::SValue::kInt);
    EXPECT_EQ(info.Find("port number")->i, 2);
    EXPECT_EQ(info.Find("average temperature")->f, 77.35);
    ASSERT_NE(info.Find("relative pressure"), nullptr);
    EXPECT_EQ(info.Find("relative pressure")->items.size(), 2u);
    EXPECT_EQ(info.Find("sample mass")->f, 0.0) << "the report's own value stays";
}

// A sample whose report options hold imported pore data sets.
class CImportingSample : public CScriptSample {
public:
    CReportOptionsBase* GetReportOptions() const override { return &m_options; }
    CImportedPoreDataSetList& Imported() { return m_options.GetImportedPoreDataSets(); }

private:
    mutable CReportOptionsSubset m_options;
};

// The imported pore data sets of the reported sample's report options reach
// the script as "Import" entries 1, 2, ...: the set's description mapped to
// its pore sizes and interval volumes, so zul.imported_pore_data(n) finds them.
TEST(UDRType, TheReportedSamplesImportedPoreDataReachTheScript)
{
    CImportingSample sample;
    CStr message;
    const std::string text = "Reference silica (A, cm3/g, incremental)\n300 0\n200 0.1\n100 0.3\n50 0.2\n"
                             "Second batch (A, cm3/g, incremental)\n400 0\n100 0.4\n";
    ASSERT_EQ(sample.Imported().ReadFromText(&text, message), 2) << message.ToUtf8();
    GADList list;
    list.Add(std::make_unique<GAD>(&sample));
    NGasAds::CUDRType type;
    NGasAds::CPyScript script(std::make_shared<CUDRSubReport>(), CStr(), type, CPressureRange(0.0, 1.0, 1), list, 1,
                              CStr(u"pass"));
    pywire::SValue params = pywire::SValue::Dict();
    ASSERT_TRUE(script.FillParams(params));
    const pywire::SValue* imports = params.Find("Import");
    ASSERT_NE(imports, nullptr);
    ASSERT_EQ(imports->entries.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const auto& [number, entry] = imports->entries[k];
        EXPECT_EQ(number.kind, pywire::SValue::kInt);
        EXPECT_EQ(number.i, static_cast<std::int64_t>(k + 1)) << "numbered from 1";
        ASSERT_EQ(entry.entries.size(), 1u);
        const CImportedPoreDataSet& set = sample.Imported().GetDataSet(k);
        EXPECT_EQ(entry.entries[0].first.s, set.GetDescription().ToUtf8());
        CNumVector<double> x, y;
        set.GetPoreData(x, y);
        ASSERT_GT(x.size(), 0u);
        const pywire::SValue& data = entry.entries[0].second;
        ASSERT_EQ(data.items.size(), 2u) << "pore sizes and volumes";
        ASSERT_EQ(data.items[0].items.size(), x.size());
        ASSERT_EQ(data.items[1].items.size(), y.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_EQ(data.items[0].items[i].f, x[i]) << k << ", " << i;
            EXPECT_EQ(data.items[1].items[i].f, y[i]) << k << ", " << i;
        }
    }
    EXPECT_EQ(imports->entries[0].second.entries[0].first.s, "Reference silica");
}

} // namespace
