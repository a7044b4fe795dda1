// What a user chooses in a report's options editor stays chosen and is what
// the report uses: the synthetic sample opened with File > Open, Options >
// Units set to kPa, mmol/g and nm, and on the sample's Report Options page
// each report's row selected and Edit pressed. A value typed in the user's
// unit (or a box ticked, a radio button picked) and OK: the report the
// frame's Report button makes reads otherwise than before; Edit again shows
// the choice as made; saved, closed and opened again, the sample's editor
// still shows it. Cancel instead of OK, and No to keeping the change,
// leaves the option as it was.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "forms/CKVButtonField.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/viewer_ui/CReportFrameWin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

// One choice in one report's options editor: a text typed into the edit
// control, or without one a click on the check box or radio button.
struct SEditorChoice {
    std::uint16_t report;
    const char* control; // the control's name: its number, or its own name
    const char* typed;
    // How the names of the report's outputs start; null where the sample
    // cannot show the choice (no reference isotherm for alpha-s, too few
    // desorption points for BJH and Dollimore-Heal, no output chosen by
    // default for Dollimore-Heal adsorption, no regularization by default
    // for the DFT log-width smoothing to act on).
    const char* reports;
};

// The OK and Cancel buttons of an options editor's child window.
constexpr const char* kChoiceOk = "1422";
constexpr const char* kChoiceCancel = "2";
// What a control that is not there shows.
constexpr double kNoControl = -12345.0;

// Window events and the tasks they post (a closed child window is deleted
// two tasks after its button) handled without moving the clock: over many
// editors the clock's steps would reach the start-up's closing of a program
// without units.
void StepWindows(os::CTestEventLoop& loop)
{
    for (int round = 0; round < 3; ++round) {
        loop.RunPending();
        ui::ProcessEvents();
    }
}

// Selects the report's row and presses Edit; the top widget of the child
// window that opened, or null.
QWidget* OpenEditorOf(CDocFrame& docFrame, CGasAdsReportOptEditor& page, std::uint16_t report, os::CTestEventLoop& loop)
{
    const int row = progtest::RowOfReport(page, report);
    if (row < 0)
        return nullptr;
    page.GetReportListField()->OnControlSelChanged(row);
    // The editor closed last goes first: Edit would show it again.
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

void ClickEditorControl(QWidget& top, const char* name, os::CTestEventLoop& loop)
{
    auto* b = top.findChild<QAbstractButton*>(QString::fromUtf8(name));
    ASSERT_NE(b, nullptr) << "no button " << name;
    b->click();
    StepWindows(loop);
}

// What the editor shows of the choice: the edit's number, or 1 and 0 for a
// ticked and a cleared button.
double Shown(QWidget& top, const SEditorChoice& c)
{
    if (c.typed != nullptr) {
        auto* edit = top.findChild<QLineEdit*>(QString::fromUtf8(c.control));
        return edit != nullptr ? QString(edit->text()).remove(QLatin1Char(',')).trimmed().toDouble() : kNoControl;
    }
    auto* b = top.findChild<QAbstractButton*>(QString::fromUtf8(c.control));
    return b == nullptr ? kNoControl : (b->isChecked() ? 1.0 : 0.0);
}

// The texts of a report type's outputs as the Report button makes them
// (the outputs whose names start as the choice's): their tables' titles,
// headings and cells, and their graphs' axis titles, curve counts and the
// y values drawn.
std::string ReportText(CDocFrame& docFrame, const SEditorChoice& c, os::CTestEventLoop& loop)
{
    const std::size_t open = GetOpenReportFrames().size();
    docFrame.GetReportButton()->OnClicked();
    StepWindows(loop);
    if (GetOpenReportFrames().size() != open + 1)
        return "no report window";
    CReportModel& document = *GetOpenReportFrames().back()->GetDocument();
    // The window fills as the run goes on: read when it stopped growing.
    for (std::size_t made = 0, round = 0; round < 20 && (made == 0 || made != document.GetReportCount()); ++round) {
        made = document.GetReportCount();
        StepWindows(loop);
    }
    std::string text;
    for (std::size_t r = 0; r < document.GetReportCount(); ++r) {
        if (!document.GetReportAt(r)->GetName().ToUtf8().starts_with(c.reports))
            continue;
        for (const auto& node : document.GetReportAt(r)->GetItemList().Nodes()) {
            if (auto* table = dynamic_cast<CReportTableData*>(node.element)) {
                text += table->GetTitle().ToUtf8() + "\n";
                for (std::size_t c = 0; c < table->GetColumnCount(); ++c) {
                    text += table->GetColumn(c)->heading.ToUtf8() + "\n";
                    for (std::size_t row = 0; row < table->GetColumn(c)->GetRowCount(); ++row)
                        text += table->GetColumn(c)->GetCellText(row).ToUtf8() + "\n";
                }
            } else if (auto* graph = dynamic_cast<CReportGraphData*>(node.element)) {
                for (std::size_t a = 0; a < graph->GetAxisCount(); ++a)
                    text += graph->GetAxisAt(a)->title.ToUtf8() + "\n";
                text += "curves " + std::to_string(graph->GetCurveCount()) + "\n";
                // The y values drawn, so that a choice changing only the
                // curves (a smoothed derivative) shows.
                for (std::size_t k = 0; k < graph->GetCurveCount(); ++k)
                    if (const CDataSetColumn* y = graph->GetCurveAt(k)->slots[1].bound)
                        for (double v : y->Values())
                            text += std::to_string(v) + " ";
                text += "\n";
            }
        }
    }
    GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdCloseReports, 0);
    StepWindows(loop);
    return text.empty() ? std::string("no report ") + c.reports : text;
}

