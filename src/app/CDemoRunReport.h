#pragma once
// CDemoRunReport: reduces the points of a finished analysis with the BET
// method and writes the short text report of the run: unit, port, points,
// surface area, C, Vm, correlation and the calculation's status.

#include <cstdint>
#include <string>
#include <vector>

#include "app/CDemoAnalysisRun.h"
#include "app/CUnitLinkChoice.h"
#include "calc/CNumBETCalculation.h"
#include "foundation/CStr.h"

class CDemoRunReport {
public:
    // Cross-section of an adsorbed nitrogen molecule at 77 K, nm2.
    static constexpr double kNitrogenCrossSection = 0.162;
    // The usual BET range of relative pressures.
    static constexpr double kBETLow = 0.05;
    static constexpr double kBETHigh = 0.30;

    CDemoRunReport(const CUnitLinkChoice& unit, int port, std::vector<SMeasuredPoint> points,
                   double low = kBETLow, double high = kBETHigh, double crossSection = kNitrogenCrossSection);
    // The points with a BET result reduced elsewhere (the sample's BET
    // report) over its fit range [low, high]: the report prints that
    // result instead of fitting the points again.
    CDemoRunReport(const CUnitLinkChoice& unit, int port, std::vector<SMeasuredPoint> points,
                   const CNumBETCalculation& bet, double low, double high);

    // The points inside [low, high] are fitted (a tolerance of 1e-6 absorbs
    // the single-precision pressures of the analyzer's records); the others
    // are left out of the fit.
    static CNumBETCalculation ReduceBET(const std::vector<SMeasuredPoint>& points, double low, double high,
                                        double crossSection);
    // Plain words for a BET status.
    static CStr StatusText(std::int16_t status);

    const CNumBETCalculation& GetBET() const { return m_bet; }
    int GetFitPointCount() const { return m_fitPoints; }
    // The report, one line per element, without line ends.
    std::vector<std::string> Lines() const;

private:
    CUnitLinkChoice m_unit;
    int m_port;
    std::vector<SMeasuredPoint> m_points;
    double m_low;
    double m_high;
    CNumBETCalculation m_bet;
    int m_fitPoints = 0;
};
