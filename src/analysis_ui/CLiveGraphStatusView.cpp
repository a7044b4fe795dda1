#include "analysis_ui/CLiveGraphStatusView.h"

#include "analysis/AnalysisSampleParts.h"
#include "analysis/CAnalysisWizard.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "analysis/LiveGraphOptions.h"
#include "analysis_ui/CFullStatusView.h"
#include "analysis_ui/CLiveGraphOptionsDlg.h"
#include "analysis_ui/StatusColumns.h"
#include "app/CDefaults.h"
#include "platform/os/NumberedMessage.h"
#include "instrument/CInstConfig5130.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "instrument/CInstrument.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/viewer_ui/GraphWindow.h"

#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {
enum : int {
    kTextGraphRelative = 5500,
    kTextGraphAbsolute = 8121,
    kTextGraphQuantity = 5502,
    kTextGraphTitle = 39518,
    kTextPortLine = 8207,
    kTextSeriesPort = 6891
};
// The sample's option that names its series after the analysis port
// rather than after its file.
constexpr std::int32_t kOptionSeriesByPort = 1046;
constexpr std::uint32_t kXAxis = 1;
constexpr std::uint32_t kYAxis = 2;
// Series colours by series index mod 16 (red | green << 8 | blue << 16):
// red, green, blue, teal, purple, olive, navy blue, grey, cyan, magenta,
// light cyan, yellow, dark teal, dark purple, dark green, dark blue.
constexpr std::int32_t kColours[16] = {0x0000FF, 0x00E100, 0xE10000, 0x9E9E00, 0x9E009E, 0x009E9E,
                                       0x783C00, 0x9E9E9E, 0xCDCD00, 0xFF00FF, 0xFFFF00, 0x00FFFF,
                                       0x808000, 0x800080, 0x008000, 0x800000};
// Nine symbol shapes, by series index mod 9.
constexpr std::uint32_t kSymbols = 9;
// The open live graphs (user-interface thread only).
std::vector<CLiveGraphStatusView*>& OpenLiveGraphs()
{
    static std::vector<CLiveGraphStatusView*> open;
    return open;
}

template <typename Quantity>
CStr AxisTitle(int text, const Quantity& unit)
{
    CStr units = unit.GetUnitsText();
    return (FormatFromResource(text) % units.Trim()).Str();
}

} // namespace

void CLiveGraphStatusView::RebuildUnit(int unitNumber)
{
    const std::vector<CLiveGraphStatusView*> open = OpenLiveGraphs();
    for (CLiveGraphStatusView* view : open) {
        const CInstConfig5130* config = view->m_wizard.GetConfig();
        if ((config ? config->GetUnitNumber() : 1) == unitNumber)
            view->Rebuild();
    }
}

CLiveGraphStatusView::CLiveGraphStatusView(CKVViewFrame* frame, CAnalysisWizard& wizard)
    : CKVDrawView(frame, ui::SRect{}, ui::SColour{255, 255, 255}),
      CCommOperationNotify(wizard.GetInstrument() ? wizard.GetInstrument()->GetOperation() : nullptr), m_wizard(wizard),
      m_status(wizard.GetConfig() ? wizard.GetConfig()->GetNumPorts() : 6)
{
    m_bandHeight = MessageBandHeight(static_cast<int>(ListedPorts().size()));
    if (m_window == nullptr && CKVDrawView::m_window)
        if (auto* parent = static_cast<QWidget*>(CKVDrawView::m_window->GetNativeHandle())) {
            m_window = new CReportGraphWin(parent);
            m_window->setGeometry(0, 0, parent->width(), parent->height());
            // The graph follows its page's every size: a tab page made
            // smaller by Window > Tile left it at its old size, cut. (The
            // graph covers the page, which then has nothing to repaint and
            // no draw to resize it from.)
            if (!parent->layout()) {
                auto* fill = new QVBoxLayout(parent);
                fill->setContentsMargins(0, 0, 0, 0);
                fill->setSpacing(0);
                fill->addWidget(m_window);
                // The message band under the graph, painted by Draw.
                fill->addSpacing(m_bandHeight);
            }
            m_window->show();
        }
    m_status.SetChanged([this]() { Invalidate(); });
    m_sink = std::make_unique<CStatusViewSnk>(wizard.GetInstrument() ? wizard.GetInstrument()->GetOperation() : nullptr,
                                              m_status);
    OpenLiveGraphs().push_back(this);
    Rebuild();
    Attach();
    m_wizard.AddSamplesView(this);
    // Every live graph redraws with the new grid (no handler takes the
    // message for itself).
    m_gridHandler = os::AddMessageHandler(CDefaults::kMsgGraphSettingsChanged, [this](const os::SNumberedMessage&) {
        ++m_gridChanges;
        Rebuild();
        return false;
    });
}

CLiveGraphStatusView::~CLiveGraphStatusView()
{
    // The analysis window goes: an options dialog it opened closes with it.
    EndLiveGraphOptions(&m_wizard);
    m_wizard.RemoveSamplesView(this);
    os::RemoveMessageHandler(m_gridHandler);
    std::erase(OpenLiveGraphs(), this);
    Detach();
    m_sink.reset();
    m_status.SetChanged({});
    if (m_window)
        m_window->AttachGraph(nullptr);
}

