#pragma once
// CCompressibilityData: the older stored form of a gas-property table, a head
// section and nine segment sections, read once when an older adsorptive
// file (base type 1090) or older collected data (base type 1600) is opened
// and moved into a CCompressibilityDataContainer. Never written as a whole:
// the head's writer fails; the segment writer exists for completeness.
//
// Head body (versions up to 6): a string record (dropped; in version 2 only
// when one follows), pressures, temperatures, then from version 3 psat,
// gamma and vliquid, and the correction flag (version 4 one byte, from 5
// 16 bits). Segment k (type base + k + 1, version 1): in segment 0 the
// matrix rows and columns (16 bits each), then the row count and first row
// (16 bits each) and per row a 32-bit value count and the values. Segments
// 0 to 7 hold rows / 9 rows, segment 8 the rest.
//
// The matrix shape is checked against the pressures and temperatures of the
// head and every row against the matrix and the bytes left; what does not
// fit fails the segment.

#include <array>
#include <cstdint>
#include <memory>

#include "datafiles/CCoordSubset.h"
#include "gasprops/CCompressibilityDataContainer.h"

class CCompressibilityData : public CCoordSubset {
public:
    static constexpr int kSegments = 9;
    static constexpr std::uint16_t kAdsorptiveBaseType = 1090;
    static constexpr std::uint16_t kCollectedBaseType = 1600;

    class CCompressibilitySegment : public CCoordSubset {
    public:
        CCompressibilitySegment(CCoordSubset* parent, CCompressibilityDataContainer& target, int index,
                                std::uint16_t baseType);
        std::uint16_t GetSubsetType() const override { return static_cast<std::uint16_t>(m_baseType + m_index + 1); }
        void SetDefaults() override {}
        std::uint32_t GetSize() const override;
        bool ReadBody(std::istream& is) override;
        bool WriteBody(std::ostream& os) const override;

    private:
        CCompressibilityDataContainer& m_target;
        int m_index;
        std::uint16_t m_baseType;
    };

    CCompressibilityData(CCoordSubset* parent, CCompressibilityDataContainer& target, std::uint16_t baseType);
    ~CCompressibilityData() override;

    std::uint16_t GetSubsetType() const override { return m_baseType; }
    std::uint8_t GetVersion() const override { return 6; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream& is) override;
    // The head is never written.
    bool WriteBody(std::ostream& os) const override;

    // Reads the head and the nine segments from the file into the target.
    bool Load(CSubsetFile* file) override;

    // The rows of segment index for a matrix of `rows` rows.
    static void GetSegmentRows(std::uint32_t rows, int index, std::uint32_t& first, std::uint32_t& count);

private:
    CCompressibilityDataContainer& m_target;
    std::uint16_t m_baseType;
    std::array<std::unique_ptr<CCompressibilitySegment>, kSegments> m_segments;
};
