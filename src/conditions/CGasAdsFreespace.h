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

    // What a run uses, and what the free-space page and the report show.
    // The classic model (field flag 1031) offers the kinds 0 to 4 only and
    // keeps a small signed correction, within kClassicAnalysisLimit, as its
    // entered analysis free space: a stored kind above 4 counts as measured
    // and a larger stored value (another model's file, the general default
    // 45) counts as 0. The stored values stay, so the file reads back as it
    // was written and opening a page changes nothing.
    static constexpr double kClassicAnalysisLimit = 10.0;
    std::uint16_t TypeInUse() const;
    DFreespaceVolume EnteredAnalysisInUse() const;

    // The preset values for kind 1, else the entered ones (as in use).
    DFreespaceVolume GetAmbientFreeSpace() const
    {
        return TypeInUse() == FreeSpaceMeasuredPreset ? presetAmbient : enteredAmbient;
    }
    DFreespaceVolume GetAnalysisFreeSpace() const
    {
        return TypeInUse() == FreeSpaceMeasuredPreset ? presetAnalysis : EnteredAnalysisInUse();
    }

    void AddReportLines(SReportTables& out, bool listing) const;

    // The analyzer reads the outgas test's duration as a signed 16-bit
    // count of seconds, so a longer test than this would arrive negative.
    // The page refuses more, and the request caps a stored longer one.
    static constexpr double kLongestOutgasSeconds = 32767.0;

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
