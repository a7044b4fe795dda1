#pragma once
// CKVFrameInterface: what a child frame (CKVViewFrame) asks of a view it
// hosts: initial focus, focus on its first or last field, its tab fields,
// its window, whether it has fields, mnemonics.

#include "platform/ui/IWindow.h"

class CKVViewFrame;

class CKVFrameInterface {
public:
    // Remembers the hosting frame; the view starts unregistered.
    explicit CKVFrameInterface(CKVViewFrame* frame);
    CKVFrameInterface(const CKVFrameInterface&) = delete;
    CKVFrameInterface& operator=(const CKVFrameInterface&) = delete;
    // Tells the frame to forget the view.
    virtual ~CKVFrameInterface();

    virtual int QueryFrame() { return 0; }
    virtual void SetInitialFocus() {}
    virtual void FocusFirst() {}
    virtual void FocusLast() {}
    virtual void EnsureTabFields() {}
    virtual ui::IWindow* GetWnd() const { return nullptr; }
    virtual bool HasFields() const { return false; }
    virtual int QueryFrame2() { return 0; }
    virtual int QueryFrame3() { return 0; }
    virtual bool HandleMnemonic(char16_t key) { return false; }
    // The least client width at which a view drawn by code shows its texts
    // whole (a form's controls tell their own); 0 for none.
    virtual int GetLeastWidth() const { return 0; }
    // Attaches and fills the view's fields once its window exists (the frame
    // calls it when it registers the view).
    virtual void OnInitialUpdate() {}
    // The hosting frame was shown as an icon and is shown again.
    virtual void OnFrameRestored() {}

    CKVViewFrame* GetFrame() const { return m_frame; }
    void ForgetFrame() { m_frame = nullptr; }

protected:
    CKVViewFrame* m_frame;
};
