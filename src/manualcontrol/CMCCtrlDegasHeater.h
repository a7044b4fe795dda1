#pragma once
// CMCCtrlDegasHeater: the heater of one degas port (index 1 to 12 drives
// port index - 1), off (0) or heating (1), with its target temperature,
// ramp rate and current temperature shown in three boxes below it. The
// first heater of a schematic also draws the boxes' captions.

#include "foundation/QuantityTypes.h"
#include "manualcontrol/CMCControl.h"

class CCommManual;

// A degas heater temperature: degrees Celsius in base units, 20.0 to
// 999.9, default 30.0.
POROSA_QUANTITY_TYPE(DDegasHeaterTemp, double)

class CMCCtrlDegasHeater : public CMCCtrlBitmap {
public:
    static constexpr unsigned kCmdSettings = 3570, kCmdOff = 3571;
    // Readings at or above this show "---" (the sensor is open).
    static constexpr int kNoReading = 900;

    CMCCtrlDegasHeater(CCommManual* channel, char keyChar);

    SMCColour GetColour() const override { return CommandColour(m_state != 0); }
    void PrepareMenu(std::vector<SMCMenuItem>& items) const override;
    void DoDefaultAction() override;
    void OnCommand(unsigned commandId) override;
    void Draw(IMCCanvas& canvas) override;
    void Erase(IMCCanvas& canvas) override;
    SMCRect GetPaintRect() const override;
    std::unique_ptr<CMCControl> CloneAt(int x, int y, char indexChar) override;

    // Sends the heater record: on with the ramp and target, or off.
    void SetHeater(double ramp, int target);
    void HeaterOff();
    // Opens the settings dialog (target 20..450, ramp 0.1..10 and 10.0 for
    // a ramp below 0.15); unless cancelled, SetHeater with the rounded target.
    void OpenSettings();

    void SetReadings(std::uint16_t target, double ramp, std::uint16_t current)
    {
        m_targetTemp = target;
        m_rampRate = ramp;
        m_currentTemp = current;
    }
    std::uint16_t GetTargetTemp() const { return m_targetTemp; }
    std::uint16_t GetCurrentTemp() const { return m_currentTemp; }
    double GetRampRate() const { return m_rampRate; }
    // The three box texts: current, target, ramp.
    CStr CurrentText() const;
    CStr TargetText() const;
    CStr RampText() const;

protected:
    std::unique_ptr<CMCCtrlBitmap> MakeClone() const override;

private:
    std::uint16_t m_targetTemp = 10;
    std::uint16_t m_currentTemp = 0;
    double m_rampRate = 10.0;
    CCommManual* m_channel;
};
