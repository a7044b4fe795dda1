#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "calc/CTPlotCalc.h"
#include "calc/CThicknessFunction.h"
#include "calc/NonFiniteCases.h"
#include "foundation/CStr.h"

TEST(ThicknessFunction, DefaultEquationsAtHalfPressure)
{
    struct {
        CThicknessFunction::EType type;
        double expected;
    } cases[] = {
        {CThicknessFunction::kHalsey, 6.8354},
        {CThicknessFunction::kHarkinsJura, 6.4620},
        {CThicknessFunction::kKrukJaroniecSayari, 7.8990},
        {CThicknessFunction::kCarbonBlackSTSA, 6.4250},
        {CThicknessFunction::kBroekhoffDeBoer, 6.4995},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GetThicknessTypeName(c.type));
        const CThicknessFunction f(c.type);
        EXPECT_TRUE(f.IsValid());
        EXPECT_NEAR(f.GetThickness(0.5), c.expected, 5e-5);
    }
    const CThicknessFunction bdb(CThicknessFunction::kBroekhoffDeBoer);
    const double t = bdb.GetThickness(0.5);
    EXPECT_NEAR((std::log10(0.5) - 0.1682 * std::exp(-0.1137 * t)) * t * t + 16.11, 0.0, 1e-6);
}

// The names the option listings and member tables of the t-plot, BJH and
// MP reports show for a stored type, and "Unknown" for a stored value that
// names none.
TEST(ThicknessFunction, TypeTextsNameEveryTypeAndNothingElse)
{
    const char16_t* names[] = {u"Halsey", u"Harkins and Jura",    u"Carbon Black STSA", u"Broekhoff-de Boer",
                               u"Custom", u"Kruk-Jaroniec-Sayari"};
    for (std::int32_t type = 0; type < CThicknessFunction::kTypeCount; ++type)
        EXPECT_EQ(GetThicknessTypeText(type), CStr(names[type])) << type;
    for (std::int32_t stored : {-1, CThicknessFunction::kTypeCount, 0x7FFF})
        EXPECT_EQ(GetThicknessTypeText(stored), CStr(u"Unknown")) << stored;
}

TEST(ThicknessFunction, OutOfRangePressures)
{
    // The logarithmic equations answer 0 below 1e-10 and -1 at x >= 1, where
    // they would divide by zero or take a root of a negative number.
    for (auto type : {CThicknessFunction::kHalsey, CThicknessFunction::kHarkinsJura,
                      CThicknessFunction::kKrukJaroniecSayari}) {
        const CThicknessFunction f(type);
        EXPECT_EQ(f.GetThickness(1e-11), 0.0);
        EXPECT_EQ(f.GetThickness(std::nan("")), 0.0);
        EXPECT_EQ(f.GetThickness(1.0), -1.0);
        EXPECT_EQ(f.GetThickness(1.2), -1.0);
        EXPECT_GT(f.GetThickness(0.999), 0.0);
    }
}

// Broekhoff-de Boer: the root of (log10 x - p1 exp(p2 t)) t^2 - p0 by Newton's
// method from t = 5, then from t = 1000.
TEST(ThicknessFunction, BroekhoffDeBoerRoot)
{
    CThicknessFunction bdb(CThicknessFunction::kBroekhoffDeBoer);
    // With p1 = -1 and p2 = 0 the equation (log10 x + 1) t^2 = p0 has the root
    // 1.196 at x = 0.5, but a positive p0 (a negative value at t = 0) is
    // answered with -1 before any search.
    bdb.param0 = 1.0;
    bdb.param1 = -1.0;
    bdb.param2 = 0.0;
    EXPECT_EQ(bdb.GetThickness(0.5), -1.0);

    // From t = 5 the iteration runs to large negative t, where exp(-t)
    // overflows; the second start at t = 1000 finds the root, where
    // 5 exp(-t) is negligible and t = sqrt(50 / -log10 x).
    bdb.param0 = -50.0;
    bdb.param1 = 5.0;
    bdb.param2 = -1.0;
    bool ok = true;
    bdb.NewtonBroekhoffDeBoer(5.0, std::log10(0.9), ok);
    EXPECT_FALSE(ok);
    EXPECT_NEAR(bdb.GetThickness(0.9), std::sqrt(50.0 / -std::log10(0.9)), 1e-5);
}

