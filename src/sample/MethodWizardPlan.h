#pragma once
// The rules of the method wizard, without windows: which kinds of results a
// kind of sample offers, its degas program, the target relative pressures
// of its analysis and the reports of its method. The wizard's pages collect
// the choices; the method's sections take the plan (the analysis conditions
// and the report options through CSampleConditionsPart::FillFromMethodPlan
// and CSampleReportOptionsPart::FillFromMethodPlan).
//
// Sample kinds (list order): 0 nonporous or low surface area, 1 mesoporous,
// 2 microporous, 3 framework material, 4 carbon black, 5 activated carbon,
// 6 heat-sensitive; kNoSampleKind when none is chosen.
// Result choices: 0 micropores, 1 BET surface area, 2 t-plot, 3 total pore
// volume, 4 adsorption pore size distribution, 5 desorption pore size
// distribution.

#include "datafiles/CFileSpec.h"

#include <bitset>
#include <cstdint>
#include <vector>

namespace methodwizard {

constexpr int kSampleKindCount = 7;
constexpr int kNoSampleKind = 7;
constexpr int kChoiceCount = 6;
using ChoiceSet = std::bitset<kChoiceCount>;

// The adsorptive the wizard recognises by its name (file attribute 6).
enum EAdsorptiveKind : int { kAdsorptiveN2 = 0, kAdsorptiveKr = 1, kAdsorptiveOther = 2 };
EAdsorptiveKind AdsorptiveKindOfName(const CStr& name);

// The choices a kind of sample offers, ascending.
std::vector<int> OfferedChoices(int sampleKind, EAdsorptiveKind adsorptive);
// The soak temperature a kind of sample starts with (°C).
double SoakTemperatureFor(int sampleKind);
// Only N2 or Kr may be chosen for these kinds.
bool RestrictsAdsorptive(int sampleKind);

// One heating step: soak temperature (°C), ramp rate (°C/min), hold (min).
struct SDegasStep {
    double soakTemperature;
    double rampRate;
    std::uint16_t holdTime;
};
// The degas program of a kind of sample; the soak temperature is in °C
// (whatever temperature unit the user shows) and is cut to a whole degree.
std::vector<SDegasStep> DegasSteps(int sampleKind, double soakCelsius);

// One target row: relative pressure, the second relative-pressure value of
// the row, dose increment (cm3/g STP) and equilibration interval (s).
struct STargetRow {
    double relativePressure;
    double secondPressure;
    double doseIncrement;
    double equilibrationInterval;
};
// The target rows of the analysis from the shown choices that are checked.
std::vector<STargetRow> TargetRows(int sampleKind, EAdsorptiveKind adsorptive, const ChoiceSet& checked);

// What the analysis conditions of a new method take.
struct SConditionsPlan {
    CFileSpec adsorptivePath;
    std::vector<STargetRow> rows;
    int morphology = 0;              // 0 first (particles), 1 and 2 the others
    double morphologySetting = 10.0; // 10 for the first morphology, else 50
    std::uint16_t freeSpaceType = 0; // 2 measured for kinds 2, 3 and 5, else 0 ...
    bool freeSpaceFollowFlag = true; // ... with its following flag set
    std::uint16_t poType = 5;        // 2 with Kr, else 5
};
SConditionsPlan ConditionsPlan(int sampleKind, int morphology, EAdsorptiveKind adsorptive,
                               const CFileSpec& adsorptivePath, const ChoiceSet& checked);

// One report the method selects (report ids of the report list).
struct SReportChoice {
    std::uint16_t reportId = 0;
    bool addToSummary = true;
    bool resetToDefaults = false;
    // t-plot (105): choice setting and thickness range (Å), when set.
    std::int16_t tplotChoice = -1;
    double tplotLow = 0.0;
    double tplotHigh = 0.0;
    // Horvath-Kawazoe (108): physical-parameter set and its flag.
    int hkParameterSet = 0;
    int hkFlag = 0;
    // DFT (118): the model names looked for, in order (the first model whose
    // name contains one of them).
    std::vector<CStr> dftModelNames;
};
// The summary report (100) is selected with its items cleared, the isotherm
// report (102) selected; the rest follow the checked choices.
struct SReportPlan {
    std::vector<SReportChoice> reports;
};
SReportPlan ReportPlan(int sampleKind, const ChoiceSet& checked);

constexpr std::uint16_t kSummaryReport = 100;
constexpr std::uint16_t kIsothermReport = 102;

} // namespace methodwizard
