#pragma once
// Free-space sources: the gas-filled volume around the sample, as cm3 at
// standard temperature (the tube holds P*V/760 cm3 STP at P mmHg), for the
// tube at ambient temperature and with its lower part in the bath at the
// analysis temperature. With them go the free-space correction factor the
// non-ideality rules use below 170 K and the analysis port's volume.
//
// Values are fixed at construction. A calculated source whose temperature
// is not above 0 cannot give that free space: the value stays 0 and
// IsComplete answers false, so the reduction refuses it rather than
// storing an infinite quantity.

class CTemperatureInfo;

class CFreeSpace {
public:
    // complete false: a free space could not be calculated (its value is 0).
    CFreeSpace(double ambient, double analysis, double factor, double portVolume, bool complete = true);
    CFreeSpace(const CFreeSpace&) = default;
    CFreeSpace& operator=(const CFreeSpace&) = default;
    virtual ~CFreeSpace() = default;

    double GetAmbient(bool includePortVolume) const { return m_ambient + (includePortVolume ? m_portVolume : 0.0); }
    double GetAnalysis(bool includePortVolume) const
    {
        return m_analysis + (includePortVolume ? m_portVolume : 0.0);
    }
    double GetFactor() const { return m_factor; }
    double GetPortVolume() const { return m_portVolume; }
    // False when a free space could not be calculated.
    bool IsComplete() const { return m_complete; }

protected:
    double m_ambient = 0.0;
    double m_analysis = 0.0;
    double m_factor = 0.0;
    double m_portVolume = 0.0;
    bool m_complete = true;
};

// Entered by the user.
class CEnteredFreeSpace : public CFreeSpace {
public:
    using CFreeSpace::CFreeSpace;
};

// Measured by the analyzer during the analysis.
class CMeasuredFreeSpace : public CFreeSpace {
public:
    using CFreeSpace::CFreeSpace;
};

// From the free spaces of the blank tube less the sample's own volume
// (mass / density; none when the density is not above 0), brought to
// standard temperature at each of the two temperatures of the Po source.
class CCalculatedFreeSpace : public CFreeSpace {
public:
    // 273.15 K as the analyzer holds it (single precision).
    static constexpr double kStandardTemperature = 273.1499938964844;

    CCalculatedFreeSpace(const CTemperatureInfo& temperatures, double blankAmbient, double blankAnalysis,
                         double sampleMass, double sampleDensity, double factor, double portVolume);
};
