#pragma once
// CScrAnlStep: the base of every step of an analysis script, and the record
// set (CScrRecordSet) that the recording steps of one script share.
//
// A step is a versioned data record (CDataContainer); the script stores it
// as its 16-bit kind number followed by the record, and makes new steps by
// cloning the prototype of a kind from the flavour's step library. The base
// fixes the protocol through which the script document and its editor
// handle every kind without knowing it: texts for the list, the detail field
// and the printed listing, the block-role queries that keep repeat,
// conditional and recording blocks balanced, the prompt texts the analyzer
// asks for, and compilation into command records.
//
// Editors are windows and live in the `_ui` library beside this one: it
// installs one editor runner per kind (SetStepEditorRunner); a kind without
// a runner opens nothing and answers "not accepted".

#include "analysisscripts/CScrScript5130.h"
#include "datafiles/SScriptFlavour.h"
#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace ui {
class IWindow;
}

class CScrAnlStep;
using CScrStepArray = std::vector<std::unique_ptr<CScrAnlStep>>;

// The named data blocks of a script's recording steps, sorted by name in
// UTF-16 code-unit order; a block's index is its position.
class CScrRecordSet : public CScrRecordSetPool {
public:
    explicit CScrRecordSet(std::int32_t flavour = 0) : CScrRecordSetPool(flavour) {}
    std::int32_t GetFlavour() const { return GetOwner(); }
};

// What a run hands the steps before and during compiling: the unit the
// script is compiled for. Steps reach the unit's configuration only through
// it; the standard steps need nothing of it.
struct SScrCompileContext {
    std::uint16_t unitNumber = 0;
    int portCount = 6;
};

// The step kinds of the standard flavour (the index of the prototype).
namespace scrkind {
enum : std::uint16_t {
    kComment = 0,
    kRecordStart = 1,
    kRecordStop = 2,
    kStoreRecording = 3,
    kRepeatStart = 4,
    kRepeatStop = 5,
    kDegasServo = 6,
    kAnalysisServo = 7,
    kDegasValves = 8,
    kAnalysisValves = 9,
    kDegasTemp = 10,
    kElevator = 11,
    kWait = 12,
    kDoIfStart = 13,
    kDoIfStop = 14,
    kSelectValve = 15,
    kCount = 16,
};
} // namespace scrkind

// Option switch 16: the analyzer variant without degas servo and degas
// heaters (their steps are neither offered nor edited).
bool IsScrDegasVariant();

// The operator's answer to a run-time prompt: a value (OK) or an abort
// (Cancel). The script channel takes it as message 5 (the value as a
// 32-bit float) or message 9.
struct SScrPromptReply {
    bool abort = false;
    float value = -1.0f;
};
class CScrCommTransport;
// Sends an answer on a script channel.
void SendPromptReply(CScrCommTransport& channel, const SScrPromptReply& reply);

// What a step's run-time window needs from the run that opens it.
struct SScrRunArgs {
    CStr caption;
    // Where the answer goes (usually SendPromptReply on the script's
    // channel); empty: the prompt answers nothing, as when no run listens.
    std::function<void(const SScrPromptReply&)> answer;
    // The run's description; after OK each "#" in it is replaced by the
    // operator's choice and the result handed to describe (if set).
    CStr description;
    std::function<void(const CStr&)> describe;
};

// The owner's handle on a step's run-time window; dropping the last
// handle closes a window still open.
class IScrModeless {
public:
    virtual ~IScrModeless() = default;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
};

class CScrAnlStep : public CDataContainer, public CScrStepPrototype {
public:
    // The modal editor of a kind: (step, parent window, editable, record
    // set, new, steps, position) -> accepted. Installed by the windows layer.
    using EditorRunner = std::function<bool(CScrAnlStep& step, ui::IWindow* parent, bool editable, CScrRecordSet& set,
                                            bool isNew, const CScrStepArray& steps, std::size_t index)>;
    static void SetStepEditorRunner(std::uint16_t kind, EditorRunner runner);
    static bool HasStepEditorRunner(std::uint16_t kind);

    // Prototypes answer "active" when they are a conditional-block start
    // (the show-if editor borrows that prototype's editor).
    bool IsActive() const override { return IsDoIfStart(); }

