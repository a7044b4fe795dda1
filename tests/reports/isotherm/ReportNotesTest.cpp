// The notes of the report types that fit each data set on its own
// (Langmuir, Freundlich, Temkin, t-plot): the main-sample note, each
// overlay's note and the "calculated" note are added once, however often
// the report type calculates again (a print after a view, the
// not-generated note's second calculation).

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "SurfaceAreaTestData.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm/CTemkinReportType.h"

namespace {

std::vector<std::pair<double, double>> LangmuirPoints()
{
    std::vector<std::pair<double, double>> points;
    for (double p = 50.0; p <= 400.0; p += 50.0)
        points.emplace_back(p, 10.0 * 0.01 * p / (1.0 + 0.01 * p));
    return points;
}

int Count(const CReport& report, int text)
{
    int n = 0;
    for (const CStr& e : report.GetErrors())
        n += e.Equals(CStr(text)) ? 1 : 0;
    return n;
}

struct SCase {
    const char* name;
    std::function<std::unique_ptr<CReportType>()> make;
};

const SCase kCases[] = {
    {"Langmuir", [] { return std::make_unique<CLangmuirReportType>(); }},
    {"Freundlich", [] { return std::make_unique<CFreundlichReportType>(); }},
    {"Temkin", [] { return std::make_unique<CTemkinReportType>(); }},
    {"t-plot", [] { return std::make_unique<CTPlotReportType>(); }},
};

TEST(ReportNotes, MainOverlayAndCalculatedNotesAreAddedOnceOverRepeatedCalculations)
{
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.name);
        surfacearea_test::DataSets data;
        data.Add(LangmuirPoints());
        data.Add(LangmuirPoints());
        std::unique_ptr<CReportType> type = c.make();
        for (int run = 0; run < 3; ++run)
            ASSERT_TRUE(type->DoInitReport(data.list, 2));
        EXPECT_EQ(Count(*type, 5422), 1);
        EXPECT_EQ(Count(*type, 5417), 1);
        EXPECT_EQ(Count(*type, 5420), 1);
    }
}

TEST(ReportNotes, TheNotGeneratedNoteDoesNotRepeatTheMainSampleNote)
{
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.name);
        surfacearea_test::DataSets data;
        data.Add({{100.0, 5.0}}); // one point: no fit
        std::unique_ptr<CReportType> type = c.make();
        EXPECT_FALSE(type->DoInitReport(data.list, 1));
        // The warning report of a report that was not generated calculates
        // again to decide on its note.
        CReportTypeData report;
        type->DoWarningReport(data.list, report, data.model, nullptr);
        type->DoWarningReport(data.list, report, data.model, nullptr);
        EXPECT_EQ(Count(*type, 5422), 1);
        EXPECT_EQ(Count(*type, 5420), 0);
    }
}

} // namespace
