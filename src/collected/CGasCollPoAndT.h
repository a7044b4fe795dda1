#pragma once
// CGasCollPoAndT: the collected saturation pressure (Po) and temperature
// data of one sample: the Po type, the entered Po and bath temperature, the
// Po values the analyzer measured over time (five point tables by kind of
// measurement), the Po measured over the sample, the ambient temperature
// and the saturation-pressure list of the gas in the Po tube (the Psat
// gas). GetPoSource builds the Po and temperature source the reduction and
// the reports query.
//
// Stored form (version 7, after the version byte): entered Po, Po over the
// sample, entered temperature (doubles); the interval, port-3, Psat and
// measured point tables; u16 Po type, u16 have-Po-over-sample, u16 its
// minutes, u16 temperature type; ambient temperature (double); the Psat
// gas's saturation-pressure list record; the over-source point table.
// Versions 1 to 6 lack later fields (see ReadBody).
//
// Point tables: version byte 1, u16 count n, u16 0, the default point, n
// points of Po (double, mmHg) and u16 elapsed minutes.

#include "collected/PoSources.h"
#include "conditions/CLinkSubsetOptions.h"
#include "conditions/PoAndTDC.h"
#include "datafiles/ReportRows.h"
#include "foundation/CBaseDataContainer.h"
#include "foundation/QuantityTypes.h"
#include "foundation/TDynamicTable.h"
#include "gasprops/CPsatVsTDC.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pugi {
class xml_node;
}

class CContainer;
class CGasAdsCollectedData;
class CGasCompressibilityBase;

// One measured Po with its elapsed minutes from the start of the analysis.
class PoPoint : public CBaseDataContainer {
public:
    PoPoint() = default;
    PoPoint(double po, std::uint16_t minutes) : m_po(po), m_minutes(minutes) {}

    void SetDefaults() override
    {
        m_po = 0.0;
        m_minutes = 0;
    }
    std::uint32_t GetSize() const override { return 10; }
    bool Read(std::istream& is) override { return ReadBody(is); }
    bool Write(std::ostream& os) const override { return WriteBody(os); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    double GetPo() const { return m_po; }
    std::uint16_t GetMinutes() const { return m_minutes; }

private:
    double m_po = 0.0;
    std::uint16_t m_minutes = 0;
};

class PoTable : public TDynamicTableDC<PoPoint, 0, 1> {
public:
    // Assign copies the points of another table.
    using TDynamicTableBase<PoPoint, 0>::Assign;
    void SetDefaults() override { Clear(); }
    bool ReadBody(std::istream& is) override;
    // Sets the point at index; index may be at most the count (one past the
    // last point). A gap would fill the table with points of 0 mmHg at 0
    // minutes that the Po sources then average: refused (false).
    bool SetPoint(std::uint16_t index, double po, std::uint16_t minutes);
    // Po at elapsed minutes: the first Po before the first point, the last
    // after the last point, linear between two points; 0 with no points.
    double GetPoAtMinutes(std::uint16_t minutes) const;
};

// What the collected Po data need of the collected data that own them.
class ICollectedGasSources {
public:
    virtual ~ICollectedGasSources() = default;
    // The analysis gas's property source; null when there is none.
    virtual CGasCompressibilityBase* GetGasCompressibility() = 0;
    // The Psat gas's property source; null when there is none.
    virtual CGasCompressibilityBase* GetPsatGasCompressibility() = 0;
    // Whether the sample belongs to this program's own analyzer model.
    virtual bool IsNativeModel() const = 0;
    // The description of the Po tube's gas (the report names it for a Po
    // calculated from that gas); empty when unknown.
    virtual CStr GetPsatGasDescription() const { return CStr(); }
    // Whether the points were collected in absolute-pressure mode, where no
    // Po was measured.
    virtual bool IsAbsoluteCollection() const { return false; }
};

class CGasCollPoAndT : public CDataContainer, public CLinkSubsetOptions {
public:
    static constexpr std::uint8_t kVersion = 7;
    // Field flags of the owner's options.
    static constexpr std::int32_t kFlagStoredAmbient = 1051;
    static constexpr std::int32_t kFlagGasPropertySource = 8203;
    static constexpr std::int32_t kFlagNoIntervalPo = 1029;

    CGasCollPoAndT(CCoordSubset* owner, ICollectedGasSources* gases);
    CGasCollPoAndT(const CGasCollPoAndT&) = delete;
    CGasCollPoAndT& operator=(const CGasCollPoAndT&) = delete;

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return kVersion; }

    // The Po and temperature types the reduction, the reports and the
    // editors use. Points collected in absolute-pressure mode have no
    // measured Po: a stored measured kind (left by an older program) counts
    // as entered; on the combined forms the pair of the choice the editor
    // shows, where it offers that choice for such points
    // (IsOfferedWithoutMeasurement), on the separate form the Po calculated
    // from the temperature too. Otherwise the stored pair. The
    // stored pair stays until the user chooses, so a file reads back as it
    // was written.
    PoAndTDC::SPair PairInUse() const;
    // Whether the combined editor offers a choice for points without a
    // measured Po: the entered kinds, and the Po from the Psat gas while the
    // Psat points are there.
    bool IsOfferedWithoutMeasurement(int selection) const;

