#pragma once
// The volume calibration's operation page (template 30066) while the
// analyzer measures: 150 the run in progress of the repetitions (30069);
// 151 and 152 the last run's high and low volume, 153 and 154 its further
// values, 155 and 156 the means, 157 and 158 the spreads (all with four
// decimals, the volumes in the user's volume unit, once a run exists); 160 the analyzer's status text of port 1
// from the operation channel.

#include "calibration_ui/CCalVolumePage.h"
#include "link/CCommOperationNotify.h"

class CWizzardView;

class CCalVolumeOperView : public CCalVolumePage, public CCommOperationNotify {
public:
    static constexpr int kTemplate = 30066;
    static constexpr unsigned kProgress = 150, kStatus = 160;
    static CCalVolumeOperView* Create(CWizzardView* view, CCalVolumeWizzard& wizard);
    CCalVolumeOperView(CKVViewFrame* frame, CCalVolumeWizzard& wizard);
    ~CCalVolumeOperView() override;
    static void RegisterTemplate();

    // Shows the runs received so far.
    void Refresh();
    void OnPortStatusText(int port, const CStr& text) override;
    // A change of units writes the runs again (the status stays attached).
    void OnUnitsReset() override
    {
        if (GetWnd())
            Refresh();
    }

protected:
    void Fill() override;
};
