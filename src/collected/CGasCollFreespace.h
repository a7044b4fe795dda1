#pragma once
// CGasCollFreespace: the free space of one analysis as the collected data
// keep it: the free-space kind and entered values taken from the analysis
// conditions when the analysis starts, the values the analyzer measured,
// the non-ideality factor and correction switch, the analysis port's
// volume, an own copy of the sample-tube data, the quasi-Halvard points and
// values older files bring along. It makes the free-space sources the
// reduction reads.
//
// Free-space kinds (EnumFreeSpaceType): 0 measured, 1 measured with preset
// values, 2 entered, 3 quasi-Halvard (free space as entered), 4 calculated
// from the sample tube, 5 calculated from a blank analysis value, 6 measured,
// 7 none.
//
// Stored form (version 8, after the version byte): entered analysis and
// ambient free space, non-ideality factor, measured analysis and ambient
// free space (doubles, cm3 STP, measured ones without the port volume);
// the tube-data record; the quasi-Halvard table record; u16 kind, measured-
// ambient valid, measured-analysis valid, ambient and analysis report
// values, use-own-tube-data, reserved word; blank analysis value and port
// volume (doubles); u16 correction switch; upper stem volume (double).

#include "datafiles/ReportRows.h"
#include "collected/FreeSpaceSources.h"
#include "conditions/CGasAdsFreespace.h"
#include "conditions/CLinkSubsetOptions.h"
#include "foundation/CBaseDataContainer.h"
#include "foundation/QuantityTypes.h"
#include "foundation/TDynamicTable.h"
#include "sample/CSampleTube.h"

#include <cstdint>
#include <memory>

namespace pugi {
class xml_node;
}

class CTemperatureInfo;

// One quasi-Halvard point: the gas amount (cm3 STP) and pressure (mmHg)
// that apply from its elapsed minutes on.
class CQuasiHalvardPoint : public CBaseDataContainer {
public:
    CQuasiHalvardPoint() = default;
    CQuasiHalvardPoint(double amount, double pressure, std::uint16_t minutes)
        : amount(amount), pressure(pressure), minutes(minutes)
    {
    }
    void SetDefaults() override { *this = CQuasiHalvardPoint(); }
    std::uint32_t GetSize() const override { return 18; }
    bool Read(std::istream& is) override { return ReadBody(is); }
    bool Write(std::ostream& os) const override { return WriteBody(os); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    double amount = 0.0;
    double pressure = 760.0;
    std::uint16_t minutes = 0;
};

class CQuasiHalvardTable : public TDynamicTableDC<CQuasiHalvardPoint, 0, 1> {
public:
    using TDynamicTableBase<CQuasiHalvardPoint, 0>::Assign;
    bool ReadBody(std::istream& is) override;
    // The point that applies at elapsed minutes: the first whose minutes
    // are not below them, else the last; 0 for an empty table.
    double GetPressureAt(std::uint16_t minutes) const { return PointAt(minutes, &CQuasiHalvardPoint::pressure); }
    double GetAmountAt(std::uint16_t minutes) const { return PointAt(minutes, &CQuasiHalvardPoint::amount); }

private:
    double PointAt(std::uint16_t minutes, double CQuasiHalvardPoint::*field) const;
};

class CGasCollFreespace : public CDataContainer, public CLinkSubsetOptions {
public:
    static constexpr std::uint8_t kVersion = 8;
    static constexpr std::int32_t kFlagCorrection = 8205;
    static constexpr std::int32_t kFlagPortVolume = 8206;

    explicit CGasCollFreespace(CCoordSubset* owner);
    CGasCollFreespace(const CGasCollFreespace&) = delete;
    CGasCollFreespace& operator=(const CGasCollFreespace&) = delete;

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return kVersion; }

    void CopySettings(const CGasCollFreespace& other);
    void CopyMeasuredResults(const CGasCollFreespace& other);
    // Takes stored's measured results unless stored has none and this copy
    // has some: stored may be another holder's record from before this
    // copy's measurement.
    void MergeMeasuredResults(const CGasCollFreespace& stored);
    void SetSampleTubeData(const CSampleTubeData* tube) { m_sampleTube = tube; }
    const CSampleTubeData* GetSampleTubeData() const { return m_sampleTube; }

