#pragma once
// CManualControlView5130: the analyzer's schematic in the unit's instrument
// window: the window of CManualControl5130, which it builds with itself as
// host on the unit's manual-command channel and configuration.

#include <memory>

#include "manualcontrol/CManualControl5130.h"
#include "manualcontrol_ui/CManualControlViewBase.h"

class CManualControlView5130 : public CManualControlViewBase {
public:
    CManualControlView5130(CKVViewFrame* frame, CCommManual* channel, std::shared_ptr<CInstConfig5130> config);
    ~CManualControlView5130() override;

    CManualControl5130& GetSchematic() { return *m_schematic; }
    // Selects an element as a controller that remembered it does.
    void SelectElement(int index) { m_schematic->SelectElement(index); }

private:
    std::unique_ptr<CManualControl5130> m_schematic;
};