    // The points of the Po type in use (PairInUse) as Po values (mmHg) and elapsed
    // milliseconds. Types without points (entered, from temperature, Po
    // over the sample, unknown) return 0; type 4 still gives its one point
    // (the Po over the sample, else the entered Po at 0 ms). A table gives
    // the entered Po at 0 ms first, then its points.
    std::uint16_t GetPoPoints(std::vector<double>& po, std::vector<std::uint32_t>& ms) const;
    // The source for the pair in use; empty for a Po type above 8.
    std::shared_ptr<CPoAndT> GetPoSource() const;
    // The points of GetPoPoints with each Po replaced by the source's Po
    // at its time.
    void GetSourcePoValues(std::vector<double>& po, std::vector<std::uint32_t>& ms) const;
    // K: the stored ambient temperature for this program's own model or
    // with flag 1051, else 298 K.
    double GetAmbientTemperature() const;
    // 0 the entered temperature, 1 from the gas-property source (flag
    // 8203), 2 from the analysis gas's saturation-pressure list.
    int GetTemperatureSourceKind() const;

    // Takes the Po options of the analysis conditions when an analysis is
    // prepared; inUse: the Po and temperature types the run uses
    // (CGasAdsAnalysisCond::PoPairInUse).
    void ApplyAnalysisSettings(const PoAndTDC& options, PoAndTDC::SPair inUse);
    bool SetMeasuredPoPoint(std::uint16_t index, double po, std::uint16_t minutes)
    {
        return measuredPoPoints.SetPoint(index, po, minutes);
    }
    bool SetPsatPoint(std::uint16_t index, double po, std::uint16_t minutes)
    {
        return psatPoPoints.SetPoint(index, po, minutes);
    }
    int SetPoOverSample(double po, std::uint16_t minutes);
    std::uint16_t GetLastMeasuredPoMinutes() const { return LastMinutes(measuredPoPoints); }
    std::uint16_t GetLastPsatMinutes() const { return LastMinutes(psatPoPoints); }
    void SetAdsorptivePsatVsT(const CPsatVsT* list) { m_adsorptivePsatVsT = list; }
    const CPsatVsT* GetAdsorptivePsatVsT() const { return m_adsorptivePsatVsT; }
    void CopySettings(const CGasCollPoAndT& other);
    int CopyMeasuredData(const CGasCollPoAndT& other);
    // Takes stored's measured data where they go further than this copy's:
    // a Po table only when stored holds more points, the Po over the sample
    // only when this copy has none. Stored may be another holder's older
    // record, and measured data only grow while the sample is analysed.
    void MergeMeasuredData(const CGasCollPoAndT& stored);
    // Whether the stored points support a choice of the combined Po editor.
    bool HasDataForSelection(int selection) const;
    // The editor's form for the owner's field flags: with 1049 5219 (1054 or
    // option switch 20) or 5217, else 1032 5030, 1024 5222, 1044 5510,
    // else 5216. Flag 1044 opens the separate editor on whichever form.
    // The editors themselves are windows (collected_ui/CollPoAndTEditors.h).
    int GetEditorFormId() const;

    // The Po table of the sample report: Po type, mean Po, temperature type,
    // analysis temperature (and the stored ambient one with flag 1051),
    // then the measured Po points of the type; nothing without a Po source.
    void AddReportTables(SReportTables& out, bool listing) const;
    // The Po and temperature elements of the sample export's
    // "sampleInformation" element: the Po type and temperature type lists,
    // the Psat gas's name and gas-property file base name, its
    // saturation-pressure list (not with flag 8203), the Po points, the Po
    // over the sample and the entered and ambient values.
    void ExportXml(pugi::xml_node& sampleInformation, const CStr& psatGas, const CStr& psatFpiBaseName) const;

    // Conversions of samples of older file formats.
    void ResetForOldSample();
    void ImportOldEnteredValues(double po, double bathTemperature, double ambient);
    // Interval Po points of an older record; mode 4 means none.
    void ImportOldPoPoints(const std::vector<float>& po, const std::vector<std::uint16_t>& minutes,
                           std::uint8_t mode);
    // Interval Po points of an older record whose flag says whether Po was
    // measured.
    void ImportOldMeasuredPoPoints(const std::vector<float>& po, const std::vector<std::uint16_t>& minutes,
                                   bool measured);

    std::uint16_t PoType = PoEntered;
    DPoPress enteredPo;
    PoTable intervalPoPoints;
    PoTable port3PoPoints;
    PoTable measuredPoPoints;
    std::uint16_t havePoOverSample = 0;
    DPoPress poOverSample;
    std::uint16_t poOverSampleTime = 0;
    std::uint16_t temperatureType = TempEntered;
    DBathTemp enteredTemperature;
    PoTable psatPoPoints;
    PoTable overSourcePoPoints;
    DAmbientTemperature ambientTemperature;
    CPsatVsTDC psatGasPsatVsT;

private:
    static std::uint16_t LastMinutes(const PoTable& table);
    static void FillFrom(PoTable& table, const std::vector<float>& po, const std::vector<std::uint16_t>& minutes);
    std::uint16_t TakeTable(const PoTable& table, std::vector<double>& po, std::vector<std::uint32_t>& ms) const;

    ICollectedGasSources* m_gases;
    const CPsatVsT* m_adsorptivePsatVsT = nullptr;
};
