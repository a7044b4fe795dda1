// The Dubinin report type: the two fits against synthetic isotherms, the
// options and their older records, the run over data sets and its items.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/poresize/CDubininOptionRules.h"
#include "reports/poresize/CDubininReportType.h"
#include "support/LengthUnitComparison.h"
#include "support/ReportTestSupport.h"

namespace {

constexpr double kT = 77.35;            // K
constexpr double kFactor = 0.0015468;   // cm3 liquid per cm3 STP, nitrogen
constexpr double kBeta = 0.33;          // affinity coefficient of nitrogen
constexpr double kEnergy = 0.01914808623; // 2.303 R, kJ/(mol K)

// Quantity adsorbed of the Dubinin-Astakhov equation with the adsorption
// potential A = 2.303 R T log10(1/x): Q0 exp(-(A / (beta E0))^n).
double Quantity(double x, double q0, double e0, double n)
{
    const double a = kEnergy * kT * std::log10(1.0 / x);
    return q0 * std::exp(-std::pow(a / (kBeta * e0), n));
}

std::vector<std::pair<double, double>> Isotherm(double q0, double e0, double n, double from = 1e-5, double to = 0.1,
                                                int count = 40)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < count; ++i) {
        const double x = from * std::pow(to / from, static_cast<double>(i) / (count - 1));
        points.emplace_back(x, Quantity(x, q0, e0, n));
    }
    return points;
}

std::unique_ptr<GAD> MakeDubininSet(const std::vector<std::pair<double, double>>& points, const CStr& adsorptive = u"N2")
{
    std::unique_ptr<GAD> set = MakeBranchSet(points, false, adsorptive, kFactor);
    set->SetCrossSectionalArea(0.162);
    set->SetAnalysisTemperature(kT);
    return set;
}

TEST(Dubinin, GammaPolynomialStaysNearTheGammaFunction)
{
    for (int i = 0; i <= 100; ++i) {
        const double t = i / 100.0;
        EXPECT_NEAR(DubininGamma(t), std::tgamma(1.0 + t), 3e-7) << t;
    }
}

TEST(Dubinin, RadushkevichGivesBackEnergyAndVolume)
{
    GADList list;
    list.Add(MakeDubininSet(Isotherm(200.0, 20.0, 2.0)));
    CDubininReportType type;
    type.methodSwitches = {0, 1, 1};
    ASSERT_TRUE(type.DoInitReport(list, 1));
    const SDubininResult* r = type.GetResult(0);
    ASSERT_NE(r, nullptr);
    // 2.303 in the energy formula against ln 10 in the isotherm: 1e-4 relative.
    EXPECT_NEAR(r->drEnergy, 20.0, 20.0 * 2e-4);
    EXPECT_NEAR(r->drCapacity, 200.0, 1e-6);
    EXPECT_NEAR(type.GetRadushkevichPoreVolume(), 200.0 * kFactor, 1e-9);
    EXPECT_NEAR(r->drCorrelation, 1.0, 1e-12);
    // The capacity as molecules of 0.162 nm2 each: 200 cm3 STP/g over
    // 22414 cm3/mol, 6.022e23 per mole, 1e-18 m2 per nm2.
    EXPECT_NEAR(r->drSurfaceArea, 0.162 * 200.0 / 22414.0 * 6.02214129e23 * 1e-18, 1e-3);
    EXPECT_NEAR(type.GetRadushkevichSurfaceArea(), r->drSurfaceArea, 1e-12);
}

TEST(Dubinin, AstakhovSearchFindsTheExponent)
{
    GADList list;
    list.Add(MakeDubininSet(Isotherm(150.0, 18.0, 2.5)));
    CDubininReportType type;
    ASSERT_TRUE(type.DoInitReport(list, 1));
    const SDubininResult* r = type.GetResult(0);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->daExponent, 2.5, 1.5e-5);
    EXPECT_NEAR(r->daCapacity, 150.0, 0.01);
    EXPECT_NEAR(r->daEnergy, 18.0, 18.0 * 1e-3);
    EXPECT_DOUBLE_EQ(type.GetCurrentExponent(), r->daExponent);
    // The distribution peaks at the mode width with the peak height.
    std::size_t peak = 0;
    for (std::size_t j = 1; j < r->count; ++j)
        if (r->daDistribution[j] > r->daDistribution[peak])
            peak = j;
    EXPECT_GT(r->daDistribution[peak], 0.0);
    EXPECT_LE(r->daDistribution[peak], r->daPeakHeight * 1.0001);
}

