// Older sample files converted as a user converts them (File > Convert,
// command 1017) and opened with File > Open: the sample arrives with the
// reports the older file chose, their description and header text, its
// tube settings and the t-plot's older options, read from the report block
// of the file's head by the file's family ("SM" with tube settings, "SI"
// and "SK" without).

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "app/CSampleFileConversion.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CReportListBase.h"
#include "foundation/CFormat.h"
#include "foundation/CStr.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "sample/CGasAdsSample.h"
#include "sample/OldSampleRecord.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

namespace {

template <typename T>
void Put(std::string& bytes, std::size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct SOldFileCase {
    const char* name;
    // Report-block bytes switched on, and the t-plot's lower thickness
    // limit's offset in the block.
    std::vector<std::size_t> on;
    std::size_t lowerThicknessAt;
    std::vector<std::uint16_t> selected; // in report-list order
    std::uint16_t thermalTranspiration;
    double tubeDiameter;
};

} // namespace

TEST(ProgramOldSampleConversion, ConvertedOlderFilesKeepTheirReportsAndReportOptions)
{
    const double defaultDiameter = 9.53;
    const SOldFileCase cases[] = {
        // "SM": isotherm (36), BET under the fits switch (38, 66), t-plot
        // (39), summary (43); switch and diameter from the block.
        {"SM0001.DAT",
         {25, 36, 38, 66, 39, 43},
         123,
         {ReportID::kSummary, ReportID::kIsotherm, ReportID::kBET, ReportID::kTPlot},
         1,
         6.0},
        // "SI": isotherm (26), Langmuir under the fits switch (27, 71), BJH
        // desorption (30); never a switch, the diameter stays.
        {"SI0002.DAT",
         {25, 26, 27, 71, 30},
         107,
         {ReportID::kIsotherm, ReportID::kLangmuir, ReportID::kBJHDesorption},
         0,
         defaultDiameter},
        // "SK": t-plot (28) and summary (33); no gas-data file beside it.
        {"SK0003.DAT", {28, 33}, 107, {ReportID::kSummary, ReportID::kTPlot}, 0, defaultDiameter},
    };
    const std::string root = progtest::OutputFile("old-sample-import");
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/data");
    for (const SOldFileCase& c : cases) {
        std::string head(SOldSampleRecord::kSize, '\0');
        head[0] = 3; // measured data
        std::memcpy(head.data() + 458, "Run 7 on the old unit", 21);
        const std::size_t block = SOldSampleRecord::kReportBlockAt;
        std::memcpy(head.data() + block, "old carbon", 10);
        for (const std::size_t at : c.on)
            head[block + at] = 1;
        if (c.name[1] == 'M')
            Put<float>(head, block + 26, 6.0f); // the tube diameter of an "SM" block
        Put<float>(head, block + c.lowerThicknessAt, 4.25f);
        WriteFile(root + "/data/" + c.name, head);
    }

    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        for (const SOldFileCase& c : cases) {
            SCOPED_TRACE(c.name);
            answers.paths.push_back(root + "/data/" + c.name);
            frame->OnCommand(CMainFrameBase::kCmdConvert, 0);
            progtest::Settle(loop);
            std::string target = root + "/data/" + c.name;
            target.replace(target.size() - 3, 3, "SMP");
            ASSERT_TRUE(std::filesystem::exists(target)) << answers.ShownBoxes();
            // The next conversion starts in the folder of these sources, and
            // the samples' file dialogs there too, where the new files are.
            for (const std::int32_t kind : {15, 1}) {
                const std::string folder = GetFileSubsystem()->GetSelectorInfo(kind).GetFolder().ToUtf8();
                EXPECT_TRUE(std::filesystem::equivalent(folder, root + "/data")) << kind << " " << folder;
            }
            CDocFrame* docFrame = progtest::OpenByFileOpen(answers, loop, target);
            ASSERT_NE(docFrame, nullptr) << "File > Open did not open the converted sample";
            auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
            ASSERT_NE(sample, nullptr);
            auto* part = GetSamplePart<CSampleReportOptions>(*sample);
            ASSERT_NE(part, nullptr);
            const CGasAdsReportOpt& options = part->GetOptions();
            std::vector<std::uint16_t> selected;
            for (std::uint16_t n = 0; options.GetSelectedReport(n) != nullptr; ++n)
                selected.push_back(options.GetSelectedReport(n)->GetReportId());
            EXPECT_EQ(selected, c.selected);
            EXPECT_EQ(options.GetDescription(), u"old carbon"_s);
            EXPECT_EQ(options.GetHeaderText(), u"Run 7 on the old unit"_s);
            EXPECT_EQ(options.GetUseThermTransCorrection(), c.thermalTranspiration);
            EXPECT_DOUBLE_EQ(options.GetTubeInsideDiameter(), c.tubeDiameter);
            const auto* tplot = options.GetReportList().FindReportAs<CTPlotReportType>();
            ASSERT_NE(tplot, nullptr);
            EXPECT_DOUBLE_EQ(tplot->params[CTPlotReportType::kLowerThickness], 4.25);
            docFrame->Close();
            progtest::Settle(loop);
        }
    });
    EXPECT_EQ(code, 0);
}

