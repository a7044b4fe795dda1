#pragma once
// A view of a document frame that holds one Qt widget filling it.
//
// The interactive report editors are widgets of their own (their panes
// are drawn graph windows, not template controls). Opened from a sample's
// presentation list they must be a view of the sample's frame like every
// other editor: the frame lays them out, and deletes them when it rebuilds
// its views or closes, which is before the sample and its data sets go.
//
// The view's template is an empty form registered under the given id; the
// widget is put into the view's window and takes its whole area.

#include <functional>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "forms/CContainer.h"
#include "forms/Editor.h"

class CWidgetEditorView : public Editor {
public:
    // rect: the view's size in the frame (pixels); data: the data container
    // the widget edits (its undo snapshots), may be null.
    CWidgetEditorView(int templateId, CContainer* host, CDataContainer* data, const ui::SRect& rect);
    ~CWidgetEditorView() override;

    // Puts the widget into the view's window; the view deletes it when it
    // goes (a form window may outlive its view inside the frame's window).
    // False without a window (no window system): the caller keeps it. An
    // interactive report editor joins the view's frame (CInteractiveReport::
    // JoinFrame): its overlay commands make the frame's view again.
    bool Adopt(QWidget* widget);
    QWidget* GetWidget() const { return m_widget; }
    // The size the view was made with: the empty form measures nothing, and
    // the frame sizes an interactive presentation from its view's form.
    ui::SSize GetTemplateSize() const override;

    // Registers the empty form of that id once (before the first view).
    static void RegisterTemplate(int templateId, int captionText);

    // Shows an interactive editor. In a frame that owns its editors it is one
    // of the frame's views (of that template, which registerView registers
    // first when given) and its changes mark the view modified; elsewhere (a
    // bare parent, no frame) it is a window of its own that goes when
    // closed. False, the editor deleted, when the view cannot take it.
    // attach, when given, joins the editor to its opener: called with the
    // view once the view holds the editor, or with null before the editor
    // shows as a window of its own (no frame to open child editors in).
    template <class TEditor>
    static bool ShowEditor(TEditor* editor, CContainer* parent, int templateId, CDataContainer* data,
                           const ui::SRect& rect, const std::function<void()>& registerView = {},
                           const std::function<void(CWidgetEditorView* view)>& attach = {})
    {
        if (parent != nullptr && parent->OwnsEditors()) {
            if (registerView)
                registerView();
            auto* view = new CWidgetEditorView(templateId, parent, data, rect);
            if (!view->Adopt(editor)) {
                delete editor;
                delete view;
                return false;
            }
            editor->onModified = [view]() { view->SetModified(true); };
            if (attach)
                attach(view);
            return true;
        }
        if (attach)
            attach(nullptr);
        editor->setWindowFlag(Qt::Window);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->show();
        return true;
    }

    // For a widget that edits the view's data container: keeps its state as
    // the view opens, so Undo (discarding the window's changes) restores it;
    // refresh shows the restored state in the widget.
    void KeepUndoState(std::function<void()> refresh);
    void Undo() override;

private:
    std::function<void()> m_refresh;
    QPointer<QWidget> m_widget;
    ui::SSize m_size;
};