// The width distribution worked by hand: the filled volume is
// V(w) = V0 exp(-(K / (E (w/2)^3))^n) with K = 8969, so dV/dw is taken by a
// central difference of V on a fine grid of widths; its largest value and
// where it lies are the mode width and the peak height the table prints,
// and each point's width is the one whose V(w) is the point's liquid volume.
TEST(Dubinin, AstakhovWidthsFollowTheFilledVolume)
{
    for (const double n : {1.5, 2.5, 4.0}) {
        SCOPED_TRACE(n);
        GADList list;
        list.Add(MakeDubininSet(Isotherm(150.0, 18.0, n, 1e-6, 0.2, 60)));
        CDubininReportType type;
        type.methodSwitches = {1, 0, 0};
        type.fixedExponent = n;
        type.daLower = 1e-6;
        type.daUpper = 0.2;
        ASSERT_TRUE(type.DoInitReport(list, 1));
        const SDubininResult* r = type.GetResult(0);
        ASSERT_NE(r, nullptr);
        const double e = r->daEnergy, v0 = r->daVolume;
        auto filled = [&](double w) { return v0 * std::exp(-std::pow(8969.0 / (e * std::pow(w / 2.0, 3.0)), n)); };
        double mode = 0.0, peak = 0.0;
        for (double w = 2.0; w < 60.0; w += 1e-4) {
            const double d = (filled(w + 1e-5) - filled(w - 1e-5)) / 2e-5;
            if (d > peak) {
                peak = d;
                mode = w;
            }
        }
        EXPECT_NEAR(r->daModeWidth, mode, 2e-4);
        EXPECT_NEAR(r->daPeakHeight, peak, peak * 1e-6);
        for (std::size_t j = 0; j < r->count; ++j) {
            const double liquid = list.GetAt(0)->GetDensityConversionFactor() * std::pow(10.0, r->logQuantity[j]);
            if (liquid < v0 * 0.999 && liquid > v0 * 1e-6)
                EXPECT_NEAR(filled(r->daWidth[j]), liquid, liquid * 1e-9) << j;
        }
    }
}

TEST(Dubinin, FixedExponentTwoIsTheRadushkevichLine)
{
    GADList list;
    list.Add(MakeDubininSet(Isotherm(120.0, 16.0, 2.2)));
    CDubininReportType type;
    type.methodSwitches = {1, 1, 0};
    type.fixedExponent = 2.0;
    ASSERT_TRUE(type.DoInitReport(list, 1));
    const SDubininResult* r = type.GetResult(0);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->daSlope, r->drSlope, 1e-12);
    EXPECT_NEAR(r->daIntercept, r->drIntercept, 1e-12);
    EXPECT_NEAR(r->daEnergy, r->drEnergy, 1e-9);
}

