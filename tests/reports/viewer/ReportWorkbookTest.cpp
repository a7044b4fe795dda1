// The binary workbook export: sheet names readers accept, cells, the
// overflow message, and the file as an independent reader (xlrd) sees it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "reports/framework/CReportTableData.h"
#include "reports/viewer/ReportExport.h"
#include "reports/viewer/ReportWorkbook.h"
#include "support/TempDir.h"

namespace {

// The reader's view of a workbook file, or "missing" without the reader.
std::string Dump(const std::string& path)
{
    const std::string command =
        std::string("/usr/bin/python3 ") + POROSA_TEST_DATA_DIR + "/dump_workbook.py '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "missing";
    std::string out;
    char buf[4096];
    std::size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    const int status = pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        return "missing";
    return out;
}

} // namespace

TEST(ReportWorkbook, SheetNamesReadersAccept)
{
    CReportWorkbook book;
    const struct {
        const char16_t* given;
        const char16_t* kept;
    } cases[] = {
        {u"BET Surface Area Report", u"BET Surface Area Report"},
        {u"bet surface area report", u"bet surface area report (2)"},
        {u"Pores [A/B]: *?\\", u"Pores _A_B__ ___"},
        {u"", u"Sheet 4"},
        {u"An extremely long report name that goes on", u"An extremely long report name t"},
        {u"An extremely long report name that goes on", u"An extremely long report na (2)"},
    };
    for (const auto& c : cases) {
        book.AddSheet(c.given);
        EXPECT_EQ(book.GetSheetName(book.GetSheetCount() - 1), CStr(c.kept)) << CStr(c.given).ToUtf8();
    }
}

