/*
 * Hosts one Qt widget inside a frame's view. The constructor leaves undo off; Adopt puts the
 * widget into the window's layout and records it in m_widget, which the destructor deletes.
 * KeepUndoState is called afterwards for widgets that edit the data container, and supplies the
 * refresh that Undo runs.
 */
#include "reports/editors_ui/CWidgetEditorView.h"

#include <QVBoxLayout>
#include <QWidget>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"
#include "reports/editors_ui/CInteractiveReport.h"

CWidgetEditorView::CWidgetEditorView(int templateId, CContainer* host, CDataContainer* data, const ui::SRect& rect)
    : Editor(templateId, host, data, rect), m_size{rect.Width(), rect.Height()}
{
    EnableUndo(false);
}

// m_widget is a QPointer, so it is null if Qt has already deleted the widget along with its parent
// window, and the delete then does nothing.
CWidgetEditorView::~CWidgetEditorView() { delete m_widget.data(); }

bool CWidgetEditorView::Adopt(QWidget* widget)
{
    ui::IWindow* window = GetWnd();
    auto* area = window ? static_cast<QWidget*>(window->GetNativeHandle()) : nullptr;
    if (!area || !widget)
        return false;
    auto* layout = qobject_cast<QVBoxLayout*>(area->layout());
    if (!layout) {
        // A QWidget holds one layout at a time, so a layout of another kind must go before the new
        // one can be installed.
        delete area->layout();
        layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // The empty form's own stretch would push the widget down to its
    // minimum height: the widget takes the whole area.
    for (int i = layout->count() - 1; i >= 0; --i)
        if (layout->itemAt(i)->spacerItem() != nullptr)
            delete layout->takeAt(i);
    // Changing the window flags hides a widget, hence the show() below.
    widget->setWindowFlags(Qt::Widget);
    layout->addWidget(widget, 1);
    widget->show();
    m_widget = widget;
    if (auto* interactive = dynamic_cast<CInteractiveReport*>(widget))
        interactive->JoinFrame(GetHost());
    return true;
}

ui::SSize CWidgetEditorView::GetTemplateSize() const { return m_size; }

void CWidgetEditorView::KeepUndoState(std::function<void()> refresh)
{
    m_refresh = std::move(refresh);
    EnableUndo(true);
    PushUndoState();
}

void CWidgetEditorView::Undo()
{
    // Asked before the base Undo, which may use up the state.
    const bool restored = HasUndoState();
    Editor::Undo();
    if (restored && m_refresh)
        m_refresh();
}

void CWidgetEditorView::RegisterTemplate(int templateId, int captionText)
{
    ui::CTemplateBuilder builder(templateId, captionText);
    ui::SDialogTemplate t = builder.Get();
    t.buttonRow = false;
    ui::RegisterDialogTemplate(t);
}