// A fit through as many points as it has parameters passes through every
// one of them: it has no error and no correlation to give, its page says
// "n/a" and why, and the summary takes no value from it. Three points for
// the Astakhov fit with its exponent searched for, two for Radushkevich.
TEST(Dubinin, AFitWithoutDegreesOfFreedomShowsNoErrorAndGivesTheSummaryNothing)
{
    for (const int count : {3, 4}) {
        SCOPED_TRACE(count);
        GADList list;
        list.Add(MakeDubininSet(Isotherm(150.0, 18.0, 2.5, 1e-5, 1e-2, count)));
        CDubininReportType type;
        type.methodSwitches = {1, 1, 1};
        type.daLower = type.drLower = 1e-6;
        type.daUpper = 0.02;
        type.drUpper = 5e-4; // the two lowest points
        type.reportSwitches = {1, 0, 0, 0};
        ASSERT_TRUE(type.DoInitReport(list, 1));
        EXPECT_EQ(type.HasSummaryMethodResult(0), count > 3);
        EXPECT_FALSE(type.HasSummaryMethodResult(1));

        CReportModel model;
        CReportTypeData report(u"Dubinin");
        CReportDataItemBase* previous = nullptr;
        for (unsigned k = 0; k < type.GetItemCount(); ++k)
            previous = type.DoReport(k, model, report, list, previous);
        std::vector<std::string> correlations, errors;
        for (const auto& node : report.GetItemList().Nodes())
            if (auto* table = dynamic_cast<CReportTableData*>(node.element); table && table->GetColumnCount() == 2)
                for (std::size_t r = 0; r < table->GetColumn(0)->GetRowCount(); ++r) {
                    const std::string value = table->GetColumn(1)->GetCellText(r).ToUtf8();
                    if (table->GetColumn(0)->GetCellText(r).Equals(CStr(5716)))
                        correlations.push_back(value);
                    if (value.find("\xc2\xb1 0.000000") != std::string::npos)
                        errors.push_back(value);
                }
        // The Radushkevich table first (two points in its range), then the
        // Astakhov one.
        ASSERT_EQ(correlations.size(), 2u);
        EXPECT_EQ(correlations[0], "n/a");
        EXPECT_EQ(correlations[1] == "n/a", count == 3);
        // (Four exact points of the equation leave the Astakhov fit a
        // residual of 0: its errors are 0 rightly.)
        if (count == 3)
            EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

TEST(Dubinin, FailuresOfTheFits)
{
    const CStr m1011 = (FormatFromResource(5777) % 2).Str();
    {
        // Two points: the calculation refuses before either fit.
        GADList list;
        list.Add(MakeDubininSet({{0.001, 50.0}, {0.01, 80.0}}));
        CDubininReportType type;
        EXPECT_FALSE(type.DoInitReport(list, 1));
        EXPECT_TRUE(HasError(type, m1011));
        EXPECT_FALSE(HasError(type, CStr(5770)));
    }
    {
        // Exactly three points in the Astakhov range: the search runs.
        GADList list;
        list.Add(MakeDubininSet(Isotherm(100.0, 20.0, 2.0, 0.001, 0.01, 3)));
        CDubininReportType type;
        ASSERT_TRUE(type.DoInitReport(list, 1));
        ASSERT_NE(type.GetResult(0), nullptr);
        EXPECT_NEAR(type.GetResult(0)->daExponent, 2.0, 1e-4);
    }
    {
        // Two of four points in the range: 5756, 5757 with the range, 5770.
        GADList list;
        list.Add(MakeDubininSet({{0.001, 50.0}, {0.01, 80.0}, {0.2, 95.0}, {0.3, 99.0}}));
        CDubininReportType type;
        EXPECT_FALSE(type.DoInitReport(list, 1));
        EXPECT_TRUE(HasError(type, CStr(5756)));
        EXPECT_TRUE(HasError(type, CStr(FormatFromResource(5757) % 0.0001 % 0.05)));
        EXPECT_TRUE(HasError(type, CStr(5770)));
    }
    {
        // One of four points in the Radushkevich range: the row says how
        // many lie in which range (in the relative pressure's own format).
        GADList list;
        list.Add(MakeDubininSet({{0.001, 50.0}, {0.2, 95.0}, {0.3, 99.0}, {0.4, 100.0}}));
        CDubininReportType type;
        type.methodSwitches = {0, 1, 0};
        EXPECT_FALSE(type.DoInitReport(list, 1));
        EXPECT_TRUE(HasError(type, CStr(FormatFromResource(5775) % 1 % DPressureRel(0.0001).GetDisplayText() %
                                        DPressureRel(0.05).GetDisplayText())))
            << (type.GetErrors().empty() ? std::string() : type.GetErrors().front().ToUtf8());
        for (const CStr& e : type.GetErrors())
            EXPECT_EQ(e.ToUtf8().find("INTERNAL"), std::string::npos) << e.ToUtf8();
    }
    {
        // An adsorptive without an affinity coefficient.
        GADList list;
        list.Add(MakeDubininSet(Isotherm(100.0, 20.0, 2.0), u"Kr"));
        CDubininReportType type;
        EXPECT_FALSE(type.DoInitReport(list, 1));
        EXPECT_TRUE(HasError(type, CStr(5773)));
    }
}

TEST(Dubinin, PointsOffTheLogarithmicAxesAreLeftOut)
{
    auto points = Isotherm(200.0, 20.0, 2.0);
    const auto clean = points.size();
    points.insert(points.begin(), {{0.0, 10.0}, {-0.001, 12.0}, {0.0002, 0.0}});
    GADList list;
    list.Add(MakeDubininSet(points, u"n2")); // names match without regard to case
    CDubininReportType type;
    type.methodSwitches = {1, 1, 1};
    ASSERT_TRUE(type.DoInitReport(list, 1));
    EXPECT_EQ(type.GetResult(0)->count, clean);
    EXPECT_NEAR(type.GetResult(0)->drEnergy, 20.0, 20.0 * 2e-4);
}

// The analyzer's pressures are single precision: the points measured at
// the range's 1e-4 and 0.2 targets read 9.99999975e-05 and 0.200000003 and
// are fitted by the range 0.0001 to 0.2, as the report's pressure range and
// the views' filled points take them; 5e-5 and 0.3 stay out.
TEST(Dubinin, PointsMeasuredAtTheFitRangesBoundsAreFitted)
{
    std::vector<std::pair<double, double>> points;
    for (const double target : {5e-5, 1e-4, 1e-3, 0.01, 0.05, 0.1, 0.2, 0.3}) {
        const double x = static_cast<float>(target);
        points.emplace_back(x, Quantity(x, 200.0, 20.0, 2.0));
    }
    GADList list;
    list.Add(MakeDubininSet(points));
    CDubininReportType type;
    type.methodSwitches = {1, 1, 1};
    type.SetFitRange(false, 0.0001, 0.2);
    type.SetFitRange(true, 0.0001, 0.2);
    ASSERT_TRUE(type.DoInitReport(list, 1));
    const SDubininResult* r = type.GetResult(0);
    ASSERT_NE(r, nullptr);
    const std::vector<std::uint16_t> want{0, 1, 1, 1, 1, 1, 1, 0};
    EXPECT_EQ(std::vector<std::uint16_t>(r->drInRange.begin(), r->drInRange.begin() + 8), want);
    EXPECT_EQ(std::vector<std::uint16_t>(r->daInRange.begin(), r->daInRange.begin() + 8), want);
    EXPECT_EQ(r->drFitCount, 6u);
    EXPECT_EQ(r->daFitCount, 6u);
}

TEST(Dubinin, TwoDecadeWarning)
{
    CDubininReportType type;
    GADList list;
    EXPECT_FALSE(type.CheckWarnings(list));
    type.SetFitRange(true, 0.001, 0.05);
    EXPECT_TRUE(type.CheckWarnings(list));
}

// A record of version v (1 to 5) with recognisable ranges.
std::string Record(unsigned v)
{
    std::ostringstream os;
    bin::Write(os, static_cast<std::uint8_t>(v));
    if (v < 5)
        os << std::string(160, ' ') << std::string(8, '\0');
    for (std::uint16_t s : {1, 1, 0, 1, 1, 0, 0})
        bin::Write(os, s);
    bin::Write(os, 3.0);
    if (v == 1) {
        bin::Write(os, 0.0);
        bin::Write(os, 0.0);
        CPlotData().Write(os);
    } else {
        CPlotData().Write(os);
        CDubXIsoPlotData().Write(os);
        if (v >= 3) {
            bin::Write(os, 0.001);
            bin::Write(os, 0.2);
        }
        if (v >= 4) {
            bin::Write(os, 0.002);
            bin::Write(os, 0.3);
        }
    }
    bin::Write(os, std::uint16_t{0});
    CDUBColumnArray().Write(os);
    AdsParameters ads;
    ads.Store(u"N2", 0.34);
    ads.Write(os);
    if (v >= 3)
        CPressureRange(0.0, 0.5, 1).Write(os);
    return os.str();
}

TEST(Dubinin, StoredRecords)
{
    struct Case {
        unsigned version;
        double drLower, drUpper, daLower, daUpper;
    };
    const Case cases[] = {
        {1, 0.0001, 0.05, 0.0001, 0.05}, // no ranges stored: the defaults
        {2, 0.0001, 0.05, 0.0001, 0.05}, // from the transform record's defaults
        {3, 0.001, 0.2, 0.001, 0.2},     // Astakhov range taken from Radushkevich
        {4, 0.001, 0.2, 0.002, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CDubininReportType type;
        type.SetFitRange(false, 0.0, 0.0);
        type.SetFitRange(true, 0.0, 0.0);
        // Ranges an earlier, older transform record left behind: a record
        // that carries none gives the defaults, not these.
        type.transformPlot.rangeLower = 0.003;
        type.transformPlot.rangeUpper = 0.4;
        const std::string bytes = Record(c.version);
        std::istringstream is(bytes);
        ASSERT_TRUE(type.Read(is));
        EXPECT_EQ(is.peek(), std::char_traits<char>::eof());
        EXPECT_DOUBLE_EQ(type.drLower, c.drLower);
        EXPECT_DOUBLE_EQ(type.drUpper, c.drUpper);
        EXPECT_DOUBLE_EQ(type.daLower, c.daLower);
        EXPECT_DOUBLE_EQ(type.daUpper, c.daUpper);
        EXPECT_DOUBLE_EQ(type.fixedExponent, 3.0);
        EXPECT_DOUBLE_EQ(type.adsorbates.Find(u"N2").value, 0.34);
    }

    CDubininReportType type;
    type.methodSwitches = {0, 1, 0};
    type.daUpper = 0.07;
    std::ostringstream os;
    ASSERT_TRUE(type.Write(os));
    EXPECT_EQ(os.str().size(), type.GetSize());
    CDubininReportType back;
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.methodSwitches, type.methodSwitches);
    EXPECT_DOUBLE_EQ(back.daUpper, 0.07);
}

TEST(Dubinin, ItemsOfARun)
{
    CDubininReportType type;
    EXPECT_EQ(type.GetItemCount(), 1u);
    EXPECT_EQ(type.GetItemKind(0), CDubininReportType::kDATable);

    GADList list;
    list.Add(MakeDubininSet(Isotherm(150.0, 18.0, 2.5)));
    list.Add(MakeDubininSet({{0.01, 5.0}})); // an overlay the report cannot use
    type.methodSwitches = {1, 1, 1};
    type.reportSwitches = {1, 1, 1, 0};
    ASSERT_TRUE(type.DoInitReport(list, 1));
    EXPECT_EQ(type.GetItemCount(), 5u);
    const unsigned expected[] = {0, 1, 2, 3, 4};
    for (unsigned k = 0; k < 5; ++k)
        EXPECT_EQ(type.GetItemKind(k), expected[k]) << k;

    ASSERT_TRUE(type.DoInitReport(list, 2));
    EXPECT_TRUE(type.HasFailed(1));
    EXPECT_TRUE(HasError(type, CStr(5754)));
    ASSERT_EQ(type.GetItemCount(), 6u);
    EXPECT_EQ(type.GetItemKind(0), CDubininReportType::kError);

    CReportModel model;
    CReportTypeData report(u"Dubinin");
    CReportDataItemBase* previous = nullptr;
    std::vector<CReportDataItemBase*> items;
    for (unsigned k = 0; k < type.GetItemCount(); ++k)
        items.push_back(previous = type.DoReport(k, model, report, list, previous));
    auto* drTable = dynamic_cast<CReportTableData*>(items[1]);
    ASSERT_NE(drTable, nullptr);
    // The Radushkevich table shows no width or distribution column: five of six.
    EXPECT_EQ(drTable->GetColumnCount(), 5u);
    EXPECT_EQ(drTable->GetColumn(0)->GetRowCount(), type.GetResult(0)->count);
    auto* daTable = dynamic_cast<CReportTableData*>(items[2]);
    ASSERT_NE(daTable, nullptr);
    EXPECT_EQ(daTable->GetColumnCount(), 6u);
    auto* daPlot = dynamic_cast<CReportGraphData*>(items[4]);
    ASSERT_NE(daPlot, nullptr);
    EXPECT_EQ(daPlot->GetLegendStyle(), 2) << "curves named in a legend";
    ASSERT_GE(daPlot->GetCurveCount(), 1u);
    const CRSGraphCurveData* curve = daPlot->GetCurveAt(0);
    ASSERT_NE(curve->fit, nullptr);
    auto* poreSize = dynamic_cast<CReportGraphData*>(items[5]);
    ASSERT_NE(poreSize, nullptr);
    EXPECT_EQ(poreSize->GetCurveAt(0)->slots[1].bound->GetLength(), type.GetResult(0)->count);
}

TEST(Dubinin, FailedRunWithoutDataGivesTheErrorTable)
{
    CDubininReportType type;
    GADList empty;
    // A run that went on without data would make a report of nothing: the
    // case stops here rather than crash the suite.
    ASSERT_FALSE(type.DoInitReport(empty, 0));
    CReportModel model;
    CReportTypeData report(u"Dubinin");
    auto* table = dynamic_cast<CReportTableData*>(type.DoReport(0, model, report, empty, nullptr));
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->GetTitle().Equals(type.GetName()));
}

} // namespace

