#pragma once
// CKVFormView: a view built from a dialog template, hosted by a child frame;
// the base of the data-file editors and the instrument views.
// CKVView: a plain view whose fields are created by code and laid out in a
// row (the wizard's button bar and similar strips).

#include "forms/CKVBaseView.h"
#include "forms/CKVFrameInterface.h"
#include "platform/ui/IWindow.h"

#include <memory>
#include <vector>

class CKVFormView : public CKVBaseView, public CKVFrameInterface, public ui::IWindowListener {
public:
    // An empty rectangle takes the template's size. Without a frame the view
    // is a window of its own (tests, previews).
    CKVFormView(CKVViewFrame* frame, int templateId, const ui::SRect& rect = ui::SRect{},
                bool keepTemplateScrolling = false);
    ~CKVFormView() override;

    virtual ui::SSize GetTemplateSize() const;
    virtual void OnMouseMoveHook(int flags, int x, int y) {}
    virtual void OnLButtonDownHook(int flags, int x, int y) {}
    virtual void OnLButtonUpHook(int flags, int x, int y) {}
    // The view is going away (editors discard undo and fire event 11).
    virtual void Close() {}
    virtual void OnSizeHook(int type, int width, int height) {}
    // Called after the view's own sizing on every size change.
    virtual void OnFormSize(int type, int width, int height) {}
    virtual void FillMinMaxInfo(ui::SSize& minSize, ui::SSize& maxSize);

    ui::IWindow* GetWnd() const override;
    bool HasFields() const override;
    void SetStatusText(const CStr& text) override;
    void OnFieldError(CKVField* field) override;
    void OnFieldErrorCleared(CKVField* field) override;
    void SetInitialFocus() override { CKVBaseView::SetInitialFocus(); }
    bool HandleMnemonic(char16_t key) override { return CKVBaseView::HandleMnemonic(key); }
    void FocusFirst() override { FocusEntryFirst(); }
    void FocusLast() override { FocusEntryLast(); }
    void EnsureTabFields() override;
    void OnInitialUpdate() override;

    // The window goes: Close, detach the fields, destroy the window.
    void DestroyWindow();
    const ui::SRect& GetFormRect() const { return m_rect; }
    void SetSizeLimits(const ui::SSize& minSize, const ui::SSize& maxSize)
    {
        m_minSize = minSize;
        m_maxSize = maxSize;
    }

    // ui::IWindowListener
    void OnWindowResized(int width, int height) override
    {
        OnSizeHook(0, width, height);
        OnFormSize(0, width, height);
    }
    void OnWindowFocusIn() override;
    void OnWindowDestroyed() override;

protected:
    std::unique_ptr<ui::IWindow> m_window;
    ui::SRect m_rect;
    ui::SSize m_minSize, m_maxSize;
    bool m_initialised = false;
    bool m_closedOnce = false;
};

// Measures a dialog template; false (and notice 1771, once) when it cannot be made.
bool GetDialogTemplateSize(int templateId, ui::SSize& size);

// Placements of plain-view fields.
enum ELayoutPlacement : int { lpRight = 1, lpLeft = 2, lpJustified = 3 };

class CKVView : public CKVBaseView, public CKVFrameInterface, public ui::IWindowListener {
public:
    // An empty rectangle takes the frame's client rectangle.
    CKVView(CKVViewFrame* frame, const ui::SRect& rect = ui::SRect{}, int resourceId = 0);
    ~CKVView() override;

    virtual void LayoutFields();
    virtual void OnSizeHook(int type, int width, int height) { LayoutFields(); }
    virtual void FillMinMaxInfo(ui::SSize& minSize, ui::SSize& maxSize);
    // The width the row needs to show every field whole at the usual
    // spacing (its margins included); 0 without fields.
    int GetLeastRowWidth() const;

    // Adds the field to the form and to the row: placement 1 fields stand at
    // the right edge (in the order added), others from the left.
    void AddLayoutField(CKVField* field, int placement);

    ui::IWindow* GetWnd() const override;
    bool HasFields() const override { return !m_layout.empty(); }
    void SetInitialFocus() override { CKVBaseView::SetInitialFocus(); }
    bool HandleMnemonic(char16_t key) override { return CKVBaseView::HandleMnemonic(key); }
    void FocusFirst() override { FocusEntryFirst(); }
    void FocusLast() override { FocusEntryLast(); }
    void EnsureTabFields() override;
    void OnInitialUpdate() override;
    // The row was left alone while the frame was an icon.
    void OnFrameRestored() override { LayoutFields(); }

    struct SLayoutEntry {
        CKVField* field;
        int placement;
    };
    const std::vector<SLayoutEntry>& GetLayout() const { return m_layout; }

    // ui::IWindowListener
    void OnWindowResized(int width, int height) override { OnSizeHook(0, width, height); }
    void OnWindowFocusIn() override;
    // The toolkit deleted the window with its parent (a frame closing): the
    // fields forget their controls now, while they are still there, so that
    // nothing reaches them once they are gone.
    void OnWindowDestroyed() override;

protected:
    // A view whose row shows a changing set of its fields lets the hidden
    // ones give up their room (it lays out again when it shows or hides one).
    void SetLayoutSkipsHidden(bool skip) { m_layoutSkipsHidden = skip; }

    std::unique_ptr<ui::IWindow> m_window;
    std::vector<SLayoutEntry> m_layout;
    ui::SSize m_minSize, m_maxSize;
    bool m_layoutSkipsHidden = false;
};
