#pragma once
// CGraphAxisOptions: how one user-adjustable graph axis of a report type is
// scaled: automatically from the data, or between a fixed minimum and
// maximum in base units of the axis quantity. It travels inside the report
// type's options.
//
// Stored form, version 2 (21 bytes with the version byte): automatic
// (16-bit), minimum, maximum (f64 each), scale choice (16-bit). Version 1
// (19 bytes) has no scale choice; it reads as 0. The scale choice is a
// two-valued choice kept, stored and shown; no graph reads it.

#include <cstdint>

#include "foundation/CDataContainer.h"
#include "foundation/TFormattedNumeric.h"

class CGraphAxisOptions : public CDataContainer {
public:
    // Automatic, values of the default formatter.
    CGraphAxisOptions();
    // The quantity's formatter and current value; SetDefaults then gives the
    // formatter's whole range.
    explicit CGraphAxisOptions(const TFormattedNumeric<double>& quantity);
    CGraphAxisOptions(const CGraphAxisOptions& other);
    CGraphAxisOptions& operator=(const CGraphAxisOptions& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 21; }
    std::uint8_t GetVersion() const override { return 2; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    bool IsAutomatic() const { return automatic != 0; }
    bool IsDefaultBuilt() const { return m_defaultBuilt; }

    std::int16_t automatic = 1;
    TFormattedNumeric<double> minimum;
    TFormattedNumeric<double> maximum;
    std::int16_t scaleChoice = 0;

private:
    bool m_defaultBuilt = true;
};
