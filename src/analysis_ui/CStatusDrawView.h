#pragma once
// CStatusDrawView: the base of the draw views that show a unit's ports as
// the operation channel reports them (the status window's view, the
// instrument window's last-point strip): the status data, the sink that
// fills it from the channel, a repaint on every change, and the values and
// captions shown again in the user's units after a change of them.

#include "analysis/CGasAdsStatusData.h"
#include "analysis/CStatusViewSnk.h"
#include "forms/CKVDrawView.h"
#include "foundation/CUnitSelectionChangeNotify.h"

#include <memory>

class CInstrument;
class CInstrumentSystemBase;

class CStatusDrawView : public CKVDrawView, public CUnitSelectionChangeNotify {
public:
    CStatusDrawView(CKVViewFrame* frame, CInstrument* instrument, int portCount);
    ~CStatusDrawView() override;
    const CGasAdsStatusData& GetData() const { return m_data; }
    const CStatusViewSnk& GetSink() const { return *m_sink; }
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override;

    // What a pane factory gives a status view of a unit: the unit's
    // instrument (null while it has none) and its port count (6 without a
    // configuration).
    struct SSource {
        CInstrument* instrument = nullptr;
        int portCount = 6;
    };
    static SSource SourceOf(CInstrumentSystemBase* system);

protected:
    // The data the sink fills; a derived view (or a test's) may set it.
    CGasAdsStatusData& MutableData() { return m_data; }

private:
    CGasAdsStatusData m_data;
    std::unique_ptr<CStatusViewSnk> m_sink;
};
