#pragma once
// The sample files of an SPC series (record version 3).
//
// Body of version 3: whole-folder switch u16, path count u16, then each
// path's record. Versions 1 and 2 (read only): the switch, for version 1 a
// string record, then one byte, the u16 count, two further bytes and one
// path record (all but the count dropped), then the paths. A count larger
// than the bytes left fails the read before anything is allocated; writing
// more than 65535 paths fails.
//
// With the whole-folder switch set the series is every analysed sample
// file ("*.SMP") of the folder of the first listed path instead of the list.

#include <cstdint>
#include <vector>

#include "datafiles/CFileSpec.h"
#include "foundation/CDataContainer.h"

class CSPCSampleList : public CDataContainer {
public:
    static constexpr std::size_t kMaxPaths = 65535;

    explicit CSPCSampleList(std::uint16_t sampleGroup = 2) : m_group(sampleGroup) {}

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 3; }

    std::uint16_t GetSampleGroup() const { return m_group; }
    std::uint16_t GetWholeFolder() const { return m_wholeFolder; }
    void SetWholeFolder(std::uint16_t on) { m_wholeFolder = on; }
    std::uint16_t& WholeFolderRef() { return m_wholeFolder; }
    const std::vector<CFileSpec>& GetPaths() const { return m_paths; }
    void SetPaths(std::vector<CFileSpec> paths) { m_paths = std::move(paths); }
    void AddPath(const CFileSpec& path) { m_paths.push_back(path); }
    bool IsEmpty() const { return m_paths.empty(); }

    // The series: the folder's sample files (in the project's text order of
    // their names) when the switch is set and a path is listed, else the list.
    std::vector<CFileSpec> GetSampleFiles() const;

private:
    std::uint16_t m_group;
    std::uint16_t m_wholeFolder = 0;
    std::vector<CFileSpec> m_paths;
};

// The "*.SMP" files of the folder of path that were analysed (a status
// attribute of 8 marks a sample never analysed), sorted by file name; none
// when the folder does not exist.
std::vector<CFileSpec> ListFolderSamples(const CFileSpec& pathInFolder);
