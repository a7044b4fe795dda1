/*
 * Binds each pane index to a window, its graph or table and its error report, and keeps the three
 * in step. An editor first creates its panes, then calls Refresh after a calculation and
 * LayoutPanes on a size change. A drag travels from the range window through OnRangeChanged to the
 * editor's OnPaneRangeChanged. Graphs, tables and the report model are owned here, while windows
 * are children of the host held by weak pointers, so both sides may delete them. The errorShown
 * flag of a pane decides, at every layout, whether its own window or its error window is visible.
 */
#include "reports/editors_ui/CInteractive.h"

#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <limits>

#include "datafiles/CFileSubsystem.h"
#include "foundation/CFormat.h"
#include "reports/editors/InteractiveReportRules.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportGridDefaults.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/viewer/ReportFonts.h"
#include "reports/viewer_ui/CRSGraphAxisDlg.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/QtReportMetrics.h"

namespace {
// The right edge every table here is built with. FitTableToPane replaces the column widths of the
// two result tables later; error tables are not refitted.
constexpr int kTableRight = 450;
constexpr double kErrorLabelShare = 0.2;
// A line shown without a label takes nearly the whole width.
constexpr double kUnlabelledShare = 0.02;
constexpr std::uint8_t kItemFlagFocusable = 0x08;
constexpr int kHundredths = 100;
constexpr std::int32_t kColumnGap = 6;

// The width (hundredths of an inch) a column needs for its longest text on
// one line, with the gap the table keeps between its columns.
std::int32_t NeededWidth(STableColumnInfo& column, const IDeviceMetrics& device, const SDeviceFont& font)
{
    // The result is rounded up, never down. With a widest text of 95 pixels at 96 pixels per inch,
    // (96 * 100 + 95) / 96 gives 100, and the gap makes it 106. A column without rows still needs
    // one pixel and the gap.
    int widest = 0;
    for (std::size_t r = 0; r < column.GetRowCount(); ++r)
        widest = std::max(widest, device.TextExtent(font, column.GetCellText(r)).cx);
    const int ppi = std::max(1, device.PixelsPerInchX());
    // A cell draws its text kColumnGap hundredths narrower than its column;
    // one pixel more against rounding.
    return ((widest + 1) * kHundredths + ppi - 1) / ppi + kColumnGap;
}

// Fits a label and value table to the part of its pane that shows it (less
// a vertical scroll bar when the pane shows one): the columns keep their shares of the width unless a
// value needs more than its share leaves it; then the labels give up what
// they do not need, so a value (a slope with its error and unit, a warning)
// stays on one line.
void FitTableToPane(CReportOptionsTable& table, CReportTypeWin& window)
{
    CReportTableData* data = table.GetTable();
    if (data == nullptr)
        return;
    const int ppi = std::max(1, window.logicalDpiX());
    // From the window's own width: its viewport follows only when shown.
    const QScrollBar* bar = window.verticalScrollBar();
    // isVisibleTo asks whether the bar would show once the window does, so the width is also right
    // for a pane that is still hidden.
    const int pixels = window.width() - 2 * window.frameWidth() -
                       (bar != nullptr && bar->isVisibleTo(&window) ? bar->sizeHint().width() : 0);
    // The item rectangle counts its right edge: one hundredth less.
    const std::int32_t total = std::max(0, pixels * kHundredths / ppi - 1);
    std::int32_t label = static_cast<std::int32_t>(total * table.GetLabelShare());
    const rview::CQtDeviceMetrics device(ppi, std::max(1, window.logicalDpiY()));
    const SDeviceFont font = ToDeviceFont(data->GetDataFont(), device);
    std::int32_t labelNeed = 0;
    std::int32_t valueNeed = 0;
    // Columns are recognised by the data column they are bound to, not by their position. A need
    // stays 0 when its column is not found, and the shares then stand.
    for (std::size_t i = 0; i < data->GetColumnCount(); ++i)
        if (STableColumnInfo* c = data->GetColumn(i); c != nullptr && c->bound != nullptr) {
            if (c->bound == table.GetLabelColumn())
                labelNeed = NeededWidth(*c, device, font);
            else if (c->bound == table.GetValueColumn())
                valueNeed = NeededWidth(*c, device, font);
        }
    // With total 499, label 249, a label need of 150 and a value need of 300, the label shrinks to
    // 199 and the value gets its 300. With a label need of 230 the label stops at 230 and the
    // value has to do with 269: a label is never cut below its need to make room, and never grows
    // beyond its share.
    if (valueNeed > total - label)
        label = std::max(std::min(labelNeed, label), total - valueNeed);
    table.SetColumnWidths(label, total - label);
    // The window holds its one item at the rectangle it first laid it out
    // at: released, the next layout takes the new width.
    window.ArrangeItems(0);
}
} // namespace

