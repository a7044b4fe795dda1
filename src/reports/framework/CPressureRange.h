#pragma once
// CPressureRange: the pressure range of a report: lower and upper bound and
// whether they are relative (1) or absolute (0) pressures.
//
// Stored form, version 2 (19 bytes with the version byte): lower, upper
// (f64 each), relative (16-bit). Version 1 held lower, upper and two unused
// 16-bit words; its flag is derived: relative when upper is not above 1.5.

#include <cstdint>

#include "foundation/CDataContainer.h"

class CPressureRange : public CDataContainer {
public:
    CPressureRange() = default;
    CPressureRange(double lower, double upper, short relative) : m_lower(lower), m_upper(upper), m_relative(relative) {}
    CPressureRange(const CPressureRange&) = default;
    CPressureRange& operator=(const CPressureRange&) = default;

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 19; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }
    virtual void SetRelative(short relative) { m_relative = relative; }
    virtual void Set(double lower, double upper, short relative);

    double GetMinimum() const { return m_lower; }
    double GetMaximum() const { return m_upper; }
    void SetMinimum(double v) { m_lower = v; }
    void SetMaximum(double v) { m_upper = v; }
    bool IsRelative() const { return m_relative != 0; }
    bool IsAbsolute() const { return m_relative == 0; }
    short GetFlag() const { return m_relative; }
    short Assign(const CPressureRange& other);
    // Inclusive at both bounds, whichever bound is the larger, allowing for
    // the stored precision of measured pressures (calc/PressureBounds.h).
    bool Contains(double value) const;
    // The members themselves, for the member descriptions.
    const double& LowerRef() const { return m_lower; }
    const double& UpperRef() const { return m_upper; }
    const short& FlagRef() const { return m_relative; }

private:
    double m_lower = 0.0;
    double m_upper = 1.0;
    short m_relative = 1;
};
