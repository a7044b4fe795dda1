#pragma once
// The sections of a gas-adsorption sample that later libraries own: the
// analysis conditions (302) with the adsorptive data inside them (320), the
// report options (304) and the collected data (303). The sample document
// sees them through these interfaces and creates them through the factories
// installed with SetSamplePartFactories; until a library installs its own,
// the stand-ins of SampleStandIns.h are used.

#include "datafiles/CCoordSubset.h"
#include "datafiles/CollectedDataBase.h"
#include "datafiles/ReportRunPurpose.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
}
class CKVBaseView;
class CSubEditor;

// The adsorptive data of a sample (subset type 320, 334 to 337 for further
// adsorptives of the analysis conditions).
class CSampleAdsorptivePart : public CCoordSubset {
public:
    using CCoordSubset::CCoordSubset;
    static constexpr std::uint16_t kSubsetType = 320;
    virtual CStr GetAdsorptiveName() const = 0;
    // Whether the adsorptive is above its critical temperature at the
    // analysis (its targets are absolute pressures); the stand-in's is not.
    virtual bool IsSupercritical() const { return false; }
    // A sample stored with the placeholder adsorptive takes the properties
    // of the adsorptive folder's nitrogen file; whether it took them.
    virtual bool TakeDefaultGasForPlaceholder() { return false; }
    // Imports of older records: the adsorptive's index in the older
    // program's gas list, with the name and abbreviation its gas-data file
    // gives the user's own adsorptive (both empty when the file is missing
    // or holds no whole record), or the adsorptive by name. Texts for the
    // import's log (a failed lookup) are appended to messages.
    virtual void ImportGasRecord(CStr& messages, std::uint16_t index, const CStr& ownName, const CStr& ownAbbreviation)
    {
    }
    virtual void ImportByName(CStr& messages, const CStr& name) {}
    // Adds the adsorptive's elements to the sample's XML export (root: the
    // export's "root" element, which holds "sampleInformation").
    virtual void AddToSampleXml(pugi::xml_node& root) const {}
    // The section's short field group on a simple form, on the control of
    // that id (the view owns it); null when the section has none.
    virtual CSubEditor* AttachSimpleEditor(CKVBaseView& view, unsigned controlId) { return nullptr; }
};

class CGasAdsSample;
class CReportModel;
struct SHighPressureFile;
namespace methodwizard {
struct SConditionsPlan;
struct SReportPlan;
} // namespace methodwizard

// What the high-pressure analyzer's files give the analysis conditions: the
// two free spaces (cm3), the saturation pressure (mmHg) and the analysis
// temperature (K).
struct SHighPressureConditions {
    double ambientFreeSpace = 0.0;
    double analysisFreeSpace = 0.0;
    double po = 0.0;
    double analysisTemperature = 0.0;
};

// The points computed from the high-pressure analyzer's data: per point the
// sample pressure (mmHg) and the quantity dosed at that point (cm3 STP); the
// index of the highest pressure (the last adsorption point); the start of
// the analysis (seconds since 1970, 0 when unknown); the two free spaces
// (cm3 STP) measured with helium.
struct SHighPressureDoses {
    std::vector<double> pressures;
    std::vector<double> increments;
    std::size_t largestIndex = 0;
    std::int64_t startTime = 0;
    double ambientFreeSpace = 0.0;
    double analysisFreeSpace = 0.0;
};

// The older sample files whose heads the conditions read ("SI", "SK", "SM"
// name prefixes); each keeps its conditions block at its own offset.
enum class EOldSampleFile { SI, SK, SM };

