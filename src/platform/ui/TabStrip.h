#pragma once
// ITabStrip: a strip of fixed-size, owner-painted tabs, a child of a frame
// window. Every tab has a text (which may hold line breaks) and a number as
// its item data; a tab whose number is not 0 is painted in the error colour.
// The user's selection, the Tab key and the focus are reported to a listener.

#include "foundation/CStr.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Painting.h"
#include "platform/ui/UiTypes.h"

#include <memory>
#include <string>

namespace ui {

class ITabStripListener {
public:
    virtual ~ITabStripListener() = default;
    // The user selected another tab.
    virtual void OnTabSelected(int index) {}
    // Tab (or Shift+Tab) was pressed on the strip.
    virtual void OnTabKey(bool shift) {}
    virtual void OnTabFocusIn() {}
};

class ITabStrip {
public:
    virtual ~ITabStrip() = default;

    // Appends a tab; its index, or -1.
    virtual int AddTab(const CStr& text) = 0;
    virtual int GetCount() const = 0;
    virtual CStr GetTabText(int index) const = 0;
    virtual void SetTabData(int index, int data) = 0;
    virtual int GetTabData(int index) const = 0;
    // Every tab has this size.
    virtual void SetItemSize(const SSize& size) = 0;
    virtual SSize GetItemSize() const = 0;
    // A tab's rectangle in the strip's coordinates (empty when out of range).
    virtual SRect GetItemRect(int index) const = 0;
    // Vertical distance from a tab's top to its text.
    virtual void SetTextOffset(int offset) = 0;
    virtual void SetErrorColour(SColour colour) = 0;
    // The selected tab (-1 none); setting it reports nothing.
    virtual void SetCurrent(int index) = 0;
    virtual int GetCurrent() const = 0;

    virtual void Move(const SRect& rect) = 0;
    virtual SRect GetRect() const = 0;
    virtual int GetClientWidth() const = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetFocus() = 0;
    virtual bool HasFocus() const = 0;
    virtual void Redraw() = 0;
    virtual void SetListener(ITabStripListener* listener) = 0;
    // False once the parent window took the strip away with it.
    virtual bool Exists() const = 0;
    virtual bool SaveImage(const std::string& utf8Path) = 0;
};

// A tab strip on the parent window (hidden until shown); null without a
// running application or parent window.
std::unique_ptr<ITabStrip> CreateTabStrip(IWindow* parent);

} // namespace ui
