#pragma once
// The summary report type (report id 100): one page of the key results the
// sample's other report types calculate. It calculates nothing of its own
// but the single-point surface area, the single-point total pore volumes
// and the average pore widths (4V/A); everything else it gets by
// initialising the sample's own report types (with their error collection
// off) and reading their results, so its values follow their options.
//
// Summary values are numbered 0 to 30 (CSummaryPassFail::EPassFailType);
// each has an include flag. Stored options (version 10, after the version
// byte): report switch, value 0, single-point pressure (f64), values 1 to 6,
// value 7, adsorption total-pore-volume pressure (f64), value 8, desorption
// pressure (f64), values 9 to 14, the Freundlich, Temkin, alpha-s, DFT
// pore-size and DFT surface-energy block flags, value 15, values 23, 24, 18,
// 19, 16, 17, 20, 21, 22, the four checks (each with its own version byte),
// values 25 to 30, the DFT dual-model flag; every flag 16-bit. 101 bytes
// with the version byte, plus the checks.

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "reports/framework/CReportType.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/isotherm/CSummaryPassFail.h"
#include "foundation/NMeta.h"

struct SLineFitResult;
class CBETReportType;
class CLangmuirReportType;
class CReportOptionsTable;

class CSummaryReportType : public TDeclaredReportType<CSummaryReportType, CReportType> {
public:
    static constexpr std::uint16_t kReportId = 100;
    static constexpr const SReportTypeRow& kRow = ReportTypeRowOf(kReportId);
    static constexpr std::uint8_t kVersion = kRow.version;
    // In stored order (the header's list above).
    static std::span<const TOptionField<CSummaryReportType>> Fields();
    static constexpr int kValueCount = 31;
    // Avogadro's number and the molar volume of an ideal gas at standard
    // conditions scaled to cm3 STP and nm2 (22414 cm3/mol x 1e18 nm2/m2).
    static constexpr double kAvogadro = 6.02214129e23;
    static constexpr double kMolarVolume = 2.2414e22;
    // A point within this fraction of a set single-point pressure was
    // dosed for it (the default relative dosing tolerance, 5 %).
    static constexpr double kSinglePointTolerance = 0.05;
    // A total-pore-volume pressure above this gives no pore width.
    static constexpr double kHighestWidthPressure = 0.9998;

    enum EBlock : int { kFreundlich = 0, kTemkin, kAlphaS, kDFTPoreSize, kDFTSurfaceEnergy, kDFTDualModel, kBlockCount };
    enum EBranch : int { kAdsorption = 0, kDesorption = 1 };

    explicit CSummaryReportType(CBaseDataContainer* parent = nullptr);

    bool CheckWarnings(const GADList& list) const override
    {
        (void)list;
        return false;
    }
    // Calculates inside DoReport.
    bool DoInitReport(GADList& list, unsigned n) override
    {
        (void)list, (void)n;
        return true;
    }

    // ---- settings
    // The fields' defaults, and the working pressures follow the settings.
    void SetDefaults() override;
    // The conversions of the older layouts around the plain reading.
    bool ReadBody(std::istream& is) override;
    // Include flags from the legacy report flags (a record of version 1 or
    // lower): each flag is set when the owning type's record asked for the
    // summary and the type was selected.
    void ApplyLegacyReportFlags();