    virtual bool HasEditor() const { return false; }
    virtual std::uint16_t GetKind() const = 0;
    virtual std::unique_ptr<CScrAnlStep> Clone() const = 0;
    virtual void PrepareCompile(SScrCompileContext* context) { (void)context; }
    virtual bool CanInsertAt(const CScrStepArray& steps, std::size_t position) const;
    // Whether the windows layer installed an editor for this step; a step
    // whose editor is not built yet is inserted with its defaults.
    virtual bool HasEditorRunner() const { return HasStepEditorRunner(GetKind()); }
    // Runs the kind's editor (the installed runner); true when accepted.
    virtual bool Edit(ui::IWindow* parent, bool editable, CScrRecordSet& set, bool isNew, const CScrStepArray& steps,
                      std::size_t index);
    virtual void AttachRecord(CScrRecordSet& set) { (void)set; }
    virtual void DetachRecord(CScrRecordSet& set) { (void)set; }
    virtual bool CanAttachRecord(const CScrRecordSet& set) const { (void)set; return true; }
    virtual CStr GetRecordName() const { return {}; }
    virtual CStr GetKindName() const = 0;
    virtual CStr GetListText() const { return GetKindName(); }
    virtual CStr GetDetailText() const { return GetListText(); }
    virtual CStr GetReportText() const { return GetListText(); }
    virtual bool IsRecordStart() const { return false; }
    virtual bool IsRecordStop() const { return false; }
    virtual bool IsRepeatStart() const { return false; }
    virtual bool IsRepeatStop() const { return false; }
    virtual bool IsDoIfStart() const { return false; }
    virtual bool IsDoIfStop() const { return false; }
    // The step that closes a block this step opens (repeat, do-if); none
    // for a step that opens no block.
    virtual std::unique_ptr<CScrAnlStep> CreateBlockEnd() const { return nullptr; }
    virtual std::uint16_t GetPromptCount() const { return 0; }
    virtual CStr GetPromptText(std::uint16_t index) const { (void)index; return {}; }
    virtual CStr GetChannelText(std::uint16_t channel) const { (void)channel; return {}; }
    // The step's run-time window under the main window (the valve
    // selection's prompt); none for every other kind, and none while the
    // windows layer has not installed it.
    virtual std::shared_ptr<IScrModeless> CreateModeless(ui::IWindow* mainWindow, const SScrRunArgs& args)
    {
        (void)mainWindow;
        (void)args;
        return {};
    }
    virtual bool GetWaitSeconds(double& seconds) const { (void)seconds; return false; }
    virtual bool GetWaitMinutes(double& minutes) const { (void)minutes; return false; }
    void Compile(CScrScript5130& buffer, std::uint16_t promptIndex, CScrRecordSet& set, SScrCompileContext* context)
    {
        (void)context;
        CompileStep(buffer, promptIndex, set);
    }
    virtual void CompileStep(CScrScript5130& buffer, std::uint16_t promptIndex, CScrRecordSet& set) = 0;

    bool IsBlockStart() const { return IsRecordStart() || IsRepeatStart() || IsDoIfStart(); }
    bool IsBlockEnd() const { return IsRecordStop() || IsRepeatStop() || IsDoIfStop(); }
    bool IsBlockStep() const { return IsBlockStart() || IsBlockEnd(); }
};

// The end of a repeat, conditional or recording block: the base plus its
// kind number; no body (size 1, the version byte).
class CScrAnlBlockEnd : public CScrAnlStep {
public:
    enum class ERole { Record, Repeat, DoIf };
    CScrAnlBlockEnd(ERole role, std::uint16_t kind) : m_role(role), m_kind(kind) {}

    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream& is) override { return static_cast<bool>(is); }
    bool WriteBody(std::ostream& os) const override { return static_cast<bool>(os); }
    std::uint16_t GetKind() const override { return m_kind; }
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CScrAnlBlockEnd>(m_role, m_kind); }
    bool CanInsertAt(const CScrStepArray&, std::size_t) const override { return false; }
    CStr GetKindName() const override;
    bool IsRecordStop() const override { return m_role == ERole::Record; }
    bool IsRepeatStop() const override { return m_role == ERole::Repeat; }
    bool IsDoIfStop() const override { return m_role == ERole::DoIf; }
    void CompileStep(CScrScript5130& buffer, std::uint16_t, CScrRecordSet&) override;

private:
    ERole m_role;
    std::uint16_t m_kind;
};

// Helpers shared by the step kinds.
namespace scrstep {
// Minutes or seconds to whole milliseconds, truncated; times past the
// 32-bit field are clamped to its largest count (a wrap would turn a long
// wait into a short one).
std::uint32_t ToMilliseconds(double value, double factor);
// A number with a fixed count of decimals ("%.<digits>f").
CStr FormatNumber(double value, int digits);
// A temperature held in kelvin (a rate in kelvin per minute) as a number in
// the user's temperature unit, and the label of that unit ("K", "°C").
CStr FormatTemperature(double kelvin, int digits);
CStr TemperatureUnitText();
CStr FormatTemperatureRate(double kelvinPerMinute, int digits);
CStr TemperatureRateUnitText();
// A vacuum slope held in micrometres of mercury per minute as a number and
// the label of the user's outgas-rate unit ("13.3322 Pa/min").
CStr FormatOutgasRate(double microMmHgPerMinute, int digits);
CStr OutgasRateUnitText();
// Whether every value read is a number: an infinity or a NaN in a step
// record marks it damaged (it would go to the analyzer as it stands).
bool AllFinite(std::initializer_list<double> values);
// Reads a fixed field of n narrow characters (older stored versions).
bool ReadFixedText(std::istream& is, CStr& text, int n);
} // namespace scrstep

// The standard flavour's step library: registers the show-if versions and
// the sixteen prototypes with flavour 0 (library "5130", version 1), which
// also registers the script document kinds. The library is made once per
// process; a later call registers the document kinds again (a program wired
// anew).
void RegisterStandardScriptSteps();
// The flavour's prototype of a kind, or null.
const CScrAnlStep* GetStepPrototype(std::int32_t flavour, std::uint16_t kind);
std::uint16_t GetStepKindCount(std::int32_t flavour);
