#pragma once
// Report data sets: a report never reads a sample document directly. The
// report run turns the sample and each overlay sample into a GAD (the data
// set of one sample as report types use it) and hands report types a GADList
// of them, the main sample's first, then the overlay samples' in slot order.
//
// A GAD holds the reduced isotherm points in two point tables (the main
// isotherm, adsorption points then desorption points; and every collected
// point in measuring order, with the cycles measured after the main
// isotherm), a few adsorptive and analysis values and the cycle structure.
//
// Point values by index: 0 measured pressure, 1 relative pressure,
// 2 quantity dosed, 3 corrected pressure, 4 quantity adsorbed. Each point
// carries a 31-bit exclusion word: the bit of a report is its position in the
// table's report list, which keeps only the data-reduction report types of
// the sample's report list; a set bit leaves the point out of that report
// only.
//
// Branches of the main isotherm: adsorption rows 0 to the adsorption count
// (exclusive); the desorption branch starts at the adsorption count, or one
// row earlier when the two branches share their top point (the counts then
// add up to one more than the rows). Branch selectors: 0 adsorption,
// 1 desorption, 2 both.
//
// The sample side (IReportSample) is an interface so that this library stays
// below the sample and collected-data libraries: the binding that fills a
// data set from the collected data lives above them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "datafiles/CFileSpec.h"
#include "datafiles/ReportRunPurpose.h"
#include "foundation/CKVPoint.h"
#include "foundation/CStr.h"
#include "reports/framework/CPressureRange.h"

class CReportDataItemBase;
class CReportListBase;
class CReportModel;
class CReportOptionsBase;
class CReportTypeData;
class CReportType;
class GAD;
struct SReportHeaderFacts;

// One point row of a report point table.
struct SReportPoint {
    enum EValue : int { kMeasured = 0, kRelative = 1, kDosed = 2, kCorrected = 3, kAdsorbed = 4 };
    std::array<double, 5> values{};
    // Bit i set: the report at position i of the table's report list leaves the point out.
    std::uint32_t excluded = 0;
    // Elapsed minutes from the start of the analysis when the point was taken.
    std::uint16_t minutes = 0;
};

// One measured saturation pressure (mmHg) and when it was read, in
// milliseconds from the start of the analysis.
struct SSaturationReading {
    double pressure = 0.0;
    std::uint32_t milliseconds = 0;
};

// The point table of a data set: rows, the adsorption count and the report
// list whose positions name the exclusion bits.
class CReportPointTable {
public:
    static constexpr int kMaxReports = 31;

    // Keeps the ids of the data-reduction report types of the list, in list
    // order (at most 31); null empties the report list.
    void SetReportList(const CReportListBase* list);
    void SetReportIds(std::vector<std::uint16_t> ids);
    const std::vector<std::uint16_t>& GetReportIds() const { return m_reports; }
    // The report's bit position; -1 when the table keeps no bit for it.
    int BitOf(std::uint16_t reportId) const;

    std::size_t GetCount() const { return m_rows.size(); }
    std::uint16_t GetAdsorptionCount() const { return m_adsorption; }
    void SetAdsorptionCount(std::uint16_t n) { m_adsorption = n; }
    void AddRow(const SReportPoint& row) { m_rows.push_back(row); }
    void Clear()
    {
        m_rows.clear();
        m_adsorption = 0;
    }
    SReportPoint& Row(std::size_t i) { return m_rows.at(i); }
    const SReportPoint& Row(std::size_t i) const { return m_rows.at(i); }
    double GetValue(std::size_t row, int value) const { return m_rows.at(row).values.at(static_cast<std::size_t>(value)); }
    bool IsExcluded(std::size_t row, std::uint16_t reportId) const;
    void SetExcluded(std::size_t row, std::uint16_t reportId, bool excluded);

private:
    std::vector<SReportPoint> m_rows;
    std::uint16_t m_adsorption = 0;
    std::vector<std::uint16_t> m_reports;
};

