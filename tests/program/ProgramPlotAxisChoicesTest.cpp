// A plot's fixed axis range, set in a report's options editor, is what the
// report draws: the synthetic sample opened with File > Open, on its Report
// Options page a report's row selected and Edit pressed (for the isotherm
// plots, then the plot's Options... button); the editor opens showing the
// stored range, the automatic check cleared and a maximum typed, OK; the
// graph the frame's Report button makes ends its axis there, and Edit again
// shows the typed maximum with the automatic check still cleared. Picture:
// isotherm_plot_form.png in the build folder.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "forms/CKVBaseView.h"
#include "forms/CKVButtonField.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/viewer_ui/CReportFrameWin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

struct SAxisChoice {
    std::uint16_t report;
    const char* subForm; // the button of the editor that opens the plot's own form, or null
    const char* plotOn;  // a plot check to tick first where the plot is off by default, or null
    const char* autoCheck;
    const char* maxEdit;
    double typed;
    const char* reports; // how the names of the report's outputs start
    std::size_t axis;    // 0 the x axis, 1 the y axis
};

constexpr const char* kOk = "1422";

void Step(os::CTestEventLoop& loop)
{
    for (int round = 0; round < 3; ++round) {
        loop.RunPending();
        ui::ProcessEvents();
    }
}

QWidget* NewestChild(CDocFrame& docFrame)
{
    const int n = docFrame.GetChildCount();
    return n > 0 ? static_cast<QWidget*>(docFrame.GetChild(n - 1)->GetWindow()->GetNativeHandle()) : nullptr;
}

// Edit on the report's row, then the plot's own form where it has one: the
// form that edits the range, or null.
QWidget* OpenRangeForm(CDocFrame& docFrame, CGasAdsReportOptEditor& page, const SAxisChoice& c,
                       os::CTestEventLoop& loop)
{
    for (int round = 0; round < 20 && docFrame.GetChildCount() > 0; ++round)
        Step(loop);
    const int row = progtest::RowOfReport(page, c.report);
    if (row < 0)
        return nullptr;
    page.GetReportListField()->OnControlSelChanged(row);
    const int before = docFrame.GetChildCount();
    if (!page.OpenSelectedReport())
        return nullptr;
    Step(loop);
    if (docFrame.GetChildCount() != before + 1)
        return nullptr;
    QWidget* editor = NewestChild(docFrame);
    if (c.subForm == nullptr)
        return editor;
    auto* button = editor->findChild<QAbstractButton*>(QString::fromUtf8(c.subForm));
    if (button == nullptr || !button->isEnabled())
        return nullptr;
    button->click();
    Step(loop);
    return docFrame.GetChildCount() == before + 2 ? NewestChild(docFrame) : nullptr;
}

// OK on every open child window, newest first (the plot's form, then the
// options editor that opened it).
void OkAll(CDocFrame& docFrame, os::CTestEventLoop& loop)
{
    for (int n = docFrame.GetChildCount(); n > 0; --n) {
        QWidget* top = static_cast<QWidget*>(docFrame.GetChild(n - 1)->GetWindow()->GetNativeHandle());
        if (auto* ok = top->findChild<QAbstractButton*>(QString::fromUtf8(kOk)))
            ok->click();
        Step(loop);
    }
}

double NumberIn(const QLineEdit& edit)
{
    return QString(edit.text()).remove(QLatin1Char(',')).trimmed().toDouble();
}

// The fixed maxima of the chosen axis over the graphs of the report's
// outputs, as the Report button makes them.
std::vector<double> FixedMaxima(CDocFrame& docFrame, const SAxisChoice& c, os::CTestEventLoop& loop)
{
    std::vector<double> maxima;
    const std::size_t open = GetOpenReportFrames().size();
    docFrame.GetReportButton()->OnClicked();
    Step(loop);
    if (GetOpenReportFrames().size() != open + 1)
        return maxima;
    CReportModel& document = *GetOpenReportFrames().back()->GetDocument();
    for (std::size_t made = 0, round = 0; round < 20 && (made == 0 || made != document.GetReportCount()); ++round) {
        made = document.GetReportCount();
        Step(loop);
    }
    for (std::size_t r = 0; r < document.GetReportCount(); ++r) {
        if (!document.GetReportAt(r)->GetName().ToUtf8().starts_with(c.reports))
            continue;
        for (const auto& node : document.GetReportAt(r)->GetItemList().Nodes())
            if (auto* graph = dynamic_cast<CReportGraphData*>(node.element))
                if (graph->GetAxisCount() > c.axis && graph->GetAxisAt(c.axis)->autoMax == 0)
                    maxima.push_back(graph->GetAxisAt(c.axis)->maximum);
    }
    GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdCloseReports, 0);
    Step(loop);
    return maxima;
}

