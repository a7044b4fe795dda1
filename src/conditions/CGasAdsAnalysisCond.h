#pragma once
// CGasAdsAnalysisCond: the analysis conditions of a sample or method (subset
// type 302, section "AnlCond", stream version 11) and the root of a
// stand-alone conditions file ("*.ANC"). It owns the option records (pressure,
// dosing, preparation, free space, equilibration, backfill, saturation
// pressure and temperature), the target pressure table, the isotherm
// collection type (0 target table, 1 dosing options), the absolute-pressure
// flag, a second option flag, and four adsorptive parts of its own (analysis
// gas 320, preparation backfill 334, termination backfill 335, saturation-
// pressure gas 336) kept as "AdsProp" sections of the same file.
//
// Section body (version 11, after the version byte): description (text
// record), u16 collection type, the records of the preparation, free-space,
// equilibration and backfill options, the target table, the pressure, dosing
// and Po/T options, u16 absolute flag, u16 second flag.
//
// The sample document hosts it as its conditions part (CSampleConditionsPart,
// made by NewAnalysisCond as a child part of the sample or method);
// NewAnalysisCondFile opens a stand-alone file.

#include "conditions/CGasAdsAdsorptiveData.h"
#include "conditions/CGasAdsAnalysisBackf.h"
#include "conditions/CGasAdsAnalysisEquil.h"
#include "conditions/CGasAdsAnalysisPrep.h"
#include "conditions/CGasAdsDoseOpt.h"
#include "conditions/CGasAdsFreespace.h"
#include "conditions/CGasAdsPressureOpt.h"
#include "conditions/CPressureTable.h"
#include "conditions/PoAndTDC.h"
#include "datafiles/ReportRows.h"
#include "sample/SampleParts.h"

#include <cstdint>
#include <memory>
#include <string_view>

class CGasAdsAnalysisCond : public CSampleConditionsPart {
public:
    static constexpr std::uint16_t kType = 302;
    static constexpr std::uint8_t kVersion = 11;
    enum EIsoCollectType : std::uint16_t { kByTargetTable = 0, kByDosing = 1 };

    // A child of the sample or method document.
    explicit CGasAdsAnalysisCond(CCoordSubset* parent);
    // A stand-alone conditions file.
    CGasAdsAnalysisCond(CFileManager* manager, const CFileSpec& path, std::int32_t access);
    ~CGasAdsAnalysisCond() override;

    std::uint16_t GetSubsetType() const override { return kType; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return kVersion; }
    bool Load(CSubsetFile* file) override;
    bool Save(CSubsetFile* file) override;
    CStr GetDescription() const override { return description; }
    void SetDescription(const CStr& text) override { description = text; }
    // The editor form by instrument model.
    std::uint16_t GetEditorTemplate() const;
    // Opens the conditions editor of that form in the frame (full form with
    // field flag 1028, else the target-table form); 0 when none was made.
    int OpenEditor(CContainer* parent) override;

    // The dose a report header names: the range dose, else the low-pressure
    // dose, else (field flag 1047) the dose increment of the first target
    // row, else 0.
    double GetReportedDose() const;
    // The smallest and largest equilibration interval in use: those of the
    // target rows when the model times each target (field flag 1047) and
    // the table has rows, else those of the equilibration table's rows.
    void GetEquilibrationRange(std::uint16_t& minimum, std::uint16_t& maximum) const;

    // The conditions' report tables in their order; full: the listing of
    // the conditions' own values, else one heading row.
    void AddReportLines(SReportTables& out, const SReportExportFlags& flags, bool full) const;
    // The full listing's tables (a document listing asks every part).
    void AddReportRows(SReportTables& out, const SReportExportFlags& flags) const override;

    // Conditions of older sample files. Each record is the raw bytes of the
    // old file from the stated start to the end of what was read; a count or
    // offset reaching past it fails the import (false) with the conditions
    // reset. Texts for the import's log are appended to messages.
    bool ImportFromMgdRecord(CStr& messages, std::string_view record);
    using SHighPressureRecord = SHighPressureConditions;
    void ImportFromHighPressureRecord(CStr& messages, const SHighPressureRecord& record);
    bool ImportFromSiRecord(CStr& messages, std::uint8_t kind, std::string_view record, double poDivisor,
                            std::uint8_t modeByte, std::uint8_t evacuationByte);
    bool ImportFromSkRecord(CStr& messages, std::uint8_t kind, std::string_view record, double poDivisor);
    bool ImportFromSmRecord(CStr& messages, std::uint8_t kind, std::string_view record, double poDivisor);

