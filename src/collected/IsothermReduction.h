#pragma once
// Isotherm reduction: the collected rows of a sample (measured pressure,
// elapsed minutes, cumulative dose) become corrected pressure (row value 3),
// relative pressure (value 1) and quantity adsorbed per gram (value 4).
//
// Units: pressures mmHg, doses cm3 STP, quantities adsorbed cm3 STP/g,
// temperatures K, free spaces cm3 at standard temperature, times in
// milliseconds since the start of the analysis.
//
// Which rule turns doses into quantities adsorbed depends on the collected
// free-space kind and the document's model option flags (see
// ChooseAdsorptionRule). The per-point loops size their output list to
// their first input list; the inverse loops (CalcDoses...) turn quantities
// adsorbed back into doses for entered points and older layouts.
//
// A value that would come out infinite or undefined (a sample mass of 0, a
// free space that could not be calculated) is never written: the row keeps
// its value and the reduction answers kReduceCannotReduce.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CAdsorptiveDataSubset;
class CFreeSpace;
class CGasAdsCollectedData;
class CGasCollFreespace;
class CGasCompressibilityBase;
class CPoAndT;
class CPoInfo;
class CTemperatureInfo;

// Reduction status; the first problem found is kept, except that a
// cannot-reduce status replaces every other.
enum : int {
    kReduceOk = 0,
    kReduceNegativeTemperature = 1, // analysis temperature from Po came out below 0
    kReduceSmoothingFailed = 2,
    kReduceIncompletePo = 3,    // a Po was not above 0: later relative pressures are 0
    kReduceCannotReduce = 4,    // a quantity would be infinite or undefined, or inputs are missing
};

// Model option flags the rule choice reads.
constexpr std::int32_t kFlagClassicFreeSpace = 1031;
constexpr std::int32_t kFlagNonIdealityCorrection = 8205;
// Collected free-space kind that carries its own quasi-Halvard points.
constexpr std::uint16_t kQuasiHalvardFreeSpace = 3;
// Thermal-transpiration factor from which on pressures stay uncorrected.
constexpr double kTranspirationThreshold = 0.99;
// Sample-tube inside diameter when no report options are attached (mm).
constexpr double kDefaultTubeInsideDiameter = 9.53;

enum class EAdsorptionRule { QuasiHalvard, Classic, NonIdealityCorrection, Compressibility };

// Quasi-Halvard kind first, then the classic flag, then the correction flag
// together with the free space's correction switch, else compressibility.
EAdsorptionRule ChooseAdsorptionRule(std::uint16_t freeSpaceType, bool classicFlag, bool correctionFlag,
                                     bool correctionSwitch);

// What the reduction needs beyond the collected data: the sample's mass and
// density, the adsorptive and the report options' switches.
struct SReductionInputs {
    bool thermalTranspiration = false;
    bool hasSample = false;
    double sampleMass = 1.0;    // g; used only with hasSample
    double sampleDensity = 0.0; // g/cm3; used only with hasSample
    const CAdsorptiveDataSubset* adsorptive = nullptr;
    bool hasReportOptions = false;
    double tubeInsideDiameter = kDefaultTubeInsideDiameter; // mm
    bool smoothing = false; // smooth the low-pressure end (report options' switch)
};

struct SReductionResult {
    int status = kReduceOk;
    bool relativeComplete = true; // every point got its relative pressure
};

// Settings overrides of the stored free-space factor and non-ideality
// correction: with "OverrideFSFactor" (section "Testing") on, the defaults
// of the collected data replace the stored values.
double EffectiveFreeSpaceFactor(double stored);
double EffectiveNonIdealityCorrection(double stored);

// R[i] = C[i] / Po(t[i]); stops at the first Po not above 0 (R stays 0 from
// there) and answers false. True for an empty list.
bool CalcRelativePressures(std::vector<double>& R, const std::vector<double>& C,
                           const std::vector<std::uint32_t>& t, const CPoInfo& po);
// A[i] = R[i] Po(t[i]), with the same stop.
bool CalcAbsolutePressures(std::vector<double>& A, const std::vector<double>& R,
                           const std::vector<std::uint32_t>& t, const CPoInfo& po);

// factorOf(i, P[i], &f) gives the corrected pressure of point i and its
// factor f. Points are corrected in order until a factor reaches the
// threshold; that point and every later one keep the measured pressure.
using TranspirationFactorFn = std::function<double(std::size_t, double, double*)>;
void ApplyTranspirationFactors(std::vector<double>& C, const std::vector<double>& P,
                               const TranspirationFactorFn& factorOf, double threshold);
// The same with the thermal-transpiration law, tube inside diameter d and
// molecule diameter sigma, both temperatures asked afresh for every point.
void ApplyThermalTranspiration(std::vector<double>& C, const std::vector<double>& P, double d, double sigma,
                               const CTemperatureInfo& temperatures, double threshold);

