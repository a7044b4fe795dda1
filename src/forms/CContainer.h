#pragma once
// CContainer: the document frame of one open data file, as far as its
// editors use it: it keeps its editors, owns the Save and Apply buttons
// (enabled while something is modified and no editor holds an error) and
// shows a status text. The application shell derives the real frame
// (CDocFrame), which adds the presentations, the tab strip, the button bar
// and the save and close protocol behind the virtual operations here.

#include "forms/CKVViewFrame.h"

#include <functional>
#include <vector>

class CCoordSubset;
class Editor;

class CContainer : public CKVViewFrame {
public:
    explicit CContainer(const CStr& title = CStr(), CContainer* parent = nullptr);
    ~CContainer() override;

    // The objects that follow a document frame.
    class CObserver {
    public:
        virtual ~CObserver() = default;
        virtual void OnContainerViewsCreated(CContainer* container) {}
        virtual void OnContainerClosing(CContainer* container) {}
        virtual void OnContainerSaved(CContainer* container) {}
        virtual void OnContainerFileChanged(CContainer* container) {}
        virtual void OnContainerReplaced(CContainer* oldContainer, CContainer* newContainer) {}
    };

    // Called by every editor view's constructor and destructor.
    virtual void AddView(Editor* editor);
    // Whether the frame deletes the editors made on it (when it rebuilds its
    // views or goes). An editor has exactly one owner: such a frame, or else
    // whoever made it; the frame's editor list only refers to them and
    // loses an editor when the editor goes. The base frame owns none.
    virtual bool OwnsEditors() const { return false; }
    virtual void RemoveEditor(Editor* editor);
    // Called by an editor's destructor: child frames it opened go.
    virtual void CloseChildrenOf(Editor* editor) {}
    // Saves the document (interactive: the Save button or command); non-zero
    // when saved or nothing had to be saved. The base has nothing to save.
    virtual int Save(bool interactive) { return 1; }
    // Settles unsaved changes; non-zero when the frame may close.
    virtual int QueryClose() { return 1; }

    // Child frames for sub-editors (the document frame opens them; the base
    // has none). Typical use by an editor that opens a sub-editor: look for
    // an open child with FindChildIndex (the sub-editor's template id); when
    // found ShowChild (index, true); otherwise AddChild (itself, none),
    // construct the sub-editor on GetChildWindow (index), then LayoutChild.
    virtual int AddChild(Editor* opener, CCoordSubset* subset) { return -1; }
    virtual int FindChildIndex(int templateId) const { return -1; }
    virtual CContainer* GetChildWindow(int index) const { return nullptr; }
    virtual void ShowChild(int index, bool show) {}
    virtual void LayoutChild(int index) {}
    virtual void DestroyChild(int index) {}
    // The editor view shown now, or null.
    virtual Editor* GetCurrentView() const { return nullptr; }
    // Makes the shown view again from the document's data (an interactive
    // editor whose overlay files or imported data changed). It happens from
    // the event loop: the view asking for it goes with the rebuild. The base
    // frame has no views of its own to make.
    virtual void RebuildCurrentView() {}
    // Follows the parent frames to the top-level one.
    virtual CContainer* GetTopContainer() { return m_parent ? m_parent->GetTopContainer() : this; }
    // Recomposes the caption and refreshes every view's fields.
    virtual void RefreshViews() {}
    // Settles unsaved changes, then closes (the data behind the frame go).
    virtual void CloseAfterSaveQuery() {}
    // The next save also closes the frame.
    virtual void SetCloseAfterSave() {}
    // An interactive-size object keeps the frame's size: the provider gives
    // the wanted size, the keeper receives the size after every layout.
    using SizeProvider = std::function<ui::SSize()>;
    using SizeKeeper = std::function<void(const ui::SSize&)>;
    virtual void SetSizeHooks(SizeProvider provider, SizeKeeper keeper) {}

    void AddObserver(CObserver* observer);
    void RemoveObserver(CObserver* observer);
    // Tells every observer that the document now lives in another frame, or
    // that its file changed (the main frame's Save As).
    void NotifyReplaced(CContainer* newContainer);
    void NotifyFileChanged();
    const std::vector<Editor*>& GetEditors() const { return m_editors; }
    // The frame's data, one of its editors or a child frame is modified.
    virtual bool IsModified() const;
    void SetDataModified(bool modified) { m_dataModified = modified; }
    // After a save: the frame and every view of it count as saved. The base
    // frame has no views; its data count as saved.
    virtual void MarkSaved() { SetDataModified(false); }
    // Sets Save and Apply from the modified state, up the parent frames.
    virtual void UpdateSaveButtons(Editor* editor);
    // Disables Save and Apply and marks the editor's page as holding an error.
    virtual void ReportFieldError(Editor* editor);
    bool AreSaveButtonsEnabled() const { return m_saveEnabled; }
    Editor* GetErrorEditor() const { return m_errorEditor; }
    CContainer* GetParentContainer() const { return m_parent; }

protected:
    std::vector<CObserver*> m_observers;

private:
    CContainer* m_parent;
    std::vector<CContainer*> m_children;
    std::vector<Editor*> m_editors;
    bool m_dataModified = false;
    bool m_saveEnabled = false;
    Editor* m_errorEditor = nullptr;
};