    bool IsIncluded(int value) const { return value >= 0 && value < kValueCount && m_include[static_cast<std::size_t>(value)] != 0; }
    void SetIncluded(int value, bool on);
    bool IsBlockIncluded(int block) const { return block >= 0 && block < kBlockCount && m_blocks[static_cast<std::size_t>(block)] != 0; }
    void SetBlockIncluded(int block, bool on);
    void SetAllItemsSelected(bool on);
    // The stored include flag of value 0 to 30 and of block 0 to 5 (the
    // options editor's check boxes bind them); value 0 or block 0 for any
    // other number.
    std::int16_t& IncludeFlag(int value)
    {
        return m_include[static_cast<std::size_t>(value >= 0 && value < kValueCount ? value : 0)];
    }
    std::int16_t& BlockFlag(int block)
    {
        return m_blocks[static_cast<std::size_t>(block >= 0 && block < kBlockCount ? block : 0)];
    }
    double& TotalPoreVolumePressureRef(int branch) { return m_tpvPressure[Index(branch)]; }
    // 0 or less: automatic (the point nearest 0.3 inside the BET ranges).
    double GetSinglePointPressureSetting() const { return m_singlePointPressure; }
    void SetSinglePointPressure(double p);
    double GetTotalPoreVolumePressureSetting(int branch) const { return m_tpvPressure[Index(branch)]; }
    void SetTotalPoreVolumePressure(int branch, double p) { m_tpvPressure[Index(branch)] = p; }
    // Switches on the include flags that belong to a report type (ids
    // without summary values change nothing).
    void SelectItemsOfReport(std::uint16_t reportId);
    // The single-point settings by kind: the adsorption and desorption total
    // pore volumes and the single-point surface area. The getter answers the
    // working copy (kind 0 for any unknown kind).
    enum ESinglePointKind : int { kSinglePointAdsorption = 0, kSinglePointDesorption = 1, kSinglePointArea = 2 };
    double GetSinglePointPressure(int kind) const;
    void SetSinglePointPressure(int kind, double p);
    void SetSinglePointIncluded(int kind, bool on);
    void ResetSinglePointPressure();
    std::unique_ptr<COldReportConverter> CreateOldOptionsConverter() override;
    // The options listing of the options report; gives the last table.
    using CDataContainer::AddOptionsTable;
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions,
                                         CReportDataItemBase* lastTable) override;
    // Registers the member tables of the settings and of the checks.
    static bool RegisterMembers();

    std::int16_t reportSwitch = 1;
    std::array<CSummaryPassFail, 4> checks;

    // ---- calculations (working results of the last run)
    bool CalcSinglePointSurfaceArea(const GAD& set);
    // With a BJH adsorption report type, the pore width belonging to each
    // pressure comes from a fresh one of its class (default options).
    bool CalcTotalPoreVolume(const GADList& list, const CReportType* bjhAdsorption = nullptr);
    // Average pore widths 4V/A from the first valid of the BET, Langmuir and
    // single-point areas; any report type may be null. With a BJH adsorption
    // report type, total pore volumes not yet found are looked for first
    // (with its widths); without one, the volumes found stay as they are.
    bool CalcAveragePoreWidth(const GADList& list, const CBETReportType* bet, const CReportType* bjhAdsorption,
                              const CLangmuirReportType* langmuir);
    // Zeroes every working result; done at the start of every run so a
    // value of an earlier run never shows in a later one.
    void ClearResults();

    bool IsSinglePointValid() const { return m_singlePointValid; }
    double GetSinglePointSurfaceArea() const { return m_singlePointArea; }
    double GetSinglePointPressureUsed() const { return m_singlePointUsed; }
    // The pressure the single-point rows name: the one asked for when the
    // point used was dosed for it, else the point's own, so a row never
    // names a pressure its area was not taken at.
    double GetSinglePointLabelPressure() const;
    bool IsTotalPoreVolumeFound(int branch) const { return m_tpvFound[Index(branch)]; }
    double GetTotalPoreVolume(int branch) const { return m_tpv[Index(branch)]; }
    double GetTotalPoreVolumePressure(int branch) const { return m_tpvWorking[Index(branch)]; }
    double GetPoreWidthAtPressure(int branch) const { return m_widthAtPressure[Index(branch)]; }
    bool IsAveragePoreWidthValid(int branch) const { return m_averageValid[Index(branch)]; }
    double GetAveragePoreWidth(int branch) const { return m_average[Index(branch)]; }
    const CStr& GetSurfaceAreaSourceText() const { return m_areaSource; }

    // The single-point values (total pore volumes with their pressures and
    // widths, the single-point area) as rows of the isotherm editor's table.
    void WriteSinglePointTable(CReportOptionsTable& table, const GADList& list);

    // ---- output
    unsigned GetItemCount() const override { return reportSwitch != 0 ? 1u : 0u; }
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override;

private:
    static std::size_t Index(int branch) { return branch == kDesorption ? 1u : 0u; }

    // One run of DoReport: the sample's report types it reads (their error
    // collection off until the run ends), the block it placed last and the
    // item numbers it gives.
    struct SReportRun;
    // The summary's sections in their printed order. Each adds its block(s)
    // below the last one when its values are included and their source has
    // a result.
    void AddSurfaceAreas(SReportRun& run);
    void AddPoreVolumes(SReportRun& run);
    void AddAveragePoreWidths(SReportRun& run);
    // The Freundlich, then the Temkin constants.
    void AddLineFitConstants(SReportRun& run) const;
    void AddAlphaSValues(SReportRun& run) const;
    void AddDFTSummaries(SReportRun& run) const;
    void AddNanoparticleSize(SReportRun& run) const;
    void AddHorvathKawazoeValues(SReportRun& run) const;
    void AddDubininValues(SReportRun& run) const;
    void AddMPMethodValues(SReportRun& run) const;
    void AddPassFailChecks(SReportRun& run);
    // A line-fit type's block from the main sample's result: its two
    // constant rows as its results table writes them, a blank row between,
    // and the poor-fit warning; no block when its line leaves no degree of
    // freedom.
    void AddFitConstantsBlock(SReportRun& run, const SLineFitResult& result, unsigned title,
                              const std::function<void(CReportOptionsTable&)>& first,
                              const std::function<void(CReportOptionsTable&)>& second) const;
    // The value a pass/fail check judges, from this run's results.
    SPassFailValue CheckedValue(SReportRun& run, int value);

    std::array<std::int16_t, kValueCount> m_include{};
    std::array<std::int16_t, kBlockCount> m_blocks{};
    double m_singlePointPressure = 0.0;
    std::array<double, 2> m_tpvPressure{0.95, 0.95};

    CStr m_areaSource;
    double m_singlePointUsed = 0.0;
    bool m_singlePointValid = false;
    double m_singlePointArea = 0.0;
    double m_singlePointPoint = 0.0; // relative pressure of the point used
    std::array<double, 2> m_tpvWorking{0.95, 0.95};
    std::array<bool, 2> m_tpvFound{};
    std::array<double, 2> m_tpv{};
    std::array<double, 2> m_widthAtPressure{};
    std::array<bool, 2> m_averageValid{};
    std::array<double, 2> m_average{};
};

// The label of summary value 0 to 30 (text 3433 for any other number).
NMeta::LabelFn SummaryItemLabel(int value);