// The model exists even without a host, so GetReportModel can be called in either case; only the
// template size then keeps its default.
CInteractive::CInteractive(QWidget* host) : m_host(host), m_model(std::make_unique<CReportModel>())
{
    if (host != nullptr)
        m_layout.SetTemplateSize(host->width(), host->height());
}

void CInteractive::PlaceScrolledForm(QWidget* form, int maxHeight)
{
    if (form == nullptr || m_host == nullptr)
        return;
    const QSize hint = form->sizeHint();
    // The scroll area does not resize its widget by default, so the form must have its full size
    // before it is handed over.
    form->resize(hint);
    auto* scroll = new QScrollArea(m_host);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    const int height = std::min(hint.height(), maxHeight);
    // The width of the vertical bar is added so that showing it does not cover the form and call
    // up a horizontal bar too. A form 300 wide and 700 high with maxHeight 500 gives an area 500
    // high and 300 plus the bar wide.
    scroll->setGeometry(0, 0, hint.width() + scroll->verticalScrollBar()->sizeHint().width(), height);
    scroll->show();
    form->show();
    // The split is computed from the template size, so it has to be the size of the area, not of
    // the host or the whole form.
    m_layout.SetTemplateSize(scroll->width(), height);
}

// Windows the host has already destroyed have left null pointers, and deleting those does nothing.
// Override windows and those passed to LayoutPanes as extra belong to others and are left alone.
CInteractive::~CInteractive()
{
    // Windows first: they observe the graphs and reports released below.
    for (SPane& pane : m_panes) {
        delete pane.window.data();
        delete pane.errorWindow.data();
    }
    delete m_table.window.data();
    delete m_secondTable.window.data();
}

// Without a file subsystem there is no restriction to ask about, so the mouse is allowed.
bool CInteractive::MouseAllowed()
{
    const CFileSubsystem* files = GetFileSubsystem();
    return files == nullptr || !files->IsRestricted();
}

void CInteractive::OnRangeChanged(int pane, bool final, double lower, double upper)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    // A pane that is not live drops the intermediate positions of a drag and passes on the final
    // one; a live pane passes both.
    if (m_panes[pane].live || final)
        OnPaneRangeChanged(pane, lower, upper);
}

void CInteractive::CreateRangeGraphPane(int pane, bool live)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    m_panes[pane].live = live;
    m_panes[pane].graph = std::make_unique<CReportGraphData>();
    FinishGraphPane(pane, new CReportGraphRangeWin(m_host));
}

void CInteractive::CreateGraphPane(int pane, bool live)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    m_panes[pane].live = live;
    m_panes[pane].graph = std::make_unique<CReportGraphData>();
    // The window of a range pane without a range: it has the panes' context
    // menu (the editor's entries, then the graph's own) and the graph's
    // zoom band as every pane has them (not for a restricted user); with no
    // range to drag and no points to leave out, its handles and point
    // marking stay off.
    auto* window = new CReportGraphRangeWin(m_host);
    window->SetHandlesEnabled(false);
    window->SetMarkingEnabled(false);
    FinishGraphPane(pane, window);
}