TEST(ThicknessFunction, ReferenceTable)
{
    CThicknessFunction ref(CThicknessFunction::kReference);
    EXPECT_FALSE(ref.IsValid());
    ref.SetReferenceTable(CNumVector<double>{0.1}, CNumVector<double>{3.0});
    EXPECT_FALSE(ref.IsValid()); // one row is not a curve

    CNumVector<double> x;
    CNumVector<double> t;
    for (int i = 1; i <= 9; ++i) {
        x.Append(0.1 * i);
        t.Append(3.0 + 0.5 * i);
    }
    ref.SetReferenceTable(x, t);
    EXPECT_TRUE(ref.IsValid());
    EXPECT_EQ(ref.GetThickness(0.05), -1.0);
    EXPECT_EQ(ref.GetThickness(0.95), -1.0);
    EXPECT_DOUBLE_EQ(ref.GetThickness(0.1 - 5e-8), 3.5);
    // The table's ends take one part in 1e7 of slack, no more.
    EXPECT_DOUBLE_EQ(ref.GetThickness(0.9 + 5e-8), 7.5);
    EXPECT_EQ(ref.GetThickness(0.1 - 2e-7), -1.0);
    EXPECT_EQ(ref.GetThickness(0.9 + 2e-7), -1.0);
    EXPECT_NEAR(ref.GetThickness(0.45), 5.25, 1e-9);

    // Defaults keep the table of a reference curve.
    ref.SetDefaultParameters();
    EXPECT_NEAR(ref.GetThickness(0.45), 5.25, 1e-9);
}

TEST(ThicknessFunction, XmlAndBinaryType)
{
    pugi::xml_document doc;
    CThicknessFunction(CThicknessFunction::kHalsey).WriteXml(doc);
    pugi::xml_node curve = doc.child("thicknessCurve");
    EXPECT_STREQ(curve.child("type").text().get(), "Halsey");
    EXPECT_STREQ(curve.child("param1").child("type").text().get(), "float");
    EXPECT_STREQ(curve.child("param1").child("value").text().get(), "3.54");

    pugi::xml_document doc2;
    CThicknessFunction ref(CThicknessFunction::kReference);
    ref.SetReferenceTable(CNumVector<double>{0.1, 0.2, 0.3}, CNumVector<double>{3.0, 4.0});
    ref.WriteXml(doc2);
    int points = 0;
    for (pugi::xml_node p : doc2.child("thicknessCurve").children("point")) {
        ++points;
        EXPECT_TRUE(p.child("relativePressure"));
    }
    pugi::xml_node first = doc2.child("thicknessCurve").child("point");
    EXPECT_STREQ(first.child("relativePressure").text().get(), "0.1");
    EXPECT_STREQ(first.child("thickness").text().get(), "3");
    EXPECT_EQ(points, 2); // the shorter column
    EXPECT_FALSE(doc2.child("thicknessCurve").child("param0"));

    pugi::xml_document doc3;
    WriteThicknessEquationSelectList(doc3, CThicknessFunction::kHarkinsJura);
    pugi::xml_node list = doc3.child("selectList");
    EXPECT_STREQ(list.attribute("id").value(), "thicknessEquation");
    std::string order;
    for (pugi::xml_node item : list.children("item")) {
        order += std::string(item.attribute("id").value()) + (item.attribute("selected").as_bool() ? "*" : "") + " ";
    }
    EXPECT_EQ(order, "ref kjs hal hj* bdb cbs ");

    std::stringstream ss(std::ios::in | std::ios::out | std::ios::binary);
    WriteThicknessType(ss, CThicknessFunction::kKrukJaroniecSayari);
    const std::uint16_t six = 6;
    ss.write(reinterpret_cast<const char*>(&six), 2);
    CThicknessFunction::EType type = CThicknessFunction::kHalsey;
    ReadThicknessType(ss, type);
    EXPECT_EQ(type, CThicknessFunction::kKrukJaroniecSayari);
    ReadThicknessType(ss, type);
    EXPECT_EQ(type, CThicknessFunction::kKrukJaroniecSayari); // 6 is ignored
}

namespace {

STPlotInput LineInput(const CThicknessFunction& curve, double a, double b)
{
    STPlotInput in;
    in.curve = &curve;
    in.densityConversionFactor = 0.0015468;
    in.thicknessMinimum = 3.5;
    in.thicknessMaximum = 5.0;
    in.totalSurfaceArea = 500.0;
    in.areaCorrectionFactor = 1.0;
    for (int i = 1; i <= 16; ++i) {
        const double x = 0.05 * i;
        in.relativePressures.Append(x);
        in.quantities.Append(a + b * curve.GetThickness(x));
    }
    return in;
}

} // namespace

