#pragma once
// CKVDrawView: the base of the views that paint themselves (status views,
// diagnostics, progress displays). It is a panel of its frame that never
// takes the focus and has no fields; its window is a child of the frame
// (an empty rectangle takes the frame's client area until the frame's
// layout places it). Derived views paint in Draw; the background is filled
// with the view's colour first.

#include "forms/CKVBaseView.h"
#include "forms/CKVFrameInterface.h"
#include "platform/ui/Painting.h"

#include <memory>

class CKVDrawView : public CKVBaseView, public CKVFrameInterface {
public:
    CKVDrawView(CKVViewFrame* frame, const ui::SRect& rect, ui::SColour background);
    // Leaves its frame's list (the frame-interface base) and destroys the window.
    ~CKVDrawView() override;

    // Moves the window there and paints it again.
    virtual void SetWindowRect(const ui::SRect& rect);
    virtual void Draw(ui::IPainter& painter, int width, int height) = 0;
    // Fills the client area with the background colour; true when done.
    virtual bool EraseBackground(ui::IPainter& painter, int width, int height);
    virtual void OnSized(int type, int width, int height) {}
    void Invalidate();

    // A progress bar: white, then a bar of width × percent / 100 in the bar
    // colour from the left (percent clamped to 0..100), the label centred
    // in grey (160, 160, 160) on one line, and the outline in the current pen.
    static void DrawProgressBar(ui::IPainter& painter, const ui::SRect& rect, ui::SColour barColour,
                                const CStr& label, int percent);

    // The frame interface: never the focus, no mnemonics.
    ui::IWindow* GetWnd() const override;
    bool HasFields() const override { return false; }
    bool HandleMnemonic(char16_t) override { return false; }
    void SetInitialFocus() override {}
    ui::SColour GetBackground() const { return m_background; }

protected:
    std::unique_ptr<ui::IWindow> m_window;
    ui::SColour m_background;
};
