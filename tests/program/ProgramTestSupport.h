#pragma once
// The program started the way main starts it (windowed, on the offscreen
// platform, a fresh data root holding the shipped settings file), with a
// job that steps the program and then closes it; and a watcher that answers
// the program's modal dialogs (file dialogs get the next queued path;
// progress dialogs are left to finish).

#include "ProgramJobStop.h"
#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include "app/CDocFrame.h"
#include "app/CErrorLogFrame.h"
#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "datafiles/CFileSpec.h"
#include "forms/CFileSelector.h"
#include "forms/CUnitSelDlg.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystemBase.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Windows.h"
#include "reports/framework_ui/CReportDestDlg.h"
#include "reports/framework_ui/CReportDestSubEditor.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtCore/QPointer>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QProgressDialog>
#include <QtCore/QTimer>
#include <QtGui/QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <regex>
#include <functional>
#include <string>
#include <vector>

namespace progtest {

// Types text into a line edit as a user does: focus, the text, the edit
// signal a keystroke sends, then focus leaving (which commits the field).
inline void TypeIntoLineEdit(QLineEdit& edit, const QString& text)
{
    edit.setFocus();
    edit.setText(text);
    Q_EMIT edit.textEdited(text);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &leave);
}

inline std::string SourceFile(const std::string& relative)
{
    std::string source = porosa_test::DataDir();
    source.erase(source.rfind("/tests/"));
    return source + "/" + relative;
}

inline std::string OutputFile(const std::string& name)
{
    return std::string(porosa_test::BuildDir()) + "/" + name;
}

// The report destination dialog with the file-name field (the step after
// the files of File > Report and File > List files).
inline bool IsReportDestinationDialog(const QDialog& dialog)
{
    return dialog.windowTitle().toStdString() == CStr(CReportDestDlg::kTemplateName).ToUtf8() &&
           dialog.findChild<QWidget*>(QString::number(kIdDestFileName)) != nullptr;
}

// Clicks a form dialog's OK button.
inline void ClickOk(QDialog& dialog)
{
    if (auto* ok = dialog.findChild<QAbstractButton*>(QString::number(ui::kIdOk)))
        ok->click();
    else
        dialog.accept();
}

// Answers the program's file dialogs (each takes the next queued path, or
// is cancelled when none is queued; the status filter each was given is
// kept) and every other modal dialog (message boxes are kept and closed).
// A notice's window (a notice that holds the main window is modal to it,
// yet asks nothing: the tests read notices from the presenter).
inline bool IsNoticeWindow(const QWidget* window)
{
    if (auto* presenter = dynamic_cast<CMainFrameLogPresenter*>(GetLogUIPresenter()))
        for (CMessagePost* post : presenter->GetNotices())
            if (post->GetTopWidget() == window)
                return true;
    return false;
}

class CDialogAnswers {
public:
    CDialogAnswers()
    {
        test::EnsureQtApp();
        CFileSelector::SetDialogRunner([this](CFileSelector& selector, std::vector<CStr>& chosen) {
            statusMasks.push_back(selector.GetRules().GetStatusMask());
            folders.push_back(selector.GetFolder().ToUtf8());
            if (paths.empty())
                return CFileSelector::kCancelled;
            chosen.push_back(CStr::FromUtf8(paths.front()));
            paths.pop_front();
            return CFileSelector::kChosen;
        });
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A progress dialog asks nothing; closing it would cancel the
            // work it shows (a report script running longer than a second).
            if (!dialog || dialog == m_last || qobject_cast<QProgressDialog*>(dialog) || IsNoticeWindow(dialog))
                return;
            m_last = dialog;
            if (handler && handler(*dialog))
                return;
            // File > Report and File > List files ask where the reports go
            // once the files are chosen: the test's answer, else OK as the
            // dialog stands (the remembered destination: the screen on a
            // fresh data root).
            if (IsReportDestinationDialog(*dialog)) {
                ++reportDestinations;
                if (reportDestination)
                    reportDestination(*dialog);
                if (dialog->isVisible())
                    ClickOk(*dialog);
                return;
            }
            std::string text = dialog->windowTitle().toStdString();
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                text += "\n" + label->text().toStdString();
            boxes.push_back(text);
            dialog->reject();
        });
        m_timer.start(5);
    }
    ~CDialogAnswers() { CFileSelector::SetDialogRunner({}); }
    // From now on a question with a No button is answered No (the program's
    // "save the changes?" at close, when a test's edits must not be kept).
    void AnswerNoFromNowOn() { AnswerFromNowOn("No"); }
    // ... answered Yes (the program's "an analysis is running: exit?", when a
    // test leaves a run to the analyzer).
    void AnswerYesFromNowOn() { AnswerFromNowOn("Yes"); }
    void AnswerFromNowOn(const char* button)
    {
        handler = [button](QDialog& d) {
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (b->text().remove('&') == button) {
                    b->click();
                    return true;
                }
            return false;
        };
    }
    // The boxes shown so far, one text, for a failed expectation's message.
    std::string ShownBoxes() const
    {
        std::string shown;
        for (const std::string& box : boxes)
            shown += box + "; ";
        return shown;
    }
    // The report destination dialog after a file choice: a test's own
    // setting of its controls before OK (none: OK as it stands), and how
    // many such dialogs were answered.
    std::function<void(QDialog&)> reportDestination;
    int reportDestinations = 0;
    std::deque<std::string> paths;
    // A test's own answer to a dialog it expects: true when it took it.
    std::function<bool(QDialog&)> handler;
    std::vector<std::uint32_t> statusMasks;
    // The folder each file dialog opened in.
    std::vector<std::string> folders;
    std::vector<std::string> boxes;

