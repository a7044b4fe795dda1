// The report window's Save As as a user meets it: File > Report of a sample,
// the list bar's Save As button, a name typed into the file dialog. Each file
// is read back by a reader of its own (File > Open Report's reader for the
// report document file, pdfinfo and pdftotext for the PDF, python3-xlrd for
// the spreadsheet), the type the dialog proposes is the one saved last, and a
// report too wide for a spreadsheet says so.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CMainFrameBase.h"
#include "app/model/CProgramServices.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/CStr.h"
#include "platform/os/Files.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportDispatch.h"
#include "reports/viewer_ui/CReportFrameWin.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace program_report_save_as {

// The folder of saved report documents (directory kind 10).
constexpr std::int32_t kReportDocumentsKind = 10;

std::string ToolOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = fread(buf, 1, sizeof buf, pipe))
            out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

bool HasTool(const std::string& name)
{
    return !ToolOutput("command -v " + name + " 2>/dev/null").empty();
}

// The sheets of a workbook as an independent reader sees them: "sheet NAME"
// lines, each followed by its cells as "row TAB column TAB value" lines;
// "missing" without the reader.
std::string WorkbookDump(const std::string& path)
{
    const std::string out = ToolOutput(
        "/usr/bin/python3 -c \"import sys,xlrd; b=xlrd.open_workbook(sys.argv[1]); "
        "print('\\n'.join('sheet\\t'+s.name+''.join('\\n%d\\t%d\\t%s' % (r,c,s.cell_value(r,c)) "
        "for r in range(s.nrows) for c in range(s.ncols) if s.cell_value(r,c)!='') "
        "for s in b.sheets()))\" '" +
        path + "' 2>&1");
    return out.find("No module named") != std::string::npos ? "missing" : out;
}

// Answers the report window's file dialog as a user does: the name typed
// and Save clicked; the file name and type it proposed are kept.
class CSaveAsDialogAnswer {
public:
    explicit CSaveAsDialogAnswer(progtest::CDialogAnswers& answers)
    {
        answers.handler = [this](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (files == nullptr || paths.empty())
                return false;
            proposedTypes.push_back(files->selectedNameFilter().toStdString());
            proposedNames.push_back(files->selectedFiles().value(0).toStdString());
            // The whole path typed into the name box.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name == nullptr)
                return false;
            name->setText(QString::fromStdString(paths.front()));
            paths.pop_front();
            dialog.accept(); // the dialog's own Save: it checks the name as a click does
            return true;
        };
    }
    std::deque<std::string> paths;
    std::vector<std::string> proposedTypes;
    std::vector<std::string> proposedNames;
};

// Clicks the report window's Save As button with path typed into its dialog.
void SaveAsFromTheListBar(CReportFrameWin& window, CSaveAsDialogAnswer& dialog, os::CTestEventLoop& loop,
                          const std::string& path)
{
    dialog.paths.push_back(path);
    QPushButton* button = window.GetListBar()->GetButton(CReportListBar::kSaveAs);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    progtest::Settle(loop, 10);
    EXPECT_TRUE(dialog.paths.empty()) << "the Save As button asked for no file";
}

std::string SavedFolder()
{
    CFileSubsystem* files = GetFileSubsystem();
    if (!files)
        return {};
    const std::string folder = files->GetSelectorInfo(kReportDocumentsKind).GetFolder().ToUtf8();
    os::CreateDirectories(folder);
    return folder;
}

TEST(ProgramReportSaveAs, TheReportWindowSavesTheDocumentAndPdfAndProposesTheTypeSavedLast)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    CSaveAsDialogAnswer dialog(answers);
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string sample = progtest::SaveSyntheticSample();
        ASSERT_FALSE(sample.empty());
        const std::size_t before = GetOpenReportFrames().size();
        answers.paths.push_back(sample);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), before + 1) << "File > Report opened no report window";
        CReportFrameWin* window = GetOpenReportFrames().back();
        std::vector<std::string> names;
        for (std::size_t i = 0; i < window->GetDocument()->GetReportCount(); ++i)
            names.push_back(window->GetDocument()->GetReportAt(i)->GetName().ToUtf8());
        ASSERT_FALSE(names.empty());

        const std::string folder = SavedFolder();
        ASSERT_FALSE(folder.empty());
        const std::string rep = folder + "/saved.REP";
        const std::string pdf = folder + "/saved.PDF";
        const std::string xls = folder + "/saved.xls";

        // The report document file: File > Open Report's reader finds every
        // report under its name, in order.
        SaveAsFromTheListBar(*window, dialog, loop, rep);
        ASSERT_TRUE(std::filesystem::exists(rep)) << answers.ShownBoxes();
        CStr error;
        const std::shared_ptr<CReportModel> read = ReadReportDocumentFile(CFileSpec(CStr::FromUtf8(rep)), error);
        ASSERT_NE(read, nullptr) << error.ToUtf8();
        std::vector<std::string> readNames;
        for (std::size_t i = 0; i < read->GetReportCount(); ++i)
            readNames.push_back(read->GetReportAt(i)->GetName().ToUtf8());
        EXPECT_EQ(readNames, names);

        // The PDF: every report on its pages, the first report's name in
        // the text.
        SaveAsFromTheListBar(*window, dialog, loop, pdf);
        ASSERT_TRUE(std::filesystem::exists(pdf)) << answers.ShownBoxes();
        EXPECT_EQ(test::ReadFileBytes(pdf).substr(0, 5), "%PDF-");
        // The program log tells where the PDF went.
        const std::string saved = CStr(3004).ToUtf8().substr(0, CStr(3004).ToUtf8().find('%'));
        const std::string log = progtest::ProgramLogText();
        EXPECT_NE(log.find(saved), std::string::npos) << log;
        EXPECT_NE(log.find("saved.PDF"), std::string::npos) << log;
        if (HasTool("pdfinfo") && HasTool("pdftotext")) {
            const std::string info = ToolOutput("pdfinfo '" + pdf + "' 2>&1");
            const std::size_t at = info.find("Pages:");
            ASSERT_NE(at, std::string::npos) << info;
            EXPECT_GE(std::stoi(info.substr(at + 6)), static_cast<int>(names.size())) << info;
            const std::string text = ToolOutput("pdftotext -layout '" + pdf + "' - 2>&1");
            EXPECT_NE(text.find(names.front()), std::string::npos) << text.substr(0, 2000);
        }

        // The spreadsheet, named in lower case: one sheet per report.
        SaveAsFromTheListBar(*window, dialog, loop, xls);
        ASSERT_TRUE(std::filesystem::exists(xls)) << answers.ShownBoxes();
        const std::string dump = WorkbookDump(xls);
        if (dump != "missing")
            EXPECT_NE(dump.find("sheet\t" + names.front().substr(0, 31)), std::string::npos) << dump.substr(0, 2000);

        // One more Save As, cancelled: it proposes the type saved last.
        answers.handler = [&](QDialog& d) {
            auto* files = qobject_cast<QFileDialog*>(&d);
            if (files == nullptr)
                return false;
            dialog.proposedTypes.push_back(files->selectedNameFilter().toStdString());
            files->reject();
            return true;
        };
        window->GetListBar()->GetButton(CReportListBar::kSaveAs)->click();
        progtest::Settle(loop, 10);

        // A fresh program proposes PDF; a report document file is remembered
        // as text, a PDF as PDF and a lower-case ".xls" as a spreadsheet.
        ASSERT_EQ(dialog.proposedTypes.size(), 4u);
        const char* proposed[] = {"*.PDF", "*.TXT", "*.PDF", "*.XLS"};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NE(dialog.proposedTypes[i].find(proposed[i]), std::string::npos)
                << "Save As " << i + 1 << " proposed " << dialog.proposedTypes[i];
        // The proposal is the sample's name.
        EXPECT_NE(dialog.proposedNames.front().find("SYNTHETIC"), std::string::npos) << dialog.proposedNames.front();

        frame->OnCommand(CMainFrameBase::kCmdCloseReports, 0);
        progtest::Settle(loop, 10);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

