#pragma once
// Free-space options: how the free space of the sample tube (ambient and
// analysis volume) is obtained: measured (with evacuation and outgas-test
// settings), measured with presets, entered, quasi-Halvard, calculated,
// calculated from a blank, measured by the alternate method, or none.
//
// Stored form (version 5, 63 bytes): u16 type, u16 evacuation flag,
// evacuation time, u16 outgas flag, outgas duration, entered ambient,
// entered analysis, preset evacuation time, preset ambient, preset
// analysis (doubles). Versions below 4 had no kind 1 (their kinds from 1 on
// are one lower), held the outgas duration as u16 and had no presets;
// versions 3 and 4 end with a 16-bit value that is skipped.

#include "conditions/CLinkSubsetOptions.h"
#include "datafiles/ReportRows.h"
#include "foundation/CDataContainer.h"
#include "foundation/QuantityTypes.h"

#include <cstdint>

enum EnumFreeSpaceType : std::uint16_t {
    FreeSpaceMeasured = 0,
    FreeSpaceMeasuredPreset = 1,
    FreeSpaceEntered = 2,
    FreeSpaceQuasiHalvard = 3,
    FreeSpaceCalculated = 4,
    FreeSpaceCalculatedFromBlank = 5,
    FreeSpaceMeasuredAlternate = 6,
    FreeSpaceNone = 7,
};

// The text of a free-space kind.
CStr EnumFreeSpaceTypeText(std::uint16_t type);

class CGasAdsFreespace : public CDataContainer, public CLinkSubsetOptions {
public:
    explicit CGasAdsFreespace(CCoordSubset* owner) : CLinkSubsetOptions(owner) { SetDefaults(); }
    CGasAdsFreespace& operator=(const CGasAdsFreespace& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 63; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 5; }

    // The preset values for kind 1, else the entered ones.
    DFreespaceVolume GetAmbientFreeSpace() const { return type == FreeSpaceMeasuredPreset ? presetAmbient : enteredAmbient; }
    DFreespaceVolume GetAnalysisFreeSpace() const { return type == FreeSpaceMeasuredPreset ? presetAnalysis : enteredAnalysis; }

    void AddReportLines(SReportTables& out, bool listing) const;

    std::uint16_t type = FreeSpaceMeasured;
    std::uint16_t evacuation = 1;
    DEvacuationTime evacuationTime{0.1};
    std::uint16_t outgasTest = 0;
    DOutgasDuration outgasDuration{180.0};
    DFreespaceVolume enteredAmbient{16.0};
    DFreespaceVolume enteredAnalysis{45.0};
    DEvacuationTime presetEvacuationTime{0.1};
    DFreespaceVolume presetAmbient{16.0};
    DFreespaceVolume presetAnalysis{45.0};
};
