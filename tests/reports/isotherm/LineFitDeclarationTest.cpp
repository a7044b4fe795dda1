// The declarations of the line-fit report types: each row is its id's row
// in the framework's table and makes the type it names, the frame runs a
// type's checks of a value against its bound and reports a data set whose
// line runs through two points or more.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

// A line-fit type whose checked value the test sets: the frame's checks, at
// and around their bounds.
class CBoundProbe : public TLineFitReportType<CBoundProbe> {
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
    static const TBoundCheck<CBoundProbe> kBoundChecks[2];

    explicit CBoundProbe(CBaseDataContainer* parent = nullptr) : TLineFitReportType(parent) { SetDefaults(); }

    double first = 0.0;
    double second = 0.0;

private:
    bool DoInitReport(GADList&, unsigned) override { return true; }
    void FitDataSet(const GAD&) override {}
    CReportDataItemBase* AddResultsTables(CReportTypeData&, CReportModel&, CReportDataItemBase* p) const override
    {
        return p;
    }
    SPlotLook PlotLook(bool) const override { return {}; }
    SFitCurve FitCurve(unsigned, bool) const override { return {}; }
    CStr OverlayLabel(const GAD&, unsigned) const override { return CStr(); }

    std::uint16_t m_results = 0, m_transform = 0, m_isotherm = 0;
    CPlotData m_plot;
};
const TBoundCheck<CBoundProbe> CBoundProbe::kBoundChecks[2] = {
    {7214, &CBoundProbe::first, 1.0, 8024, 8025},
    {7216, &CBoundProbe::second, 0.0, 8026, 8027},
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
    const GADList none;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        CBoundProbe probe;
        probe.first = c.first;
        probe.second = c.second;
        EXPECT_EQ(probe.CheckBound(0, nullptr), c.firstWarns);
        EXPECT_EQ(probe.CheckBound(1, nullptr), c.secondWarns);
        EXPECT_FALSE(probe.CheckBound(2, nullptr)); // past the last check
        EXPECT_EQ(probe.CheckWarnings(none), c.firstWarns || c.secondWarns);
    }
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
