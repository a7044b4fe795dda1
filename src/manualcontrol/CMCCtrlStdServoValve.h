#pragma once
// CMCCtrlStdServoValve: a servo valve of three states (0 off, 1 and 2
// controlling) with a target pressure, shown beside it while it controls,
// and a settings dialog; CMCCtrlServoValve51 sends its commands on the
// manual-command channel (the analysis servo, or the degas servo).

#include "manualcontrol/CMCControl.h"

class CCommManual;

class CMCCtrlStdServoValve : public CMCCtrlBitmap {
public:
    static constexpr unsigned kCmdSettings = 3552, kCmdStop = 3553, kCmdHold = 3554;

    // Label side 0 above, 1 below, 2 left, 3 right; picture kind 2: 1070,
    // 3: 1071, other non-zero: 1069, 0: 1068.
    CMCCtrlStdServoValve(char keyChar, int labelSide, int pictureKind, bool degasDialog);

    SMCColour GetColour() const override { return CommandColour(m_state != 0); }
    void PrepareMenu(std::vector<SMCMenuItem>& items) const override;
    void DoDefaultAction() override;
    void OnCommand(unsigned commandId) override;
    void Draw(IMCCanvas& canvas) override;
    SMCRect GetPaintRect() const override;
    std::unique_ptr<CMCControl> CloneAt(int x, int y, char indexChar) override;

    virtual void StartServo(int mode, double target) {}
    virtual void StopServo() {}
    // Opens the settings dialog (target clamped to 0..925 first); on OK
    // starts the servo with the chosen mode and target.
    void OpenSettings();

    double GetTarget() const { return m_target; }
    void SetTarget(double target) { m_target = target; }
    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    // The label's text: the target while controlling, else empty.
    CStr GetLabelText() const;

protected:
    std::unique_ptr<CMCCtrlBitmap> MakeClone() const override;

    int m_mode = 1;
    bool m_degasDialog;
    int m_pictureKind;
    int m_labelSide;
    double m_target = 0.0;
    SMCRect m_labelRect;
};

class CMCCtrlServoValve51 : public CMCCtrlStdServoValve {
public:
    CMCCtrlServoValve51(CCommManual* channel, char keyChar, int labelSide, int pictureKind, bool degasServo);
    // The hold item (3554) has no command here: it is removed.
    void PrepareMenu(std::vector<SMCMenuItem>& items) const override;
    void StartServo(int mode, double target) override;
    void StopServo() override;
    bool IsDegasServo() const { return m_degasServo; }

protected:
    std::unique_ptr<CMCCtrlBitmap> MakeClone() const override;

private:
    bool m_degasServo;
    CCommManual* m_channel;
};
