#pragma once
// The elements of a manual-control schematic. CMCControl is the abstract
// element (place, size, menu and cursor, focus and enable flags);
// CMCCtrlBitmap an element drawn from a strip of pictures, with its state,
// colour, key character, index and the ring that links a prototype to its
// clones; CMCCtrlLED the single-picture lamp.
//
// Elements are made in two steps: a view makes one prototype per kind with
// its key character; the layout scan (CManualControlGraph) clones the
// prototype at every cell holding that key. The clones of a prototype stay
// in a ring with it, so FindByIndex finds valve 7 through the prototype.
//
// Pictures are drawn by this library (MCPictures.h), not loaded: a picture
// id gives the strip's size, from which an element's size follows.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CStr.h"
#include "manualcontrol/MCCanvas.h"

// One item of an element's context menu: the command id, its caption's
// text number, and what PrepareMenu made of it.
struct SMCMenuItem {
    unsigned id = 0;
    int text = 0;
    bool enabled = true;
    bool removed = false;
};
// The items of a context-menu resource (3530, 3531, 3546, 3551, 3569);
// empty for an unknown id.
std::vector<SMCMenuItem> LoadElementMenu(int menuId);

// Keys as the view hands them on (the platform's virtual-key codes).
enum : int {
    kMCKeyTab = 0x09,
    kMCKeySpace = 0x20,
    kMCKeyLeft = 0x25,
    kMCKeyUp = 0x26,
    kMCKeyRight = 0x27,
    kMCKeyDown = 0x28,
    kMCKeyP = 0x50,
    kMCKeyF9 = 0x78,
};
struct SMCKey {
    int code = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// An element's size from its picture strip: the width divided by the
// frames (plus the mask and overlay frames; 1 when that sum is 0), the
// height halved when the strip has a focused row.
struct SMCSize {
    int cx = 0, cy = 0;
    bool operator==(const SMCSize&) const = default;
};
SMCSize SizeFromPicture(int pictureWidth, int pictureHeight, int frameCount, bool hasMask, int overlayCount,
                        bool twoRows);
// The decoded index character: '0'..'9' 0..9, 'a'..'z' and 'A'..'Z' 10..35,
// anything else -1.
int DecodeIndexChar(char c);

class CMCControl {
public:
    CMCControl(bool clickable, std::uint16_t menuId, std::uint16_t cursorId);
    virtual ~CMCControl() = default;
    CMCControl(const CMCControl&) = default;
    CMCControl& operator=(const CMCControl&) = delete;

    virtual std::uint16_t GetMenuId() const { return m_menuId; }
    virtual void PrepareMenu(std::vector<SMCMenuItem>& items) const {}
    virtual std::uint16_t GetCursorId() const { return m_cursorId; }
    // Inside the rectangle from the position to position + size, the right
    // and bottom edges excluded.
    virtual bool HitTest(int x, int y) const;
    virtual bool DrawsOwnFocus() const { return false; }
    virtual unsigned GetDrawOrder() const { return 0; }
    virtual unsigned GetTabOrder() const { return 0; }
    virtual int SetFocused() { m_focused = true; return 1; }
    virtual int ClearFocused() { m_focused = false; return 0; }
    virtual void OnKey(const SMCKey& key) {}
    virtual void DoDefaultAction() {}
    virtual void OnCommand(unsigned commandId) {}
    virtual void Draw(IMCCanvas& canvas) {}
    // The element's base picture alone (no focus look), onto any target.
    virtual void DrawPlain(IMCCanvas& canvas) {}
    virtual void Erase(IMCCanvas& canvas);
    virtual char GetKeyChar() const { return 0; }
    virtual bool TakesIndexChar() const { return false; }
    // A new element of the prototype's kind at the cell; none in the base.
    virtual std::unique_ptr<CMCControl> CloneAt(int x, int y, char indexChar) { return nullptr; }

    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    SMCSize GetSize() const { return SMCSize{m_cx, m_cy}; }
    void SetPosition(int x, int y) { m_x = x; m_y = y; }
    void SetSize(int cx, int cy) { m_cx = cx; m_cy = cy; }
    // The rectangle the element paints (a label may lie beside it).
    virtual SMCRect GetPaintRect() const { return SMCRect{m_x, m_y, m_x + m_cx, m_y + m_cy}; }
    SMCRect GetRect() const { return SMCRect{m_x, m_y, m_x + m_cx, m_y + m_cy}; }