std::vector<int> CLiveGraphStatusView::ListedPorts() const
{
    // A standard analysis runs on its one chosen port; the others on all.
    if (m_wizard.GetKind() == 0)
        return {m_wizard.GetChosenPort()};
    return m_status.GetListedPorts();
}

int CLiveGraphStatusView::MessageBandHeight(int listedPorts)
{
    const ui::STextMetrics m = ui::GetDialogTextMetrics();
    const int lh = std::max(1, m.height + m.externalLeading);
    return MessageBandRows(listedPorts) * lh + 6;
}

int CLiveGraphStatusView::MessageBandRows(int listedPorts)
{
    // One port on a line of its own; more in two columns.
    return listedPorts <= 1 ? 1 : (listedPorts + 1) / 2;
}

std::vector<CStr> CLiveGraphStatusView::GetMessageLines() const
{
    std::vector<CStr> lines;
    for (int port : ListedPorts())
        if (const CGasAdsStatusData::SPortData* d = m_status.GetPort(port))
            lines.push_back((FormatFromResource(kTextPortLine) % (port + 1)).Str() + u" "_s + ShownMessage(*d));
    return lines;
}

std::size_t CLiveGraphStatusView::GetSeriesPoints(std::size_t n) const
{
    return n < m_series.size() ? m_series[n] : 0;
}

void CLiveGraphStatusView::Rebuild()
{
    auto graph = std::make_unique<CReportGraphData>();
    std::vector<std::unique_ptr<CDataSetColumn>> columns;
    graph->SetTitle(CStr(kTextGraphTitle));
    m_series.clear();
    const auto& samples = m_wizard.GetSamplesData();
    const bool showing = m_wizard.GetStateId() == CAnalysisWizard::kStateRunning ||
                         m_wizard.GetStateId() == CAnalysisWizard::kStateReview;
    const CInstConfig5130* config = m_wizard.GetConfig();
    const bool transpirationAvailable = IsLiveGraphThermTransAvailable(*samples);
    const SLiveGraphOptions options = ReadLiveGraphOptions(config ? config->GetUnitNumber() : 1, transpirationAvailable);
    m_options = options;
    // Values and axis titles in the user's units.
    const DPressureRel relativeUnit;
    const DPressureAbs absoluteUnit;
    const DVolumeAds quantityUnit;
    const CStr xTitle = options.relative ? AxisTitle(kTextGraphRelative, relativeUnit)
                                         : AxisTitle(kTextGraphAbsolute, absoluteUnit);
    graph->AddAxis(CRSGraphAxisData::kBottom, kXAxis, xTitle);
    graph->AddAxis(CRSGraphAxisData::kLeft, kYAxis, AxisTitle(kTextGraphQuantity, quantityUnit));
    if (CRSGraphAxisData* x = graph->FindAxis(kXAxis))
        x->linear = options.linear ? 1 : 0;
    // The grid of the graph settings, as the report graphs take it: the
    // horizontal settings on the pressure (bottom) axis, the vertical ones
    // on the quantity axis.
    if (const CDefaults* defaults = GetDefaults())
        for (const auto& [id, horizontal] : {std::pair{kXAxis, true}, std::pair{kYAxis, false}})
            if (CRSGraphAxisData* axis = graph->FindAxis(id)) {
                SGridAxis grid;
                horizontal ? defaults->ApplyHorzGridDefaults(grid) : defaults->ApplyVertGridDefaults(grid);
                axis->majorGrid = static_cast<std::uint8_t>(grid.majorLines);
                axis->minorGrid = static_cast<std::uint8_t>(grid.minorLines);
            }
    // The range of the values shown, over every port.
    constexpr double kNone = std::numeric_limits<double>::infinity();
    std::pair<double, double> xSpan{kNone, -kNone}, ySpan{kNone, -kNone};
    // One series per port (series index = port), empty without a sample.
    for (std::uint32_t p = 0; p < samples->GetPortCount(); ++p) {
        auto sample = showing ? samples->GetGasSample(p) : nullptr;
        CGasAdsCollectedData* data = sample ? AnalysisCollectedOf(*sample) : nullptr;
        std::vector<double> corrected, relative, adsorbed;
        std::uint16_t n = 0;
        if (data && options.thermalTranspiration && transpirationAvailable) {
            // Reduced with the correction for the drawing, then put back
            // with the sample's own choice (no notice fires in between).
            n = data->GetReducedPoints(corrected, relative, adsorbed, true);
            data->RecalculateWithStatus();
        } else if (data) {
            n = data->GetPressureTable().GetReducedColumns(corrected, relative, adsorbed);
        }
        const std::vector<double>& xs = options.relative ? relative : corrected;
        const auto& xFormatter = options.relative ? relativeUnit.GetFormatter() : absoluteUnit.GetFormatter();
        std::vector<double> xShown, yShown;
        for (std::uint16_t i = 0; i < n && i < xs.size() && i < adsorbed.size(); ++i) {
            xShown.push_back(xFormatter.ToDisplay(xs[i]));
            yShown.push_back(quantityUnit.GetFormatter().ToDisplay(adsorbed[i]));
        }
        auto x = std::make_unique<CDataSetColumn>(static_cast<std::uint32_t>(2 * p + 1));
        auto y = std::make_unique<CDataSetColumn>(static_cast<std::uint32_t>(2 * p + 2));
        x->AppendValues(xShown.data(), static_cast<std::uint32_t>(xShown.size()));
        y->AppendValues(yShown.data(), static_cast<std::uint32_t>(yShown.size()));
        CStr title;
        if (sample && sample->GetSubsetOptions().GetFieldFlag(kOptionSeriesByPort))
            title = (FormatFromText(u"%s %d") % CStr(kTextSeriesPort) % static_cast<int>(p + 1)).Str();
        else if (sample)
            title = sample->GetFileSpec().GetBaseName();
        if (CRSGraphCurveData* curve = graph->AddCurve(title, x.get(), kXAxis, y.get(), kYAxis)) {
            curve->SetDrawType(3);
            curve->SetSymbol(static_cast<std::uint8_t>(p % kSymbols));
            curve->SetLineColor(kColours[p % 16]);
            curve->SetSymbolColor(kColours[p % 16]);
            curve->Show();
        }
        m_series.push_back(xShown.size());
        for (std::size_t i = 0; i < xShown.size(); ++i) {
            xSpan = {std::min(xSpan.first, xShown[i]), std::max(xSpan.second, xShown[i])};
            ySpan = {std::min(ySpan.first, yShown[i]), std::max(ySpan.second, yShown[i])};
        }
        columns.push_back(std::move(x));
        columns.push_back(std::move(y));
    }
    // A single point (or points all at one value) spans nothing: scaled
    // automatically its axis ran a millionth either side of it ("0.04999998
    // to 0.05000002"). It runs from 0 to twice the value instead (a decade
    // either side on a logarithmic axis).
    for (const auto& [id, span] : {std::pair{kXAxis, xSpan}, std::pair{kYAxis, ySpan}}) {
        CRSGraphAxisData* axis = graph->FindAxis(id);
        const double v = span.first;
        if (axis == nullptr || span.first != span.second || !std::isfinite(v))
            continue;
        axis->autoMin = 0;
        axis->autoMax = 0;
        if (axis->linear == 0 && v > 0.0) {
            axis->minimum = v / 10.0;
            axis->maximum = v * 10.0;
        } else {
            axis->minimum = std::min(0.0, 2.0 * v);
            axis->maximum = v > 0.0 ? 2.0 * v : v < 0.0 ? 0.0 : 1.0;
        }
    }
    if (m_window)
        m_window->AttachGraph(graph.get());
    m_graph = std::move(graph);
    m_columns = std::move(columns);
    if (m_window)
        m_window->OnGraphChanged();
}

