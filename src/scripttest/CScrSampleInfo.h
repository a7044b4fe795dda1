#pragma once
// CScrSampleInfo: the sample information of a script-test sample (section
// 1051 of a "*.SVT" file, for both script flavours): descriptions 1 to 4
// with their prompts and kinds (0 shown and reported, 1 hidden), a comment,
// the two-character prefix of the names of new test files, a text for the
// operator (instructions shown before the run), a 16-bit number (1 to 5000;
// 0 means not set) and whether the operator must confirm the sample before
// it runs. The sample log is shared with the sample and not stored here.
//
// Record (version 1): four (prompt, description, 16-bit kind) triples, the
// comment, the prefix, the operator text, the sample text, the number and
// the confirmation flag (16-bit each).

#include "datafiles/CSampleInformationBase.h"
#include "scripttest/ScrReportRows.h"

#include <array>
#include <cstdint>
#include <memory>

class CKVBaseView;
class CSampleLogBase;
class CSubEditor;

class CScrSampleInfo : public CSampleInformationBase {
public:
    static constexpr std::uint16_t kSubsetType = scrtypes::kSampleInfo;
    static constexpr int kDescriptionCount = 4;
    static constexpr int kPrefixLength = 2;
    static constexpr std::uint16_t kNumberMin = 1;
    static constexpr std::uint16_t kNumberMax = 5000;
    // Description kinds.
    static constexpr std::uint16_t kShown = 0;
    static constexpr std::uint16_t kHidden = 1;

    // A section of the script-test sample; reads itself from the sample's file.
    CScrSampleInfo(std::int32_t flavour, CCoordSubset* sample);

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    std::uint8_t GetVersion() const override { return 1; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // ---- the information base
    CStr GetDescription() const override { return m_descriptions[0]; }
    void SetDescription(const CStr& text) override { m_descriptions[0] = text; }
    void SetDescription(int n, const CStr& text) override;
    // "$" in descriptions 1 to 3 becomes the identifier.
    void SetSampleIdTexts(const CStr& id) override;
    CStr GetSampleText() const override { return m_sampleText; }
    void SetSampleText(const CStr& text) override { m_sampleText = text; }
    CStr GetDescriptionText(int n) const override;
    CStr GetOperatorText() const override { return m_operatorText; }
    std::uint16_t GetInformationNumber() const override { return m_number; }
    bool NeedsConfirmation() const override { return m_needsConfirmation != 0; }

    // ---- own values
    std::int32_t GetFlavour() const { return m_flavour; }
    CStr GetPrompt(int n) const;
    void SetPrompt(int n, const CStr& text);
    std::uint16_t GetDescriptionKind(int n) const;
    void SetDescriptionKind(int n, std::uint16_t kind);
    const CStr& GetComment() const { return m_comment; }
    void SetComment(const CStr& text) { m_comment = text; }
    // The prefix of new test file names (at most two characters are kept).
    const CStr& GetFileNamePrefix() const { return m_prefix; }
    void SetFileNamePrefix(const CStr& text);
    void SetOperatorText(const CStr& text) { m_operatorText = text; }
    // 0 (not set) or 1 to 5000; anything else is refused (false).
    bool SetInformationNumber(std::uint16_t number);
    void SetNeedsConfirmation(bool needs) { m_needsConfirmation = needs ? 1 : 0; }
    void SetSampleLog(std::shared_ptr<CSampleLogBase> log) { m_log = std::move(log); }
    const std::shared_ptr<CSampleLogBase>& GetSampleLog() const { return m_log; }

    // The label of the prompt and description rows, then the prefix, the
    // number and the confirmation flag.
    void AddReportRows(ScrReportRows& rows) const;
    // Its group on a form (the simple editor): descriptions 1 (1012) and 2
    // (1043) with their prompts (1000, 1031), the prefix (504, locked while
    // the file is held), the confirmation check box (1669) and the number
    // (1670). The view owns the group.
    CSubEditor* AttachSimpleFields(CKVBaseView& view);

    // Bound members for the form fields.
    CStr* DescriptionMember(int n) { return &m_descriptions[Index(n)]; }
    CStr* PrefixMember() { return &m_prefix; }
    std::uint16_t* NumberMember() { return &m_number; }
    std::uint16_t* ConfirmationMember() { return &m_needsConfirmation; }

private:
    static std::size_t Index(int n);

    std::int32_t m_flavour;
    std::array<CStr, kDescriptionCount> m_prompts;
    std::array<CStr, kDescriptionCount> m_descriptions;
    std::array<std::uint16_t, kDescriptionCount> m_kinds{};
    CStr m_comment;
    CStr m_prefix;
    CStr m_operatorText;
    CStr m_sampleText;
    std::uint16_t m_number = 0;
    std::uint16_t m_needsConfirmation = 0;
    std::shared_ptr<CSampleLogBase> m_log;
};