namespace {

TEST(Dubinin, OlderProgramRecord)
{
    std::vector<std::uint8_t> block(300, 0);
    auto put = [&block](std::size_t at, float v) { std::memcpy(block.data() + at, &v, 4); };
    put(232, 4.0f);
    block[236] = 2; // both methods
    block[237] = 0;
    put(238, 2.5f);
    block[242] = 1;
    const std::uint8_t columns[6] = {1, 3, 4, 5, 6, 7};
    std::memcpy(block.data() + 243, columns, 6);
    block[269] = 1;
    CDubininReportType type;
    std::vector<CStr> notes;
    type.CreateOldOptionsConverter()->ConvertGasDatmRecord(notes, block, u"Kr");
    EXPECT_DOUBLE_EQ(type.adsorbates.Find(u"kr").value, 0.25);
    EXPECT_EQ(type.methodSwitches, (std::array<std::uint16_t, 3>{1, 1, 0}));
    EXPECT_DOUBLE_EQ(type.fixedExponent, 2.5);
    EXPECT_EQ(type.columns.GetColumn(5), 7);
    EXPECT_EQ(type.reportSwitches, (std::array<std::uint16_t, 4>{1, 0, 1, 0}));
}

} // namespace

namespace {

// A unit picked as Options > Units picks it (its followers, the logarithm
// of the quantity among them, take it too), restored afterwards.
class ScopedUnitChoice {
public:
    ScopedUnitChoice(const CUnitCategory& category, std::int16_t code)
        : m_category(category), m_previous(category.GetActiveUnit())
    {
        m_category.SetActiveUnit(code);
    }
    ~ScopedUnitChoice() { m_category.SetActiveUnit(m_previous); }
    ScopedUnitChoice(const ScopedUnitChoice&) = delete;
    ScopedUnitChoice& operator=(const ScopedUnitChoice&) = delete;

private:
    const CUnitCategory& m_category;
    std::int16_t m_previous;
};

double LeadingValue(const CStr& text)
{
    const std::vector<test::SPrintedNumber> numbers = test::PrintedNumbers(text.ToUtf8());
    return numbers.empty() ? std::nan("") : numbers.front().value;
}

} // namespace

