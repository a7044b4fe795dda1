#pragma once
// Backfill options: whether the sample tube is backfilled, and with which
// gas at the end of the analysis. The gas of the termination backfill is
// also held as a whole adsorptive part by the analysis conditions.
//
// Stored form (version 3): u16 backfill flag, u16 termination flag, the gas
// name as a text record. Version 2 held the name as 16 narrow characters;
// version 1 a 16-bit value (0 helium, any other nitrogen).

#include "conditions/CLinkSubsetOptions.h"
#include "datafiles/ReportRows.h"
#include "foundation/CDataContainer.h"

#include <cstdint>
#include <functional>

class CGasAdsAnalysisBackf : public CDataContainer, public CLinkSubsetOptions {
public:
    // termGasName gives the name of the termination-backfill adsorptive
    // (shown instead of the stored name under field flag 1047).
    CGasAdsAnalysisBackf(CCoordSubset* owner, std::function<CStr()> termGasName = {})
        : CLinkSubsetOptions(owner), m_termGasName(std::move(termGasName))
    {
    }
    CGasAdsAnalysisBackf& operator=(const CGasAdsAnalysisBackf& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 5 + gasName.GetStreamSize(); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 3; }

    void AddReportLines(SReportTables& out, bool listing) const;

    std::uint16_t backfill = 1;
    std::uint16_t terminationBackfill = 1;
    CStr gasName;

private:
    std::function<CStr()> m_termGasName;
};