    // The sample document's view: the analysis gas is the adsorptive, and
    // its imports go to the operations above (the whole older head is cut
    // at each file kind's conditions block here).
    CSampleAdsorptivePart* GetAdsorptive() override { return &analysisAdsorptive; }
    void ImportOldRecord(CStr& messages, EOldSampleFile file, std::string_view record, int kind,
                         double poDivisor) override;
    void ImportMgdRecord(CStr& messages, std::string_view record) override { ImportFromMgdRecord(messages, record); }
    void ImportHighPressure(CStr& messages, const SHighPressureConditions& data) override
    {
        ImportFromHighPressureRecord(messages, data);
    }
    // A new method from the method wizard: defaults, then the plan's
    // adsorptive file (as the analysis and the Psat gas), target rows,
    // largest dose, free-space and Po choices. False, with the conditions
    // unchanged, when the adsorptive file cannot be read.
    bool FillFromMethodPlan(const methodwizard::SConditionsPlan& plan) override;
    // The simple forms' group: the conditions-file combo on that control.
    CSubEditor* AttachSimpleEditor(CKVBaseView& view, unsigned controlId) override;
    std::uint16_t GetPoType() const override { return poAndT.PoType; }
    void SetPoType(std::uint16_t type) override { poAndT.PoType = type; }

    // Members (the analysis and the sample read them directly).
    CAnalysisCondAdsorptiveData analysisAdsorptive{this};
    CPrepBackfillAdsorptiveData prepBackfillAdsorptive{this};
    CPsatAdsorptiveData psatAdsorptive{this};
    CTermBackfillAdsorptiveData termBackfillAdsorptive{this};
    CStr description;
    std::uint16_t collectionType = kByTargetTable;
    CGasAdsPressureOpt pressureOptions{this};
    CGasAdsDoseOpt dosingOptions{this};
    CGasAdsAnalysisPrep preparation{this, [this] { return prepBackfillAdsorptive.GetAdsorptiveName(); }};
    CGasAdsFreespace freeSpace{this};
    CGasAdsAnalysisEquil equilibration{this};
    CGasAdsAnalysisBackf backfill{this, [this] { return termBackfillAdsorptive.GetAdsorptiveName(); }};
    CPressureTable targetTable;
    PoAndTDC poAndT{this, [this] { return psatAdsorptive.GetDescription(); }};
    std::uint16_t absolutePressure = 0;
    std::uint16_t secondOption = 0;

    // The Po and temperature types a run uses (PoAndTDC::PairInUse).
    PoAndTDC::SPair PoPairInUse() const { return poAndT.PairInUse(absolutePressure != 0); }

private:
    void InitMembers();
    bool ReadOldLayout(std::istream& is, std::uint8_t v);
    // Appends the pressures (divided by po unless relative) as target rows.
    bool AppendTargets(CStr& messages, const std::vector<double>& pressures, bool relative, double po);
    bool ImportSiSkCommon(CStr& messages, std::uint8_t kind, std::string_view record, double poDivisor,
                          bool si, std::uint8_t modeByte, std::uint8_t evacuationByte);
};

// Factories for the sample document: the conditions part of a sample or
// method, and a stand-alone conditions file (through the document host's
// file manager).
std::unique_ptr<CGasAdsAnalysisCond> NewAnalysisCond(CCoordSubset* sampleOrMethod);
std::unique_ptr<CCoordSubset> NewAnalysisCondFile(const CFileSpec& path, std::int32_t access);
// Registers the stand-alone documents of this library with the document
// factories: conditions files (type 302, priority 2: above the adsorptive
// files, so a conditions file, which also holds a 320 section, opens as
// conditions; below the sample's 3, so a sample file, which holds a 302
// section, opens as a sample) and adsorptive files (type 320, priority 1).
void RegisterConditionsFactories();
// Plugs this library into the sample document: its conditions part (with
// the adsorptive parts inside) replaces the sample's stand-in in every
// sample, method and default sample made from now on (the other part
// factories are kept), and the stand-alone documents are registered
// (RegisterConditionsFactories). The application calls it at start, after
// the sample documents are prepared.
void InstallConditionsParts();