// The order matters. The graph is set up completely before the window is attached to it, and the
// kept axis choices come after InitPaneGraph and the grid defaults, which would otherwise
// overwrite them. InitPaneGraph and RestoreAxisChoices are virtual, so panes can only be created
// once the derived editor is constructed, not from this class's constructor.
void CInteractive::FinishGraphPane(int pane, CReportGraphWin* window)
{
    CreateErrorPane(pane, CStr(kTextError));
    CReportGraphData& graph = *m_panes[pane].graph;
    graph.ClearAnchors();
    graph.SetFlagBits(CReportGraphRangeWin::kMouseFlag, MouseAllowed());
    InitPaneGraph(pane, *m_model, graph);
    // An editor's graph shows the grid the printed report shows: the
    // program's graph-grid settings, given once as the graph is built so a
    // later change the user makes to an axis stays.
    ApplyGraphGridDefaults(graph);
    RestoreAxisChoices(pane, graph);
    KeepAxisChoicesOf(*window, pane);
    m_panes[pane].window = window;
    window->setWindowTitle(QString::fromStdU16String(graph.GetName().Str()));
    window->AttachGraph(&graph, &m_model->GetColumns());
    if (auto* range = dynamic_cast<CReportGraphRangeWin*>(window))
        range->AddContext(this);
    window->show();
    window->OnGraphChanged();
}

void CInteractive::KeepAxisChoicesOf(CReportGraphWin& window, int graph)
{
    // The function is stored in the window and refers to this editor, so the window must not open
    // its axis dialog after the editor is gone. A cancelled dialog returns false and keeps
    // nothing.
    window.editAxis = [this, &window, graph](CRSGraphAxisData& axis, CRSGraphAxisView* view) {
        if (!RunGraphAxisDialog(axis, view, &window))
            return false;
        KeepAxisChoice(graph, axis);
        return true;
    };
}

void CInteractive::CreateTablePane(int pane, double labelShare)
{
    CreateTablePane(pane, labelShare, CStr(kTextTableTitle));
}

// Setting m_table.pane claims the quadrant for GetPaneWindow, Refresh and LayoutPanes. If the
// model yields no report, the window is still created and placed, but without a table Refresh
// passes it over.
void CInteractive::CreateTablePane(int pane, double labelShare, const CStr& title)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    CreateErrorPane(pane, title);
    m_table.pane = pane;
    CReportTypeData* report = m_model->AddReportTypeData(title);
    m_table.window = new CReportTypeWin(CReportTypeWin::kBody, m_host);
    if (report != nullptr) {
        m_table.table = std::make_unique<CReportOptionsTable>(report, title, 0, kTableRight, *m_model);
        m_table.table->SetLabelShare(labelShare);
        if (CReportTableData* t = m_table.table->GetTable())
            t->SetFlagBits(kItemFlagFocusable, true);
        m_table.window->SetReport(report);
        m_table.window->setWindowTitle(QString::fromStdU16String(report->GetName().Str()));
    } else {
        m_table.window->setWindowTitle(QStringLiteral("eEmptyTop"));
    }
    m_table.window->show();
}

// Unlike CreateTablePane this builds no error report for the pane; ShowPaneError has a report to
// show there only after a separate CreateErrorPane.
void CInteractive::CreateSecondTablePane(int pane, double labelShare, const CStr& title)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    m_secondTable.pane = pane;
    CReportTypeData* report = m_model->AddReportTypeData(title);
    m_secondTable.window = new CReportTypeWin(CReportTypeWin::kBody, m_host);
    if (report != nullptr) {
        m_secondTable.table = std::make_unique<CReportOptionsTable>(report, title, 0, kTableRight, *m_model);
        m_secondTable.table->SetLabelShare(labelShare);
        m_secondTable.window->SetReport(report);
    }
    m_secondTable.window->show();
}

