/*
 * Keeps the process-wide register of unit categories and the unit chosen for each, and converts
 * and labels values with them. A category handle holds an index into the register; its choice is a
 * record in a separate list, built from the defaults on first use. Categories that follow another
 * are chained by record position, so a choice made for the master is copied to them. A composite
 * unit applies the conversions of its categories one after another. Choices are saved and loaded
 * by unit name, and loading starts from the defaults.
 */
#include "foundation/CUnitCategory.h"

#include "foundation/CCompositeUnit.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "foundation/UnitCategories.h"
#include "platform/os/CIniFile.h"

#include <cmath>

namespace {

// One registered category, identified by its table pointer. For a single category GetActiveUnit
// ignores any record, and FindRow gives the first table row whatever the code.
struct SCategoryEntry {
    CStr name;
    bool shown;
    bool single;
    const SUnitRow* table;
};

std::vector<SCategoryEntry>& Categories()
{
    // Filled while static objects are built; never freed, so handles stay
    // usable by other static objects at exit.
    static auto* table = new std::vector<SCategoryEntry>;
    return *table;
}

// The follower links in the records are positions in this vector, with -1 ending a chain, so
// removing or reordering single records would break the chains.
struct SActiveUnits {
    std::vector<CActiveUnit> records;
    bool built = false;
    // The record of each category by category index (-1: none), built on
    // demand: every value formatted looks its category's unit up here.
    std::vector<int> recordOf;
    bool indexed = false;
};

SActiveUnits& ActiveState()
{
    static auto* state = new SActiveUnits;
    return *state;
}

// The list, built from the defaults on first use: a program (or test) that
// never loaded the unit choices still sees the documented default units.
std::vector<CActiveUnit>& ActiveRecords()
{
    SActiveUnits& state = ActiveState();
    if (!state.built)
        ResetUnitDefaults();
    return state.records;
}

// The pointer goes stale when a later registration makes the vector grow, so it must not be kept.
const SCategoryEntry* EntryOf(std::uint32_t index)
{
    const auto& cats = Categories();
    return index < cats.size() ? &cats[index] : nullptr;
}

// The records only grow or are cleared; each change drops the index.
void RecordsChanged()
{
    ActiveState().indexed = false;
}

int FindRecord(std::uint32_t category)
{
    // Called before the indexed flag is tested, because a first use resets the records and with
    // them the flag.
    const auto& records = ActiveRecords();
    SActiveUnits& state = ActiveState();
    if (!state.indexed) {
        state.recordOf.assign(Categories().size(), -1);
        // Records for categories 3 and 1, in that order, give recordOf[3] = 0 and recordOf[1] = 1.
        // If a category occurs twice, the earliest record wins, as in the search below.
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::uint32_t c = records[i].m_category;
            if (c < state.recordOf.size() && state.recordOf[c] < 0)
                state.recordOf[c] = static_cast<int>(i);
        }
        state.indexed = true;
    }
    if (category < state.recordOf.size())
        return state.recordOf[category];
    // A category registered after the index was built.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].m_category == category)
            return static_cast<int>(i);
    return -1;
}

// The section of the settings file that holds the unit choices.
const char* const kUnitSection = "private";

} // namespace

// --- CUnitCategory ----------------------------------------------------------

CUnitCategory::CUnitCategory(const SUnitRow* table, const char16_t* name, bool shown, bool single)
{
    Register(table, CStr(name), shown, single);
}

void CUnitCategory::Register(const SUnitRow* table, const CStr& name, bool shown, bool single)
{
    auto& cats = Categories();
    // The table pointer is the identity: registering the same table again yields the same index
    // and keeps the name and flags of the first registration. Entries are not removed, so an index
    // stays valid for the whole run.
    for (std::size_t i = 0; i < cats.size(); ++i) {
        if (cats[i].table == table) {
            m_index = static_cast<std::uint32_t>(i);
            return;
        }
    }
    cats.push_back(SCategoryEntry{name, shown, single, table});
    m_index = static_cast<std::uint32_t>(cats.size() - 1);
}

