#pragma once
// The volume calibration's window: the wizard's page above its buttons.
// A frame closed by the wizard goes from the event loop and may outlive
// the wizard at exit: it drops the wizard's views only while it lives.

#include "instrument_ui/CInstrumentSimpleFrame.h"

#include <memory>

class CCalVolume;
class CCalVolumeWizzard;
class CWizzardButtonView;

class CCalVolumeFrame : public CInstrumentSimpleFrame {
public:
    CCalVolumeFrame(CCalVolume& controller, CCalVolumeWizzard& wizard);
    ~CCalVolumeFrame() override;

private:
    CCalVolumeWizzard& m_wizard;
    std::weak_ptr<bool> m_alive;
    CWizzardButtonView* m_buttons = nullptr;
};
