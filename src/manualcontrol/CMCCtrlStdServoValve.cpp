/*
 * Lets the user start, stop and adjust a servo valve on the schematic and draws its target
 * pressure beside the picture. The default action and the menu both end in OpenSettings or
 * StopServo; the virtual StartServo and StopServo then pass the command to the channel in the
 * derived class. A command changes neither m_state nor m_target: both come in through setters, and
 * the next Draw shows them. m_target feeds the dialog, the label and the stop command alike.
 */
#include "manualcontrol/CMCCtrlStdServoValve.h"

#include <algorithm>

#include "foundation/QuantityTypes.h"
#include "link/CCommManual.h"
#include "manualcontrol/CManualControlGraph.h"
#include "manualcontrol/MCSettingsDialogs.h"

namespace {
std::uint16_t ServoPicture(int kind)
{
    if (kind == 0)
        return 1068;
    if (kind == 2)
        return 1070;
    if (kind == 3)
        return 1071;
    // Kind 1 ends here, and so does a value outside 0 to 3, such as 7.
    return 1069;
}
} // namespace

CMCCtrlStdServoValve::CMCCtrlStdServoValve(char keyChar, int labelSide, int pictureKind, bool degasDialog)
    : CMCCtrlBitmap(ServoPicture(pictureKind), 3, true, 3551, 1046, true, 0, keyChar), m_degasDialog(degasDialog),
      m_pictureKind(pictureKind), m_labelSide(labelSide)
{
    m_indexed = true;
}

std::unique_ptr<CMCCtrlBitmap> CMCCtrlStdServoValve::MakeClone() const
{
    return std::unique_ptr<CMCCtrlBitmap>(new CMCCtrlStdServoValve(*this));
}

std::unique_ptr<CMCControl> CMCCtrlStdServoValve::CloneAt(int x, int y, char indexChar)
{
    auto clone = CMCCtrlBitmap::CloneAt(x, y, indexChar);
    // Clickability is set on the clone alone; the prototype keeps what its constructor gave it.
    if (clone)
        clone->SetClickable(true);
    return clone;
}

void CMCCtrlStdServoValve::PrepareMenu(std::vector<SMCMenuItem>& items) const
{
    for (SMCMenuItem& item : items)
        if (item.id == kCmdStop && m_state == 0)
            item.enabled = false;
}

void CMCCtrlStdServoValve::DoDefaultAction()
{
    // Starting needs a target, so an idle valve opens the dialog first; states 1 and 2 both stop
    // at once.
    if (m_state == 0)
        OpenSettings();
    else
        StopServo();
}

void CMCCtrlStdServoValve::OnCommand(unsigned commandId)
{
    if (commandId == kCmdSettings)
        OpenSettings();
    else if (commandId == kCmdStop)
        StopServo();
}

void CMCCtrlStdServoValve::OpenSettings()
{
    SMCServoSettings settings;
    // The dialog works on a local copy, so cancelling leaves the members as they were. A stored
    // target of 1000 is offered as 925 and one of -5 as 0.
    settings.target = std::clamp(m_target, 0.0, 925.0);
    settings.mode = m_mode;
    settings.degas = m_degasDialog;
    if (!RunMCServoDialog(settings))
        return;
    // The degas dialog has no mode: the current one stays.
    const int mode = m_degasDialog ? m_mode : (settings.mode != 0 ? 1 : 0);
    StartServo(mode, settings.target);
    m_mode = mode;
}

CStr CMCCtrlStdServoValve::GetLabelText() const
{
    // The target with the pressure unit it is shown in: a bare number beside
    // the valve does not say what it is.
    if (m_state == 0)
        return CStr();
    // The text is built anew from m_target on each call, never cached, so a label drawn after a
    // unit change shows the new unit.
    const DDispServoTarget target(m_target);
    CStr text = target.GetDisplayText();
    text.Trim();
    return CManualControlGraph::WithUnit(text, target.GetUnitsText());
}