TEST(TPlotCalc, LineGivesMicroporeVolumeAndExternalArea)
{
    const CThicknessFunction halsey(CThicknessFunction::kHalsey);
    const double a = 120.0;
    const double b = 15.0;
    STPlotInput in = LineInput(halsey, a, b);
    // A negative quantity inside the window is not fitted.
    in.relativePressures.Append(0.25);
    in.quantities.Append(-3.0);

    const CTPlotCalc tp(in);
    const double k1 = in.densityConversionFactor;
    EXPECT_EQ(tp.status, CTPlotCalc::kCalculated);
    EXPECT_NEAR(tp.slope, b, 1e-9);
    EXPECT_NEAR(tp.intercept, a, 1e-8);
    EXPECT_NEAR(tp.microporeVolume, k1 * a, 1e-10);
    EXPECT_NEAR(tp.externalArea, k1 * b * 1e4, 1e-7);
    EXPECT_NEAR(tp.microporeArea, 500.0 - k1 * b * 1e4, 1e-7);
    EXPECT_NEAR(tp.correlation, 1.0, 1e-12);
    ASSERT_EQ(tp.thicknesses.GetSize(), 17u);
    EXPECT_DOUBLE_EQ(tp.thicknesses[9], halsey.GetThickness(0.5));

    in.areaCorrectionFactor = 2.0;
    in.totalSurfaceArea = 0.0;
    const CTPlotCalc noArea(in);
    EXPECT_EQ(noArea.status, CTPlotCalc::kNoTotalArea);
    EXPECT_NEAR(noArea.externalArea, k1 * b * 1e4 / 2.0, 1e-7);
    EXPECT_NEAR(noArea.microporeArea, -noArea.externalArea, 1e-12);
}

TEST(TPlotCalc, StatusTable)
{
    const CThicknessFunction halsey(CThicknessFunction::kHalsey);
    const CThicknessFunction emptyRef(CThicknessFunction::kReference);

    STPlotInput noCurve = LineInput(halsey, 1, 1);
    noCurve.curve = nullptr;
    STPlotInput invalid = LineInput(halsey, 1, 1);
    invalid.curve = &emptyRef;
    STPlotInput onePoint = LineInput(halsey, 1, 1);
    onePoint.relativePressures = {0.3};
    onePoint.quantities = {5.0};
    STPlotInput oneInWindow = LineInput(halsey, 1, 1);
    oneInWindow.thicknessMinimum = halsey.GetThickness(0.5) - 1e-6;
    oneInWindow.thicknessMaximum = halsey.GetThickness(0.5) + 1e-6;
    // The external area is divided by the correction factor.
    STPlotInput noFactor = LineInput(halsey, 1, 1);
    noFactor.areaCorrectionFactor = 0.0;
    STPlotInput negativeFactor = LineInput(halsey, 1, 1);
    negativeFactor.areaCorrectionFactor = -1.0;

    const struct {
        const STPlotInput* in;
        std::int32_t status;
    } cases[] = {
        {&noCurve, CTPlotCalc::kNoCurve},
        {&invalid, CTPlotCalc::kNoCurve},
        {&onePoint, CTPlotCalc::kTooFewPoints},
        {&oneInWindow, CTPlotCalc::kTooFewInRange},
        {&noFactor, CTPlotCalc::kBadCorrectionFactor},
        {&negativeFactor, CTPlotCalc::kBadCorrectionFactor},
    };
    for (const auto& c : cases) {
        const CTPlotCalc tp(*c.in);
        EXPECT_EQ(tp.status, c.status);
        EXPECT_EQ(tp.slope, 0.0);
        EXPECT_EQ(tp.microporeVolume, 0.0);
        EXPECT_EQ(tp.externalArea, 0.0);
    }
    EXPECT_EQ(CTPlotCalc(oneInWindow).thicknesses.GetSize(), 16u);
    EXPECT_EQ(CTPlotCalc().status, CTPlotCalc::kNotCalculated);
}

