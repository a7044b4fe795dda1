#pragma once
// CManualControl5130: the analyzer's schematic without its window: the 25
// analysis-side valves, six sample elevators, the analysis servo valve and
// the reading boxes (manifold pressures, vacuum level, manifold
// temperature, two pressures per port, the gas-inlet names), built from the
// layout that fits the unit's port count and transducers, and kept up to
// date from the manual-command channel's status items. The window
// (manualcontrol_ui/CManualControlView5130) paints it and hands it its
// input.
//
// Service mode (option switch 6) shows valve 18 and the vacuum level at
// any reading; otherwise valve 18 is hidden and the vacuum level is shown
// only below 950 with the manifold under 2.0 (base units). The unit's
// manual-control switch enables the element commands and the focus mark.

#include <memory>
#include <string>

#include "foundation/COptionKeyNotify.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "instrument/CInstConfigBase.h"
#include "link/CManualSnk.h"
#include "manualcontrol/CManualControlGraph.h"

class CCommManual;
class CInstConfig5130;
class CMCCtrlBorderText;
class CMCCtrlElevator51;
class CMCCtrlServoValve51;
class CMCCtrlValve51;

class CManualControl5130 : public CManualControlGraph,
                           public CManualSnk,
                           public COptionKeyNotify,
                           public CUnitSelectionChangeNotify,
                           public CInstConfigNotify {
public:
    static constexpr int kServiceValve = 18;
    static constexpr float kVacuumShownBelow = 950.0f;
    static constexpr float kManifoldQuietBelow = 2.0f;

    // Builds the schematic and attaches to the channel (which at once
    // delivers every status item). A port count other than 2, 4 or 6
    // builds no schematic.
    CManualControl5130(IMCViewHost* host, CCommManual* channel, std::shared_ptr<CInstConfig5130> config);
    ~CManualControl5130() override;

    const std::string& GetLayoutName() const { return m_layoutName; }
    // The element of a key and index (the valves look at V, then H); null
    // when the layout has none.
    CMCCtrlBitmap* Find(char key, int index) const;
    CMCCtrlBorderText* FindText(char key, int index) const;
    bool IsServiceMode() const { return m_serviceMode; }

    // Status items of the manual-command channel.
    void OnPortReadingB(int port, float value, float second) override;
    void OnPortReadingA(int port, float value, float second) override;
    void OnReading2(float level, float second, float manifold) override;
    void OnReading1(float value, float second) override;
    void OnPortText(int inlet, const CStr& name) override;
    void OnServoA(const std::uint8_t* servo) override;
    void OnValve(int index, bool open) override;
    void OnElevator(int elevator, const std::uint16_t* flags) override;
    void OnReading3(float value, float second) override;
    void OnReading4(bool present, bool valid, float value, float second) override;
    void OnReading5(bool present, bool valid, float value, float second) override;
    void OnManualComplete() override;

    void OnOptionKeyChanged(int number, bool state) override;
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override;
    void OnManualControlChanged(bool enabled) override;

private:
    void SetBoxText(char key, int index, const CStr& text);
    void ApplyServiceMode(bool on);
    void ShowVacuumLevel();
    void ApplyManualControl(bool on);
    // Every reading again in the units just chosen.
    void ShowInNewUnits();

    std::shared_ptr<CInstConfig5130> m_modelConfig;
    std::string m_layoutName;
    std::unique_ptr<CMCCtrlValve51> m_valveV;
    std::unique_ptr<CMCCtrlValve51> m_valveH;
    std::unique_ptr<CMCCtrlElevator51> m_elevators;
    std::unique_ptr<CMCCtrlServoValve51> m_servo;
    std::unique_ptr<CMCCtrlBorderText> m_textA, m_textN, m_textG, m_textX, m_textY, m_textW, m_textZ;
    bool m_serviceMode = false;
    float m_vacuumLevel = 0.0f;
    float m_manifold = 0.0f;
    bool m_hide10 = false;
    bool m_hideLow = false;
};
