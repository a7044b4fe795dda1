#pragma once
// CGasAdsSmpInfo: the sample-information section of a gas-adsorption
// sample (subset type 301): the shared section plus three user parameters,
// the sample's log and its tube (for the blank free spaces of the export).
//
// Stored form: the shared body, one marker byte (2), the parameter list.
// Bodies older than 13 have no list (defaults, marker 1); bodies older than
// 18 carry the weighing record here (marker 2: a spare word, then sample,
// tare and gross mass; marker 1: tare and gross 1.0).

#include "sample/CSampleInformation.h"
#include "sample/CUserParameterList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class CGasAdsSample;
class CKVBaseView;
class CSubEditor;
class CSampleLogBase;
class NewSampleIDControl;
class CSampleTube;
namespace pugi {
class xml_node;
}

class CGasAdsSmpInfo : public CSampleInformation {
public:
    static constexpr std::uint16_t kSubsetType = 301;

    // A part of the sample; loads itself from the sample's file.
    explicit CGasAdsSmpInfo(CCoordSubset* sample);

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    void SetDefaults() override;

    CUserParameterList& GetUserParameters() { return m_parameters; }
    const CUserParameterList& GetUserParameters() const { return m_parameters; }
    void SetSampleLog(std::shared_ptr<CSampleLogBase> log) { m_log = std::move(log); }
    const std::shared_ptr<CSampleLogBase>& GetSampleLog() const { return m_log; }
    void SetSampleTube(const CSampleTube* tube) { m_tube = tube; }
    // Blank free spaces of the tube (cm3 STP); 0 without a tube.
    double GetBlankAmbientFreeSpace() const;
    double GetBlankAnalysisFreeSpace() const;

    // The information form of a sample (template 5364, the editor hook of
    // the window library, sample/SectionEditorHooks.h); 1 when it opened.
    // The default sample's (5363) and the method's (5540) forms open from
    // the sample's own editor hook.
    int OpenEditor(CContainer* parent) override;

    // The fields the simple sample forms take from the section: descriptions
    // 1 and 2 (1012, 1043), prompts 1 and 2 on 1000 and 1031 (edited where
    // the form has edit controls there, shown where it has labels) and the
    // mass fields. Returns the descriptions' sub-editor (the view owns it).
    // Window code, defined in the window library (sample_ui/SectionEditors.cpp)
    // beside its only caller, the simple editor.
    CSubEditor* AttachSimpleFields(CKVBaseView& view);

    // The section's part of the sample XML export.
    void WriteXml(pugi::xml_node& sampleInformation) const;

    // Imports of older records. Byte positions are those of the record as
    // read from the file; texts end at their first 0 or at the record's end.
    // The one-sample record file of an older program (19604 bytes).
    void ImportMgdRecord(std::string_view record);
    // A gas-data record: plain kind 0, 1 the mass's absolute value, 2 also
    // after the section's defaults.
    void ImportGasDataRecord(std::string_view record, int kind);
    // The high-pressure analyzer's sample texts and mass.
    void ImportHighPressure(const CStr& description1, const CStr& description2, const CStr& comment, double mass);

protected:
    bool ReadFlavourBody(std::istream& is, std::uint8_t version, double oldMass) override;
    bool WriteFlavourBody(std::ostream& os) const override;
    std::uint32_t GetFlavourSize() const override { return 1 + m_parameters.GetSize(); }

private:
    friend struct SGasAdsSmpInfoMeta;
    CUserParameterList m_parameters;
    std::shared_ptr<CSampleLogBase> m_log;
    const CSampleTube* m_tube = nullptr;
};

// A narrow (Windows-1252) text of a fixed record: from the offset to the
// first 0, at most maxChars characters, never past the record's end.
CStr RecordText(std::string_view record, std::size_t offset, std::size_t maxChars);
// A little-endian value of a fixed record; 0 past the record's end.
float RecordFloat(std::string_view record, std::size_t offset);
