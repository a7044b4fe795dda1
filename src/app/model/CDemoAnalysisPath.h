#pragma once
// CDemoAnalysisPath: the demonstration job's analysis, run as the program
// runs one. It waits for the unit the start queue started (the
// demonstration unit runs on its simulated analyzer, a real one over TCP),
// makes the run's sample as File > New Sample does, and gives it to the
// unit's standard analysis: the wizard that Unit n > Standard Analysis
// opens takes the sample on the port, checks the selection and starts the
// port; its running state fetches every point into the sample file, which
// is saved after each; the port is finished and the wizard reaches the
// review, which the job closes. The points are then read back from the
// saved file, and its reports are written beside it as PDF.
//
// Progress lines: the analysis started, every point count that reached the
// file, the analysis complete. Failures: the unit not running in time, no
// free port, a selection the check refuses, an analysis that does not
// finish within the run's time-out, a unit lost under the run (its analyzer
// stopped answering: the message names the unit and the points the sample
// file keeps).

#include "app/IDemoAnalysisPath.h"
#include "app/model/CDemoSampleRecorder.h"

class CDemoAnalysisPath : public IDemoAnalysisPath {
public:
    // How long the job waits for the unit to start (a real analyzer may take
    // its connection and start-up exchange, 30 s and 90 s); a start that
    // failed and is not tried again ends the wait at once.
    static constexpr int kUnitStartWaitMs = 150000;

    bool Run(os::IEventLoop& loop, const CUnitLinkChoice& unit, const SAnalysisRunSettings& settings,
             const Reporter& progress, std::vector<SMeasuredPoint>& points, SDemoRunFiles& files,
             std::string& why) override;
    bool WriteReports(SDemoRunFiles& files, std::string& why) override;

private:
    CDemoSampleRecorder m_recorder;
    CFileSpec m_sample;
};
