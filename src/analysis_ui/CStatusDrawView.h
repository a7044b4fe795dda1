#pragma once
// CStatusDrawView: the base of the draw views that show a unit's ports as
// the operation channel reports them (the status window's view, the
// instrument window's last-point strip): the status data, the sink that
// fills it from the channel, a repaint on every change, and the values and
// captions shown again in the user's units after a change of them. Its
// texts and background take the unit's two status-view colours
// ("ForeColor" and "BackColor" of the unit's settings).

#include "analysis/CGasAdsStatusData.h"
#include "analysis/CStatusViewSnk.h"
#include "forms/CKVDrawView.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "platform/ui/Painting.h"

#include <memory>

class CInstConfigBase;
class CInstrument;
class CInstrumentSystemBase;

// A status view's text and background colour: black on white unless the
// unit's configuration sets others.
struct SStatusColours {
    ui::SColour text{0, 0, 0};
    ui::SColour background{255, 255, 255};
};
// The unit's two configured status colours (black on white without a
// configuration).
SStatusColours StatusColoursOf(const CInstConfigBase* config);

class CStatusDrawView : public CKVDrawView, public CUnitSelectionChangeNotify {
public:
    using SColours = SStatusColours;
    CStatusDrawView(CKVViewFrame* frame, CInstrument* instrument, int portCount, const SColours& colours = {});
    ~CStatusDrawView() override;
    const CGasAdsStatusData& GetData() const { return m_data; }
    const CStatusViewSnk& GetSink() const { return *m_sink; }
    ui::SColour GetTextColour() const { return m_text; }
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override;

    // What a pane factory gives a status view of a unit: the unit's
    // instrument (null while it has none), its port count (6 without a
    // configuration) and its configured colours.
    struct SSource {
        CInstrument* instrument = nullptr;
        int portCount = 6;
        SColours colours;
    };
    static SSource SourceOf(CInstrumentSystemBase* system);

protected:
    // The data the sink fills; a derived view (or a test's) may set it.
    CGasAdsStatusData& MutableData() { return m_data; }

private:
    CGasAdsStatusData m_data;
    std::unique_ptr<CStatusViewSnk> m_sink;
    ui::SColour m_text;
};
