#pragma once
// Valve steps. NScrSetValves::CStep gives each valve of a group a target
// state (open, close, unchanged) and compiles into one set-valves record;
// the same class serves the analysis valves (kind 9, opcode 10, with the
// extra element) and the degas valves (kind 8, opcode 12) through an
// immutable configuration shared by every step of the group.
// NScrSelectValve::CStep (kind 15, opcode 11) asks the operator at run time
// to choose one of the valves it offers.

#include "analysisscripts/CScrAnlStep.h"

#include <memory>
#include <vector>

namespace ui {
class IWindow;
}

namespace NScrSetValves {

enum EValveState : std::uint16_t { kOpen = 0, kClose = 1, kUnchanged = 2, kNoExtra = 3 };

struct SValveEntry {
    std::uint16_t valve;
    int radioIds[3]; // open, close, unchanged
};

class CStepData;

class CConfig {
public:
    virtual ~CConfig() = default;
    virtual CStr GetKindName() const = 0;
    virtual CStr GetExtraName() const { return CStr(3017); }
    virtual std::uint16_t GetKind() const = 0;
    virtual const std::vector<SValveEntry>& GetValveTable() const = 0;
    virtual CStr GetValveName(std::uint16_t valve) const = 0;
    virtual std::uint8_t GetVersion() const { return 2; }
    virtual bool HasExtra() const = 0;
    virtual int GetTemplate() const = 0;
    virtual const int* GetExtraIds() const { return nullptr; }
    std::uint32_t GetBodySize() const
    {
        return 2 * static_cast<std::uint32_t>(GetValveTable().size()) + (HasExtra() ? 2 : 0);
    }
    virtual bool ReadBody(std::istream& is, std::uint8_t version, std::vector<std::uint16_t>& states,
                          std::uint16_t& extra) const = 0;
    bool WriteBody(std::ostream& os, const std::vector<std::uint16_t>& states, std::uint16_t extra) const;
    virtual void CompileValves(CScrScript5130& buffer, const std::vector<std::uint16_t>& states,
                               std::uint16_t extra) const = 0;
};

// The analysis valves: 25, named "1".."18", "Cal 19", "21".."26"; radio
// ids 1091 + 3i..; the extra element on 1166..1168; template 30053.
class CScrAnlSetValvesConfig : public CConfig {
public:
    CScrAnlSetValvesConfig();
    CStr GetKindName() const override { return CStr(30114); }
    std::uint16_t GetKind() const override { return scrkind::kAnalysisValves; }
    const std::vector<SValveEntry>& GetValveTable() const override { return m_table; }
    CStr GetValveName(std::uint16_t valve) const override;
    bool HasExtra() const override { return true; }
    int GetTemplate() const override { return 30053; }
    const int* GetExtraIds() const override { return kExtraIds; }
    bool ReadBody(std::istream& is, std::uint8_t version, std::vector<std::uint16_t>& states,
                  std::uint16_t& extra) const override;
    void CompileValves(CScrScript5130& buffer, const std::vector<std::uint16_t>& states,
                       std::uint16_t extra) const override;

    static constexpr int kExtraIds[3] = {1166, 1167, 1168};

private:
    std::vector<SValveEntry> m_table;
};

// The degas valves: 15, named "D1".."D15"; radio ids 1046 + 3i..; template 30052.
class CScrDegSetValvesConfig : public CConfig {
public:
    CScrDegSetValvesConfig();
    CStr GetKindName() const override { return CStr(30112); }
    std::uint16_t GetKind() const override { return scrkind::kDegasValves; }
    const std::vector<SValveEntry>& GetValveTable() const override { return m_table; }
    CStr GetValveName(std::uint16_t valve) const override;
    bool HasExtra() const override { return false; }
    int GetTemplate() const override { return 30052; }
    bool ReadBody(std::istream& is, std::uint8_t version, std::vector<std::uint16_t>& states,
                  std::uint16_t& extra) const override;
    void CompileValves(CScrScript5130& buffer, const std::vector<std::uint16_t>& states,
                       std::uint16_t extra) const override;

private:
    std::vector<SValveEntry> m_table;
};

// A copy of a step's states: the state left by the preceding step of the
// same group, given to the editor.
struct SScrState {
    std::vector<std::uint16_t> states;
    std::uint16_t extra = kNoExtra;
};

class CStep : public CScrAnlStep {
public:
    explicit CStep(std::shared_ptr<const CConfig> config);
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 1 + m_config->GetBodySize(); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override { return m_config->WriteBody(os, States, Extra); }
    std::uint8_t GetVersion() const override { return m_config->GetVersion(); }
    std::uint16_t GetKind() const override { return m_config->GetKind(); }
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CStep>(*this); }
    bool HasEditor() const override { return true; }
    bool HasEditorRunner() const override;
    // Runs the editor with the state of the nearest preceding step of the
    // same group.
    bool Edit(ui::IWindow* parent, bool editable, CScrRecordSet& set, bool isNew, const CScrStepArray& steps,
              std::size_t index) override;
    CStr GetKindName() const override { return m_config->GetKindName(); }
    CStr GetDetailText() const override;
    CStr GetReportText() const override { return GetDetailText(); }
    void CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet&) override
    {
        m_config->CompileValves(buffer, States, Extra);
    }
    const CConfig& Config() const { return *m_config; }
    // The state the editor starts from (null for the first step of the group).
    static std::shared_ptr<SScrState> FindPreviousState(const CScrStepArray& steps, std::size_t index,
                                                        std::uint16_t kind);

    std::vector<std::uint16_t> States;
    std::uint16_t Extra = kUnchanged;

