/*
 * Hosts the degas schematic in a base view: it is built once the base can serve as host, and
 * detached before it is destroyed.
 */
#include "manualcontrol_ui/CManualControlViewDegas.h"

CManualControlViewDegas::CManualControlViewDegas(CKVViewFrame* frame, CCommManual* channel,
                                                 std::shared_ptr<CInstConfig5130> config)
    : CManualControlViewBase(frame)
{
    m_schematic = std::make_unique<CManualControlDegas>(this, channel, std::move(config));
    SetGraph(m_schematic.get());
}

CManualControlViewDegas::~CManualControlViewDegas()
{
    SetGraph(nullptr);
    m_schematic.reset();
}
