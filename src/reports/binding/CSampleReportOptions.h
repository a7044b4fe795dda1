#pragma once
// The report options of a gas-adsorption sample, method or default sample:
// the sample library's report-options part (section "ROpts", subset type
// 304) holding a CGasAdsReportOpt whose report list is copied from the
// list registered for the sample kind (300). Installed into the sample
// document with InstallReportOptionsParts, which the program calls at start
// after the sample library prepared its documents.
//
// The part hands its options into the sample's report run
// (GenerateReports); elsewhere the part is found as what it is with
// GetSamplePart<CSampleReportOptions>(sample). The sample's collected data
// read the thermal-transpiration switch, the tube's inside diameter, the
// smoothing switch and the report types' pressure ranges through
// ICollectedReportOptions.

#include <memory>
#include <string_view>

#include "collected/CollectedReportOptions.h"
#include "reports/framework/ReportOptionsPart.h"
#include "sample/SampleParts.h"

class CReportType;
class CSubsetFile;

class CSampleReportOptions : public TReportOptionsPart<CSampleReportOptionsPart>, public ICollectedReportOptions {
public:
    // Part of the sample, loaded from the sample's file when it has one.
    CSampleReportOptions(CCoordSubset& sample, const CReportListBase* prototypes);

    // An older one-sample record ("*.MGD"): the report selections it holds;
    // problems go to the program log.
    void ImportMgdRecord(std::string_view record) override;
    // After an import: the imported points' older choices (a set bit: the
    // report used the point) become each report's pressure range and
    // leave-out bits, so the reports use the points the older file's
    // reports used.
    void InitPointSelections() override;
    // Loading: the options, then, when the isotherm report's options come
    // from an older file (stored before the adsorptive carried its
    // molecular weight), that report's molecular weight becomes the
    // adsorptive's.
    bool Load(CSubsetFile* file) override;
    // An older sample file's report block ("SM": with its tube settings;
    // "SI", "SK": without) and a high-pressure analyzer's sample record: the
    // reports they chose and each report's older options; problems go to the
    // program log.
    void ImportOldRecord(EOldSampleFile file, const CStr& headerText, std::string_view reportBlock,
                         const CStr& adsorptiveName) override;
    void ImportHighPressureRecord(std::string_view record) override;
    bool HasIsothermReport() const override;
    // The sample's XML export: the thermal-transpiration switch and tube
    // diameter, then the options of the report types that export theirs.
    void WriteXml(pugi::xml_node& root, const CStr& adsorptiveName) const override;
    // When the sample's analysis starts: the Horvath-Kawazoe report gets a
    // record for the adsorptive (a default one over its first unnamed
    // record when it has none of that name) and selects it; the summary's
    // single-point pressure goes back to automatic; for an adsorptive whose
    // targets are absolute pressures (supercritical) the user-defined
    // report's range becomes 0 to the absolute-pressure maximum (7500 with
    // the high-range option 8204, else 1000, base units).
    void TakeAdsorptive(const CSampleAdsorptivePart& adsorptive) override;
    // The interactive editors of the report list's types, counted across
    // the types in list order; a type counts only when this program can
    // open its editors (CReportType::HasInteractiveEditor), so a sample's
    // frame never starts on an editor that cannot be shown. A name past the
    // end is empty; opening builds the sample's data sets and asks the type
    // owning the index (1 when its editor opened, else 0).
    int GetInteractiveEditorCount() const override;
    CStr GetInteractiveEditorName(int index) const override;
    int OpenInteractiveEditor(CGasAdsSample& sample, int index, CContainer* parent) override;
    using CSampleReportOptionsPart::OpenInteractiveEditor;
    // The report run of the sample (GasAdsReportBinding.h): the selected,
    // available report types, and the run into the document.
    int GetSelectedReportCount() const override;
    void GenerateReports(CGasAdsSample& sample, CReportModel& report, EReportRunPurpose purpose) override;
    // A new method from the method wizard: the defaults, then the plan's
    // reports selected (the result reports only beside a summary, which
    // collects their values), reset where the plan says so, with the
    // t-plot's area source and thickness range (Å) when the plan sets them.
    bool FillFromMethodPlan(const methodwizard::SReportPlan& plan) override;
    // The short group of the simple forms: the report-options file combo
    // (the editor hook the report framework's windows install,
    // InstallReportOptionsEditors).
    CSubEditor* AttachSimpleEditor(CKVBaseView& view, unsigned controlId) override;
    // The options of a report-options file ("*.RPO") replace these; a file
    // that cannot be read whole is reported with its path and changes
    // nothing.
    bool TakeOptionsFromFile(const CFileSpec& path);
    // The full editor of the options (a page of the sample's editor; the
    // hook InstallReportOptionsEditors installs).
    int OpenEditor(CContainer* parent) override;

    // ---- what the collected data read (and the point-selection
    // conversion writes)
    bool GetPressureRange(std::uint16_t reportId, SReportPressureRange& range) const override;
    // Sets the report type's range and the ranges of its parts that keep
    // their own (the user-defined report's five script slots).
    void SetPressureRange(std::uint16_t reportId, const SReportPressureRange& range) override;
    // Values 0 and 1 of the summary report type: its adsorption and
    // desorption single-point pressures.
    void SetSummaryPressures(double adsorption, double desorption) override;
    bool UsesThermalTranspiration() const override { return GetOptions().GetUseThermTransCorrection() != 0; }
    double GetTubeDiameter() const override { return GetOptions().GetTubeInsideDiameter(); }
    bool SmoothsIsotherm() const override { return GetOptions().GetIsothermSmoothing() != 0; }

private:
    void TakeOlderMolecularWeight();
    // The report type owning editor index and its local index; null past
    // the end.
    CReportType* OwnerOfEditor(int index, unsigned& local) const;
};

// The prototypes of a sample's report options: the list the file subsystem
// holds for the sample kind, or, when it holds none, a program-wide list of
// the sample kind's report types in their fixed order.
const CReportListBase* GetSampleReportPrototypes();

// Makes the sample document create CSampleReportOptions for its report
// options, and registers the report-options file ("*.RPO", kind 304).
void InstallReportOptionsParts();
