#pragma once
// Walking the running program's menus as a user does: every command entry
// of the main window's menu bar (pop-ups refreshed as when they open, so
// greyed and checked states are the program's own), each chosen through its
// menu action. Whatever it opens is recorded, pictured and closed again:
// modal dialogs and message boxes by Cancel (or their close box, or OK with
// their defaults), file choosers by cancelling, child frames and other
// windows by their close box. Reusable: a test that checks what the opened
// windows show installs onOpened.

#include "support/ProgramTestLoop.h"
#include "ProgramTestSupport.h"

#include "instrument_ui/FreshProgramRoot.h"

#include "app/model/C5130App.h"
#include "forms/CFileSelector.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/UiTypes.h"

#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtCore/QPointer>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtCore/QTimer>

#include <algorithm>
#include <filesystem>
#include <map>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace progtest {

// Runs the program as main starts it on a fresh data root with the
// simulated analyzer's firmware, waits for the demonstration unit (its menu
// then stands in the menu bar) and runs job; the program's exit code.
inline int RunProgramWithDemoUnit(const char* rootName, const std::function<void(os::CTestEventLoop& loop)>& job)
{
    test::EnsureQtApp();
    int code = -1;
    {
        insttest::CFreshProgramRoot fresh(rootName);
        EXPECT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        auto step = [&](int times) { loop.Step(times); };
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            if (!insttest::WaitForDemoUnit(step))
                return 1;
            if (ui::IMainWindow* main = ui::GetMainWindow())
                main->SetGeometry(ui::SRect{0, 0, 1300, 950});
            job(loop);
            // An analysis window closed by its close box before its start
            // keeps its selection for the unit's command, so the close asks
            // whether to end it: the walk's user answers Yes.
            QTimer yes;
            QObject::connect(&yes, &QTimer::timeout, [] {
                if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
                        if (b->text().remove('&') == "Yes") {
                            b->click();
                            return;
                        }
            });
            yes.start(5);
            CMainFrameBase* main = GetMainFrameBase();
            return main && main->OnClose() ? 0 : 1;
        };
        code = RunPorosaApplicationOn(ERunMode::Windowed, loop, options);
        fresh.Restore();
    }
    ui::ProcessEvents();
    return code;
}

// One command entry of the menu bar: its path ("File > Open...", mnemonics
// removed), its command's menu state.
struct SMenuEntry {
    std::string path;
    bool enabled = true;
    bool checked = false;
};

inline std::string PlainMenuText(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    plain.remove('&');
    plain.replace(QChar(1), QChar('&'));
    return plain.toStdString();
}

inline QMainWindow* MainWidget()
{
    ui::IMainWindow* main = ui::GetMainWindow();
    return main ? static_cast<QMainWindow*>(main->GetNativeHandle()) : nullptr;
}

// The path of an entry of a main menu, from the texts' numbers of the
// menu and of the entry.
inline std::string MenuPath(int menu, int entry)
{
    return PlainMenuText(QString::fromStdU16String(CStr(menu).Str())) + " > " +
           PlainMenuText(QString::fromStdU16String(CStr(entry).Str()));
}

// Calls visit(path, action) for every command action under menu.
inline void VisitMenu(QMenu& menu, const std::string& prefix,
                      const std::function<void(const std::string&, QAction&)>& visit)
{
    // The program fills a pop-up as it opens (states, window list).
    Q_EMIT menu.aboutToShow();
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        const std::string path = prefix + " > " + PlainMenuText(action->text());
        if (QMenu* sub = action->menu())
            VisitMenu(*sub, path, visit);
        else
            visit(path, *action);
    }
}

inline void VisitMenuBar(const std::function<void(const std::string&, QAction&)>& visit)
{
    QMainWindow* main = MainWidget();
    if (!main)
        return;
    // The list is taken first: opening a pop-up may rebuild the bar.
    std::vector<QPointer<QMenu>> menus;
    for (QAction* top : main->menuBar()->actions())
        if (top->menu())
            menus.emplace_back(top->menu());
    for (const QPointer<QMenu>& menu : menus)
        if (menu)
            VisitMenu(*menu, PlainMenuText(menu->title()), visit);
}

// Every command entry of the menu bar as it shows now.
inline std::vector<SMenuEntry> ListMenuEntries()
{
    std::vector<SMenuEntry> entries;
    VisitMenuBar([&](const std::string& path, QAction& action) {
        entries.push_back(SMenuEntry{path, action.isEnabled(), action.isChecked()});
    });
    return entries;
}

