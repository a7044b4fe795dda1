#pragma once
// CDegasStatusView: the window in which the user follows the analyzer's
// twelve degas positions: one row per position (number, sample file, state
// text, each value after its label) with the cancel, skip and state-action buttons of CDegasStatusRows.
// Rows are 3 dialog-font lines high; the labels take 6 average character
// widths, the values 16; the buttons sit 45, 30 and 15 character widths
// from the right edge (action, skip, cancel), 12 wide. The view never
// draws smaller than 120 characters by 36 lines plus 2 pixels.

#include "degas/CDegasStatusRows.h"
#include "forms/CKVDrawView.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Painting.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCommOperation;

class CDegasStatusView : public CKVDrawView {
public:
    // Texts in the text colour on the background colour (the unit's
    // configured "ForeColor" and "BackColor").
    CDegasStatusView(CKVViewFrame* frame, CCommOperation* channel, ui::SColour text = ui::SColour{0, 0, 0},
                     ui::SColour background = ui::SColour{255, 255, 255});
    // A configured colour (red | green << 8 | blue << 16).
    static ui::SColour ColourFromConfig(std::uint32_t rgb);
    ~CDegasStatusView() override;

    static int GetMinWidth();
    static int GetMinHeight();
    void Draw(ui::IPainter& painter, int width, int height) override;
    void OnSized(int type, int width, int height) override;

    CDegasStatusRows& GetRows() { return *m_rows; }
    // Presses a button as the user would (tests); questions go to the user.
    void PressButton(unsigned id);
    // Answers the questions in tests instead of a message box.
    void SetQuestionHandler(std::function<bool(const CStr&)> ask) { m_ask = std::move(ask); }

private:
    class CButtonListener;
    void Layout(int width, int height);
    void UpdateButtons();

    std::unique_ptr<CDegasStatusRows> m_rows;
    std::vector<std::unique_ptr<CButtonListener>> m_listeners;
    std::function<bool(const CStr&)> m_ask;
    int m_width = 0;
    int m_height = 0;
    ui::SColour m_text;
};

// The status window's view factory (a frame interface made on the frame).
CKVFrameInterface* MakeDegasStatusView(CCommOperation* channel, CKVViewFrame* frame, std::uint32_t textColour,
                                       std::uint32_t backColour);