bool CUnitCategory::IsRegistered() const { return EntryOf(m_index) != nullptr; }

const CStr& CUnitCategory::GetName() const
{
    static const CStr empty;
    const SCategoryEntry* e = EntryOf(m_index);
    return e ? e->name : empty;
}

bool CUnitCategory::IsShown() const
{
    const SCategoryEntry* e = EntryOf(m_index);
    return e && e->shown;
}

bool CUnitCategory::IsSingle() const
{
    const SCategoryEntry* e = EntryOf(m_index);
    return e && e->single;
}

const SUnitRow* CUnitCategory::GetTable() const
{
    const SCategoryEntry* e = EntryOf(m_index);
    return e ? e->table : nullptr;
}

std::uint32_t CUnitCategory::GetRegisteredCount() { return static_cast<std::uint32_t>(Categories().size()); }

CUnitCategory CUnitCategory::FromIndex(std::uint32_t index)
{
    CUnitCategory handle;
    if (index < Categories().size())
        handle.m_index = index;
    return handle;
}

std::int16_t CUnitCategory::GetActiveUnit() const
{
    if (IsSingle() || !IsRegistered())
        return kNeutralUnitCode;
    const int r = FindRecord(m_index);
    return r < 0 ? kNeutralUnitCode : ActiveRecords()[static_cast<std::size_t>(r)].m_code;
}

bool CUnitCategory::SetActiveUnit(std::int16_t code) const
{
    if (!IsSingle() && IsRegistered()) {
        const int r = FindRecord(m_index);
        if (r >= 0) {
            auto& records = ActiveRecords();
            records[static_cast<std::size_t>(r)].m_code = code;
            // Each follower record holds its own copy of the code, updated here. The walk covers
            // direct followers only, not categories that follow a follower.
            for (int f = records[static_cast<std::size_t>(r)].m_firstFollower; f >= 0;
                 f = records[static_cast<std::size_t>(f)].m_nextFollower)
                records[static_cast<std::size_t>(f)].m_code = code;
        }
    }
    // Sent after the records are updated, so that code reached from here reads the new choice. It
    // is also sent where no record was changed, as for a single category.
    NotifyUnitChanged(*this, code);
    return true;
}

void CUnitCategory::SetDefaultUnit(std::int16_t code) const
{
    if (!IsRegistered())
        return;
    const int r = FindRecord(m_index);
    auto& records = ActiveRecords();
    // An existing record only gets the new code: its followers keep theirs and no notification
    // goes out, unlike in SetActiveUnit.
    if (r >= 0)
        records[static_cast<std::size_t>(r)].m_code = code;
    else
        records.emplace_back(m_index, code, -1, -1);
    RecordsChanged();
}

// The follower takes the master's current code now and every later choice of
// the master. A master without a choice, or a follower that has a record of
// its own already, leaves everything as it is. The new follower goes to the
// head of the master's chain.
void CUnitCategory::FollowCategory(const CUnitCategory& master) const
{
    if (!IsRegistered() || !master.IsRegistered())
        return;
    const int m = FindRecord(master.m_index);
    if (m < 0)
        return;
    auto& records = ActiveRecords();
    const std::int16_t code = records[static_cast<std::size_t>(m)].m_code;
    if (code == kNeutralUnitCode || FindRecord(m_index) >= 0)
        return;
    // If the master's chain starts at record 4 and the new record is number 7, the new one links
    // to 4 and the master then to 7, giving 7, 4. Positions survive an append that moves the
    // records in memory; pointers would not.
    records.emplace_back(m_index, code, -1, records[static_cast<std::size_t>(m)].m_firstFollower);
    RecordsChanged();
    records[static_cast<std::size_t>(m)].m_firstFollower = static_cast<std::int32_t>(records.size() - 1);
}

const SUnitRow* CUnitCategory::FindRow(std::int16_t code) const
{
    const SUnitRow* row = GetTable();
    if (!row || row->code == kUnitTableEnd)
        return nullptr;
    if (IsSingle())
        return row;
    // Only the end row stops this scan, so a table must have one.
    for (; row->code != kUnitTableEnd; ++row)
        if (row->code == code)
            return row;
    return nullptr;
}

