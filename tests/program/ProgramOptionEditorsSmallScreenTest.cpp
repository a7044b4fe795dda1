// Every report's options editor as a user of a 1024 x 768 screen sees it:
// the synthetic sample opened with File > Open, its full view's Report
// Options page, the report's row selected, Edit. Each editor's window lies
// within the main window's area, its fields show the stored options (no
// blank combo, no empty edit), its lists show their rows uncut, it offers
// no choice without effect, no text is clipped and no control lies outside
// the window unless it scrolls. Pictures: program_small_options_editor_
// <id>.png, and <id>_end.png of a form scrolled to its end.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "forms/CKVCheckListBoxField.h"
#include "forms/Editor.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/framework_ui/ReportOptionsEditorRegistry.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSmallScreenWidth = 1024;
constexpr int kSmallScreenHeight = 768;

std::string RectText(const QRect& r)
{
    return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
           std::to_string(r.y());
}

// What is wrong with an editor's window as shown: (partly) outside the main
// window's area (a dialog: larger than the screen), a combo showing
// nothing, a list cutting its rows, a control lying (partly) outside the
// window unless it scrolls, a clipped text.
std::vector<std::string> EditorWindowFaults(QWidget& top)
{
    std::vector<std::string> faults;
    QWidget* outer = &top;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(top.parentWidget()))
        outer = sub;
    const QRect room = outer->isWindow() || !outer->parentWidget() ? QRect(0, 0, kSmallScreenWidth, kSmallScreenHeight)
                                                                   : outer->parentWidget()->rect();
    const QRect at = outer->isWindow() ? QRect(QPoint(0, 0), outer->frameGeometry().size()) : outer->geometry();
    if (!room.contains(at))
        faults.push_back("the window, " + RectText(at) + ", leaves its room, " + RectText(room));
    for (QWidget* w : top.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&top))
            continue;
        const std::string name = w->objectName().toStdString();
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->currentText().isEmpty() && combo->count() > 0)
            faults.push_back("combo " + name + " shows nothing");
        // A list of a few choices shows them all, its last row not cut
        // through (up to eight; more scroll).
        if (auto* list = qobject_cast<QListWidget*>(w); list && list->count() > 0) {
            const int rows = std::min(list->count(), 8);
            if (list->viewport()->height() < rows * list->sizeHintForRow(0))
                faults.push_back("list " + name + " shows " + std::to_string(list->viewport()->height()) +
                                 " px of its first " + std::to_string(rows) + " rows' " +
                                 std::to_string(rows * list->sizeHintForRow(0)));
        }
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w);
        if (!control || qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        // A control in a scrolled area is reached by scrolling.
        bool scrolled = false;
        for (QWidget* p = w->parentWidget(); p && p != &top && !scrolled; p = p->parentWidget())
            scrolled = qobject_cast<QAbstractScrollArea*>(p) != nullptr;
        if (scrolled)
            continue;
        const QRect placed(w->mapTo(&top, QPoint(0, 0)), w->size());
        if (!top.rect().contains(placed))
            faults.push_back("control " + name + " \"" +
                             (qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text() : QString())
                                 .toStdString() +
                             "\" lies outside the window");
    }
    for (const std::string& clipped : progtest::ClippedTexts(top))
        faults.push_back("clipped: " + clipped);
    return faults;
}

// The visible edits of a form that show no text.
std::vector<std::string> EmptyEditNames(QWidget& form)
{
    std::vector<std::string> empty;
    for (QLineEdit* edit : form.findChildren<QLineEdit*>())
        if (edit->isVisibleTo(&form) && edit->isEnabled() && edit->text().isEmpty() &&
            !qobject_cast<QComboBox*>(edit->parentWidget()))
            empty.push_back(edit->objectName().toStdString());
    return empty;
}

