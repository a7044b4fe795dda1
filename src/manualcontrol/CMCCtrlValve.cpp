/*
 * Shows a two-state valve with its label and turns clicks, keys and menu choices into open, close
 * and third commands. DoDefaultAction, OnKey and OnCommand call the three virtual methods, which
 * do nothing in the base class; in CMCCtrlValve51 they all go through Send, which picks the
 * channel call by side and list number. Draw and GetPaintRect both place the label with
 * GetLabelOffset, so they agree on its position.
 */
#include "manualcontrol/CMCCtrlValve.h"

#include <algorithm>
#include <cstdio>

#include "link/CCommManual.h"

CMCCtrlValve::CMCCtrlValve(bool vertical, bool hasMenu, char keyChar)
    : CMCCtrlBitmap(vertical ? 1044 : 1045, 2, true, hasMenu ? 3531 : 3530, 1046, true, 0, keyChar),
      m_vertical(vertical), m_hasMenu(hasMenu)
{
    m_indexed = true;
}

std::unique_ptr<CMCCtrlBitmap> CMCCtrlValve::MakeClone() const
{
    return std::unique_ptr<CMCCtrlBitmap>(new CMCCtrlValve(*this));
}

std::unique_ptr<CMCControl> CMCCtrlValve::CloneAt(int x, int y, char indexChar)
{
    auto clone = CMCCtrlBitmap::CloneAt(x, y, indexChar);
    if (clone)
        clone->SetClickable(true);
    return clone;
}

void CMCCtrlValve::PrepareMenu(std::vector<SMCMenuItem>& items) const
{
    for (SMCMenuItem& item : items) {
        // The command that leads to the present state is greyed out; the third command stays
        // enabled in both states.
        if (item.id == kCmdOpen && m_state == 1)
            item.enabled = false;
        if (item.id == kCmdClose && m_state == 0)
            item.enabled = false;
    }
}

void CMCCtrlValve::DoDefaultAction()
{
    // Until a status changes m_state, a repeated click sends the same command again.
    if (m_state == 0)
        Open();
    else
        Close();
}

void CMCCtrlValve::OnKey(const SMCKey& key)
{
    if (key.code == kMCKeyP && !key.ctrl && !key.alt)
        ThirdCommand();
}

void CMCCtrlValve::OnCommand(unsigned commandId)
{
    if (commandId == kCmdOpen)
        Open();
    else if (commandId == kCmdClose)
        Close();
    else if (commandId == kCmdThird)
        ThirdCommand();
}

SMCSize CMCCtrlValve::GetLabelOffset() const
{
    // Multiplying before dividing keeps precision: a width of 20 gives 40 / 3 = 13, while 20 / 3 *
    // 2 would give 12.
    return m_vertical ? SMCSize{m_cx - 3, 0} : SMCSize{2 * m_cx / 3, -12};
}

CStr CMCCtrlValve::GetLabel() const
{
    if (!m_name.IsEmpty())
        return m_name;
    char text[16];
    // The index stands in until SetName gives a text; 16 bytes hold any 32-bit number with its
    // sign.
    std::snprintf(text, sizeof text, "%d", m_index);
    return CStr::FromUtf8(text);
}

SMCRect CMCCtrlValve::GetPaintRect() const
{
    // The label: at most three digits of the view font beside the picture.
    const SMCSize o = GetLabelOffset();
    SMCRect r = GetRect();
    // No canvas is at hand to measure text, so a fixed 24 by 14 box is used. A horizontal valve 24
    // wide at (100, 50) has its label box from (116, 38) to (140, 52), which widens the result to
    // the right and upwards.
    const SMCRect label{m_x + o.cx, m_y + o.cy, m_x + o.cx + 24, m_y + o.cy + 14};
    r.left = std::min(r.left, label.left);
    r.top = std::min(r.top, label.top);
    r.right = std::max(r.right, label.right);
    r.bottom = std::max(r.bottom, label.bottom);
    return r;
}

void CMCCtrlValve::Draw(IMCCanvas& canvas)
{
    CMCCtrlBitmap::Draw(canvas);
    const SMCSize o = GetLabelOffset();
    const CStr label = GetLabel();
    const int h = canvas.TextHeight();
    canvas.Text(SMCRect{m_x + o.cx, m_y + o.cy, m_x + o.cx + canvas.TextWidth(label) + 1, m_y + o.cy + h}, label,
                kMCAlignLeft | kMCTextSingleLine, mccolour::kBlack);
}

// ---- CMCCtrlValve51 --------------------------------------------------------

CMCCtrlValve51::CMCCtrlValve51(CCommManual* channel, bool vertical, char keyChar, bool degasValve)
    : CMCCtrlValve(vertical, true, keyChar), m_degasValve(degasValve), m_channel(channel)
{
}

std::unique_ptr<CMCCtrlBitmap> CMCCtrlValve51::MakeClone() const
{
    return std::unique_ptr<CMCCtrlBitmap>(new CMCCtrlValve51(*this));
}

void CMCCtrlValve51::Send(int list)
{
    if (!m_channel || m_index < 0)
        return;
    if (m_degasValve) {
        // The list number is 0 for open, 1 for close and 2 for the third command. The block is a
        // local that must live until the call below returns, since only a pointer into it is
        // passed.
        const auto block = CCommManual::DegasValveBlock(list, m_index);
        if (list == 0)
            m_channel->DegasValveA(block.data());
        else if (list == 1)
            m_channel->DegasValveB(block.data());
        else
            m_channel->DegasValveC(block.data());
    } else if (list == 0) {
        m_channel->ValveActionA(m_index);
    } else if (list == 1) {
        m_channel->ValveActionB(m_index);
    } else {
        m_channel->ValveActionC(m_index);
    }
}

void CMCCtrlValve51::Open() { Send(0); }
void CMCCtrlValve51::Close() { Send(1); }
void CMCCtrlValve51::ThirdCommand() { Send(2); }
