#pragma once
// The isosteric heat-of-adsorption report over several samples of one
// material measured at different bath temperatures. For every chosen
// quantity adsorbed that at least two samples contribute, an isostere is
// formed: the pressure at which each contributing sample's adsorption
// isotherm reaches the quantity (inverse interpolation, bisection to 1e-6 in
// quantity), plotted as ln p against 1/T and fitted with a straight line;
// the Clausius-Clapeyron relation gives q = -R x slope (R = 0.00831441
// kJ/(mol K)).
//
// The report is not a report type of a sample: the heat-of-adsorption
// editor builds one from its settings (IHOAEditor), calls Calculate and,
// on success, Generate, which makes a report document of its own (problem
// list, result table, isostere graph, heat graph) and dispatches it.

#include <cstdint>
#include <memory>
#include <vector>

#include "calc/SLinearFit.h"
#include "datafiles/CFileSpec.h"
#include "foundation/CKVPoint.h"
#include "foundation/CStr.h"

class CReportDataItemBase;
class CReportDest;
class CReportModel;
class CReportTypeData;
class GAD;

// Header settings of the report, taken from the editor.
struct SHOAHeaderSettings {
    bool titleShown = false;
    CStr title;
    bool pictureShown = false;
    CStr pictureFile;
    double pictureWidth = 0.0;
    double pictureHeight = 0.0;
    CStr creationTime;
};

// What the report asks of its editor, and the loading of a sample's data set
// (the window and sample layers implement it).
class IHOAEditor {
public:
    enum ELoad : int {
        kLoaded = 0,
        kPassOver,     // a file of the program's own group: skipped silently
        kMissing,      // the file does not exist
        kNotLoaded,    // the file does not load as a sample
        kUnsaved,      // open in the program with unsaved changes
        kTooFewPoints, // fewer than two adsorption points
        kFillFailed,   // the data set could not be filled (detail: the caption)
    };

    virtual ~IHOAEditor() = default;
    virtual std::size_t GetSampleCount() const = 0;
    virtual CFileSpec GetSampleFile(std::size_t i) const = 0;
    // Bath temperature of sample i, kelvin.
    virtual double GetBathTemperature(std::size_t i) const = 0;
    virtual std::size_t GetQuantityCount() const = 0;
    // Quantity j, cm3/g STP.
    virtual double GetQuantity(std::size_t j) const = 0;
    // Whether sample i contributes quantity j.
    virtual bool IsTicked(std::size_t i, std::size_t j) const = 0;
    // Output switches: 0 result table, 1 isostere graph, 2 heat graph.
    virtual bool GetOutputSwitch(int k) const = 0;
    virtual const CReportDest& GetDestination() const = 0;
    virtual SHOAHeaderSettings GetHeaderSettings() const = 0;
    // Loads the sample's data set (the isotherm points with the adsorption
    // count set); detail receives the caption for kFillFailed.
    virtual ELoad LoadDataSet(const CFileSpec& file, GAD& set, CStr& detail) = 0;
    // An error box over the editor (ownerEditor) or without an owner.
    virtual void ShowError(const CStr& text, bool ownerEditor) = 0;
};

class CHOASampleData {
public:
    CFileSpec file;
    double bathTemperature = 0.0;
    // The quantities this sample contributes, in the editor's order.
    std::vector<double> quantities;
};

class CHOAIsostere {
public:
    static constexpr double kGasConstant = 0.00831441; // kJ/(mol K)

    double quantity = 0.0;
    // x = 1/T (1/K), y = ln of the pressure in the display unit of absolute pressure.
    std::vector<CKVPoint> points;
    SLinearFit fit;

    // kJ/mol; 0 while the fit is not valid.
    double GetHeatOfAdsorption() const { return fit.valid ? -kGasConstant * fit.slope : 0.0; }
    double GetHeatError() const { return fit.valid ? kGasConstant * fit.slopeError : 0.0; }
};

// The pressures at which an isotherm (pressures and quantities along the
// adsorption branch, quantities growing) reaches the targets, in order: a
// target below the first quantity gives 0; the first target above the last
// quantity stops the search. Returns how many targets were processed.
std::size_t FindPressuresAtQuantities(const std::vector<double>& pressures, const std::vector<double>& quantities,
                                      const std::vector<double>& targets, std::vector<double>& result);

// An isostere's name in the graph's legend: its quantity in the user's
// unit, with the unit ("5.0000 cm³/g STP").
CStr IsostereLabel(double quantity);

class CHOAReport {
public:
    explicit CHOAReport(IHOAEditor& editor);
    virtual ~CHOAReport() = default;

    // Builds the isostere points and fits; true when a report can be made.
    // What the settings lack is said first, before a sample is read
    // (MissingForReport).
    virtual bool Calculate();
    // The text number of what the editor's settings lack for any report,
    // known before a sample is read: two samples (7197), two bath
    // temperatures (kTextOneBathTemperature), a quantity chosen above 0
    // (kTextNoQuantity); 0 when they lack none of these.
    static int MissingForReport(const IHOAEditor& editor);
    // "No quantity adsorbed is chosen..."
    static constexpr int kTextNoQuantity = 59001;
    // Whether two of the listed samples were measured at bath temperatures
    // more than kSameBathTemperature apart: an isostere's slope over 1/T
    // needs them, two isotherms at one temperature make no report.
    static bool SpansTwoBathTemperatures(const IHOAEditor& editor);
    static constexpr double kSameBathTemperature = 0.01; // K
    // "The samples were all measured at one bath temperature: ..."
    static constexpr int kTextOneBathTemperature = 44200;
    // The report document (problem list first, when there is one, then the
    // items whose switch is on); null when a header block cannot be made.
    std::shared_ptr<CReportModel> BuildDocument() const;
    // Builds the document and sends it to the editor's destination.
    void Generate();
    virtual std::int32_t GetFileGroupNumber() const { return 2; }
    CStr GetItemName(int k) const;
    CReportDataItemBase* AddItem(int k, CReportModel& model, CReportTypeData& report,
                                 CReportDataItemBase* previous) const;

    const std::vector<CHOASampleData>& GetSamples() const { return m_samples; }
    const std::vector<CHOAIsostere>& GetIsosteres() const { return m_isosteres; }
    // Samples that were skipped or quantities out of range, one text each.
    const std::vector<CStr>& GetProblems() const { return m_problems; }

private:
    bool AddSamplePoints(std::size_t i);
    int AddIsosterePoints(std::size_t i, const GAD& set);
    void FitIsosteres();
    void WriteHeader(CReportTypeData& report) const;
    CReportDataItemBase* AddResultTable(CReportModel& model, CReportTypeData& report) const;
    CReportDataItemBase* AddIsostereGraph(CReportModel& model, CReportTypeData& report) const;
    CReportDataItemBase* AddHeatGraph(CReportModel& model, CReportTypeData& report) const;

    IHOAEditor& m_editor;
    std::vector<CHOASampleData> m_samples;
    std::vector<CHOAIsostere> m_isosteres;
    // For each editor quantity, the index of its isostere (-1: none).
    std::vector<int> m_isostereOf;
    std::vector<CStr> m_problems;
};
