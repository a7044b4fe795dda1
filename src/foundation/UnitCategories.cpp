// The unit categories of the system and their default units.
// The handles below are in registration order: a category registers itself
// when its handle is built, and that order is the order of the table.
//
// Base units: gas pressure mmHg (32 kPa, 33 mbar, 34 mmHg, 35 atm, 36 bar,
// 37 psi); vacuum pressure micrometres of mercury; high pressure psi;
// temperature kelvin (AbsTempInternalC: degrees Celsius); quantity adsorbed
// cm3/g STP; length angstrom; height inch; area cm2; volume cm3; force
// pound-force. The logarithm and square-root categories hold ln, log10 or
// the square root of the base value, so their conversion adds the logarithm
// of the factor (or multiplies by its square root).
// The Celsius offset is the single-precision value of 273.15 widened to
// double, as stored values were computed with it.
#include "foundation/UnitCategories.h"

#include <cmath>

namespace units {
namespace {

// The metric pressures from mmHg follow from the standard atmosphere,
// 760 mmHg = 101.325 kPa exactly (a rounded 0.1333224 printed 30.3975100 kPa
// for 228 mmHg, against 30.3975). The same factors take the vacuum and rate
// categories' micrometres of mercury to Pa and microbar. psi keeps its own
// definition, 14.696 psi to the atmosphere.
constexpr double kKPaPerMmHg = 101.325 / 760.0;
// One standard atmosphere checks this factor: 760 mmHg times 1013.25/760 gives 1013.25 mbar. It is
// ten times the kPa factor, but it is written from the atmosphere again so that neither constant
// inherits rounding from the other.
constexpr double kMbarPerMmHg = 1013.25 / 760.0;
// The same constant serves the micrometre-based categories after a division by 1000, because their
// base value is a thousand times larger for the same pressure. For 760 mmHg it gives 1.01325 bar.
constexpr double kBarPerMmHg = 1.01325 / 760.0;
// About 0.0193368 psi to the mmHg. Some tables below repeat this ratio as a literal:
// 0.01933684210526316 in the two pressure rates, 1.933684210526316e-05 in the micrometre-based
// tables, and its reciprocal 51.71475231355471. A change here must be carried into those literals
// too, or the related categories will stop agreeing.
constexpr double kPsiPerMmHg = 14.696 / 760.0;

// Factors of the gas-pressure family from mmHg.
const double kGasPressureFactor[6] = {kKPaPerMmHg, kMbarPerMmHg, 1.0, 1.0 / 760.0, kBarPerMmHg, kPsiPerMmHg};

// In these tables the fourth column multiplies the base value and the fifth is then added, so 300
// K shows as 300 under code 57 and as 26.8500061 under code 56. The codes differ from those of
// kAbsTemp, and this category has a default of its own, so its unit is chosen independently of
// AbsTemp. The kUnitTableEnd row closes the table and must stay last.
const SUnitRow kAbsAnlTemp[] = {
    {57, 10123, 10122, 1.0, 0.0},
    {56, 10121, 10120, 1.0, -273.1499938964844},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// The offset belongs to absolute temperatures only. Temperature differences and rates use kRelTemp
// and kAbsTempRate, which carry the same codes 54 and 53 without an offset.
const SUnitRow kAbsTemp[] = {
    {54, 10123, 10122, 1.0, 0.0},
    {53, 10121, 10120, 1.0, -273.1499938964844},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// The mirror image of kAbsTemp: the base value is already Celsius, so the offset sits on the
// kelvin row with a plus sign. A base value of 25 shows as 25 under code 53 and as
// 298.1499938964844 under code 54. Passing a kelvin value through this table would add the offset
// a second time.
const SUnitRow kAbsTempInternalC[] = {
    {54, 10123, 10122, 1.0, 273.1499938964844},
    {53, 10121, 10120, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// A change of one kelvin equals a change of one degree Celsius, so both factors are 1 and there is
// no offset. With the offset of kAbsTemp, a rate of 10 would show as about -263.
const SUnitRow kAbsTempRate[] = {
    {54, 10131, 10130, 1.0, 0.0},
    {53, 10129, 10128, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// A category with a single unit: one row under code 32765 with factor 1 and offset 0, so the
// number shown is the base value. The other one-unit tables with this code have the same form.
const SUnitRow kFixedUnit10041[] = {
    {32765, 10041, 10040, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// The second factor is 1/6.4516, the square of 1/2.54, so 100 cm2 shows as about 15.5 square
// inches.
const SUnitRow kArea_cm[] = {
    {49, 10197, 10198, 1.0, 0.0},
    {50, 10203, 10204, 0.15500031000061998, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kMolecularArea[] = {
    {32765, 10294, 10294, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// Code 30 halves the base value and codes 29 and 31 leave it alone, so a base value of 100 shows
// as 100, 50 and 100. Changing between 29 and 31 therefore changes the labelling but not the
// number.
const SUnitRow kBJHPoreDim[] = {
    {29, 10107, 10106, 1.0, 0.0},
    {30, 10011, 10010, 0.5, 0.0},
    {31, 10009, 10008, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// Reciprocal quantities take the reciprocal factor: halving a dimension doubles a value given per
// unit of it. A base value of 0.02 shows as 0.04 under code 30, which matches a dimension of 50
// shown as 25.
const SUnitRow kBJHPoreDim_Inv[] = {
    {29, 10107, 10106, 1.0, 0.0},
    {30, 10011, 10010, 2.0, 0.0},
    {31, 10009, 10008, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// The same 1 and 0.5 factors as the first two rows of kBJHPoreDim, but under codes 2 and 3. The
// separate codes and defaults let the two choices differ.
const SUnitRow kPoresize[] = {
    {2, 10009, 10008, 1.0, 0.0},
    {3, 10011, 10010, 0.5, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kPoresize_Inv[] = {
    {2, 10009, 10008, 1.0, 0.0},
    {3, 10011, 10010, 2.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kFixedUnit10180[] = {
    {32765, 10180, 10180, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// Both rows leave the number unchanged, so the choice between codes 6 and 7 affects only the
// labelling. The two tables that follow this category use the same pair of codes.
const SUnitRow kCumulative[] = {
    {6, 10017, 10016, 1.0, 0.0},
    {7, 10019, 10018, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kCumulative_Alt[] = {
    {6, 10021, 10020, 1.0, 0.0},
    {7, 10023, 10022, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kCumulative_Copy[] = {
    {6, 10017, 10016, 1.0, 0.0},
    {7, 10019, 10018, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kFixedUnit10325[] = {
    {32765, 10325, 10326, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kDensity[] = {
    {32765, 10328, 10328, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// A value per unit of length takes the reciprocal of the kLength factor with the same code: 10
// against 0.1, and 10000 against 0.0001. A base value of 0.05 per angstrom shows as 0.5 under code
// 0. The codes must stay those of kLength because this category follows Length.
const SUnitRow kDifferentialArea[] = {
    {1, 10039, 10038, 1.0, 0.0},
    {0, 10037, 10036, 10.0, 0.0},
    {18, 10314, 10313, 10000.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// The same reciprocal factors as kDifferentialArea, since both are derivatives by length. If a
// length unit is added to kLength, both tables need a row for it.
const SUnitRow kDifferentialVolume[] = {
    {1, 10035, 10034, 1.0, 0.0},
    {0, 10033, 10032, 10.0, 0.0},
    {18, 10312, 10311, 10000.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kSurfaceEnergy[] = {
    {32765, 10029, 10028, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// One pound-force is 4.44822216 newtons, and code 45 is a thousandth of that number. A base value
// of 10 shows as 44.4822216 under code 44 and as 0.0444822216 under code 45.
const SUnitRow kForce[] = {
    {46, 10213, 10214, 1.0, 0.0},
    {44, 10215, 10216, 4.44822216, 0.0},
    {45, 10217, 10218, 0.00444822216, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// The factors come from the molar volume of 22.4141 used here: 1/22.4141 for code 26 and
// 1000/22.4141 for code 28. A base value of 22.4141 therefore shows as 1, 22.4141 and 1000. The
// same numbers recur in kGasQuantity, kGasAdsorbed_Alt and kGasAdsorbed_Log and must change
// together.
const SUnitRow kGasAdsorbed[] = {
    {26, 10103, 10102, 0.04461477373617499, 0.0},
    {27, 10105, 10104, 1.0, 0.0},
    {28, 10186, 10185, 44.614773736174996, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kGasQuantity[] = {
    {26, 10099, 10098, 0.04461477373617499, 0.0},
    {27, 10101, 10100, 1.0, 0.0},
    {28, 10188, 10187, 44.614773736174996, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// Reciprocals of the kGasAdsorbed factors, so a quantity multiplied by its inverse gives the same
// product under all three codes. For code 26 that is 0.0446147737 times 22.4141, which is 1.
const SUnitRow kGasAdsorbed_Inv[] = {
    {26, 10143, 10142, 22.4141, 0.0},
    {27, 10145, 10144, 1.0, 0.0},
    {28, 10190, 10189, 0.0224141, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kGasAdsorbed_Alt[] = {
    {26, 10308, 10307, 0.04461477373617499, 0.0},
    {27, 10044, 10045, 1.0, 0.0},
    {28, 10310, 10309, 44.614773736174996, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kFixedUnit10044[] = {
    {32765, 10044, 10045, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// The base value is already a logarithm, so a change of unit is an addition: ln(p * f) = ln p + ln
// f. For 760 mmHg the base is 6.6333; row 35 adds ln(1/760), which is -6.6333, and shows 0, the
// logarithm of one atmosphere. The index into kGasPressureFactor is the code minus 32, so the
// array order must not change on its own.
const SUnitRow kGasPressure_Ln[] = {
    {32, 10046, 10046, 1.0, std::log(kGasPressureFactor[0])},
    {33, 10046, 10046, 1.0, std::log(kGasPressureFactor[1])},
    {34, 10046, 10046, 1.0, std::log(kGasPressureFactor[2])},
    {35, 10046, 10046, 1.0, std::log(kGasPressureFactor[3])},
    {36, 10046, 10046, 1.0, std::log(kGasPressureFactor[4])},
    {37, 10046, 10046, 1.0, std::log(kGasPressureFactor[5])},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// The decimal-logarithm form of kGasAdsorbed. A quantity of 22.4141 is held as 1.3505, and row 26
// adds -1.3505 to show 0, the logarithm of 1. Row 27 is the base unit and adds nothing.
const SUnitRow kGasAdsorbed_Log[] = {
    {26, 10046, 10046, 1.0, std::log10(0.04461477373617499)},
    {27, 10046, 10046, 1.0, 0.0},
    {28, 10046, 10046, 1.0, std::log10(44.614773736174996)},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// Like kGasPressure_Ln but in base ten, so the offsets are not interchangeable with that table.
// For 760 mmHg the base is 2.8808; row 32 adds -0.8751 and shows 2.0057, the logarithm of 101.325.
const SUnitRow kGasPressure_Log[] = {
    {32, 10046, 10046, 1.0, std::log10(kGasPressureFactor[0])},
    {33, 10046, 10046, 1.0, std::log10(kGasPressureFactor[1])},
    {34, 10046, 10046, 1.0, std::log10(kGasPressureFactor[2])},
    {35, 10046, 10046, 1.0, std::log10(kGasPressureFactor[3])},
    {36, 10046, 10046, 1.0, std::log10(kGasPressureFactor[4])},
    {37, 10046, 10046, 1.0, std::log10(kGasPressureFactor[5])},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// Rows 32 and 33 reuse the mmHg factors unchanged because both the base and the displayed unit are
// a thousand times smaller. Rows 35 to 37 lead to full-size units and so carry an extra division
// by 1000: 1.3157894736842105e-06 is 1/760000.
const SUnitRow kGasOutgasRate[] = {{32, 10148, 10147, kKPaPerMmHg, 0.0},
                                   {33, 10150, 10149, kMbarPerMmHg, 0.0},
                                   {34, 10152, 10151, 1.0, 0.0},
                                   {35, 10337, 10336, 1.3157894736842105e-06, 0.0},
                                   {36, 10339, 10338, kBarPerMmHg / 1000.0, 0.0},
                                   {37, 10341, 10340, 1.933684210526316e-05, 0.0},
                                   {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kGasPressureSym_Alt[] = {
    {38, 10115, 10114, 1.0, 0.0},
    {39, 10119, 10118, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// One atmosphere exercises the whole table: a base value of 760 shows as 101.325, 1013.25, 760, 1,
// 1.01325 and 14.696. The codes 32 to 37 are shared with the eight categories that follow
// GasPressure, so a new unit here needs a row under the same code in their tables.
const SUnitRow kGasPressure[] = {{32, 10074, 10075, kKPaPerMmHg, 0.0}, {33, 10109, 10108, kMbarPerMmHg, 0.0},
                                 {34, 10076, 10077, 1.0, 0.0},         {35, 10184, 10183, 0.0013157894736842105, 0.0},
                                 {36, 10182, 10181, kBarPerMmHg, 0.0}, {37, 10051, 10052, kPsiPerMmHg, 0.0},
                                 {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kGasPressureFlowChem[] = {
    {75, 10051, 10052, 1.0, 0.0},
    {68, 10125, 10124, 6894.733260751225, 0.0},
    {70, 10053, 10054, 0.006894757, 0.0},
    {69, 10074, 10075, 6.8947332607512255, 0.0},
    {72, 10076, 10077, 51.71475231355471, 0.0},
    {71, 10109, 10108, 68.94801306477953, 0.0},
    {74, 10182, 10181, 0.06894733260751225, 0.0},
    {73, 10184, 10183, 0.06804572672836146, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kGasPressure_Inv[] = {{32, 10086, 10087, 1.0 / kKPaPerMmHg, 0.0},
                                     {33, 10161, 10160, 1.0 / kMbarPerMmHg, 0.0},
                                     {34, 10088, 10089, 1.0, 0.0},
                                     {35, 10249, 10250, 760.0, 0.0},
                                     {36, 10251, 10252, 1.0 / kBarPerMmHg, 0.0},
                                     {37, 10082, 10083, 51.71475231355471, 0.0},
                                     {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kGasPressureSym_Alt2[] = {
    {38, 10300, 10299, 1.0, 0.0},
    {39, 10302, 10301, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// A pressure change converts by the same factor as a pressure, since the table leaves the time
// part alone. A base value of 76 shows as 0.1 under code 35.
const SUnitRow kGasPressureRate[] = {
    {32, 10133, 10132, kKPaPerMmHg, 0.0}, {33, 10135, 10134, kMbarPerMmHg, 0.0},
    {34, 10137, 10136, 1.0, 0.0},         {35, 10254, 10253, 0.0013157894736842105, 0.0},
    {36, 10256, 10255, kBarPerMmHg, 0.0}, {37, 10258, 10257, 0.01933684210526316, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// The factors equal those of kGasPressureRate row by row, and only the second and third columns
// differ. A correction to a factor belongs in both tables.
const SUnitRow kGasPressureRate_B[] = {
    {32, 10155, 10154, kKPaPerMmHg, 0.0}, {33, 10157, 10156, kMbarPerMmHg, 0.0},
    {34, 10159, 10158, 1.0, 0.0},         {35, 10260, 10259, 0.0013157894736842105, 0.0},
    {36, 10262, 10261, kBarPerMmHg, 0.0}, {37, 10264, 10263, 0.01933684210526316, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// Codes 38 and 39 both keep the number, so the choice is one of notation. Four other categories
// follow this one and list the same two codes.
const SUnitRow kGasPressureSym[] = {
    {38, 10113, 10112, 1.0, 0.0},
    {39, 10117, 10116, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// The base value is a square root, so the factor must be one as well: sqrt(p * f) = sqrt(p) *
// sqrt(f). For 400 mmHg the base is 20, and row 32 multiplies by 0.365133 to show 7.3027, the root
// of 53.3289 kPa. Using the plain factor would give 2.6664.
const SUnitRow kGasPressure_Sqrt[] = {
    {32, 10226, 10225, std::sqrt(kGasPressureFactor[0]), 0.0},
    {33, 10228, 10227, std::sqrt(kGasPressureFactor[1]), 0.0},
    {34, 10230, 10229, std::sqrt(kGasPressureFactor[2]), 0.0},
    {35, 10232, 10231, std::sqrt(kGasPressureFactor[3]), 0.0},
    {36, 10234, 10233, std::sqrt(kGasPressureFactor[4]), 0.0},
    {37, 10236, 10235, std::sqrt(kGasPressureFactor[5]), 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// Vacuum levels are held in micrometres of mercury (32 Pa, 33 microbar,
// 34 micrometres of mercury). The rows 35 to 37 convert to atm, bar and psi
// so that a vacuum reading follows every gas-pressure choice instead of
// showing its base value unlabelled; the outgas rate does the same.
const SUnitRow kVacuumPressure[] = {{32, 10125, 10124, kKPaPerMmHg, 0.0},
                                    {33, 10111, 10110, kMbarPerMmHg, 0.0},
                                    {34, 10127, 10126, 1.0, 0.0},
                                    {35, 10331, 10330, 1.3157894736842105e-06, 0.0},
                                    {36, 10333, 10332, kBarPerMmHg / 1000.0, 0.0},
                                    {37, 10335, 10334, 1.933684210526316e-05, 0.0},
                                    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// The factor for code 21 is 101.325/14.696, the kPa in one psi. Neither row has an offset, so this
// table changes units only and does not turn a gauge pressure into an absolute one.
const SUnitRow kGaugePressure[] = {
    {12, 10191, 10192, 1.0, 0.0},
    {21, 10193, 10194, 6.8947332607512255, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kGaugePressureRate[] = {
    {12, 10207, 10208, 1.0, 0.0},
    {21, 10209, 10210, 6.8947332607512255, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kBitmapSize[] = {
    {32765, 10201, 10202, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// The base is the inch, so 10 shows as 0.254, 254 and 25.4 under codes 24, 25 and 47.
const SUnitRow kHeight[] = {
    {48, 10201, 10202, 1.0, 0.0},
    {24, 10219, 10220, 0.0254, 0.0},
    {25, 10222, 10223, 25.4, 0.0},
    {47, 10195, 10196, 2.54, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// Squares of the kHeight factors under the same codes: 2.54 squared is 6.4516 and 25.4 squared is
// 645.16. A changed or added factor in kHeight has to be squared here.
const SUnitRow kHeight_Sq[] = {
    {48, 10203, 10204, 1.0, 0.0},
    {24, 10219, 10221, 0.00064516, 0.0},
    {25, 10222, 10224, 645.16, 0.0},
    {47, 10197, 10198, 6.4516, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// Code 67 multiplies by 1000, so a base value of 0.25 shows as 250.
const SUnitRow kIntrusion[] = {
    {66, 10266, 10265, 1.0, 0.0},
    {67, 10268, 10267, 1000.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// Both factors are 1 although the category follows Intrusion, whose code 67 multiplies by 1000.
// Choosing that code here changes the labelling only, while Intrusion and Intrusion_Alt2 also
// change the number.
const SUnitRow kIntrusion_Alt[] = {
    {66, 10274, 10273, 1.0, 0.0},
    {67, 10276, 10275, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kIntrusion_Alt2[] = {
    {66, 10270, 10269, 1.0, 0.0},
    {67, 10272, 10271, 1000.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kGasPressureSym_Alt3[] = {
    {38, 10306, 10306, 1.0, 0.0},
    {39, 10305, 10305, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// The one-row table that uses code 32767 instead of 32765. Factor 1 and offset 0 pass the number
// through.
const SUnitRow kNoUnit[] = {
    {32767, 10046, 10046, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kLengthVolume[] = {
    {59, 10162, 10163, 1.0, 0.0},
    {58, 10164, 10165, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// Codes 47 and 48 also occur in kHeight, but the base is the other way round: centimetres here,
// inches there. The factor 1/2.54 turns 25.4 into 10. A value held for one category must not be
// shown through the other without conversion.
const SUnitRow kLength_cm[] = {
    {47, 10195, 10196, 1.0, 0.0},
    {48, 10201, 10202, 0.39370078740157477, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kMass[] = {
    {32765, 10055, 10056, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kMolarEnergy[] = {
    {32765, 10042, 10043, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kFixedUnit10319[] = {
    {32765, 10319, 10320, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kFixedUnit10321[] = {
    {32765, 10321, 10322, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kFixedUnit10315[] = {
    {32765, 10315, 10316, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kFixedUnit10317[] = {
    {32765, 10317, 10318, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kPercent[] = {
    {32765, 10015, 10014, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// The base is psi, so 14.696 shows as 101.325 under code 21, 760 under code 14 and 1 under code
// 15. These codes are separate from the 32 to 37 of the gas pressures, whose base is mmHg.
const SUnitRow kPressure[] = {
    {12, 10051, 10052, 1.0, 0.0},
    {22, 10125, 10124, 6894.733260751225, 0.0},
    {23, 10211, 10212, 0.070306958, 0.0},
    {13, 10053, 10054, 0.006894757, 0.0},
    {21, 10074, 10075, 6.8947332607512255, 0.0},
    {14, 10076, 10077, 51.71475231355471, 0.0},
    {16, 10109, 10108, 68.94801306477953, 0.0},
    {17, 10182, 10181, 0.06894733260751225, 0.0},
    {15, 10184, 10183, 0.06804572672836146, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// This category has a default of its own and is not linked to Pressure, so the two units are
// chosen separately.
const SUnitRow kPressureRate[] = {
    {12, 10078, 10079, 1.0, 0.0},
    {13, 10080, 10081, 0.006894757, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kPressure_Inv[] = {
    {12, 10082, 10083, 1.0, 0.0},
    {13, 10084, 10085, 145.03773773, 0.0},
    {21, 10086, 10087, 0.1450377377, 0.0},
    {14, 10088, 10089, 0.0193367747, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// Squares of the reciprocal factors in kPressure_Inv: 145.03773773 squared is 21035.9453658. The
// two tables need to be kept in step row by row.
const SUnitRow kPressure_InvSq[] = {
    {12, 10082, 10091, 1.0, 0.0},
    {13, 10084, 10093, 21035.9453658, 0.0},
    {21, 10086, 10095, 0.0210359454, 0.0},
    {14, 10088, 10097, 0.0003739109, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// For temperature differences, where the zero point cancels out: a difference of 10 is 10 under
// either code. It follows AbsTemp, hence the same codes.
const SUnitRow kRelTemp[] = {
    {54, 10123, 10122, 1.0, 0.0},
    {53, 10121, 10120, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kRelation[] = {
    {5, 10013, 10012, 1.0, 0.0},
    {4, 10015, 10014, 100.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kRelativePressure[] = {
    {38, 10139, 10138, 1.0, 0.0},
    {39, 10141, 10140, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// The base is the angstrom. A base value of 250 shows as 250, 25 and 0.025 under codes 1, 0 and
// 18. The inverse, square and differential tables derive their factors from these three.
const SUnitRow kLength[] = {
    {1, 10006, 10005, 1.0, 0.0},
    {0, 10003, 10002, 0.1, 0.0},
    {18, 10057, 10058, 0.0001, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// Reciprocals of the kLength factors: 0.02 per angstrom shows as 0.2 under code 0, because that
// unit spans ten angstroms.
const SUnitRow kLength_Inv[] = {
    {1, 10050, 10049, 1.0, 0.0},
    {0, 10048, 10047, 10.0, 0.0},
    {18, 10059, 10060, 10000.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// Squares of the kLength factors: 0.1 becomes 0.01 and 0.0001 becomes 1e-08. A base value of 1600
// shows as 16 under code 0, which agrees with a length of 40 shown as 4.
const SUnitRow kLength_Sq[] = {
    {1, 10006, 10007, 1.0, 0.0},
    {0, 10003, 10004, 0.01, 0.0},
    {18, 10057, 10061, 1e-08, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kSpecificArea[] = {
    {32765, 10031, 10030, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kFixedUnit10062[] = {
    {32765, 10062, 10063, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kFixedUnit10303[] = {
    {32765, 10303, 10304, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kFixedUnit10068[] = {
    {32765, 10068, 10069, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kFixedUnit10064[] = {
    {32765, 10064, 10065, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kFixedUnit10066[] = {
    {32765, 10066, 10067, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kFixedUnit10282[] = {
    {32765, 10282, 10282, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kViscosity[] = {
    {19, 10070, 10071, 1.0, 0.0},
    {20, 10072, 10073, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kSpecificVolume[] = {
    {32765, 10025, 10024, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kVolumeAbsolute[] = {
    {60, 10166, 10167, 1.0, 0.0},
    {61, 10168, 10169, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// The factors rise by ten from code 62 to code 65, so a base value of 0.025 shows as 0.025, 0.25,
// 2.5 and 25.
const SUnitRow kVolumeSpecific[] = {
    {62, 10170, 10171, 1.0, 0.0},
    {63, 10172, 10173, 10.0, 0.0},
    {64, 10174, 10175, 100.0, 0.0},
    {65, 10176, 10177, 1000.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kFixedUnit10027[] = {
    {32765, 10027, 10026, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
// The factor is 1 divided by 2.54 cubed, which is 16.387064, so 100 cm3 shows as about 6.102 cubic
// inches.
const SUnitRow kVolume_cm[] = {
    {51, 10199, 10200, 1.0, 0.0},
    {52, 10205, 10206, 0.06102374409473227, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kMass_Copy[] = {
    {32765, 10055, 10056, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};
const SUnitRow kVolume[] = {
    {32765, 10291, 10291, 1.0, 0.0},
    {kUnitTableEnd, 0, 0, 1.0, 0.0}};

} // namespace

// The handles must stay below the tables. The logarithm and square-root rows call library
// functions and may be filled only at start-up, and within one source file such initialisation
// runs from top to bottom, so a handle placed higher could see rows that are still zero. The last
// argument is true exactly for the categories whose table holds a single unit.
CUnitCategory AbsAnlTemp(kAbsAnlTemp, u"AbsAnlTemp", true, false);
CUnitCategory AbsTemp(kAbsTemp, u"AbsTemp", true, false);
// Holds Celsius while AbsTemp holds kelvin, yet it follows AbsTemp, so both show the same unit.
// Code that moves a value between them must apply the offset itself.
CUnitCategory AbsTempInternalC(kAbsTempInternalC, u"AbsTempInternalC", true, false);
CUnitCategory AbsTempRate(kAbsTempRate, u"AbsTempRate", false, false);
CUnitCategory FixedUnit10041(kFixedUnit10041, u"", true, true);
CUnitCategory Area_cm(kArea_cm, u"Area_cm", true, false);
CUnitCategory MolecularArea(kMolecularArea, u"", true, true);
CUnitCategory BJHPoreDim(kBJHPoreDim, u"BJHPoreDim", false, false);
CUnitCategory BJHPoreDim_Inv(kBJHPoreDim_Inv, u"BJHPoreDim_Inv", false, false);
CUnitCategory Poresize(kPoresize, u"Poresize", false, false);
CUnitCategory Poresize_Inv(kPoresize_Inv, u"", false, false);
CUnitCategory FixedUnit10180(kFixedUnit10180, u"", true, true);
CUnitCategory Cumulative(kCumulative, u"Cumulative", true, false);
CUnitCategory Cumulative_Alt(kCumulative_Alt, u"", false, false);
CUnitCategory Cumulative_Copy(kCumulative_Copy, u"", false, false);
CUnitCategory FixedUnit10325(kFixedUnit10325, u"", true, true);
CUnitCategory Density(kDensity, u"", true, true);
CUnitCategory DifferentialArea(kDifferentialArea, u"DifferentialArea", true, false);
CUnitCategory DifferentialVolume(kDifferentialVolume, u"DifferentialVolume", true, false);
CUnitCategory SurfaceEnergy(kSurfaceEnergy, u"", true, true);
CUnitCategory Force(kForce, u"Force", true, false);
CUnitCategory GasAdsorbed(kGasAdsorbed, u"GasAdsorbed", true, false);
CUnitCategory GasQuantity(kGasQuantity, u"", true, false);
CUnitCategory GasAdsorbed_Inv(kGasAdsorbed_Inv, u"", true, false);
CUnitCategory GasAdsorbed_Alt(kGasAdsorbed_Alt, u"", true, false);
CUnitCategory FixedUnit10044(kFixedUnit10044, u"", true, true);
CUnitCategory GasPressure_Ln(kGasPressure_Ln, u"", true, false);
CUnitCategory GasAdsorbed_Log(kGasAdsorbed_Log, u"", true, false);
CUnitCategory GasPressure_Log(kGasPressure_Log, u"", true, false);
CUnitCategory GasOutgasRate(kGasOutgasRate, u"GasOutgasRate", true, false);
CUnitCategory GasPressureSym_Alt(kGasPressureSym_Alt, u"", true, false);
CUnitCategory GasPressure(kGasPressure, u"GasPressure", true, false);
CUnitCategory GasPressureFlowChem(kGasPressureFlowChem, u"GasPressureFlowChem", true, false);
CUnitCategory GasPressure_Inv(kGasPressure_Inv, u"", true, false);
CUnitCategory GasPressureSym_Alt2(kGasPressureSym_Alt2, u"", true, false);
CUnitCategory GasPressureRate(kGasPressureRate, u"GasPressureRate", true, false);
// Stored under a key of its own: sharing the key "GasPressureRate" with the
// category above would let one overwrite the other's saved choice.
CUnitCategory GasPressureRate_B(kGasPressureRate_B, u"GasPressureRate_B", true, false);
CUnitCategory GasPressureSym(kGasPressureSym, u"GasPressureSym", false, false);
CUnitCategory GasPressure_Sqrt(kGasPressure_Sqrt, u"", true, false);
// The base value is a thousand times that of GasPressure for the same pressure: 0.5 mmHg is held
// as 500 here. The unit is shared through the link, but the base values are not interchangeable.
CUnitCategory VacuumPressure(kVacuumPressure, u"", true, false);
CUnitCategory GaugePressure(kGaugePressure, u"GaugePressure", true, false);
CUnitCategory GaugePressureRate(kGaugePressureRate, u"GaugePressureRate", true, false);
CUnitCategory BitmapSize(kBitmapSize, u"", true, true);
CUnitCategory Height(kHeight, u"Height", true, false);
CUnitCategory Height_Sq(kHeight_Sq, u"", true, false);
CUnitCategory Intrusion(kIntrusion, u"Intrusion", true, false);
CUnitCategory Intrusion_Alt(kIntrusion_Alt, u"", true, false);
CUnitCategory Intrusion_Alt2(kIntrusion_Alt2, u"", true, false);
CUnitCategory GasPressureSym_Alt3(kGasPressureSym_Alt3, u"", true, false);
CUnitCategory NoUnit(kNoUnit, u"", false, true);
CUnitCategory LengthVolume(kLengthVolume, u"LengthVolume", true, false);
CUnitCategory Length_cm(kLength_cm, u"Length_cm", true, false);
CUnitCategory Mass(kMass, u"", true, true);
CUnitCategory MolarEnergy(kMolarEnergy, u"", true, true);
CUnitCategory FixedUnit10319(kFixedUnit10319, u"", true, true);
CUnitCategory FixedUnit10321(kFixedUnit10321, u"", true, true);
CUnitCategory FixedUnit10315(kFixedUnit10315, u"", true, true);
CUnitCategory FixedUnit10317(kFixedUnit10317, u"", true, true);
CUnitCategory Percent(kPercent, u"", true, true);
CUnitCategory Pressure(kPressure, u"Pressure", true, false);
CUnitCategory PressureRate(kPressureRate, u"PressureRate", true, false);
CUnitCategory Pressure_Inv(kPressure_Inv, u"", true, false);
CUnitCategory Pressure_InvSq(kPressure_InvSq, u"", true, false);
CUnitCategory RelTemp(kRelTemp, u"RelTemp", true, false);
CUnitCategory Relation(kRelation, u"Relation", true, false);
CUnitCategory RelativePressure(kRelativePressure, u"", true, false);
CUnitCategory Length(kLength, u"Length", true, false);
CUnitCategory Length_Inv(kLength_Inv, u"", true, false);
CUnitCategory Length_Sq(kLength_Sq, u"", true, false);
CUnitCategory SpecificArea(kSpecificArea, u"", true, true);
CUnitCategory FixedUnit10062(kFixedUnit10062, u"", true, true);
CUnitCategory FixedUnit10303(kFixedUnit10303, u"", true, true);
CUnitCategory FixedUnit10068(kFixedUnit10068, u"", true, true);
CUnitCategory FixedUnit10064(kFixedUnit10064, u"", true, true);
CUnitCategory FixedUnit10066(kFixedUnit10066, u"", true, true);
CUnitCategory FixedUnit10282(kFixedUnit10282, u"", true, true);
CUnitCategory Viscosity(kViscosity, u"Viscosity", true, false);
CUnitCategory SpecificVolume(kSpecificVolume, u"", true, true);
CUnitCategory VolumeAbsolute(kVolumeAbsolute, u"VolumeAbsolute", true, false);
CUnitCategory VolumeSpecific(kVolumeSpecific, u"VolumeSpecific", true, false);
CUnitCategory FixedUnit10027(kFixedUnit10027, u"", true, true);
CUnitCategory Volume_cm(kVolume_cm, u"Volume_cm", true, false);
CUnitCategory Mass_Copy(kMass_Copy, u"", true, true);
CUnitCategory Volume(kVolume, u"", true, true);

// Gives the independently chosen categories their starting units and then ties the dependent ones
// to them. It works on the handles above, so they must already be built; calling it from the
// start-up initialisation of another source file would not guarantee that.
void ApplyUnitDefaults()
{
    // Holds a pointer so that the call reaches the registered handle itself and not a copy. The
    // pointer is to const because SetDefaultUnit can be called on a const category.
    struct SDefault {
        const CUnitCategory* category;
        std::int16_t code;
    };
    // A code has to come from the category's own table, as codes are not interchangeable: 12 is a
    // row of kPressure but not of kGasPressure. The default need not be the base unit; Length
    // starts at code 0, so 40 angstroms first shows as 4. A category with several units appears
    // either here or as a follower below, never in both lists.
    const SDefault defaults[] = {
        {&Length, 0},          {&Poresize, 2},        {&Relation, 4},        {&Cumulative, 7},
        {&Pressure, 12},       {&GaugePressure, 12},  {&PressureRate, 12},   {&Viscosity, 19},
        {&GasAdsorbed, 27},    {&BJHPoreDim, 29},     {&GasPressure, 34},    {&GasPressureFlowChem, 75},
        {&GasPressureSym, 39}, {&AbsTemp, 54},        {&AbsAnlTemp, 57},     {&LengthVolume, 58},
        {&VolumeAbsolute, 60}, {&VolumeSpecific, 62}, {&Length_cm, 47},      {&Area_cm, 49},
        {&Volume_cm, 51},      {&Force, 46},          {&Height, 48},         {&Intrusion, 66},
    };
    // This loop runs before the links are made, so a master already has its unit when a follower
    // is attached to it.
    for (const SDefault& d : defaults)
        d.category->SetDefaultUnit(d.code);

    // The order of the fields matters: both have the same type, so swapping them in a row would
    // compile and reverse the dependency.
    struct SLink {
        const CUnitCategory* follower;
        const CUnitCategory* master;
    };
    // The two tables of a link meet through their unit codes. With GasPressure at 35,
    // GasPressure_Inv uses its own row 35 and multiplies by 760, where GasPressure divides by it.
    // Every master here has an entry in the defaults list.
    const SLink links[] = {
        {&Length_Inv, &Length},
        {&Length_Sq, &Length},
        {&Poresize_Inv, &Poresize},
        {&Cumulative_Copy, &Cumulative},
        {&Cumulative_Alt, &Cumulative},
        {&Pressure_Inv, &Pressure},
        {&Pressure_InvSq, &Pressure},
        {&VacuumPressure, &GasPressure},
        {&GasPressureRate, &GasPressure},
        {&GasPressureRate_B, &GasPressure},
        {&GasOutgasRate, &GasPressure},
        {&GasPressure_Log, &GasPressure},
        {&GasPressure_Ln, &GasPressure},
        {&GasPressure_Sqrt, &GasPressure},
        {&GasPressure_Inv, &GasPressure},
        {&AbsTempRate, &AbsTemp},
        {&AbsTempInternalC, &AbsTemp},
        {&GasAdsorbed_Log, &GasAdsorbed},
        {&GasQuantity, &GasAdsorbed},
        {&RelativePressure, &GasPressureSym},
        {&GasPressureSym_Alt3, &GasPressureSym},
        {&GasAdsorbed_Inv, &GasAdsorbed},
        {&BJHPoreDim_Inv, &BJHPoreDim},
        {&DifferentialVolume, &Length},
        {&DifferentialArea, &Length},
        {&GasPressureSym_Alt, &GasPressureSym},
        {&GaugePressureRate, &GaugePressure},
        {&Height_Sq, &Height},
        {&RelTemp, &AbsTemp},
        {&GasPressureSym_Alt2, &GasPressureSym},
        {&Intrusion_Alt2, &Intrusion},
        {&Intrusion_Alt, &Intrusion},
        {&GasAdsorbed_Alt, &GasAdsorbed},
    };
    // No master is itself a follower, so there are no chains or cycles, and no link depends on
    // another having been made first. A new link should name the independent category directly and
    // not one of its followers.
    for (const SLink& l : links)
        l.follower->FollowCategory(*l.master);
}

} // namespace units
