/*
 * Connects a unit's operation channel to a view: the sink fills m_data, and a change of m_data
 * repaints the view. A change of units takes the same path, because Reformat also ends in a
 * repaint. SourceOf gathers the instrument, port count and colours that the constructor takes.
 */
#include "analysis_ui/CStatusDrawView.h"

#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstrumentSystem5130.h"

namespace {
// A configured colour: red | green << 8 | blue << 16.
ui::SColour ColourOf(std::uint32_t rgb)
{
    // The lowest byte is red, so 0x0000FF is pure red and 0xFF0000 pure blue.
    return ui::SColour{static_cast<std::uint8_t>(rgb & 0xFF), static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
                       static_cast<std::uint8_t>((rgb >> 16) & 0xFF)};
}
} // namespace

SStatusColours StatusColoursOf(const CInstConfigBase* config)
{
    SStatusColours colours;
    if (config) {
        colours.text = ColourOf(config->GetTextColor());
        colours.background = ColourOf(config->GetBackColor());
    }
    return colours;
}

CStatusDrawView::CStatusDrawView(CKVViewFrame* frame, CInstrument* instrument, int portCount, const SColours& colours)
    : CKVDrawView(frame, ui::SRect{}, colours.background), m_data(portCount), m_text(colours.text)
{
    m_data.SetChanged([this]() { Invalidate(); });
    m_sink = std::make_unique<CStatusViewSnk>(instrument ? instrument->GetOperation() : nullptr, m_data);
}

CStatusDrawView::~CStatusDrawView()
{
    // The sink was given m_data to fill, so it goes first; then the callback that captures this is
    // dropped.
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
        if (const auto config = unit->GetModelConfig()) {
            source.portCount = config->GetNumPorts();
            source.colours = StatusColoursOf(config.get());
        }
    }
    return source;
}
