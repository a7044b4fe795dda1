#pragma once
// IDemoAnalysisPath: how the headless job runs its analysis in the
// program: the model makes the run's sample as File > New Sample makes one,
// hands it to the unit's standard analysis (the wizard the unit menu opens,
// its running state fetching every point into the sample file) and, once
// the port is finished, reads the points back from the saved file; then it
// writes the sample's reports beside it as PDF. The shell library cannot
// reach the analysis, sample and report libraries, so the model installs it
// (C5130App for --demo); a shell without one runs its own direct analysis
// (CDemoAnalysisRun).

#include "app/CDemoAnalysisRun.h"
#include "app/CUnitLinkChoice.h"
#include "app/IDemoRunRecorder.h"

#include <functional>
#include <string>
#include <vector>

namespace os {
class IEventLoop;
}

class IDemoAnalysisPath {
public:
    using Reporter = std::function<void(const std::string&)>;
    virtual ~IDemoAnalysisPath() = default;
    // Runs the analysis of a new sample on the unit's port (settings.port,
    // 0-based) on the loop; progress lines go to progress. True with the
    // sample file's points (as its collected data reduce them) and
    // files.sample set; else false with why set.
    virtual bool Run(os::IEventLoop& loop, const CUnitLinkChoice& unit, const SAnalysisRunSettings& settings,
                     const Reporter& progress, std::vector<SMeasuredPoint>& points, SDemoRunFiles& files,
                     std::string& why) = 0;
    // Writes the analysed sample's reports beside it as PDF (files.report,
    // files.reports); false with why set.
    virtual bool WriteReports(SDemoRunFiles& files, std::string& why) = 0;
};
