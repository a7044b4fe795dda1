#pragma once
// The report run of a gas-adsorption sample document: the binding of the
// sample and its collected data to the report framework's data sets
// (IReportSample), the opener of overlay samples, and the run of the
// sample's report options into a document (GenerateGasAdsReports; the run
// from a file to its destination is SampleReportRun.h).
//
// It lives here, above the sample, collected-data and report framework
// libraries, because it needs all three: the framework sits below the
// sample library and reaches a sample only through IReportSample.
//
// Data set of a sample: the collected data reduce the isotherm
// (CGasAdsCollectedData::BuildGADData); the rows in use become the data
// set's isotherm points, every collected row its all-points table (for the
// cycles). A point's exclusion bits are carried over report by report: the
// collected table numbers them over its own report list, the data set over
// the data-reduction report types of the sample's options.
//
// Reduction status to data-problem code: a Po that was not usable (an
// analysis temperature from Po below 0, or a Po not above 0) and a
// reduction that could not be done are code 1; its text says which of the
// two it was (text 6255 with the mean Po for Po, text 8227 for a missing or
// unusable sample mass, free space or adsorptive: blaming Po then would send
// the user to the wrong setting). A failed smoothing leaves the unsmoothed
// points in use: code 4 (text 8226), so that the reports asked for a smoothed
// isotherm say that theirs is not; the points stay usable (a thickness
// curve, for one, is still written from them).

#include <functional>
#include <memory>

#include "datafiles/ReportRunPurpose.h"
#include "reports/framework/GAD.h"

class CGasAdsCollectedData;
class CGasAdsReportOpt;
class CGasAdsSample;
class CReportModel;

class CGasAdsReportSample : public IReportSample {
public:
    // Over a sample the caller keeps, with the options its report-options
    // part hands in.
    CGasAdsReportSample(CGasAdsSample& sample, CGasAdsReportOpt& options);
    // Over a sample the caller keeps, with the options of its report-options
    // part (none when the sample has no CSampleReportOptions).
    explicit CGasAdsReportSample(CGasAdsSample& sample);
    // Over a sample it owns (an overlay), likewise.
    explicit CGasAdsReportSample(std::unique_ptr<CGasAdsSample> sample);
    ~CGasAdsReportSample() override;

    CFileSpec GetFileSpec() const override;
    CReportOptionsBase* GetReportOptions() const override;
    int BuildDataSet(GAD& set) override;
    CStr GetDataProblemText(int code) const override;
    CStr GetIdentificationText() const override;
    CStr GetDescriptionLine(int n) const override;
    double GetSampleDensity() const override;
    double GetSampleMass() const override;
    std::size_t GetCollectedPointCount() const override;
    void SetCollectedPointExcluded(std::size_t row, std::uint16_t reportId, bool excluded) override;
    bool GetCompressibility(double pressure, double temperature, double& z, double& temperatureUsed) const override;
    void FillHeaderFacts(SReportHeaderFacts& facts) const override;
    bool GetSubsetOptionFlag(int flag) const override;
    bool GetFreeSpaces(double& ambient, double& analysis) const override;
    // The measured Po points of the collected data's Po type.
    std::vector<double> GetSaturationReadings() const override;
    std::vector<SSaturationReading> GetTimedSaturationReadings() const override;
    // The saturation pressures of the first and last point of the
    // adsorptive's saturation-pressure-versus-temperature list (mmHg), the
    // lower one first; false when the list is empty.
    bool GetSaturationPressureLimits(double& low, double& high) const override;
    // 1 for entered isotherm points (the sample information's collected-data type).
    int GetSampleModeSwitch() const override;
    bool IsAdsorptiveSupercritical() const override;
    bool GetPointTableSwitch() const override;
    double GetAdsorptiveMolecularWeight() const override;
    // The Po source's ambient temperature, the adsorptive's molecular
    // weight and, for this program's own model, the upper stem volume.
    SScriptFacts GetScriptFacts() const override;
    ScriptData GetScriptData() const override;
    // The options report: each section that lists settings under its
    // heading (sample information, tube, degas conditions, analysis
    // conditions, adsorptive), labels shown and the target pressure table
    // included. A section with nothing to list gets no heading.
    CReportDataItemBase* AddOptionsListing(CReportTypeData& report, CReportModel& model,
                                           CReportDataItemBase* previous) override;
    // The sample-log report: the log's table (previous without a log).
    CReportDataItemBase* AddSampleLogTable(CReportTypeData& report, CReportModel& model,
                                           CReportDataItemBase* previous) override;

    // The data-problem code of a reduction status (see above).
    static constexpr int kDataUnsmoothed = 4;
    static int DataProblemOfStatus(int status);

    CGasAdsSample& GetSample() const { return *m_sample; }

private:
    CGasAdsCollectedData* Collected() const;

    std::unique_ptr<CGasAdsSample> m_owned;
    CGasAdsSample* m_sample;
    CGasAdsReportOpt* m_options;
    // The reduction status of the last data set built.
    int m_lastStatus = 0;
};

// Opens overlay samples read-only in the main sample's file manager.
class CGasAdsSampleOpener : public IReportSampleOpener {
public:
    explicit CGasAdsSampleOpener(const CGasAdsSample& main) : m_main(main) {}
    std::unique_ptr<IReportSample> OpenSample(const CFileSpec& path) override;

private:
    const CGasAdsSample& m_main;
};

// The report run of the sample with the options its report-options part
// hands in, into the document, made for that purpose (CGasAdsReportGen over
// the binding and the opener).
void GenerateGasAdsReports(CGasAdsSample& sample, CGasAdsReportOpt& options, CReportModel& report,
                           EReportRunPurpose purpose);

// The data sets of the sample and its overlays, as a report run builds
// them (no report calculated), for an interactive editor that keeps them
// while it is open: the list holds the binding of the sample, which must
// outlive it. The list's reports are made unattended: a window in which the
// user works at a report asks through its own consent session.
std::shared_ptr<GADList> BuildGasAdsDataSets(CGasAdsSample& sample);

// The text the report headers show for the present sign-in in
// secure-account mode (the accounts library gives it; the program wires it
// in). Empty without one. An empty function clears it.
using SignInDescriptionSource = std::function<CStr()>;
void SetSignInDescriptionSource(SignInDescriptionSource source);

// The selected report types of the sample's options that are available,
// in report-list order (what a run produces reports for).
int CountGasAdsReports(const CReportOptionsBase& options);
