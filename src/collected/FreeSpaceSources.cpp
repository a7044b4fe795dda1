/*
 * Holds the free spaces of a sample tube and, for a calculated source, derives them from the blank
 * tube by taking off the gas the sample displaces at each temperature.
 */
#include "collected/FreeSpaceSources.h"

#include "collected/PoSources.h"

#include <cmath>

CFreeSpace::CFreeSpace(double ambient, double analysis, double factor, double portVolume, bool complete)
    : m_ambient(ambient), m_analysis(analysis), m_factor(factor), m_portVolume(portVolume), m_complete(complete)
{
}

CCalculatedFreeSpace::CCalculatedFreeSpace(const CTemperatureInfo& temperatures, double blankAmbient,
                                           double blankAnalysis, double sampleMass, double sampleDensity,
                                           double factor, double portVolume)
    : CFreeSpace(blankAmbient, blankAnalysis, factor, portVolume)
{
    const double volume = sampleDensity > 0.0 ? sampleMass / sampleDensity : 0.0;
    const double standardVolume = volume * kStandardTemperature;
    // Without a sample volume the blank values already set by the base class stand.
    if (standardVolume == 0.0)
        return;
    const auto displaced = [&](double blank, double temperature, double& out) {
        if (temperature > 0.0 && std::isfinite(standardVolume)) {
            // For 1 g at 2 g/cm3 and 77.35 K, about 0.5 * 273.15 / 77.35 = 1.77 cm3 is taken off.
            out = blank - standardVolume / temperature;
        } else {
            out = 0.0;
            m_complete = false;
        }
    };
    displaced(blankAmbient, temperatures.GetAmbientTemperature(), m_ambient);
    displaced(blankAnalysis, temperatures.GetAnalysisTemperature(), m_analysis);
}
