#pragma once
// CMCCtrlElevator: a sample elevator of five states (0 lowered, 1 between,
// 2 raised, 3 raising, 4 lowering) with raise, lower and stop;
// CMCCtrlElevator51 is drawn as lines (65 by 100 pixels) and sends its
// commands on the manual-command channel.

#include "manualcontrol/CMCControl.h"

class CCommManual;

class CMCCtrlElevator : public CMCCtrlBitmap {
public:
    static constexpr unsigned kCmdRaise = 3547, kCmdLower = 3548, kCmdStop = 3549;

    // Picture, menu and cursor 0 select 1047, 3546 and 1048.
    CMCCtrlElevator(char keyChar, std::uint16_t pictureId = 0, std::uint16_t menuId = 0, std::uint16_t cursorId = 0);

    SMCColour GetColour() const override { return CommandColour(m_state == 3 || m_state == 4); }
    void PrepareMenu(std::vector<SMCMenuItem>& items) const override;
    void DoDefaultAction() override;
    void OnKey(const SMCKey& key) override;
    void OnCommand(unsigned commandId) override;
    std::unique_ptr<CMCControl> CloneAt(int x, int y, char indexChar) override;

    virtual void Raise() {}
    virtual void Lower() {}
    virtual void Stop() {}
    // The state from the status flags: lowering, raising, raised, lowered
    // (first match), else between.
    static std::uint16_t StateFromFlags(bool raised, bool lowered, bool raising, bool lowering);

protected:
    std::unique_ptr<CMCCtrlBitmap> MakeClone() const override;
};

class CMCCtrlElevator51 : public CMCCtrlElevator {
public:
    CMCCtrlElevator51(CCommManual* channel, char keyChar);
    void Raise() override;
    void Lower() override;
    void Stop() override;
    void Draw(IMCCanvas& canvas) override;
    std::unique_ptr<CMCControl> CloneAt(int x, int y, char indexChar) override;

protected:
    std::unique_ptr<CMCCtrlBitmap> MakeClone() const override;

private:
    CCommManual* m_channel;
};