TEST(ProgramReportSaveAs, AReportTooWideForASpreadsheetSaysSoInABoxAndInTheSheet)
{
    progtest::CDialogAnswers answers;
    CSaveAsDialogAnswer dialog(answers);
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string folder = SavedFolder();
        ASSERT_FALSE(folder.empty());

        // A saved report document whose table is 300 columns wide, three
        // rows deep.
        const std::string wide = folder + "/WIDE.REP";
        {
            CReportModel model;
            model.SetTitle(u"Wide"_s);
            CReportTableData* table = model.AddReportTypeData(u"Wide Table"_s)->AddTable();
            for (int c = 0; c < 300; ++c) {
                CDataSetColumn* values = model.GetOrAddColumn(model.GetFreeColumnId());
                for (double v : {1.0, 2.0, 3.0})
                    values->AppendValue(v + c);
                table->InsertColumn(-1, CStr::FromUtf8("C" + std::to_string(c)), values);
            }
            CStr error;
            ASSERT_TRUE(WriteReportDocumentFile(model, CFileSpec(CStr::FromUtf8(wide)), &error)) << error.ToUtf8();
        }
        const std::size_t before = GetOpenReportFrames().size();
        answers.paths.push_back(wide);
        frame->OnCommand(CMainFrameBase::kCmdOpenReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), before + 1) << "File > Open Report opened nothing";
        CReportFrameWin* window = GetOpenReportFrames().back();

        const std::string xls = folder + "/wide.XLS";
        SaveAsFromTheListBar(*window, dialog, loop, xls);
        ASSERT_TRUE(std::filesystem::exists(xls)) << "the data that fit are written all the same";

        // One box, telling the columns written (300, the last 299) and the
        // limits.
        const std::string fixed = CStr(3329).ToUtf8().substr(0, CStr(3329).ToUtf8().find('%'));
        ASSERT_EQ(answers.boxes.size(), 1u) << answers.ShownBoxes();
        const std::string& box = answers.boxes.front();
        EXPECT_NE(box.find(fixed), std::string::npos) << box;
        EXPECT_NE(box.find("299"), std::string::npos) << box;
        EXPECT_NE(box.find("65535"), std::string::npos) << box;
        answers.boxes.clear();

        // The sheet holds the first 256 columns and, two rows below the
        // last, the same words in column 0.
        const std::string dump = WorkbookDump(xls);
        if (dump != "missing") {
            EXPECT_NE(dump.find("\t255\t258.0"), std::string::npos) << dump.substr(0, 400);
            EXPECT_EQ(dump.find("\t256\t"), std::string::npos);
            const std::size_t at = dump.find("\t0\t" + fixed);
            ASSERT_NE(at, std::string::npos) << dump.substr(dump.size() > 600 ? dump.size() - 600 : 0);
            const std::size_t lineStart = dump.rfind('\n', at) + 1;
            const int messageRow = std::stoi(dump.substr(lineStart, at - lineStart));
            const std::size_t lastData = dump.rfind("\t0\t3.0");
            ASSERT_NE(lastData, std::string::npos);
            const std::size_t dataLine = dump.rfind('\n', lastData) + 1;
            EXPECT_EQ(messageRow, std::stoi(dump.substr(dataLine, lastData - dataLine)) + 2);
        }

        frame->OnCommand(CMainFrameBase::kCmdCloseReports, 0);
        progtest::Settle(loop, 10);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

} // namespace program_report_save_as