// In mbar and µmol/g the Dubinin tables speak those units: the pressure and
// quantity columns convert to them under headings that name them, and the
// logarithm of the quantity, the plotted ordinate and the line's intercept
// are those of the quantity shown beside them (they were the logarithms of
// cm³/g STP under a µmol/g column).
TEST(Dubinin, TablesAndTransformPlotInTheUnitsPicked)
{
    ScopedUnitChoice mbar(units::GasPressure, 33);
    ScopedUnitChoice micromol(units::GasAdsorbed, 28);
    constexpr double kMicromolPerCm3 = 44.614773736174996, kMbarPerMmHg = 1.333224;
    const std::vector<std::pair<double, double>> points = Isotherm(150.0, 18.0, 2.0);
    GADList list;
    list.Add(MakeDubininSet(points));
    CDubininReportType type;
    type.methodSwitches = {0, 1, 1};
    type.reportSwitches = {1, 1, 0, 0};
    for (unsigned slot = 0; slot < 5; ++slot)
        type.columns.SetColumn(slot, static_cast<int>(slot + 1)); // relative, absolute, quantity, log, abscissa
    ASSERT_TRUE(type.DoInitReport(list, 1));
    CReportModel model;
    CReportTypeData report(u"Dubinin");
    CReportDataItemBase* previous = nullptr;
    std::vector<CReportDataItemBase*> items;
    for (unsigned k = 0; k < type.GetItemCount(); ++k)
        items.push_back(previous = type.DoReport(k, model, report, list, previous));

    // The Astakhov table: its columns by heading.
    CReportTableData* table = nullptr;
    for (CReportDataItemBase* item : items)
        if (auto* t = dynamic_cast<CReportTableData*>(item); t && t->GetColumnCount() >= 5)
            table = t;
    ASSERT_NE(table, nullptr);
    std::map<std::string, STableColumnInfo*> byHeading;
    for (std::size_t c = 0; c < table->GetColumnCount(); ++c)
        byHeading[table->GetColumn(c)->heading.ToUtf8()] = table->GetColumn(c);
    for (const char* heading : {"Absolute Pressure (mbar)", "Quantity Adsorbed (\u00b5mol/g)", "Log(Quantity Adsorbed)",
                                "Relative Pressure (P/Po)"})
        ASSERT_EQ(byHeading.count(heading), 1u) << heading;
    STableColumnInfo* relative = byHeading["Relative Pressure (P/Po)"];
    STableColumnInfo* absolute = byHeading["Absolute Pressure (mbar)"];
    STableColumnInfo* quantity = byHeading["Quantity Adsorbed (\u00b5mol/g)"];
    STableColumnInfo* logarithm = byHeading["Log(Quantity Adsorbed)"];
    ASSERT_EQ(quantity->GetRowCount(), points.size());
    for (std::size_t row = 0; row < quantity->GetRowCount(); ++row) {
        SCOPED_TRACE(row);
        const auto [x, cm3] = points[row];
        const double p = LeadingValue(absolute->GetCellText(row));
        const double q = LeadingValue(quantity->GetCellText(row));
        EXPECT_NEAR(LeadingValue(relative->GetCellText(row)), x, 5e-7 * x + 5e-10); // at seven digits
        EXPECT_NEAR(p, x * 760.0 * kMbarPerMmHg, 1e-6 * p + 1e-6);
        EXPECT_NEAR(q, cm3 * kMicromolPerCm3, 1e-6 * q + 1e-3);
        EXPECT_NEAR(LeadingValue(logarithm->GetCellText(row)), std::log10(q), 5e-5); // four decimals
    }

    // The capacity row in µmol/g, the intercept its logarithm.
    std::map<std::string, std::string> rows;
    for (const auto& node : report.GetItemList().Nodes())
        if (auto* t = dynamic_cast<CReportTableData*>(node.element); t && t->GetColumnCount() == 2)
            for (std::size_t row = 0; row < t->GetColumn(0)->GetRowCount(); ++row)
                rows[t->GetColumn(0)->GetCellText(row).ToUtf8()] = t->GetColumn(1)->GetCellText(row).ToUtf8();
    const std::string capacity = rows[CStr(5725).ToUtf8()], intercept = rows[CStr(5715).ToUtf8()];
    ASSERT_FALSE(capacity.empty());
    ASSERT_FALSE(intercept.empty());
    EXPECT_NE(capacity.find("\u00b5mol/g"), std::string::npos) << capacity;
    EXPECT_NEAR(LeadingValue(CStr::FromUtf8(capacity)), 150.0 * kMicromolPerCm3, 1e-3) << capacity;
    EXPECT_NEAR(LeadingValue(CStr::FromUtf8(intercept)), std::log10(150.0 * kMicromolPerCm3), 2e-6) << intercept;

    // The transform plot: its points and its line in the logarithm of µmol/g.
    CReportGraphData* plot = nullptr;
    for (CReportDataItemBase* item : items)
        if (auto* g = dynamic_cast<CReportGraphData*>(item))
            plot = g;
    ASSERT_NE(plot, nullptr);
    const CRSGraphCurveData* curve = plot->GetCurveAt(0);
    ASSERT_NE(curve->fit, nullptr);
    const CDataSetColumn* xs = curve->slots[0].bound;
    const CDataSetColumn* ys = curve->slots[1].bound;
    ASSERT_GT(xs->GetLength(), 3u);
    for (std::size_t i = 0; i < xs->GetLength(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(curve->fit->line.Evaluate(xs->Values()[i]), ys->Values()[i], 1e-6);
        EXPECT_GT(ys->Values()[i], std::log10(kMicromolPerCm3)); // of quantities above 1 cm³/g STP
    }
}

// The Astakhov table holds numbers with the decimals of each quantity's
// format (the log quantity four, not six); the Radushkevich table holds its
// measured columns as the quantities' edit texts. Both hold the abscissa as
// a seven-digit text.
TEST(Dubinin, TableCellsTakeTheirQuantitysFormat)
{
    const std::vector<std::pair<double, double>> points = Isotherm(150.0, 18.0, 2.0);
    GADList list;
    list.Add(MakeDubininSet(points));
    CDubininReportType type;
    type.methodSwitches = {1, 1, 0};
    type.reportSwitches = {1, 0, 0, 0};
    const std::array<std::uint16_t, 6> choices = {1, 2, 3, 4, 5, 0}; // column c shows choice c + 1
    for (unsigned slot = 0; slot < 6; ++slot)
        type.columns.SetColumn(slot, choices[slot]);
    ASSERT_TRUE(type.DoInitReport(list, 1));
    ASSERT_EQ(type.GetItemCount(), 2u);
    CReportModel model;
    CReportTypeData report(u"Dubinin");
    auto* dr = dynamic_cast<CReportTableData*>(type.DoReport(0, model, report, list, nullptr));
    auto* da = dynamic_cast<CReportTableData*>(type.DoReport(1, model, report, list, dr));
    ASSERT_NE(dr, nullptr);
    ASSERT_NE(da, nullptr);

    struct SCase {
        bool astakhov;
        int choice;
        bool text;
        int decimals; // -1: "%0.7g", decimals vary
    };
    const SCase cases[] = {
        {false, eDubColRelPressure, true, 9}, {false, eDubColAbsPressure, true, 6},
        {false, eDubColQuantity, true, 4},    {false, eDubColLogQuantity, true, 4},
        {false, eDubColAbscissa, true, -1},   {true, eDubColRelPressure, false, 9},
        {true, eDubColAbsPressure, false, 6}, {true, eDubColQuantity, false, 4},
        {true, eDubColLogQuantity, false, 4}, {true, eDubColAbscissa, true, -1},
    };
    for (const SCase& tc : cases) {
        SCOPED_TRACE((tc.astakhov ? "Astakhov " : "Radushkevich ") + std::to_string(tc.choice));
        STableColumnInfo* column = (tc.astakhov ? da : dr)->GetColumn(static_cast<std::size_t>(tc.choice - 1));
        ASSERT_NE(column, nullptr);
        ASSERT_NE(column->bound, nullptr);
        EXPECT_EQ(column->bound->IsText(), tc.text);
        ASSERT_EQ(column->GetRowCount(), points.size());
        for (std::size_t row = 0; row < points.size(); ++row) {
            const std::string cell = column->GetCellText(row).ToUtf8();
            const std::size_t point = cell.find('.');
            if (tc.decimals >= 0) {
                ASSERT_NE(point, std::string::npos) << cell;
                EXPECT_EQ(cell.size() - point - 1, static_cast<std::size_t>(tc.decimals)) << cell;
            }
            const auto [x, q] = points[row];
            const double expected = tc.choice == eDubColRelPressure   ? x
                                    : tc.choice == eDubColAbsPressure ? x * 760.0
                                    : tc.choice == eDubColQuantity    ? q
                                    : tc.choice == eDubColLogQuantity ? std::log10(q)
                                                                      : std::nan(""); // abscissa: not checked here
            if (!std::isnan(expected))
                EXPECT_NEAR(LeadingValue(CStr::FromUtf8(cell)), expected, 5e-5 + 1e-6 * std::fabs(expected)) << cell;
        }
    }
}

// An Astakhov search that finds no exponent (a flat isotherm in the fit
// range) leaves exponent 0 in its result. The range dragged on the
// Astakhov editor's transform plot must still map to pressures as for
// n = 2, not collapse every x to 1 and store a range of 0 to 1.
TEST(Dubinin, ARangeDraggedAfterAFailedSearchUsesTheExponentTwo)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 10; ++i)
        points.emplace_back(0.001 + 0.004 * i, 100.0);
    GADList list;
    list.Add(MakeDubininSet(points));
    CDubininReportType type;
    type.DoInitReport(list, 1);
    ASSERT_NE(type.GetResult(0), nullptr);
    ASSERT_FALSE(type.GetResult(0)->daCalculated);

    CDubininOptionRules::ApplyPaneRange(type, 1, 4.0, 16.0);
    EXPECT_NEAR(type.daLower, 1e-4, 1e-12);
    EXPECT_NEAR(type.daUpper, 1e-2, 1e-12);
    const auto [lower, upper] = CDubininOptionRules::PaneRange(type, 1);
    EXPECT_NEAR(lower, 4.0, 1e-9);
    EXPECT_NEAR(upper, 16.0, 1e-9);
}

