#pragma once
// CGasAdsCollectedData: the collected-data section of a gas-adsorption
// sample (subset type 303): the measured points, the collected Po and
// temperature and free-space records, the free-space factor and
// non-ideality correction, the gas-property file name and the compressibility
// data taken from it, and the mass-spectrometer signals of the points. The
// analyzer, instrument and times of the analysis are the base part's.
//
// Stored form (version 13, after the version byte): the base part's tagged
// body; the point table, Po/temperature and free-space records; free-space
// factor and non-ideality correction (doubles); the gas-property file name
// (text record); the signal matrix (u32 rows, u32 columns, rows x columns
// doubles); the mass list (u32 count, doubles); the compressibility
// container record. Versions 1 to 12 are read too (see ReadBody). The
// saturation-pressure (Psat) gas the analysis used is a section of its own
// (type 337), saved after this one; files written before it existed take
// the analysis conditions' Psat gas when the sample is attached.
//
// The sample document creates the section as a child of the sample
// (CGasAdsCollectedData(parent)) and attaches its tube data and the
// adsorptive's saturation-pressure list; the reduction and the reports read
// it.

#include "collected/CGasCollFreespace.h"
#include "collected/CGasCollPoAndT.h"
#include "collected/CGasCollPressTable.h"
#include "collected/CollectedDataSet.h"
#include "collected/CollectedReportOptions.h"
#include "collected/EnteredPoints.h"
#include "collected/OldCollectedRecords.h"
#include "collected/IsothermReduction.h"
#include "conditions/CGasAdsAdsorptiveData.h"
#include "conditions/PoAndTDC.h"
#include "datafiles/ReportRows.h"
#include "gasprops/CCompressibilityDataContainer.h"
#include "sample/SampleParts.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pugi {
class xml_node;
}
class CAdsorptiveDataSubset;
class CFileSpec;
class CGasAdsCollectedData;
class CSampleInformation;

// Receives a notification after the collected data changed.
class ICollectedDataObserver {
public:
    virtual ~ICollectedDataObserver() = default;
    virtual int OnCollectedDataChanged(CGasAdsCollectedData& data) = 0;
};

// The sample's collected-data part itself (not an adapter): the sample
// document creates it through the factory InstallCollectedDataParts sets.
class CGasAdsCollectedData : public CGasAdsCollectedDataPart, public ICollectedGasSources {
public:
    static constexpr std::uint16_t kSubsetType = 303;
    static constexpr std::uint8_t kVersion = 13;
    static constexpr std::size_t kMaxObservers = 5;
    static constexpr std::uint32_t kMaxMatrixRows = 357913941;
    static constexpr std::uint32_t kMaxMatrixColumns = 536870911;
    static constexpr std::uint32_t kMaxMasses = 10000000;
    // Free-space factor and non-ideality correction of the oldest files.
    static constexpr double kOldFreeSpaceFactor = 0.003;
    // Resource text of this program's own model id.
    static constexpr int kNativeModelText = 8620;

