/*
 * Builds the schematic only after the base view exists, because that view is its host, and
 * detaches it from the base before destroying it.
 */
#include "manualcontrol_ui/CManualControlView5130.h"

CManualControlView5130::CManualControlView5130(CKVViewFrame* frame, CCommManual* channel,
                                               std::shared_ptr<CInstConfig5130> config)
    : CManualControlViewBase(frame)
{
    m_schematic = std::make_unique<CManualControl5130>(this, channel, std::move(config));
    SetGraph(m_schematic.get());
}

CManualControlView5130::~CManualControlView5130()
{
    SetGraph(nullptr);
    m_schematic.reset();
}