// What choosing one entry did.
struct SOpened {
    std::string kind; // "dialog", "message", "file chooser", "window"
    std::string title;
    std::string text; // the labels' texts
    std::string picture;
};

struct SEntryOutcome {
    std::string path;
    bool found = false;
    bool greyed = false; // greyed by the time it was chosen
    std::vector<SOpened> opened;
    bool checkChanged = false;
    bool checkedAfter = false;        // a choice already in force keeps its mark
    bool activated = false;           // an open child frame came to the front
    bool arranged = false;            // the open child frames moved
    bool closed = false;              // open child frames closed
    std::vector<std::string> written; // files of the data root written
    bool Visible() const
    {
        return !opened.empty() || checkChanged || checkedAfter || activated || arranged || closed || !written.empty();
    }
    std::string Describe() const
    {
        std::string text;
        for (const SOpened& o : opened)
            text += o.kind + " \"" + o.title + "\": " + o.text + "; ";
        if (checkChanged)
            text += "check mark changed; ";
        if (activated)
            text += "window activated; ";
        if (arranged)
            text += "windows arranged; ";
        if (closed)
            text += "windows closed; ";
        for (const std::string& file : written)
            text += "wrote " + file + "; ";
        return text;
    }
};

// Whether a window manager shows a dialog's whole title: the title in a
// bold face with room for the icon and the title bar's three buttons
// (a manager cuts a longer title in its middle, "Set the... ssword").
inline bool TitleShowsWhole(const QWidget& window)
{
    QFont bold = window.font();
    bold.setBold(true);
    return window.windowTitle().isEmpty() ||
           QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + 100 <= window.width();
}

// The texts a user cannot read whole in a window: a dialog's title wider
// than the dialog leaves it, a label or button text wider than its widget,
// a combo item wider than its combo, a field's text wider than its field.
inline std::vector<std::string> CutTexts(QWidget& window)
{
    std::vector<std::string> cut;
    if (qobject_cast<QDialog*>(&window) && !TitleShowsWhole(window))
        cut.push_back("title \"" + window.windowTitle().toStdString() + "\" (dialog " + std::to_string(window.width()) +
                      " wide)");
    const auto name = [](const QWidget& w, const QString& text) {
        return std::string(w.metaObject()->className()) + " \"" + text.toStdString() + "\" (" +
               std::to_string(w.sizeHint().width()) + " wide in " + std::to_string(w.width()) + ")";
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->width() <= 0)
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A wrapping label grows down; a picture has no text.
            if (label->wordWrap() || label->text().trimmed().isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            if (label->sizeHint().width() > label->width())
                cut.push_back(name(*label, label->text()));
        } else if (auto* push = qobject_cast<QPushButton*>(w)) {
            // A push button's size hint keeps a style minimum wider than
            // many texts: the text and its margins are what must fit.
            QString text = push->text();
            text.remove('&');
            const int margins = 2 * push->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push);
            if (!text.trimmed().isEmpty() && push->sizeHint().width() > push->width() &&
                QFontMetrics(push->font()).horizontalAdvance(text) + margins > push->width())
                cut.push_back(name(*push, push->text()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (!button->text().trimmed().isEmpty() && button->sizeHint().width() > button->width())
                cut.push_back(name(*button, button->text()));
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // A combo's or spin box's own edit belongs to its owner.
            if (qobject_cast<QComboBox*>(edit->parentWidget()) ||
                qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) || edit->text().isEmpty())
                continue;
            const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit)
                                               : 0;
            if (QFontMetrics(edit->font()).horizontalAdvance(edit->text()) + 2 * frame + 4 > edit->width())
                cut.push_back(name(*edit, edit->text()));
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            const QFontMetrics metrics(combo->font());
            for (int i = 0; i < combo->count(); ++i) {
                const QString item = combo->itemText(i);
                // The arrow and the frame take about two and a half
                // average characters beside the text.
                if (metrics.horizontalAdvance(item) + 5 * metrics.averageCharWidth() / 2 > combo->width()) {
                    cut.push_back(name(*combo, item));
                    break;
                }
            }
        }
    }
    return cut;
}

// Framed labels with nothing in them (a dialog's message strip shown
// while it has no message reads as a progress bar that never moves).
inline std::vector<std::string> EmptyStrips(QWidget& window)
{
    std::vector<std::string> strips;
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisibleTo(&window) && label->frameShape() != QFrame::NoFrame && label->text().isEmpty() &&
            label->pixmap().isNull())
            strips.push_back("an empty framed strip " + std::to_string(label->width()) + "x" +
                             std::to_string(label->height()) + " in \"" + window.windowTitle().toStdString() + "\"");
    return strips;
}