    // A child of a sample.
    explicit CGasAdsCollectedData(CCoordSubset* parent, std::vector<std::uint16_t> reportList = {});
    // A second holder of a sample file's section (used by the take-over).
    CGasAdsCollectedData(CFileManager* manager, const CFileSpec& path, std::int32_t access,
                         std::vector<std::uint16_t> reportList = {});
    ~CGasAdsCollectedData() override;

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    std::uint8_t GetVersion() const override { return kVersion; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    // Versions 9 to 11 keep the compressibility data in a section of their
    // own, which must load too.
    bool Load(CSubsetFile* file) override;
    // The section, then the Psat gas's section (only once an analysis gave
    // the sample a Psat gas of its own).
    bool Save(CSubsetFile* file) override;
    // Another holder writes the file: take its data over and save. False
    // when the file cannot be opened a second time or the save fails.
    bool TakeOver(CSubsetFile* file) override;
    // The points, measured Po and free space and the base fields another
    // holder wrote, merged as a take-over by an editor merges them.
    void TakeWrittenData(const CollectedDataBase& writer) override;

    // Settings defaults (section "private", keys "FSFactor" and
    // "NonidealityCorrection"; both 0 with "DisableFSFactor" in "Testing").
    static double DefaultFreeSpaceFactor();
    static double DefaultNonIdealityCorrection();

    CGasCollPressTable& GetPressureTable() { return m_pressures; }
    const CGasCollPressTable& GetPressureTable() const { return m_pressures; }
    CGasCollPoAndT& GetPoAndT() { return m_poAndT; }
    const CGasCollPoAndT& GetPoAndT() const { return m_poAndT; }
    CGasCollFreespace& GetFreeSpaceData() { return m_freeSpace; }
    const CGasCollFreespace& GetFreeSpaceData() const { return m_freeSpace; }
    CCompressibilityDataContainer& GetCompressibilityContainer() { return m_compressibility; }
    const CCompressibilityDataContainer& GetCompressibilityContainer() const { return m_compressibility; }
    // The gas of the Po tube as the analysis took it from its conditions
    // (saved with the sample; "N2" until an analysis or an older file's
    // attachment gives it).
    CCollPsatAdsorptiveData& GetPsatAdsorptive() { return m_psatAdsorptive; }
    const CCollPsatAdsorptiveData& GetPsatAdsorptive() const { return m_psatAdsorptive; }
    // The analysis conditions' Psat gas becomes this sample's own: a copy of
    // gas, then (unless the gas-property source decides, flag 8203) the
    // description and name the Po options give it.
    void TakePsatGas(const CAdsorptiveDataSubset& gas, const PoAndTDC& po);
    // The Psat gas's description (the first text of its record).
    CStr GetPsatGasDescription() const override { return m_psatAdsorptive.GetDescription(); }
    bool IsAbsoluteCollection() const override { return m_pressures.Rows().IsAbsoluteCollection(); }
    const CStr& GetFPIFileName() const { return m_fpiFileName; }
    void SetFPIFileName(const CStr& name, const CCompressibilityDataContainer& data);
    std::uint16_t GetAdsorptionPointCount() const { return m_pressures.GetAdsorptionCount(); }
    std::size_t GetPointCount() const override { return m_pressures.GetCount(); }

    // ---- the sample document's view
    // The points in measuring order (relative pressure, quantity adsorbed,
    // quantity dosed, measured pressure, minutes); false without points.
    bool BuildDataSet(SSampleDataSet& set) const override;
    // The results service's record of the uploaded sample: its id and the
    // modification stamp of its reply (fields as given); saved and copied
    // with the collected data.
    void SetUploadRecord(std::uint64_t sampleId, const CTimeStamp& modified)
    {
        SetUploadInfo(static_cast<std::int64_t>(sampleId), modified);
    }
    // The results service's identifier of the uploaded sample.
    std::uint64_t GetSampleId() const override { return static_cast<std::uint64_t>(GetUploadId()); }
    // The points are the pressure table: both forms empty it.
    void ResetPoints(bool table) override;
    // Takes the parent sample's tube data and analysis adsorptive (its
    // saturation-pressure list, gas-property file name and compressibility
    // data); a parent that is no gas-adsorption sample leaves them.
    void AttachSampleParts() override;
    void TakeOlderPointChoicesOf(const CFileSpec& source) override;
    // The measured free spaces (ambient as warm, analysis as cold; without
    // the port volume, as a tube holds them) and the free space's
    // non-ideality factor; false unless the analyzer reported both free
    // spaces (entered or calculated kinds hold no measured values).
    bool GetMeasuredFreeSpace(double& warm, double& cold, double& nonIdeality) const override;
    double GetFreeSpaceFactor() const { return m_freeSpaceFactor; }
    void SetFreeSpaceFactor(double f) { m_freeSpaceFactor = f; }
    double GetNonIdealityCorrection() const { return m_nonIdealityCorrection; }
    // Read-only references for the reflection table.
    const double& GetFreeSpaceFactorRef() const { return m_freeSpaceFactor; }
    const double& GetNonIdealityCorrectionRef() const { return m_nonIdealityCorrection; }
    void SetNonIdealityCorrection(double c) { m_nonIdealityCorrection = c; }
    // Mean Po and analysis temperature of the Po source; 0 without one.
    double GetPo() const;
    double GetAnalysisTemperature() const override;
    // The ambient and analysis free spaces the reduction uses (cm3 STP),
    // as the sample report lists them; both 0 and false without a Po source
    // or a complete free space.
    bool GetFreeSpaces(double& ambient, double& analysis);
    bool HasNoBranchSplit() const { return GetAdsorptionPointCount() == 0 || m_pressures.GetCount() == 0; }
    const std::vector<std::vector<double>>& GetSignalMatrix() const { return m_signals; }
    std::vector<std::vector<double>>& GetSignalMatrix() { return m_signals; }
    const std::vector<double>& GetMassList() const { return m_masses; }
    std::vector<double>& GetMassList() { return m_masses; }

    // Attachments (no notification).
    void SetSampleTube(const CSampleTubeData* tube) { m_freeSpace.SetSampleTubeData(tube); }
    // The adsorptive's saturation-pressure list; with data stored before
    // version 10 also its gas-property file name and compressibility data.
    void SetAdsorptiveData(const CPsatVsT* psat, const CStr& fpiName, const CCompressibilityDataContainer* data);

    // The sample's parts the reduction reads (no notification): sample
    // information (mass, density), the analysis adsorptive, the report
    // options. Null detaches; the sample attaches all three in
    // AttachSampleParts.
    void SetSampleInformation(const CSampleInformation* info) { m_sampleInfo = info; }
    void SetReportOptions(ICollectedReportOptions* options) { m_reportOptions = options; }
    // Also links the Po record to the adsorptive's saturation-pressure list
    // (see SetAdsorptiveData).
    void AttachAdsorptive(CAdsorptiveDataSubset* adsorptive);
    const CSampleInformation* GetSampleInformation() const { return m_sampleInfo; }
    ICollectedReportOptions* GetReportOptions() const { return m_reportOptions; }
    CAdsorptiveDataSubset* GetAdsorptive() const { return m_adsorptive; }

    // ---- reduction (see IsothermReduction.h)
    // What the reduction reads of the attached parts.
    SReductionInputs GetReductionInputs(bool thermalTranspiration) const;
    // Reduces the rows (values 1, 3, 4, the relative-pressures-complete flag
    // of the table), then the mass-spectrometer composition (values 5 to
    // 10); answers the status (kReduceOk ...).
    int ReduceIsotherm(bool thermalTranspiration);
    // ReduceIsotherm with the report options' thermal-transpiration switch
    // (off without report options); answers the status.
    int RecalculateWithStatus();
    // The sample's recalculation (no result in the sample's interface): the
    // status is kept for GetReductionStatus.
    static constexpr int kTextSmoothingFailed = 8226;
    static constexpr int kTextCannotReduce = 8227;
    int Recalculate() override { return RecalculateWithStatus(); }
    // A reduction status as a message: a Po that was not usable (text 6255
    // with the mean Po), a failed smoothing (8226), a reduction that could
    // not be done (8227); empty for kReduceOk.
    CStr DescribeRecalculation(int status) const override;
    // Status of the last reduction (kReduceOk before the first).
    int GetReductionStatus() const { return m_reductionStatus; }
    // Reduces, then copies values 3, 1 and 4 of every row; the row count.
    std::uint16_t GetReducedPoints(std::vector<double>& corrected, std::vector<double>& relative,
                                   std::vector<double>& adsorbed, bool thermalTranspiration, int* status = nullptr);

    // ---- mass-spectrometer composition
    // Empty when the signal matrix fits the points and masses; else the
    // reason (texts 8181 to 8183).
    CStr CheckMassSpecData() const;
    // 0 when the check passes, else the number of the text that says why.
    int MassSpecMismatch() const;
    // Fractions (percent) of the table's gases in values 5 to 9 of every
    // row and the fit residual in value 10; nothing when the check fails.
    void CalcMassSpecComposition();

    // ---- sample report and export
    // What the collected-data section of a sample report shows.
    struct SCollectedReportContent {
        bool collectedData = true;  // times, instrument, serial number, data-reduced flag
        bool poAndFreeSpace = true; // the Po and free-space tables
        bool listing = true;        // labels and titles shown
        SReportExportFlags flags;   // columns of the point table (4: reduced, 5: raw)
    };
    // The section's tables in order: analysis and instrument, Po, free
    // space, then the points (reduced first).
    void AddReportLines(SReportTables& out, const SCollectedReportContent& content);
    // The free-space table: its kind and the ambient and analysis free
    // spaces (with the port volume), by the free-space kind and the model
    // flags; the port volume with flag 8206.
    void AddFreeSpaceReportLines(SReportTables& out, bool listing);
    // 1: "Po: <mean Po>", 2: absolute pressure with the current unit, 3:
    // relative pressure, else empty.
    CStr GetPressureCaption(int kind) const;
    // The equation-of-state source's fluid name for native data with one,
    // else text 6637.
    CStr GetCompressibilitySourceText() const;
    // The collected data's elements of the sample export's
    // "sampleInformation" element.
    void ExportXml(pugi::xml_node& sampleInformation);
    void AddToSampleXml(pugi::xml_node& root) override;

    // ---- entered points (see EnteredPoints.h)
    // Reads the text, stores its points and shows the summary or error
    // (CUserMessage::ShowError) naming path (text 8128 without one);
    // answers the number of pairs read.
    std::uint16_t ImportEnteredPoints(std::istream& is, const CFileSpec* path);
    // The same without showing: the counts and the message to show.
    SEnteredPointsResult ReadEnteredPoints(std::istream& is, const CStr& name);
    // Completes the pressures with the Po source, computes the doses that
    // reduce back to the quantities (non-ideality correction rule with
    // option 8205 and the correction switch, else compressibility with the
    // gas-property table), and replaces the rows; the adsorption branch
    // ends at the top. False, rows unchanged, without a Po source or free
    // space, or for a sample mass not above 0.
    bool StoreEnteredPoints(bool relative, const std::vector<double>& pressures,
                            const std::vector<double>& quantities);

    // ---- points of older sample files (see OldCollectedRecords.h)
    // The sample's imports: the record is parsed (OldSampleImport.cpp), the
    // Po, temperature and free-space settings it holds are taken over, then
    // the converter of its family runs ("SI" C, "SM" E, "SK" D, the
    // one-sample record A, the high-pressure data B with the running sum of
    // their dose increments as doses).
    void ImportOldPoints(std::string_view record, int kind, EOldSampleFile file) override;
    void ImportMgdPoints(std::string_view record) override;
    void ImportHighPressure(const SHighPressureFile& data, const SHighPressureDoses& doses) override;
    // Each takes the instrument description, times and points of a record
    // (after the caller took its Po and free-space settings over), sets the
    // free-space factor 0.0075 and the correction 0 and, apart from B,
    // clears the base flag and the program name. Kind C and E records with
    // relative pressures need a Po: without one they answer false and keep
    // the rows.
    bool ConvertOldRecordA(const SOldPointRecord& record);
    bool ConvertOldRecordB(const SOldDoseRecord& record);
    bool ConvertOldRecordC(const SOldPointRecord& record);
    bool ConvertEnteredRecordC(const SOldPointRecord& record);
    bool ConvertOldRecordD(const SOldPointRecord& record);
    bool ConvertOldRecordE(const SOldPointRecord& record);
    bool ConvertEnteredRecordE(const SOldPointRecord& record);
    // Doses (value 2) from the quantities adsorbed (value 4) and corrected
    // pressures (value 3) by the non-ideality-correction rule; false (rows
    // unchanged) without a Po source or free space or for a mass not above 0.
    bool RebuildDosesFromAdsorbed(double mass);
    // For data stored before version 5 under the classic rule (flag 1031;
    // the sample decides): the doses re-expressed so that the classic
    // reduction gives what the correction rule with correction 0 gave.
    // False (nothing changed) unless the table holds reduced data and a Po
    // source and free space exist.
    bool ReexpressDosesForClassicRule();
    // For data stored before version 7 whose analysis conditions used the
    // calculated free space of kind 5 (the sample decides): the gas of the
    // ambient free space added to every dose,
    // V_a P (1 + a P) / 760 * 759 / 760.
    bool AddAmbientGasToDoses();
    // Runs the two re-expressions above once after a load of data stored
    // before version 7, under flag 1031 only: before version 5 the classic
    // re-expression, before version 7 with the analysis conditions'
    // free-space kind 5 the ambient gas. AttachSampleParts calls it; the
    // conditions' kind comes from the parent sample. Answers what ran
    // (bit 0 classic, bit 1 ambient gas).
    int UpgradeStoredDoses(std::uint16_t conditionsFreeSpaceType);

    // ---- reports
    // The report data set: reset, reduce (RecalculateWithStatus), fill the
    // adsorptive's values (name, density-conversion factor at the analysis
    // temperature, cross-sectional area, hard-sphere diameter; empty name
    // and 0 without an adsorptive), the analysis temperature, the
    // instrument letter and the rows in use (a second cycle after the bottom
    // of the desorption branch is left out) with the branch counts; answers
    // the reduction status.
    int BuildGADData(ICollectedDataSet& set);

    // Changes, each followed by Notify.
    void SetPoint(std::uint16_t index, double measured, double dosed, std::uint16_t minutes, bool adsorption);
    bool SetPoPoint(std::uint16_t index, double po, std::uint16_t minutes);
    bool SetSecondaryPoPoint(std::uint16_t index, double po, std::uint16_t minutes);
    void SetMeasuredPo(double po, std::uint16_t minutes);
    void SetMeasuredAmbientFreeSpace(double value, std::uint16_t reportValue);
    void SetMeasuredAnalysisFreeSpace(double value, std::uint16_t reportValue);

    // The analysis conditions' settings when an analysis is set up (psatGas:
    // the conditions' Psat gas, see TakePsatGas; null keeps the one held).
    // poInUse: the Po and temperature types the run uses.
    CGasCollPressTable& ApplyAnalysisSettings(const PoAndTDC& po, PoAndTDC::SPair poInUse,
                                              const CAdsorptiveDataSubset* psatGas, std::uint16_t freeSpaceType,
                                              double analysisFreeSpace, double ambientFreeSpace, bool correction,
                                              double nonIdeality, const CStr& fpiName,
                                              const CCompressibilityDataContainer& data, double portVolume);

    // Gas properties (ICollectedGasSources). The native model is the one
    // whose model id is this program's own (resource text 8620).
    bool IsNativeModel() const override;
    bool UsesNativeModelRules() const;
    CGasCompressibilityBase* GetGasCompressibility() override;
    // The saturation-pressure gas's property table: that of the sample's own
    // Psat gas (null while its table is empty). Without it a Po calculated
    // from the Psat gas has no temperature.
    CGasCompressibilityBase* GetPsatGasCompressibility() override;
    // An equation-of-state source replacing the table for native data.
    void SetRefPropSource(CGasCompressibilityBase* source, const CStr& fluid = CStr())
    {
        m_refProp = source;
        m_refPropFluid = fluid;
    }

    // Makes the equation-of-state source for the adsorptive's gas, replacing
    // the one made before, and lets the adsorptive check whether its gas
    // condenses at the analysis temperature. Without a fluid file for the
    // gas (or without the library) no source is made and the gas-property
    // table stays in use; answers whether a source was made.
    // AttachSampleParts calls it for data of the native model when the
    // library is there.
    bool CreateRefPropCompressibility(CAdsorptiveDataSubset& adsorptive);

    // Observers: five slots; a sixth is ignored.
    void AddObserver(ICollectedDataObserver* observer);
    void RemoveObserver(ICollectedDataObserver* observer);
    void SuspendNotifications() { ++m_suspended; }
    int ResumeNotifications();
    int Notify();

private:
    void BeginOldRecord(bool clearBase);
    void FinishOldPoints(const SOldPointRecord& record);
    bool ConvertFamilyRecord(const SOldPointRecord& record, const char16_t* family, std::uint16_t port,
                             std::uint8_t type, std::uint16_t number, bool times, bool relative);
    bool ReadOldestBody(std::istream& is);
    bool ReadSignals(std::istream& is);
    bool ReadMasses(std::istream& is);
    // Merges stored into this copy: the points (a stored table at least as
    // long as this one), settings and base fields. Stored's measured Po and
    // free-space data replace this copy's when storedIsNewer (a holder that
    // has just written); otherwise (an editor's take-over, where stored may be
    // another holder's older record) only where they go further.
    void MergeStored(const CGasAdsCollectedData& stored, bool storedIsNewer);
    // Whether file holds the sample's own Psat gas (m_psatGasFromConditions).
    void NotePsatGasSection(CSubsetFile* file);
    // Versions 9 to 11 keep their gas-property table in a head section and
    // nine segment sections of their own (types 1600 to 1609); before
    // version 9 the data have none. A failure fails the part's load.
    void ReadOlderGasPropertySection();
    bool LoadOlderGasPropertySection(CSubsetFile* file);
    // other's Psat gas, when it has one of its own.
    void TakePsatGasOf(const CGasAdsCollectedData& other);

    CStr m_fpiFileName;
    CGasCollPressTable m_pressures;
    CCollPsatAdsorptiveData m_psatAdsorptive{this};
    CGasCollPoAndT m_poAndT;
    CGasCollFreespace m_freeSpace;
    CGasCompressibilityBase* m_refProp = nullptr;
    std::unique_ptr<CGasCompressibilityBase> m_ownRefProp; // made by CreateRefPropCompressibility
    CStr m_refPropFluid;
    const CSampleInformation* m_sampleInfo = nullptr;
    CAdsorptiveDataSubset* m_adsorptive = nullptr;
    ICollectedReportOptions* m_reportOptions = nullptr;
    int m_reductionStatus = kReduceOk;
    double m_freeSpaceFactor = 0.0075;
    double m_nonIdealityCorrection = 0.0;
    std::array<ICollectedDataObserver*, kMaxObservers> m_observers{};
    std::uint16_t m_suspended = 0;
    // Set by a load of data stored before version 7 until the doses were
    // upgraded (UpgradeStoredDoses).
    bool m_doseUpgradePending = false;
    // No Psat gas of the sample's own (not analysed, or a file written
    // before it was kept): AttachSampleParts takes the analysis conditions'
    // one, and nothing of it is saved.
    bool m_psatGasFromConditions = true;
    std::vector<double> m_masses;
    std::vector<std::vector<double>> m_signals;
    CCompressibilityDataContainer m_compressibility;
};

// Makes the sample documents create this section as their collected data
// (the member collectedData of the sample's part factories; the others are
// kept). The report list is the one the file subsystem holds for samples.
void InstallCollectedDataParts();

// The program's watcher of every sample's collected data, told after the
// observers on each notification that is not suspended (the open report
// windows of the sample follow an edit). None: nothing more is told.
using FCollectedDataChanged = std::function<void(CGasAdsCollectedData& data)>;
void SetCollectedDataChangeSink(FCollectedDataChanged sink);