CStr CUnitCategory::GetUnitName(std::int16_t code, bool label) const
{
    const SUnitRow* row = FindRow(code);
    if (!row)
        return CStr();
    return CStr(static_cast<int>(label ? row->labelText : row->nameText));
}

CStr CUnitCategory::GetUnitText(bool label) const { return CCompositeUnit::FromCategory(*this).GetText(label); }

double CUnitCategory::ToUnit(double value, std::int16_t code) const
{
    // A factor of 1.8 and an offset of 32 turn 100 into 212, and FromUnit turns 212 back into 100.
    // A code without a row leaves the value unchanged in both.
    const SUnitRow* row = FindRow(code);
    return row ? value * row->factor + row->offset : value;
}

double CUnitCategory::FromUnit(double value, std::int16_t code) const
{
    const SUnitRow* row = FindRow(code);
    return row ? (value - row->offset) / row->factor : value;
}

double CUnitCategory::ToDisplay(double value) const { return CCompositeUnit::FromCategory(*this).ToDisplay(value); }

double CUnitCategory::FromDisplay(double value) const { return CCompositeUnit::FromCategory(*this).FromDisplay(value); }

// --- CCompositeUnit ---------------------------------------------------------

CCompositeUnit::CCompositeUnit(std::initializer_list<const CUnitCategory*> categories) : m_categories(categories) {}

CCompositeUnit CCompositeUnit::FromCategory(const CUnitCategory& category)
{
    CCompositeUnit unit;
    // The address is stored, not a copy, so the category must outlive the composite.
    unit.m_categories.push_back(&category);
    return unit;
}

CCompositeUnit CCompositeUnit::FromPair(const CUnitCategory& first, const CUnitCategory& second)
{
    CCompositeUnit unit;
    unit.m_categories.push_back(&first);
    // Listing the same category twice would apply its conversion twice.
    if (second != first)
        unit.m_categories.push_back(&second);
    return unit;
}

bool CCompositeUnit::Contains(const CUnitCategory& category) const
{
    for (const CUnitCategory* c : m_categories)
        if (*c == category)
            return true;
    return false;
}

bool CCompositeUnit::SameAs(const CCompositeUnit& other) const
{
    for (const CUnitCategory* c : m_categories)
        if (!other.Contains(*c))
            return false;
    return true;
}

double CCompositeUnit::GetFactor() const
{
    // Offsets are left out: factors of 1000 and 0.01 give 10. A category without a row for its
    // active unit counts as 1.
    double f = 1.0;
    for (const CUnitCategory* c : m_categories) {
        if (const SUnitRow* row = c->FindRow(c->GetActiveUnit()))
            f *= row->factor;
    }
    return f;
}

double CCompositeUnit::ToDisplay(double value) const
{
    // Each step works on the result of the one before: with zero offsets, factors 2 and 3 turn 5
    // into 30.
    for (const CUnitCategory* c : m_categories)
        value = c->ToUnit(value, c->GetActiveUnit());
    return value;
}

double CCompositeUnit::FromDisplay(double value) const
{
    for (const CUnitCategory* c : m_categories)
        value = c->FromUnit(value, c->GetActiveUnit());
    return value;
}

CStr CCompositeUnit::GetText(bool label) const
{
    // A lone category gives its unit name even when it is not flagged as shown.
    if (m_categories.size() == 1)
        return m_categories.front()->GetUnitName(m_categories.front()->GetActiveUnit(), label);
    CStr text;
    for (const CUnitCategory* c : m_categories) {
        if (!c->IsShown())
            continue;
        const CStr part = c->GetUnitName(c->GetActiveUnit(), label);
        if (part.IsEmpty())
            continue;
        // The parts kN and m join with a raised dot between them, while kN and /m join directly as
        // kN/m. Empty parts were skipped above, so position 0 exists.
        if (!text.IsEmpty() && part.GetAt(0) != u'/')
            text.AppendChar(u'\u00B7');
        text.Append(part);
    }
    return text;
}