// How modal dialogs are answered.
enum class EDialogAnswer {
    kCancel,   // Cancel (or No, or Close), else reject
    kCloseBox, // the dialog's close box
    kOk,       // OK (or Yes) with the dialog's defaults, once; a dialog
               // still open afterwards (its check refused) is cancelled
};

class CMenuWalker {
public:
    CMenuWalker(os::CTestEventLoop& loop, std::string picturePrefix) : m_loop(loop), m_prefix(std::move(picturePrefix))
    {
        CFileSelector::SetDialogRunner([this](CFileSelector& selector, std::vector<CStr>& chosen) {
            SOpened opened{"file chooser", selector.GetPattern().ToUtf8(), selector.GetFolder().ToUtf8(),
                           std::string()};
            if (m_current)
                m_current->opened.push_back(opened);
            if (!paths.empty()) {
                chosen.push_back(CStr::FromUtf8(paths.front()));
                paths.erase(paths.begin());
                return CFileSelector::kChosen;
            }
            // Finishing the entry as a user would: a file the test offers
            // for what the chooser lists.
            if (pickFile && !m_closing && m_answer == EDialogAnswer::kOk)
                if (const std::string file = pickFile(selector); !file.empty()) {
                    chosen.push_back(CStr::FromUtf8(file));
                    if (m_current)
                        m_current->opened.back().text += " -> " + file;
                    return CFileSelector::kChosen;
                }
            return CFileSelector::kCancelled;
        });
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { AnswerModal(); });
        m_timer.start(5);
    }
    ~CMenuWalker() { CFileSelector::SetDialogRunner({}); }
    CMenuWalker(const CMenuWalker&) = delete;
    CMenuWalker& operator=(const CMenuWalker&) = delete;

    // Chooses the entry at path and closes what it opened (child frames
    // stay open when keepWindows is set).
    SEntryOutcome Choose(const std::string& path, EDialogAnswer answer, bool keepWindows = false)
    {
        SEntryOutcome outcome;
        outcome.path = path;
        QPointer<QAction> action = FindAction(path);
        if (!action)
            return outcome;
        outcome.found = true;
        if (!action->isEnabled()) {
            outcome.greyed = true;
            return outcome;
        }
        const bool checkedBefore = action->isChecked();
        const std::vector<void*> childrenBefore = Children();
        void* activeBefore = ActiveChild();
        const std::set<QWidget*> topBefore = VisibleTopLevels();
        std::vector<QRect> placesBefore = ChildPlaces();
        const std::map<std::string, std::string> filesBefore = DataRootFiles();
        m_answer = answer;
        m_current = &outcome;
        action->trigger();
        Settle(m_loop, 10);
        // An entry for a window already in front, or arranging windows
        // already arranged, shows nothing new: it is chosen again after
        // another window came to the front and moved, as a user would try.
        const auto unchanged = [&]() {
            const QPointer<QAction> now = FindAction(path);
            return outcome.opened.empty() && Children().size() == childrenBefore.size() &&
                   ActiveChild() == activeBefore && ChildPlaces() == placesBefore && VisibleTopLevels() == topBefore &&
                   now && now->isChecked() == checkedBefore;
        };
        if (unchanged() && Children().size() >= 2) {
            void* other = Children().back();
            ui::GetMainWindow()->ActivateChild(other);
            if (QMdiSubWindow* sub = SubWindowOf(*static_cast<QWidget*>(other)))
                sub->move(sub->pos() + QPoint(17, 11));
            Settle(m_loop);
            activeBefore = ActiveChild();
            placesBefore = ChildPlaces();
            if (QPointer<QAction> again = FindAction(path); again && again->isEnabled())
                again->trigger();
            Settle(m_loop, 10);
        }
        outcome.arranged = ChildPlaces() != placesBefore && Children().size() == childrenBefore.size();
        for (void* child : childrenBefore) {
            const std::vector<void*> now = Children();
            outcome.closed = outcome.closed || std::find(now.begin(), now.end(), child) == now.end();
        }
        for (const auto& [file, stamp] : DataRootFiles()) {
            const auto before = filesBefore.find(file);
            if (before == filesBefore.end() || before->second != stamp)
                outcome.written.push_back(file);
        }
        m_current = nullptr;

        // Child frames it opened: pictured, then closed by their close box.
        m_answer = EDialogAnswer::kCancel;
        m_closing = true;
        for (void* child : Children()) {
            if (std::find(childrenBefore.begin(), childrenBefore.end(), child) != childrenBefore.end())
                continue;
            auto* widget = static_cast<QWidget*>(child);
            SOpened opened{"window", WindowTitleOf(*widget), std::string(), Picture(*widget, outcome)};
            outcome.opened.push_back(opened);
            if (onOpened)
                onOpened(outcome.path, *widget);
            if (keepWindows)
                continue;
            CloseChild(*widget);
            Settle(m_loop);
        }
        if (void* active = ActiveChild(); active && active != activeBefore)
            outcome.activated = std::find(childrenBefore.begin(), childrenBefore.end(), active) != childrenBefore.end();
        // Other windows (notices, modeless dialogs) it showed.
        for (QWidget* top : VisibleTopLevels()) {
            if (topBefore.count(top) != 0)
                continue;
            SOpened opened{qobject_cast<QMessageBox*>(top) ? "message" : "window", top->windowTitle().toStdString(),
                           LabelTexts(*top), Picture(*top, outcome)};
            outcome.opened.push_back(opened);
            if (onOpened)
                onOpened(outcome.path, *top);
            top->close();
            Settle(m_loop);
        }
        m_closing = false;
        if (QPointer<QAction> after = FindAction(path)) {
            outcome.checkChanged = after->isChecked() != checkedBefore;
            outcome.checkedAfter = after->isChecked();
        }
        return outcome;
    }

    // The start of the pictures' names from now on.
    void SetPicturePrefix(std::string prefix) { m_prefix = std::move(prefix); }

    // Paths for the file choosers, taken in order (none queued: cancelled).
    std::vector<std::string> paths;
    // A test's own answer to a dialog it expects: true when it took it.
    std::function<bool(QDialog&)> handler;
    // Called with each opened window or dialog before it is closed.
    std::function<void(const std::string& path, QWidget& window)> onOpened;
    // A file for a chooser when dialogs are answered with OK (empty:
    // cancelled).
    std::function<std::string(CFileSelector& selector)> pickFile;

