// The options listing of a BJH plot gives its fixed y range in the plot's
// own quantity: pore volume in cm3/g, pore area in m2/g, the distributions
// per length. Each display unit is set away from its base unit, so a kind
// listed with another kind's unit shows both a wrong label and a wrong
// number.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/CCompositeUnit.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/poresize/CBJHBaseReportType.h"

namespace {

class ScopedPlotUnit {
public:
    ScopedPlotUnit(const CUnitCategory& category, std::int16_t code)
        : m_category(category), m_previous(category.GetActiveUnit())
    {
        m_category.SetDefaultUnit(code);
    }
    ~ScopedPlotUnit() { m_category.SetDefaultUnit(m_previous); }
    ScopedPlotUnit(const ScopedPlotUnit&) = delete;
    ScopedPlotUnit& operator=(const ScopedPlotUnit&) = delete;

private:
    const CUnitCategory& m_category;
    std::int16_t m_previous;
};

} // namespace

TEST(BJHPlotListingUnits, EveryPlotKindListsItsRangeInItsOwnUnit)
{
    // Per nm (factor 10 from per angstrom) for the distributions; mL/kg
    // chosen for the user-selectable specific volume, which the cumulative
    // pore volume (always cm3/g in the plots) must not follow.
    ScopedPlotUnit perNmVolume(units::DifferentialVolume, 0);
    ScopedPlotUnit perNmArea(units::DifferentialArea, 0);
    ScopedPlotUnit millilitresPerKg(units::VolumeSpecific, 65);
    const CStr cm3PerG = CCompositeUnit::FromCategory(units::SpecificVolume).GetText();
    const CStr m2PerG = CCompositeUnit::FromCategory(units::SpecificArea).GetText();
    const CStr perNmV = CCompositeUnit::FromCategory(units::DifferentialVolume).GetText();
    const CStr perNmA = CCompositeUnit::FromCategory(units::DifferentialArea).GetText();
    ASSERT_NE(perNmV, perNmA);
    ASSERT_NE(cm3PerG, m2PerG);

    const struct {
        std::uint16_t kind;
        CStr unit;
        double factor;
    } cases[] = {
        {kBJHCumulativeVolume, cm3PerG, 1.0}, {kBJHVolumePerDiameter, perNmV, 10.0},
        {kBJHVolumePerLogDiameter, cm3PerG, 1.0}, {kBJHCumulativeArea, m2PerG, 1.0},
        {kBJHAreaPerDiameter, perNmA, 10.0},  {kBJHAreaPerLogDiameter, m2PerG, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CBJHAdReportType bjh;
        bjh.itemSwitches = {};
        bjh.itemSwitches[kBJHPlot1] = 1;
        CBJHPlotData& plot = bjh.plotSettings[0];
        plot.kind = c.kind;
        plot.yAuto = 0;
        plot.minimum.y = 0.5;
        plot.maximum.y = 2.0;

        CReportModel model;
        CReportTypeData report(u"Options");
        bjh.AddReportLines(&report, &model, nullptr, nullptr);
        const CStr title = CBJHBaseReportType::GetOverlayName(c.kind) + u" axis data";
        CReportTableData* axes = nullptr;
        const auto& items = report.GetItemList();
        for (std::size_t i = 0; i < items.GetCount(); ++i)
            if (auto* t = dynamic_cast<CReportTableData*>(items.GetAt(i)); t && t->GetTitle() == title)
                axes = t;
        ASSERT_NE(axes, nullptr);
        // The y range is the table's last row: "low to high unit".
        const std::vector<CStr>& texts = axes->GetColumn(1)->bound->Texts();
        ASSERT_FALSE(texts.empty());
        const std::string range = texts.back().ToUtf8(), unit = c.unit.ToUtf8();
        ASSERT_GE(range.size(), unit.size());
        EXPECT_EQ(range.substr(range.size() - unit.size()), unit) << range;
        EXPECT_NEAR(std::strtod(range.c_str(), nullptr), 0.5 * c.factor, 1e-9) << range;
    }
}