    // The free-space options of the analysis conditions, when it starts.
    void ApplyFreeSpaceSettings(std::uint16_t type, double analysis, double ambient, bool correction,
                                double nonIdeality, double portVolume);
    // A value the analyzer reported, port volume included.
    void SetMeasuredAnalysis(double value, std::uint16_t reportValue);
    void SetMeasuredAmbient(double value, std::uint16_t reportValue);

    // The source for the record's own kind or for a given kind.
    std::shared_ptr<CFreeSpace> GetFreeSpaceSource(double mass, double density, double factor,
                                                   const CTemperatureInfo& temperatures) const
    {
        return GetFreeSpaceSourceForType(type, mass, density, factor, temperatures);
    }
    std::shared_ptr<CFreeSpace> GetFreeSpaceSourceForType(std::uint16_t kind, double mass, double density,
                                                          double factor, const CTemperatureInfo& temperatures) const;
    CFreeSpace MakeCalculatedFreeSpace(double mass, double density, double factor,
                                       const CTemperatureInfo& temperatures, bool ownTube) const;
    double GetNonIdealityFactor() const;
    bool IsPreset() const { return m_preset; }
    // The editor's form (CollFreespaceEditor.h): 5462 with field flag 1031,
    // else 5461 with 8206, else 5455.
    std::uint16_t GetEditorTemplateId() const;

    // Port volume that a stored value leaves of the free spaces.
    static double PortVolumeRule(double stored)
    {
        return stored > 0.0 ? stored - CSampleTubeData::kPortVolumeAllowance : 0.0;
    }

    // The quasi-Halvard point table of the sample report (index from 0,
    // minutes, pressure, amount; nothing when the table is empty), then the
    // lines of the record's own tube data (AddTubeReportLines).
    void AddReportTables(SReportTables& out, bool headings) const;
    // The record's own tube data in the sample report: description; for
    // tube type 0 stem size, tube volume and flags A and B; else the two
    // free spaces, the non-ideality (flag 8205 only), the flags and the
    // seal. The system volumes follow as a table when the tube has them and
    // the program runs in service mode.
    void AddTubeReportLines(SReportTables& out, bool listing) const;
    static constexpr int kServiceModeSwitch = 6;
    // The free-space elements of the sample export's "sampleInformation"
    // element: the kind list, the measured values (the entered ones where
    // the analyzer reported none), the entered values, the port volume.
    void ExportXml(pugi::xml_node& sampleInformation) const;

    // Older collected-data layouts: A (a single-precision free space in
    // cm3/760 and its flag, and a blank value), B (two doubles and the
    // upper stem volume), C and D (a value in cm3/273.15 K; for C a kind of 4
    // means none), E (two values in cm3/273.15 K when measured).
    void ImportOldRecordA(float freeSpace, bool measured, float blank);
    void ImportOldRecordB(double analysis, double ambient, double upperStem);
    void ImportOldRecordC(float value, std::uint16_t kind);
    void ImportOldRecordD(float value);
    void ImportOldRecordE(float analysis, float ambient, std::uint16_t kind, bool measured);

    std::uint16_t type = FreeSpaceEntered;
    DFreespaceVolume enteredAnalysis;
    DFreespaceVolume enteredAmbient;
    std::uint16_t correction = 0;
    DNonIdeality nonIdeality;
    std::uint16_t measuredAmbientValid = 0;
    std::uint16_t measuredAnalysisValid = 0;
    DFreespaceVolume measuredAnalysis;
    DFreespaceVolume measuredAmbient;
    std::uint16_t ambientReportValue = 0;
    std::uint16_t analysisReportValue = 0;
    std::uint16_t useOwnTubeData = 0;
    CSampleTubeData tubeData;
    CQuasiHalvardTable quasiHalvardPoints;
    std::uint16_t reserved = 0;
    double blankAnalysis = 0.0;
    DFreespaceVolume upperStemVolume;
    DPortVolume portVolume;

private:
    void ClearForOldRecord();

    bool m_preset = false;
    const CSampleTubeData* m_sampleTube = nullptr;
};