private:
    // Opens only the menus on the entry's path, as a user does: each opening
    // updates the states of the whole bar, so opening every other menu as
    // well would change nothing but the time a walk takes.
    static QPointer<QAction> FindAction(const std::string& path)
    {
        QMainWindow* main = MainWidget();
        if (!main)
            return nullptr;
        std::vector<QPointer<QMenu>> menus;
        for (QAction* top : main->menuBar()->actions())
            if (top->menu())
                menus.emplace_back(top->menu());
        for (const QPointer<QMenu>& menu : menus) {
            if (!menu)
                continue;
            const std::string title = PlainMenuText(menu->title());
            if (path.rfind(title + " > ", 0) != 0)
                continue;
            if (QPointer<QAction> found = FindUnder(*menu, title, path))
                return found;
        }
        return nullptr;
    }
    static QPointer<QAction> FindUnder(QMenu& menu, const std::string& prefix, const std::string& path)
    {
        Q_EMIT menu.aboutToShow();
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                continue;
            const std::string p = prefix + " > " + PlainMenuText(action->text());
            if (QMenu* sub = action->menu()) {
                if (path.rfind(p + " > ", 0) == 0)
                    if (QPointer<QAction> found = FindUnder(*sub, p, path))
                        return found;
            } else if (p == path) {
                return action;
            }
        }
        return nullptr;
    }

    static std::vector<void*> Children()
    {
        ui::IMainWindow* main = ui::GetMainWindow();
        return main ? main->GetChildrenByStacking() : std::vector<void*>();
    }
    static void* ActiveChild()
    {
        ui::IMainWindow* main = ui::GetMainWindow();
        return main ? main->GetActiveChild() : nullptr;
    }

    // Each file under the data root with its time and size (the program
    // log left out: it grows with everything).
    static std::map<std::string, std::string> DataRootFiles()
    {
        namespace fs = std::filesystem;
        std::map<std::string, std::string> files;
        std::error_code error;
        const fs::path root(os::GetDataRoot());
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
            if (!it->is_regular_file(error) || it->path().extension() == ".log")
                continue;
            const auto time = fs::last_write_time(it->path(), error).time_since_epoch().count();
            files[fs::relative(it->path(), root, error).string()] = std::to_string(time) + "/" +
                                                                    std::to_string(it->file_size(error));
        }
        return files;
    }

    static std::set<QWidget*> VisibleTopLevels()
    {
        std::set<QWidget*> tops;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != MainWidget())
                tops.insert(w);
        return tops;
    }

    static std::string LabelTexts(const QWidget& widget)
    {
        std::string text;
        for (const QLabel* label : widget.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                text += (text.empty() ? "" : " | ") + label->text().toStdString();
        return text;
    }

    static std::string WindowTitleOf(const QWidget& widget)
    {
        for (const QWidget* w = &widget; w; w = w->parentWidget())
            if (auto* sub = qobject_cast<const QMdiSubWindow*>(w))
                return sub->windowTitle().toStdString();
        return widget.windowTitle().toStdString();
    }

    static QMdiSubWindow* SubWindowOf(QWidget& widget)
    {
        for (QWidget* w = &widget; w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
                return sub;
        return nullptr;
    }

    static void CloseChild(QWidget& widget)
    {
        if (QMdiSubWindow* sub = SubWindowOf(widget))
            sub->close();
        else
            widget.close();
    }

    static std::vector<QRect> ChildPlaces()
    {
        std::vector<QRect> places;
        for (void* child : Children())
            if (QMdiSubWindow* sub = SubWindowOf(*static_cast<QWidget*>(child)))
                places.push_back(sub->geometry());
        return places;
    }

    std::string Picture(QWidget& widget, const SEntryOutcome& outcome)
    {
        std::string name = m_prefix + "_";
        for (char c : outcome.path)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        name += "_" + std::to_string(outcome.opened.size()) + ".png";
        const std::string file = OutputFile(name);
        widget.grab().save(QString::fromStdString(file));
        return file;
    }

    static QAbstractButton* ButtonOf(QDialog& dialog, unsigned id, std::initializer_list<const char*> texts)
    {
        if (auto* byId = dialog.findChild<QAbstractButton*>(QString::number(id)); byId && byId->isEnabled())
            return byId;
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
            for (const char* text : texts)
                if (b->isEnabled() && b->isVisible() && b->text().remove('&') == QLatin1String(text))
                    return b;
        return nullptr;
    }

    void AnswerModal()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A progress dialog asks nothing; it ends with its work.
        if (!dialog || qobject_cast<QProgressDialog*>(dialog) || m_busy)
            return;
        if (handler && !m_closing && handler(*dialog))
            return;
        const bool seen = std::any_of(m_seen.begin(), m_seen.end(),
                                      [dialog](const QPointer<QDialog>& p) { return p == dialog; });
        if (!seen) {
            m_seen.emplace_back(dialog);
            SOpened opened{qobject_cast<QMessageBox*>(dialog) ? "message" : "dialog",
                           dialog->windowTitle().toStdString(), LabelTexts(*dialog), std::string()};
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                opened.text = box->text().toStdString();
            if (m_current) {
                opened.picture = Picture(*dialog, *m_current);
                m_current->opened.push_back(opened);
                if (onOpened) {
                    m_busy = true;
                    onOpened(m_current->path, *dialog);
                    m_busy = false;
                }
            }
        }
        QPointer<QDialog> target(dialog);
        QAbstractButton* button = nullptr;
        if (m_closing) {
            // Closing what the entry opened keeps nothing it changed.
            button = ButtonOf(*dialog, ui::kIdCancel, {"No", "Cancel", "Close", "OK"});
        } else if (m_answer == EDialogAnswer::kOk && !seen) {
            button = ButtonOf(*dialog, ui::kIdOk, {"OK", "Yes", "Finish", "Close"});
        } else if (m_answer == EDialogAnswer::kCloseBox && !seen) {
            QTimer::singleShot(0, dialog, [target]() {
                if (target)
                    target->close();
            });
            return;
        } else {
            button = ButtonOf(*dialog, ui::kIdCancel, {"Cancel", "No", "Close", "OK"});
        }
        // Answered from the loop: a box the answer opens then comes up
        // outside this timer's call, where the timer can answer it.
        QTimer::singleShot(0, dialog, [target, button = QPointer<QAbstractButton>(button)]() {
            if (!target || !target->isVisible())
                return;
            if (button)
                button->click();
            else
                target->reject();
        });
    }

    os::CTestEventLoop& m_loop;
    std::string m_prefix;
    QTimer m_timer;
    EDialogAnswer m_answer = EDialogAnswer::kCancel;
    bool m_closing = false;
    bool m_busy = false;
    SEntryOutcome* m_current = nullptr;
    std::vector<QPointer<QDialog>> m_seen;
};

} // namespace progtest
