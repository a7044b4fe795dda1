#pragma once
// CDFTModelList: the process-wide list of DFT model descriptors.
//
// At start the program reads the header of every model file (extension
// ".DF2" or ".DF3", any letter case) in its "models" folder into this list,
// in the order the folder listing gives them; calculations then load the
// kernel of the chosen entry. Only headers are read here.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "calc/CDFTModelSpec.h"

class CDFTModelList {
public:
    CDFTModelList() = default;
    CDFTModelList(const CDFTModelList&) = delete;
    CDFTModelList& operator=(const CDFTModelList&) = delete;

    // The process-wide list, created empty on first use.
    static CDFTModelList& Instance();
    // Instance, then AddFolder.
    static CDFTModelList& LoadFrom(const std::string& folder);

    // Appends the models found in the folder (not recursive, not sorted, the
    // list not cleared first); false when at least one model file could not
    // be read (that entry is left out).
    bool AddFolder(const std::string& folder);
    // Index of the first entry whose descriptor Matches the given one, or -1.
    int Find(const CDFTModelSpecBase& specification) const;
    // Index of the last entry that Matches, or -1 (the model choice selects
    // the last of several files holding the same model).
    int FindLast(const CDFTModelSpecBase& specification) const;
    // The entries a model choice offers for the model specification, in list
    // order: SameKind as it, of file kind 2 (".DF3") when onlyDF3, within
    // 2 K of the bath-temperature filter when that is above 0, and for the
    // gas filter when it is not empty.
    std::vector<std::size_t> OfferedEntries(const CDFTModelSpecBase& specification, bool onlyDF3,
                                            double bathTemperature, const CStr& gas) const;
    // The first model of the category (porosity or surface energy) for the
    // gas within 2 K of the bath temperature, or -1: the model of a report
    // whose own model specification names none. Only the report's own
    // category will do: a porosity kernel read as a surface-energy one
    // gives pore widths as energies.
    int FindFirstFor(EDFTCategory category, const CStr& gas, double bathTemperature) const;
    // The model folder the program looks in (the last one loaded or
    // looked for), for the messages that say no model is there.
    const std::string& GetFolder() const { return m_folder; }
    void SetFolder(const std::string& folder) { m_folder = folder; }

    std::size_t GetCount() const { return m_entries.size(); }
    std::size_t size() const { return m_entries.size(); }
    const CDFTModelSpec& GetAt(std::size_t i) const { return *m_entries[i]; }
    const CDFTModelSpec& operator[](std::size_t i) const { return *m_entries[i]; }
    void Add(std::unique_ptr<CDFTModelSpec> entry) { m_entries.push_back(std::move(entry)); }
    void RemoveAll() { m_entries.clear(); }

    // The model-file kind of a file name by its extension, in any letter
    // case: 2 when it begins ".DF3", 1 when it begins ".DF2", 0 otherwise.
    static int GetModelFileKind(const std::string& fileName);

private:
    std::vector<std::unique_ptr<CDFTModelSpec>> m_entries;
    std::string m_folder;
};

// Fills the process-wide list from the folder "models" of the program's
// folder (`programDir`, UTF-8: the data root). When that folder does not
// exist, error message 3351 naming it is shown, the list stays empty and
// the result is false.
bool LoadDFTModelList(const std::string& programDir);
inline bool LoadDftModelFolder(const std::string& programDir) { return LoadDFTModelList(programDir); }