void CInteractive::CreateErrorPane(int pane, const CStr& message)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    SPane& p = m_panes[pane];
    // The pane number makes the name unique within the model, so FindReport below finds the report
    // of this pane and not that of another.
    const CStr name = (CFormat(u"%s%d") % CStr(kTextError) % pane).Str();
    // A repeated call replaces the old error pane. The window goes first, then the table, then the
    // report both of them use.
    delete p.errorWindow.data();
    p.errorTable.reset();
    if (CReportTypeData* old = m_model->FindReport(name))
        m_model->RemoveReport(old);
    CReportTypeData* report = m_model->AddReportTypeData(name);
    p.errorWindow = new CReportTypeWin(CReportTypeWin::kBody, m_host);
    if (report != nullptr) {
        p.errorTable = std::make_unique<CReportOptionsTable>(report, message, 0, kTableRight, *m_model);
        if (CReportTableData* t = p.errorTable->GetTable())
            t->SetFlagBits(kItemFlagFocusable, false);
        p.errorTable->SetLabelShare(kErrorLabelShare);
        p.errorWindow->SetReport(report);
        p.errorWindow->setWindowTitle(QString::fromStdU16String(name.Str()));
    } else {
        p.errorWindow->setWindowTitle(QStringLiteral("EmptyError"));
    }
    p.errorWindow->hide();
    p.errorShown = false;
}

void CInteractive::ShowPaneError(const CStr& message, const CStr& title, int pane)
{
    ShowPaneError(message, title, pane, CStr(kTextError));
}

// An empty label moves nearly all the width to the message: the label share drops from 0.2 to
// 0.02. An empty message still adds one blank row and clears the title, so no earlier error text
// remains. The flag is set even when the pane has no error window, and the pane's own window is
// hidden all the same.
void CInteractive::ShowPaneError(const CStr& message, const CStr& title, int pane, const CStr& label)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    SPane& p = m_panes[pane];
    p.errorShown = true;
    if (p.errorTable) {
        p.errorTable->SetLabelShare(label.Str().empty() ? kUnlabelledShare : kErrorLabelShare);
        p.errorTable->ClearColumns();
        if (message.Str().empty()) {
            p.errorTable->SetTitle(CStr());
            p.errorTable->AddRow(CStr(), CStr());
        } else {
            p.errorTable->SetTitle(title);
            p.errorTable->AddRow(label, message);
        }
    }
    if (p.errorWindow) {
        p.errorWindow->Layout(5);
        p.errorWindow->Layout(0);
        p.errorWindow->show();
        p.errorWindow->raise();
        p.errorWindow->update();
    }
    if (QWidget* own = GetPaneWindow(pane); own != nullptr && own != p.errorWindow.data())
        own->hide();
}

void CInteractive::HidePaneError(int pane)
{
    // Nothing happens unless an error is shown, so calling this after every good calculation does
    // not bring up a window the editor has hidden itself.
    if (pane < 0 || pane >= kPaneCount || !m_panes[pane].errorShown)
        return;
    SPane& p = m_panes[pane];
    p.errorShown = false;
    if (p.errorWindow)
        p.errorWindow->hide();
    if (QWidget* own = GetPaneWindow(pane)) {
        own->show();
        own->update();
    }
}

void CInteractive::SetPaneRange(int pane, double lower, double upper)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    // The cast yields null for a pane without a graph window, and the call then does nothing. The
    // pane index given to the window comes back with each drag in OnRangeChanged.
    if (auto* range = dynamic_cast<CReportGraphRangeWin*>(m_panes[pane].window.data())) {
        range->SetRangeObserver(lower, upper, this, pane);
        range->OnGraphChanged();
    }
}

QWidget* CInteractive::GetPaneWindow(int pane) const
{
    if (pane < 0 || pane >= kPaneCount)
        return nullptr;
    // A table pane holds kNoPane until it is created, which no valid index equals. Override
    // windows are not considered here, so showing or hiding an error does not touch them.
    if (pane == m_table.pane)
        return m_table.window.data();
    if (pane == m_secondTable.pane)
        return m_secondTable.window.data();
    return m_panes[pane].window.data();
}

