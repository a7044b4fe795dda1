#pragma once
// CSampleMass: the sample mass with its weighing record and the sample
// density, all in base units (grams, g/cm3).
//
// Stored form (version 1): 32-bit mass type, then sample, tare and gross
// mass and density as 64-bit doubles.
//
// Mass by difference: entering the sample mass makes gross = tare + sample;
// entering tare or gross makes sample = gross - tare. A gross mass not
// above the tare (a sample mass below the smallest mass) is refused: every
// quantity per gram divides by the mass, so the mass keeps its last valid
// value and the caller shows the error.

#include "foundation/CDataContainer.h"

#include <cstdint>

class CSampleMass : public CDataContainer {
public:
    enum EMassType : std::int32_t { Direct = 0, ByDifference = 1 };

    static constexpr double kMinMass = 0.0001;
    static constexpr double kMaxMass = 999.9999;
    static constexpr double kDefaultMass = 1.0;
    static constexpr double kMinDensity = 0.0;
    static constexpr double kMaxDensity = 99.999;
    static constexpr double kDefaultDensity = 1.0;

    // A mass the fields accept. A mass by difference is a subtraction of
    // two typed numbers (1.0001 - 1.0000 is a hair below 0.0001 in binary),
    // so the limits allow a rounding error far below the last shown digit.
    static bool IsValidMass(double grams);

    CSampleMass() { SetDefaults(); }
    CSampleMass(const CSampleMass& other) = default;
    CSampleMass& operator=(const CSampleMass& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 1 + 4 + 4 * 8; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // Entry as the mass fields do it; false (nothing changed) when the
    // result would not be a valid mass.
    bool EnterSampleMass(double grams);
    bool EnterTareMass(double grams);
    bool EnterGrossMass(double grams);
    // Gross = tare + sample (on opening and refreshing the fields).
    void SyncGross() { GrossMass = TareMass + SampleMass; }

    EMassType MassType = Direct;
    double SampleMass = kDefaultMass;
    double TareMass = kDefaultMass;
    double GrossMass = 2 * kDefaultMass;
    double Density = kDefaultDensity;

private:
    bool ApplyDifference(double tare, double gross);
};
