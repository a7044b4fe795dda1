/*
 * Maps a report id to the editor's flags and context menu, sorts incoming commands, marks the
 * curve points inside a range and stores a dragged range. The functions keep no state between
 * calls. IsPoreSizeReportId serves both the flags and the menu, so an id added there changes the
 * two together.
 */
#include "reports/editors/InteractiveReportRules.h"

#include "foundation/TFormatter.h"
#include "reports/framework/CPressureRange.h"

#include <algorithm>
#include <limits>
#include "calc/PressureBounds.h"

namespace {
// Menu captions.
constexpr int kTextReportSelected = 2960;
constexpr int kTextOverlaySamples = 2961;
constexpr int kTextSelectOverlays = 2962;
constexpr int kTextPasteImported = 2963;
constexpr int kTextOverlayImported = 2964;
constexpr int kTextEditImported = 2965;
} // namespace

bool IsPoreSizeReportId(std::uint16_t reportId)
{
    switch (reportId) {
    case 106: case 107: case 108: case 118: case 120: case 121: case 125: return true;
    default: return false;
    }
}

SInteractiveReportFlags GetInteractiveReportFlags(std::uint16_t reportId, bool adsorptiveAbsolute)
{
    // The flags are independent and may combine: id 125 sets dualModel, poreSize and logRangeAxis,
    // id 107 sets desorptionBranch and poreSize. An id matched nowhere leaves them all false.
    SInteractiveReportFlags f;
    f.absolutePressure = reportId == kInteractiveLangmuirId ||
                         (reportId == kInteractiveUserDefinedId && adsorptiveAbsolute);
    f.desorptionBranch = reportId == kInteractiveBJHDesorptionId || reportId == kInteractiveDHDesorptionId;
    f.dualModel = reportId == kInteractiveDFTDualId;
    f.poreSize = IsPoreSizeReportId(reportId);
    f.logRangeAxis = reportId == kInteractiveHKId || reportId == kInteractiveDFTPoreId ||
                     reportId == kInteractiveDFTDualId;
    return f;
}

std::vector<SInteractiveMenuEntry> BuildInteractiveMenu(std::uint16_t reportId, const SInteractiveMenuState& state)
{
    std::vector<SInteractiveMenuEntry> menu{
        {kCmdReportSelected, kTextReportSelected, state.reportSelected},
        {kCmdOverlaySamples, kTextOverlaySamples, state.overlaySamples},
        {kCmdSelectOverlays, kTextSelectOverlays, false},
    };
    // An entry pushed as {} has command 0 and so is a separator. Pore-size ids get eight entries,
    // the others four, and both menus end in a separator.
    if (IsPoreSizeReportId(reportId)) {
        menu.push_back({});
        menu.push_back({kCmdPasteImported, kTextPasteImported, false});
        menu.push_back({kCmdEditImported, kTextEditImported, false});
        menu.push_back({kCmdOverlayImported, kTextOverlayImported, state.overlayImported});
    }
    menu.push_back({});
    return menu;
}

EInteractiveCommand ClassifyInteractiveCommand(std::uint32_t command)
{
    // Tested first, as the low word may still hold a menu number: 0x000184E9 carries 34025 but is
    // swallowed, while plain 34025 is a menu command.
    if ((command >> 16) != 0)
        return EInteractiveCommand::kSwallowed;
    if (command < kCmdOverlaySamples || command > kCmdEditImported)
        return EInteractiveCommand::kNotHandled;
    return EInteractiveCommand::kMenu;
}

std::vector<double> SelectPointsInRange(const std::vector<double>& xValues, double lower, double upper,
                                        const std::vector<std::uint16_t>& exclusions)
{
    std::vector<double> marks;
    marks.reserve(xValues.size());
    for (std::size_t i = 0; i < xValues.size(); ++i) {
        const double x = xValues[i];
        const bool excluded = i < exclusions.size() && exclusions[i] != 0;
        marks.push_back(!excluded && pressurebounds::IsWithin(x, lower, upper) ? 1.0 : 0.0);
    }
    return marks;
}

std::vector<double> SelectAllPoints(const std::vector<double>& xValues, const std::vector<std::uint16_t>& exclusions)
{
    // The widest finite bounds leave the exclusion list as the only filter for finite values.
    return SelectPointsInRange(xValues, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(),
                               exclusions);
}

void ApplyInteractiveRange(CPressureRange& range, double lower, double upper, bool absolute,
                           const TFormatter<double>& absoluteFormatter)
{
    if (absolute) {
        // Clamping works on the base value, so the limits hold whatever the display unit. With
        // limits of 0 and 1000, base bounds of 900 and 1200 become 900 and 1000, and a range
        // wholly above the limit collapses to 1000 and 1000.
        auto toBase = [&](double display) {
            return std::clamp(absoluteFormatter.FromDisplay(display), absoluteFormatter.GetMinimum(),
                              absoluteFormatter.GetMaximum());
        };
        lower = toBase(lower);
        upper = toBase(upper);
    }
    range.Set(lower, upper, absolute ? 0 : 1);
}
