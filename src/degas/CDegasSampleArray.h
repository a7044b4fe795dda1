#pragma once
// CDegasSampleArray: the samples of the analyzer's twelve degas positions
// with one end flag per position (1 when the position's degas ended with
// state 2). It is the body of the degas positions' section of the unit's
// state file, which is how a degas in progress is taken up after a restart.
//
// Record (version 2): for each position 0 to 11 a 16-bit present flag, the
// CDegasSample record when present, and the 16-bit end flag (read only from
// version 2 on; a version-1 record has none and they stay 0).

#include <array>
#include <cstdint>
#include <memory>

#include "degas/CDegasSample.h"
#include "foundation/CDataContainer.h"

class CDegasSampleArray : public CDataContainer {
public:
    static constexpr int kPositions = 12;
    using Slots = std::array<std::unique_ptr<CDegasSample>, kPositions>;

    std::uint8_t GetVersion() const override { return 2; }
    bool CanReadVersion(std::uint8_t) const override { return false; }
    void SetDefaults() override { Clear(); }
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // Deletes the slot's sample (its document is let go unsaved), takes the
    // new one (or none) and clears the end flag. Positions outside 0..11
    // are ignored.
    void SetSample(int position, std::unique_ptr<CDegasSample> sample);
    CDegasSample* GetSample(int position) const;
    std::uint16_t GetEndFlag(int position) const;
    void SetEndFlag(int position, std::uint16_t flag);
    void Clear();
    const Slots& GetSlots() const { return m_samples; }

private:
    Slots m_samples;
    std::array<std::uint16_t, kPositions> m_endFlags{};
};
