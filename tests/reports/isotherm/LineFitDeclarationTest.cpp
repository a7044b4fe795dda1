// The declarations of the line-fit report types: each row is its id's row
// in the framework's table and makes the type it names, the frame runs a
// type's checks of a value against its bound and reports a data set whose
// line runs through two points or more.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GAD.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CLineFitReportType.h"
#include "reports/isotherm/CTemkinReportType.h"
#include "support/DeclaredRowChecks.h"
#include "SurfaceAreaTestData.h"

namespace {

TEST(LineFitDeclaration, EachRowAgreesWithItsIdAndMakesItsType)
{
    for (const SDeclaredTypeMaker& maker : kDeclaredTypeMakers<CFreundlichReportType, CTemkinReportType>)
        declaredrows::ExpectRowAgreesWithItsIdAndMakesItsType(maker);
}

// A line-fit type whose checked values the test sets as options its result
// takes over: the frame's checks of the main sample's result, at and around
// their bounds. Its result keeps the data set's report points, an error row
// when there are fewer than two, and the computations are counted.
struct SProbeResult : SLineFitResult {
    double first = 0.0;
    double second = 0.0;
};
class CBoundProbe : public TLineFitReportType<CBoundProbe, SProbeResult> {
public:
    static constexpr SReportTypeRow kRow = {113, u"Probe", 7209, 7211, 0, 0, 0, 1, 0, true, 1, 0};
    static constexpr std::uint8_t kRangeRecordSince = 1;
    static std::span<const TOptionField<CBoundProbe>> Fields()
    {
        static const TOptionField<CBoundProbe> fields[] = {
            {.kind = EOptionKind::kSwitch,
             .at = &FieldAt<CBoundProbe, &CBoundProbe::m_results>,
             .role = kResultsSwitch},
            {.kind = EOptionKind::kSwitch,
             .at = &FieldAt<CBoundProbe, &CBoundProbe::m_transform>,
             .role = kTransformSwitch},
            {.kind = EOptionKind::kPlot, .at = &FieldAt<CBoundProbe, &CBoundProbe::m_plot>, .role = kTransformPlot},
            {.kind = EOptionKind::kSwitch,
             .at = &FieldAt<CBoundProbe, &CBoundProbe::m_isotherm>,
             .role = kIsothermSwitch},
            {.kind = EOptionKind::kPlot, .at = &FieldAt<CBoundProbe, &CBoundProbe::m_plot>, .role = kIsothermPlot},
            {.kind = EOptionKind::kRange, .at = &PressureRangeAt<CBoundProbe>, .value = 1000.0},
        };
        return fields;
    }
    static const TBoundCheck<SProbeResult> kBoundChecks[2];
    static SProbeResult Compute(const CBoundProbe& options, const GAD& set)
    {
        ++computed;
        SProbeResult result;
        result.first = options.first;
        result.second = options.second;
        set.CollectReportPointsFor(result.points, SReportPoint::kCorrected, options);
        result.transformed = result.points;
        if (result.points.size() < 2)
            result.errors.push_back(CStr(7230));
        else
            result.fit.FitTable(result.transformed);
        return result;
    }
    static inline int computed = 0;

    explicit CBoundProbe(CBaseDataContainer* parent = nullptr) : TLineFitReportType(parent) { SetDefaults(); }

