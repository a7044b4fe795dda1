#include "reports/isotherm_ui/CTPlotInteractiveEditor.h"

#include <algorithm>
#include <utility>

#include "foundation/QuantityTypes.h"

namespace {
constexpr int kTextTPlotInteractiveTitle = 5607;
constexpr double kTPlotAxisMaximum = 99999.0;

// The window in the user's thickness unit, each bound clamped to the
// thickness formatter's limits first.
std::pair<double, double> TPlotDisplayedWindow(const CTPlotReportType& type)
{
    const TFormatter<double>& t = DThickness::GetStaticFormatter();
    auto shown = [&t](double v) { return t.ToDisplay(std::clamp(v, t.GetMinimum(), t.GetMaximum())); };
    return {shown(type.params[CTPlotReportType::kLowerThickness]),
            shown(type.params[CTPlotReportType::kUpperThickness])};
}

// A window as shown, stored in ångström within the formatter's limits.
void StoreTPlotWindow(CTPlotReportType& type, double lower, double upper)
{
    const TFormatter<double>& t = DThickness::GetStaticFormatter();
    auto stored = [&t](double shown) { return std::clamp(t.FromDisplay(shown), t.GetMinimum(), t.GetMaximum()); };
    type.SetThicknessRange(stored(lower), stored(upper));
}

// The plot's x corners, in ångström as the options editor bounds them.
CStoredAxisCorners TPlotXCorners(CTPlotReportType& type)
{
    return CStoredAxisCorners(type.plot, 0.0, kTPlotAxisMaximum,
                              [](double shown) { return DThickness::GetStaticFormatter().FromDisplay(shown); });
}

} // namespace

CTPlotInteractiveEditor::CTPlotInteractiveEditor(CTPlotReportType* type, CIsothermReportType* isotherm,
                                                 std::shared_ptr<GADList> dataSets, QWidget* parent)
    : CFitWindowInteractiveEditor(type, isotherm, std::move(dataSets), parent, kTextTPlotInteractiveTitle,
                                  {&TPlotDisplayedWindow, &StoreTPlotWindow, nullptr, &TPlotXCorners})
{
}

void CTPlotInteractiveEditor::OnUnitsReset()
{
    if (m_type != nullptr)
        if (CReportGraphRangeWin* window = GetPlotRangeWindow()) {
            const auto [lower, upper] = m_parts.shown(*m_type);
            window->SetRangeObserver(lower, upper, this, kPlotPane);
        }
    CInteractiveReport::OnUnitsReset();
}