TEST(ReportWorkbook, ThreeReportsOpenInAnIndependentReader)
{
    CReportModel model;
    std::deque<CDataSetColumn> columns;
    for (const char16_t* name : {u"Isotherm Tabular Report", u"BET Surface Area", u"t-Plot \u00C5"}) {
        CReportTypeData* report = model.AddReportTypeData(name);
        CDataSetColumn& values = columns.emplace_back(1);
        for (double v : {0.05, 0.1, 0.2})
            values.AppendValue(v);
        report->AddTable()->InsertColumn(-1, u"Relative Pressure", &values);
    }
    CStr message;
    const std::string bytes = ExportDocumentWorkbook(model, &message);
    EXPECT_TRUE(message.IsEmpty());
    ASSERT_GE(bytes.size(), 512u + 4096u);
    EXPECT_EQ(bytes.substr(0, 8), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");

    const std::string path = std::string(POROSA_BUILD_DIR) + "/three_reports.xls";
    ASSERT_TRUE(WriteExportFile(path, bytes, nullptr));
    const std::string dump = Dump(path);
    if (dump == "missing")
        GTEST_SKIP() << "python3-xlrd is not installed";
    EXPECT_NE(dump.find("sheet\tIsotherm Tabular Report\n"), std::string::npos) << dump;
    EXPECT_LT(dump.find("sheet\tIsotherm Tabular Report"), dump.find("sheet\tBET Surface Area"));
    EXPECT_LT(dump.find("sheet\tBET Surface Area"), dump.find("sheet\tt-Plot \xC3\x85"));
    // Numbers stay numbers.
    EXPECT_NE(dump.find("\tn\t0.1\n"), std::string::npos) << dump;
}

// A report with nothing to write (no items) still gets its worksheet, in
// its place among the others, and no message.
TEST(ReportWorkbook, AReportThatWritesNothingKeepsItsEmptySheet)
{
    CReportModel model;
    CDataSetColumn values(1);
    values.AppendValue(0.5);
    model.AddReportTypeData(u"First"_s)->AddTable()->InsertColumn(-1, u"P"_s, &values);
    model.AddReportTypeData(u"Nothing"_s);
    model.AddReportTypeData(u"Last"_s)->AddTable()->InsertColumn(-1, u"Q"_s, &values);
    CStr message;
    const std::string bytes = ExportDocumentWorkbook(model, &message);
    EXPECT_TRUE(message.IsEmpty());
    const std::string path = std::string(POROSA_BUILD_DIR) + "/empty_sheet.xls";
    ASSERT_TRUE(WriteExportFile(path, bytes, nullptr));
    const std::string dump = Dump(path);
    if (dump == "missing")
        GTEST_SKIP() << "python3-xlrd is not installed";
    // The empty sheet stands between the two others with no cell of its own.
    EXPECT_NE(dump.find("sheet\tNothing\nsheet\tLast\n"), std::string::npos) << dump;
    EXPECT_LT(dump.find("sheet\tFirst\n"), dump.find("sheet\tNothing\n")) << dump;
}

TEST(ReportWorkbook, ColumnsPastTheLimitLeaveTheMessageBelowTheData)
{
    CReportWorkbook book;
    book.AddSheet(u"Wide");
    for (int c = 0; c < 300; ++c) {
        book.WriteNumber(0, c, c);
        book.WriteNumber(4, c, c);
    }
    const CStr message = book.Close();
    ASSERT_FALSE(message.IsEmpty());
    EXPECT_NE(message.ToUtf8().find("299"), std::string::npos);
    EXPECT_NE(message.ToUtf8().find("255"), std::string::npos);

    const std::string path = std::string(POROSA_BUILD_DIR) + "/wide_table.xls";
    ASSERT_TRUE(WriteExportFile(path, book.GetBytes(), nullptr));
    const std::string dump = Dump(path);
    if (dump == "missing")
        GTEST_SKIP() << "python3-xlrd is not installed";
    // The message stands in column 0 two rows below the last row (4).
    EXPECT_NE(dump.find("6\t0\tt\t" + message.ToUtf8().substr(0, 40)), std::string::npos) << dump;
    EXPECT_NE(dump.find("4\t255\tn\t255.0\n"), std::string::npos);
    EXPECT_EQ(dump.find("\t256\t"), std::string::npos);

    // Rows alone past the limit give the message but no cell.
    CReportWorkbook tall;
    tall.WriteNumber(70000, 0, 1.0);
    EXPECT_FALSE(tall.Close().IsEmpty());
}

TEST(ReportWorkbook, LargeDocumentsExtendTheAllocationTable)
{
    // About 8 MB: more than 109 allocation sectors, so the table's
    // extension sectors are needed. The stream must read back whole.
    std::string stream(8u * 1024u * 1024u + 1000u, '\0');
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        stream[i] = static_cast<char>((i * 7) % 251);
        sum += static_cast<unsigned char>(stream[i]);
    }
    const std::string bytes = BuildCompoundFile(u"Workbook", stream);
    EXPECT_GT(bytes.size(), 109u * 128u * 512u);
    const std::string path = std::string(POROSA_BUILD_DIR) + "/big_compound.xls";
    ASSERT_TRUE(WriteExportFile(path, bytes, nullptr));
    const std::string dump = Dump(path + "' --stream 'Workbook");
    if (dump == "missing")
        GTEST_SKIP() << "python3-xlrd is not installed";
    // The stream is stored in whole sectors: zeros pad it to 512 bytes.
    const std::size_t padded = (stream.size() + 511) / 512 * 512;
    EXPECT_EQ(dump, std::to_string(padded) + " " + std::to_string(sum % (1ull << 32)) + "\n");
}

// A curve's missing value (not a number) or an infinity leaves its cell
// empty: no number record carries it, and the finite numbers around it stay.
TEST(ReportWorkbook, NumbersThatAreNotFiniteLeaveTheirCellsEmpty)
{
    const auto bytesOf = [](const std::vector<double>& values) {
        CReportWorkbook book;
        book.AddSheet(u"Curve");
        for (std::size_t i = 0; i < values.size(); ++i)
            book.WriteNumber(static_cast<std::int32_t>(i), 0, values[i]);
        EXPECT_TRUE(book.Close().IsEmpty());
        return book.GetBytes();
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::string withGaps = bytesOf({1.5, nan, inf, -inf, 2.5});
    for (double v : {nan, inf, -inf}) {
        std::string pattern(sizeof v, '\0');
        std::memcpy(pattern.data(), &v, sizeof v);
        EXPECT_EQ(withGaps.find(pattern), std::string::npos) << v;
    }
    for (double v : {1.5, 2.5}) {
        std::string pattern(sizeof v, '\0');
        std::memcpy(pattern.data(), &v, sizeof v);
        EXPECT_NE(withGaps.find(pattern), std::string::npos) << v;
    }
}