// The sample as a report run sees it. Implemented above the sample and
// collected-data libraries by the binding of the gas-adsorption sample.
class IReportSample {
public:
    virtual ~IReportSample() = default;
    virtual CFileSpec GetFileSpec() const = 0;
    // The sample's report options (null when it has none).
    virtual CReportOptionsBase* GetReportOptions() const = 0;
    // Resets the data set, reduces the isotherm and copies points, counts
    // and values in (CopyPoints, FindCycles and the value setters). 0 when
    // sound; 1, 2 or 3 name a data problem (GetDataProblemText).
    virtual int BuildDataSet(GAD& set) = 0;
    // The collected data's text for a data problem code: 1 the saturation
    // pressure, 2 the pressure unit, 3 the third problem; empty otherwise.
    virtual CStr GetDataProblemText(int code) const = 0;
    // The sample's identification text (for data-set labels).
    virtual CStr GetIdentificationText() const = 0;
    // Description line n (1 to 4) of the sample's information; empty when
    // the sample has none.
    virtual CStr GetDescriptionLine(int n) const
    {
        (void)n;
        return CStr();
    }
    // Rows of the sample's collected point table, and their exclusion bits.
    virtual std::size_t GetCollectedPointCount() const = 0;
    virtual void SetCollectedPointExcluded(std::size_t row, std::uint16_t reportId, bool excluded) = 0;
    // The compressibility factor of the adsorptive at the pressure (mmHg)
    // and temperature (K) and the temperature the gas-property source used;
    // false without a source.
    virtual bool GetCompressibility(double pressure, double temperature, double& z, double& temperatureUsed) const
    {
        (void)pressure, (void)temperature, (void)z, (void)temperatureUsed;
        return false;
    }
    // What the report header shows of the sample (CGasAdsReportHeader).
    virtual void FillHeaderFacts(SReportHeaderFacts& facts) const;
    // The sample's settings listed section by section below previous, and
    // the table of its log; each gives the last item added (previous when
    // it adds none, as here).
    virtual CReportDataItemBase* AddOptionsListing(CReportTypeData& report, CReportModel& model,
                                                   CReportDataItemBase* previous)
    {
        (void)report, (void)model;
        return previous;
    }
    // Whether the sample document's subset options set that field flag
    // (the analyzer model's flags 1055 to 1059, 8203, ...); none here.
    virtual bool GetSubsetOptionFlag(int flag) const
    {
        (void)flag;
        return false;
    }
    // The ambient and analysis free spaces of the collected data (cm3);
    // false when the sample has none.
    virtual bool GetFreeSpaces(double& ambient, double& analysis) const
    {
        (void)ambient, (void)analysis;
        return false;
    }
    // The measured saturation pressures (mmHg) in measuring order, and the
    // lowest and highest saturation pressure of the adsorptive's
    // saturation-pressure-versus-temperature list (false without one).
    virtual std::vector<double> GetSaturationReadings() const { return {}; }
    // The same readings with their times, for the isotherm table.
    virtual std::vector<SSaturationReading> GetTimedSaturationReadings() const { return {}; }
    // 1 when the sample's points were entered rather than measured (they
    // carry no times), else 0.
    virtual int GetSampleModeSwitch() const { return 0; }
    // Whether the sample's adsorptive is marked supercritical (it has no
    // saturation pressure, so no relative pressures either).
    virtual bool IsAdsorptiveSupercritical() const { return false; }
    // The stored switch of the sample's point table: its points carry
    // absolute pressures although they were entered.
    virtual bool GetPointTableSwitch() const { return false; }
    // The molecular weight (g/mol) of the sample's adsorptive; 0 when not given.
    virtual double GetAdsorptiveMolecularWeight() const { return 0.0; }
    // The sample's density (g/cm3) from its sample information; 0 when not known.
    virtual double GetSampleDensity() const { return 0.0; }
    // The sample's mass (g) from its sample information; 0 when not known.
    virtual double GetSampleMass() const { return 0.0; }
    virtual bool GetSaturationPressureLimits(double& low, double& high) const
    {
        (void)low, (void)high;
        return false;
    }
    virtual CReportDataItemBase* AddSampleLogTable(CReportTypeData& report, CReportModel& model,
                                                   CReportDataItemBase* previous)
    {
        (void)report, (void)model;
        return previous;
    }
    // What a user's report script is told of the sample besides its data
    // set: the ambient temperature of the collected Po and temperature
    // source (K; 298 without a source), the adsorptive's molecular weight
    // (g/mol; 0 unknown) and, for data of this program's own analyzer
    // model, the upper stem volume of the collected free space (cm3).
    struct SScriptFacts {
        double ambientTemperature = 298.0;
        double molecularWeight = 0.0;
        bool hasUpperStemVolume = false;
        double upperStemVolume = 0.0;
    };
    virtual SScriptFacts GetScriptFacts() const { return {}; }
    // The sample document's own entries of a report script's sample
    // dictionary, in their order (key, then a text, number, whole number or
    // list of numbers); none by default.
    using ScriptDataValue = std::variant<CStr, double, std::int64_t, std::vector<double>>;
    using ScriptData = std::vector<std::pair<std::string, ScriptDataValue>>;
    virtual ScriptData GetScriptData() const { return {}; }
};

// The collected data's text for a data problem code, for the bindings'
// GetDataProblemText: 1 text 6255 with the saturation pressure, 2 text 6455
// with the pressure unit, 3 text 6453; empty for any other code.
CStr FormatDataProblem(int code, const CStr& saturationPressure, const CStr& pressureUnit);

