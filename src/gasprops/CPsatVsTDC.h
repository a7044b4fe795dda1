#pragma once
// CPsatVsTDC: the stored form of a saturation-pressure list, with the
// default list for nitrogen near its normal boiling point.
//
// Record (after the version byte, version 2): 32-bit point count n, then per
// point the saturation pressure and the temperature as doubles; 5 + 16 n
// bytes with the version byte. Versions 0 and 1 held the points in the point
// table form (TDynamicTableDC<CKVPoint, 0, 1>, x = pressure, y = temperature)
// and are read, never written. At most ten points are kept; further stored
// points are read and dropped. A failed read leaves the default points.

#include <cstdint>
#include <vector>

#include <pugixml.hpp>

#include "foundation/CDataContainer.h"
#include "foundation/CKVPoint.h"
#include "foundation/CStr.h"
#include "foundation/TDynamicTable.h"
#include "gasprops/CPsatVsT.h"

// The point table of older records.
using CKVPointTableDC = TDynamicTableDC<CKVPoint, 0, 1>;

// One row of the saturation-pressure report table: point number from 1,
// pressure and temperature in the user's edit format and units.
struct SPsatTableRow {
    CStr number;
    CStr psat;
    CStr temperature;
};

// The report table of a list: title text, column headings, rows.
struct SPsatTable {
    int titleText = 3232;
    int psatHeadingText = 3233;          // fed with the pressure unit's text
    int temperatureHeadingText = 3234;   // fed with the temperature unit's text
    std::vector<SPsatTableRow> rows;
};

// Appends an element of that name to the node with the value as a default
// output stream writes a double (six significant digits).
pugi::xml_node WriteXmlDoubleValue(pugi::xml_node node, const char* name, double value);

class CPsatVsTDC : public CPsatVsT, public CDataContainer {
public:
    static constexpr std::uint8_t kVersion = 2;

    CPsatVsTDC();
    CPsatVsTDC(const CPsatVsTDC& other);
    CPsatVsTDC& operator=(const CPsatVsTDC& other);
    ~CPsatVsTDC() override;

    // Clears the list and adds the ten default nitrogen points.
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 16u * GetCount() + 5u; }
    std::uint8_t GetVersion() const override { return kVersion; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // One "point" element per point under node, each with
    // "saturationPressure" and "temperature".
    void ExportPoints(pugi::xml_node node) const;
    // The points as the rows of the report's saturation-pressure table.
    SPsatTable GetPsatTableText() const;
};
