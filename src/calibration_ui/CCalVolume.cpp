#include "calibration_ui/CCalVolume.h"

#include "app/CMainFrameBase.h"
#include "calibration_ui/CCalVolumeCondView.h"
#include "calibration_ui/CCalVolumeFrame.h"
#include "calibration_ui/CCalVolumeOperView.h"
#include "calibration_ui/CCalVolumeTypeView.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInstConfig5130.h"
#include "platform/ui/Windows.h"

namespace {

const SInstrumentWindowDesc kVolumeDesc{CCalVolume::kCommandOffset, 0, "VolumeWindow", 30063, 4071, 0};

CInstrumentSimpleController::SPanes VolWizardPanes()
{
    // 65 average characters by 25 lines of the dialog font: the results
    // page's thirteen rows, two of them edits, fit without squeezing the
    // edits' text (22 lines cut it).
    CInstrumentSimpleController::SPanes panes;
    panes.mainWidth = 65;
    panes.mainHeight = 25;
    return panes;
}

} // namespace

void CCalVolume::RegisterTemplates()
{
    CCalVolumeTypeView::RegisterTemplates();
    CCalVolumeCondView::RegisterTemplate();
    CCalVolumeOperView::RegisterTemplate();
}

CCalVolume::CCalVolume(std::shared_ptr<CInstConfig5130> config, SCalTypeContext context, CCommOperation* operation)
    : CInstrumentSimpleController(config, nullptr, kVolumeDesc, VolWizardPanes(), false, false), m_config(config)
{
    m_wizard = std::make_unique<CCalVolumeWizzard>(std::move(context), operation);
    // A measurement still running on the analyzer gets its window at once.
    Bind(m_wizard->GetState() != CCalVolumeWizzard::kIdle);
}

CCalVolume::~CCalVolume()
{
    Release();
    m_wizard.reset();
}

IInstrumentFrame* CCalVolume::CreateFrame()
{
    if (!ui::HasApplication())
        return nullptr;
    auto* frame = new CCalVolumeFrame(*this, *m_wizard);
    m_wizard->OnFrameOpened();
    return frame;
}

bool CCalVolume::IsAvailable() const
{
    const bool free = m_wizard->GetState() != CCalVolumeWizzard::kIdle || (m_config && m_config->IsInstrumentFree());
    return free && IsServiceMode() && HasFullFileAccess();
}

void CCalVolume::UpdateMenuItem(unsigned)
{
    EnableCommand(IsAvailable());
}