private:
    std::shared_ptr<const CConfig> m_config;
};

// The editor runner of the valve-setting steps (installed by the windows
// layer): (step, previous state, parent, editable) -> accepted.
using SetValvesEditorRunner =
    std::function<bool(CStep& step, const SScrState* previous, ui::IWindow* parent, bool editable)>;
void SetEditorRunner(SetValvesEditorRunner runner);

std::unique_ptr<CScrAnlStep> MakeSetValvesStep(std::unique_ptr<CConfig> config);

} // namespace NScrSetValves

namespace NScrSelectValve {

class CConfig {
public:
    virtual ~CConfig() = default;
    virtual CStr GetKindName() const { return CStr(3011); }
    virtual std::uint16_t GetKind() const { return scrkind::kSelectValve; }
    virtual std::size_t GetValveCount() const { return 25; }
    virtual CStr GetValveName(std::uint16_t valve) const;
    virtual std::uint8_t GetVersion() const { return 1; }
    int GetTemplate() const { return 30089; }
    int GetPromptTemplate() const { return 30090; }
};
using CScrAnlSelectValveConfig = CConfig;

class CStep : public CScrAnlStep {
public:
    explicit CStep(std::shared_ptr<const CConfig> config);
    void SetDefaults() override;
    std::uint32_t GetSize() const override
    {
        return 1 + Prompt.GetStreamSize() + 2 * static_cast<std::uint32_t>(Offered.size()) + 2;
    }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return m_config->GetVersion(); }
    std::uint16_t GetKind() const override { return m_config->GetKind(); }
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CStep>(*this); }
    bool HasEditor() const override { return true; }
    CStr GetKindName() const override { return m_config->GetKindName(); }
    CStr GetDetailText() const override;
    CStr GetReportText() const override { return GetDetailText(); }
    CStr GetChannelText(std::uint16_t) const override { return Prompt; }
    // The prompt that asks the operator for one of the offered valves.
    std::shared_ptr<IScrModeless> CreateModeless(ui::IWindow* mainWindow, const SScrRunArgs& args) override;
    void CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet&) override
    {
        buffer.WriteSelectValve(Mode != 0);
    }
    const CConfig& Config() const { return *m_config; }

    std::vector<std::uint16_t> Offered;
    std::uint16_t Mode = 0;
    CStr Prompt;

private:
    std::shared_ptr<const CConfig> m_config;
};

std::unique_ptr<CScrAnlStep> MakeSelectValveStep(std::unique_ptr<CConfig> config);

// The operator's choice in the run-time prompt: the valves the step offers
// (flags missing past the end of the list count as not offered), the first
// of them chosen at the start; none chosen when nothing is offered.
class CPromptChoice {
public:
    CPromptChoice(const CConfig& config, const std::vector<std::uint16_t>& offered);
    bool IsOffered(std::uint16_t valve) const;
    bool HasChoice() const { return m_hasChoice; }
    std::uint16_t GetChosen() const { return m_chosen; }
    // Chooses an offered valve; false (and no change) for any other.
    bool Choose(std::uint16_t valve);
    // The value the analyzer gets: the chosen valve's number, -1 for none.
    double GetValue() const { return m_hasChoice ? static_cast<double>(m_chosen) : -1.0; }
    SScrPromptReply Accept() const { return {false, static_cast<float>(GetValue())}; }
    static SScrPromptReply Cancel() { return {true, 0.0f}; }
    // The text with each "#" replaced by the chosen valve's name: the value
    // rounded to a valve number; "???" when that valve has no name (none
    // chosen, or a number outside the table).
    CStr Describe(const CStr& text) const;

private:
    const CConfig& m_config;
    std::vector<std::uint16_t> m_offered;
    std::uint16_t m_chosen = 0;
    bool m_hasChoice = false;
};

// The maker of the run-time prompt (installed by the windows layer):
// (step, main window, run arguments) -> the owner's handle.
using PromptMaker =
    std::function<std::shared_ptr<IScrModeless>(const CStep& step, ui::IWindow* mainWindow, const SScrRunArgs& args)>;
void SetPromptMaker(PromptMaker maker);

} // namespace NScrSelectValve
