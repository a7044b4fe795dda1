#include "analysis_ui/CFullStatusView.h"

#include "foundation/CFormat.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstrumentSystem5130.h"
#include "platform/ui/Windows.h"

#include <algorithm>

namespace {
enum : int {
    kTextSampleLabel = 8205, kTextStateCaption = 8210, kTextCountsCaption = 8211, kTextPressureCaption = 8212,
    kTextQuantityCaption = 8213, kTextPoCaption = 8215, kTextTimeCaption = 8216, kTextMessageLabel = 8218,
    kTextFirstPhase = 8219, kTextRelativeCaption = 39525,
};
} // namespace

CFullStatusView::CFullStatusView(CKVViewFrame* frame, CInstrument* instrument, int portCount)
    : CKVDrawView(frame, ui::SRect{}, ui::SColour{255, 255, 255}), m_data(portCount)
{
    m_data.SetChanged([this]() { Invalidate(); });
    m_sink = std::make_unique<CStatusViewSnk>(instrument ? instrument->GetOperation() : nullptr, m_data);
}

CFullStatusView::~CFullStatusView()
{
    m_sink.reset();
    m_data.SetChanged({});
}

void CFullStatusView::Draw(ui::IPainter& painter, int width, int height)
{
    const ui::STextMetrics m = ui::GetDialogTextMetrics();
    const int lh = std::max(1, m.height + m.externalLeading);
    const int cw = std::max(1, m.aveCharWidth);
    painter.SetTransparentBackground(true);
    painter.SetTextColour(ui::SColour{0, 0, 0});
    int top = lh / 2;
    const int left = 2 * cw;
    const int right = width - 2 * cw;
    const int x0 = left + 3 * cw;
    const CStr captions[7] = {CStr(kTextStateCaption),
                              CStr(kTextCountsCaption),
                              (FormatFromResource(kTextPressureCaption) % u"mmHg"_s).Str(),
                              CStr(kTextRelativeCaption),
                              (FormatFromResource(kTextQuantityCaption) % u"cm3/g"_s).Str(),
                              (FormatFromResource(kTextPoCaption) % u"mmHg"_s).Str(),
                              CStr(kTextTimeCaption)};
    for (int port : m_data.GetListedPorts()) {
        const CGasAdsStatusData::SPortData* d = m_data.GetPort(port);
        if (!d || top >= height)
            break;
        painter.DrawText(ui::SRect{left, top, x0, top + 2 * lh}, (CFormat(u"%d:"_s) % (port + 1)).Str(),
                         ui::kTextSingleLine);
        // Four phases: those before the current one full, the current one
        // at its percentage.
        const int boxWidth = std::max(1, (right - x0) / 4);
        for (int k = 0; k < 4; ++k) {
            const ui::SRect box{x0 + k * boxWidth, top, x0 + (k + 1) * boxWidth, top + 2 * lh};
            int percent = 0;
            if (d->state > 0)
                percent = k < d->state ? 100 : k == d->state ? d->percent : 0;
            const ui::SColour colour = d->error ? ui::SColour{255, 0, 0} : ui::SColour{0, 160, 0};
            DrawProgressBar(painter, box, colour, CStr(kTextFirstPhase + k), d->error ? 100 : percent);
        }
        top += 2 * lh + cw / 4;
        const int w = (right - left) / 7;
        painter.DrawText(ui::SRect{left, top, left + w, top + lh}, CStr(kTextSampleLabel), ui::kTextSingleLine);
        painter.DrawText(ui::SRect{left + w, top, right, top + lh}, d->sampleName, ui::kTextSingleLine);
        top += lh + cw / 4;
        const CStr values[7] = {d->stateText, d->countsText, d->pressureText, d->relativeText,
                                d->quantityText, d->poText, d->timeText};
        for (int c = 0; c < 7; ++c) {
            const int l = left + c * w;
            const int r = c == 6 ? right : l + w;
            painter.DrawText(ui::SRect{l, top, r, top + lh}, captions[c], ui::kTextSingleLine);
            painter.DrawText(ui::SRect{l, top + lh, r, top + 2 * lh}, values[c], ui::kTextSingleLine);
        }
        top += 2 * lh + lh / 2 + 1;
        painter.DrawText(ui::SRect{left, top, left + 10 * cw, top + lh}, CStr(kTextMessageLabel), ui::kTextSingleLine);
        painter.DrawText(ui::SRect{left + 10 * cw + 2, top, right, top + lh}, d->message, ui::kTextSingleLine);
        top += lh + 10;
    }
}

void* MakeFullStatusView(CInstrumentSystemBase* system, void* frame)
{
    auto* unit = dynamic_cast<CInstrumentSystem5130*>(system);
    const auto config = unit ? unit->GetModelConfig() : nullptr;
    CKVFrameInterface* view = new CFullStatusView(static_cast<CKVViewFrame*>(frame),
                                                  unit ? unit->GetInstrument() : nullptr,
                                                  config ? config->GetNumPorts() : 6);
    return view;
}
