/*
 * Gives curves their looks by number and copies number formats and plot switches into the report's
 * column and curve records. AddStyledPlotCurve ties the pieces together: it creates data columns
 * in the model, adds a curve on them to the graph, picks symbol and colour from the default
 * tables, and may chain a second curve to the first. Its steps run in a fixed order, because later
 * ones replace draw types set earlier.
 */
#include "reports/framework/CurveStyles.h"

#include <algorithm>
#include <cmath>

#include "reports/framework/CPlotData.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"

namespace {

constexpr ReportColor kCurveColors[16] = {
    MakeReportColor(224, 0, 0),     MakeReportColor(0, 128, 0),   MakeReportColor(0, 0, 225),
    MakeReportColor(0, 128, 128),   MakeReportColor(128, 0, 128), MakeReportColor(128, 128, 0),
    MakeReportColor(0, 0, 0),       MakeReportColor(128, 128, 128), MakeReportColor(0, 255, 255),
    MakeReportColor(255, 0, 255),   MakeReportColor(0, 255, 255), MakeReportColor(255, 255, 0),
    MakeReportColor(0, 128, 128),   MakeReportColor(128, 0, 128), MakeReportColor(0, 255, 0),
    MakeReportColor(0, 0, 128),
};

unsigned ScaleChannel(unsigned channel, int mean, float factor)
{
    // Both values become float before the subtraction, since an unsigned channel below the mean
    // would otherwise wrap round. For channel 224, mean 74 and factor 0.4 this gives 74 + 150 *
    // 0.4 = 134.
    const float v = static_cast<float>(mean) + (static_cast<float>(channel) - static_cast<float>(mean)) * factor;
    const long r = std::lround(v);
    // A factor above 1 pushes channels apart and can leave the byte range: channel 0 with mean 74
    // and factor 2 gives -74, stored as 0.
    return static_cast<unsigned>(std::clamp(r, 0L, 255L));
}

} // namespace

ReportColor GetDefaultCurveColor(unsigned n) { return kCurveColors[n % 16]; }

std::uint8_t GetDefaultCurveSymbol(std::uint16_t n) { return static_cast<std::uint8_t>(n % 9); }

ReportColor ScaleColorSaturation(ReportColor c, float factor)
{
    // Whole-number division drops the remainder: (224, 0, 0) has mean 74, and factor 0.4 turns it
    // into (134, 44, 44).
    const int mean = static_cast<int>((ColorRed(c) + ColorGreen(c) + ColorBlue(c)) / 3);
    return MakeReportColor(ScaleChannel(ColorRed(c), mean, factor), ScaleChannel(ColorGreen(c), mean, factor),
                           ScaleChannel(ColorBlue(c), mean, factor));
}

void SetColumnNumberFormat(STableColumnInfo& column, const SNumberFormat& format)
{
    column.widthChars = format.width;
    switch (format.notation) {
    case SNumberFormat::kFixed:
        column.notation = STableColumnInfo::kFixed;
        column.digits = format.digits;
        break;
    case SNumberFormat::kScientific:
        column.notation = STableColumnInfo::kExponential;
        column.digits = format.digits;
        break;
    case SNumberFormat::kSignificant:
        column.notation = STableColumnInfo::kGeneral;
        column.digits = format.digits;
        break;
    // Any notation not named above lands here, so an unknown value also switches by magnitude.
    default:
        column.SetAutoNotation(format.digits, format.upperBound, format.lowerBound, format.scientificDigits);
        break;
    }
}

void SetPlotDrawType(CRSGraphCurveData& curve, const CPlotData& plot)
{
    if (plot.firstPlot && plot.secondPlot)
        curve.SetDrawType(3);
    else if (plot.firstPlot)
        curve.SetDrawType(1);
    else if (plot.secondPlot)
        curve.SetDrawType(2);
    else
        curve.Hide();
}

CRSGraphCurveData* AddStyledPlotCurve(CReportGraphData& graph, CReportModel& model, const CStr& title,
                                      std::uint32_t xOption, std::uint32_t yOption, std::uint16_t n,
                                      std::int32_t chainMode, bool marker, std::uint16_t t, bool interactive)
{
    // The curve gets plain pointers to columns held by the elements the model returns, so it does
    // not own them.
    CDataSetColumn* x = model.AddDataSetColumn()->element.get();
    CDataSetColumn* y = model.AddDataSetColumn()->element.get();
    CRSGraphCurveData* curve = graph.AddCurve(title, x, xOption, y, yOption);

    const ReportColor color = GetDefaultCurveColor(n);
    // Derived from the default colour of n, so the interactive choices below do not alter the
    // marker or the chained curve's colour.
    const ReportColor faded = ScaleColorSaturation(color, 0.4f);
    std::uint8_t symbol = GetDefaultCurveSymbol(n);
    ReportColor lineColor = color;
    if (interactive) {
        if (chainMode == 1) {
            // Curve 0 gets symbol 1 and the others cycle through 3 to 8: n = 1 gives 4, n = 5
            // gives 8, n = 6 gives 3.
            symbol = n == 0 ? 1 : static_cast<std::uint8_t>((n % 6) + 3);
        } else if (n == 0) {
            // The first curve takes its looks from t instead of n.
            symbol = GetDefaultCurveSymbol(t);
            lineColor = GetDefaultCurveColor(t);
        } else {
            // Symbol 9 lies outside the 0 to 8 that the default symbols cover. The colour is
            // shifted by two places, so n = 1 takes table entry 3.
            symbol = 9;
            lineColor = GetDefaultCurveColor(n + 2u);
            if (t != 0)
                lineColor = ScaleColorSaturation(lineColor, 0.4f);
        }
    }
    curve->SetSymbol(symbol);
    curve->SetLineColor(static_cast<std::int32_t>(lineColor));
    curve->SetDrawType(3);
    curve->SetLineStyle(0);
    curve->Show();

    // Must follow the general styling above, whose draw type 3 it replaces.
    if (marker) {
        curve->marker = SCurveMarker{0.0, 0.0, 1, static_cast<std::int32_t>(faded), 0};
        curve->SetDrawType(2);
    }

    if (chainMode != 0) {
        CDataSetColumn* x2 = model.AddDataSetColumn()->element.get();
        CDataSetColumn* y2 = model.AddDataSetColumn()->element.get();
        auto second = std::make_unique<CRSGraphCurveData>();
        second->SetDataColumn(0, x2, xOption);
        second->SetDataColumn(1, y2, yOption);
        // Taken before the move below leaves second empty; the styling after it goes through this
        // pointer.
        CRSGraphCurveData* raw = second.get();
        curve->ChainCurve(std::move(second));
        if (chainMode == 1) {
            // Even n gives symbol 0, odd n gives symbol 2.
            raw->symbol = static_cast<std::uint8_t>((n % 2) * 2);
            raw->drawType = 2;
            raw->title = CStr(5062);
            raw->furtherStyle = 1;
            raw->lineColor = static_cast<std::int32_t>(faded);
            curve->drawType = 2;
        }
        raw->lineStyle = 0;
        raw->SetVisible(true);
    }
    return curve;
}
