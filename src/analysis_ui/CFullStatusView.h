#pragma once
// CFullStatusView: the unit's status window: for every analysis port a
// block with the port number, four progress boxes (preparation, free space,
// Po, analysis; red with the error flag), the sample name, a caption row
// and a value row (state, points, pressure, P/Po, quantity, Po, time) and
// the port's message. It draws off-screen and is fed by its sink from the
// operation channel; every change repaints it. Values and captions are in
// the user's units and follow a change of them at once.

#include "analysis/CGasAdsStatusData.h"
#include "analysis/CStatusViewSnk.h"
#include "forms/CKVDrawView.h"
#include "foundation/CUnitSelectionChangeNotify.h"

#include <memory>

class CInstrument;
class CInstrumentSystemBase;

class CFullStatusView : public CKVDrawView, public CUnitSelectionChangeNotify {
public:
    CFullStatusView(CKVViewFrame* frame, CInstrument* instrument, int portCount);
    ~CFullStatusView() override;
    const CGasAdsStatusData& GetData() const { return m_data; }
    const CStatusViewSnk& GetSink() const { return *m_sink; }
    void Draw(ui::IPainter& painter, int width, int height) override;
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override;

private:
    CGasAdsStatusData m_data;
    std::unique_ptr<CStatusViewSnk> m_sink;
};

// The status window's view factory (the instrument system's pane factory).
CKVFrameInterface* MakeFullStatusView(CInstrumentSystemBase* system, CKVViewFrame* frame);
