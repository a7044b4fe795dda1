/*
 * Turns the messages about a running script into the texts and the percent a window draws. Most
 * handlers only store what a message says; Refresh then works out the percent and the step text
 * from the stored state, count and index, so these must be set before it runs. For a timed step a
 * one-shot timer calls OnTimer, which renews just the step text from the stopwatch.
 */
#include "scripttest/CScrWndStatus.h"

#include "analysisscripts/CScrAnlScript.h"
#include "analysisscripts/CScrAnlStep.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/UserLocale.h"

#include <algorithm>

CScrWndStatus::CScrWndStatus() = default;

CScrWndStatus::~CScrWndStatus()
{
    m_timer.Stop();
}

void CScrWndStatus::Invalidate() const
{
    if (m_invalidate)
        m_invalidate();
}

CStr CScrWndStatus::GetLabel(int i) const
{
    if (i == 0)
        return CStr(kScriptLabel);
    if (i == 1 && IsServiceMode())
        return CStr(kStepLabel);
    return CStr();
}

CStr CScrWndStatus::GetValue(int i) const
{
    return i == 0 || i == 1 ? m_values[i] : CStr();
}

bool CScrWndStatus::HasStep() const
{
    // Checks the index against the script's own step count, whereas Refresh compares it with
    // m_steps, the count the channel reported.
    return m_script && m_step < m_script->GetStepCount();
}

bool CScrWndStatus::StepTimes(double& seconds, double& minutes) const
{
    seconds = minutes = 0;
    const CScrAnlStep* step = HasStep() ? m_script->GetStep(m_step) : nullptr;
    if (!step)
        return false;
    step->GetWaitSeconds(seconds);
    step->GetWaitMinutes(minutes);
    return seconds > 0 || minutes > 0;
}

CStr CScrWndStatus::StepText() const
{
    const CScrAnlStep* step = HasStep() ? m_script->GetStep(m_step) : nullptr;
    if (!step)
        return CStr();
    CFormat text(u"%d %s");
    // Steps count from 0 inside and from 1 on screen: index 4 shows as 5.
    text % (m_step + 1) % step->GetListText();
    return text.Str();
}

void CScrWndStatus::OnScript(const CStr& name, const CScrAnlScript* script)
{
    m_values[0] = name;
    m_script = script;
    Invalidate();
    Refresh();
}

void CScrWndStatus::OnStepCount(std::uint16_t count)
{
    m_steps = count;
}

void CScrWndStatus::OnScriptState(std::int32_t state)
{
    m_state = state;
}

void CScrWndStatus::OnPaused(bool paused)
{
    m_paused = paused;
    // The stopwatch is touched only when its state differs, so a repeated message leaves it alone.
    if (paused && !m_watch.IsStopped())
        m_watch.Pause();
    else if (!paused && m_watch.IsStopped())
        m_watch.Resume();
}

void CScrWndStatus::OnStep(std::uint16_t index)
{
    m_step = index;
    m_watch.Start();
    double seconds = 0;
    double minutes = 0;
    if (!HasStep())
        return;
    if (StepTimes(seconds, minutes))
        OnPromptState(true);
    StartStepTiming();
}

void CScrWndStatus::OnPromptState(bool flag)
{
    double seconds = 0;
    double minutes = 0;
    // Restarts the stopwatch, so a timed step counts from its prompt; a false flag changes
    // nothing.
    if (flag && m_state == kRunning && StepTimes(seconds, minutes)) {
        m_timer.Start(kTickMs);
        m_watch.Start();
    }
}

void CScrWndStatus::StartStepTiming()
{
    double seconds = 0;
    double minutes = 0;
    if (!StepTimes(seconds, minutes)) {
        m_durationMs = 0;
        return;
    }
    m_timer.Start(kTickMs);
    // Seconds win when both are set; 1.5 minutes become 90000 ms.
    m_durationMs = seconds > 0 ? static_cast<std::uint32_t>(seconds * 1000.0)
                               : static_cast<std::uint32_t>(minutes * 60000.0);
}

CStr CScrWndStatus::FormatTiming(bool seconds) const
{
    const double unit = seconds ? 1000.0 : 60000.0;
    const double duration = m_durationMs / unit;
    // Capped at the duration: 31200 ms into a 30000 ms step still reads 30 of 30.
    const double elapsed = std::min(m_watch.Elapsed() / unit, duration);
    // Whole seconds, minutes to a tenth, in the user's decimal point (a
    // comma reader sees "1,5 of 10,0 minutes").
    const int decimals = seconds ? 0 : 1;
    CFormat text{CStr(seconds ? kSecondsFormat : kMinutesFormat)};
    text % (m_step + 1) % FixedDecimalsText(elapsed, decimals) % FixedDecimalsText(duration, decimals);
    return text.Str();
}

void CScrWndStatus::Refresh()
{
    // Only a timed step starts the timer again below, so untimed, finished and idle states get no
    // ticks.
    m_timer.Stop();
    if (m_state == kRunning && m_script) {
        if (m_step >= m_steps) {
            m_step = 0;
            m_progressText = u"100% of Steps Complete"_s;
            m_percent = 100;
            // m_stepText still holds the text of the last running refresh, so the last step stays
            // in view. The state is now finished, so another Refresh clears it unless a running
            // state arrives first.
            m_values[1] = m_stepText;
            m_state = kFinished;
            Invalidate();
            return;
        }
        // Integers: 53 of 100 steps are 53 %.
        m_percent = m_steps == 0 ? 0 : static_cast<int>(std::uint32_t(m_step) * 100u / m_steps);
        CFormat progress(u"%d%% of Steps Complete");
        progress % m_percent;
        m_progressText = progress.Str();
        m_stepText = StepText();
        if (HasStep()) {
            // Must come before FormatTiming, which shows the duration set here.
            StartStepTiming();
            double seconds = 0;
            double minutes = 0;
            StepTimes(seconds, minutes);
            if (seconds > 0)
                m_stepText = FormatTiming(true);
            else if (minutes > 0)
                m_stepText = FormatTiming(false);
        }
        m_values[1] = m_stepText;
        Invalidate();
        return;
    }
    // Reached when nothing runs or no script is known; the name in m_values[0] stays.
    m_values[1].Empty();
    m_progressText.Empty();
    m_percent = 0;
    m_paused = false;
    Invalidate();
}

void CScrWndStatus::OnTimer(int)
{
    if (m_paused)
        return; // the next refresh starts the timer again
    // The timer fires once per start, so each tick has to arm the next.
    m_timer.Start(kTickMs);
    double seconds = 0;
    double minutes = 0;
    if (!StepTimes(seconds, minutes))
        return;
    const CStr text = FormatTiming(seconds > 0);
    if (!text.IsEmpty()) {
        m_values[1] = text;
        Invalidate();
    }
}
