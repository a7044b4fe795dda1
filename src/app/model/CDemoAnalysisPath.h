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
// A run an earlier program run left on the unit is settled first: one cut
// short (the program or the unit lost under it) is in review and holds its
// port; the job names it and its file and closes the review as the
// analysis window's Close does. The job's sample is made only once the
// port is the job's, so a refused start leaves no new file.
//
// Progress lines: the analysis started (once the analyzer's status shows
// the port's run), every point count that reached the file, the analysis
// complete. Failures: the unit not running in time, no free port, a
// selection the check refuses, an analysis that does not finish within the
// run's time-out, a unit lost under the run (its analyzer stopped
// answering: the message names the unit and the points the sample file
// keeps), a run the analyzer cut short by a restart (the points kept and
// the file) and a start lost with a link reset.

#include "app/IDemoAnalysisPath.h"
#include "app/model/CDemoSampleRecorder.h"

#include <memory>

class CAnalysisWizard;
class CInstrumentSystemBase;
class CStandardAnalysisController;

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

    // Why a run whose wizard reached the review did not complete (the
    // text the user was told): its start never reached the analyzer
    // (41977), or the analyzer restarted under it and no longer holds it
    // (41993, naming the points the sample file keeps and the file).
    // Empty for a run that completed.
    static std::string RunEndedShort(const CAnalysisWizard& wizard, int port, const CFileSpec& sample);
    // Whether the analyzer took the port's start: a status since showed
    // the port's run.
    static bool HasAnalyzerTakenStart(const CAnalysisWizard& wizard, int port);
    // Whether a wizard's run that came back with the unit still settles: it
    // waits for the analyzer's first status, or has ended and waits for its
    // move to the review.
    static bool IsSettling(const CAnalysisWizard& wizard);

private:
    // Settles the runs an earlier program run left on the unit: a review of
    // a run cut short is named and closed; a run the analyzer still measures
    // on the job's port fails the job (why says so).
    bool TakeUpEarlierRuns(os::IEventLoop& loop, CStandardAnalysisController& standard,
                           const std::weak_ptr<CInstrumentSystemBase*>& alive, const CUnitLinkChoice& unit, int port,
                           const Reporter& progress, std::string& why);

    CDemoSampleRecorder m_recorder;
    CFileSpec m_sample;
};