// The Radushkevich table takes the user's column choices in order without
// the two Astakhov-only columns (at most five), and the Astakhov table shows
// the pore widths and dV/dw in the user's length unit.
TEST(Dubinin, TableColumnsFollowTheChoicesAndTheLengthUnit)
{
    ScopedUnitChoice nm(units::Length, 0);
    const std::vector<std::pair<double, double>> points = Isotherm(150.0, 18.0, 2.5);
    GADList list;
    list.Add(MakeDubininSet(points));
    struct SCase {
        std::array<int, 6> choices;
        std::vector<std::string> radushkevich; // the headings the Radushkevich table shows
    };
    const SCase cases[] = {
        {{6, 1, 2, 3, 4, 5},
         {"Relative Pressure (", "Absolute Pressure (", "Quantity Adsorbed (", "Log(Quantity Adsorbed)",
          "Log(Po/P)^2"}},
        {{7, 1, 6, 2, 0, 3}, {"Relative Pressure (", "Absolute Pressure (", "Quantity Adsorbed ("}},
    };
    for (const SCase& tc : cases) {
        SCOPED_TRACE(tc.choices[0] * 10 + tc.choices[1]);
        CDubininReportType type;
        type.methodSwitches = {1, 1, 1};
        type.reportSwitches = {1, 0, 0, 0};
        for (unsigned slot = 0; slot < 6; ++slot)
            type.columns.SetColumn(slot, tc.choices[slot]);
        ASSERT_TRUE(type.DoInitReport(list, 1));
        ASSERT_EQ(type.GetItemCount(), 2u);
        CReportModel model;
        CReportTypeData report(u"Dubinin");
        auto* dr = dynamic_cast<CReportTableData*>(type.DoReport(0, model, report, list, nullptr));
        auto* da = dynamic_cast<CReportTableData*>(type.DoReport(1, model, report, list, dr));
        ASSERT_NE(dr, nullptr);
        ASSERT_NE(da, nullptr);
        ASSERT_EQ(dr->GetColumnCount(), tc.radushkevich.size());
        for (std::size_t c = 0; c < tc.radushkevich.size(); ++c)
            EXPECT_EQ(dr->GetColumn(c)->heading.ToUtf8().rfind(tc.radushkevich[c], 0), 0u)
                << c << ": " << dr->GetColumn(c)->heading;

        // The Astakhov table: every choice but none, the widths in nm and
        // dV/dw per nm (ten times the value per angstrom).
        const SDubininResult& r = *type.GetResult(0);
        std::size_t shown = 0;
        for (int choice : tc.choices)
            shown += choice != eDubColNone ? 1u : 0u;
        ASSERT_EQ(da->GetColumnCount(), shown);
        unsigned inLength = 0;
        for (std::size_t c = 0; c < da->GetColumnCount(); ++c) {
            STableColumnInfo* column = da->GetColumn(c);
            const bool width = column->heading.ToUtf8() == "Pore Width (nm)";
            const bool distribution = column->heading.ToUtf8() == "dV/dw Pore Volume (cm\u00b3/g\u00b7nm)";
            if (!width && !distribution)
                continue;
            ++inLength;
            ASSERT_EQ(column->GetRowCount(), r.count);
            for (std::size_t row = 0; row < r.count; ++row) {
                const double expected = width ? 0.1 * r.daWidth[row] : 10.0 * r.daDistribution[row];
                EXPECT_NEAR(LeadingValue(column->GetCellText(row)), expected, 1e-6 + 1e-6 * std::fabs(expected))
                    << column->heading << " row " << row;
            }
        }
        EXPECT_EQ(inLength, tc.choices[0] == eDubColPoreWidth ? 2u : 1u);
    }
}