// Opens the overlay samples of a report run.
class IReportSampleOpener {
public:
    virtual ~IReportSampleOpener() = default;
    virtual bool FileExists(const CFileSpec& path) const { return path.FileExists(); }
    // The sample of the file, or null when the file cannot be opened as a sample.
    virtual std::unique_ptr<IReportSample> OpenSample(const CFileSpec& path) = 0;
};

// Finds where a run of relative pressures turns: from start, the top is
// the highest point reached before the pressure falls more than tolerance
// below the running maximum; the end is the lowest point reached after the
// top before the pressure rises more than tolerance above the running
// minimum. Empty input or a start past the end gives start for both.
void FindTurnaround(const std::vector<double>& pressures, std::size_t start, double tolerance, std::size_t& top,
                    std::size_t& end);

class GAD {
public:
    // Bounds of the range that excludes nothing (absolute pressures).
    static constexpr double kFullScale = 1.0e30;
    static constexpr std::size_t kMaxCycles = 9999;

    explicit GAD(IReportSample* sample = nullptr);
    GAD(const GAD&) = delete;
    GAD& operator=(const GAD&) = delete;

    // Back to the state after construction; the sample stays.
    void Reset();
    // Copies another table's rows and adsorption count into the isotherm
    // points; the report list stays the sample's.
    void CopyPoints(const CReportPointTable& table);
    // Fills the all-points table from the sample's collected points and
    // finds the cycles measured after the main isotherm.
    void FindCycles(const CReportPointTable& collected);

    // ---- branches
    std::size_t GetDesorptionStart() const;
    std::size_t GetBranchFirstPoint(bool adsorption) const;
    std::size_t GetBranchEndPoint(bool adsorption) const;

    // ---- points a report uses
    // Clears points and fills them with (value v, quantity adsorbed) of the
    // branch's rows the report does not exclude and whose pressure lies in
    // the range (relative pressure when the range is relative, corrected
    // pressure otherwise); with skipNegative, rows of negative quantity are
    // left out. Returns the end index used.
    std::size_t CollectReportPoints(std::vector<CKVPoint>& points, int value, std::uint16_t reportId,
                                    const CPressureRange& range, int branch, bool skipNegative) const;
    // The same for a report type: its id, branch 2 for the desorption
    // pore-size reports that use both branches (107, 121) and 0 otherwise,
    // the range of the sample's own report type of that id (the given one's
    // when the sample has none), negative quantities skipped.
    std::size_t CollectReportPointsFor(std::vector<CKVPoint>& points, int value, const CReportType& type) const;
    void GetReportPointArrays(std::vector<double>& x, std::vector<double>& y, int value, std::uint16_t reportId,
                              const CPressureRange& range, int branch) const;
    // The quantity adsorbed at relative pressure p (see the source for the
    // rules); true when the quantity finally held is above 0.
    bool GetQuantityAtPressure(double& p, double& quantity, std::uint16_t reportId, const CPressureRange& range,
                               int branch, bool interpolate) const;

    // ---- selections
    // One flag per point of the branch: 1 when the report leaves it out.
    void GetPointSelections(bool adsorption, std::uint16_t reportId, std::vector<std::uint16_t>& flags) const;
    // Sets the report's bit of branch start + i from flags[i], in the
    // isotherm points and in the sample's collected points.
    void SetPointSelections(bool adsorption, std::uint16_t reportId, const std::vector<std::uint16_t>& flags);
    void StoreSelectionsToSample(std::uint16_t reportId) const;
    // New points were collected after the set was built.
    bool IsBehindSample() const;

    // ---- cycles
    std::size_t GetCycleCount() const { return m_hasCycles ? m_cycleTops.size() : 1; }
    bool HasCycles() const { return m_hasCycles != 0; }
    const std::vector<std::uint32_t>& GetCycleTops() const { return m_cycleTops; }
    const std::vector<std::uint32_t>& GetCycleEnds() const { return m_cycleEnds; }
    // x relative pressure (first list) and corrected pressure (second), y
    // quantity adsorbed, of every collected point.
    void GetAllPoints(std::vector<CKVPoint>& relative, std::vector<CKVPoint>& pressure) const;
    // The points of cycle c (1 to count - 1): part 1 from its top to its end,
    // part 2 from the previous cycle's end to its end, any other part from
    // the previous end to its top, bounds included. Cycle 0 and larger
    // numbers give empty lists.
    void GetCyclePoints(std::vector<CKVPoint>& relative, std::vector<CKVPoint>& pressure, std::size_t c,
                        int part) const;

