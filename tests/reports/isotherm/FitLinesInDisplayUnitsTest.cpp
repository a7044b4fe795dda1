// The fitted lines of the isotherm-model plots in display units other than
// the base units (pressures in kPa, quantities in mmol/g, and the
// logarithmic and inverse categories that go with them): for points that
// lie exactly on the model, the drawn line runs through the drawn points.
// A conversion of slope or intercept applied the wrong way round, or with a
// logarithmic unit's offset left out, moves the line off the points.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/UnitCategories.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/CTemkinReportType.h"

#include "SurfaceAreaTestData.h"

namespace {

class ScopedFitUnit {
public:
    ScopedFitUnit(const CUnitCategory& category, std::int16_t code)
        : m_category(category), m_previous(category.GetActiveUnit())
    {
        m_category.SetDefaultUnit(code);
    }
    ~ScopedFitUnit() { m_category.SetDefaultUnit(m_previous); }
    ScopedFitUnit(const ScopedFitUnit&) = delete;
    ScopedFitUnit& operator=(const ScopedFitUnit&) = delete;

private:
    const CUnitCategory& m_category;
    std::int16_t m_previous;
};

// Every fitted curve of every output item: its drawn points against its line.
int CheckFitLines(CReportType& type, surfacearea_test::DataSets& data)
{
    int checked = 0;
    for (unsigned k = 0; k < type.GetItemCount(); ++k) {
        CReportTypeData report;
        type.DoReport(k, data.model, report, data.list, nullptr);
        for (auto& node : report.GetItemList().Nodes()) {
            auto* graph = dynamic_cast<CReportGraphData*>(node.element);
            for (std::size_t c = 0; graph && c < graph->GetCurveCount(); ++c) {
                const CRSGraphCurveData* curve = graph->GetCurveAt(c);
                if (!curve || !curve->fit || !curve->slots[0].bound || !curve->slots[1].bound)
                    continue;
                const std::vector<double>& xs = curve->slots[0].bound->Values();
                const std::vector<double>& ys = curve->slots[1].bound->Values();
                for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
                    if (std::isnan(xs[i]) || std::isnan(ys[i]))
                        continue;
                    EXPECT_NEAR(curve->fit->line.Evaluate(xs[i]), ys[i], 1e-6 * std::max(1.0, std::fabs(ys[i])))
                        << type.GetItemName(k).ToUtf8() << " point " << i;
                    ++checked;
                }
            }
        }
    }
    return checked;
}

} // namespace

TEST(FitLinesInDisplayUnits, ModelLinesRunThroughTheirPoints)
{
    constexpr std::int16_t kKilopascal = 32, kMillimolePerGram = 26;
    ScopedFitUnit p(units::GasPressure, kKilopascal);
    ScopedFitUnit pInv(units::GasPressure_Inv, kKilopascal);
    ScopedFitUnit pLog(units::GasPressure_Log, kKilopascal);
    ScopedFitUnit pLn(units::GasPressure_Ln, kKilopascal);
    ScopedFitUnit q(units::GasAdsorbed, kMillimolePerGram);
    ScopedFitUnit qInv(units::GasAdsorbed_Inv, kMillimolePerGram);
    ScopedFitUnit qLog(units::GasAdsorbed_Log, kMillimolePerGram);
    ASSERT_NEAR(units::GasPressure.ToDisplay(760.0), 101.325, 1e-3);

    const struct {
        const char* name;
        std::function<std::unique_ptr<CReportType>()> make;
        std::function<double(double)> quantity;  // of pressure (mmHg)
        std::vector<double> pressures;
    } cases[] = {
        {"Langmuir", [] { return std::make_unique<CLangmuirReportType>(); },
         [](double x) { return 10.0 * 0.01 * x / (1.0 + 0.01 * x); }, {50, 100, 150, 200, 300, 400, 500, 600}},
        {"Freundlich", [] { return std::make_unique<CFreundlichReportType>(); },
         [](double x) { return 2.0 * std::pow(x, 1.0 / 2.5); }, {10, 20, 40, 80, 160, 320, 640}},
        {"Temkin", [] { return std::make_unique<CTemkinReportType>(); },
         [](double x) { return 2.0 + 1.5 * std::log(x); }, {1, 2, 5, 10, 20, 50, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        surfacearea_test::DataSets data;
        std::vector<std::pair<double, double>> points;
        for (double x : c.pressures)
            points.emplace_back(x, c.quantity(x));
        data.Add(points);
        std::unique_ptr<CReportType> type = c.make();
        ASSERT_TRUE(type->DoInitReport(data.list, 1));
        EXPECT_GE(CheckFitLines(*type, data), 3);
    }
}
