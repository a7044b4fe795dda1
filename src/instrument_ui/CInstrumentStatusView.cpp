/*
 * Paints a unit's state as lines of text and supplies the factories that make such views for its
 * windows. Each paint calls GetLines again, which reaches the system through the weak handle, so
 * no text is kept between paints.
 */
#include "instrument_ui/CInstrumentStatusView.h"

#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "platform/ui/Windows.h"

#include <algorithm>

CInstrumentStatusView::CInstrumentStatusView(CKVViewFrame* frame, CInstrumentSystemBase* system, int standInText)
    : CKVDrawView(frame, ui::SRect{}, ui::SColour{255, 255, 255}), m_standInText(standInText)
{
    // Without a system the handle stays empty, and GetLines then returns no lines.
    if (system)
        m_system = system->GetAliveToken();
}

std::vector<CStr> CInstrumentStatusView::GetLines() const
{
    // The token holds a pointer to the system, hence the check before the dereference; a system of
    // another class also gives no lines.
    const std::shared_ptr<CInstrumentSystemBase*> alive = m_system.lock();
    const auto* system = alive ? dynamic_cast<const CInstrumentSystem5130*>(*alive) : nullptr;
    if (!system)
        return {};
    if (m_standInText != 0) {
        const auto config = system->GetModelConfig();
        // Without a configuration the title is an empty line, so the text stays second.
        return {config ? config->GetTitle() : CStr(), CStr(m_standInText)};
    }
    return system->GetStatusLines();
}

void CInstrumentStatusView::Draw(ui::IPainter& painter, int width, int height)
{
    const ui::STextMetrics m = ui::GetDialogTextMetrics();
    const int line = std::max(1, m.height + m.externalLeading) + 4;
    const int margin = std::max(4, m.aveCharWidth);
    painter.SetTransparentBackground(true);
    painter.SetTextColour(ui::SColour{0, 0, 0});
    int y = margin;
    for (const CStr& text : GetLines()) {
        if (y >= height)
            break;
        painter.DrawText(ui::SRect{margin, y, width - margin, y + line}, text, ui::kTextSingleLine);
        y += line;
    }
}

CKVFrameInterface* MakeInstrumentStatusView(CInstrumentSystemBase* system, CKVViewFrame* frame)
{
    // The caller owns the view; CInstrumentSimpleFrame keeps it in a unique_ptr.
    CKVFrameInterface* view = new CInstrumentStatusView(frame, system);
    return view;
}

CKVFrameInterface* MakePortStatusStandInView(CInstrumentSystemBase* system, CKVViewFrame* frame)
{
    constexpr int kTextNoPortStatus = 2394;
    CKVFrameInterface* view = new CInstrumentStatusView(frame, system, kTextNoPortStatus);
    return view;
}

void InstallInstrumentStatusViews()
{
    CInstrumentSystem5130::SetStatusViewFactories(&MakeInstrumentStatusView, &MakePortStatusStandInView);
}
