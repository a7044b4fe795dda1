#pragma once
// The volume calibration's controller: binds the wizard to the unit's
// command (base + 51, window key "VolumeWindow", title 30063) and opens its
// window. The command is enabled when (the wizard runs, or the instrument
// is free) and service mode is on and the account has full file access.
// A run that survives a restart gets its window at once.

#include "calibration_ui/CCalVolumeWizzard.h"
#include "instrument/CInstrumentControllerBase.h"

#include <memory>

class CCommOperation;
class CInstConfig5130;

class CCalVolume : public CInstrumentSimpleController {
public:
    static constexpr int kCommandOffset = 51;
    CCalVolume(std::shared_ptr<CInstConfig5130> config, SCalTypeContext context, CCommOperation* operation);
    ~CCalVolume() override;
    IInstrumentFrame* CreateFrame() override;
    void UpdateMenuItem(unsigned commandId) override;
    // Whether the command may run now.
    bool IsAvailable() const;
    CCalVolumeWizzard& GetWizard() { return *m_wizard; }
    static void RegisterTemplates();

private:
    std::shared_ptr<CInstConfig5130> m_config;
    std::unique_ptr<CCalVolumeWizzard> m_wizard;
};