    bool IsClickable() const { return m_clickable; }
    void SetClickable(bool on) { m_clickable = on; }
    bool IsFocused() const { return m_focused; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool on) { m_visible = on; }
    bool HasControlTint() const { return m_controlTint; }
    void SetControlTint(bool on) { m_controlTint = on; }

protected:
    std::uint16_t m_menuId;
    std::uint16_t m_cursorId;
    bool m_clickable;
    bool m_focused = false;
    bool m_visible = true;
    bool m_controlTint = false;
    int m_x = 0, m_y = 0;
    int m_cx = 0, m_cy = 0;
};

class CMCCtrlBitmap : public CMCControl {
public:
    CMCCtrlBitmap(std::uint16_t pictureId, std::uint16_t frameCount, bool clickableTwoRows, std::uint16_t menuId,
                  std::uint16_t cursorId, bool hasMask, int overlayCount, char keyChar = 0,
                  std::vector<char> stateChars = {});
    ~CMCCtrlBitmap() override;

    bool DrawsOwnFocus() const override { return true; }
    void Draw(IMCCanvas& canvas) override;
    // The mask frame when the picture has one, else the state frame, in
    // the state colour, from the row the focus gives.
    void DrawPlain(IMCCanvas& canvas) override;
    char GetKeyChar() const override { return m_keyChar; }
    bool TakesIndexChar() const override { return m_indexed || !m_stateChars.empty(); }
    std::unique_ptr<CMCControl> CloneAt(int x, int y, char indexChar) override;

    virtual void SetState(std::uint16_t state) { m_state = state; }
    std::uint16_t GetState() const { return m_state; }
    // The first element of the ring (after the prototype) with that index,
    // else the prototype itself (callers take that for "absent").
    CMCCtrlBitmap* FindByIndex(int index);
    void SetColour(SMCColour colour) { m_colour = colour; }
    // The state colour the picture is drawn in.
    virtual SMCColour GetColour() const { return m_colour; }
    // Swaps the picture; row mode 1 sets the focused row, 0 clears it, 2
    // leaves it.
    void SetPictureId(std::uint16_t pictureId, int rowMode);
    std::uint16_t GetPictureId() const { return m_pictureId; }
    int GetIndex() const { return m_index; }
    bool IsIndexed() const { return m_indexed; }
    void SetIndexed(bool on) { m_indexed = on; }
    bool HasTwoRows() const { return m_twoRows; }
    // Sizes the element from its picture (0 by 0 without one).
    void SizeFromPicture();
    // Number of elements in the ring (the prototype included).
    int RingSize() const;

protected:
    CMCCtrlBitmap(const CMCCtrlBitmap& other);
    // A copy of this element's kind and settings, not yet placed.
    virtual std::unique_ptr<CMCCtrlBitmap> MakeClone() const;
    // The colour of a command element: active green, else pale yellow
    // while manual control is enabled, else white.
    SMCColour CommandColour(bool active) const;

    std::uint16_t m_pictureId;
    std::uint16_t m_state = 0;
    std::uint16_t m_frameCount;
    bool m_hasMask;
    SMCColour m_colour = mccolour::kWhite;
    char m_keyChar;
    int m_overlayCount;
    bool m_twoRows;
    CMCCtrlBitmap* m_next;
    CMCCtrlBitmap* m_prev;
    std::int16_t m_index = -1;
    bool m_indexed = false;
    std::vector<char> m_stateChars;
};

// The lamp of the diagnostic records: one picture, not clickable; a clone
// takes the prototype's size. The records' tiles place five clones and
// copy them onto the tile with DrawPlain (pictures 2030 to 2035).
class CMCCtrlLED : public CMCCtrlBitmap {
public:
    CMCCtrlLED(std::uint16_t pictureId, char keyChar);
    std::unique_ptr<CMCControl> CloneAt(int x, int y, char indexChar) override;

protected:
    std::unique_ptr<CMCCtrlBitmap> MakeClone() const override;
};

// The plain kinds of the schematics (pipes, tees, corners, the sample and
// port pictures), one prototype per key; '!' takes picture 1052 in the
// degas schematic and 1057 in the analyzer's. P and S are left out where
// the layout has none.
std::vector<std::unique_ptr<CMCCtrlBitmap>> MakePlainPrototypes(bool degasSchematic);
