#pragma once
// CSampleInformation: the sample-information section every sample, method
// and default-sample file carries: four described lines (prompt and
// description), a comment, the name of the method the sample was made
// from, the sample mass with its weighing record and density, whether the
// collected data are measured or entered, and the flag the external degas
// units set. Description 1 carries the sample identifier ("$" until the
// identifier generator fills it in).
//
// Stored form (version 19): collected-data type (16-bit), descriptions 1-4,
// kinds 2-4 (16-bit), prompts 1-4, comment, the mass record, degas flag
// (16-bit), short text, method name. Every older form back to version 1 is
// read (fixed-width texts before 15, the mass alone before 18, densities
// outside 0.001..500 of versions 6 to 14 replaced by the default).

#include "datafiles/CSampleInformationBase.h"
#include "sample/CSampleMass.h"

#include <array>
#include <cstdint>
#include <vector>

enum CollectedDataType : std::uint16_t { kAnalysisData = 0, kEnteredData = 1 };
// What the listing and the information form call each kind of collected data.
inline constexpr int kTextFromTheAnalyzer = 45003;
inline constexpr int kTextEnteredByHand = 45004;

class CSampleInformation : public CSampleInformationBase {
public:
    static constexpr std::uint8_t kVersion = 19;
    static constexpr int kDescription1Width = 51;
    static constexpr int kDescriptionWidth = 41;
    static constexpr int kPromptWidth = 21;
    static constexpr int kCommentWidth = 512;
    static constexpr int kShortTextWidth = 3;

    explicit CSampleInformation(CCoordSubset* parent);

    std::uint8_t GetVersion() const override { return kVersion; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // Description 1 is the section's own description (file attribute 4).
    CStr GetDescription() const override { return m_description[0]; }
    void SetDescription(const CStr& text) override { m_description[0] = text; }
    // Descriptions 1 to 4; empty for any other number.
    CStr GetDescription(int n) const;
    CStr GetDescriptionText(int n) const override { return GetDescription(n); }
    // Sets description n for 1, 2 or 3 and answers 0; any other n changes
    // nothing and answers n - 3.
    int SetDescriptionAt(int n, const CStr& text);
    void SetDescription(int n, const CStr& text) override { SetDescriptionAt(n, text); }
    CStr GetPrompt(int n) const;
    void SetPrompt(int n, const CStr& text);
    // 0 for description 1 (always in use), the stored kind for 2 to 4
    // (0 in use), 1 for any other number.
    std::uint16_t GetDescriptionKind(int n) const;
    void SetDescriptionKind(int n, std::uint16_t kind);
    // Replaces every "$" of description n (1 to 3) by the identifier; 0, or
    // n - 3 and nothing changed for another n.
    int ReplaceIdPlaceholder(int n, const CStr& id);
    void SetSampleIdTexts(const CStr& id) override;
    // The method name, written by the sample base as file attribute 9.
    CStr GetSampleText() const override { return m_methodName; }
    void SetSampleText(const CStr& text) override { m_methodName = text; }

    const CStr& GetComment() const { return m_comment; }
    void SetComment(const CStr& text) { m_comment = text; }
    const CStr& GetShortText() const { return m_shortText; }
    void SetShortText(const CStr& text) { m_shortText = text; }
    std::uint16_t GetDegasFlag() const { return m_degasFlag; }
    void SetDegasFlag(std::uint16_t flag) { m_degasFlag = flag; }
    CollectedDataType GetCollectedDataType() const { return m_collectedDataType; }
    void SetCollectedDataType(CollectedDataType type) { m_collectedDataType = type; }
    // A method's samples are measured: the method editor offers no other
    // data type, so a sample of entered data saved as a method is not a
    // method of entered data.
    void PrepareForMethod() override { m_collectedDataType = kAnalysisData; }
    double GetMass() const { return m_mass.SampleMass; }
    double GetDensity() const { return m_mass.Density; }
    CSampleMass& GetSampleMass() { return m_mass; }
    const CSampleMass& GetSampleMass() const { return m_mass; }

    // The section in a listing (the options report, File > Export): the
    // method, the described lines in use, the mass with its weighing and
    // the density, whether the data are measured or entered, the comment.
    void AddReportRows(std::vector<SReportTable>& out, const SReportExportFlags& flags) const override;

    // The members the form fields bind to (null for a number out of range):
    // descriptions and prompts 1 to 4, the kinds of descriptions 2 to 4.
    CStr* DescriptionMember(int n) { return n >= 1 && n <= 4 ? &m_description[n - 1] : nullptr; }
    CStr* PromptMember(int n) { return n >= 1 && n <= 4 ? &m_prompt[n - 1] : nullptr; }
    std::uint16_t* DescriptionKindMember(int n) { return n >= 2 && n <= 4 ? &m_kind[n - 2] : nullptr; }
    CStr* CommentMember() { return &m_comment; }
    CStr* ShortTextMember() { return &m_shortText; }
    CStr* MethodNameMember() { return &m_methodName; }
    CollectedDataType* CollectedDataTypeMember() { return &m_collectedDataType; }

protected:
    // What a flavour adds after the base body. oldMass is the mass stored
    // ahead of bodies older than 18; the base applies the weighing defaults.
    virtual bool ReadFlavourBody(std::istream& is, std::uint8_t version, double oldMass);
    virtual bool WriteFlavourBody(std::ostream& os) const { return true; }
    virtual std::uint32_t GetFlavourSize() const { return 0; }

    CSampleMass m_mass;

private:
    friend struct SSampleInformationMeta;
    bool ReadFixedWidthBody(std::istream& is, std::uint8_t v);
    bool ReadRecordBody(std::istream& is, std::uint8_t v);

    std::uint16_t m_degasFlag = 0;
    CollectedDataType m_collectedDataType = kAnalysisData;
    std::array<std::uint16_t, 3> m_kind{0, 0, 1}; // descriptions 2 to 4
    std::array<CStr, 4> m_description;
    std::array<CStr, 4> m_prompt;
    CStr m_comment;
    CStr m_shortText;
    CStr m_methodName;
};
