#include "reports/isotherm_ui/CAlphaSInteractiveEditor.h"

#include <QFrame>
#include <QHeaderView>
#include <QLayout>
#include <QScrollArea>
#include <QTableWidget>

#include <algorithm>
#include <utility>

namespace {
constexpr int kTextAlphaSInteractiveTitle = 7286;
constexpr double kAlphaSWindowMaximum = 1000.0;
// Rows of the reference grid always in sight below its headings.
constexpr int kReferenceRowsShown = 4;

std::pair<double, double> AlphaSShownWindow(const CAlphaSReportType& type)
{
    return {type.lowerBound, type.upperBound};
}

void StoreAlphaSWindow(CAlphaSReportType& type, double lower, double upper)
{
    auto clamp = [](double v) { return std::clamp(v, 0.0, kAlphaSWindowMaximum); };
    type.SetAlphaSRange(clamp(lower), clamp(upper));
}

// The reference grid keeps its headings and a few rows in sight: squeezed
// to the quadrant of a small screen it showed half its headings and no row.
// The form scrolls in its quadrant instead.
QWidget* PlaceAlphaSForm(QWidget& editor, QWidget& form)
{
    if (auto* grid = form.findChild<QTableWidget*>()) {
        const int rows = grid->verticalHeader()->defaultSectionSize() * kReferenceRowsShown;
        grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height() + rows + 2 * grid->frameWidth());
    }
    // No side margins: the quadrant (450 px, less the vertical scroll bar)
    // already stands apart from the graphs, and with them the form scrolled
    // sideways by a few pixels.
    if (QLayout* layout = form.layout()) {
        const QMargins margins = layout->contentsMargins();
        layout->setContentsMargins(0, margins.top(), 0, margins.bottom());
    }
    auto* scroll = new QScrollArea(&editor);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    form.setWindowFlags(Qt::Widget);
    scroll->setWidget(&form);
    form.show();
    scroll->show();
    return scroll;
}

CStoredAxisCorners AlphaSXCorners(CAlphaSReportType& type)
{
    return CStoredAxisCorners(type.plot, 0.0, kAlphaSWindowMaximum);
}

} // namespace

CAlphaSInteractiveEditor::CAlphaSInteractiveEditor(CAlphaSReportType* type, CIsothermReportType* isotherm,
                                                   std::shared_ptr<GADList> dataSets, QWidget* parent)
    : CFitWindowInteractiveEditor(type, isotherm, std::move(dataSets), parent, kTextAlphaSInteractiveTitle,
                                  {&AlphaSShownWindow, &StoreAlphaSWindow, &PlaceAlphaSForm, &AlphaSXCorners})
{
}
