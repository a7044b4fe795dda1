#pragma once
// CManualControlDegas: the schematic of the analyzer's degas side without
// its window: the twelve degas ports with their valves (0 to 11) and
// heaters (1 to 12), three further degas valves (12 to 14), the degas servo
// valve, and boxes for the degas vacuum level and manifold pressure; kept
// up to date from the manual-command channel. Service mode and the unit's
// manual-control switch act as on the analyzer's schematic.

#include <memory>

#include "foundation/COptionKeyNotify.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "instrument/CInstConfigBase.h"
#include "link/CManualSnk.h"
#include "manualcontrol/CManualControlGraph.h"

class CCommManual;
class CInstConfig5130;
class CMCCtrlBitmap;
class CMCCtrlBorderText;
class CMCCtrlDegasHeater;
class CMCCtrlServoValve51;
class CMCCtrlValve51;

class CManualControlDegas : public CManualControlGraph,
                            public CManualSnk,
                            public COptionKeyNotify,
                            public CUnitSelectionChangeNotify,
                            public CInstConfigNotify {
public:
    static constexpr float kVacuumShownBelow = 950.0f;
    static constexpr float kManifoldQuietBelow = 2.0f;

    CManualControlDegas(IMCViewHost* host, CCommManual* channel, std::shared_ptr<CInstConfig5130> config);
    ~CManualControlDegas() override;

    // The element of a key ('M', 'F', 'J', 'B', 'O') and index; null when
    // the layout has none.
    CMCCtrlBitmap* Find(char key, int index) const;
    CMCCtrlBorderText* FindText(char key, int index) const;
    CMCCtrlDegasHeater* FindHeater(int index) const;

    void OnServoB(const std::uint8_t* servo) override;
    void OnReadingPair(float level, float manifold) override;
    void OnReadingSingle(float value) override;
    void OnDegasValve(int index, bool open) override;
    void OnDegasHeater(int number, bool on, double target, double ramp, double current) override;
    void OnManualComplete() override;

    void OnOptionKeyChanged(int number, bool state) override;
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override;
    void OnManualControlChanged(bool enabled) override;

    // Rounds as the heater readings are kept: half up, then into 0..65535.
    static std::uint16_t RoundReading(double value);

private:
    void SetBoxText(char key, int index, const CStr& text);
    void ShowVacuumLevel();
    void ApplyManualControl(bool on);
    void ReplayAll();

    std::unique_ptr<CMCCtrlValve51> m_valves;
    std::unique_ptr<CMCCtrlBorderText> m_textB;
    std::unique_ptr<CMCCtrlDegasHeater> m_heaters;
    std::unique_ptr<CMCCtrlBorderText> m_textO;
    std::unique_ptr<CMCCtrlServoValve51> m_servo;
    bool m_serviceMode = false;
    // Set while the channel replays its status after a unit change.
    bool m_replaying = false;
    float m_vacuumLevel = 0.0f;
    float m_manifold = 0.0f;
};
