#pragma once
// CKVPoint: the two-dimensional point (x, y) of the system, used for
// collected isotherm points, graph and report data and interpolation tables.
//
// A small data container without a version byte of the data-container kind.
// Stored form (18 bytes, little-endian): 16-bit record version (written as 2,
// any value accepted on reading), x and y as IEEE 754 doubles. A read that
// fails leaves the point at (0, 0).

#include <cstdint>
#include <istream>
#include <ostream>

#include "foundation/CBaseDataContainer.h"

class CKVPoint : public CBaseDataContainer {
public:
    static constexpr std::uint16_t kRecordVersion = 2;
    static constexpr std::uint32_t kRecordSize = 18;

    CKVPoint() = default;
    CKVPoint(double xValue, double yValue) : x(xValue), y(yValue) {}
    CKVPoint(const CKVPoint& other) = default;
    CKVPoint& operator=(const CKVPoint& other) = default;
    ~CKVPoint() override;

    CKVPoint& CopyValues(const CKVPoint& other);

    // Coordinate i: x when the lowest bit of i is 0, y when it is 1 (only
    // that bit counts, so 2 gives x and -1 gives y).
    double& GetCoord(int i) { return (i & 1) != 0 ? y : x; }
    const double& GetCoord(int i) const { return (i & 1) != 0 ? y : x; }

    // (x - other.x, y - other.y)
    CKVPoint Difference(const CKVPoint& other) const;

    bool operator==(const CKVPoint& other) const { return x == other.x && y == other.y; }

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return kRecordSize; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    double x = 0.0;
    double y = 0.0;
};
