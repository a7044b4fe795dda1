/*
 * Implements two kinds of valve step: one that sets a group of valves to target states, and one
 * that lets the operator pick a valve at run time. In both, the step holds the values while a
 * shared configuration supplies names, sizes and, for the set-valves step, the record format and
 * compilation. A step's vector is sized from its configuration in the constructor, and reading
 * relies on that size because no count is stored. The editor and the prompt are reached through
 * function slots that must be filled first; until then Edit returns false and CreateModeless
 * returns null.
 */
#include "analysisscripts/NScrSetValves.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"

#include <algorithm>
#include <cmath>

namespace NScrSetValves {

namespace {

// Empty until SetEditorRunner is called.
SetValvesEditorRunner& SetValvesRunnerSlot()
{
    static SetValvesEditorRunner runner;
    return runner;
}

// Other values pass through unchanged, so an invalid state is still caught by the range check in
// CStep::ReadBody.
std::uint16_t Swapped(std::uint16_t state)
{
    if (state == kOpen)
        return kClose;
    if (state == kClose)
        return kOpen;
    return state;
}

// Fills the open and close lists of a payload in table order and ends each
// list (and the empty third list) with the terminator.
template <std::size_t N>
void FillLists(std::uint8_t (&open)[N], std::uint8_t (&close)[N], std::uint8_t (&third)[N],
               const std::vector<SValveEntry>& table, const std::vector<std::uint16_t>& states, std::uint8_t end)
{
    // The test nOpen + 1 < N keeps the last element for the terminator, so a list takes at most N
    // - 1 valves. For valves 0, 1, 2 with states open, unchanged, close, the open list is 0, end
    // and the close list is 2, end; unchanged valves appear in neither.
    std::size_t nOpen = 0, nClose = 0;
    for (std::size_t i = 0; i < table.size() && i < states.size(); ++i) {
        if (states[i] == kOpen && nOpen + 1 < N)
            open[nOpen++] = static_cast<std::uint8_t>(table[i].valve);
        else if (states[i] == kClose && nClose + 1 < N)
            close[nClose++] = static_cast<std::uint8_t>(table[i].valve);
    }
    open[nOpen] = end;
    close[nClose] = end;
    third[0] = end;
}

} // namespace

bool CConfig::WriteBody(std::ostream& os, const std::vector<std::uint16_t>& states, std::uint16_t extra) const
{
    // The states go out in table order without a count, so their number must equal the table size
    // for the length to match GetBodySize: 25 states and the extra make 52 bytes.
    for (std::uint16_t s : states)
        bin::Write(os, s);
    if (HasExtra())
        bin::Write(os, extra);
    return static_cast<bool>(os);
}

CScrAnlSetValvesConfig::CScrAnlSetValvesConfig()
{
    // Three consecutive ids per valve, in the order open, close, unchanged: valve 2 gets 1097,
    // 1098, 1099. The last valve ends at 1165, just below the extra element's ids.
    for (int i = 0; i < 25; ++i)
        m_table.push_back({static_cast<std::uint16_t>(i), {1091 + 3 * i, 1092 + 3 * i, 1093 + 3 * i}});
}

CStr CScrAnlSetValvesConfig::GetValveName(std::uint16_t valve) const
{
    // Valve numbers count from 0 but names from 1, and the name "20" is not used: 17 is "18", 18
    // is "Cal 19" and 19 is "21".
    if (valve <= 17)
        return FormatFromText(u"%d") % (valve + 1);
    if (valve == 18)
        return u"Cal 19"_s;
    if (valve <= 24)
        return FormatFromText(u"%d") % (valve + 2);
    return {};
}

bool CScrAnlSetValvesConfig::ReadBody(std::istream& is, std::uint8_t version, std::vector<std::uint16_t>& states,
                                      std::uint16_t& extra) const
{
    for (std::uint16_t& s : states)
        s = bin::Read<std::uint16_t>(is);
    // Version 1 holds no extra value, so reading one would take bytes that belong to whatever
    // follows. A stored 0 in such a record means close and becomes 1.
    if (version > 1) {
        extra = bin::Read<std::uint16_t>(is);
    } else {
        // The first files had open and close the other way round.
        for (std::uint16_t& s : states)
            s = Swapped(s);
        extra = kUnchanged;
    }
    return static_cast<bool>(is);
}

void CScrAnlSetValvesConfig::CompileValves(CScrScript5130& buffer, const std::vector<std::uint16_t>& states,
                                           std::uint16_t extra) const
{
    CScr5130Types::SSetValves v;
    FillLists(v.open, v.close, v.third, m_table, states, CScr5130Types::kValveEnd);
    // Anything but open or close, kNoExtra included, is sent as 2.
    v.extra = extra == kOpen ? 0 : extra == kClose ? 1 : 2;
    buffer.WriteSetValves(v);
}

CScrDegSetValvesConfig::CScrDegSetValvesConfig()
{
    // Valve 14 ends at id 1090, right below the first id of the analysis valves.
    for (int i = 0; i < 15; ++i)
        m_table.push_back({static_cast<std::uint16_t>(i), {1046 + 3 * i, 1047 + 3 * i, 1048 + 3 * i}});
}

CStr CScrDegSetValvesConfig::GetValveName(std::uint16_t valve) const
{
    if (valve <= 14)
        return FormatFromText(u"D%d") % (valve + 1);
    return {};
}

bool CScrDegSetValvesConfig::ReadBody(std::istream& is, std::uint8_t version, std::vector<std::uint16_t>& states,
                                      std::uint16_t& extra) const
{
    for (std::uint16_t& s : states)
        s = bin::Read<std::uint16_t>(is);
    // As with the analysis valves, records before version 2 have open and close exchanged.
    if (version < 2)
        for (std::uint16_t& s : states)
            s = Swapped(s);
    // No version of this group stores an extra value; kNoExtra is also what CStep::ReadBody
    // accepts as the upper limit here.
    extra = kNoExtra;
    return static_cast<bool>(is);
}

// The extra argument is ignored because this record has no place for it.
void CScrDegSetValvesConfig::CompileValves(CScrScript5130& buffer, const std::vector<std::uint16_t>& states,
                                           std::uint16_t) const
{
    CScr5130Types::SSetDegasValves v;
    FillLists(v.open, v.close, v.third, m_table, states, CScr5130Types::kDegasValveEnd);
    buffer.WriteSetDegasValves(v);
}

CStep::CStep(std::shared_ptr<const CConfig> config) : m_config(std::move(config))
{
    // Must come before SetDefaults, which fills the vector but does not size it. The configuration
    // is dereferenced here, so it must not be null.
    States.assign(m_config->GetValveTable().size(), kUnchanged);
    SetDefaults();
}

void CStep::SetDefaults()
{
    std::fill(States.begin(), States.end(), static_cast<std::uint16_t>(kUnchanged));
    Extra = m_config->HasExtra() ? kUnchanged : kNoExtra;
}

bool CStep::ReadBody(std::istream& is)
{
    // On failure the states may already be partly overwritten; the caller must not go on using
    // them as the old values.
    if (!m_config->ReadBody(is, GetVersionByte(), States, Extra))
        return false;
    // A state past the three the editor offers would be shown as "open"
    // while the analyzer leaves the valve alone: such a record is damaged.
    const std::uint16_t extraLimit = m_config->HasExtra() ? kUnchanged : kNoExtra;
    // Checked after the exchange for old versions, so it applies to the current meaning. An extra
    // of 3 is refused for the analysis valves but is the normal value for the degas valves.
    return std::all_of(States.begin(), States.end(), [](std::uint16_t s) { return s <= kUnchanged; }) &&
           Extra <= extraLimit;
}

CStr CStep::GetDetailText() const
{
    // Only valves that are opened or closed are listed, so a step that changes nothing shows just
    // this heading.
    CStr text = CStr(3014) + u" ";
    const auto& table = m_config->GetValveTable();
    for (std::size_t i = 0; i < table.size() && i < States.size(); ++i) {
        if (States[i] == kOpen)
            text += CStr(FormatFromResource(3015) % m_config->GetValveName(table[i].valve));
        else if (States[i] == kClose)
            text += CStr(FormatFromResource(3016) % m_config->GetValveName(table[i].valve));
    }
    if (m_config->HasExtra()) {
        if (Extra == kOpen)
            text += CStr(FormatFromResource(3015) % m_config->GetExtraName());
        else if (Extra == kClose)
            text += CStr(FormatFromResource(3016) % m_config->GetExtraName());
    }
    return text;
}

std::shared_ptr<SScrState> CStep::FindPreviousState(const CScrStepArray& steps, std::size_t index,
                                                    std::uint16_t kind)
{
    // Walks backwards from the step before index, with index limited to the array size: index 3
    // looks at 2, 1, 0, and index 0 at nothing. The decrement inside the condition keeps the
    // unsigned counter from wrapping in the body.
    for (std::size_t i = std::min(index, steps.size()); i-- > 0;) {
        if (!steps[i] || steps[i]->GetKind() != kind)
            continue;
        auto* previous = dynamic_cast<const CStep*>(steps[i].get());
        // The nearest step of the kind decides; if it is of another class the search ends instead
        // of going further back.
        if (!previous)
            return nullptr;
        // The states are copied, so later changes to the preceding step do not reach the editor.
        auto state = std::make_shared<SScrState>();
        state->states = previous->States;
        state->extra = previous->Extra;
        return state;
    }
    return nullptr;
}

bool CStep::Edit(ui::IWindow* parent, bool editable, CScrRecordSet&, bool, const CScrStepArray& steps,
                 std::size_t index)
{
    if (!SetValvesRunnerSlot())
        return false;
    // Held in a local so that the raw pointer passed to the runner stays valid for the whole call;
    // a runner must not keep it afterwards.
    const std::shared_ptr<SScrState> previous = FindPreviousState(steps, index, GetKind());
    return SetValvesRunnerSlot()(*this, previous.get(), parent, editable);
}

bool CStep::HasEditorRunner() const
{
    return static_cast<bool>(SetValvesRunnerSlot());
}

void SetEditorRunner(SetValvesEditorRunner runner)
{
    // Replaces any earlier runner; an empty function switches editing off again.
    SetValvesRunnerSlot() = std::move(runner);
}

std::unique_ptr<CScrAnlStep> MakeSetValvesStep(std::unique_ptr<CConfig> config)
{
    // Sole ownership turns into shared ownership here, so clones of the step use the same
    // immutable configuration.
    return std::make_unique<CStep>(std::shared_ptr<const CConfig>(std::move(config)));
}

} // namespace NScrSetValves

