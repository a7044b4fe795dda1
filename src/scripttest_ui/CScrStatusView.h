#pragma once
// CScrStatusView: the script status window's view: one row with the
// script's name and the current step (or its timing), and under it a
// progress bar with the share of completed steps, dark blue while the
// script runs and dark red while it is paused. It draws what its
// CScrWndStatus holds and redraws when the status says so. Its texts and
// background take the unit's status-view colours. The "Step:" label shows
// only in service mode, so the view redraws as soon as that mode changes.

#include "forms/CKVDrawView.h"
#include "foundation/COptionKeyNotify.h"

#include <cstdint>

class CScrWndStatus;

// The status pane's text and background colour: black on white unless the
// unit's configuration sets others.
struct SScrStatusColours {
    ui::SColour text{0, 0, 0};
    ui::SColour background{255, 255, 255};
};

class CScrStatusView : public CKVDrawView, public COptionKeyNotify {
public:
    static constexpr ui::SColour kRunningBar{0, 0, 128};
    static constexpr ui::SColour kPausedBar{192, 0, 0};

    using SColours = SScrStatusColours;
    // Colours as a unit's configuration stores them: red | green << 8 | blue << 16.
    static SColours FromConfig(std::uint32_t text, std::uint32_t background);

    CScrStatusView(CKVViewFrame* frame, CScrWndStatus& status, const SColours& colours = {});
    ~CScrStatusView() override;
    void Draw(ui::IPainter& painter, int width, int height) override;
    // 86 average character widths; 0.8 of six lines.
    static int GetMinWidth();
    static int GetMinHeight();
    void OnOptionKeyChanged(int number, bool state) override;

private:
    CScrWndStatus& m_status;
    ui::SColour m_text;
};
