#pragma once
// CDemoSampleRecorder: keeps a finished demonstration analysis the way the
// program keeps an analysis: a new sample in the data root's samples folder
// (named and identified as File > New Sample names it), whose analysis
// conditions carry the run's targets and saturation pressure, whose
// collected data hold the measured points with the unit, port and times,
// and whose report options select the reports such points support (the
// isotherm and BET). The sample's report run then
// fills a report document, which is written beside the sample as PDF
// through the report viewer's page drawing ("<sample>-report.PDF", the
// name a file destination gives).
//
// The points are stored as the entered points are: from the pressures and
// quantities adsorbed the doses are computed that reduce back to them with
// the run's Po and the conditions' free spaces, so every report reduces
// the sample's own data and finds the analyzer's quantities.
//
// The PDF needs a QApplication (the demonstration job runs on the offscreen
// platform, see main).

#include "app/IDemoRunRecorder.h"
#include "datafiles/CFileSpec.h"

class CDemoSampleRecorder : public IDemoRunRecorder {
public:
    // The run's sample before its analysis: made and saved as above with
    // status 8 and no points (path set); false with why.
    bool MakeSample(const CUnitLinkChoice& unit, const SAnalysisRunSettings& settings, CFileSpec& path,
                    std::string& why);
    // The reports of the analysed sample file, as PDF beside it.
    bool WriteReports(const CFileSpec& path, SDemoRunFiles& files, std::string& why);

    bool Record(const CUnitLinkChoice& unit, const SAnalysisRunSettings& settings,
                const std::vector<SMeasuredPoint>& points, SDemoRunFiles& files, std::string& why) override;
};
