/*
 * Keeps named gases with their peak patterns, computes relative intensities, and moves the lists
 * between binary streams, a tab-separated definition text and the program-wide table. On first use
 * GetMassSpecTable finds the data file and LoadOrCreate reads it, or falls back through
 * SetDefaults to ReadDefinitions, then writes the result back. Definitions enter through Merge,
 * which sorts the pairs and puts new gases in front; stored records enter through Append, which
 * keeps their order. Both refuse an entry that IsValid rejects.
 */
#include "gasprops/CMassSpecList.h"

#include <charconv>
#include <cmath>
#include <mutex>

#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

// ---- reflection: the list is the sequence of its entries -----------------------

namespace {

NMeta::Serializer PeakRowSerializer()
{
    return NMeta::MakeIterableSerializer<CNumVector<double>>(NMeta::MakeValueSerializerB());
}

// Runs during static initialization; the flag exists only to trigger the call. The type is an
// alias of SMassSpecTableEntry, and the members are listed in the order ReadBody and WriteBody
// use.
[[maybe_unused]] const bool s_entryRegistered = NMeta::RegisterType(
    typeid(NMassSpecList::SMassSpecList),
    NMeta::MakeStructDesc({}, {
                                  NMeta::MakeMemberEntry(&SMassSpecTableEntry::name, DescriberFromValue(3450),
                                                         NMeta::MakeValueSerializerC()),
                                  NMeta::MakeMemberEntry(&SMassSpecTableEntry::intensities, DescriberFromValue(3521),
                                                         PeakRowSerializer()),
                                  NMeta::MakeMemberEntry(&SMassSpecTableEntry::masses, DescriberFromValue(3522),
                                                         PeakRowSerializer()),
                              }));
[[maybe_unused]] const bool s_massSpecListRegistered = NMeta::RegisterType(
    typeid(CMassSpecList),
    NMeta::MakeIterableDesc<CMassSpecList>({}, NMeta::MakeElementSerializer<NMassSpecList::SMassSpecList>()));

} // namespace

// ---- entries ----------------------------------------------------------------

bool SMassSpecTableEntry::IsValid() const
{
    if (name.IsEmpty())
        return false;
    // The two rows can differ in length after a read, so only complete pairs are looked at.
    const std::uint32_t n = std::min(masses.GetSize(), intensities.GetSize());
    for (std::uint32_t i = 0; i < n; ++i)
        if (masses[i] == 0.0 && intensities[i] != 0.0)
            return false;
    return true;
}

double SMassSpecTableEntry::GetRelativeIntensity(double mass) const
{
    const std::uint32_t n = std::min(masses.GetSize(), intensities.GetSize());
    if (masses.GetSize() == 0)
        return 0.0;
    double sum = 0.0;
    double found = 0.0;
    // The first zero intensity ends the pattern, so pairs behind it count neither for the sum nor
    // for the match. With intensities 100, 50, 0 at masses 28, 14, 0, mass 14 gives 50 / 150 =
    // 0.333. SortPeaks moves zeros behind the positive intensities, but Append does not sort.
    for (std::uint32_t i = 0; i < n && intensities[i] != 0.0; ++i) {
        sum += intensities[i];
        if (std::abs(masses[i] - mass) < 1e-6)
            found = intensities[i];
    }
    return sum != 0.0 ? found / sum : 0.0;
}

void SMassSpecTableEntry::SortPeaks()
{
    // Insertion sort on both rows in step. Intensities 20, 100, 50 become 100, 20, 50 after the
    // first pass and 100, 50, 20 after the second.
    const std::uint32_t n = std::min(masses.GetSize(), intensities.GetSize());
    for (std::uint32_t i = 1; i < n; ++i) {
        const double intensity = intensities[i];
        const double mass = masses[i];
        std::uint32_t j = i;
        // The strict comparison keeps pairs of equal intensity in their original order.
        while (j > 0 && intensities[j - 1] < intensity) {
            intensities[j] = intensities[j - 1];
            masses[j] = masses[j - 1];
            --j;
        }
        intensities[j] = intensity;
        masses[j] = mass;
    }
}

// ---- list ----------------------------------------------------------------

CMassSpecList::CMassSpecList(const CMassSpecList& other) : CDataContainer(other), m_entries(other.m_entries) {}

CMassSpecList& CMassSpecList::operator=(const CMassSpecList& other)
{
    if (this != &other) {
        CDataContainer::operator=(other);
        m_entries = other.m_entries;
    }
    return *this;
}

CMassSpecList::~CMassSpecList() = default;

