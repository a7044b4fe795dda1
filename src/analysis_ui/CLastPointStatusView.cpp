#include "analysis_ui/CLastPointStatusView.h"

#include "analysis/AnalysisSampleParts.h"
#include "analysis/CAnalysisWizard.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "analysis/PointCountText.h"
#include "analysis_ui/CStatusDrawView.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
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

SStatusColours ColoursOf(const CAnalysisWizard& wizard)
{
    CInstrument* instrument = wizard.GetInstrument();
    return StatusColoursOf(instrument ? instrument->GetConfig().get() : nullptr);
}
} // namespace

CLastPointStatusView::CLastPointStatusView(CKVViewFrame* frame, CAnalysisWizard& wizard)
    : CKVDrawView(frame, ui::SRect{}, ColoursOf(wizard).background),
      CCommOperationNotify(wizard.GetInstrument() ? wizard.GetInstrument()->GetOperation() : nullptr), m_wizard(wizard),
      m_text(ColoursOf(wizard).text)
{
    Attach();
    m_wizard.AddSamplesView(this);
}

CLastPointStatusView::~CLastPointStatusView()
{
    m_wizard.RemoveSamplesView(this);
    Detach();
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

void CLastPointStatusView::Draw(ui::IPainter& painter, int width, int height)
{
    const ui::STextMetrics m = ui::GetDialogTextMetrics();
    const int line = std::max(1, m.height + m.externalLeading) + 2;
    const int margin = std::max(4, m.aveCharWidth);
    painter.SetTransparentBackground(true);
    painter.SetTextColour(m_text);
    int y = 2;
    for (const CStr& text : GetLines()) {
        if (y >= height)
            break;
        painter.DrawText(ui::SRect{margin, y, width - margin, y + line}, text, ui::kTextSingleLine);
        y += line;
    }
}
