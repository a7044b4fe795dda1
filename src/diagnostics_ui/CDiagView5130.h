#pragma once
// CDiagView5130: the diagnostics window of one analyzer unit: its
// diagnostic records (CDiagData5130) as tiles on a dark grey background,
// flowing left to right and wrapping into rows, 15 pixels apart and from
// the left and top edges. The tiles are the analysis counts, the roughing
// pump's service countdown (only its frame until the countdown is known),
// the manifold outgas lamps and the nitrogen Po statistics. Each tile is a
// white face with corners rounded by a 17 by 17 ellipse inside a grey
// border; the outgas lamps are lamp elements (CMCCtrlLED) cloned onto the
// tile and copied onto it as it is drawn. The view keeps
// only a weak reference to the records: when they are gone it draws
// nothing. It redraws whenever the records tell a change (at most every
// 100 ms) and whenever the user picks other units: the Po statistics are
// shown in the user's pressure unit.

#include "forms/CKVDrawView.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "instrument/CDiagData5130.h"
#include "manualcontrol/CMCControl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CDiagView5130 : public CKVDrawView, public CDiagData5130::CObserver, public CUnitSelectionChangeNotify {
public:
    static constexpr ui::SColour kBackground{105, 105, 105};
    static constexpr int kGap = 15;
    static constexpr int kTileHeight = 90;
    static constexpr int kCorner = 17;
    static constexpr int kLampCount = 5;
    // Tile widths of the records in order: counts, service due, outgas, Po.
    static constexpr int kTileWidths[CDiagData5130::kRecordCount] = {140, 140, 140, 220};
    // Pixel heights of the tiles' fonts (the dialog font otherwise): titles,
    // main values, the Po tile's spread and range, the overdue notice (bold).
    static constexpr int kTitleFont = 12, kValueFont = 32, kSecondaryFont = 24, kOverdueFont = 20;

    CDiagView5130(CKVViewFrame* frame, std::weak_ptr<CDiagData5130> data);
    ~CDiagView5130() override;

    // The tiles' rectangles for a client area this wide. A row ends when
    // the next tile's width added to the previous tile's right edge
    // exceeds the width (the gap is not counted, so a tile may reach
    // beyond the edge by up to the gap).
    static std::vector<ui::SRect> LayoutTiles(int clientWidth);

    void Draw(ui::IPainter& painter, int width, int height) override;
    void OnDiagDataChanged() override;
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override;

    // The outgas lamps' pictures for a rate against its limit: lamps 1 to
    // 3 green (2030 lit, 2031 not) from 30, 60 and 90 % of the limit, lamp
    // 4 amber (2033, 2032) from 90 to below 110 %, lamp 5 red (2035, 2034)
    // from 110 %.
    static std::array<std::uint16_t, kLampCount> LampPictures(float rate, float limit);
    // The lamp clones on the outgas tile (null before it was drawn).
    const CMCCtrlLED* GetLamp(int i) const;

    // Repaints asked for by record changes and unit choices.
    int GetRepaints() const { return m_changes; }

    // A right click at a client point: the tile under it offers its reset
    // command (the service countdown's only in service mode); after a Yes
    // to the record's question the record is reset. Returns the tile's
    // index, -1 for a click beside every tile or without records.
    int OnRightClick(int x, int y, int clientWidth);

    // Shows the tile's menu with its reset command (enabled or greyed);
    // true when the user chose it. Tests put in their own.
    using MenuChooser = std::function<bool(int record, bool enabled)>;
    static void SetMenuChooser(MenuChooser chooser);
    // Whether the program is in service mode (the wiring sets it; without
    // it the service reset stays greyed).
    static void SetServiceModeQuery(std::function<bool()> query);

private:
    class CInputFilter;
    void DrawTile(ui::IPainter& painter, int index, const ui::SRect& tile, const CDiagData5130& data);
    void DrawLamps(ui::IPainter& painter, const ui::SRect& tile, const CDiagData5130& data);

    std::weak_ptr<CDiagData5130> m_data;
    // The lamp prototypes (keys 'a' to 'e') and their clones on the tile,
    // made when the tile is first drawn or has moved; the clones go first.
    std::array<std::unique_ptr<CMCCtrlLED>, kLampCount> m_lampPrototypes;
    std::array<std::unique_ptr<CMCCtrlLED>, kLampCount> m_lamps;
    int m_changes = 0;
    std::unique_ptr<CInputFilter> m_filter;
};

// The diagnostics window's view on the unit's records (a frame interface
// made on the frame).
CKVFrameInterface* MakeDiagView5130(std::weak_ptr<CDiagData5130> data, CKVViewFrame* frame);
