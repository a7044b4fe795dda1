#pragma once
// CDegasStatusRows: what the degas status view shows and does, without a
// window: one row per degas position (0 to 11) with the sample file, the
// state text the analyzer reports, and three buttons: cancel (id 100 + n,
// question 8370, message 17), skip (200 + n, question 8369, message 19)
// and the state action (300 + n: message 19 when its caption is text 30214
// or 30248, else message 20, without a question).
//
// Button rule by state: 0, 1, 2 all three disabled; 18 skip and cancel
// disabled, the action captioned 30248 and enabled; 15 the same with 30214
// and the state text blinking (500 ms shown, 500 ms hidden) until another
// state comes; any other state skip and cancel enabled, the action
// captioned 30247 and enabled only for 11, 12 and 13.
//
// It observes the operation channel directly, independent of the degas
// system; its view (src/degas_ui) redraws on every change.

#include <array>
#include <cstdint>
#include <functional>

#include "foundation/CStr.h"
#include "link/CCommOperationNotify.h"
#include "link/CTimeOneShot.h"

class CDegasStatusRows : public CCommOperationNotify, public CTimeOneShotEvH {
public:
    static constexpr int kPositions = 12;
    static constexpr std::uint32_t kBlinkMs = 500;
    enum : int { kCancelBase = 100, kSkipBase = 200, kActionBase = 300 };
    static constexpr int kTextAction = 8524;       // the action button's first caption
    static constexpr int kTextSkip = 8526;
    static constexpr int kTextCancel = 8527;
    static constexpr int kTextResume = 30214;      // state 15
    static constexpr int kTextAction20 = 30247;    // running states
    static constexpr int kTextContinue = 30248;    // state 18

    struct SButton {
        CStr caption;
        bool enabled = false;
    };
    struct SRow {
        CStr file;
        CStr state;
        SButton cancel;
        SButton skip;
        SButton action;
    };

    // Attaches to the channel (which reports every position at once) and
    // starts the blink timer.
    explicit CDegasStatusRows(CCommOperation* channel);
    ~CDegasStatusRows() override;

    const SRow& GetRow(int position) const { return m_rows[static_cast<std::size_t>(position)]; }
    bool IsBlinking(int position) const { return m_blink[static_cast<std::size_t>(position)]; }
    // A button was pressed; ask answers a question (true: Yes).
    void OnButton(int id, const std::function<bool(const CStr& question)>& ask);
    // Called after every change (the view repaints and sets its buttons).
    void SetChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    void OnDegasPortTexts(int position, const CStr& file, const CStr& sampleId) override;
    void OnDegasPortStatus(int position, std::uint8_t state, const CStr& text) override;
    void OnTimeOut() override;

private:
    void Changed();

    std::array<SRow, kPositions> m_rows;
    std::array<CStr, kPositions> m_saved;
    std::array<bool, kPositions> m_blink{};
    std::array<bool, kPositions> m_hidden{};
    CTimeOneShot m_timer;
    std::function<void()> m_changed;
};
