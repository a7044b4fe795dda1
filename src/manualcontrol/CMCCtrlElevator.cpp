/*
 * Handles an elevator's menu, keys and default action, and paints one variant of it from lines and
 * rectangles. The base class decides which movement a user action means and calls Raise, Lower or
 * Stop; CMCCtrlElevator51 passes these to the channel with its index. The commands leave m_state
 * alone. It is a number from 0 to 4 worked out from four flags, and menu, default action and
 * drawing all depend on that numbering.
 */
#include "manualcontrol/CMCCtrlElevator.h"

#include "link/CCommManual.h"

// An id of 0 selects the default picture, menu or cursor. The strip is described as 5 state frames
// plus a mask, with a focused row.
CMCCtrlElevator::CMCCtrlElevator(char keyChar, std::uint16_t pictureId, std::uint16_t menuId, std::uint16_t cursorId)
    : CMCCtrlBitmap(pictureId ? pictureId : 1047, 5, true, menuId ? menuId : 3546, cursorId ? cursorId : 1048, true, 0,
                    keyChar)
{
    m_indexed = true;
}

std::unique_ptr<CMCCtrlBitmap> CMCCtrlElevator::MakeClone() const
{
    return std::unique_ptr<CMCCtrlBitmap>(new CMCCtrlElevator(*this));
}

std::unique_ptr<CMCControl> CMCCtrlElevator::CloneAt(int x, int y, char indexChar)
{
    auto clone = CMCCtrlBitmap::CloneAt(x, y, indexChar);
    // The base allows clicks only if the prototype is clickable and visible; elevator clones
    // always take them.
    if (clone)
        clone->SetClickable(true);
    return clone;
}

// Movement wins over position: raised and lowering together give 4. Raised is tested before
// lowered, so both at once give 2. With no flag set the result is 1, between the ends.
std::uint16_t CMCCtrlElevator::StateFromFlags(bool raised, bool lowered, bool raising, bool lowering)
{
    if (lowering)
        return 4;
    if (raising)
        return 3;
    if (raised)
        return 2;
    if (lowered)
        return 0;
    return 1;
}

void CMCCtrlElevator::PrepareMenu(std::vector<SMCMenuItem>& items) const
{
    // Greys out the command that is already done or under way. In state 1 both directions stay
    // open, and Stop is not disabled in any state.
    for (SMCMenuItem& item : items) {
        if (item.id == kCmdRaise && (m_state == 2 || m_state == 3))
            item.enabled = false;
        if (item.id == kCmdLower && (m_state == 0 || m_state == 4))
            item.enabled = false;
    }
}

void CMCCtrlElevator::DoDefaultAction()
{
    switch (m_state) {
    case 0: Raise(); break;
    case 2: Lower(); break;
    case 3:
    case 4: Stop(); break;
    default: break;   // between: the user chooses from the menu
    }
}

void CMCCtrlElevator::OnKey(const SMCKey& key)
{
    // Only Ctrl with an arrow moves the elevator; a plain arrow or one with Alt does nothing.
    // Shift is not looked at. Unlike the menu, the keys do not check the state.
    if (!key.ctrl || key.alt)
        return;
    if (key.code == kMCKeyUp)
        Raise();
    else if (key.code == kMCKeyDown)
        Lower();
}

void CMCCtrlElevator::OnCommand(unsigned commandId)
{
    if (commandId == kCmdRaise)
        Raise();
    else if (commandId == kCmdLower)
        Lower();
    else if (commandId == kCmdStop)
        Stop();
}

// ---- CMCCtrlElevator51 ------------------------------------------------------

CMCCtrlElevator51::CMCCtrlElevator51(CCommManual* channel, char keyChar)
    : CMCCtrlElevator(keyChar), m_channel(channel)
{
    // Matches the fixed coordinates in Draw, which reach x + 64 and y + 92; the drawing does not
    // scale with the size.
    SetSize(65, 100);
}

std::unique_ptr<CMCCtrlBitmap> CMCCtrlElevator51::MakeClone() const
{
    return std::unique_ptr<CMCCtrlBitmap>(new CMCCtrlElevator51(*this));
}

