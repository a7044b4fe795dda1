#pragma once
// Mass-spectrometer gases: the fragmentation pattern of each gas that can
// take part in a mixture (up to ten mass numbers with their relative
// intensities), the lists that gas-mixture data and pressure tables carry,
// and the program-wide table kept in "MS-GAS.DAT" and seeded from the text
// file "MS-GAS.DEF".
//
// List record (version 1): 16-bit entry count; per entry its name (string
// record), the intensities and the masses (32-bit count, doubles each).
// The table's section (subset type 1490) is its own version byte (1)
// followed by the list record.
//
// "MS-GAS.DEF" (tab-separated text, lines of at most 255 characters): a gas
// is two lines, the name and ten masses, then ten intensities; a line whose
// first field begins with "#" is a comment; an empty line (or tabs only)
// ends the file.

#include <cstdint>
#include <string>
#include <vector>

#include "calc/CNumVector.h"
#include "datafiles/CCoordSubset.h"
#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"
#include "foundation/NMetaTags.h"

struct SMassSpecTableEntry {
    static constexpr std::uint32_t kPeaks = 10;

    SMassSpecTableEntry() : intensities(kPeaks), masses(kPeaks) {}

    CStr name;
    CNumVector<double> intensities;   // relative intensity of each peak
    CNumVector<double> masses;        // mass number of each peak

    // Name not empty, and no intensity on a pair whose mass is 0.
    bool IsValid() const;
    // Walking the pairs until the first intensity of 0: the intensity of the
    // pair at this mass (within 1e-6; the last such pair) over the sum of
    // the intensities; 0 when the sum is 0 or the entry has no masses.
    double GetRelativeIntensity(double mass) const;
    // Orders the pairs by intensity, largest first (stable; a mass moves
    // with its intensity).
    void SortPeaks();

    bool operator==(const SMassSpecTableEntry& other) const
    {
        return name == other.name && intensities == other.intensities && masses == other.masses;
    }
};

namespace NMassSpecList {
// The reflection layer's name of an entry.
using SMassSpecList = SMassSpecTableEntry;
} // namespace NMassSpecList

class CMassSpecList : public CDataContainer, public NMeta::IsIterable {
public:
    CMassSpecList() = default;
    CMassSpecList(const CMassSpecList& other);
    CMassSpecList& operator=(const CMassSpecList& other);
    CMassSpecList& Assign(const CMassSpecList& other) { return *this = other; }
    ~CMassSpecList() override;

    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_entries.size()); }
    // The shared empty entry outside 0 .. count - 1.
    const SMassSpecTableEntry& GetAt(std::int32_t index) const;
    // The first entry of that name, or -1.
    std::int32_t IndexOf(const CStr& name) const;
    // Appends a copy; an invalid entry is refused.
    bool Append(const SMassSpecTableEntry& entry);
    // Refuses an invalid entry; when the first entry has the same name it
    // takes the new name, intensities and masses, else the entry is put in
    // front; either way its pairs are then ordered by intensity.
    bool Merge(const SMassSpecTableEntry& entry);
    // Removes the first entry of that name; true when one was removed.
    bool Remove(const CStr& name);
    // Clears, then appends the other's entries in order, stopping at the
    // first one refused.
    void CopyFrom(const CMassSpecList& other);
    void Clear() { m_entries.clear(); }

    std::vector<SMassSpecTableEntry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<SMassSpecTableEntry>::const_iterator end() const { return m_entries.end(); }

    void SetDefaults() override { Clear(); }
    std::uint32_t GetSize() const override;
    std::uint8_t GetVersion() const override { return 1; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // Reads a definition text (the content of "MS-GAS.DEF") into the list,
    // which is cleared first.
    void ReadDefinitions(const std::string& text);

    // The entry every failed lookup gives: empty name, ten zeros each.
    static const SMassSpecTableEntry& EmptyEntry();

private:
    std::vector<SMassSpecTableEntry> m_entries;
};

// The program-wide table of mass-spectrometer gases.
class CMassSpecTable : public CCoordSubset {
public:
    static constexpr std::uint16_t kSubsetType = 1490;

    // A table not yet tied to a file; definitions are looked for in
    // definitionFolder.
    explicit CMassSpecTable(std::string definitionFolder = {});

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    // The list read from "MS-GAS.DEF" in the definition folder (empty when
    // that cannot be read).
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return m_list.GetSize() + 1u; }
    std::uint8_t GetVersion() const override { return 1; }
    bool ReadBody(std::istream& is) override { return m_list.Read(is); }
    bool WriteBody(std::ostream& os) const override { return m_list.Write(os); }

    std::int32_t GetCount() const { return m_list.GetCount(); }
    const SMassSpecTableEntry& GetAt(std::int32_t index) const { return m_list.GetAt(index); }
    // The entry of that name, or the empty entry.
    const SMassSpecTableEntry& GetByName(const CStr& name) const { return m_list.GetAt(m_list.IndexOf(name)); }
    std::int32_t IndexOf(const CStr& name) const { return m_list.IndexOf(name); }
    const CMassSpecList& GetList() const { return m_list; }
    CMassSpecList& GetList() { return m_list; }

    // Loads the table's section from its data file at path, falling back to
    // the definitions when that fails, and saves it there, so the file
    // exists afterwards. False when the file cannot be written.
    bool LoadOrCreate(const std::string& path);

private:
    std::string m_definitionFolder;
    CMassSpecList m_list;
};

// The program-wide table, made on first use from "MS-GAS.DAT" (data root,
// else beside the executable; made in the data root when neither exists)
// and "MS-GAS.DEF" (data root, then beside the executable). Never destroyed
// before the program ends.
CMassSpecTable& GetMassSpecTable();
// The path of a file the program keeps beside itself: in the data root when
// it exists there, else beside the executable when it exists there; empty
// when neither holds it.
std::string FindProgramFile(const std::string& name);