const SMassSpecTableEntry& CMassSpecList::EmptyEntry()
{
    static const SMassSpecTableEntry empty;
    return empty;
}

const SMassSpecTableEntry& CMassSpecList::GetAt(std::int32_t index) const
{
    // Index -1 from a failed IndexOf lands here too, which is how CMassSpecTable::GetByName yields
    // the empty entry for an unknown name.
    if (index < 0 || index >= GetCount())
        return EmptyEntry();
    return m_entries[static_cast<std::size_t>(index)];
}

std::int32_t CMassSpecList::IndexOf(const CStr& name) const
{
    // Names may repeat in the list. Since Merge inserts in front, the first match is then the gas
    // merged last.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name)
            return static_cast<std::int32_t>(i);
    return -1;
}

bool CMassSpecList::Append(const SMassSpecTableEntry& entry)
{
    if (!entry.IsValid())
        return false;
    m_entries.push_back(entry);
    return true;
}

bool CMassSpecList::Merge(const SMassSpecTableEntry& entry)
{
    if (!entry.IsValid())
        return false;
    // Only the first entry is compared: a definition file that repeats a gas
    // on consecutive lines corrects it, and every other gas goes in front, so
    // the list shows the gases of the definition file last-listed first.
    if (m_entries.empty() || m_entries.front().name != entry.name)
        m_entries.insert(m_entries.begin(), entry);
    else
        m_entries.front() = entry;
    // Sorts the stored copy; the caller's entry keeps its order.
    m_entries.front().SortPeaks();
    return true;
}

bool CMassSpecList::Remove(const CStr& name)
{
    const std::int32_t at = IndexOf(name);
    if (at < 0)
        return false;
    m_entries.erase(m_entries.begin() + at);
    return true;
}

void CMassSpecList::CopyFrom(const CMassSpecList& other)
{
    // Without this check, copying a list onto itself would clear the entries before they are read.
    if (this == &other)
        return;
    Clear();
    for (const SMassSpecTableEntry& entry : other.m_entries)
        if (!Append(entry))
            break;
}

std::uint32_t CMassSpecList::GetSize() const
{
    // One version byte and the 16-bit entry count. Each entry then adds its name record, two
    // 32-bit counts (8 bytes) and 8 bytes per double: ten intensities and ten masses make 8 + 160
    // = 168 bytes plus the name. This must stay in step with WriteBody.
    std::uint32_t size = 3;
    for (const SMassSpecTableEntry& entry : m_entries)
        size += entry.name.GetStreamSize() + 8u + 8u * (entry.intensities.GetSize() + entry.masses.GetSize());
    return size;
}

bool CMassSpecList::ReadBody(std::istream& is)
{
    Clear();
    const auto count = bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    for (std::uint16_t i = 0; i < count && is; ++i) {
        SMassSpecTableEntry entry;
        entry.name.Read(is);
        entry.intensities.Read(is);
        // The stream is tested again after the last read, so an entry cut off midway is not added.
        // The complete entries before it stay in the list although the result is false.
        entry.masses.Read(is);
        if (is)
            Append(entry);   // a refused entry is skipped
    }
    return static_cast<bool>(is);
}

bool CMassSpecList::WriteBody(std::ostream& os) const
{
    // The count is stored in 16 bits, so a list of more than 65535 entries is refused before
    // anything is written.
    if (m_entries.size() > 0xFFFFu)
        return false;
    bin::Write(os, static_cast<std::uint16_t>(m_entries.size()));
    for (const SMassSpecTableEntry& entry : m_entries) {
        entry.name.Write(os);
        entry.intensities.Write(os);
        entry.masses.Write(os);
    }
    return os.good();
}

namespace {

// The tab-separated fields of a line, empty fields dropped.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // When the line ends in a tab, start equals the line length for one last round, which finds no
    // field. The views point into the caller's text and are valid only as long as it is.
    while (start <= line.size()) {
        std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos)
            tab = line.size();
        if (tab > start)
            fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    return fields;
}

// A number at the start of the field (leading white space skipped), as the
// C library's "%lf" takes it.
bool ToNumber(std::string_view field, double& value)
{
    std::size_t p = 0;
    while (p < field.size() && (field[p] == ' ' || field[p] == '\v' || field[p] == '\f'))
        ++p;
    // std::from_chars accepts neither leading white space nor a plus sign, so both are stepped
    // over first. Characters after the number are ignored; infinities and NaN are refused below.
    if (p < field.size() && field[p] == '+')
        ++p;
    const auto result = std::from_chars(field.data() + p, field.data() + field.size(), value);
    return result.ec == std::errc() && std::isfinite(value);
}