// An older "SI" file whose adsorptive was the user's own (code 1): the
// converted sample, opened again, shows the name and abbreviation the older
// program's "GASDAT.DAT" beside the data folder gave it.
TEST(ProgramOldSampleConversion, UsersOwnAdsorptiveKeepsItsNameFromTheGasDataFile)
{
    const std::string root = progtest::OutputFile("old-sample-own-adsorptive");
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/data");
    std::string head(SOldSampleRecord::kSize, '\0');
    head[0] = 3;
    Put<std::uint16_t>(head, 456, 1);
    WriteFile(root + "/data/SI0007.DAT", head);
    // Name (UTF-16, 32 bytes) and abbreviation (8 bytes) lead the 532-byte
    // gas record.
    std::string gas(532, '\0');
    const std::string name = "Methane";
    const std::string abbreviation = "CH4";
    for (std::size_t i = 0; i < name.size(); ++i)
        gas[2 * i] = name[i];
    for (std::size_t i = 0; i < abbreviation.size(); ++i)
        gas[32 + 2 * i] = abbreviation[i];
    WriteFile(root + "/GASDAT.DAT", gas);

    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        answers.paths.push_back(root + "/data/SI0007.DAT");
        frame->OnCommand(CMainFrameBase::kCmdConvert, 0);
        progtest::Settle(loop);
        const std::string target = root + "/data/SI0007.SMP";
        ASSERT_TRUE(std::filesystem::exists(target)) << answers.ShownBoxes();
        CDocFrame* docFrame = progtest::OpenByFileOpen(answers, loop, target);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the converted sample";
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        const auto* adsorptive = dynamic_cast<const CAdsorptiveDataSubset*>(sample->GetAdsorptiveData());
        ASSERT_NE(adsorptive, nullptr);
        EXPECT_EQ(adsorptive->GetDescription(), u"Methane"_s);
        EXPECT_EQ(adsorptive->GetAdsorptiveName(), u"CH4"_s);
        docFrame->Close();
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}

// File > Convert over a sample that stands open with unsaved changes: the
// frame asks to save them; Cancel keeps the frame, its file and its changes,
// and the source is left (no replacement question, no new file).
TEST(ProgramOldSampleConversion, ATargetOpenWithUnsavedChangesStaysWhenTheirSaveIsCancelled)
{
    const std::string root = progtest::OutputFile("old-sample-held");
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/data");
    std::string head(SOldSampleRecord::kSize, '\0');
    head[0] = 3; // measured data
    const std::string source = root + "/data/SM0009.DAT";
    const std::string target = root + "/data/SM0009.SMP";
    WriteFile(source, head);

    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        answers.paths.push_back(source);
        frame->OnCommand(CMainFrameBase::kCmdConvert, 0);
        progtest::Settle(loop);
        ASSERT_TRUE(std::filesystem::exists(target)) << answers.ShownBoxes();
        CDocFrame* docFrame = progtest::OpenByFileOpen(answers, loop, target);
        ASSERT_NE(docFrame, nullptr);
        docFrame->SetModified(true);
        const auto written = std::filesystem::last_write_time(target);
        const std::size_t boxesBefore = answers.boxes.size();

        answers.paths.push_back(source);
        frame->OnCommand(CMainFrameBase::kCmdConvert, 0); // the save question is cancelled
        progtest::Settle(loop);
        EXPECT_EQ(frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(target))), docFrame);
        EXPECT_TRUE(docFrame->IsModified());
        EXPECT_EQ(std::filesystem::last_write_time(target), written);
        EXPECT_EQ(answers.boxes.size(), boxesBefore + 1) << "only the save question: " << answers.ShownBoxes();
        answers.AnswerNoFromNowOn();
    });
    EXPECT_EQ(code, 0);
}

// An older file cut short (or one only named like one) converts to nothing,
// and File > Convert says why in its log, naming the file, instead of
// passing over it without a word.
TEST(ProgramOldSampleConversion, AnOlderFileCutShortIsRefusedWithItsCauseInTheLog)
{
    const std::string root = progtest::OutputFile("old-sample-short");
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/data");
    struct SCase {
        const char* name;
        int text;
    };
    const SCase cases[] = {{"SI0001.DAT", 54062}, {"SK0002.DAT", 54062}, {"RUN7.MGD", 54061}};
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string source = root + "/data/" + c.name;
            WriteFile(source, std::string(1000, '\3'));
            CFileSpec target(CStr::FromUtf8(source));
            target.SetExtension(u".SMP");
            answers.paths.push_back(source);
            frame->OnCommand(CMainFrameBase::kCmdConvert, 0);
            progtest::Settle(loop);
            EXPECT_FALSE(target.FileExists());
            const CFileSpec from(CStr::FromUtf8(source));
            const CStr error = FormatFromResource(c.text) % from.GetCompactPath(60);
            const CStr line = CSampleFileConversion::FormatConvertLogLine(from, target, error);
            // The notice shows the log line (its line end aside).
            std::string told = line.ToUtf8();
            told.erase(told.find_last_not_of("\r\n") + 1);
            bool shown = false;
            for (QWidget* window : QApplication::topLevelWidgets())
                for (QLabel* label : window->findChildren<QLabel*>())
                    if (window->isVisible() && label->text().toStdString() == told) {
                        shown = true;
                        EXPECT_TRUE(progtest::ClippedTexts(*window).empty());
                        window->grab().save(QString::fromStdString(progtest::OutputFile("program_convert_short.png")));
                    }
            EXPECT_TRUE(shown) << told << answers.ShownBoxes();
        }
    });
    EXPECT_EQ(code, 0);
}