// Corrected and relative pressures; temperatureType 1 means the analysis
// temperature is derived from Po (a negative one gives status 1).
SReductionResult CalcCorrectedAndRelativePressures(std::vector<double>& C, std::vector<double>& R,
                                                   const std::vector<double>& P,
                                                   const std::vector<std::uint32_t>& t, const CPoAndT* po,
                                                   std::uint16_t temperatureType, bool thermalTranspiration,
                                                   double tubeInsideDiameter, double hardSphereDiameter);

// Dose to quantity adsorbed (per gram) and back. Free spaces are taken with
// the port volume added.
void CalcAdsorbedClassic(std::vector<double>& Q, const std::vector<double>& D, const std::vector<double>& P,
                         double mass, const CFreeSpace& fs, double alpha);
void CalcAdsorbedWithNonIdealityCorrection(std::vector<double>& Q, const std::vector<double>& D,
                                           const std::vector<double>& P, double mass, const CFreeSpace& fs,
                                           const CTemperatureInfo& T, double alpha, double correction);
// When Z at the ambient temperature is not above 0 at a point, the analysis
// temperature stands in for the ambient one from that point on.
// molarVolume: adsorbed phase's molar volume (cm3/mol), 0 for none.
void CalcAdsorbedWithCompressibility(std::vector<double>& Q, const std::vector<double>& D,
                                     const std::vector<double>& P, double mass, const CFreeSpace& fs,
                                     const CTemperatureInfo& T, CGasCompressibilityBase& z, double molarVolume);
void CalcAdsorbedQuasiHalvard(std::vector<double>& Q, const std::vector<double>& D, const std::vector<double>& P,
                              const std::vector<std::uint32_t>& t, double mass, double density, double factor,
                              const CGasCollFreespace& freeSpace, const CTemperatureInfo& T, double alpha,
                              double correction);
void CalcDosesClassic(std::vector<double>& D, const std::vector<double>& Q, const std::vector<double>& P,
                      double mass, const CFreeSpace& fs, double alpha);
void CalcDosesWithNonIdealityCorrection(std::vector<double>& D, const std::vector<double>& Q,
                                        const std::vector<double>& P, double mass, const CFreeSpace& fs,
                                        const CTemperatureInfo& T, double alpha, double correction);
void CalcDosesWithCompressibility(std::vector<double>& D, const std::vector<double>& Q,
                                  const std::vector<double>& P, double mass, const CFreeSpace& fs,
                                  const CTemperatureInfo& T, CGasCompressibilityBase& z);

// Smooths the low-pressure end of the isotherm (x = C, y = Q) with the mean
// Po; C takes the smoothed pressures. kReduceOk or kReduceSmoothingFailed
// (C as it came).
int SmoothIsotherm(std::vector<double>& C, const std::vector<double>& Q, double meanPo);

// The reduction of one sample's collected data.
class CIsothermReduction {
public:
    CIsothermReduction(CGasAdsCollectedData& data, const SReductionInputs& inputs) : m_data(data), m_inputs(inputs)
    {
    }

    // Rewrites values 1, 3 and 4 of the rows (values that cannot be
    // computed are left as they were), stores the relative-pressures-complete
    // flag in the table when there is a Po source, and answers the status.
    // After a successful smoothing the relative pressures are those of the
    // smoothed pressures.
    SReductionResult Reduce();
    // Reduces, then copies corrected pressure, relative pressure and
    // quantity adsorbed of every row; answers the row count.
    std::uint16_t GetReducedPoints(std::vector<double>& corrected, std::vector<double>& relative,
                                   std::vector<double>& adsorbed, int* status = nullptr);

    EAdsorptionRule Rule() const;
    // With the classic flag the adsorptive's factor (0 without adsorptive),
    // else the collected free space's value.
    double NonIdealityFactor() const;
    // Empty without a Po source.
    std::shared_ptr<CFreeSpace> FreeSpaceSource(const CPoAndT* po) const;
    // Fills Q and answers kReduceOk or kReduceCannotReduce (Q then empty
    // or holding non-finite values that are not written).
    int CalcQuantityAdsorbed(std::vector<double>& Q, const std::vector<double>& P, const std::vector<double>& D,
                             const std::vector<std::uint32_t>& t, const CPoAndT* po);

    // The doses that this reduction turns back into the quantities Q at the
    // measured pressures P and times t, whatever rule it follows: every rule
    // takes the dose less a gas term fixed by the pressure, so the quantity
    // is a straight line in the dose, found from two trial doses. False (D
    // empty) when the reduction cannot run on these points.
    bool CalcDoses(std::vector<double>& D, const std::vector<double>& Q, const std::vector<double>& P,
                   const std::vector<std::uint32_t>& t, const CPoAndT* po);

private:
    double Mass() const { return m_inputs.hasSample ? m_inputs.sampleMass : 1.0; }
    double Density() const { return m_inputs.hasSample ? m_inputs.sampleDensity : 0.0; }

    CGasAdsCollectedData& m_data;
    SReductionInputs m_inputs;
};