bool Has(const std::vector<double>& values, double v)
{
    for (double x : values)
        if (std::fabs(x - v) < 1e-9 * std::max(1.0, std::fabs(v)))
            return true;
    return false;
}

} // namespace

TEST(ProgramPlotAxisChoices, AFixedAxisMaximumSetInAnOptionsEditorIsWhatTheReportGraphEndsAt)
{
    // Relative pressures and quantities in the units a fresh program starts
    // with (cm³/g STP); each maximum differs from the stored default. The
    // f-plot is not here: without a reference sample chosen it draws no plot.
    const std::vector<SAxisChoice> choices = {
        {ReportID::kBET, nullptr, nullptr, "11032", "11035", 0.27, "BET", 0},
        {ReportID::kBET, nullptr, "11015", "11041", "11045", 333.0, "BET", 1},
        {ReportID::kIsotherm, "11300", nullptr, "11343", "11351", 0.65, "Isotherm", 0},
        {ReportID::kIsotherm, "11300", nullptr, "11344", "11352", 444.0, "Isotherm", 1},
        {ReportID::kTPlot, nullptr, nullptr, "11033", "11037", 222.0, "t-Plot", 1},
        {ReportID::kFreundlich, nullptr, nullptr, "11033", "11037", 2.5, "Freundlich", 1},
        {ReportID::kFreundlich, nullptr, "11015", "11041", "11045", 555.0, "Freundlich", 1},
    };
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
        for (const SAxisChoice& c : choices)
            ASSERT_TRUE(progtest::TickReports(*page, {c.report}));
        answers.AnswerNoFromNowOn();

        for (const SAxisChoice& c : choices) {
            SCOPED_TRACE(std::to_string(c.report) + " " + c.maxEdit);
            if (c.plotOn != nullptr) {
                QWidget* editor = OpenRangeForm(*docFrame, *page, c, loop);
                ASSERT_NE(editor, nullptr);
                auto* on = editor->findChild<QAbstractButton*>(QString::fromUtf8(c.plotOn));
                ASSERT_NE(on, nullptr);
                if (!on->isChecked())
                    on->click();
                Step(loop);
                OkAll(*docFrame, loop);
            }
            EXPECT_FALSE(Has(FixedMaxima(*docFrame, c, loop), c.typed)) << "the report ends there already";
            ASSERT_NE(docFrame->Save(false), 0);
            Step(loop);
            ASSERT_FALSE(docFrame->IsModified());

            QWidget* form = OpenRangeForm(*docFrame, *page, c, loop);
            ASSERT_NE(form, nullptr) << "no form edits the range";
            auto* automatic = form->findChild<QAbstractButton*>(QString::fromUtf8(c.autoCheck));
            auto* maximum = form->findChild<QLineEdit*>(QString::fromUtf8(c.maxEdit));
            ASSERT_NE(automatic, nullptr);
            ASSERT_NE(maximum, nullptr);
            // Opens with the stored values: automatic, a maximum that is not
            // empty.
            EXPECT_TRUE(automatic->isChecked());
            EXPECT_FALSE(maximum->text().trimmed().isEmpty()) << "the editor opened empty";
            automatic->click();
            Step(loop);
            ASSERT_TRUE(maximum->isEnabled());
            if (c.subForm != nullptr)
                form->grab().save(QString::fromStdString(progtest::OutputFile("isotherm_plot_form.png")));
            progtest::TypeIntoLineEdit(*maximum, QString::number(c.typed));
            Step(loop);
            OkAll(*docFrame, loop);
            // Else closing the sample would not offer to save the choice.
            EXPECT_TRUE(docFrame->IsModified()) << "the sample is not marked changed";

            EXPECT_TRUE(Has(FixedMaxima(*docFrame, c, loop), c.typed)) << "the report does not end the axis there";
            form = OpenRangeForm(*docFrame, *page, c, loop);
            ASSERT_NE(form, nullptr);
            EXPECT_FALSE(form->findChild<QAbstractButton*>(QString::fromUtf8(c.autoCheck))->isChecked());
            EXPECT_NEAR(NumberIn(*form->findChild<QLineEdit*>(QString::fromUtf8(c.maxEdit))), c.typed, 1e-9)
                << "Edit again does not show the maximum";
            OkAll(*docFrame, loop);
        }
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();

        // Saved, closed and opened again: every form still shows its range.
        ASSERT_NE(docFrame->Save(false), 0);
        Step(loop);
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        Step(loop);
        docFrame = progtest::OpenByFileOpen(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the saved sample";
        page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        for (const SAxisChoice& c : choices) {
            SCOPED_TRACE(std::to_string(c.report) + " " + c.maxEdit + " reopened");
            QWidget* form = OpenRangeForm(*docFrame, *page, c, loop);
            ASSERT_NE(form, nullptr);
            EXPECT_FALSE(form->findChild<QAbstractButton*>(QString::fromUtf8(c.autoCheck))->isChecked());
            EXPECT_NEAR(NumberIn(*form->findChild<QLineEdit*>(QString::fromUtf8(c.maxEdit))), c.typed, 1e-9);
            OkAll(*docFrame, loop);
        }
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

namespace {

// The cells of the tables of the report's outputs, as the Report button
// makes them.
std::string TableCells(CDocFrame& docFrame, const char* reports, os::CTestEventLoop& loop)
{
    std::string text;
    const std::size_t open = GetOpenReportFrames().size();
    docFrame.GetReportButton()->OnClicked();
    Step(loop);
    if (GetOpenReportFrames().size() != open + 1)
        return "no report window";
    CReportModel& document = *GetOpenReportFrames().back()->GetDocument();
    for (std::size_t made = 0, round = 0; round < 20 && (made == 0 || made != document.GetReportCount()); ++round) {
        made = document.GetReportCount();
        Step(loop);
    }
    for (std::size_t r = 0; r < document.GetReportCount(); ++r) {
        if (!document.GetReportAt(r)->GetName().ToUtf8().starts_with(reports))
            continue;
        for (const auto& node : document.GetReportAt(r)->GetItemList().Nodes())
            if (auto* table = dynamic_cast<CReportTableData*>(node.element))
                for (std::size_t c = 0; c < table->GetColumnCount(); ++c)
                    for (std::size_t row = 0; row < table->GetColumn(c)->GetRowCount(); ++row)
                        text += table->GetColumn(c)->GetCellText(row).ToUtf8() + "\n";
    }
    GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdCloseReports, 0);
    Step(loop);
    return text;
}

} // namespace

// The t-plot's thickness equation edited through the form its options editor
// opens (Edit, then the equation's button): the form shows the parameter the
// options hold, a new one typed and OK makes the t-plot's results read
// otherwise, and the form opened again shows it.
TEST(ProgramPlotAxisChoices, AThicknessParameterTypedInTheEquationFormIsWhatTheTPlotUses)
{
    const SAxisChoice opening{ReportID::kTPlot, "11010", nullptr, nullptr, nullptr, 0.0, "t-Plot", 0};
    const char* parameter = "11270"; // Harkins-Jura, the equation the options start with
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr);
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(progtest::TickReports(*page, {ReportID::kTPlot}));
        answers.AnswerNoFromNowOn();

        const std::string before = TableCells(*docFrame, opening.reports, loop);
        ASSERT_FALSE(before.empty()) << "no t-plot table";
        QWidget* form = OpenRangeForm(*docFrame, *page, opening, loop);
        ASSERT_NE(form, nullptr) << "the equation's form did not open";
        auto* edit = form->findChild<QLineEdit*>(QString::fromUtf8(parameter));
        ASSERT_NE(edit, nullptr);
        const double stored = NumberIn(*edit);
        EXPECT_GT(stored, 0.0) << "the form opened without the stored parameter";
        const double typed = stored + 1.5;
        progtest::TypeIntoLineEdit(*edit, QString::number(typed));
        Step(loop);
        OkAll(*docFrame, loop);

        EXPECT_NE(TableCells(*docFrame, opening.reports, loop), before) << "the t-plot does not use the parameter";
        form = OpenRangeForm(*docFrame, *page, opening, loop);
        ASSERT_NE(form, nullptr);
        EXPECT_NEAR(NumberIn(*form->findChild<QLineEdit*>(QString::fromUtf8(parameter))), typed, 1e-9)
            << "the form opened again does not show the parameter";
        OkAll(*docFrame, loop);
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// Every surface-area options form opens showing the values the report
// options hold, in a program started on a fresh data root: the BET, t-plot
// and alpha-s editors (Edit on the report's row) and the isotherm's four
// axis forms (Edit, then the plot's Options... button). Pictures:
// program_<name>_form.png in the build folder.
TEST(ProgramPlotAxisChoices, EverySurfaceAreaOptionsFormOpensWithTheStoredValues)
{
    struct SForm {
        std::uint16_t report;
        const char* plotCheck; // the isotherm plot's check, ticked first where it is off
        const char* subForm;
        // Number fields and the stored value each must show (in the units a
        // fresh program starts with: P/Po, nm, cm³/g STP, mmHg).
        std::vector<std::pair<const char*, double>> shown;
        const char* picture;
    };
    const std::vector<SForm> forms = {
        {ReportID::kBET,
         nullptr,
         nullptr,
         {{"11034", 0.0}, {"11035", 1.0}, {"11037", 99.999999}, {"11678", 0.05}, {"11679", 0.30}},
         "bet"},
        {ReportID::kTPlot,
         nullptr,
         nullptr,
         {{"11250", 1.0}, {"11244", 0.35}, {"11243", 0.5}, {"11242", 1.0}},
         "tplot"},
        {ReportID::kAlphaS,
         nullptr,
         nullptr,
         {{"101", 0.2}, {"102", 0.4}, {"11035", 1.0}, {"11037", 1000.0}},
         "alphas"},
        {ReportID::kIsotherm, "11014", "11300", {{"11347", 0.0}, {"11351", 1.0}, {"11352", 1000.0}}, "isotherm_linear"},
        {ReportID::kIsotherm, "11310", "11301", {{"11367", 1e-9}, {"11371", 1.0}, {"11372", 1000.0}}, "isotherm_log"},
        {ReportID::kIsotherm, "11311", "11302", {{"11311", 1.0}, {"11312", 1000.0}}, "isotherm_abs_linear"},
        {ReportID::kIsotherm,
         "11312",
         "11303",
         {{"11407", 1e-5}, {"11411", 1.0}, {"11412", 1000.0}},
         "isotherm_abs_log"},
    };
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
        ASSERT_TRUE(
            progtest::TickReports(*page, {ReportID::kBET, ReportID::kTPlot, ReportID::kAlphaS, ReportID::kIsotherm}));
        answers.AnswerNoFromNowOn();
        for (const SForm& f : forms) {
            SCOPED_TRACE(f.picture);
            if (f.plotCheck != nullptr) {
                // The plot's Options... button is live only with its plot on.
                const SAxisChoice editing{f.report, nullptr, nullptr, nullptr, nullptr, 0.0, "", 0};
                QWidget* editor = OpenRangeForm(*docFrame, *page, editing, loop);
                ASSERT_NE(editor, nullptr);
                auto* on = editor->findChild<QAbstractButton*>(QString::fromUtf8(f.plotCheck));
                ASSERT_NE(on, nullptr);
                if (!on->isChecked())
                    on->click();
                Step(loop);
                OkAll(*docFrame, loop);
            }
            const SAxisChoice opening{f.report, f.subForm, nullptr, nullptr, nullptr, 0.0, "", 0};
            QWidget* form = OpenRangeForm(*docFrame, *page, opening, loop);
            ASSERT_NE(form, nullptr) << "the form did not open";
            for (const auto& [id, value] : f.shown) {
                auto* edit = form->findChild<QLineEdit*>(QString::fromUtf8(id));
                ASSERT_NE(edit, nullptr) << id;
                EXPECT_FALSE(edit->text().trimmed().isEmpty()) << id << " opened empty";
                EXPECT_NEAR(NumberIn(*edit), value, 1e-9 * std::max(1.0, value))
                    << id << " shows " << edit->text().toStdString();
            }
            form->grab().save(
                QString::fromStdString(progtest::OutputFile(std::string("program_") + f.picture + "_form.png")));
            if (f.report == ReportID::kTPlot) {
                // The reference-table equation's editor is named after the
                // sample's window the options came from.
                auto* reference = form->findChild<QAbstractButton*>(QStringLiteral("11144"));
                auto* edit = form->findChild<QAbstractButton*>(QStringLiteral("11010"));
                ASSERT_NE(reference, nullptr);
                ASSERT_NE(edit, nullptr);
                reference->click();
                Step(loop);
                const int before = docFrame->GetChildCount();
                edit->click();
                Step(loop);
                ASSERT_EQ(docFrame->GetChildCount(), before + 1) << "no thickness table editor opened";
                const auto& editors = docFrame->GetChild(before)->GetEditors();
                auto* view = editors.empty() ? nullptr : dynamic_cast<CKVBaseView*>(editors.front());
                ASSERT_NE(view, nullptr);
                EXPECT_EQ(view->GetTitle().ToUtf8(), docFrame->GetWindow()->GetTitle().ToUtf8());
                EXPECT_NE(view->GetTitle().ToUtf8().find(".SMP"), std::string::npos) << view->GetTitle().ToUtf8();
            }
            OkAll(*docFrame, loop);
        }
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
