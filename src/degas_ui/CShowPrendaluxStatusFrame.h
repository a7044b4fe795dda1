#pragma once
// CShowPrendaluxStatusFrame: the child frame of an external degas unit's
// status window, one per unit. It opens at (20, 5) to (783, 600) or where
// the user left it (the placement "QDVStatusWndLoc" in section
// "PrendaluxWnd" of the settings file), keeps its view at least 763 by 595,
// saves its placement when it closes and owns itself: closed by the user or
// with the main window, it tells its unit and goes from the event loop.

#include <memory>

#include "datafiles/CSavedWindowPlacement.h"
#include "forms/CKVViewFrame.h"

class CPrendalux;
class CShowPrendaluxStatusDlg;

class CShowPrendaluxStatusFrame : public CKVViewFrame, public IPlacedWindow {
public:
    static constexpr int kDefaultLeft = 20, kDefaultTop = 5, kDefaultRight = 783, kDefaultBottom = 600;

    // Makes the unit's window (null without a window layer).
    static CShowPrendaluxStatusFrame* CreateForUnit(CPrendalux& unit);
    ~CShowPrendaluxStatusFrame() override;

    CShowPrendaluxStatusDlg* GetView() const { return m_view.get(); }
    void RecalcLayout() override;
    void OnCloseFrame() override;
    void OnWindowDestroyed() override;
    // Brings the frame to the front.
    void Raise();

    // IPlacedWindow
    bool GetPlacement(SWindowPlacement& placement) override;
    void SetPlacement(const SWindowPlacement& placement) override;
    void Show(std::int32_t showCmd) override;
    void Update() override;

private:
    CShowPrendaluxStatusFrame();
    void DeleteLater();

    std::unique_ptr<CShowPrendaluxStatusDlg> m_view;
    CSavedWindowPlacement m_placement;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_deleting = false;
};
