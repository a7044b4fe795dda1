#pragma once
// CDegasCond: how a sample is degassed before its analysis (subset type
// 725 in every sample and method file; also a document of its own, "*.DEG",
// tag "DgCond"). Evacuation values, the heating program (one step or the
// step table), a hold pressure and the backfill. Temperatures °C, pressures
// mmHg, times min, ramp rates °C/min.
//
// Which ramp counts follows the file's model options 3072 and 3073 (ramp
// kind 0, 1, 2 or 4); it is fixed at construction and not stored.
//
// Record (version 8): description, the step table record, evacuation ramp,
// evacuation target, evacuation rate, unrestricted evacuation, vacuum
// level, evacuation time, heating ramp, heating target (64-bit doubles),
// hold time (16-bit), hold pressure (double), backfill and backfill type
// (16-bit). Older forms: up to 1 nothing; up to 4 a fixed 51-character
// description; up to 2 only description and table; 3 to 7 a spare word
// first; 3 to 5 a vacuum set point in µmHg; below 4 no backfill type; 6 two
// spare words at the end.

#include "datafiles/CCoordSubset.h"
#include "sample/CDegasTable.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDegasCond : public CCoordSubset {
public:
    static constexpr std::uint16_t kSubsetType = 725;
    static constexpr std::uint8_t kVersion = 8;

    // A part of a sample or method; loads itself from the parent's file.
    CDegasCond(CCoordSubset* parent, std::uint16_t typeCode = kSubsetType);
    // A degas-conditions file of its own.
    CDegasCond(CFileManager* manager, const CFileSpec& path, std::int32_t access,
               std::uint16_t typeCode = kSubsetType);

    std::uint16_t GetSubsetType() const override { return m_typeCode; }
    std::uint8_t GetVersion() const override { return kVersion; }
    bool CanReadVersion(std::uint8_t) const override { return false; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    CStr GetDescription() const override { return m_description; }
    void SetDescription(const CStr& text) override { m_description = text; }
    // A file of its own also gets its attributes (tag "DgCond", status 8).
    bool Save(CSubsetFile* file) override;
    // The form of the degas layout (CDegasCondEditor, through the editor
    // hook the window library installs); 1 when it opened. The short form
    // is NewNoviceDegasCondEditor (sample_ui/CNoviceDegasCondEditor.h).
    int OpenEditor(CContainer* parent) override;

    // Ramp kind and layout from the model options.
    int GetRampKind() const { return m_rampKind; }
    // 0 (option 3072 off), 1 (3072 and 3073 on), 2 or 3 (3072 on, 3073 off;
    // 3 with the heating mantle).
    int GetLayout() const;
    bool UsesHeatingMantle() const;
    // Text number of the backfill row.
    int GetBackfillText() const;

    // The degas program of a step, as the units read it.
    double GetRampRate(std::uint16_t step) const;
    double GetSoakTemp(std::uint16_t step) const { return m_table.GetStep(step).SoakTemp; }
    std::uint16_t GetSoakTime(std::uint16_t step) const { return m_table.GetStep(step).SoakTime; }
    CDegasTable& GetTable() { return m_table; }
    const CDegasTable& GetTable() const { return m_table; }

    // The section in a listing (the options report, File > Export): its
    // description, then the tables of its degas layout (evacuation,
    // heating or steps, hold, backfill; the compact table and the steps on
    // the degas stations).
    void AddReportRows(std::vector<SReportTable>& out, const SReportExportFlags& flags) const override;

    // Every stored value and the ramp kind of another section; the type
    // code, the file and the owner stay.
    void CopyFrom(const CDegasCond& other);

    double EvacRamp = 0;
    double EvacTarget = degas::kTempTarget.fallback;
    double EvacRate = degas::kEvacRate.fallback;
    double UnrestrictedEvac = degas::kUnrestrictedEvac.fallback;
    double VacuumLevel = degas::kVacuumLevel.fallback;
    double EvacTime = degas::kEvacTime.fallback;
    double HeatingRamp = degas::kPrepRamp.fallback;
    double HeatingTarget = degas::kTempTarget.fallback;
    std::uint16_t HoldTime = 10;
    double HoldPressure = degas::kHoldPressure.fallback;
    std::int16_t Backfill = 1;
    std::int16_t BackfillType = 0;

private:
    friend struct SDegasCondMeta;
    void ChooseRampKind();
    // The evacuation, heating, hold and backfill values to their defaults.
    void ResetValues();
    const SDegasLimits& EvacRampLimits() const;

    std::uint16_t m_typeCode;
    CStr m_description;
    int m_rampKind = 0;
    CDegasTable m_table;
};

// The factory of a stand-alone degas-conditions document.
std::unique_ptr<CCoordSubset> NewDegasCondFile(const CFileSpec& path, std::int32_t access);