    // ---- sample
    // Compressibility at the last adsorption point's corrected pressure; 0
    // (and shift 0) without adsorption points or source.
    double GetTopPointCompressibility(double& temperatureShift) const;
    CReportType* FindReportType(std::uint16_t reportId) const;
    // The report type of an id as the class it is made of (the class's
    // kReportId when no id is named); null when the list holds none of
    // that class under the id.
    template <class TType>
    TType* FindReportTypeAs(std::uint16_t reportId = TType::kReportId) const
    {
        return dynamic_cast<TType*>(FindReportType(reportId));
    }
    CFileSpec GetSampleFileSpec() const;
    // Text 5059 with the sample file's base name and identification.
    CStr FormatLabel() const;
    IReportSample* GetSample() const { return m_sample; }

    // ---- values
    double GetDensityConversionFactor() const { return m_densityFactor; }
    void SetDensityConversionFactor(double v) { m_densityFactor = v; }
    double GetCrossSectionalArea() const { return m_crossSection; }
    void SetCrossSectionalArea(double v) { m_crossSection = v; }
    double GetHardSphereDiameter() const { return m_hardSphere; }
    void SetHardSphereDiameter(double v) { m_hardSphere = v; }
    double GetAnalysisTemperature() const { return m_temperature; }
    void SetAnalysisTemperature(double v) { m_temperature = v; }
    std::uint16_t GetAdsorptionCount() const { return m_adsorptionCount; }
    std::uint16_t GetDesorptionCount() const { return m_desorptionCount; }
    void SetCounts(std::uint16_t adsorption, std::uint16_t desorption)
    {
        m_adsorptionCount = adsorption;
        m_desorptionCount = desorption;
    }
    const CStr& GetAdsorptiveName() const { return m_adsorptive; }
    void SetAdsorptiveName(const CStr& name) { m_adsorptive = name; }
    const CPressureRange& GetFullRange() const { return m_fullRange; }
    char GetInstrumentType() const { return m_instrumentType; }
    void SetInstrumentType(char letter) { m_instrumentType = letter; }
    CReportPointTable& GetIsothermPoints() { return m_isotherm; }
    const CReportPointTable& GetIsothermPoints() const { return m_isotherm; }
    const CReportPointTable& GetAllPointsTable() const { return m_all; }

private:
    void Bounds(int branch, std::size_t& first, std::size_t& end) const;
    const CReportListBase* SampleReportList() const;

    double m_densityFactor = 0.0;
    double m_crossSection = 0.0;
    double m_hardSphere = 0.0;
    double m_temperature = 0.0;
    std::uint16_t m_adsorptionCount = 0;
    std::uint16_t m_desorptionCount = 0;
    CStr m_adsorptive;
    CPressureRange m_fullRange{-kFullScale, kFullScale, 0};
    std::vector<std::uint32_t> m_cycleTops;
    std::vector<std::uint32_t> m_cycleEnds;
    CReportPointTable m_isotherm;
    CReportPointTable m_all;
    std::uint8_t m_hasCycles = 0;
    IReportSample* m_sample;
    char m_instrumentType = 0;
};

// The data sets of one report run. Owning (the default) means removing an
// entry, clearing and destroying delete the data sets.
class GADList {
public:
    explicit GADList(bool owning = true, EReportRunPurpose purpose = EReportRunPurpose::kUnattended)
        : m_owning(owning), m_purpose(purpose)
    {
    }
    GADList(const GADList&) = delete;
    GADList& operator=(const GADList&) = delete;
    virtual ~GADList() { RemoveAll(); }

    std::size_t GetCount() const { return m_sets.size(); }
    // Null past the end.
    GAD* GetAt(std::size_t i) const { return i < m_sets.size() ? m_sets[i] : nullptr; }
    // Appends; the list takes the set over while owning.
    void Add(GAD* set) { m_sets.push_back(set); }
    void Add(std::unique_ptr<GAD> set) { m_sets.push_back(set.release()); }
    bool RemoveAt(std::size_t i);
    void RemoveAll();
    // New entries are null.
    void SetSize(std::size_t n);
    bool IsOwning() const { return m_owning; }
    // A number no other list made in this process has: what a report type
    // calculated on the list is known as this list's, even where a later
    // list takes the same address.
    std::uint64_t GetSerial() const { return m_serial; }
    // What the reports of these data sets are made for: a report type that
    // would ask the user something asks only for the screen.
    EReportRunPurpose GetRunPurpose() const { return m_purpose; }

private:
    static std::uint64_t NextSerial()
    {
        static std::uint64_t last = 0;
        return ++last;
    }

    std::vector<GAD*> m_sets;
    bool m_owning;
    std::uint64_t m_serial = NextSerial();
    EReportRunPurpose m_purpose;
};
