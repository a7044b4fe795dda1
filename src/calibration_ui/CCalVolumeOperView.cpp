/*
 * Shows a running measurement: the progress, the last run, and the means and spreads so far. The
 * page registers itself with the wizard as its operation view and reads the run values from the
 * wizard each time Refresh is called. Status texts take a separate path, arriving from the
 * operation channel once Fill has attached the page to it.
 */
#include "calibration_ui/CCalVolumeOperView.h"

#include "calibration_ui/CCalVolumeWizzard.h"
#include "forms/CWizzardButtonView.h"
#include "foundation/CFormat.h"
#include "platform/ui/DialogTemplate.h"

namespace {

constexpr int kOperTextProgress = 30069;
constexpr int kOperTextLastVolumes = 41112, kOperTextLastRatios = 41113, kOperTextMeans = 41114, kOperTextSpreads = 41115,
              kOperTextStatus = 41116;

} // namespace

void CCalVolumeOperView::RegisterTemplate()
{
    ui::CTemplateBuilder t(kTemplate);
    t.Static(kProgress, 0, u" "_s);
    // Each row is a label and two value texts with consecutive ids, the second derived from the
    // first: row(170, ..., 151) declares 151 and 152. Refresh addresses them by the same numbers.
    const auto row = [&t](unsigned label, int text, unsigned first) {
        t.Static(label, text);
        t.Add(ui::EControlKind::Static, first, 0, CStr(), true);
        t.Add(ui::EControlKind::Static, first + 1, 0, CStr(), true);
    };
    row(170, kOperTextLastVolumes, 151);
    row(171, kOperTextLastRatios, 153);
    row(172, kOperTextMeans, 155);
    row(173, kOperTextSpreads, 157);
    t.Static(174, kOperTextStatus);
    t.Add(ui::EControlKind::Static, kStatus, 0, CStr(), true);
    t.Register();
}

CCalVolumeOperView* CCalVolumeOperView::Create(CWizzardView* view, CCalVolumeWizzard& wizard)
{
    return new CCalVolumeOperView(view->GetFrame(), wizard);
}

CCalVolumeOperView::CCalVolumeOperView(CKVViewFrame* frame, CCalVolumeWizzard& wizard)
    : CCalVolumePage(frame, kTemplate, wizard), CCommOperationNotify(wizard.GetOperation())
{
    wizard.SetOperView(this);
}

CCalVolumeOperView::~CCalVolumeOperView()
{
    // Detached first, so that no status text is delivered to a page that is being torn down.
    CCommOperationNotify::Detach();
    m_wizard.SetOperView(nullptr);
}

void CCalVolumeOperView::Fill()
{
    // OnUnitsReset is overridden to call Refresh instead of Fill, so a change of units does not
    // attach a second time.
    Refresh();
    // Attaching replays the current status texts.
    CCommOperationNotify::Attach();
}

void CCalVolumeOperView::Refresh()
{
    PutVolumeLabel(170, kOperTextLastVolumes);
    PutVolumeLabel(172, kOperTextMeans);
    PutVolumeLabel(173, kOperTextSpreads);
    Put(kProgress, CStr(CFormat(CStr(kOperTextProgress)) % m_wizard.GetRunShown() %
                        static_cast<int>(m_wizard.Repetitions())));
    // Before the first run the labels and the progress are already written, and the value texts
    // stay empty as declared instead of showing zeros.
    if (m_wizard.Runs().GetRunCount() < 1)
        return;
    const auto& last = m_wizard.Runs().GetLastRun();
    // Elements 0 and 1 are volumes and are converted to the user's unit; 2 and 3 are ratios and
    // must go through PutValue unconverted.
    PutVolume(151, last[0]);
    PutVolume(152, last[1]);
    PutValue(153, last[2]);
    PutValue(154, last[3]);
    // While measuring the statistics go over every run received.
    const CCalVolumeRuns::SStats s = m_wizard.Runs().StatsOverLast(m_wizard.Runs().GetRunCount());
    PutVolume(155, s.meanHigh);
    PutVolume(156, s.meanLow);
    PutVolume(157, s.spreadHigh);
    PutVolume(158, s.spreadLow);
}

void CCalVolumeOperView::OnPortStatusText(int port, const CStr& text)
{
    // Ports count from 0 here, so 0 is the analyzer's port 1; texts of other ports are ignored.
    if (port == 0)
        Put(kStatus, text);
}
