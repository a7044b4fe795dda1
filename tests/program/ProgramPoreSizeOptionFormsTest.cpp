// Pore-size options forms through the commands a user takes: the synthetic
// sample opened with File > Open, its Report Options page, a report's row
// and Edit.
// - DFT: another entry of the regularization list picked and Cancel (No to
//   keeping the change) leaves the entry as it was; picked and OK, the
//   sample counts as changed and Edit again shows it; saved, closed and
//   opened again the sample still has it, and a value typed into the user's
//   entry with it.
// - MP: the Parameters button opens the selected thickness equation's form
//   showing its values.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <cstdint>
#include <string>

namespace dftregchoice {

// The OK and Cancel buttons of an options editor's child window.
constexpr const char* kOk = "1422";
constexpr const char* kCancel = "2";

void StepWindows(os::CTestEventLoop& loop)
{
    for (int round = 0; round < 3; ++round) {
        loop.RunPending();
        ui::ProcessEvents();
    }
}

// Selects the report's row and presses Edit; the child window's top widget.
QWidget* OpenEditorOf(CDocFrame& docFrame, CGasAdsReportOptEditor& page, std::uint16_t report, os::CTestEventLoop& loop)
{
    const int row = progtest::RowOfReport(page, report);
    if (row < 0)
        return nullptr;
    page.GetReportListField()->OnControlSelChanged(row);
    for (int round = 0; round < 20 && docFrame.GetChildCount() > 0; ++round)
        StepWindows(loop);
    const int before = docFrame.GetChildCount();
    if (!page.OpenSelectedReport())
        return nullptr;
    StepWindows(loop);
    if (docFrame.GetChildCount() != before + 1)
        return nullptr;
    return static_cast<QWidget*>(docFrame.GetChild(before)->GetWindow()->GetNativeHandle());
}

void Click(QWidget& top, const char* name, os::CTestEventLoop& loop)
{
    auto* b = top.findChild<QAbstractButton*>(QString::fromUtf8(name));
    ASSERT_NE(b, nullptr) << "no button " << name;
    b->click();
    StepWindows(loop);
}

// What the editor shows: the regularization entry picked and the user's value.
struct SShown {
    int entry = -1;
    std::string user;
};

SShown Shown(QWidget& top)
{
    SShown shown;
    if (auto* choice = top.findChild<QComboBox*>(QStringLiteral("dftRegularization")))
        shown.entry = choice->currentIndex();
    if (auto* user = top.findChild<QLineEdit*>(QStringLiteral("dftUserRegularization")))
        shown.user = user->text().trimmed().toStdString();
    return shown;
}

// Picks an entry of the list as a user does (the list's activation).
void Pick(QWidget& top, int entry)
{
    auto* choice = top.findChild<QComboBox*>(QStringLiteral("dftRegularization"));
    ASSERT_NE(choice, nullptr);
    choice->setCurrentIndex(entry);
    Q_EMIT choice->activated(entry);
}

TEST(ProgramDFTRegularizationChoice, APickedEntryIsUndoneByCancelAndKeptAfterOkAndSave)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(progtest::TickReports(*page, {ReportID::kDFTPoreSize}));
        answers.AnswerNoFromNowOn();

        QWidget* top = OpenEditorOf(*docFrame, *page, ReportID::kDFTPoreSize, loop);
        ASSERT_NE(top, nullptr) << "Edit opened no options window";
        const SShown before = Shown(*top);
        ASSERT_GE(before.entry, 0) << "the editor shows no regularization list";
        const int picked = before.entry == 5 ? 6 : 5;

        // Cancel, No to keeping the change: the entry as it was.
        Pick(*top, picked);
        Click(*top, kCancel, loop);
        top = OpenEditorOf(*docFrame, *page, ReportID::kDFTPoreSize, loop);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(Shown(*top).entry, before.entry) << "Cancel kept the picked regularization";
        Click(*top, kCancel, loop);

        // OK: Edit again shows the pick.
        top = OpenEditorOf(*docFrame, *page, ReportID::kDFTPoreSize, loop);
        ASSERT_NE(top, nullptr);
        ASSERT_NE(docFrame->Save(false), 0);
        StepWindows(loop);
        ASSERT_FALSE(docFrame->IsModified()) << "the saved sample counts as changed";
        Pick(*top, picked);
        Click(*top, kOk, loop);
        // Changed, so that closing the sample asks whether to save it.
        EXPECT_TRUE(docFrame->IsModified()) << "the picked regularization leaves the sample unchanged";
        top = OpenEditorOf(*docFrame, *page, ReportID::kDFTPoreSize, loop);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(Shown(*top).entry, picked) << "Edit again does not show the pick";

        // The user's entry typed and OK.
        Pick(*top, 14);
        auto* user = top->findChild<QLineEdit*>(QStringLiteral("dftUserRegularization"));
        ASSERT_NE(user, nullptr);
        progtest::TypeIntoLineEdit(*user, QStringLiteral("0.75"));
        Click(*top, kOk, loop);
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();

        // Saved, closed and opened again.
        ASSERT_NE(docFrame->Save(false), 0);
        StepWindows(loop);
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        StepWindows(loop);
        docFrame = progtest::OpenByFileOpen(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the saved sample";
        page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        top = OpenEditorOf(*docFrame, *page, ReportID::kDFTPoreSize, loop);
        ASSERT_NE(top, nullptr);
        const SShown saved = Shown(*top);
        EXPECT_EQ(saved.entry, 14) << "the saved sample lost the regularization entry";
        EXPECT_EQ(saved.user, "0.75000") << "the saved sample lost the user's value";
        Click(*top, kOk, loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace dftregchoice

namespace mpcurvepicture {

// The MP report's Parameters button from a fresh program: the thickness
// curve's form opens beside the options window showing the selected
// equation's three parameters (a form opened before its values were put in
// showed empty fields). Picture: program_mp_thickness_curve_editor.png.
TEST(ProgramMPThicknessCurve, TheParametersButtonOpensTheSelectedEquationWithItsValues)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        QWidget* top = dftregchoice::OpenEditorOf(*docFrame, *page, ReportID::kMP, loop);
        ASSERT_NE(top, nullptr) << "Edit opened no MP options window";
        const int before = docFrame->GetChildCount();
        dftregchoice::Click(*top, "11010", loop);
        ASSERT_EQ(docFrame->GetChildCount(), before + 1) << "Parameters opened no window";
        auto* curve = static_cast<QWidget*>(docFrame->GetChild(before)->GetWindow()->GetNativeHandle());
        ASSERT_NE(curve, nullptr);
        int filled = 0;
        for (QLineEdit* edit : curve->findChildren<QLineEdit*>())
            if (edit->isVisible() && !edit->text().trimmed().isEmpty() && edit->text().trimmed().toDouble() != 0.0)
                ++filled;
        EXPECT_GE(filled, 3) << "the equation's form shows no parameters";
        curve->grab().save(QString::fromStdString(progtest::OutputFile("program_mp_thickness_curve_editor.png")));
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace mpcurvepicture