// Ten numbers from the fields from `first` on.
bool TenNumbers(const std::vector<std::string_view>& fields, std::size_t first, CNumVector<double>& row)
{
    // The row must already hold ten values, as the entry's constructor provides. Surplus fields
    // are ignored, and a failure can leave the row partly filled.
    if (fields.size() < first + SMassSpecTableEntry::kPeaks)
        return false;
    for (std::uint32_t i = 0; i < SMassSpecTableEntry::kPeaks; ++i)
        if (!ToNumber(fields[first + i], row[i]))
            return false;
    return true;
}

} // namespace

void CMassSpecList::ReadDefinitions(const std::string& text)
{
    Clear();
    std::size_t pos = 0;
    auto nextLine = [&](std::string_view& line) {
        if (pos >= text.size())
            return false;
        std::size_t lf = text.find('\n', pos);
        if (lf == std::string::npos)
            lf = text.size();
        line = std::string_view(text).substr(pos, lf - pos);
        pos = lf + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.remove_suffix(1);
        // Only the view is shortened; pos already stands behind the line feed, so the cut-off rest
        // is not taken for another line.
        if (line.size() > 255)
            line = line.substr(0, 255);
        return true;
    };
    std::string_view line;
    while (nextLine(line)) {
        const std::vector<std::string_view> first = Fields(line);
        if (first.empty())
            break;
        if (first[0].front() == '#')
            continue;
        SMassSpecTableEntry entry;
        entry.name = CStr::FromUtf8(first[0]);
        const bool complete = TenNumbers(first, 1, entry.masses);
        std::string_view second;
        // A gas with fewer than ten readable masses, or without a second line, ends the reading;
        // gases merged so far stay. A comment line between the two lines of a gas ends it too,
        // since its text is not a number.
        if (!nextLine(second) || !complete)
            break;
        if (!TenNumbers(Fields(second), 0, entry.intensities))
            break;
        // A refused entry is passed over and reading goes on. Gases listed as A, B, B, C leave C,
        // B, A, with B taken from its second definition.
        Merge(entry);
    }
}

// ---- table ---------------------------------------------------------------

CMassSpecTable::CMassSpecTable(std::string definitionFolder)
    : CCoordSubset(static_cast<CFileManager*>(nullptr)), m_definitionFolder(std::move(definitionFolder))
{
}

void CMassSpecTable::SetDefaults()
{
    // Cleared first, so a missing or unreadable definition file leaves an empty list rather than
    // old entries.
    m_list.Clear();
    std::string path = m_definitionFolder.empty() ? FindProgramFile("MS-GAS.DEF") : m_definitionFolder + "/MS-GAS.DEF";
    std::string text;
    if (!path.empty() && os::ReadWholeFile(path, text))
        m_list.ReadDefinitions(text);
}

bool CMassSpecTable::LoadOrCreate(const std::string& path)
{
    bool loaded = false;
    // A missing table is made from the defaults; only an existing one is
    // read (opening a missing file for reading reports it as an error).
    if (os::FileExists(path)) {
        CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), 3);
        if (file.IsLoaded() && file.HasSubset(kSubsetType))
            loaded = file.ReadSubsetDirect(*this);
    }
    // SetDefaults also clears whatever a failed read left in the list.
    if (!loaded)
        SetDefaults();
    // The reading file object is already destroyed here, as its block has ended, before the same
    // path is opened for writing. The table is written back even after a successful load.
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), 2);
    if (!file.IsLoaded() || !file.WriteSubset(*this))
        return false;
    // Without a file manager there is no attribute cache to update, so the
    // commit's result tells nothing; the flush tells whether the data are out.
    file.Commit();
    return file.Flush();
}

std::string FindProgramFile(const std::string& name)
{
    for (const std::string& base : {os::GetDataRoot(), os::GetProgramDir()}) {
        // An empty base would turn the path into one at the root of the file system.
        if (base.empty())
            continue;
        const std::string path = base + "/" + name;
        if (os::FileExists(path))
            return path;
    }
    return {};
}

CMassSpecTable& GetMassSpecTable()
{
    static std::once_flag once;
    static CMassSpecTable* table = nullptr;
    // Concurrent first callers wait until the table is loaded; the guard covers creation and
    // loading only, not later changes through the reference.
    std::call_once(once, [] {
        table = new CMassSpecTable();   // lives to the end of the program
        std::string path = FindProgramFile("MS-GAS.DAT");
        if (path.empty())
            path = os::GetDataRoot() + "/MS-GAS.DAT";
        // The result is not used: when the file cannot be written, the list in memory still serves
        // the program.
        table->LoadOrCreate(path);
    });
    return *table;
}
