/*
 * Keeps a sample's mass in step with its tare and gross weighings and stores them as one
 * fixed-order record. A directly entered mass is range-checked before SyncGross runs, while a tare
 * or gross entry recomputes the mass as gross minus tare. Refused entries change nothing.
 */
#include "sample/CSampleMass.h"

#include "foundation/BinaryIO.h"

CSampleMass& CSampleMass::operator=(const CSampleMass& other)
{
    if (this != &other) {
        MassType = other.MassType;
        SampleMass = other.SampleMass;
        TareMass = other.TareMass;
        GrossMass = other.GrossMass;
        Density = other.Density;
    }
    return *this;
}

void CSampleMass::SetDefaults()
{
    MassType = Direct;
    SampleMass = kDefaultMass;
    TareMass = kDefaultMass;
    Density = kDefaultDensity;
    SyncGross();
}

bool CSampleMass::ReadBody(std::istream& is)
{
    // Read into locals first, so a record cut short leaves the members untouched.
    const auto type = bin::Read<std::int32_t>(is);
    const auto sample = bin::Read<double>(is);
    const auto tare = bin::Read<double>(is);
    const auto gross = bin::Read<double>(is);
    const auto density = bin::Read<double>(is);
    if (!is)
        return false;
    // Any stored value other than ByDifference becomes Direct.
    MassType = type == ByDifference ? ByDifference : Direct;
    SampleMass = sample;
    TareMass = tare;
    GrossMass = gross;
    Density = density;
    return true;
}

bool CSampleMass::WriteBody(std::ostream& os) const
{
    bin::Write<std::int32_t>(os, MassType);
    bin::Write<double>(os, SampleMass);
    bin::Write<double>(os, TareMass);
    bin::Write<double>(os, GrossMass);
    bin::Write<double>(os, Density);
    return static_cast<bool>(os);
}

bool CSampleMass::IsValidMass(double grams)
{
    // Absorbs binary rounding at the limits: 0.3 - 0.1 comes out slightly under 0.2.
    constexpr double kRounding = 1e-9;
    return grams >= kMinMass - kRounding && grams <= kMaxMass + kRounding;
}

bool CSampleMass::EnterSampleMass(double grams)
{
    if (!IsValidMass(grams))
        return false;
    SampleMass = grams;
    SyncGross();
    return true;
}

bool CSampleMass::ApplyDifference(double tare, double gross)
{
    const double mass = gross - tare;
    // Written as a negation so that a NaN tare is refused too.
    if (!(tare >= 0.0) || !IsValidMass(mass))
        return false;
    TareMass = tare;
    GrossMass = gross;
    SampleMass = mass;
    return true;
}

bool CSampleMass::EnterTareMass(double grams)
{
    return ApplyDifference(grams, GrossMass);
}

bool CSampleMass::EnterGrossMass(double grams)
{
    // With a stored tare of 12.0, entering 12.5 gives mass 0.5, subject to the range check.
    return ApplyDifference(TareMass, grams);
}
