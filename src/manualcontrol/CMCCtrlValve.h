#pragma once
// CMCCtrlValve: a two-state valve (0 closed, 1 open) with a number label and
// the open, close and third commands; CMCCtrlValve51 sends them on the
// manual-command channel, as analysis-side or degas-side valve records.
// A command does not change the valve's state: the analyzer's next status
// does.

#include "manualcontrol/CMCControl.h"

class CCommManual;

class CMCCtrlValve : public CMCCtrlBitmap {
public:
    static constexpr unsigned kCmdOpen = 3540, kCmdClose = 3541, kCmdThird = 3542;

    CMCCtrlValve(bool vertical, bool hasMenu, char keyChar);

    SMCColour GetColour() const override { return CommandColour(m_state == 1); }
    void PrepareMenu(std::vector<SMCMenuItem>& items) const override;
    void DoDefaultAction() override;
    void OnKey(const SMCKey& key) override;
    void OnCommand(unsigned commandId) override;
    void Draw(IMCCanvas& canvas) override;
    SMCRect GetPaintRect() const override;
    std::unique_ptr<CMCControl> CloneAt(int x, int y, char indexChar) override;

    virtual void Open() {}
    virtual void Close() {}
    virtual void ThirdCommand() {}
    // Where the label goes, from the element's position.
    SMCSize GetLabelOffset() const;
    void SetName(const CStr& name) { m_name = name; }
    CStr GetLabel() const;
    bool IsVertical() const { return m_vertical; }

protected:
    std::unique_ptr<CMCCtrlBitmap> MakeClone() const override;

    bool m_vertical;
    bool m_hasMenu;
    CStr m_name;
};

class CMCCtrlValve51 : public CMCCtrlValve {
public:
    CMCCtrlValve51(CCommManual* channel, bool vertical, char keyChar, bool degasValve);
    void Open() override;
    void Close() override;
    void ThirdCommand() override;
    bool IsDegasValve() const { return m_degasValve; }

protected:
    std::unique_ptr<CMCCtrlBitmap> MakeClone() const override;

private:
    void Send(int list);
    bool m_degasValve;
    CCommManual* m_channel;
};
