#pragma once
// CGasAdsStatusData: what the analysis status views show of each listed
// port: sample name, state (0 to 3 and its percentage, error flag), point
// counts, the last point (pressure, relative pressure, quantity adsorbed),
// Po, elapsed time and the port's message, as display texts. The views draw
// it; CStatusViewSnk fills it from the operation channel.
//
// Pressures and quantities arrive in base units and are shown in the user's
// current units (the pressure, relative pressure, quantity and Po
// formatters); each keeps its value so that Reformat shows it again after
// the user changes a unit, without waiting for the next status. The column
// captions carry the same unit texts.
//
// The port list has one entry per port index; only listed ports hold a
// record and every operation on another port does nothing.

#include "foundation/CStr.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CGasAdsStatusData {
public:
    struct SPortData {
        int port = 0;
        CStr sampleName, stateText, countsText, pressureText, relativeText, quantityText, poText, timeText, message;
        // The last values in base units, for showing them again in new units.
        struct SValue {
            bool valid = false;
            double value = 0.0;
        };
        SValue pressure, relative, quantity, po;
        bool error = false;
        int state = 0;             // phase 0 to 5 (EState); the analyzer's 3 arrives as 5
        std::uint16_t percent = 0; // of the current phase
        bool showThirdPhase = false; // the third phase's box shows
        // The analyzer's point counts (points so far, points requested), the
        // points the window holds (-1: it holds none of its own) and, while
        // it holds some, the points requested as last reported (the analyzer
        // reports none before the first point or after the run).
        struct SCounts {
            bool valid = false;
            std::uint16_t first = 0, second = 0, requested = 0;
            int held = -1;
        } counts;
        // The sample of the points a window holds (empty for none).
        CStr heldSample;
        // The sample the analyzer names for the port, else the one whose
        // points the window holds: the analyzer names none once the run has
        // ended, while the window still shows that run.
        const CStr& ShownSample() const { return sampleName.IsEmpty() ? heldSample : sampleName; }
        // Whether the port's line shows a run (its point and counts) rather
        // than its message: the analyzer runs it, or a window holds its points.
        bool ShowsRun() const { return state > 0 || counts.held >= 0; }
    };
    enum : int { kTextError = 2024, kTextIdle = 39520, kTextNotice = 2023 };
    // The phases the progress boxes show: preparation, free space, Po and
    // analysis, each running in its own state; 4 is taken as 5.
    enum EState : int {
        kStateIdle = 0,
        kStatePreparation = 1,
        kStateFreeSpace = 2,
        kStatePo = 3,
        kStateAnalysisAlias = 4,
        kStateAnalysis = 5,
    };

    // Lists ports 0 to portCount-1, or only the given indexes.
    explicit CGasAdsStatusData(int portCount);
    CGasAdsStatusData(int portCount, const std::vector<int>& listed);
    // Lists only that port (a single-port analysis).
    void SetSinglePort(int port);

    const SPortData* GetPort(int port) const;
    std::vector<int> GetListedPorts() const;
    int GetPortCount() const { return static_cast<int>(m_ports.size()); }

    void SetSampleName(int port, const CStr& name);
    void SetPortState(int port, int state, bool error, std::uint16_t percent);
    // How full progress box 0 to 3 is (0 to 100) in that state.
    static int PhaseFill(int state, int box, int percent);
    void SetPointCounts(int port, bool valid, std::uint16_t first, std::uint16_t second);
    // The points a window fetched for the port, -1 for none. While set, the
    // points column counts them with the analyzer's points requested, so it
    // says what the window's port row says: the analyzer's own count runs
    // ahead of the points fetched.
    void SetHeldPoints(int port, int points);
    // The sample whose points the window holds for the port (empty: none).
    void SetHeldSample(int port, const CStr& name);
    void SetPressure(int port, bool valid, double mmHg);
    void SetRelativePressure(int port, bool valid, double value);
    void SetQuantityAdsorbed(int port, bool valid, double value);
    void SetSaturationPressure(int port, bool valid, double mmHg);
    void SetElapsedTime(int port, bool valid, std::uint16_t seconds);
    void SetMessage(int port, const CStr& text);
    // Whether the port's third phase box shows (stored; nothing redraws).
    void SetShowThirdPhase(int port, bool show);
    // Shows every kept value again in the current units.
    void Reformat();

    // The seven column captions (state, points, pressure, relative
    // pressure, quantity, Po, time) in the current units.
    static std::array<CStr, 7> GetCaptions();

    // Called after every change (the view repaints).
    void SetChanged(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    SPortData* Port(int port);
    static void FormatValues(SPortData& d);
    static void FormatCounts(SPortData& d);
    void Changed();

    std::vector<std::unique_ptr<SPortData>> m_ports;
    std::function<void()> m_changed;
};
