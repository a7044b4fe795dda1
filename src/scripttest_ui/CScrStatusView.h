#pragma once
// CScrStatusView: the script status window's view: one row with the
// script's name and the current step (or its timing), and under it a
// progress bar with the share of completed steps, dark blue while the
// script runs and dark red while it is paused. It draws what its
// CScrWndStatus holds and redraws when the status says so.

#include "forms/CKVDrawView.h"

class CScrWndStatus;

class CScrStatusView : public CKVDrawView {
public:
    static constexpr ui::SColour kRunningBar{0, 0, 128};
    static constexpr ui::SColour kPausedBar{192, 0, 0};

    CScrStatusView(CKVViewFrame* frame, CScrWndStatus& status);
    ~CScrStatusView() override;
    void Draw(ui::IPainter& painter, int width, int height) override;
    // 86 average character widths; 0.8 of six lines.
    static int GetMinWidth();
    static int GetMinHeight();

private:
    CScrWndStatus& m_status;
};
