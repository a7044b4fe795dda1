/*
 * Shows a degas heater with its readings and turns user actions into heater records on the
 * channel. Menu commands and the default action lead to OpenSettings or HeaterOff, and both end in
 * the channel's SetHeater. Sending changes neither the state nor the readings kept here; those
 * come in through SetState and SetReadings, and Draw shows what was last set.
 */
#include "manualcontrol/CMCCtrlDegasHeater.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/CFormat.h"
#include "foundation/QuantityFormatter.h"
#include "foundation/UnitCategories.h"
#include "foundation/UserLocale.h"
#include "link/CCommManual.h"
#include "manualcontrol/MCSettingsDialogs.h"

namespace {
constexpr int kTextCurrent = 39003, kTextTarget = 39004, kTextRamp = 39005;
constexpr int kBoxWidth = 53, kBoxHeight = 14, kCaptionWidth = 90;

CStr TemperatureUnit()
{
    return DDegasHeaterTemp::GetStaticFormatter().GetUnitsText();
}
} // namespace

POROSA_QUANTITY_FORMATTER(DDegasHeaterTemp, double, CCompositeUnit({&units::AbsTempInternalC}), 20.0, 999.9, 30.0,
                          FixedNumberFormat(5, 0), FixedNumberFormat(5, 0))

CMCCtrlDegasHeater::CMCCtrlDegasHeater(CCommManual* channel, char keyChar)
    : CMCCtrlBitmap(2028, 2, true, 3569, 4067, true, 0, 'F'), m_channel(channel)
{
    (void)keyChar;   // every heater is keyed 'F'
    // Needed for the cell's character to become the heater number that selects the port.
    m_indexed = true;
}

std::unique_ptr<CMCCtrlBitmap> CMCCtrlDegasHeater::MakeClone() const
{
    return std::unique_ptr<CMCCtrlBitmap>(new CMCCtrlDegasHeater(*this));
}

std::unique_ptr<CMCControl> CMCCtrlDegasHeater::CloneAt(int x, int y, char indexChar)
{
    auto clone = CMCCtrlBitmap::CloneAt(x, y, indexChar);
    if (clone)
        clone->SetClickable(true);
    return clone;
}

void CMCCtrlDegasHeater::PrepareMenu(std::vector<SMCMenuItem>& items) const
{
    for (SMCMenuItem& item : items)
        if (item.id == kCmdOff && m_state == 0)
            item.enabled = false;
}

// Acts as a toggle, but only switching off is immediate; switching on goes through the dialog.
void CMCCtrlDegasHeater::DoDefaultAction()
{
    if (m_state == 0)
        OpenSettings();
    else
        HeaterOff();
}

void CMCCtrlDegasHeater::OnCommand(unsigned commandId)
{
    if (commandId == kCmdSettings)
        OpenSettings();
    else if (commandId == kCmdOff)
        HeaterOff();
}

void CMCCtrlDegasHeater::SetHeater(double ramp, int target)
{
    // Heater n drives degas port n - 1; an index outside 1..12 sends nothing.
    if (!m_channel || m_index < 1 || m_index > 12)
        return;
    // Heater 1 goes out as port 0 and heater 12 as port 11.
    m_channel->SetHeater(m_index - 1, true, target, ramp);
}

void CMCCtrlDegasHeater::HeaterOff()
{
    if (!m_channel || m_index < 1 || m_index > 12)
        return;
    // The off record still carries the last target and ramp readings.
    m_channel->SetHeater(m_index - 1, false, m_targetTemp, m_rampRate);
}

void CMCCtrlDegasHeater::OpenSettings()
{
    SMCHeaterSettings settings;
    settings.port = m_index;
    // The readings may lie outside the dialog's limits: the initial target of 10 opens as 20.
    settings.target = std::clamp(static_cast<double>(m_targetTemp), 20.0, 450.0);
    settings.ramp = std::clamp(m_rampRate, 0.1, 10.0);
    // Runs after the clamp, so a reported ramp of 0 first becomes 0.1 and is then offered as 10.0.
    if (settings.ramp < 0.15)
        settings.ramp = 10.0;
    if (!RunMCHeaterDialog(settings))
        return;
    // Rounds before the conversion, which would cut off the fraction: 99.6 is sent as 100, not 99.
    SetHeater(settings.ramp, static_cast<int>(std::lround(settings.target)));
}

CStr CMCCtrlDegasHeater::CurrentText() const
{
    if (m_currentTemp >= kNoReading)
        return CStr(u"---");
    return DDegasHeaterTemp(m_currentTemp).GetDisplayText().Trim();
}

CStr CMCCtrlDegasHeater::TargetText() const
{
    return m_state == 1 ? DDegasHeaterTemp(m_targetTemp).GetDisplayText().Trim() : CStr();
}

CStr CMCCtrlDegasHeater::RampText() const
{
    if (m_state != 1)
        return CStr();
    // One decimal as the user writes it: a ramp rate has no thousands.
    return FixedDecimalsText(m_rampRate, 1);
}

SMCRect CMCCtrlDegasHeater::GetPaintRect() const
{
    // The boxes start 8 above the picture's lower edge. With y 100 and height 40 they begin at
    // 132, and three rows of 14 end at 174. Draw computes the same top; the two must stay equal or
    // Erase misses part of the boxes.
    const int top = m_y + m_cy - 8;
    // The value boxes run from x - 5 to x + 48, which is kBoxWidth (53) wide, so a change of that
    // width must be made here too.
    SMCRect r{std::min(m_x, m_x - 5), m_y, std::max(m_x + m_cx, m_x + 48), top + 3 * kBoxHeight};
    if (m_index == 1)
        r.left = m_x - kCaptionWidth;
    return r;
}

void CMCCtrlDegasHeater::Erase(IMCCanvas& canvas)
{
    canvas.FillRect(GetPaintRect(), canvas.Background());
}

void CMCCtrlDegasHeater::Draw(IMCCanvas& canvas)
{
    // The picture comes first because the top box covers its lowest 8 rows.
    CMCCtrlBitmap::Draw(canvas);
    const int top = m_y + m_cy - 8;
    const CStr values[3] = {CurrentText(), TargetText(), RampText()};
    // Asked for at each draw, so the captions follow the formatter's present unit.
    const CStr unit = TemperatureUnit();
    const int captions[3] = {kTextCurrent, kTextTarget, kTextRamp};
    for (int i = 0; i < 3; ++i) {
        const SMCRect box{m_x - 5, top + i * kBoxHeight, m_x - 5 + kBoxWidth, top + (i + 1) * kBoxHeight};
        // Clears the old value first; an empty target or ramp text would otherwise leave it
        // standing.
        canvas.FillRect(box, canvas.Background());
        canvas.Text(box, values[i], kMCAlignCentre | kMCTextVCentre | kMCTextSingleLine, mccolour::kBlack);
        if (m_index == 1)
            canvas.Text(SMCRect{m_x - kCaptionWidth, box.top, m_x, box.bottom},
                        (FormatFromResource(captions[i]) % unit).Str(),
                        kMCAlignLeft | kMCTextVCentre | kMCTextSingleLine, mccolour::kBlack);
    }
}
