#pragma once
// The rules of an interactive report editor that need no window: which
// report ids select the desorption branch, absolute pressures or the dual
// model, which are pore-size reports, the context menu of the isotherm
// range window and its command numbers, the selection of points in a
// dragged range, and how a dragged range is stored in a report's options.

#include <cstdint>
#include <vector>

class CPressureRange;
template <class T>
class TFormatter;

// Report ids the interactive editors treat specially.
enum : std::uint16_t {
    kInteractiveLangmuirId = 104,
    kInteractiveBJHDesorptionId = 107,
    kInteractiveHKId = 108,
    kInteractiveDFTPoreId = 118,
    kInteractiveDHDesorptionId = 121,
    kInteractiveUserDefinedId = 124,
    kInteractiveDFTDualId = 125,
};

struct SInteractiveReportFlags {
    bool absolutePressure = false; // the range is an absolute pressure
    bool desorptionBranch = false; // the range and selections refer to the desorption branch
    bool dualModel = false;
    bool poreSize = false;         // the menu offers the imported pore data
    bool logRangeAxis = false;     // the isotherm is shown on a log axis from 1e-10 to 1
};

// adsorptiveAbsolute: the main sample's adsorptive record asks for absolute
// pressures (only the user-defined report follows it).
SInteractiveReportFlags GetInteractiveReportFlags(std::uint16_t reportId, bool adsorptiveAbsolute);
bool IsPoreSizeReportId(std::uint16_t reportId);
// The log axis of the Horvath-Kawazoe and DFT editors' isotherm.
constexpr double kLogRangeAxisMinimum = 1e-10;
constexpr double kLogRangeAxisMaximum = 1.0;

// Context menu of the range window.
enum : unsigned {
    kCmdOverlaySamples = 34025,
    kCmdReportSelected = 34026,
    kCmdSelectOverlays = 34027,
    kCmdPasteImported = 34028,
    kCmdOverlayImported = 34029,
    kCmdEditImported = 34030,
};

struct SInteractiveMenuEntry {
    unsigned command = 0; // 0: a separator
    int text = 0;         // caption text number
    bool checked = false;
};

struct SInteractiveMenuState {
    bool reportSelected = false;  // the report is among the sample's selected reports
    bool overlaySamples = false;  // the edited report's overlay-samples switch
    bool overlayImported = false; // its imported-data overlay switch
};

std::vector<SInteractiveMenuEntry> BuildInteractiveMenu(std::uint16_t reportId, const SInteractiveMenuState& state);

enum class EInteractiveCommand {
    kNotHandled, // another handler may take it
    kSwallowed,  // a notification (non-zero high word): handled, nothing done
    kMenu,       // one of 34025..34030
};
EInteractiveCommand ClassifyInteractiveCommand(std::uint32_t command);

// Marks the points of a curve that lie in [lower, upper] and are not
// excluded: 1.0 for a marked point, 0.0 otherwise, one value per x value.
// Points beyond the end of the exclusion list count as not excluded.
std::vector<double> SelectPointsInRange(const std::vector<double>& xValues, double lower, double upper,
                                        const std::vector<std::uint16_t>& exclusions = {});
// Every point not excluded (the whole finite range).
std::vector<double> SelectAllPoints(const std::vector<double>& xValues, const std::vector<std::uint16_t>& exclusions);

// Stores a range dragged on the isotherm into a report's pressure range.
// Absolute ranges arrive in the user's display unit of the absolute-pressure
// formatter: each bound is converted to the base unit and clamped to the
// formatter's limits (never refused); the range's relative flag is the
// opposite of `absolute`.
void ApplyInteractiveRange(CPressureRange& range, double lower, double upper, bool absolute,
                           const TFormatter<double>& absoluteFormatter);