std::unique_ptr<CMCControl> CMCCtrlElevator51::CloneAt(int x, int y, char indexChar)
{
    auto clone = CMCCtrlElevator::CloneAt(x, y, indexChar);
    // Replaces the size the base took from the picture, which this class does not draw.
    if (clone)
        clone->SetSize(65, 100);
    return clone;
}

void CMCCtrlElevator51::Raise()
{
    // Without a channel the command is dropped silently; Lower and Stop do the same.
    if (m_channel)
        m_channel->ElevatorA(m_index);
}

void CMCCtrlElevator51::Lower()
{
    if (m_channel)
        m_channel->ElevatorB(m_index);
}

void CMCCtrlElevator51::Stop()
{
    if (m_channel)
        m_channel->ElevatorC(m_index);
}

void CMCCtrlElevator51::Draw(IMCCanvas& c)
{
    const int x = m_x;
    const int y = m_y;
    const SMCColour background = c.Background();
    const SMCColour rails = GetColour();
    // Two rails.
    for (const int left : {x + 17, x + 56}) {
        const SMCRect rail{left, y + 2, left + 7, y + 91};
        c.FillRect(rail, rails);
        c.FrameRect(rail, mccolour::kBlack);
    }
    // Three platform bars; the one of the state filled black.
    const int filled = m_state == 2 ? 40 : (m_state == 0 ? 84 : 62);
    // The offsets are those of the filled bar: 40 when raised, 84 when lowered, and 62 for between
    // as well as for both movements.
    for (const int top : {40, 62, 84}) {
        const SMCRect bar{x + 23, y + top, x + 56, y + top + 6};
        // The other bars are painted in the background colour, so a bar that was black in the
        // previous state is cleared.
        c.FillRect(bar, top == filled ? mccolour::kBlack : background);
        c.FrameRect(bar, mccolour::kBlack);
    }
    // The direction marks: up filled while raising, down while lowering.
    for (int i = 0; i <= 4; ++i) {
        const SMCColour up = m_state == 3 ? mccolour::kBlack : background;
        const SMCColour down = m_state == 4 ? mccolour::kBlack : background;
        // Five rows build each triangle. The up mark grows from one point at y + 54 to x + 29
        // through x + 37 at y + 58; the down mark is built from its tip at y + 58 upwards.
        c.Line(x + 33 - i, y + 54 + i, x + 33 + i, y + 54 + i, up);
        c.Line(x + 45 - i, y + 58 - i, x + 45 + i, y + 58 - i, down);
    }
    // The black edges come after the fill, whose rows end on the same points and would paint over
    // them.
    c.Line(x + 29, y + 58, x + 37, y + 58, mccolour::kBlack);
    c.Line(x + 29, y + 58, x + 33, y + 54, mccolour::kBlack);
    c.Line(x + 37, y + 58, x + 33, y + 54, mccolour::kBlack);
    c.Line(x + 41, y + 54, x + 49, y + 54, mccolour::kBlack);
    c.Line(x + 41, y + 54, x + 45, y + 58, mccolour::kBlack);
    c.Line(x + 49, y + 54, x + 45, y + 58, mccolour::kBlack);
    // The U outline: grey while focused, else the background.
    const SMCColour outline = m_focused ? mccolour::kGrey : background;
    // Drawn in either case: on losing focus, the background colour wipes out the grey line. The
    // eight strokes form a closed path around rails and bars, open at the top between x + 25 and x
    // + 54.
    c.Line(x + 15, y, x + 15, y + 92, outline);
    c.Line(x + 15, y + 92, x + 64, y + 92, outline);
    c.Line(x + 64, y + 92, x + 64, y, outline);
    c.Line(x + 64, y, x + 54, y, outline);
    c.Line(x + 54, y, x + 54, y + 38, outline);
    c.Line(x + 54, y + 38, x + 25, y + 38, outline);
    c.Line(x + 25, y + 38, x + 25, y, outline);
    c.Line(x + 25, y, x + 15, y, outline);
}
