#pragma once
// Settings of the Dubinin transform plots: the framework's plot record plus
// the Radushkevich range that records of version 1 carried (0.0001 to 0.05
// unless such a record was read). Stored at version 2 as the plain plot
// record; a version-1 record is followed by the two range doubles.

#include "foundation/BinaryIO.h"
#include "reports/framework/CPlotData.h"

class CDubXIsoPlotData : public CPlotData {
public:
    CDubXIsoPlotData() { SetDefaults(); }
    void SetDefaults() override
    {
        CPlotData::SetDefaults();
        rangeLower = 0.0001;
        rangeUpper = 0.05;
    }
    std::uint8_t GetVersion() const override { return 2; }
    bool ReadBody(std::istream& is) override
    {
        if (!CPlotData::ReadBody(is))
            return false;
        if (GetVersionByte() == 1)
            return bin::ReadInto(is, rangeLower) && bin::ReadInto(is, rangeUpper);
        // A newer record keeps no range here: the defaults, never what an
        // earlier read of an older record left.
        rangeLower = 0.0001;
        rangeUpper = 0.05;
        return true;
    }

    double rangeLower = 0.0001;
    double rangeUpper = 0.05;
};
