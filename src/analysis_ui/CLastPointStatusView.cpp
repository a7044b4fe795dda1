#include "analysis_ui/CLastPointStatusView.h"

#include "analysis/AnalysisSampleParts.h"
#include "analysis/CAnalysisWizard.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "analysis/PointCountText.h"
#include "analysis_ui/CStatusDrawView.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "platform/ui/Windows.h"
#include "reports/framework/MeasuredPrecision.h"

#include <algorithm>

namespace {
constexpr int kTextLastPoint = 39514;
constexpr int kTextWaiting = 39515;

CStr Trimmed(CStr text)
{
    return text.Trim();
}
} // namespace

CLastPointStatusView::CLastPointStatusView(CKVViewFrame* frame, CAnalysisWizard& wizard, const SStatusColours& colours)
    : CKVDrawView(frame, ui::SRect{}, colours.background),
      CCommOperationNotify(wizard.GetInstrument() ? wizard.GetInstrument()->GetOperation() : nullptr), m_wizard(wizard),
      m_status(wizard.GetConfig() ? static_cast<int>(wizard.GetConfig()->GetNumPorts()) : 6), m_text(colours.text)
{
    m_status.SetChanged([this]() { Invalidate(); });
    // Attaching the sink delivers the channel's current items, so the ports'
    // samples and states show before the first change.
    m_sink = std::make_unique<CStatusViewSnk>(wizard.GetInstrument() ? wizard.GetInstrument()->GetOperation() : nullptr,
                                              m_status);
    Attach();
    m_wizard.AddSamplesView(this);
    ShowHeldPoints();
}

CLastPointStatusView::~CLastPointStatusView()
{
    m_wizard.RemoveSamplesView(this);
    Detach();
    m_sink.reset();
    m_status.SetChanged({});
}

void CLastPointStatusView::OnUnitChanged(const CUnitCategory&, std::int16_t)
{
    // Reformat repaints: values and captions are drawn in the current units.
    m_status.Reformat();
}

void CLastPointStatusView::OnUnitsReset()
{
    m_status.Reformat();
}

void CLastPointStatusView::OnSamplesChanged()
{
    ShowHeldPoints();
    Invalidate();
}

void CLastPointStatusView::ShowHeldPoints()
{
    const bool showing = m_wizard.GetStateId() == CAnalysisWizard::kStateRunning ||
                         m_wizard.GetStateId() == CAnalysisWizard::kStateReview;
    const auto& samples = m_wizard.GetSamplesData();
    for (int p = 0; p < m_status.GetPortCount(); ++p) {
        int held = -1;
        CStr name;
        if (showing && samples && static_cast<std::uint32_t>(p) < samples->GetPortCount())
            if (auto sample = samples->GetGasSample(static_cast<std::uint32_t>(p)))
                if (CGasAdsCollectedData* data = AnalysisCollectedOf(*sample)) {
                    held = static_cast<int>(data->GetPressureTable().GetCount());
                    // As the analyzer names it: the file's base name.
                    name = sample->GetFileSpec().GetBaseName();
                }
        m_status.SetHeldPoints(p, held);
        m_status.SetHeldSample(p, name);
    }
}

std::vector<int> CLastPointStatusView::ListedPorts() const
{
    if (m_wizard.GetKind() == 0)
        return {m_wizard.GetChosenPort()};
    return m_status.GetListedPorts();
}

std::vector<CPortsLastPointView::SCell> CLastPointStatusView::LayOut(int width) const
{
    return CPortsLastPointView::LayOutPorts(m_status, ListedPorts(), width);
}

std::vector<CStr> CLastPointStatusView::GetLines() const
{
    std::vector<CStr> lines;
    const auto& samples = m_wizard.GetSamplesData();
    if (m_wizard.GetStateId() != CAnalysisWizard::kStateRunning && m_wizard.GetStateId() != CAnalysisWizard::kStateReview)
        return lines;
    for (std::uint32_t p = 0; p < samples->GetPortCount(); ++p) {
        auto sample = samples->GetGasSample(p);
        CGasAdsCollectedData* data = sample ? AnalysisCollectedOf(*sample) : nullptr;
        if (!data)
            continue;
        std::vector<double> corrected, relative, adsorbed;
        const std::uint16_t n = data->GetPressureTable().GetReducedColumns(corrected, relative, adsorbed);
        if (n == 0) {
            lines.push_back((FormatFromResource(kTextWaiting) % static_cast<int>(p + 1)).Str());
            continue;
        }
        // Measured values carry the single precision the analyzer sends:
        // seven digits, as the status window shows them (0.15 arrives as
        // 0.15000001, which nine decimals show as "0.150000010").
        const DPressureRel shownRelative(ToMeasuredPrecision(relative.back()));
        const DVolumeAds shownQuantity(ToMeasuredPrecision(adsorbed.back()));
        lines.push_back((FormatFromResource(PointCountText(kTextLastPoint, static_cast<int>(n))) %
                         static_cast<int>(p + 1) % Trimmed(shownRelative.GetUnitsText()) %
                         Trimmed(shownRelative.GetDisplayText()) % Trimmed(shownQuantity.GetDisplayText()) %
                         Trimmed(shownQuantity.GetUnitsText()) % static_cast<int>(n))
                            .Str());
    }
    return lines;
}

void CLastPointStatusView::Draw(ui::IPainter& painter, int width, int)
{
    painter.SetTransparentBackground(true);
    painter.SetTextColour(m_text);
    for (const CPortsLastPointView::SCell& cell : LayOut(width))
        painter.DrawText(cell.rect, cell.text, ui::kTextSingleLine);
}
