#include "analysis_ui/CStatusDrawView.h"

#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstrumentSystem5130.h"

CStatusDrawView::CStatusDrawView(CKVViewFrame* frame, CInstrument* instrument, int portCount)
    : CKVDrawView(frame, ui::SRect{}, ui::SColour{255, 255, 255}), m_data(portCount)
{
    m_data.SetChanged([this]() { Invalidate(); });
    m_sink = std::make_unique<CStatusViewSnk>(instrument ? instrument->GetOperation() : nullptr, m_data);
}

CStatusDrawView::~CStatusDrawView()
{
    m_sink.reset();
    m_data.SetChanged({});
}

void CStatusDrawView::OnUnitChanged(const CUnitCategory&, std::int16_t)
{
    // Reformat repaints: the captions are drawn in the current units.
    m_data.Reformat();
}

void CStatusDrawView::OnUnitsReset()
{
    m_data.Reformat();
}

CStatusDrawView::SSource CStatusDrawView::SourceOf(CInstrumentSystemBase* system)
{
    SSource source;
    if (auto* unit = dynamic_cast<CInstrumentSystem5130*>(system)) {
        source.instrument = unit->GetInstrument();
        if (const auto config = unit->GetModelConfig())
            source.portCount = config->GetNumPorts();
    }
    return source;
}
