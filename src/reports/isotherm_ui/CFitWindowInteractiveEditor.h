#pragma once
// CFitWindowInteractiveEditor: the interactive editor of a report whose line
// fit takes the points in a window the user drags on its plot (t-plot,
// alpha-s). Top left the plot as a range graph with the window; top right
// the type's options form on its interactive template; bottom left the
// results; bottom right the sample's isotherm in the interactive report's
// range window. What differs from editor to editor is told in its parts:
// how the window shows on the plot and is stored, and how the form takes
// its quadrant, and the stored corners of the plot's x axis, whose
// direction the axis dialog keeps there. Every change of the form or the
// drag recalculates and redraws, and the plot's band then shows the window
// as stored.
//
// Type answers Recalculate, SetupEditorGraph, RefreshEditorGraph and
// AddResultRows; Form is built on (template, type, host, file) and has the
// hooks onRecalculate and onModified.

#include <QtGui/QResizeEvent>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"
#include "platform/ui/IWindow.h"
#include "reports/editors_ui/CInteractiveReport.h"
#include "reports/editors_ui/CReportGraphRangeWin.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CStoredAxisCorners.h"
#include "reports/framework/ReportTableBuilders.h"

template <typename Type, typename Form>
class CFitWindowInteractiveEditor : public QWidget, public CInteractiveReport {
public:
    static constexpr int kPlotPane = 0, kFormPane = 1, kTablePane = 2;

    // What differs from editor to editor.
    struct SParts {
        // The stored window as the plot shows it.
        std::pair<double, double> (*shown)(const Type& type);
        // Stores a window dragged on the plot (lower <= upper, as shown).
        void (*store)(Type& type, double lower, double upper);
        // Places the form's window in the editor and gives the widget of
        // the form's quadrant; null: the form's window itself, as it is.
        QWidget* (*placeForm)(QWidget& editor, QWidget& form) = nullptr;
        // The stored corners the plot's x axis is drawn from.
        CStoredAxisCorners (*xCorners)(Type& type) = nullptr;
    };

    // The window and its results table are titled by text titleText.
    CFitWindowInteractiveEditor(Type* type, CIsothermReportType* isotherm, std::shared_ptr<GADList> dataSets,
                                QWidget* parent, int titleText, SParts parts)
        : QWidget(parent), CInteractiveReport(type, isotherm, dataSets, this, this), m_type(type), m_parts(parts)
    {
        setWindowTitle(QString::fromStdU16String(CStr(titleText).Str()));
        ResizeToInitialSize(*this);
        GetLayout().SetTemplateSize(450, 300);
        if (m_type == nullptr)
            return;
        // The options form, placed in the top right quadrant.
        m_form = std::make_unique<Form>(Form::kInteractiveTemplate, type, nullptr, CFileSpec());
        if (ui::IWindow* window = m_form->GetWnd())
            if (auto* widget = static_cast<QWidget*>(window->GetNativeHandle())) {
                if (m_parts.placeForm != nullptr) {
                    SetOverrideWindow(kFormPane, m_parts.placeForm(*this, *widget));
                } else {
                    widget->setParent(this);
                    widget->setWindowFlags(Qt::Widget);
                    widget->show();
                    SetOverrideWindow(kFormPane, widget);
                }
            }
        m_form->onRecalculate = [this]() { Redraw(); };
        m_form->onModified = [this]() { SetModified(); };

        GADList& sets = GetDataSets();
        m_type->Recalculate(sets);
        CreateTablePane(kTablePane, kTableLabelShare, CStr(titleText));
        CreateRangeGraphPane(kPlotPane, true);
        const auto [lower, upper] = m_parts.shown(*m_type);
        SetPaneRange(kPlotPane, lower, upper);
        Initialize(true);
        LayoutPanes(width(), height());
    }
    ~CFitWindowInteractiveEditor() override
    {
        // The form's window is a child of this one: the form goes first.
        m_form.reset();
    }

    void Redraw() override
    {
        if (m_type != nullptr) {
            GADList& sets = GetDataSets();
            m_type->Recalculate(sets);
            // The band shows the window the result used, however it was
            // set: dragged, or typed in the form.
            if (CReportGraphRangeWin* window = GetPlotRangeWindow()) {
                const auto [lower, upper] = m_parts.shown(*m_type);
                window->SetRange(lower, upper);
            }
        }
        CInteractiveReport::Redraw();
    }
    void OnPaneRangeChanged(int pane, double lower, double upper) override
    {
        if (m_type == nullptr || pane != kPlotPane)
            return;
        m_parts.store(*m_type, std::min(lower, upper), std::max(lower, upper));
        if (m_form)
            m_form->UpdateAllFields();
        SetModified();
        Redraw();
    }
    void InitPaneGraph(int pane, CReportModel& model, CReportGraphData& graph) override
    {
        if (m_type != nullptr && pane == kPlotPane)
            m_type->SetupEditorGraph(model, graph, GetDataSets());
    }
    void FillPaneGraph(int pane, CReportGraphData& graph) override
    {
        if (m_type != nullptr && pane == kPlotPane)
            m_type->RefreshEditorGraph(graph, GetDataSets());
    }
    void FillTable(CReportOptionsTable& table) override
    {
        if (m_type != nullptr)
            m_type->AddResultRows(table, GetDataSets());
    }

    Form* GetForm() const { return m_form.get(); }
    CReportGraphRangeWin* GetPlotRangeWindow() const
    {
        return dynamic_cast<CReportGraphRangeWin*>(GetPaneWindow(kPlotPane));
    }

protected:
    std::optional<CStoredAxisCorners> FindStoredCorners(int graph, const CRSGraphAxisData& axis) override
    {
        if (m_type == nullptr || m_parts.xCorners == nullptr || graph != kPlotPane ||
            axis.position != CRSGraphAxisData::kBottom)
            return std::nullopt;
        return m_parts.xCorners(*m_type);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        OnFrameResized(width(), height());
        LayoutPanes(width(), height());
    }

    Type* m_type;
    const SParts m_parts;

private:
    // Share of the results table's label column.
    static constexpr double kTableLabelShare = 0.5;

    std::unique_ptr<Form> m_form;
};