CReportGraphData* CInteractive::GetPaneGraph(int pane) const
{
    return pane >= 0 && pane < kPaneCount ? m_panes[pane].graph.get() : nullptr;
}

void CInteractive::SetOverrideWindow(int pane, QWidget* window)
{
    if (pane >= 0 && pane < kPaneCount)
        m_panes[pane].override = window;
}

// The first group added also switches off the default rule in LayoutPanes: from then on, form
// controls in no group stay where they are.
void CInteractive::AddAnchoredGroup(std::vector<QWidget*> windows, int mode)
{
    std::vector<QPointer<QWidget>> held(windows.begin(), windows.end());
    m_groups.emplace_back(std::move(held), mode);
}

bool CInteractive::IsPaneWindow(const QWidget* w) const
{
    // The argument must not be null, since an unused slot holds null too and would match it.
    for (const SPane& p : m_panes)
        if (w == p.window.data() || w == p.errorWindow.data() || w == p.override.data())
            return true;
    return w == m_table.window.data() || w == m_secondTable.window.data();
}

void CInteractive::LayoutPanes(int cx, int cy, const std::array<QWidget*, kPaneCount>& extra)
{
    if (!m_host)
        return;
    // The window of each quadrant.
    std::array<QWidget*, kPaneCount> windows = extra;
    // Later sources replace earlier ones for a quadrant: the extra window, the main range window
    // for pane 3 if there is none, the result tables, the pane's graph, and last the override.
    if (windows[3] == nullptr)
        windows[3] = GetMainRangeWindow();
    if (m_table.pane < kPaneCount)
        windows[m_table.pane] = m_table.window.data();
    if (m_secondTable.pane < kPaneCount)
        windows[m_secondTable.pane] = m_secondTable.window.data();
    for (int i = 0; i < kPaneCount; ++i) {
        if (m_panes[i].window)
            windows[i] = m_panes[i].window.data();
        SPane& p = m_panes[i];
        // Visibility is settled before the override is put in, so an override is only placed, and
        // its visibility stays as the editor set it.
        if (windows[i] != nullptr)
            windows[i]->setVisible(!p.errorShown);
        if (p.errorWindow)
            p.errorWindow->setVisible(p.errorShown);
        if (p.override)
            windows[i] = p.override.data();
    }

    const SInteractiveSplit split = m_layout.Layout(cx, cy);
    for (int i = 0; i < kPaneCount; ++i) {
        SInteractiveRect r = CInteractiveLayout::GetPaneRect(i, split.width, split.height, split.x, split.y);
        // Only the two top panes can be stretched; the error window of the pane takes the same
        // enlarged rectangle.
        if (i == m_fullColumnPane && i < 2)
            r.bottom = split.height;
        const QRect rect(r.left, r.top, r.Width(), r.Height());
        if (windows[i] != nullptr)
            windows[i]->setGeometry(rect);
        if (m_panes[i].errorWindow)
            m_panes[i].errorWindow->setGeometry(rect);
    }
    // The tables are fitted only now because FitTableToPane reads the width the window has just
    // been given.
    for (STablePane* t : {&m_table, &m_secondTable})
        if (t->pane < kPaneCount && t->table && t->window) {
            FitTableToPane(*t->table, *t->window);
            t->window->Layout(5);
            t->window->Layout(0);
        }

    auto moveBy = [](QWidget* w, int mx, int my) {
        // Controls without an area and moves of zero are passed over.
        if (w != nullptr && !w->geometry().isEmpty() && (mx != 0 || my != 0))
            w->move(w->x() + mx, w->y() + my);
    };
    if (!m_groups.empty()) {
        if (split.dx == 0 && split.dy == 0)
            return;
        for (const auto& [group, mode] : m_groups) {
            int mx = 0, my = 0;
            CInteractiveLayout::AnchorMove(mode, split, mx, my);
            // Windows placed in a quadrant already have their final position, so moving them as
            // well would shift them twice.
            for (const QPointer<QWidget>& w : group)
                if (w && !IsPaneWindow(w.data()) && std::find(windows.begin(), windows.end(), w.data()) == windows.end())
                    moveBy(w.data(), mx, my);
        }
    } else if (split.dx != 0) {
        // Without groups the controls follow the column split sideways only. Child dialogs, which
        // are windows of their own, are left where the user has them.
        for (QObject* child : m_host->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w != nullptr && !w->isWindow() && !IsPaneWindow(w) &&
                std::find(windows.begin(), windows.end(), w) == windows.end())
                moveBy(w, split.dx, 0);
        }
    }
    // The host may shrink back to the form's design size: a minimum taken
    // from the largest layout so far (the initial size) held it taller than
    // the frame that shows it, and its lower panes were cut off.
    m_host->setMinimumSize(m_layout.TemplateWidth(), m_layout.TemplateHeight());
}

