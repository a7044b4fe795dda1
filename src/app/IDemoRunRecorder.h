#pragma once
// IDemoRunRecorder: what the headless job does with a finished analysis
// beyond its text report. The program keeps the run as a sample file in
// the data root's samples folder and writes the sample's reports beside it
// as PDF (the model installs its recorder; the shell library cannot reach
// the sample and report libraries). Without a recorder the job reports on
// its output only.

#include "app/CDemoAnalysisRun.h"
#include "app/CUnitLinkChoice.h"
#include "calc/CNumBETCalculation.h"

#include <memory>
#include <string>
#include <vector>

struct SDemoRunFiles {
    std::string sample;         // the sample file written
    std::string report;         // the PDF file of its reports
    std::vector<std::string> reports; // names of the reports written, in order
    // The BET result of the reports written, when they hold one, and its
    // fit range: the text report prints it, so the printed lines and the
    // PDF give one reduction of the run.
    std::shared_ptr<const CNumBETCalculation> bet;
    double betLow = 0.0;
    double betHigh = 0.0;
};

class IDemoRunRecorder {
public:
    virtual ~IDemoRunRecorder() = default;
    // Keeps the run; true with files filled, else false with why set.
    virtual bool Record(const CUnitLinkChoice& unit, const SAnalysisRunSettings& settings,
                        const std::vector<SMeasuredPoint>& points, SDemoRunFiles& files, std::string& why) = 0;
};