// An exponent search that found none (a flat isotherm: every trial line is
// level) leaves no exponent: the Astakhov items then name the exponent their
// x values are drawn with, 2, never 0.
TEST(Dubinin, AstakhovItemsNameTheExponentTheirValuesUseWhenTheSearchFoundNone)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 10; ++i)
        points.emplace_back(0.001 + 0.004 * i, 100.0);
    GADList list;
    list.Add(MakeDubininSet(points));
    CDubininReportType type;
    type.methodSwitches = {1, 0, 1};
    type.reportSwitches = {1, 1, 1, 0};
    type.columns.SetColumn(0, eDubColAbscissa);
    type.DoInitReport(list, 1);
    ASSERT_NE(type.GetResult(0), nullptr);
    ASSERT_EQ(type.GetResult(0)->daExponent, 0.0);

    const std::string abscissa = CStr(FormatFromResource(5746) % units::GasPressureSym_Alt3.GetUnitText(true) % 2.0)
                                     .ToUtf8();
    const std::string distribution = CStr(FormatFromResource(5750) % 2.0).ToUtf8();
    CReportModel model;
    CReportTypeData report(u"Dubinin");
    CReportDataItemBase* previous = nullptr;
    std::vector<std::string> texts;
    for (unsigned k = 0; k < type.GetItemCount(); ++k) {
        const unsigned kind = type.GetItemKind(k);
        previous = type.DoReport(k, model, report, list, previous);
        if (kind == CDubininReportType::kPoreSizePlot)
            EXPECT_EQ(type.GetItemName(k).ToUtf8(), distribution);
        if (auto* graph = dynamic_cast<CReportGraphData*>(previous)) {
            texts.push_back(graph->GetTitleItem()->GetText().ToUtf8());
            if (kind == CDubininReportType::kDAPlot) {
                EXPECT_EQ(graph->FindAxis(1)->title.ToUtf8(), abscissa);
                // The points placed with that exponent: log10(1/0.001) squared.
                ASSERT_GE(graph->GetCurveCount(), 1u);
                ASSERT_FALSE(graph->GetCurveAt(0)->slots[0].bound->Values().empty());
                EXPECT_NEAR(graph->GetCurveAt(0)->slots[0].bound->Values().front(), 9.0, 1e-9);
            }
        }
        if (auto* table = dynamic_cast<CReportTableData*>(previous); table && kind == CDubininReportType::kDATable)
            for (std::size_t c = 0; c < table->GetColumnCount(); ++c)
                texts.push_back(table->GetColumn(c)->heading.ToUtf8());
    }
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : texts) {
        EXPECT_EQ(text.find("^0"), std::string::npos) << text;
        EXPECT_EQ(text.find("n = 0"), std::string::npos) << text;
    }
}