int ShownInputCount(QWidget& form)
{
    int count = 0;
    for (QWidget* w : form.findChildren<QWidget*>())
        if (w->isVisibleTo(&form) &&
            (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
            ++count;
    return count;
}

// Window events handled without moving the clock: over the whole report
// list the clock's steps would reach the closing of a program that has no
// unit (the start-up's).
void ShowEditorWindows(os::CTestEventLoop& loop)
{
    loop.RunPending();
    ui::ProcessEvents();
}

// Texts a report's form never shows: the validation switches that check no
// report (they are stored, but a report run never reads them), a unit spelt
// otherwise than the report prints it.
const std::map<std::uint16_t, std::vector<QString>> kNeverShown = {
    {ReportID::kValidation,
     {QStringLiteral("Summary"), QStringLiteral("Options Listing"), QStringLiteral("Reference Isotherm"),
      QStringLiteral("Sample Log"), QStringLiteral("Unused Report"), QStringLiteral("Alpha-s Plot")}},
    {ReportID::kHorvathKawazoe, {QStringLiteral("erg cm4")}},
};

std::string OnLines(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& t : texts)
        all += "\n  " + t;
    return all;
}

} // namespace

TEST(ProgramOptionEditorsSmallScreen, EveryReportsOptionsEditorFitsA1024By768ScreenAndShowsItsOptions)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop, kSmallScreenWidth, kSmallScreenHeight), nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
        CReportOptionsBase* options = page->GetOptions();

        // The report list in its order; the reference isotherms are listed
        // in service mode only.
        for (const std::uint16_t id : kGasAdsReportOrder) {
            if (id == ReportID::kReferenceIsotherm)
                continue;
            SCOPED_TRACE("report " + std::to_string(id));
            const int row = progtest::RowOfReport(*page, id);
            ASSERT_GE(row, 0) << "the report is not listed";
            CReportTypeBase* type = options->GetReportList().GetAt(
                static_cast<std::uint16_t>(page->PositionOfRow(row)));
            if (!HasReportOptionsEditor(type))
                continue; // no options: Edit stays disabled
            page->GetReportListField()->OnControlSelChanged(row);
            const std::string picture = progtest::OutputFile("program_small_options_editor_" + std::to_string(id));
            std::vector<std::string> faults;
            std::vector<std::string> empty;
            int inputs = 0;
            const auto look = [&](QWidget& top, QWidget& form) {
                top.grab().save(QString::fromStdString(picture + ".png"));
                // A form taller than its window: its end, scrolled to.
                for (auto* area : top.findChildren<QAbstractScrollArea*>(QStringLiteral("dialogScroll"))) {
                    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
                    top.grab().save(QString::fromStdString(picture + "_end.png"));
                    area->verticalScrollBar()->setValue(0);
                }
                faults = EditorWindowFaults(top);
                empty = EmptyEditNames(form);
                inputs = ShownInputCount(form);
                if (const auto never = kNeverShown.find(id); never != kNeverShown.end())
                    for (QWidget* w : form.findChildren<QWidget*>()) {
                        const auto* label = qobject_cast<QLabel*>(w);
                        const auto* button = qobject_cast<QAbstractButton*>(w);
                        const QString text = label ? label->text() : button ? button->text() : QString();
                        for (const QString& bad : never->second)
                            if (w->isVisibleTo(&form) && text.contains(bad))
                                faults.push_back("shows \"" + text.toStdString() + "\"");
                    }
            };
            if (HasReportOptionsDialog(type)) {
                // A modal dialog of its own: looked at while it runs.
                answers.handler = [&](QDialog& dialog) {
                    look(dialog, dialog);
                    dialog.reject();
                    return true;
                };
                page->OpenSelectedReport();
                ShowEditorWindows(loop);
                answers.handler = {};
            } else {
                const int before = docFrame->GetChildCount();
                ASSERT_TRUE(page->OpenSelectedReport()) << "Edit opened nothing";
                ShowEditorWindows(loop);
                ASSERT_EQ(docFrame->GetChildCount(), before + 1) << "no child window was added";
                CDocFrame* child = docFrame->GetChild(before);
                ASSERT_NE(child, nullptr);
                Editor* view = child->GetCurrentView();
                ASSERT_NE(view, nullptr) << "the child window shows no form";
                auto* top = static_cast<QWidget*>(child->GetWindow()->GetNativeHandle());
                look(*top, *static_cast<QWidget*>(view->GetWnd()->GetNativeHandle()));
            }
            EXPECT_GE(inputs, 2) << "the form shows no fields";
            EXPECT_TRUE(faults.empty()) << OnLines(faults);
            EXPECT_TRUE(empty.empty()) << "empty edits:" << OnLines(empty);
        }
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}