// Back to the units a fresh program starts with (Å, mmHg, cm³/g STP), and
// with OK the dialog closed: the unit choices outlive one program run, and
// the next test of the process counts on them.
void PickStartingUnits(QDialog& units, os::CTestEventLoop& loop)
{
    for (const char* b : {"611", "632", "601"})
        units.findChild<QAbstractButton*>(b)->click();
    for (QAbstractButton* b : units.findChildren<QAbstractButton*>())
        if (b->text().remove(QLatin1Char('&')) == QStringLiteral("OK")) {
            b->click();
            break;
        }
    StepWindows(loop);
}

std::string Named(const SEditorChoice& c)
{
    return std::to_string(c.report) + " control " + c.control + (c.typed ? " typed " : " clicked") +
           (c.typed ? c.typed : "");
}

} // namespace

TEST(ProgramOptionEditorChoices, AChoiceInAnOptionsEditorIsUsedKeptAfterOkAndSaveAndUndoneByCancel)
{
    // Values in kPa, mmol/g and nm; each differs from the option's default.
    const std::vector<SEditorChoice> choices = {
        {ReportID::kSummary, "11570", "0.9", "Summary Report"},
        {ReportID::kSummary, "11508", nullptr, "Summary Report"},
        {ReportID::kIsotherm, "11331", nullptr, "Isotherm"},
        {ReportID::kIsotherm, "11203", nullptr, "Isotherm"},
        {ReportID::kBET, "11678", "0.1", "BET Surface Area"},
        {ReportID::kBET, "11679", "0.25", "BET Surface Area"},
        {ReportID::kBET, "11015", nullptr, "BET Surface Area"},
        {ReportID::kLangmuir, "11679", "20", "Langmuir Surface Area"},
        {ReportID::kLangmuir, "11015", nullptr, "Langmuir"},
        {ReportID::kTPlot, "11244", "0.4", "t-Plot Report"},
        {ReportID::kTPlot, "11243", "0.6", "t-Plot Report"},
        {ReportID::kTPlot, "11242", "0.9", "t-Plot Report"},
        {ReportID::kTPlot, "11140", nullptr, "t-Plot Report"},
        {ReportID::kTPlot, "11259", nullptr, "t-Plot Report"},
        {ReportID::kAlphaS, "101", "0.3", nullptr},
        {ReportID::kAlphaS, "107", "12.5", nullptr},
        {ReportID::kFreundlich, "11931", nullptr, "Freundlich Report"},
        {ReportID::kFreundlich, "11932", nullptr, "Freundlich Report"},
        {ReportID::kTemkin, "11930", nullptr, "Temkin Report"},
        {ReportID::kTemkin, "11931", nullptr, "Temkin Report"},
        {ReportID::kHorvathKawazoe, "11222", nullptr, "Horvath-Kawazoe"},
        {ReportID::kHorvathKawazoe, "11224", nullptr, "Horvath-Kawazoe"},
        {ReportID::kHorvathKawazoe, "11225", nullptr, "Horvath-Kawazoe"},
        {ReportID::kMP, "11140", nullptr, "MP"},
        {ReportID::kDFTPoreSize, "dftSmoothing", nullptr, nullptr},
        {ReportID::kValidation, "104", nullptr, "Validation"},
        {ReportID::kBJHAdsorption, "11151", "2", "BJH Adsorption"},
        {ReportID::kBJHAdsorption, "11154", "20", "BJH Adsorption"},
        {ReportID::kBJHAdsorption, "11160", "0.5", "BJH Adsorption"},
        {ReportID::kBJHAdsorption, "11164", nullptr, "BJH Adsorption"},
        {ReportID::kBJHAdsorption, "11165", nullptr, "BJH Adsorption"},
        {ReportID::kBJHAdsorption, "11169", nullptr, "BJH Adsorption"},
        {ReportID::kBJHDesorption, "11151", "2.5", nullptr},
        {ReportID::kDHAdsorption, "11154", "20", nullptr},
        {ReportID::kDHDesorption, "11151", "3", nullptr},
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
        for (const SEditorChoice& c : choices)
            ASSERT_TRUE(progtest::TickReports(*page, {c.report}));
        QDialog* units = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(units, nullptr);
        for (const char* b : {"630", "600", "610"}) // kPa, mmol/g, nm
            units->findChild<QAbstractButton*>(b)->click();
        StepWindows(loop);
        answers.AnswerNoFromNowOn();

        std::vector<double> wanted;
        for (const SEditorChoice& c : choices) {
            SCOPED_TRACE(Named(c));
            QWidget* top = OpenEditorOf(*docFrame, *page, c.report, loop);
            ASSERT_NE(top, nullptr) << "Edit opened no options window";
            const double before = Shown(*top, c);
            ASSERT_NE(before, kNoControl) << "the editor has no such control";
            auto make = [&](QWidget& editor) {
                if (c.typed != nullptr)
                    progtest::TypeIntoLineEdit(*editor.findChild<QLineEdit*>(QString::fromUtf8(c.control)),
                                               QString::fromUtf8(c.typed));
                else
                    ClickEditorControl(editor, c.control, loop);
            };
            const double chosen = c.typed != nullptr ? std::stod(c.typed) : 1.0 - before;

            // Cancel, the question whether to keep the change answered No:
            // the option as it was.
            make(*top);
            ClickEditorControl(*top, kChoiceCancel, loop);
            top = OpenEditorOf(*docFrame, *page, c.report, loop);
            ASSERT_NE(top, nullptr);
            EXPECT_NEAR(Shown(*top, c), before, 1e-9) << "Cancel kept the choice";
            ClickEditorControl(*top, kChoiceCancel, loop);

            // OK: the report made otherwise, the editor showing the choice.
            const std::string reportBefore = c.reports ? ReportText(*docFrame, c, loop) : std::string();
            top = OpenEditorOf(*docFrame, *page, c.report, loop);
            ASSERT_NE(top, nullptr);
            make(*top);
            ClickEditorControl(*top, kChoiceOk, loop);
            if (c.reports != nullptr)
                EXPECT_NE(ReportText(*docFrame, c, loop), reportBefore) << "the report does not use the choice";
            top = OpenEditorOf(*docFrame, *page, c.report, loop);
            ASSERT_NE(top, nullptr);
            EXPECT_NEAR(Shown(*top, c), chosen, 1e-9) << "Edit again does not show the choice";
            ClickEditorControl(*top, kChoiceOk, loop);
            wanted.push_back(chosen);
        }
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
        for (std::size_t i = 0; i < choices.size(); ++i) {
            SCOPED_TRACE(Named(choices[i]));
            QWidget* top = OpenEditorOf(*docFrame, *page, choices[i].report, loop);
            ASSERT_NE(top, nullptr);
            EXPECT_NEAR(Shown(*top, choices[i]), wanted[i], 1e-9) << "the saved sample lost the choice";
            ClickEditorControl(*top, kChoiceOk, loop);
        }
        PickStartingUnits(*units, loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// Options editors left open while the user picks other units in Options >
// Units: each field shows its value again in the new unit, beside the new
// unit's name (a field left in the old unit beside the new unit's name would
// have a typed value read in the wrong unit).
TEST(ProgramOptionEditorChoices, AnOpenOptionsEditorShowsItsValuesInTheUnitsPickedSince)
{
    const struct {
        std::uint16_t report;
        const char *edit, *unit;
        double before, after; // shown in Å, mmHg, cm³/g STP; then nm, kPa, mmol/g
        const char *unitBefore, *unitAfter;
    } cases[] = {
        {ReportID::kTPlot, "11244", "11241", 3.5, 0.35, "\u00c5", "nm"},
        {ReportID::kBJHAdsorption, "11151", "11152", 17.0, 1.7, "\u00c5", "nm"},
        {ReportID::kLangmuir, "11679", "11680", 760.0, 101.325024, "mmHg", "kPa"},
        {ReportID::kTPlot, "11037", "11052", 1000.0, 44.61477, "cm\u00b3/g STP", "mmol/g"},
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
        QDialog* units = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(units, nullptr);
        for (const char* b : {"611", "632", "601"}) // Å, mmHg, cm³/g STP
            units->findChild<QAbstractButton*>(b)->click();
        StepWindows(loop);
        std::vector<QWidget*> editors;
        for (const auto& c : cases) {
            QWidget* top = nullptr;
            for (std::size_t i = 0; i < editors.size(); ++i)
                if (cases[i].report == c.report)
                    top = editors[i];
            if (top == nullptr) {
                const int row = progtest::RowOfReport(*page, c.report);
                ASSERT_GE(row, 0);
                page->GetReportListField()->OnControlSelChanged(row);
                const int before = docFrame->GetChildCount();
                ASSERT_TRUE(page->OpenSelectedReport());
                StepWindows(loop);
                ASSERT_EQ(docFrame->GetChildCount(), before + 1);
                top = static_cast<QWidget*>(docFrame->GetChild(before)->GetWindow()->GetNativeHandle());
            }
            editors.push_back(top);
        }
        auto read = [&](std::size_t i, double value, const char* unit) {
            const auto& c = cases[i];
            SCOPED_TRACE(std::to_string(c.report) + " " + c.edit);
            auto* edit = editors[i]->findChild<QLineEdit*>(QString::fromUtf8(c.edit));
            auto* label = editors[i]->findChild<QLabel*>(QString::fromUtf8(c.unit));
            ASSERT_NE(edit, nullptr);
            ASSERT_NE(label, nullptr);
            EXPECT_NEAR(QString(edit->text()).remove(QLatin1Char(',')).toDouble(), value, 1e-4 * value);
            EXPECT_EQ(label->text().toStdString(), unit);
        };
        for (std::size_t i = 0; i < std::size(cases); ++i)
            read(i, cases[i].before, cases[i].unitBefore);
        for (const char* b : {"610", "630", "600"}) // nm, kPa, mmol/g
            units->findChild<QAbstractButton*>(b)->click();
        StepWindows(loop);
        for (std::size_t i = 0; i < std::size(cases); ++i)
            read(i, cases[i].after, cases[i].unitAfter);
        PickStartingUnits(*units, loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