private:
    QTimer m_timer;
    // A guarded pointer: a later dialog made at the address of one already
    // answered (and deleted) is answered too.
    QPointer<QDialog> m_last;
};

// Runs the program on a fresh data root; job runs inside it with the main
// frame up and answers whether to close the program normally. prepare, when
// given, changes the data root (its folder given) before the program starts;
// afterExit, when given, reads the data root once the program has ended
// (its exit steps write what a close held back), before the root is removed.
// startFiles, when given, names the files of the command line (a file
// manager's start: "porosa FILE"), made from the prepared root; they open
// as at a real start before job runs.
inline int RunProgram(const std::function<void(os::CTestEventLoop& loop)>& job,
                      const std::function<void(const std::string& root)>& prepare = {},
                      const std::function<void(const std::string& root)>& afterExit = {},
                      const std::function<std::vector<std::string>(const std::string& root)>& startFiles = {})
{
    test::EnsureQtApp();
    const std::string previousRoot = os::GetDataRoot();
    int code = -1;
    {
        test::TempDir fresh("porosa-program");
        os::SetDataRootOverride(fresh.Path());
        test::WriteFileBytes(os::GetSettingsFile().Path(), test::ReadFileBytes(SourceFile("resources/porosa.INI")));
        if (prepare)
            prepare(fresh.Path());
        os::GetSettingsFile().Reload();
        // The program log of this run lives in its own data root, as a
        // freshly started program's does (an earlier run's log is gone).
        EXPECT_TRUE(CUserMessage::OpenLog());
        test::CProgramTestLoop loop;
        SPorosaRunOptions options;
        if (startFiles)
            options.startSteps.SetFiles(startFiles(fresh.Path()));
        options.windowedJob = [&](os::IEventLoop&) -> int {
            loop.RunPending();
            ui::ProcessEvents();
            job(loop);
            CMainFrameBase* frame = GetMainFrameBase();
            return frame && frame->OnClose() ? 0 : 1;
        };
        code = RunPorosaApplicationOn(ERunMode::Windowed, loop, options);
        if (afterExit)
            afterExit(fresh.Path());
        CMainFrameBase::ResetClosingFlag();
        ui::ProcessEvents();
        os::SetDataRootOverride(previousRoot);
        os::GetSettingsFile().Reload();
    }
    return code;
}

// A text report as the program writes it (UTF-16 after a byte-order mark).
inline std::string ReadReportText(const std::string& path)
{
    const std::string bytes = test::ReadFileBytes(path);
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return CStr(units.c_str()).ToUtf8();
}

// The first number after a label in a text; NaN when missing.
inline double NumberAfter(const std::string& text, const std::string& label)
{
    const std::size_t at = text.find(label);
    if (at == std::string::npos)
        return std::nan("");
    std::smatch m;
    const std::string rest = text.substr(at + label.size(), 200);
    if (!std::regex_search(rest, m, std::regex(R"([-+]?[0-9]+\.?[0-9]*)")))
        return std::nan("");
    return std::stod(m.str());
}

// The program log's text so far.
inline std::string ProgramLogText()
{
    return ReadReportText(CUserMessage::GetLogFileSpec().ToUtf8());
}

// Steps the loop and the window system a little.
inline void Settle(os::CTestEventLoop& loop, int rounds = 5)
{
    for (int i = 0; i < rounds; ++i) {
        loop.Advance(20);
        loop.RunPending();
        ui::ProcessEvents();
    }
}

// Whether a box or dialog came up in front of the window that asked: the
// window system has asker as its owner (not none, which leaves it to the
// toolkit's invisible leader window, where a window manager may put it
// behind the main window) and it is the active window.
inline ::testing::AssertionResult InFrontOf(const QWidget& box, const QWidget* asker)
{
    ui::ProcessEvents();
    const std::string title = "\"" + box.windowTitle().toStdString() + "\"";
    const QWindow* owner = box.windowHandle() ? box.windowHandle()->transientParent() : nullptr;
    if (!owner)
        return ::testing::AssertionFailure() << title << " has no owner";
    if (!asker || owner != asker->windowHandle())
        return ::testing::AssertionFailure()
               << title << " belongs to \"" << owner->title().toStdString() << "\", not to the window that asked";
    if (!box.isVisible() || !box.isActiveWindow())
        return ::testing::AssertionFailure() << title << " is not the active window";
    return ::testing::AssertionSuccess();
}

