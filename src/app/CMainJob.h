#pragma once
// CMainJob: the program's main job when it runs headless. It takes unit 1
// from the settings (the simulated analyzer for a demonstration serial,
// else TCP to the configured analyzer address), runs one analysis on port 1
// over the current event loop, reduces the points with the BET method and
// writes the report to the output stream and the program log. Progress
// lines go to the output too; a failure goes to the error stream and the log.
//
// In the program (`porosa --demo`) the model installs its analysis path:
// the run's sample is made first and analysed by the unit's standard
// analysis, the points come from the saved sample file, and the sample's
// reports are written beside it as PDF; both paths end the output. Without
// a path the job drives the analyzer itself (CDemoAnalysisRun), and with a
// recorder that run is kept as a sample file with its reports. An output
// that cannot be written (a closed pipe, a full device) makes the job fail
// once it has ended.

#include <cstdint>
#include <iosfwd>

#include "app/CDemoAnalysisRun.h"
#include "app/IDemoAnalysisPath.h"
#include "app/IDemoRunRecorder.h"

namespace os {
class CIniFile;
class IEventLoop;
}

class CMainJob {
public:
    // Exit codes.
    static constexpr int kSuccess = 0;
    static constexpr int kFailed = 1;

    CMainJob(os::IEventLoop& loop, const os::CIniFile& settings, std::ostream& out, std::ostream& err);

    SAnalysisRunSettings& RunSettings() { return m_run; }
    // The analyzer's TCP port (the analyzer's own port unless a test points
    // the job at a loopback peer).
    void SetAnalyzerPort(std::uint16_t port) { m_analyzerPort = port; }
    // Keeps the finished run (null: the text report only).
    void SetRecorder(IDemoRunRecorder* recorder) { m_recorder = recorder; }
    // Runs the analysis through the program's analysis (null: the job's own run).
    void SetAnalysisPath(IDemoAnalysisPath* path) { m_path = path; }
    // Runs the job to its end; returns the exit code.
    int Run();

private:
    void Print(const std::string& line);
    int Failure(const std::string& message);
    int Finish(const CUnitLinkChoice& unit, const std::vector<SMeasuredPoint>& points, const SDemoRunFiles* files);

    os::IEventLoop& m_loop;
    const os::CIniFile& m_settings;
    std::ostream& m_out;
    std::ostream& m_err;
    SAnalysisRunSettings m_run;
    // errno of the first failed write to the output (0: none). The job still
    // runs to its end and logs everything, then fails.
    int m_outError = 0;
    std::uint16_t m_analyzerPort;
    IDemoRunRecorder* m_recorder = nullptr;
    IDemoAnalysisPath* m_path = nullptr;
};