// The fit range under each result table is a range of relative pressures,
// shown as the program shows those and with their unit.
TEST(Dubinin, ResultTablesShowTheFitRangeAsRelativePressures)
{
    GADList list;
    list.Add(MakeDubininSet(Isotherm(150.0, 18.0, 2.5)));
    CDubininReportType type;
    type.methodSwitches = {1, 1, 1};
    type.reportSwitches = {1, 0, 0, 0};
    type.drLower = 0.0002;
    type.drUpper = 0.03;
    type.daLower = 0.0005;
    type.daUpper = 0.04;
    ASSERT_TRUE(type.DoInitReport(list, 1));
    CReportModel model;
    CReportTypeData report(u"Dubinin");
    CReportDataItemBase* previous = nullptr;
    for (unsigned k = 0; k < type.GetItemCount(); ++k)
        previous = type.DoReport(k, model, report, list, previous);
    auto range = [](double low, double high) {
        return DPressureRel(low).GetDisplayText().ToUtf8() + " to " + DPressureRel(high).GetDisplayText().ToUtf8() +
               " " + DPressureRel(low).GetUnitsText().ToUtf8();
    };
    const struct {
        int label;
        std::string value;
    } rows[] = {{5726, range(0.0002, 0.03)}, {5727, range(0.0005, 0.04)}};
    for (const auto& row : rows) {
        std::string value = "(no row)";
        for (auto& node : report.GetItemList().Nodes()) {
            auto* table = dynamic_cast<CReportTableData*>(node.element);
            if (!table || table->GetColumnCount() < 2 || !table->GetColumn(0)->bound || !table->GetColumn(1)->bound)
                continue;
            const std::vector<CStr>& labels = table->GetColumn(0)->bound->Texts();
            const std::vector<CStr>& values = table->GetColumn(1)->bound->Texts();
            for (std::size_t r = 0; r < labels.size() && r < values.size(); ++r)
                if (labels[r] == CStr(row.label))
                    value = values[r].ToUtf8();
        }
        EXPECT_EQ(value, row.value) << row.label;
    }
}