// The opening most tests take once the program runs: the loop stepped and
// the main window set to width x height (by default room for a sample's
// full view and a report window). The main frame, or null when the program
// shows no main frame or no main window.
inline CMainFrameBase* ShowMainFrame(os::CTestEventLoop& loop, int width = 1400, int height = 950)
{
    Settle(loop);
    CMainFrameBase* frame = GetMainFrameBase();
    ui::IMainWindow* main = ui::GetMainWindow();
    if (frame == nullptr || main == nullptr)
        return nullptr;
    main->SetGeometry(ui::SRect{0, 0, width, height});
    return frame;
}

// File > Open (command 1035) with path chosen in its file dialog; the
// frame the file opened in, or null.
inline CDocFrame* OpenByFileOpen(CDialogAnswers& answers, os::CTestEventLoop& loop, const std::string& path)
{
    CMainFrameBase* frame = GetMainFrameBase();
    if (frame == nullptr)
        return nullptr;
    answers.paths.push_back(path);
    frame->OnCommand(CMainFrameBase::kCmdOpen, 0);
    Settle(loop);
    return dynamic_cast<CDocFrame*>(frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))));
}

// Gives the demonstration unit the shipped firmware image and steps the
// program until the unit runs; null when it does not within two minutes.
inline CInstrumentSystemBase* StartDemoUnit(os::CTestEventLoop& loop)
{
    CInstConfig5130 unit(1);
    os::CreateDirectories(unit.GetHardwareFolder());
    if (!os::WriteFileAtomic(unit.GetFirmwareFileSpec(), test::ReadFileBytes(SourceFile("resources/porosa.BIN"))))
        return nullptr;
    CInstrumentSystemBase* system = nullptr;
    for (int step = 0; step < 1200 && !system; ++step) {
        loop.Advance(100);
        ui::ProcessEvents();
        system = CInitStartupType::Get(0).GetSystem(0);
    }
    return system;
}

// The id of a unit popup's item with that text; 0 when there is none.
inline unsigned UnitMenuItem(const ui::SMenuNode& bar, const CStr& unitCaption, const CStr& itemText)
{
    for (const ui::SMenuNode& popup : bar.children)
        if (popup.text == unitCaption)
            for (const ui::SMenuNode& item : popup.children)
                if (item.text == itemText)
                    return item.id;
    return 0;
}

// The texts of a window's controls that do not fit their control: a label
// without word wrap narrower than its text, a check box, radio button or
// push button narrower than its text and mark need, a grid's column
// narrower than its heading. Each as "text needs n px, has m".
inline std::vector<std::string> ClippedTexts(QWidget& root)
{
    std::vector<std::string> clipped;
    const auto note = [&](const QString& text, int need, int has) {
        if (need > has + 1)
            clipped.push_back("\"" + text.toStdString() + "\" needs " + std::to_string(need) + " px, has " +
                              std::to_string(has));
    };
    const auto widest = [](const QFontMetrics& fm, const QString& text) {
        int w = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            w = std::max(w, fm.horizontalAdvance(line));
        return w;
    };
    // A label's own size hint: its text as shown (a mnemonic's "&" takes no
    // room) with its margins.
    for (QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root) && !label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull())
            note(label->text(), label->minimumSizeHint().width(), label->width());
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&root) && !button->text().isEmpty())
            note(button->text(), button->minimumSizeHint().width(), button->width());
    for (QTableWidget* grid : root.findChildren<QTableWidget*>()) {
        if (!grid->isVisibleTo(&root))
            continue;
        const QHeaderView* header = grid->horizontalHeader();
        for (int c = 0; c < grid->columnCount(); ++c)
            if (const QTableWidgetItem* item = grid->horizontalHeaderItem(c); item && !grid->isColumnHidden(c))
                note(item->text(), widest(header->fontMetrics(), item->text()), header->sectionSize(c));
    }
    return clipped;
}

// Options > Units: the unit dialog (modeless; a choice takes effect at
// once), or null with the test failed.
inline QDialog* OpenUnitsDialog(CMainFrameBase& frame, os::CTestEventLoop& loop)
{
    frame.OnCommand(kUnitsMenuCommand, 0);
    Settle(loop);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->findChild<QAbstractButton*>("611"))
            return d;
    ADD_FAILURE() << "Options > Units opens no unit dialog";
    return nullptr;
}

} // namespace progtest
