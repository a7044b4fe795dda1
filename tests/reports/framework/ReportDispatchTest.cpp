// Delivery of a finished report document to the screen, the printer or a file.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "datafiles/CFileSpec.h"
#include "datafiles/CReportDest.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/ReportDispatch.h"
#include "support/TempDir.h"

namespace {

std::shared_ptr<CReportModel> MakeDocument()
{
    auto doc = std::make_shared<CReportModel>();
    doc->SetTitle(u"S1.SMP"_s);
    doc->AddReportTypeData(u"Summary"_s);
    return doc;
}

CStandInReportViewer* AsStandIn(const std::shared_ptr<IReportViewer>& v)
{
    return dynamic_cast<CStandInReportViewer*>(v.get());
}

CReportDest Destination(std::uint16_t where, std::uint16_t fileType, const std::string& path, std::int16_t copies = 1)
{
    CReportDest d;
    d.SetDestination(where);
    d.SetFileType(fileType);
    d.SetPath(CStr::FromUtf8(path));
    d.SetCopies(copies);
    return d;
}

TEST(ReportDispatchTest, OutputPathCompletesAStarFromTheSource)
{
    struct SCase {
        const char* target;
        const char* source; // null: no source
        const char* fallback;
        const char* want;
    };
    const SCase cases[] = {
        {"/out/Run*.PDF", "/data/S1.SMP", "", "/out/RunS1.PDF"},
        {"/out/Run*tail.XLS", "/data/S1.SMP", "", "/out/RunS1.XLS"}, // text after the star is dropped
        {"/out/*.REP", "/data/a.b.SMP", "", "/out/a.b.REP"},         // dots of the source name stay
        {"/out/Fixed.PDF", "/data/S1.SMP", "", "/out/Fixed.PDF"},    // no star: one name for a series
        // The completed name is never a pattern nor nameless: a source that
        // is the pattern itself, or none, takes the fallback name, cleaned of
        // folders and leading dots.
        {"/out/*.PDF", "/out/*.PDF", "Audit trail", "/out/Audit trail.PDF"},
        {"/out/Run*.PDF", "/out/*.PDF", "Audit trail", "/out/Run.PDF"},
        {"/out/*.PDF", nullptr, "../../etc/x", "/out/etcx.PDF"},
        {"/out/*.PDF", nullptr, "", "/out/Reports.PDF"},
        // A target without a folder (the defaults' "*.PDF") lands beside
        // the source, not in the program's working folder.
        {"*.PDF", "/data/S1.SMP", "", "/data/S1.PDF"},
        {"Fixed.PDF", "/data/S1.SMP", "", "/data/Fixed.PDF"},
    };
    for (const SCase& c : cases) {
        const CReportDest d = Destination(kDestFile, kFilePdf, c.target);
        const CFileSpec source(CStr::FromUtf8(c.source ? c.source : ""));
        EXPECT_EQ(
            ComposeReportOutputPath(d, c.source ? &source : nullptr, CStr::FromUtf8(c.fallback)).GetFullPath().ToUtf8(),
            c.want)
            << c.target << " " << (c.source ? c.source : "-");
    }
}

TEST(ReportDispatchTest, FileOutputWritesTheTypesExtensionAndCloses)
{
    test::TempDir dir;
    const CFileSpec source(u"/data/S1.SMP"_s);
    // A target with another extension gets the file type's.
    auto doc = MakeDocument();
    auto viewer = SendReportToDestination(doc, Destination(kDestFile, kFileReport, dir.File("Run*.PDF")), &source, 1);
    ASSERT_NE(AsStandIn(viewer), nullptr);
    EXPECT_TRUE(AsStandIn(viewer)->IsClosed());
    EXPECT_FALSE(AsStandIn(viewer)->IsShown());
    ASSERT_EQ(AsStandIn(viewer)->GetSavedPaths().size(), 1u);
    EXPECT_EQ(AsStandIn(viewer)->GetSavedPaths()[0].ToUtf8(), dir.File("RunS1.REP"));

    // What was written reads back as the same document.
    CReportModel back;
    std::istringstream is(test::ReadFileBytes(dir.File("RunS1.REP")), std::ios::in | std::ios::binary);
    ASSERT_TRUE(back.ReadBinary(is));
    EXPECT_EQ(back.GetReportCount(), 1u);
    EXPECT_EQ(back.GetTitle().ToUtf8(), "S1.SMP");

    viewer = SendReportToDestination(doc, Destination(kDestFile, kFileXml, dir.File("x.REP")), &source, 1);
    EXPECT_NE(test::ReadFileBytes(dir.File("x.XML")).find("<reportmodel>"), std::string::npos);

    // A report whose source is the destination's own pattern (as the audit
    // trail's is) is written under the document's title, not as "*.XML".
    const CReportDest pattern = Destination(kDestFile, kFileXml, dir.File("*.PDF"));
    const CFileSpec itself = pattern.GetFileSpec();
    viewer = SendReportToDestination(doc, pattern, &itself, 1);
    ASSERT_EQ(AsStandIn(viewer)->GetSavedPaths().size(), 1u);
    EXPECT_EQ(AsStandIn(viewer)->GetSavedPaths()[0].ToUtf8(), dir.File("S1.SMP.XML"));

    // Type 5 belongs to no dialog: the path keeps its own extension.
    viewer = SendReportToDestination(doc, Destination(kDestFile, 5, dir.File("five.XML")), &source, 1);
    EXPECT_FALSE(test::ReadFileBytes(dir.File("five.XML")).empty());
}

TEST(ReportDispatchTest, FormatsWithoutAWriterAreRefusedAndNothingIsWritten)
{
    test::TempDir dir;
    const CFileSpec source(u"/data/S1.SMP"_s);
    for (std::uint16_t type : {kFileSpreadsheet, kFilePdf, kFileText, kFileTableData}) {
        auto viewer = SendReportToDestination(MakeDocument(), Destination(kDestFile, type, dir.File("out.REP")),
                                              &source, 1);
        ASSERT_NE(AsStandIn(viewer), nullptr);
        EXPECT_TRUE(AsStandIn(viewer)->GetSavedPaths().empty()) << type;
        EXPECT_TRUE(AsStandIn(viewer)->IsClosed());
    }
    CStr error;
    EXPECT_FALSE(WriteReportDocumentFile(*MakeDocument(), CFileSpec(CStr::FromUtf8(dir.File("a.PDF"))), &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_TRUE(test::ReadFileBytes(dir.File("a.PDF")).empty());
}

TEST(ReportDispatchTest, PrinterPrintsEachCopyAndCloses)
{
    struct SCase {
        std::int16_t copies;
        int printed;
    };
    for (const SCase c : {SCase{3, 3}, SCase{1, 1}, SCase{0, 0}, SCase{-1, 0}}) {
        auto viewer = SendReportToDestination(MakeDocument(), Destination(kDestPrinter, kFilePdf, "*.PDF", c.copies),
                                              nullptr, 1);
        ASSERT_NE(AsStandIn(viewer), nullptr);
        EXPECT_EQ(AsStandIn(viewer)->GetPrintedCopies(), c.printed) << c.copies;
        EXPECT_TRUE(AsStandIn(viewer)->IsClosed());
        EXPECT_EQ(AsStandIn(viewer)->GetTitle(), CStr(3067));
    }
}

TEST(ReportDispatchTest, ScreenShowsTheWindowWithAReportSavePath)
{
    const CFileSpec source(u"/data/S1.SMP"_s);
    // Destination 3 is offered by no dialog: the report is shown rather than lost.
    for (std::uint16_t where : {std::uint16_t{kDestScreen}, std::uint16_t{3}}) {
        auto viewer = SendReportToDestination(MakeDocument(), Destination(where, kFilePdf, "/out/Run*.PDF"), &source, 1);
        ASSERT_NE(AsStandIn(viewer), nullptr);
        EXPECT_TRUE(AsStandIn(viewer)->IsShown());
        EXPECT_FALSE(AsStandIn(viewer)->IsClosed());
        EXPECT_EQ(AsStandIn(viewer)->GetSavePath().ToUtf8(), "/out/RunS1.REP");
        EXPECT_EQ(AsStandIn(viewer)->GetTitle().ToUtf8(), "S1.SMP");
        EXPECT_EQ(AsStandIn(viewer)->GetPrintedCopies(), 0);
    }
    // A document without reports still opens its window (the report frame
    // selects nothing in it); no document: nothing is delivered.
    auto empty = SendReportToDestination(std::make_shared<CReportModel>(),
                                         Destination(kDestScreen, kFilePdf, "/out/E.PDF"), &source, 1);
    ASSERT_NE(AsStandIn(empty), nullptr);
    EXPECT_TRUE(AsStandIn(empty)->IsShown());
    EXPECT_FALSE(AsStandIn(empty)->IsClosed());
    EXPECT_EQ(SendReportToDestination(nullptr, CReportDest(), &source, 1), nullptr);
}

TEST(ReportDispatchTest, AnInstalledViewerFactoryIsUsed)
{
    int made = 0;
    SetReportViewerFactory([&made] {
        ++made;
        return std::make_unique<CStandInReportViewer>();
    });
    SendReportToDestination(MakeDocument(), CReportDest(), nullptr, 1);
    SetReportViewerFactory(nullptr);
    SendReportToDestination(MakeDocument(), CReportDest(), nullptr, 1);
    EXPECT_EQ(made, 1);
}

} // namespace