SMCRect CMCCtrlStdServoValve::GetPaintRect() const
{
    SMCRect r = GetRect();
    // Room for a label of up to 14 characters (the target and its unit,
    // "1000.000 mmHg") on its side; above or below it stands centred.
    constexpr int kLabelRoom = 105;
    switch (m_labelSide) {
    case 0:
        r.top -= 18;
        // 105 / 2 is 52 in whole numbers, so a centred label gets 52 pixels of extra room on each
        // side.
        r.left -= kLabelRoom / 2;
        r.right += kLabelRoom / 2;
        break;
    case 1:
        r.bottom += 18;
        r.left -= kLabelRoom / 2;
        r.right += kLabelRoom / 2;
        break;
    case 2: r.left -= kLabelRoom; break;
    default: r.right += kLabelRoom; break;
    }
    return r;
}

void CMCCtrlStdServoValve::Draw(IMCCanvas& canvas)
{
    CMCCtrlBitmap::Draw(canvas);
    // Wipe the old label, then place the new one by its side.
    if (!m_labelRect.IsEmpty())
        canvas.FillRect(SMCRect{m_labelRect.left, m_labelRect.top, m_labelRect.right + 1, m_labelRect.bottom + 1},
                        canvas.Background());
    const CStr text = GetLabelText();
    // A label wider than the picture gives a negative dx: picture 20 and text 60 give (20 - 60) /
    // 2 = -20, an overhang of 20 on both sides.
    const int w = text.IsEmpty() ? 0 : canvas.TextWidth(text);
    const int h = canvas.TextHeight();
    int dx = 0, dy = 0;
    switch (m_labelSide) {
    case 0: dx = (m_cx - w) / 2; dy = -h - 2; break;
    case 1: dx = (m_cx - w) / 2; dy = m_cy + 2; break;
    case 2: dx = -w - 2; dy = (m_cy - h) / 2; break;
    default: dx = m_cx + 2; dy = (m_cy - h) / 2; break;
    }
    // Kept for the next Draw, which wipes this area before it is replaced; without it a shorter
    // text would leave parts of the longer one.
    m_labelRect = SMCRect{m_x + dx, m_y + dy, m_x + dx + w, m_y + dy + h};
    if (!text.IsEmpty())
        canvas.Text(m_labelRect, text,
                    (m_labelSide == 3 ? kMCAlignLeft : kMCAlignRight) | kMCTextVCentre | kMCTextSingleLine,
                    mccolour::kBlack);
}

// ---- CMCCtrlServoValve51 ---------------------------------------------------

CMCCtrlServoValve51::CMCCtrlServoValve51(CCommManual* channel, char keyChar, int labelSide, int pictureKind,
                                         bool degasServo)
    : CMCCtrlStdServoValve(keyChar, labelSide, pictureKind, degasServo), m_degasServo(degasServo), m_channel(channel)
{
}

std::unique_ptr<CMCCtrlBitmap> CMCCtrlServoValve51::MakeClone() const
{
    return std::unique_ptr<CMCCtrlBitmap>(new CMCCtrlServoValve51(*this));
}

void CMCCtrlServoValve51::PrepareMenu(std::vector<SMCMenuItem>& items) const
{
    // The base goes first so that its rule for the stop item still holds.
    CMCCtrlStdServoValve::PrepareMenu(items);
    for (SMCMenuItem& item : items)
        if (item.id == kCmdHold)
            item.removed = true;
}

void CMCCtrlServoValve51::StartServo(int mode, double target)
{
    if (!m_channel)
        return;
    if (m_degasServo)
        m_channel->SetServoValue(true, target);
    else
        m_channel->SetServo(true, static_cast<std::uint16_t>(mode), target);
}

void CMCCtrlServoValve51::StopServo()
{
    if (!m_channel)
        return;
    // Switching off resends the last known target, and for the analysis servo the mode too,
    // because the channel calls take them together with the on/off flag.
    if (m_degasServo)
        m_channel->SetServoValue(false, m_target);
    else
        m_channel->SetServo(false, static_cast<std::uint16_t>(m_mode), m_target);
}