    double first = 0.0;
    double second = 0.0;
    std::uint16_t m_results = 0, m_transform = 0, m_isotherm = 0;
    CPlotData m_plot;

private:
    CReportDataItemBase* AddResultsTables(CReportTypeData&, CReportModel&, CReportDataItemBase* p) const override
    {
        return p;
    }
    SPlotLook PlotLook(bool) const override
    {
        return {
            CStr(), CStr(), CStr(), &m_plot, &DPressureAbs::GetStaticFormatter(), &DVolumeAds::GetStaticFormatter()};
    }
    SFitCurve FitCurve(unsigned, bool) const override { return {}; }
    CStr OverlayLabel(const GAD&, unsigned) const override { return CStr(); }
};
const TBoundCheck<SProbeResult> CBoundProbe::kBoundChecks[2] = {
    {7214, &SProbeResult::first, 1.0, 8024, 8025},
    {7216, &SProbeResult::second, 0.0, 8026, 8027},
};

TEST(LineFitDeclaration, AValueBelowItsBoundWarnsAndOneAtItDoesNot)
{
    const struct {
        double first, second;
        bool firstWarns, secondWarns;
    } cases[] = {
        {0.999, 0.0, true, false},
        {1.0, 0.0, false, false},
        {1.5, -1e-9, false, true},
        {0.0, -2.0, true, true},
    };
    surfacearea_test::DataSets data;
    data.Add({{10.0, 2.0}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        CBoundProbe probe;
        probe.first = c.first;
        probe.second = c.second;
        probe.DoInitReport(data.list, 1); // no line: the result holds the values all the same
        EXPECT_EQ(probe.CheckBound(0, nullptr), c.firstWarns);
        EXPECT_EQ(probe.CheckBound(1, nullptr), c.secondWarns);
        EXPECT_FALSE(probe.CheckBound(2, nullptr)); // past the last check
        EXPECT_EQ(probe.CheckWarnings(data.list), c.firstWarns || c.secondWarns);
    }
}

// Each data set is computed once per calculation and keeps its own result;
// a data set's error rows are recorded once; the items read the kept
// results rather than computing again.
TEST(LineFitDeclaration, EachDataSetIsComputedOnceAndKeepsItsResult)
{
    surfacearea_test::DataSets data;
    data.Add({{10.0, 2.0}, {100.0, 5.0}, {400.0, 9.0}});
    data.Add({{10.0, 2.0}});
    data.Add({{10.0, 2.0}, {100.0, 5.0}});
    CBoundProbe probe;
    probe.m_transform = 1;
    probe.m_plot.overlays = 1;
    const auto errorRows = [&probe] { return std::ranges::count(probe.GetErrors(), CStr(7230)); };
    CBoundProbe::computed = 0;
    ASSERT_TRUE(probe.DoInitReport(data.list, probe.GetUsedSampleCount(data.list)));
    EXPECT_EQ(CBoundProbe::computed, 3);
    EXPECT_TRUE(probe.IsDataSetFailed(1));
    for (unsigned n = 0; n < 3; ++n)
        EXPECT_EQ(probe.ResultOf(n).points.size(), std::vector<std::size_t>({3, 1, 2})[n]) << n;
    EXPECT_EQ(probe.GetFit().slope, probe.MainResult().fit.slope);
    EXPECT_EQ(errorRows(), 1);

    for (unsigned k = 0; k < probe.GetItemCount(); ++k) {
        CReportTypeData report;
        probe.DoReport(k, data.model, report, data.list, nullptr);
    }
    EXPECT_EQ(CBoundProbe::computed, 3);
    EXPECT_EQ(errorRows(), 1);
}

// Two points carry a line: the main sample is reported. One does not: the
// calculation fails.
template <typename Type>
void ExpectReportedFromTwoPoints()
{
    const struct {
        std::vector<std::pair<double, double>> points;
        bool reported;
    } cases[] = {
        {{{10.0, 2.0}, {100.0, 5.0}}, true},
        {{{10.0, 2.0}, {100.0, 5.0}, {400.0, 9.0}}, true},
        {{{10.0, 2.0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points.size());
        surfacearea_test::DataSets data;
        data.Add(c.points);
        Type type;
        EXPECT_EQ(type.DoInitReport(data.list, 1), c.reported);
    }
}

TEST(LineFitDeclaration, ADataSetIsReportedWhenItsLineRunsThroughTwoPoints)
{
    ExpectReportedFromTwoPoints<CFreundlichReportType>();
    ExpectReportedFromTwoPoints<CTemkinReportType>();
}

} // namespace
