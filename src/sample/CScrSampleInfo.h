#pragma once
// CScrSampleInfo: the sample information of a script-test sample (section
// 1051 of a "*.SVT" file, both script flavours). It is the sample's
// information section (CSampleInformation) used this way: description 1
// under the prompt "Test", description 2 under "Operator", description 3
// hidden; the short text is the prefix of the names of new test files
// (control 504); the comment is the text kept for the operator. It adds an
// option flag (the operator confirms the sample before it runs, check box
// 1669) and an option count (1 to 5000, default 60, control 1670).
//
// Stored form: the information body (version 19), then one byte written as
// 1 and skipped on reading, the option flag and the option count (16-bit
// each). Bodies older than 16 lack the three and read as flag 0, count 60.

#include "sample/CSampleInformation.h"
#include "datafiles/ReportRows.h"
#include "scripttest/ScrReportRows.h"

#include <cstdint>
#include <memory>
#include <vector>

class CKVBaseView;
class CSampleLogBase;
class CSubEditor;

class CScrSampleInfo : public CSampleInformation {
public:
    static constexpr std::uint16_t kSubsetType = scrtypes::kSampleInfo;
    static constexpr int kPrefixLength = 2;
    static constexpr std::uint16_t kCountMin = 1;
    static constexpr std::uint16_t kCountMax = 5000;
    static constexpr std::uint16_t kDefaultCount = 60;

    // A section of the script-test sample; reads itself from the sample's file.
    CScrSampleInfo(std::int32_t flavour, CCoordSubset* sample);

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    void SetDefaults() override;

    // What the sample-selection pages show.
    CStr GetOperatorText() const override { return GetComment(); }
    std::uint16_t GetInformationNumber() const override { return m_optionCount; }
    bool NeedsConfirmation() const override { return m_optionFlag != 0; }

    std::int32_t GetFlavour() const { return m_flavour; }
    // The prefix of new test file names (at most two characters are kept).
    const CStr& GetFileNamePrefix() const { return GetShortText(); }
    void SetFileNamePrefix(const CStr& text) { SetShortText(text.Left(kPrefixLength)); }
    // 1 to 5000; anything else is refused (false).
    bool SetOptionCount(std::uint16_t count);
    void SetOptionFlag(bool on) { m_optionFlag = on ? 1 : 0; }
    // The two values themselves, for the fields a form binds to them.
    std::uint16_t* OptionFlagMember() { return &m_optionFlag; }
    std::uint16_t* OptionCountMember() { return &m_optionCount; }
    void SetSampleLog(std::shared_ptr<CSampleLogBase> log) { m_log = std::move(log); }
    const std::shared_ptr<CSampleLogBase>& GetSampleLog() const { return m_log; }

    // Prompt 1 with description 1, then, unless description 2 is hidden,
    // prompt 2 with description 2.
    void AddReportRows(ScrReportRows& rows) const;
    // The rows of the test file's listing: every field of the information
    // (method, the shown descriptions, mass and density, where the data
    // come from, the file group, the comment), in the order of a sample's.
    void AddListingRows(ScrReportRows& rows) const;
    // Nothing: the test file lists its information itself, under its title
    // and before the conditions, so the part adds no second table.
    void AddReportRows(std::vector<SReportTable>& out, const SReportExportFlags& flags) const override;
    // Its group on a form (the simple editor): description 1 (1012, 51
    // characters) with prompt 1 (static 1000), description 2 (1043, 41
    // characters) with prompt 2 (static 1031), description 3 and its label
    // (1066, 1056) hidden, the prefix (504, locked while the file is held),
    // the confirmation check box (1669) and the option count (1670). The
    // view owns the group. Window code, defined in the window library
    // (sample_ui/CScrSampleInfoFields.cpp) beside its only caller.
    CSubEditor* AttachSimpleFields(CKVBaseView& view);

protected:
    bool ReadFlavourBody(std::istream& is, std::uint8_t version, double oldMass) override;
    bool WriteFlavourBody(std::ostream& os) const override;
    std::uint32_t GetFlavourSize() const override { return 5; }

private:
    std::int32_t m_flavour;
    std::uint16_t m_optionFlag = 0;
    std::uint16_t m_optionCount = kDefaultCount;
    std::shared_ptr<CSampleLogBase> m_log;
};
