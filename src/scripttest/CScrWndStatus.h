#pragma once
// CScrWndStatus: what the script status window shows while an instrument
// script runs: the script's name, the current step with its elapsed and
// total time, and the share of completed steps ("%d%% of Steps Complete").
// It follows the script channel's status; the window (scripttest_ui's
// CScrStatusView) draws GetLabel, GetValue, GetProgressText and GetPercent
// and is told to redraw through the invalidate callback.
//
// The percent is step index * 100 / number of steps in integers, so 53 of
// 100 steps show 53 (a single-precision product truncated would show 52).
// A timed step (a seconds or minutes duration) shows its elapsed time,
// updated every 500 ms and never beyond the duration; pausing stops the
// stopwatch and the updates.

#include "foundation/CStr.h"
#include "link/CTimeOneShot.h"

#include <cstdint>
#include <functional>

class CScrAnlScript;

class CScrWndStatus {
public:
    static constexpr std::uint32_t kTickMs = 500;
    static constexpr int kScriptLabel = 9672; // "Script:"
    static constexpr int kStepLabel = 2184;   // "Step:"
    static constexpr int kSecondsFormat = 2750;
    static constexpr int kMinutesFormat = 2751;
    enum EState { kNotRunning = 0, kRunning = 1, kFinished = 2 };

    CScrWndStatus();
    ~CScrWndStatus();
    CScrWndStatus(const CScrWndStatus&) = delete;
    CScrWndStatus& operator=(const CScrWndStatus&) = delete;

    // The channel's status, in the order the channel tells it.
    void OnScriptState(std::int32_t state);
    void OnPaused(bool paused);
    void OnStep(std::uint16_t index);
    void OnStepCount(std::uint16_t count);
    void OnPromptState(bool flag);
    // After every status message.
    void Refresh();
    // A script announced: its name and steps (not owned; null for none).
    void OnScript(const CStr& name, const CScrAnlScript* script);

    // What the window draws; label 1 only in service mode, indexes above 1 empty.
    CStr GetLabel(int i) const;
    CStr GetValue(int i) const;
    const CStr& GetProgressText() const { return m_progressText; }
    int GetPercent() const { return m_percent; }
    bool IsPaused() const { return m_paused; }
    std::int32_t GetState() const { return m_state; }
    bool IsTiming() const { return m_timer.IsActive(); }
    void SetInvalidate(std::function<void()> invalidate) { m_invalidate = std::move(invalidate); }

    void OnTimer(int);

private:
    void Invalidate() const;
    bool HasStep() const;
    bool StepTimes(double& seconds, double& minutes) const;
    void StartStepTiming();
    CStr FormatTiming(bool seconds) const;
    CStr StepText() const;

    CStr m_values[2];
    CStr m_progressText;
    int m_percent = 0;
    std::uint16_t m_step = 0;
    std::uint16_t m_steps = 65535;
    bool m_paused = false;
    std::int32_t m_state = kNotRunning;
    CStr m_stepText;
    const CScrAnlScript* m_script = nullptr;
    CTimeIDOneShot<CScrWndStatus, int> m_timer{this, 0};
    CElapsedTicks m_watch;
    std::uint32_t m_durationMs = 0;
    std::function<void()> m_invalidate;
};
