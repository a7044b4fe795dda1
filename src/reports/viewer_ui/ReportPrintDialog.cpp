#include "reports/viewer_ui/ReportPrintDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSubsystem.h"
#include "reports/framework/CReportModel.h"
#include "reports/viewer_ui/PaintDeviceMetrics.h"

#include <algorithm>

namespace {

constexpr int kPrintDialogReportsHeader = 3067;
constexpr int kPrintDialogTitle = 51311;
constexpr int kPrintDialogButtonTexts[4] = {3008, 3009, 3018, 3019};
constexpr int kPrintPreviewTitle = 49001;
// The folder kind of saved reports (the data root's "data").
constexpr std::int32_t kPrintProposalFolderKind = 10;

// The toolkit's print dialog (Print in the preview) proposes a PDF file
// named after the printer's document in the working folder when that lies
// in the home folder, else "print.pdf" in the home folder. While the
// preview runs the working folder is the data root's folder of reports, and
// the document is named after the report; the folder before comes back.
class CPrintFileProposal {
public:
    CPrintFileProposal(QPrinter& printer, const CReportModel& model) : m_previous(QDir::currentPath())
    {
        // A title naming the sample's path ("Report: /.../SAMPLE.SMP")
        // gives its file's name.
        QString name = ToReportQString(model.GetTitle());
        name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
        if (!name.trimmed().isEmpty())
            printer.setDocName(name);
        if (CFileSubsystem* files = GetFileSubsystem()) {
            const QString folder = ToReportQString(files->GetSelectorInfo(kPrintProposalFolderKind).GetFolder());
            m_changed = !folder.isEmpty() && QDir(folder).exists() && QDir::setCurrent(folder);
        }
    }
    ~CPrintFileProposal()
    {
        if (m_changed)
            QDir::setCurrent(m_previous);
    }
    CPrintFileProposal(const CPrintFileProposal&) = delete;
    CPrintFileProposal& operator=(const CPrintFileProposal&) = delete;

private:
    QString m_previous;
    bool m_changed = false;
};

} // namespace

CReportPrintDialog::CReportPrintDialog(const CReportModel& model, std::function<bool(const CStr&)> isShown,
                                       CStr current, QWidget* parent)
    : QDialog(parent), m_choice(model), m_isShown(std::move(isShown)), m_current(std::move(current))
{
    // The title names the command; the list is headed as the reports it
    // offers.
    setWindowTitle(ToReportQString(CStr(kPrintDialogTitle)));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(ToReportQString(CStr(kPrintDialogReportsHeader)), this);
    layout->addWidget(heading);
    m_list = new QListWidget(this);
    heading->setBuddy(m_list);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    for (std::size_t i = 0; i < m_choice.GetRowCount(); ++i)
        m_list->addItem(ToReportQString(m_choice.GetRowName(i)));
    layout->addWidget(m_list);
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QPushButton(ToReportQString(CStr(kPrintDialogButtonTexts[i])), this);
        row->addWidget(m_buttons[i]);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] {
            TakeSelection();
            if (i == 0)
                m_choice.SelectAll();
            else if (i == 1)
                m_choice.SelectNone();
            else if (i == 2)
                m_choice.SelectShown(m_isShown);
            else
                m_choice.SelectCurrent(m_current);
            ShowChoice();
        });
    }
    layout->addLayout(row);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CReportPrintDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CReportPrintDialog::reject);
    layout->addWidget(box);
    // It opens on the reports the frame shows, so OK at once prints what
    // the user sees instead of asking for a choice.
    m_choice.SelectShown(m_isShown);
    ShowChoice();
}

void CReportPrintDialog::ShowChoice()
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setSelected(m_choice.IsSelected(static_cast<std::size_t>(i)));
}

void CReportPrintDialog::TakeSelection()
{
    for (int i = 0; i < m_list->count(); ++i)
        m_choice.Select(static_cast<std::size_t>(i), m_list->item(i)->isSelected());
}

void CReportPrintDialog::accept()
{
    TakeSelection();
    if (!m_choice.Accept(this))
        return;
    QDialog::accept();
}

void LimitReportPrinterDialog(QPrintDialog& dialog)
{
    // The reports are chosen in the list before, and their pages are only
    // counted once the printer's page is known: a page range, a selection
    // or the current page cannot be asked for here. A file is written
    // through the report list's Save As (a PDF).
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
}

namespace {

// The preview's wanted size, shrunk to the screen that holds its owner and
// placed wholly on it, room left above for the title bar a window manager
// adds: at a fixed 900 x 760 it reached past a 768-pixel screen's bottom.
void FitPreviewOnScreen(QWidget& preview, const QWidget* parent)
{
    constexpr int kTitleBar = 32;
    constexpr int kBorder = 8;
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        preview.resize(900, 760);
        return;
    }
    const QRect room = screen->availableGeometry();
    const QSize size(std::min(900, room.width() - 2 * kBorder), std::min(760, room.height() - kTitleBar - kBorder));
    preview.resize(size);
    preview.move(room.left() + (room.width() - size.width()) / 2,
                 room.top() + kTitleBar + (room.height() - kTitleBar - kBorder - size.height()) / 2);
}

} // namespace

int PrintReportsWithDialog(CReportPrintCommand& command, CReportModel& model,
                           std::function<bool(const CStr&)> isShown, const CStr& current, QWidget* parent)
{
    if (command.IsPrinting())
        return 0;
    CReportPrintDialog choice(model, std::move(isShown), current, parent);
    if (choice.exec() != QDialog::Accepted)
        return 0;
    QPrinter printer;
    QPrintDialog dialog(&printer, parent);
    LimitReportPrinterDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    return command.Print(model, choice.GetChoice().GetChosenNames(), printer);
}

void ConnectReportPreview(QPrintPreviewDialog& preview, CReportPrintCommand& command, CReportModel& model,
                          std::vector<CStr> names)
{
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&command, &model, names = std::move(names)](QPrinter* printer) {
                         if (printer)
                             command.Print(model, names, *printer);
                     });
}

bool PreviewReportsWithDialog(CReportPrintCommand& command, CReportModel& model,
                              std::function<bool(const CStr&)> isShown, const CStr& current, QWidget* parent)
{
    if (command.IsPrinting())
        return false;
    CReportPrintDialog choice(model, std::move(isShown), current, parent);
    choice.setWindowTitle(ToReportQString(CStr(kPrintPreviewTitle)));
    if (choice.exec() != QDialog::Accepted)
        return false;
    // The printer Print starts from, so the preview's pages are the ones
    // Print lays out.
    QPrinter printer;
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(ToReportQString(CStr(kPrintPreviewTitle)));
    FitPreviewOnScreen(preview, parent);
    ConnectReportPreview(preview, command, model, choice.GetChoice().GetChosenNames());
    const CPrintFileProposal proposal(printer, model);
    preview.exec();
    return true;
}