// The analysis conditions of a sample (subset type 302).
class CSampleConditionsPart : public CCoordSubset {
public:
    using CCoordSubset::CCoordSubset;
    static constexpr std::uint16_t kSubsetType = 302;
    // The adsorptive data inside the conditions (owned by them).
    virtual CSampleAdsorptivePart* GetAdsorptive() = 0;
    // Imports, each with the import's message text to append to: an older
    // sample head (its whole 3072 bytes) with its data kind and the
    // saturation pressure derived from it (the mean of its value list); the
    // one-sample record of an older program; the high-pressure analyzer's
    // data.
    virtual void ImportOldRecord(CStr& messages, EOldSampleFile file, std::string_view record, int kind,
                                 double poDivisor) {}
    virtual void ImportMgdRecord(CStr& messages, std::string_view record) {}
    virtual void ImportHighPressure(CStr& messages, const SHighPressureConditions& data) {}
    // A new method from the method wizard: defaults, then the adsorptive
    // file, the target rows, the free-space and Po choices of the plan.
    // False when the conditions cannot take it (the stand-in cannot).
    virtual bool FillFromMethodPlan(const methodwizard::SConditionsPlan& plan) { return false; }
    // The section's short field group on a simple form, on the control of
    // that id (the view owns it); null when the section has none.
    virtual CSubEditor* AttachSimpleEditor(CKVBaseView& view, unsigned controlId) { return nullptr; }
    // How the analysis gets its Po (the conditions' Po type; 0, entered,
    // for a section that keeps none), and a new one for it.
    virtual std::uint16_t GetPoType() const { return 0; }
    virtual void SetPoType(std::uint16_t type) {}
};

// The report options of a sample (subset type 304).
class CSampleReportOptionsPart : public CCoordSubset {
public:
    using CCoordSubset::CCoordSubset;
    static constexpr std::uint16_t kSubsetType = 304;
    // The adsorptive the reports name (taken when an analysis starts).
    virtual void TakeAdsorptive(const CSampleAdsorptivePart& adsorptive) {}
    // Imports: the report block of an older sample head of a family, with
    // the head's report text (the reports' header text) and the adsorptive's
    // name; the whole one-sample record; the high-pressure analyzer's
    // 520-byte sample record.
    virtual void ImportOldRecord(EOldSampleFile file, const CStr& headerText, std::string_view reportBlock,
                                 const CStr& adsorptiveName)
    {
    }
    virtual void ImportMgdRecord(std::string_view record) {}
    virtual void ImportHighPressureRecord(std::string_view record) {}
    // The point selections of every report from the current points.
    virtual void InitPointSelections() {}
    // The options' part of the sample's XML export, under the export's root
    // (which already holds "sampleInformation" and "reportOptions"), for the
    // sample's adsorptive; nothing without the report framework's part.
    virtual void WriteXml(pugi::xml_node& root, const CStr& adsorptiveName) const {}
    // The report list's interactive editors, counted across the report
    // types in list order; whether it holds the isotherm report; opening
    // the editor of an index (0 when none opens).
    virtual int GetInteractiveEditorCount() const { return 0; }
    virtual CStr GetInteractiveEditorName(int index) const { return CStr(); }
    virtual bool HasIsothermReport() const { return false; }
    virtual int OpenInteractiveEditor(CGasAdsSample& sample, int index, CContainer* parent) { return 0; }
    using CCoordSubset::OpenInteractiveEditor; // the section's own (index, frame) form stays callable
    // The report run: the number of selected report types, and the run of
    // the sample (the part's parent, handed down as what it is) into a
    // report document for that purpose. The report framework's options
    // part implements both, handing itself into the run; nothing without
    // it.
    virtual int GetSelectedReportCount() const { return 0; }
    virtual void GenerateReports(CGasAdsSample& sample, CReportModel& report, EReportRunPurpose purpose) {}
    // A new method from the method wizard: defaults, then the reports of
    // the plan selected with their settings. False when the options cannot
    // take it (the stand-in cannot).
    virtual bool FillFromMethodPlan(const methodwizard::SReportPlan& plan) { return false; }
    // The section's short field group on a simple form, on the control of
    // that id (the view owns it); null when the section has none.
    virtual CSubEditor* AttachSimpleEditor(CKVBaseView& view, unsigned controlId) { return nullptr; }
};

// One point of a sample's report data set.
struct SSamplePoint {
    double relativePressure = 0.0;
    double quantityAdsorbed = 0.0;    // cm3/g STP
    double quantityDosed = 0.0;       // cm3 STP
    double measuredPressure = 0.0;    // mmHg
    std::uint16_t elapsedMinutes = 0; // of the collected row
};

// The report data set built from the collected data: the points in
// measuring order, the first adsorptionCount of them adsorption points.
struct SSampleDataSet {
    std::vector<SSamplePoint> points;
    std::size_t adsorptionCount = 0;
    double densityConversionFactor = 0.0;
    // The desorption branch; it begins with the last adsorption point when
    // the two counts do not add up to the number of points.
    std::vector<SSamplePoint> Desorption() const;
    std::vector<SSamplePoint> Adsorption() const;
};

