// File > Save As of one part of a sample as a file of its own (the report
// options as "*.RPO"): the part's file is written, by default into the
// folder of its kind ("param", where Options from file looks); the sample's
// frame stays open as it was, changed or not, beside the part's frame (its
// changes not saved and not lost).

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "foundation/CStr.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportOptionsPart.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleInformation.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(ProgramSaveAsPart, TheReportOptionsSavedAsAFileLeaveTheSamplesFrameAsItWas)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
        auto* sample = dynamic_cast<CGasAdsSample*>(frame->GetDocumentOf(docFrame));
        ASSERT_NE(sample, nullptr);
        // A change not saved.
        sample->GetInfo()->SetDescription(u"Changed, not saved"_s);
        docFrame->SetModified(true);
        const std::string sampleBytes = test::ReadFileBytes(samplePath);

        const std::string target = (std::filesystem::path(samplePath).parent_path() / "SYNTHETIC-OPTIONS.RPO").string();
        answers.paths.push_back(target);
        answers.boxes.clear();
        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        progtest::Settle(loop);

        EXPECT_TRUE(std::filesystem::exists(target)) << "the report options were not written " << answers.ShownBoxes();
        EXPECT_TRUE(answers.boxes.empty()) << "nothing to ask: " << answers.ShownBoxes();
        EXPECT_EQ(frame->FindContainerByFile(sample->GetFileSpec()), docFrame) << "the sample's frame was closed";
        if (frame->FindContainerByFile(sample->GetFileSpec()) == docFrame) {
            EXPECT_TRUE(docFrame->IsModified()) << "the sample's changes are still to be saved";
            EXPECT_EQ(sample->GetInfo()->GetDescription(), u"Changed, not saved"_s);
            EXPECT_TRUE(sample->GetFileSpec().IsSamePathAs(CFileSpec(CStr::FromUtf8(samplePath))));
        }
        EXPECT_EQ(test::ReadFileBytes(samplePath), sampleBytes) << "the sample's file was written";

        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, 0);
}

// Save As of an unchanged sample with the report options' type chosen in
// the dialog: the dialog goes to the folder of report-options files (the
// one Options from file > Browse opens), the file is written there, and the
// sample's frame stays.
TEST(ProgramSaveAsPart, TheReportOptionsTypeTakesTheSaveDialogToTheParametersFolder)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
        ASSERT_FALSE(docFrame->IsModified());
        CFileSelector::SetDialogRunner({}); // from here on the real dialog

        const std::string param = (std::filesystem::path(os::GetDataRoot()) / "param").string();
        std::string shownFolder;
        bool typed = false;
        answers.handler = [&](QDialog& dialog) {
            auto* dlg = qobject_cast<QFileDialog*>(&dialog);
            if (!dlg)
                return false;
            auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* types = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            const int rpo = types ? types->findText(QStringLiteral("*.RPO"), Qt::MatchContains) : -1;
            if (!name || rpo < 0) {
                ADD_FAILURE() << "no name box or no report-options type";
                dlg->reject();
                return true;
            }
            // The user picks the type from the list, then types a name.
            types->setCurrentIndex(rpo);
            Q_EMIT types->activated(rpo);
            Q_EMIT types->textActivated(types->itemText(rpo));
            shownFolder = dlg->directory().absolutePath().toStdString();
            name->setText(QStringLiteral("SYNTHETIC-OPTIONS"));
            typed = true;
            static_cast<QDialog*>(dlg)->accept(); // the Save button
            return true;
        };
        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        progtest::Settle(loop);
        answers.handler = {};
        ASSERT_TRUE(typed);
        EXPECT_EQ(std::filesystem::path(shownFolder), std::filesystem::path(param));
        EXPECT_TRUE(std::filesystem::exists(param + "/SYNTHETIC-OPTIONS.RPO")) << answers.ShownBoxes();
        EXPECT_EQ(frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(samplePath))), docFrame)
            << "the unchanged sample's frame gave way to the part's";
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, 0);
}

// The attributes of a file as the file dialogs' columns and the export's
// grouping read them: group name, version, section tag and description.
std::vector<std::string> AttributesOf(const std::string& path)
{
    std::vector<std::string> attributes;
    CFileManager* manager = GetDocumentFileManager();
    for (std::uint16_t id : {0, 1, 2, 4})
        attributes.push_back(manager ? manager->GetCachedAttribute(CFileSpec(CStr::FromUtf8(path)), id).ToUtf8()
                                     : std::string());
    return attributes;
}

