/*
 * Computes a nitrogen isotherm from closed formulas, prints it as entered-points text and builds a
 * sample file from that text. Quantity joins a BET branch to a branch of film plus filled pores,
 * and IsothermText prints it at a fixed list of pressures. WriteSyntheticSample puts the gas data
 * in place, feeds the text through the sample's own reader, then chooses the reports and saves.
 * The last two functions work on a ready-made fixture file instead.
 */
#include "SyntheticIsotherm.h"

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/binding/CSampleReportOptions.h"
#include "sample/CGasAdsSample.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "support/TempDir.h"

#include <cmath>
#include <sstream>

namespace synth {

namespace {

// Harkins-Jura film thickness in nm.
double Thickness(double x)
{
    // The curve yields angstroms, hence the 0.1. At x = 0.35 the root is of 13.99 / 0.490, about
    // 5.34, so the film is 0.534 nm.
    return 0.1 * std::sqrt(13.99 / (0.034 - std::log10(x)));
}

// Kelvin radius in nm (nitrogen at 77 K).
double KelvinRadius(double x)
{
    // x must stay strictly between 0 and 1: at 1 the logarithm is zero and the radius has no
    // finite value.
    return 0.415 / std::log10(1.0 / x);
}

double Bet(double x)
{
    return kBetMonolayer * kBetC * x / ((1.0 - x) * (1.0 - x + kBetC * x));
}

// Liquid nitrogen to gas at STP: 1 cm3 liquid holds 646.6 cm3 STP.
constexpr double kLiquidToStp = 1.0 / 0.0015468;
constexpr double kJoin = 0.35;
constexpr std::uint16_t kStatusEntered = 4;

double Quantity(double x)
{
    // The branches meet at kJoin without a step: the thickness ratio is 1 there, and the pores
    // filled reach only 2.89 nm, so far below the mean of 6 nm that the filled volume is
    // practically nil.
    if (x <= kJoin)
        return Bet(x);
    // The film thickens as the thickness curve does; the pores whose
    // diameter is below the one that condenses at x are full.
    const double film = Bet(kJoin) * Thickness(x) / Thickness(kJoin);
    // A pore fills when its radius equals the Kelvin radius plus the film on its wall. At x = 0.65
    // that gives 2 x (2.218 + 0.796) = 6.03 nm, just past the mean diameter, so slightly over half
    // of kPoreVolume is full.
    const double filledDiameter = 2.0 * (KelvinRadius(x) + Thickness(x));
    const double z = (filledDiameter - kKnownPoreDiameter) / (kPoreDiameterSpread * std::sqrt(2.0));
    const double filled = kPoreVolume * 0.5 * (1.0 + std::erf(z));
    return film + filled * kLiquidToStp;
}

} // namespace

std::string IsothermText()
{
    std::ostringstream out;
    out << "Synthetic nitrogen isotherm at 77 K\nRelative Pressure, Quantity Adsorbed (cm3/g)\n";
    std::vector<double> xs = {0.01, 0.03, 0.05, 0.08, 0.11, 0.14, 0.17, 0.20, 0.23, 0.26, 0.30, 0.35, 0.40, 0.45,
                              0.50, 0.54, 0.57};
    // Dense through the condensation step.
    for (double x = 0.59; x < 0.745; x += 0.01)
        xs.push_back(x);
    // The loop above ends on 0.74: its bound of 0.745 lies between two steps, so the rounding
    // gathered by adding 0.01 can neither drop 0.74 nor let 0.75 in.
    for (double x : {0.76, 0.80, 0.85, 0.90, 0.95})
        xs.push_back(x);
    out.setf(std::ios::fixed);
    for (double x : xs) {
        out.precision(4);
        out << x << ' ';
        out.precision(5);
        out << Quantity(x) << '\n';
    }
    return out.str();
}

bool WriteSyntheticSample(const CFileSpec& path, std::string& why)
{
    std::unique_ptr<CGasAdsSample> sample = NewGasAdsSample(path, accessvalue::kEdit);
    if (!sample || !sample->IsComplete()) {
        why = "no sample document";
        return false;
    }
    sample->GetInfo()->GetSampleMass().SampleMass = 0.1;
    sample->SetDescription(u"Synthetic mesoporous silica"_s);
    auto* collected = dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData());
    auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
    if (!collected || !options) {
        why = "the sample has stand-in sections";
        return false;
    }
    // Nitrogen: the liquid density factor given (no gas-property table on
    // a fresh data root), the molecular cross-section of 0.162 nm2.
    auto* adsorptive = dynamic_cast<CAdsorptiveDataSubset*>(sample->GetAdsorptiveData());
    if (!adsorptive) {
        why = "the sample has no adsorptive section";
        return false;
    }
    SAdsorptiveData& n2 = adsorptive->GetData();
    n2.adsorptive = u"N2"_s;
    n2.description = u"Nitrogen"_s;
    n2.hardSphereDiameter = 3.860;
    // The gas-property table of the analysis: ideal gas, liquid molar
    // volume 34.67 cm3/mol (density factor 34.67 / 22414 = 0.0015468).
    CGasCompressibilityTable table;
    for (double p : {0.0, 1000.0})
        table.pressures.Append(p);
    // Each per-temperature list gets one entry per pass, which keeps them all as long as the list
    // of temperatures; 77 K lies between the two.
    for (double t : {60.0, 100.0}) {
        table.temperatures.Append(t);
        table.vliquid.Append(34.67);
        table.psat.Append(0.0);
        table.psub.Append(0.0);
        table.gamma.Append(0.0);
    }
    table.z.Resize(2, 2);
    for (std::uint32_t r = 0; r < 2; ++r)
        for (std::uint32_t c = 0; c < 2; ++c)
            table.z.At(r, c) = 1.0;
    CCompressibilityDataContainer gasTable;
    gasTable.SetTable(table);
    n2.compressibilityData.SetTable(table);
    collected->SetFPIFileName(u"N2-77K.FPI"_s, gasTable);
    std::istringstream text(IsothermText());
    const SEnteredPointsResult read = collected->ReadEnteredPoints(text, u"synthetic.txt"_s);
    // A partial import counts as a failure, since the known answers need all 38 points. The test
    // for zero is separate because 0 stored of 0 read would pass the comparison.
    if (!read.headerFound || read.stored != read.read || read.stored == 0) {
        why = "the import stored " + std::to_string(read.stored) + " of " + std::to_string(read.read) + " points";
        return false;
    }
    CGasAdsReportOpt& o = options->GetOptions();
    // The loop over selected reports further down visits four slots, one for each report added
    // here; a longer list needs a higher bound there.
    o.ClearSelectedReports();
    for (std::uint16_t id : {ReportID::kIsotherm, ReportID::kBET, ReportID::kTPlot, ReportID::kBJHAdsorption})
        if (!o.AddSelectedReport(id)) {
            why = "report " + std::to_string(id) + " cannot be chosen";
            return false;
        }
    // Entered data (the status the import command gives a sample), which
    // the report commands offer.
    sample->SetStatus(kStatusEntered);
    // The BJH report's table, its first plots and its summary.
    for (std::uint16_t i = 0; i < 4; ++i)
        if (auto* bjh = dynamic_cast<CBJHBaseReportType*>(o.GetSelectedReport(i))) {
            // Cleared first, so that just the four items switched on below are printed, whatever
            // the defaults were.
            bjh->itemSwitches.fill(0);
            bjh->itemSwitches[kBJHTabular] = 1;
            bjh->itemSwitches[kBJHPlot1] = 1;
            bjh->itemSwitches[kBJHPlot1 + 1] = 1;
            bjh->itemSwitches[kBJHSummary] = 1;
        }
    if (!sample->SaveAs(CFileSpec())) {
        why = "the sample did not save";
        return false;
    }
    return true;
}

CFileSpec FixturePath(const std::string& name)
{
    return CFileSpec(CStr::FromUtf8(std::string(porosa_test::DataDir()) + "/fixtures/" + name));
}

bool SaveFixtureAs(const std::string& target, const std::string& name)
{
    const std::string incoming = os::GetDataRoot() + "/incoming";
    os::CreateDirectories(incoming);
    const std::string copy = incoming + "/" + name;
    if (!test::WriteFileBytes(copy, test::ReadFileBytes(FixturePath(name).NativePath())))
        return false;
    std::unique_ptr<CGasAdsSample> fixture = NewGasAdsSample(CFileSpec(CStr::FromUtf8(copy)), accessvalue::kRead);
    // The tests run left to right, so Save As is tried only on a fixture that exists and is
    // attached.
    return fixture && fixture->IsAttached() && fixture->SaveAs(CFileSpec(CStr::FromUtf8(target)));
}

} // namespace synth
