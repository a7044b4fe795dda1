#pragma once
// CDegasStartEvac: the evacuation dialog of the analyzer's degas positions
// (template 30082, caption 30280 with the unit's title): the evacuation
// rate (controls 106, 107, 108), the unrestricted-evacuation limit (100,
// 101, 102), the vacuum set point (103, 104, 105) and one check box per
// position (109 + n). The values start from the default sample's degas
// conditions (set point: the vacuum level x 1000) and are held to their
// limits (rate 1 to 50, limit 0.5 to 30, set point 1 to 500). A busy
// position's box is disabled, also when it becomes busy while the dialog
// is open. OK is refused with error 30204 while no box is ticked.

#include <memory>

#include "degas/DegasMessages.h"
#include "forms/CKVFormDialog.h"

class CInstConfig5130;

class CDegasStartEvac : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 30082;
    static constexpr int kCaption = 30280;
    static constexpr unsigned kFirstBox = 109;

    CDegasStartEvac(ui::IWindow* parent, std::shared_ptr<CInstConfig5130> config,
                    const degasmsg::SEvacuation& defaults);
    ~CDegasStartEvac() override;

    bool OnInitDialog() override;
    bool CanAccept() override;
    // The settings as the dialog holds them (ticked boxes, clamped values).
    degasmsg::SEvacuation GetSettings() const;
    // The settings accepted with OK (kept after the window is gone).
    const degasmsg::SEvacuation& GetAccepted() const { return m_values; }
    // The starting values: the default sample's degas conditions.
    static degasmsg::SEvacuation DefaultSettings();
    // A position's busy mark changed.
    void OnPositionBusyChanged(int position);

    static void RegisterTemplate();

private:
    class CBusyObserver;
    std::shared_ptr<CInstConfig5130> m_config;
    degasmsg::SEvacuation m_values;
    std::unique_ptr<CBusyObserver> m_busy;
};