namespace NScrSelectValve {

CStr CConfig::GetValveName(std::uint16_t valve) const
{
    // Borrows the analysis group's naming so that a valve has the same name in both kinds of step.
    // A temporary configuration, table included, is built on each call.
    return NScrSetValves::CScrAnlSetValvesConfig().GetValveName(valve);
}

CStep::CStep(std::shared_ptr<const CConfig> config) : m_config(std::move(config))
{
    // Sized before SetDefaults, which only fills the existing flags.
    Offered.assign(m_config->GetValveCount(), 0);
    SetDefaults();
}

void CStep::SetDefaults()
{
    Prompt = CStr(3010);
    Mode = 0;
    std::fill(Offered.begin(), Offered.end(), static_cast<std::uint16_t>(0));
}

bool CStep::ReadBody(std::istream& is)
{
    // Prompt, flags, mode: the order must match WriteBody. The number of flags comes from the
    // configuration, not from the stream.
    Prompt.Read(is);
    for (std::uint16_t& o : Offered)
        o = bin::Read<std::uint16_t>(is);
    Mode = bin::Read<std::uint16_t>(is);
    // Two modes only: another value would read as the prompt and run as
    // the analyzer's own choice.
    return static_cast<bool>(is) && Mode <= 1;
}

bool CStep::WriteBody(std::ostream& os) const
{
    // Changing the fields or their order also affects ReadBody and GetSize; with 25 valves, 52
    // bytes follow the prompt.
    Prompt.Write(os);
    for (std::uint16_t o : Offered)
        bin::Write(os, o);
    bin::Write(os, Mode);
    return static_cast<bool>(os);
}

CStr CStep::GetDetailText() const
{
    // In mode 1 the operator is not asked, so the prompt text is left out.
    if (Mode == 1)
        return CStr(3013);
    return FormatFromResource(3012) % Prompt;
}

std::unique_ptr<CScrAnlStep> MakeSelectValveStep(std::unique_ptr<CConfig> config)
{
    return std::make_unique<CStep>(std::shared_ptr<const CConfig>(std::move(config)));
}

namespace {
// Empty until SetPromptMaker is called.
PromptMaker& PromptMakerSlot()
{
    static PromptMaker maker;
    return maker;
}
} // namespace

void SetPromptMaker(PromptMaker maker)
{
    PromptMakerSlot() = std::move(maker);
}

std::shared_ptr<IScrModeless> CStep::CreateModeless(ui::IWindow* mainWindow, const SScrRunArgs& args)
{
    const PromptMaker& maker = PromptMakerSlot();
    return maker ? maker(*this, mainWindow, args) : nullptr;
}

// The configuration is kept by reference and must outlive this object, while the flags are copied.
CPromptChoice::CPromptChoice(const CConfig& config, const std::vector<std::uint16_t>& offered)
    : m_config(config), m_offered(offered)
{
    // A short list is filled up with 0 and a long one is cut. Flags 0, 0, 1, 1 then choose valve
    // 2, the first one offered.
    m_offered.resize(m_config.GetValveCount(), 0);
    for (std::size_t i = 0; i < m_offered.size(); ++i) {
        if (m_offered[i] != 0) {
            m_chosen = static_cast<std::uint16_t>(i);
            m_hasChoice = true;
            break;
        }
    }
}

bool CPromptChoice::IsOffered(std::uint16_t valve) const
{
    return valve < m_offered.size() && m_offered[valve] != 0;
}

bool CPromptChoice::Choose(std::uint16_t valve)
{
    // A refused valve leaves the previous choice in place.
    if (!IsOffered(valve))
        return false;
    m_chosen = valve;
    m_hasChoice = true;
    return true;
}

CStr CPromptChoice::Describe(const CStr& text) const
{
    const double rounded = std::floor(GetValue() + 0.5);
    CStr name;
    if (rounded >= 0.0 && rounded <= 65535.0)
        name = m_config.GetValveName(static_cast<std::uint16_t>(rounded));
    if (name.IsEmpty())
        name = u"???"_s;
    CStr out;
    // Each "#" is replaced, not just the first: with valve 18 chosen, "Use #" becomes "Use Cal
    // 19".
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text.GetAt(i) == u'#')
            out += name;
        else
            out.AppendChar(text.GetAt(i));
    }
    return out;
}

} // namespace NScrSelectValve
