// The set of pages a user prints: every report type ticked in the full
// view's Report Options, File > Report, the report window's Print... with
// All chosen and a PDF file as the printer. Each report prints its own
// pages once, in the order the report list shows them.

#include "ProgramMenuWalk.h"
#include "ProgramSampleSupport.h"
#include "ReportLayoutCheck.h"

#include "forms/CKVCheckListBoxField.h"
#include "reports/framework/CReportModel.h"
#include "reports/viewer_ui/DrawnTextProbe.h"
#include "reports/viewer_ui/PdfOutput.h"
#include "reports/viewer_ui/ReportOutput.h"
#include "reports/viewer_ui/ReportPrinting.h"

#include <QPageSize>
#include <QPrinter>

#include <filesystem>
#include <memory>
#include <map>
#include <string>
#include <vector>

TEST(ProgramReportPrintSet, PrintAllPrintsEachReportsPagesOnce)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgramWithDemoUnit("porosa-print-set", [&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
        progtest::TickEveryReport(*page);
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 1u) << "File > Report opened no report frame";
        CReportModel& document = *GetOpenReportFrames().front()->GetDocument();

        // Print... > All.
        CReportPrintChoice choice(document);
        choice.SelectAll();
        ASSERT_TRUE(choice.Accept());
        const std::vector<CStr>& names = choice.GetChosenNames();
        std::map<std::string, int> listed;
        for (const CStr& name : names)
            ++listed[name.ToUtf8()];
        for (const auto& [name, n] : listed)
            EXPECT_EQ(n, 1) << "the print dialog lists \"" << name << "\" " << n << " times";

        // The pages of that set, each with the report it belongs to.
        CReportOutputRun run(document, names);
        ASSERT_EQ(run.GetReports().size(), document.GetReportCount());
        for (std::size_t i = 0; i < document.GetReportCount(); ++i)
            EXPECT_EQ(run.GetReports()[i], document.GetReportAt(i))
                << "printed report " << i + 1 << " is not the listed \"" << names[i].ToUtf8() << "\"";
        const std::string pdf = progtest::OutputFile("program_print_all.PDF");
        std::filesystem::remove(pdf);
        int pages = 0;
        QRect canvas;
        std::vector<layoutcheck::SPageText> texts;
        SetDrawnTextProbe([&](const SDrawnText& t) { texts.push_back({pages, t}); });
        const bool written = ExportOutputRunToPdf(run, pdf,
                                                  std::make_unique<layoutcheck::CCountingPdfBackend>(pages, canvas));
        SetDrawnTextProbe({});
        ASSERT_TRUE(written);
        ASSERT_EQ(pages, run.GetPageCount());

        // Each report prints at least one page of its own; no page of one
        // report repeats a page of another (its texts but the page number).
        std::map<const CReportTypeData*, int> pagesOf;
        std::map<std::string, int> firstPageWith;
        for (int p = 1; p <= pages; ++p) {
            const CReportTypeData* report = run.GetPageReport(p - 1);
            ++pagesOf[report];
            std::string body;
            for (const layoutcheck::SPageText& t : texts)
                if (t.page == p && !t.text.text.startsWith(QStringLiteral("Page ")))
                    body += t.text.text.toStdString() + "\n";
            const auto [at, fresh] = firstPageWith.emplace(body, p);
            if (!fresh && run.GetPageReport(at->second - 1) != report)
                ADD_FAILURE() << "page " << p << " (" << report->GetName().ToUtf8() << ") repeats page " << at->second
                              << " (" << run.GetPageReport(at->second - 1)->GetName().ToUtf8() << ")";
        }
        for (std::size_t i = 0; i < document.GetReportCount(); ++i) {
            const CReportTypeData* report = document.GetReportAt(i);
            EXPECT_GT(pagesOf[report], 0) << report->GetName().ToUtf8() << " printed no page";
        }
        // The sample names no dual sample: the dual-model report is its
        // notice alone, one report of one page.
        int dualReports = 0, dualPages = 0;
        for (std::size_t i = 0; i < document.GetReportCount(); ++i)
            if (document.GetReportAt(i)->GetName().ToUtf8().rfind("DFT Dual Model Report", 0) == 0) {
                ++dualReports;
                dualPages += pagesOf[document.GetReportAt(i)];
            }
        EXPECT_EQ(dualReports, 1);
        EXPECT_EQ(dualPages, 1);
    });
    EXPECT_EQ(code, 0);
}
