#include "platform/ui/CMessageBoxPresenter.h"
#include "platform/ui/DialogParent.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WaitCursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>

#include <vector>

namespace ui {

namespace {

const QString kAppName = QStringLiteral("Porosa");

// A box with one button (an error, a notice: OK alone) shows it in the
// middle of its foot; the style's row puts it at the right, where it reads
// as one of a pair whose other half is missing. Boxes of two or three
// buttons keep the style's order and place.
void CentreALoneButton(QMessageBox& box)
{
    if (box.buttons().size() != 1)
        return;
    if (auto* row = box.findChild<QDialogButtonBox*>())
        row->setCenterButtons(true);
}

} // namespace

struct CMessageBoxPresenter::SState {
    std::vector<QPointer<QMessageBox>> notices;
    QPointer<QPlainTextEdit> log;

    void Prune()
    {
        std::erase_if(notices, [](const QPointer<QMessageBox>& p) { return p.isNull() || !p->isVisible(); });
    }
};

CMessageBoxPresenter::CMessageBoxPresenter() : m_state(std::make_unique<SState>()) {}

CMessageBoxPresenter::~CMessageBoxPresenter()
{
    if (GetLogUIPresenter() == this)
        SetLogUIPresenter(nullptr);
    for (auto& n : m_state->notices)
        delete n.data();
    delete m_state->log.data();
}

void CMessageBoxPresenter::RestoreMainWindow()
{
    auto* w = m_mainWindow;
    if (w && w->isMinimized())
        w->showNormal();
}

bool CMessageBoxPresenter::IsNoticeShowing(const CStr& text)
{
    m_state->Prune();
    const QString q = ToQ(text);
    for (auto& n : m_state->notices)
        if (n->text() == q)
            return true;
    return false;
}

void CMessageBoxPresenter::ShowNotice(const CStr& text, int layout)
{
    auto* box = new QMessageBox(layout == 0 ? QMessageBox::Information : QMessageBox::Warning, kAppName, ToQ(text),
                                QMessageBox::Ok, DialogParentFor(m_mainWindow));
    BringToFrontWhenShown(box);
    // Set before the text is: a message quotes names from files and servers.
    box->setTextFormat(Qt::PlainText);
    box->setText(ToQ(text));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    CentreALoneButton(*box);
    box->show();
    m_state->notices.emplace_back(box);
}

bool CMessageBoxPresenter::ReplaceNoticeText(const CStr& oldText, const CStr& newText)
{
    m_state->Prune();
    const QString q = ToQ(oldText);
    for (auto& n : m_state->notices) {
        if (n->text() == q) {
            n->setText(ToQ(newText));
            return true;
        }
    }
    return false;
}

int CMessageBoxPresenter::ShowBox(const CStr& text, EMessageKind kind, WindowHandle owner)
{
    if (m_boxOpen)
        return 0;  // one box at a time
    // The owner given when it is shown, else the window that asks now (a
    // dialog asking over the main window), else the main window: never an
    // invisible one, whose box a window manager may put behind the main
    // window.
    QWidget* parent = DialogParentFor(owner);
    if (!parent)
        parent = m_mainWindow;
    // On the heap and watched: the owner may go away while the box runs.
    QPointer<QMessageBox> holder = new QMessageBox(parent);
    QMessageBox& box = *holder;
    box.setWindowTitle(kAppName);
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQ(text));
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    BringToFrontWhenShown(&box);
    switch (kind) {
    case EMessageKind::YesNo:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case EMessageKind::YesNoCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case EMessageKind::OkCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    default:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    CentreALoneButton(box);
    m_boxOpen = true;
    const CAskingPointer pointer;
    const int r = box.exec();
    m_boxOpen = false;
    delete holder.data();
    if (r == QMessageBox::No)
        return kAnswerNo;
    if (r == QMessageBox::Cancel)
        return kAnswerCancel;
    if (r == QMessageBox::Yes || r == QMessageBox::Ok)
        return kAnswerYes;
    // Closed without a button (Escape): the declining answer of the kind.
    return DeclinedAnswer(kind);
}

void CMessageBoxPresenter::CreateLogWindow(const std::vector<CStr>& recentLines)
{
    if (m_state->log)
        return;
    auto* log = new QPlainTextEdit();
    log->setReadOnly(true);
    log->setWindowTitle(kAppName);
    log->resize(640, 360);
    for (const CStr& l : recentLines)
        log->appendPlainText(ToQ(l));
    m_state->log = log;
}

void CMessageBoxPresenter::ShowLogWindow(bool show)
{
    if (m_state->log)
        m_state->log->setVisible(show);
}

void CMessageBoxPresenter::AddLogLine(const CStr& line)
{
    if (m_state->log)
        m_state->log->appendPlainText(ToQ(line));
}

int CMessageBoxPresenter::GetNoticeCount() const
{
    m_state->Prune();
    return static_cast<int>(m_state->notices.size());
}

bool CMessageBoxPresenter::IsLogWindowVisible() const
{
    return m_state->log && m_state->log->isVisible();
}

int CMessageBoxPresenter::GetLogLineCount() const
{
    return m_state->log ? m_state->log->document()->blockCount() : 0;
}

} // namespace ui
