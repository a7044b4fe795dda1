#pragma once
// CScrAnlCommentStep (kind 0): a text for the reader of the script; it
// compiles to nothing but counts as one prompt (the analyzer may show it).

#include "analysisscripts/CScrAnlStep.h"

class CScrAnlCommentStep : public CScrAnlStep {
public:
    static constexpr int kTextLength = 64; // what the editor accepts; stored texts may be longer

    CScrAnlCommentStep() { SetDefaults(); }
    void SetDefaults() override { Text = u"Comment"; }
    std::uint32_t GetSize() const override { return 1 + Text.GetStreamSize(); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }
    std::uint16_t GetKind() const override { return scrkind::kComment; }
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CScrAnlCommentStep>(*this); }
    bool HasEditor() const override { return true; }
    CStr GetKindName() const override { return CStr(30102); }
    CStr GetListText() const override;
    CStr GetReportText() const override;
    std::uint16_t GetPromptCount() const override { return 1; }
    CStr GetPromptText(std::uint16_t) const override { return Text; }
    // A comment is for the reader of the script (and its prompt index): the
    // analyzer runs nothing for it.
    void CompileStep(CScrScript5130&, std::uint16_t, CScrRecordSet&) override {}

    CStr Text;
};