// --- Process-wide operations ------------------------------------------------

const std::vector<CActiveUnit>& GetActiveUnitList() { return ActiveRecords(); }

void ResetUnitDefaults()
{
    SActiveUnits& state = ActiveState();
    state.records.clear();
    state.indexed = false;
    // Asked for while static objects are still being built (before the
    // categories registered), the list stays unbuilt and is built again on
    // the next use instead of staying empty for the whole run.
    state.built = units::Length.IsRegistered();
    // Runs after the built flag is set, because SetDefaultUnit and FollowCategory go through
    // ActiveRecords, which starts a reset while the flag is false.
    units::ApplyUnitDefaults();
}

void ForEachActiveUnit(const FActiveUnitVisitor& visitor)
{
    auto& records = ActiveRecords();
    // By index: a visitor may change codes, never the list's length.
    for (std::size_t i = 0; i < records.size(); ++i) {
        const SCategoryEntry* e = EntryOf(records[i].m_category);
        if (!e)
            continue;
        const CUnitCategory category = CUnitCategory::FromIndex(records[i].m_category);
        if (visitor(e->name, records[i].m_code, e->table, category)) {
            // Read again after the call, since the visitor may have changed it. Returning true
            // asks for the code to be copied to the followers.
            const std::int16_t code = records[i].m_code;
            for (int f = records[i].m_firstFollower; f >= 0; f = records[static_cast<std::size_t>(f)].m_nextFollower)
                records[static_cast<std::size_t>(f)].m_code = code;
        }
    }
}

bool SaveUnitChoices(os::CIniFile& file)
{
    // One failed write makes the result false, but the remaining categories are still written.
    // Followers have records of their own and are written under their own names.
    bool saved = true;
    ForEachActiveUnit([&](const CStr& name, std::int16_t code, const SUnitRow*, const CUnitCategory& category) {
        if (!name.IsEmpty() &&
            !file.WriteString(kUnitSection, name.ToUtf8(), category.GetUnitName(code, false).ToUtf8()))
            saved = false;
        return false;
    });
    return saved;
}

void LoadUnitChoices(os::CIniFile& file)
{
    // Without the reset, a choice made earlier in the run would survive where the file holds no
    // matching text.
    ResetUnitDefaults();
    ForEachActiveUnit([&](const CStr& name, std::int16_t code, const SUnitRow* table, const CUnitCategory& category) {
        if (name.IsEmpty() || !table)
            return false;
        const CStr current = category.GetUnitName(code, false);
        // The stored text is read as into a buffer of 160 characters.
        const CStr stored = CStr::FromUtf8(file.GetString(kUnitSection, name.ToUtf8(), current.ToUtf8())).Left(159);
        // The stored text must equal a unit name exactly; if none matches, the category keeps its
        // present unit. SetActiveUnit also overwrites the followers, but their records come after
        // the master's in the list, so their own stored choices are applied later.
        for (const SUnitRow* row = table; row->code != kUnitTableEnd; ++row) {
            if (CStr(static_cast<int>(row->nameText)).Equals(stored)) {
                category.SetActiveUnit(row->code);
                break;
            }
        }
        return false;
    });
}

namespace {

template <typename F>
void WithSettingsFile(const std::string& path, F&& use)
{
    os::CIniFile& program = os::GetSettingsFile();
    // The program's own settings object is used for its own path, so that one file is not handled
    // through two objects. The paths are compared as exact text.
    if (path == program.Path()) {
        use(program);
        return;
    }
    os::CIniFile file(path);
    use(file);
}

} // namespace

bool SaveUnitChoices(const std::string& settingsPath)
{
    bool saved = false;
    WithSettingsFile(settingsPath, [&saved](os::CIniFile& f) { saved = SaveUnitChoices(f); });
    return saved;
}

void LoadUnitChoices(const std::string& settingsPath)
{
    WithSettingsFile(settingsPath, [](os::CIniFile& f) { LoadUnitChoices(f); });
}