void CLiveGraphStatusView::OnUnitChanged(const CUnitCategory& category, std::int16_t)
{
    // The categories the graph shows: pressure, quantity and the Po symbol
    // of the relative-pressure caption.
    if (category == units::GasPressure || category == units::GasAdsorbed || category == units::GasPressureSym ||
        category == units::RelativePressure)
        Rebuild();
}

void CLiveGraphStatusView::OnUnitsReset()
{
    Rebuild();
}

void CLiveGraphStatusView::OnSized(int, int width, int height)
{
    if (m_window)
        m_window->setGeometry(0, 0, width, GraphHeight(height));
}

void CLiveGraphStatusView::Draw(ui::IPainter& painter, int width, int height)
{
    if (m_window && (m_window->width() != width || m_window->height() != GraphHeight(height)))
        m_window->setGeometry(0, 0, width, GraphHeight(height));
    const ui::STextMetrics m = ui::GetDialogTextMetrics();
    const int lh = std::max(1, m.height + m.externalLeading);
    const int cw = std::max(1, m.aveCharWidth);
    painter.SetTransparentBackground(true);
    painter.SetTextColour(ui::SColour{0, 0, 0});
    const int top = GraphHeight(height) + 3;
    const std::vector<CStr> lines = GetMessageLines();
    const int rows = MessageBandRows(static_cast<int>(lines.size()));
    const int columns = lines.size() > 1 ? 2 : 1;
    const int columnWidth = std::max(1, (width - 2 * cw) / columns);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = static_cast<int>(i) % rows;
        const int column = static_cast<int>(i) / rows;
        const int left = cw + column * columnWidth;
        const int y = top + row * lh;
        if (y >= height)
            continue;
        // The gap stays clear of the next column's text.
        const int textWidth = columnWidth - (column + 1 < columns ? cw : 0);
        painter.DrawText(ui::SRect{left, y, left + textWidth, y + lh}, FitStatusText(lines[i], textWidth),
                         ui::kTextSingleLine);
    }
}