// Thicknesses read at the nodes of a reference table and quantities on an
// exact line over them: the external area and micropore volume carry no
// error. Without the exact residual they came out with the errors of a
// residual variance of 1.
TEST(TPlotCalc, ExactLineHasNoErrors)
{
    CThicknessFunction ref(CThicknessFunction::kReference);
    CNumVector<double> x, t;
    for (int i = 1; i <= 9; ++i) {
        x.Append(0.1 * i);
        t.Append(3.0 + 0.25 * i);
    }
    ref.SetReferenceTable(x, t);
    STPlotInput in;
    in.curve = &ref;
    in.densityConversionFactor = 0.0015468;
    in.thicknessMinimum = 3.0;
    in.thicknessMaximum = 6.0;
    in.totalSurfaceArea = 500.0;
    in.areaCorrectionFactor = 1.0;
    for (int i = 1; i <= 9; ++i) {
        in.relativePressures.Append(x[i - 1]);
        in.quantities.Append(40.0 + 12.5 * t[i - 1]);
    }
    const CTPlotCalc tp(in);
    ASSERT_EQ(tp.status, CTPlotCalc::kCalculated);
    EXPECT_EQ(tp.slope, 12.5);
    EXPECT_EQ(tp.intercept, 40.0);
    EXPECT_EQ(tp.slopeError, 0.0);
    EXPECT_EQ(tp.interceptError, 0.0);
    EXPECT_EQ(tp.externalAreaError, 0.0);
    EXPECT_EQ(tp.microporeVolumeError, 0.0);
}

// Points whose thickness is exactly the window's minimum or maximum are
// fitted. Three points not on one line tell which were: (3.5, 10), (4.0,
// 20), (4.5, 40) give slope 30 and intercept 70/3 - 120; without the last
// the slope would be 20, without the first 40.
TEST(TPlotCalc, PointsAtTheWindowsEndsAreFitted)
{
    CThicknessFunction ref(CThicknessFunction::kReference);
    CNumVector<double> x, t;
    for (int i = 1; i <= 9; ++i) {
        x.Append(0.1 * i);
        t.Append(3.0 + 0.25 * i);
    }
    ref.SetReferenceTable(x, t);
    STPlotInput in;
    in.curve = &ref;
    in.densityConversionFactor = 0.0015468;
    in.totalSurfaceArea = 500.0;
    in.thicknessMinimum = ref.GetThickness(x[1]);
    in.thicknessMaximum = ref.GetThickness(x[5]);
    ASSERT_EQ(in.thicknessMinimum, 3.5);
    ASSERT_EQ(in.thicknessMaximum, 4.5);
    for (int i = 1; i <= 9; ++i) {
        in.relativePressures.Append(x[i - 1]);
        // Outside the window the points are far off the line; the two
        // between the three are negative and so left out.
        in.quantities.Append(i == 2 ? 10.0 : i == 4 ? 20.0 : i == 6 ? 40.0 : i == 3 || i == 5 ? -1.0 : 500.0);
    }
    const CTPlotCalc tp(in);
    ASSERT_EQ(tp.status, CTPlotCalc::kCalculated);
    EXPECT_NEAR(tp.slope, 30.0, 1e-9);
    EXPECT_NEAR(tp.intercept, 70.0 / 3.0 - 120.0, 1e-9);
    // Off the line the errors are not 0, and they are converted like the
    // values they belong to: cm3 STP to cm3 liquid, the slope error to m2/g.
    ASSERT_GT(tp.slopeError, 1.0);
    ASSERT_GT(tp.interceptError, 1.0);
    EXPECT_NEAR(tp.microporeVolumeError, 0.0015468 * tp.interceptError, 1e-12);
    EXPECT_NEAR(tp.externalAreaError, 0.0015468 * tp.slopeError * 1e4, 1e-9);

    // A quantity of exactly 0 is fitted (only negative ones are left out):
    // (3.5, 0), (4.0, 20), (4.5, 30) give slope 30; without the first point
    // the slope would be 20.
    in.quantities[1] = 0.0;
    in.quantities[5] = 30.0;
    const CTPlotCalc zero(in);
    ASSERT_EQ(zero.status, CTPlotCalc::kCalculated);
    EXPECT_NEAR(zero.slope, 30.0, 1e-9);
    EXPECT_NEAR(zero.intercept, 50.0 / 3.0 - 120.0, 1e-9);
}

// A +inf quantity passed the window test and gave NaN areas with status 0:
// any non-finite point is refused, the results stay 0.
TEST(TPlotCalc, NonFiniteInputIsRefused)
{
    const CThicknessFunction halsey(CThicknessFunction::kHalsey);
    for (const test::SNonFiniteCase& c : test::kNonFiniteCases) {
        SCOPED_TRACE(c.name);
        STPlotInput in = LineInput(halsey, 50.0, 20.0);
        test::ApplyNonFinite(c, 7, in.relativePressures, in.quantities);
        const CTPlotCalc tp(in);
        EXPECT_EQ(tp.status, CTPlotCalc::kNonFiniteInput);
        EXPECT_EQ(tp.slope, 0.0);
        EXPECT_EQ(tp.microporeVolume, 0.0);
        EXPECT_EQ(tp.externalArea, 0.0);
        EXPECT_EQ(tp.microporeArea, 0.0);
    }
}
