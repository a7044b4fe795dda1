#pragma once
// CManualControlViewDegas: the degas side's schematic in the unit's degas
// ports window: the window of CManualControlDegas.

#include <memory>

#include "manualcontrol/CManualControlDegas.h"
#include "manualcontrol_ui/CManualControlViewBase.h"

class CManualControlViewDegas : public CManualControlViewBase {
public:
    CManualControlViewDegas(CKVViewFrame* frame, CCommManual* channel, std::shared_ptr<CInstConfig5130> config);
    ~CManualControlViewDegas() override;

    CManualControlDegas& GetSchematic() { return *m_schematic; }

private:
    std::unique_ptr<CManualControlDegas> m_schematic;
};