// The collected data of a gas-adsorption sample (subset type 303).
class CGasAdsCollectedDataPart : public CollectedDataBase {
public:
    using CollectedDataBase::CollectedDataBase;
    static constexpr std::uint16_t kSubsetType = 303;
    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    virtual std::size_t GetPointCount() const = 0;
    // False when no data set can be built (no points).
    virtual bool BuildDataSet(SSampleDataSet& set) const = 0;
    // The 64-bit sample identifier of the results service (0: none).
    virtual std::uint64_t GetSampleId() const { return 0; }
    // The analysis temperature of the Po source (K; 0 without one).
    virtual double GetAnalysisTemperature() const { return 0.0; }
    // Empties the points (and, with the table flag, the pressure table).
    virtual void ResetPoints(bool table) {}
    // Imports of older points: the measured (kind 3) or entered (kind 4)
    // points of an older sample head, the one-sample record's points, the
    // high-pressure analyzer's points.
    // The older sample head is handed over whole (3072 bytes) with the file
    // family it came from (its layout); the one-sample record whole (19604
    // bytes); the high-pressure data with the doses computed from them.
    virtual void ImportOldPoints(std::string_view record, int kind, EOldSampleFile file) {}
    virtual void ImportMgdPoints(std::string_view record) {}
    virtual void ImportHighPressure(const SHighPressureFile& data, const SHighPressureDoses& doses) {}
    // Recomputes the derived values after new points came in; 0 when that
    // went well, else a status the part describes (DescribeRecalculation),
    // so an import can say its points were not reduced.
    virtual int Recalculate() { return 0; }
    // What a status of Recalculate means for the user; empty for 0.
    virtual CStr DescribeRecalculation(int status) const { return CStr(); }
    // Takes the sample's tube data and adsorptive again: the sample calls it
    // once its parts exist, after every load and after parameters were
    // applied (stored data of some versions take the adsorptive's gas
    // properties over, which is only known after the load).
    virtual void AttachSampleParts() {}
    // The point choices an older source file stored (a set bit: the report
    // used the point) become the sample's report ranges when parameters are
    // taken from it; the sample's own points stay as they are.
    virtual void TakeOlderPointChoicesOf(const CFileSpec& source) {}
    // The measured free spaces (warm and cold, cm3 STP) and the
    // non-ideality factor of the analysis, which a sample tube may take
    // over; false when the data hold none.
    virtual bool GetMeasuredFreeSpace(double& warm, double& cold, double& nonIdeality) const { return false; }
    // Adds the collected data's values (instrument, Po and free-space
    // settings, the reduction's rules) to the "sampleInformation" element
    // under the export's root; nothing when there is none.
    virtual void AddToSampleXml(pugi::xml_node& root) {}
};

struct SSamplePartFactories {
    std::function<std::unique_ptr<CSampleConditionsPart>(CCoordSubset& sample)> conditions;
    std::function<std::unique_ptr<CSampleReportOptionsPart>(CCoordSubset& sample)> reportOptions;
    std::function<std::unique_ptr<CGasAdsCollectedDataPart>(CCoordSubset& sample)> collectedData;
};

// Installs the factories; an empty member keeps the stand-in for that part.
void SetSamplePartFactories(SSamplePartFactories factories);
const SSamplePartFactories& GetSamplePartFactories();

// Installs the factory of one part, of the class the installing library
// makes it of (the part it replaces follows from the class's base); the
// other parts' factories stay. GetSamplePart (CGasAdsSample.h) finds the
// part again as that class.
template <class TPart>
void SetSamplePartFactory(std::function<std::unique_ptr<TPart>(CCoordSubset& sample)> make)
{
    SSamplePartFactories factories = GetSamplePartFactories();
    if constexpr (std::is_base_of_v<CSampleConditionsPart, TPart>)
        factories.conditions = std::move(make);
    else if constexpr (std::is_base_of_v<CSampleReportOptionsPart, TPart>)
        factories.reportOptions = std::move(make);
    else {
        static_assert(std::is_base_of_v<CGasAdsCollectedDataPart, TPart>, "not a part a sample makes by factory");
        factories.collectedData = std::move(make);
    }
    SetSamplePartFactories(std::move(factories));
}
