#pragma once
// CGasAdsReportGen: the report run of one gas-adsorption sample. The
// constructor does the whole run:
//
// 1. the data set of the sample, first in the list (also when it could not
//    be built: the problem becomes a line of the error report);
// 2. the data sets of the overlay samples named in the report options' 25
//    slots, in slot order (a bare name is looked for in the sample's
//    folder; a file that does not exist is a problem line, an existing file
//    that cannot be opened as a sample is left out silently);
//    without a document the run ends here (interactive editors use the
//    generator only for its data sets);
// 3. every selected report type that is available, in report-list order:
//    n = GetUsedSampleCount, DoInitReport(list, n);
// 4. a selected type whose initialisation succeeded but that gives no
//    output items is a problem line;
// 5. the error report "Error Report" when there are problem lines;
// 6. one report of the document per output item (one report holding the
//    not-generated note for a type whose initialisation failed), each with
//    its header block filled by CGasAdsReportHeader.
//
// Unavailable selected report types are skipped, and every later selected
// one is still visited: the positions are those of the available selected
// types only.
//
// The generator is itself the GADList the report types receive. It owns the
// overlay samples and the data sets; the main sample belongs to the caller
// and must outlive it.

#include <array>
#include <memory>
#include <vector>

#include "datafiles/ReportRunPurpose.h"
#include "foundation/CStr.h"
#include "reports/framework/GAD.h"

class CGasAdsReportHeader;
class CReportModel;
class CReportType;

class CGasAdsReportGen : public GADList {
public:
    static constexpr int kOverlaySlots = 25;
    static constexpr std::uint32_t kErrorColumnId = 48000;
    enum EProblem : int { kOverlayMissing = 0, kNoOutput = 1, kDataSetProblem = 2 };

    // With a document: the whole run, made for the purpose (the report
    // types read it from the list, GetRunPurpose). Without: only the data
    // sets.
    CGasAdsReportGen(IReportSample& sample, CReportModel* model, IReportSampleOpener& opener,
                     EReportRunPurpose purpose = EReportRunPurpose::kUnattended);
    ~CGasAdsReportGen() override;

    // Composes one problem text and appends it when it is not empty.
    void AddProblem(int kind, const IReportSample* sample, const CStr& text, int dataCode);
    const std::vector<CStr>& GetProblems() const { return m_problems; }
    IReportSample* GetOverlaySample(int slot) const;
    // What building the sample's own data set gave: 0, or the collected
    // data's problem code (1 to 3: its points are not the sample's reduced
    // isotherm; a code above those names a lesser problem, such as a
    // smoothing that could not be done).
    int GetMainDataCode() const { return m_mainDataCode; }
    // The selected report types the run visits, in report-list order.
    const std::vector<CReportType*>& GetVisitedTypes() const { return m_visited; }

private:
    void BuildDataSets(IReportSampleOpener& opener);
    void SelectReportTypes();
    void AddErrorReport(CReportModel& model);
    void FillHeader(CReportModel& model, class CReportTypeData& report, bool& ok);
    void Produce(CReportModel& model);
    // The header writer of the run, made once for every report.
    const CGasAdsReportHeader& Header();

    IReportSample& m_sample;
    std::array<std::unique_ptr<IReportSample>, kOverlaySlots> m_overlays;
    std::vector<CStr> m_problems;
    std::vector<CReportType*> m_visited;
    std::vector<bool> m_initialised;
    std::unique_ptr<CGasAdsReportHeader> m_header;
    int m_mainDataCode = 0;
};
