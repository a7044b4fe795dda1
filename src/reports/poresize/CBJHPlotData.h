#pragma once
// Settings of one BJH / Dollimore-Heal plot: the framework's plot record
// (CPlotData) plus what the plot overlays, a logarithmic x axis and the kind
// (the quantity the plot shows).
//
// Overlay choices: 0 none, 1 overlay samples, 2 to 7 a second quantity (a
// kind) on a right-hand axis, 8 imported pore data. Kinds 2 to 7:
// cumulative pore volume, dV/dD, dV/dlog(D), cumulative pore area, dA/dD,
// dA/dlog(D).
//
// Stored form, version 2: the CPlotData body, the 16-bit overlay choice,
// the 16-bit logarithmic-x switch and the 16-bit kind; a version-1 record
// (overlay record only) has no kind, which then keeps its value.

#include <cstdint>

#include "foundation/BinaryIO.h"
#include "reports/framework/CPlotData.h"

// The plot record extended by an overlay choice of the enumeration E.
template <typename E>
class OverlayPlotData : public CPlotData {
public:
    void SetDefaults() override
    {
        CPlotData::SetDefaults();
        overlay = 0;
    }
    std::uint32_t GetSize() const override { return CPlotData::GetSize() + 2; }
    bool ReadBody(std::istream& is) override { return CPlotData::ReadBody(is) && bin::ReadInto(is, overlay); }
    bool WriteBody(std::ostream& os) const override
    {
        return CPlotData::WriteBody(os) && static_cast<bool>(bin::Write(os, overlay));
    }

    std::uint16_t overlay = 0;
};

// The overlay plot record with a 32-bit kind, the quantity the plot shows
// (kDefaultKind unless set). Stored at version 2: the overlay record, then
// the kind; a version-1 record has no kind, which then keeps its value.
template <typename E, E kDefaultKind>
class KindOverlayPlotData : public OverlayPlotData<E> {
public:
    void SetDefaults() override
    {
        OverlayPlotData<E>::SetDefaults();
        kind = kDefaultKind;
    }
    std::uint32_t GetSize() const override { return OverlayPlotData<E>::GetSize() + 4; }
    std::uint8_t GetVersion() const override { return 2; }
    bool ReadBody(std::istream& is) override
    {
        if (!OverlayPlotData<E>::ReadBody(is))
            return false;
        return this->GetVersionByte() > 1 ? bin::ReadInto(is, kind) : true;
    }
    bool WriteBody(std::ostream& os) const override
    {
        return OverlayPlotData<E>::WriteBody(os) && static_cast<bool>(bin::Write(os, kind));
    }

    std::uint32_t kind = kDefaultKind;
};

enum BJHPlotDataEnum : std::uint16_t {
    kBJHOverlayNone = 0,
    kBJHOverlaySamples = 1,
    kBJHCumulativeVolume = 2,
    kBJHVolumePerDiameter = 3,
    kBJHVolumePerLogDiameter = 4,
    kBJHCumulativeArea = 5,
    kBJHAreaPerDiameter = 6,
    kBJHAreaPerLogDiameter = 7,
    kBJHOverlayImported = 8,
};

class CBJHPlotData : public OverlayPlotData<BJHPlotDataEnum> {
public:
    // The x range a new record starts from, in Å (1 to 300 nm); the
    // automatic x scale stays on.
    static constexpr double kDefaultMinimumWidth = 10.0;
    static constexpr double kDefaultMaximumWidth = 3000.0;

    CBJHPlotData() { SetDefaults(); }
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return OverlayPlotData<BJHPlotDataEnum>::GetSize() + 4; }
    std::uint8_t GetVersion() const override { return 2; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    // The older program's 20-byte plot record; byte 1 gives the logarithmic x axis.
    bool ConvertOldPlotOptions(const std::uint8_t* record, std::size_t size) override;

    std::uint16_t logX = 0;
    std::uint16_t kind = kBJHCumulativeVolume;
};
