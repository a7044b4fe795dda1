#pragma once
// SAnalysisRequest: the analysis request of one port (operation message 5),
// a fixed little-endian block of 166380 bytes that tells the analyzer
// everything it needs to run that port: sample mass, gas inlets,
// preparation, free space, Po, equilibration, backfill, the targets (or the
// dosing entries), the adsorptive and its gas-property table. The block is
// all zero before it is filled: a branch that writes nothing leaves zeros.
//
// BuildAnalysisRequest fills it from the parts of one sample; the analysis
// state (CAnalysisState) calls it for each port with a sample.

#include <cstddef>
#include <cstdint>
#include <vector>

class CGasAdsAnalysisCond;
class CAdsorptiveDataSubset;
class CInstConfig5130;

namespace NAnalysisRequest {

constexpr std::size_t kSize = 166380;
constexpr std::size_t kMaxTargets = 2000;
constexpr std::size_t kMaxListPoints = 10;
constexpr std::uint32_t kMaxTablePressures = 250;
constexpr std::uint32_t kMaxTableTemperatures = 150;

// Offsets of the fields the host fills and tests read.
enum : std::size_t {
    kMass = 0, kPort = 4, kAnalysisGasInlet = 5, kPrepSwitch1 = 6, kPrepSwitch2 = 7, kPrepValue1 = 8,
    kPrepValue2 = 12, kPrepVacuumSet = 16, kPrepValue3 = 20, kPrepStepValue = 24, kHeliumInlet = 26,
    kMeasureFreeSpace = 27, kAmbientFreeSpace = 28, kAnalysisFreeSpace = 32, kFreeSpaceEvacuation = 36,
    kFreeSpaceSwitch1 = 40, kFreeSpaceSwitch2 = 41, kOutgasDuration = 42, kPoMode = 44, kPsatGasInlet = 45,
    kPo = 48, kBathTemperature = 52, kPoLastValue = 56, kPoListCount = 60, kPoListPsat = 68, kPoListTemp = 108,
    kEquilCount = 148, kEquilIntervals = 150, kEquilPressures = 172, kEquilDelay = 212, kBackfillInlet = 214,
    kBackfillSwitch1 = 215, kBackfillSwitch2 = 216, kPrepSwitch3 = 217, kTableMode = 218,
    kTargets = 220, kTargetValues = 8220, kTargetCount = 12220, kAdsorptionCount = 12222,
    kPressOpt1 = 12224, kPressOpt2 = 12228, kPressOpt4 = 12232, kPressOpt3 = 12236, kPressSwitch1 = 12240,
    kPressSwitch2 = 12241, kPressSwitch3 = 12242, kPressOpt5 = 12244, kPressOpt6 = 12248, kPressOpt7 = 12252,
    kMaxDecants = 12256,
    kDoseByIncrement = 220, kDoses = 236, kDosePressures = 276, kDoseAdsorptionCount = 316, kDoseCount = 320,
    kDoseSwitch = 324, kDoseOpt1 = 328, kDoseOpt2 = 332, kDoseOpt3 = 336, kDosingEnd = 340,
    kManifoldPressure = 12260, kNonIdeality = 12264, kAdsListCount = 12268, kAdsListPsat = 12276,
    kAdsListTemp = 12316, kGroupMode = 12356, kGasKind = 12360, kCorrectionMode = 12364,
    kTablePressureCount = 12372, kTableTemperatureCount = 12376, kTablePressures = 12380,
};

// The Po mode code the analyzer takes for a Po type of the conditions
// (types 0 to 8; other types send 0).
std::uint8_t PoModeCode(std::uint16_t poType);

// What one port's block is made of. Null parts leave their fields zero.
struct SRequestInputs {
    const CGasAdsAnalysisCond* conditions = nullptr;
    CAdsorptiveDataSubset* adsorptive = nullptr;         // the sample's analysis adsorptive
    const CInstConfig5130* config = nullptr;
    double mass = 0.0;                                   // g
    std::uint8_t port = 0;                               // 0-based
    std::uint16_t startMode = 0;                         // 0 one port, 1 and 3 together, 2 one group
    std::uint32_t excludedFirst = 0;                     // the port's excluded run of targets
    std::uint32_t excludedCount = 0;
    // The calculated free space (type 4) from the blank tube's free spaces
    // (cm3 STP) less the sample's volume (mass / density, g/cm3).
    double blankAmbient = 0.0;
    double blankAnalysis = 0.0;
    double density = 0.0;
};

// The block for one port; all zero when no conditions are given (a port
// without a sample).
std::vector<std::uint8_t> BuildAnalysisRequest(const SRequestInputs& in);

} // namespace NAnalysisRequest
