// Saturation-pressure lists: the equation fit, its inverse and the stored form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <sstream>

#include <pugixml.hpp>

#include "foundation/BinaryIO.h"
#include "gasprops/CPsatVsTDC.h"

namespace {

// A lookup outside the list's temperatures still gives an answer. It returns false, which marks
// the value as not fitted, and sets the pressure of the nearest end point.
TEST(PsatVsT, DefaultNitrogenListLookups)
{
    const CPsatVsTDC list;
    struct Case {
        double temperature;
        double psat;
        bool fitted;
    };
    // The list runs from 75.4 K to 78.85 K. 77.35 lies inside and is fitted; 70.0 gets the first
    // point's 600.193 and 80.0 the last point's 903.122, both with false.
    const Case cases[] = {{77.35, 759.833, true}, {70.0, 600.193, false}, {80.0, 903.122, false}};
    for (const Case& c : cases) {
        double p = 0.0;
        EXPECT_EQ(list.GetPsatAtTemperature(p, c.temperature), c.fitted) << c.temperature;
        EXPECT_NEAR(p, c.psat, 0.01) << c.temperature;
    }
    // The fit of ten points with five terms passes close to every point.
    for (const SPsatPoint& point : list) {
        double p = 0.0;
        // The first and last points must count as inside the range, so the lookup has to return
        // true at both ends too.
        ASSERT_TRUE(list.GetPsatAtTemperature(p, point.temperature));
        EXPECT_NEAR(p, point.psat, 0.01);
    }
}

TEST(PsatVsT, InverseLandsOnTheFittedPressure)
{
    const CPsatVsTDC list;
    // A second fit of the same list serves as the yardstick: the temperature found through the
    // list is put back into the equation, and the pressure must come out again.
    CPsatEquationFit fit(list);
    fit.Fit();
    // Both end pressures of the list are included, as they still have to be solved and not
    // refused. The tolerance is relative: at 700.0 the fitted pressure may be off by 0.007.
    for (double p : {600.193, 610.0, 700.0, 759.833, 800.0, 903.122}) {
        double t = 0.0;
        ASSERT_TRUE(list.GetTemperatureAtPsat(t, p)) << p;
        EXPECT_LE(std::abs(fit.Evaluate(t) - p), 1e-5 * p) << p;
    }
    double t = 0.0;
    // Out of range, the inverse behaves like the forward lookup: false, with the end temperature
    // stored in the result. 100.0 lies below 600.193 and gives 75.4; 1000.0 lies above 903.122 and
    // gives 78.85. The comparison is exact because the stored value is expected, not a solved one.
    EXPECT_FALSE(list.GetTemperatureAtPsat(t, 100.0));
    EXPECT_EQ(t, 75.4);
    EXPECT_FALSE(list.GetTemperatureAtPsat(t, 1000.0));
    EXPECT_EQ(t, 78.85);
}

TEST(PsatVsT, TwoPointsGiveTheClausiusClapeyronLine)
{
    CPsatVsT list;
    list.AddPoint(100.0, 70.0);
    list.AddPoint(1000.0, 85.0);
    CPsatEquationFit fit(list);
    // The result of Fit is the number of terms, two for two points. The test stops here on any
    // other number, since the checks below read coefficients 0 and 1.
    ASSERT_EQ(fit.Fit(), 2u);
    // Solves ln p = a + b / T by hand through both points: b = 2.302585 / (-0.00252101), about
    // -913.36, and a = 4.60517 + 13.048, about 17.653.
    const double b = (std::log(1000.0) - std::log(100.0)) / (1.0 / 85.0 - 1.0 / 70.0);
    const double a = std::log(100.0) - b / 70.0;
    EXPECT_NEAR(fit.GetCoefficients()[0], a, 1e-9 * std::abs(a));
    EXPECT_NEAR(fit.GetCoefficients()[1], b, 1e-9 * std::abs(b));
    for (double t : {70.0, 77.0, 85.0}) {
        double p = 0.0;
        ASSERT_TRUE(list.GetPsatAtTemperature(p, t));
        EXPECT_NEAR(std::log(p), a + b / t, 1e-9);
    }
}

TEST(PsatVsT, OnePointAndEmptyList)
{
    CPsatVsT list;
    // Starts at a nonzero value so that the check below proves the failed lookup wrote 0 and did
    // not leave the variable alone.
    double v = 1.0;
    EXPECT_FALSE(list.GetPsatAtTemperature(v, 77.0));
    EXPECT_EQ(v, 0.0);
    // With a single point, both lookups must succeed at exactly that point. The pressure is
    // compared within 1e-9, the temperature exactly.
    list.AddPoint(760.0, 77.35);
    ASSERT_TRUE(list.GetPsatAtTemperature(v, 77.35));
    EXPECT_NEAR(v, 760.0, 1e-9);
    ASSERT_TRUE(list.GetTemperatureAtPsat(v, 760.0));
    EXPECT_EQ(v, 77.35);
}

TEST(PsatVsT, ListEditingLimits)
{
    CPsatVsTDC list;   // ten points
    // Ten points is the capacity. Adding or inserting into a full list changes nothing and raises
    // no error, so a caller has to look at the count to notice.
    list.AddPoint(1000.0, 80.0);
    EXPECT_EQ(list.GetCount(), 10u);
    list.InsertPoint(0, 1.0, 1.0);
    EXPECT_EQ(list.GetCount(), 10u);
    // Index 10 is one past the last point and is ignored; index 9 below is the last valid one and
    // brings the count to nine.
    list.RemovePoint(10);
    EXPECT_EQ(list.GetCount(), 10u);
    list.RemovePoint(9);
    list.InsertPoint(10, 1.0, 1.0);   // past the count: ignored
    EXPECT_EQ(list.GetCount(), 9u);
    list.InsertPoint(9, 903.0, 78.8);   // at the count: appended
    EXPECT_EQ(list.GetLastPsat(), 903.0);
    // Reading past the end gives 0.0, and setting a temperature at index 12 returns 10 without
    // adding a point.
    EXPECT_EQ(list.GetPsat(10), 0.0);
    EXPECT_EQ(list.SetTemperature(12, 5.0), 10u);
}

// The search ends on lists where walking with halved steps cannot arrive:
// temperatures out of order, and an equation so steep that the tolerance
// lies below the resolution of a double (the step would halve to 0 and the
// walk would never end).
TEST(PsatVsT, TemperatureSearchAlwaysEnds)
{
    struct Case {
        const char* name;
        std::vector<SPsatPoint> points;
        std::vector<double> pressures;
    };
    // In the steep list ln p rises by 13.8 over 1e-9 K. Neighbouring doubles near 77 are 1.4e-14
    // apart, so one step changes the pressure by about 2e-4 of its value, twenty times the 1e-5
    // tolerance.
    const Case cases[] = {
        {"unordered", {{100.0, 80.0}, {500.0, 70.0}, {900.0, 75.0}}, {150.0, 400.0, 700.0, 899.0}},
        {"steep", {{1.0, 77.0}, {1e6, 77.0 + 1e-9}}, {2.0, 1000.0, 5e5}},
    };
    for (const Case& c : cases) {
        CPsatVsT list;
        // The bounds are gathered over all points, because in the unordered list the lowest
        // temperature, 70.0, is in the middle and not at an end.
        double low = 1e300;
        double high = -1e300;
        for (const SPsatPoint& point : c.points) {
            list.AddPoint(point.psat, point.temperature);
            low = std::min(low, point.temperature);
            high = std::max(high, point.temperature);
        }
        CPsatEquationFit fit(list);
        fit.Fit();
        for (double p : c.pressures) {
            const double t = fit.SolveTemperature(p);
            EXPECT_TRUE(std::isfinite(t)) << c.name << " " << p;
            EXPECT_GE(t, low) << c.name << " " << p;
            EXPECT_LE(t, high) << c.name << " " << p;
        }
    }
}

TEST(PsatVsTDC, NewContainerSizeAndXml)
{
    const CPsatVsTDC list;
    // One version byte, a four-byte count and ten points of two doubles: 1 + 4 + 10 * 16 = 165.
    EXPECT_EQ(list.GetSize(), 165u);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("psat");
    list.ExportPoints(root);
    const pugi::xml_node first = root.first_child();
    EXPECT_STREQ(first.name(), "point");
    // The numbers are exported in their short form, as text that a reader of the XML would type,
    // not with the full digits of a double.
    EXPECT_STREQ(first.child("saturationPressure").text().get(), "600.193");
    EXPECT_STREQ(first.child("temperature").text().get(), "75.4");
    EXPECT_EQ(std::distance(root.begin(), root.end()), 10);
}

TEST(PsatVsTDC, StoredFormsRead)
{
    // Version 2 with twelve points: ten kept, the stream after all twelve.
    {
        std::ostringstream os;
        bin::Write<std::uint8_t>(os, 2);
        bin::Write<std::uint32_t>(os, 12);
        for (int i = 0; i < 12; ++i) {
            bin::Write(os, 100.0 + i);
            bin::Write(os, 70.0 + i);
        }
        // A marker behind the record. It is read back correctly below only if Read also consumed
        // the two surplus points that it does not keep.
        bin::Write<std::uint8_t>(os, 0x5A);
        std::istringstream is(os.str());
        CPsatVsTDC list;
        ASSERT_TRUE(list.Read(is));
        EXPECT_EQ(list.GetCount(), 10u);
        EXPECT_EQ(list.GetLastPsat(), 109.0);
        EXPECT_EQ(bin::Read<std::uint8_t>(is), 0x5A);
    }
    // Version 1, the point-table form with three points.
    {
        std::ostringstream os;
        bin::Write<std::uint8_t>(os, 1);
        bin::Write<std::uint16_t>(os, 3);
        // In this form a 16-bit zero and one extra pair stand between the count and the points.
        // The pair is not counted: were it taken for a point, GetPsat(2) would give 501.0 and not
        // 502.0.
        bin::Write<std::uint16_t>(os, 0);
        CKVPoint(0.0, 0.0).Write(os);
        for (int i = 0; i < 3; ++i)
            CKVPoint(500.0 + i, 75.0 + i).Write(os);
        std::istringstream is(os.str());
        CPsatVsTDC list;
        ASSERT_TRUE(list.Read(is));
        ASSERT_EQ(list.GetCount(), 3u);
        EXPECT_EQ(list.GetPsat(2), 502.0);
        EXPECT_EQ(list.GetTemperature(2), 77.0);
    }
    // A round trip, and a short record that leaves the defaults.
    CPsatVsTDC edited;
    // A new list already holds its ten default points and would refuse the additions below, so it
    // is emptied first.
    edited.Clear();
    edited.AddPoint(700.0, 76.0);
    edited.AddPoint(800.0, 78.0);
    std::ostringstream os;
    ASSERT_TRUE(edited.Write(os));
    EXPECT_EQ(os.str().size(), edited.GetSize());
    std::istringstream is(os.str());
    CPsatVsTDC back;
    ASSERT_TRUE(back.Read(is));
    EXPECT_TRUE(static_cast<const CPsatVsT&>(back) == static_cast<const CPsatVsT&>(edited));
    // Twenty bytes end one byte short of the first point: 1 for the version, 4 for the count, 8
    // for the pressure and 7 of the temperature's 8.
    std::istringstream shortRecord(os.str().substr(0, 20));
    EXPECT_FALSE(back.Read(shortRecord));
    // The list held two points before the failed read. Ten afterwards means that the defaults were
    // put back, not that the old content stayed.
    EXPECT_EQ(back.GetCount(), 10u);
    // A newer version is refused whole and leaves the defaults.
    std::string newer = os.str();
    // The version is the first byte, so this changes nothing else in an otherwise readable record.
    newer[0] = 3;
    std::istringstream newerRecord(newer);
    EXPECT_FALSE(back.Read(newerRecord));
    EXPECT_EQ(back.GetCount(), 10u);
    EXPECT_EQ(back.GetPsat(0), 600.193);
}

} // namespace