void CInteractive::Refresh()
{
    auto refreshTable = [](STablePane& t, auto&& fill) {
        // Rows are cleared before filling, or they would pile up with every refresh. The fit comes
        // after filling, as the widths depend on the new texts.
        if (t.pane >= kPaneCount || !t.table || !t.window)
            return;
        t.table->ClearColumns();
        fill(*t.table);
        FitTableToPane(*t.table, *t.window);
        t.window->Layout(5);
        t.window->Layout(0);
        t.window->update();
    };
    refreshTable(m_table, [this](CReportOptionsTable& t) {
        // FillFailure must leave the table untouched when it returns false, because FillTable then
        // writes into the same table.
        if (!FillFailure(t))
            FillTable(t);
    });
    refreshTable(m_secondTable, [this](CReportOptionsTable& t) { FillSecondTable(t); });
    for (int i = 0; i < kPaneCount; ++i) {
        SPane& p = m_panes[i];
        if (!p.window || !p.graph)
            continue;
        FillPaneGraph(i, *p.graph);
        // The defaults are stored after the fill, so they reflect the new data, and before the
        // window is told of the change.
        p.graph->StoreAxisDefaults();
        p.window->OnGraphChanged();
    }
    for (SPane& p : m_panes)
        if (p.errorWindow) {
            p.errorWindow->Layout(5);
            p.errorWindow->Layout(0);
            p.errorWindow->update();
        }
}

void CInteractive::OnUnitsReset()
{
    if (m_secondTable.pane < kPaneCount && m_secondTable.table && m_secondTable.window) {
        // The second table is rebuilt before Refresh clears and fills it, so the new rows go into
        // the rebuilt table.
        RebuildSecondTable(*m_secondTable.table);
        m_secondTable.window->Layout(0);
    }
    Refresh();
}

void CInteractive::SelectPointsInRange(CReportGraphData& graph, std::size_t curve, double lower, double upper,
                                       const std::vector<std::uint16_t>& exclusions)
{
    CRSGraphCurveData* data = graph.GetCurveAt(curve);
    if (data == nullptr)
        return;
    const CDataSetColumn* x = data->slots[0].bound;
    // Without x values the function returns early and marks set by an earlier call stay.
    if (x == nullptr || x->Values().empty())
        return;
    constexpr int kSelectionSlot = 4;
    CDataSetColumn* selection = data->slots[kSelectionSlot].bound;
    // A column is added only for a curve that has none; later calls reuse it, so repeated
    // selections during a drag do not enlarge the model.
    if (selection == nullptr)
        selection = m_model->AddDataSetColumn()->element.get();
    // The leading :: is needed, as the member of the same name would otherwise hide the free
    // function.
    const std::vector<double> marks = ::SelectPointsInRange(x->Values(), lower, upper, exclusions);
    selection->Clear();
    selection->SetValues(marks.data(), marks.size());
    data->SetDataColumn(kSelectionSlot, selection, 0);
}
