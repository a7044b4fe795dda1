#pragma once
// CLiveGraphOptionsDlg: the live graph's options of one analyzer unit
// (template 5530): the thermal-transpiration correction (check box 12801,
// hidden when the samples' options do not allow it), the pressure axis
// (radio buttons 12802 absolute, 12803 relative) and its scale (12804
// linear, 12805 logarithmic). The dialog only collects the choice; the
// caller stores it (WriteLiveGraphOptions) and redraws the live graphs.

#include "analysis/LiveGraphOptions.h"
#include "forms/CKVFormDialog.h"

class CGasAnalysisSamplesData;

class CLiveGraphOptionsDlg : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 5530;
    enum : unsigned { kThermTrans = 12801, kAbsolute = 12802, kRelative = 12803, kLinear = 12804, kLogarithmic = 12805 };

    CLiveGraphOptionsDlg(ui::IWindow* parent, const SLiveGraphOptions& options, bool thermalTranspirationAvailable);

    bool OnInitDialog() override;
    bool CanAccept() override;
    // The choice (the starting options until OK).
    const SLiveGraphOptions& GetOptions() const { return m_options; }

    static void RegisterTemplate();

private:
    SLiveGraphOptions m_options;
    bool m_available;
};

// Opens the options of the unit over the samples of an analysis; on OK the
// options are stored and every open live graph of the unit redraws. False
// when cancelled, when ended by EndLiveGraphOptions, and at once (nothing
// opened) while an options dialog is already open. The owner names the
// analysis the dialog belongs to (its wizard).
bool ShowLiveGraphOptions(int unitNumber, const CGasAnalysisSamplesData& samples, const void* owner = nullptr);

// The analysis window of the owner goes: its open options dialog ends as
// cancelled (nothing stored); no effect on another owner's dialog.
void EndLiveGraphOptions(const void* owner);
