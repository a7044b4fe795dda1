#pragma once
// CInstConfigDialog: Unit > Unit configuration... shows what the program
// knows of the unit: its serial number, the program's name, the hardware
// options the analyzer reported and the port layout. The unit's
// configuration parts (gas inlets, start-up, calibration) add their fields
// as it opens and hear whether it ended with OK or Cancel; the dialog
// itself stores nothing.

#include "forms/CKVFormDialog.h"
#include "instrument/CInstConfigBase.h"

#include <vector>

class CInstConfigDialog : public CKVFormDialog, public IInstConfigDialogFields {
public:
    static constexpr int kTemplate = 30031;
    static constexpr unsigned kSerial = 503;
    static constexpr unsigned kFurther1 = 504;
    static constexpr unsigned kFurther2 = 505;
    static constexpr unsigned kProgram = 506;
    static constexpr unsigned kOptionA = 513;
    static constexpr unsigned kOptionD = 514;
    static constexpr unsigned kOptionB = 515;
    static constexpr unsigned kPortLayout = 634;
    // Ports 3, 4, 5 and 6, shown in service mode on the analyzer variant
    // with fewer ports (option switch 16), greyed beyond the unit's port
    // count: the names of the auxiliary units on ports 3 and 4 (630, with
    // its label 632) and on ports 5 and 6 (631, label 633).
    static constexpr unsigned kPort3 = 630, kPort4 = 632, kPort5 = 631, kPort6 = 633;
    static constexpr unsigned kAuxiliaryName1 = kPort3, kAuxiliaryName2 = kPort5;
    // Opens the unit's calibration display (shown when a part asks for it).
    static constexpr unsigned kCalibrationButton = 516;
    // The gas boxes of the six inlets: 507 to 512.
    static constexpr unsigned kFirstGasBox = 507;
    static constexpr int kGasBoxes = 6;

    CInstConfigDialog(ui::IWindow* parent, CInstConfigBase& config);

    bool OnInitDialog() override;
    static void RegisterTemplate();

    // IInstConfigDialogFields: the current name is listed even when no
    // adsorptive file has it, so the box never shows another inlet's gas.
    void AddGasBox(unsigned controlId, const CStr& current, const std::vector<CStr>& extra, bool enabled,
                   std::function<void(const CStr&)> onChosen) override;
    void AddTextField(unsigned controlId, CStr* value, int maxLength) override;
    void AddButton(unsigned controlId, std::function<void()> onPressed) override;

private:
    void Show(unsigned id, const CStr& text);

    CInstConfigBase& m_config;
    std::vector<unsigned> m_boundButtons;
};

// Makes every unit's configuration command show the dialog over the main
// window (nothing without a window platform).
void InstallInstConfigDialog();