// File > Save As of a sample as an analysis-conditions file ("*.ANC")
// writes a conditions file as one of its own kind is: the attributes of
// the conditions (this program's group for them, version, tag), so that
// saving the conditions document that then opens on it changes nothing in
// the file. The sample's frame stays beside the conditions'.
TEST(ProgramSaveAsPart, AConditionsFileSavedFromASampleCarriesTheAttributesOfItsOwnKind)
{
    constexpr std::uint16_t kConditionsKind = 302;
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
        const std::string target = (std::filesystem::path(samplePath).parent_path() / "SYNTHETIC.ANC").string();
        answers.paths.push_back(target);
        answers.boxes.clear();
        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        progtest::Settle(loop);
        ASSERT_TRUE(std::filesystem::exists(target)) << answers.ShownBoxes();

        CContainer* conditionsFrame = frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(target)));
        ASSERT_NE(conditionsFrame, nullptr) << "a frame shows the conditions file";
        ASSERT_NE(frame->GetDocumentOf(conditionsFrame), nullptr);
        EXPECT_TRUE(frame->GetDocumentOf(conditionsFrame)->IsSubsetType(kConditionsKind));
        // What the file on the disk carries once nothing holds it any more.
        const auto attributesOnDisk = [&]() {
            if (CContainer* shown = frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(target))))
                shown->Close();
            progtest::Settle(loop);
            return AttributesOf(target);
        };
        EXPECT_EQ(frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(samplePath))), docFrame)
            << "the sample's frame gave way to the conditions' frame";
        const std::vector<std::string> saved = attributesOnDisk();
        const std::string savedBytes = test::ReadFileBytes(target);
        CFileManager* manager = GetDocumentFileManager();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(saved[0], manager->GetFileGroupName(kConditionsKind).ToUtf8()) << "the conditions' group";
        EXPECT_EQ(saved[1], "V01.00");
        EXPECT_EQ(saved[2], "AnlCond") << "filed as a conditions file, not as a sample";

        // Opened and saved as the conditions document it is: nothing changes.
        answers.paths.push_back(target);
        frame->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        conditionsFrame = frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(target)));
        ASSERT_NE(conditionsFrame, nullptr) << answers.ShownBoxes();
        EXPECT_TRUE(frame->SaveContainer(*conditionsFrame));
        EXPECT_EQ(attributesOnDisk(), saved) << "a second save adds nothing";
        EXPECT_EQ(test::ReadFileBytes(target), savedBytes) << "a second save changes the file";
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();

        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, 0);
}

// File > Open of a report-options file shows the options editor on the
// file's own options; a report ticked there and saved is in the file when
// it is opened again.
TEST(ProgramSaveAsPart, AReportOptionsFileOpensInTheOptionsEditor)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
        const std::string target = (std::filesystem::path(samplePath).parent_path() / "OPENED-OPTIONS.RPO").string();
        answers.paths.push_back(target);
        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        progtest::Settle(loop);
        ASSERT_TRUE(std::filesystem::exists(target)) << answers.ShownBoxes();
        // The sample's frame stays beside the options' frame.
        EXPECT_EQ(frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(samplePath))), docFrame);
        if (CContainer* shown = frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(target))))
            shown->Close();
        progtest::Settle(loop);

        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            CDocFrame* optionsFrame = progtest::OpenByFileOpen(answers, loop, target);
            ASSERT_NE(optionsFrame, nullptr) << answers.ShownBoxes();
            auto* file = dynamic_cast<CReportOptionsFile*>(frame->GetDocumentOf(optionsFrame));
            ASSERT_NE(file, nullptr);
            auto* editor = dynamic_cast<CGasAdsReportOptEditor*>(
                optionsFrame->FindViewByTemplate(CGasAdsReportOptEditor::kTemplate));
            ASSERT_NE(editor, nullptr) << "the report-options file opened without its editor";
            EXPECT_EQ(editor->GetOptions(), static_cast<CReportOptionsBase*>(&file->GetOptions()));
            if (pass == 0) {
                file->GetOptions().RemoveSelectedReport(ReportID::kMP);
                ASSERT_TRUE(file->GetOptions().AddSelectedReport(ReportID::kMP));
                optionsFrame->SetModified(true);
                frame->OnCommand(CMainFrameBase::kCmdSave, 0);
                progtest::Settle(loop);
            } else {
                EXPECT_TRUE(file->GetOptions().IsReportSelected(ReportID::kMP));
            }
            optionsFrame->Close();
            progtest::Settle(loop);
        }
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, 0);
}

} // namespace
