#pragma once
// CFileListSelection: the rules of the multi-file picker (the overlay
// samples of the report options, at most 25) without its dialog: the
// chosen files in the order the user arranges them, Add and Remove, moving
// an entry up or down, the folder list without the chosen files, and the
// state of the Add and Remove buttons.
//
// Adding stops at the maximum: the files taken before it are added, and
// the caller shows message 2722 with the maximum. A negative maximum means
// no maximum.

#include <cstddef>
#include <vector>

#include "foundation/CStr.h"

class CFileListSelection {
public:
    static constexpr int kTextTooMany = 2722;

    CFileListSelection(std::vector<CStr> chosen, int maximum) : m_chosen(std::move(chosen)), m_maximum(maximum) {}

    struct SAddResult {
        std::size_t added = 0;
        bool reachedMaximum = false; // show message 2722 with the maximum
    };
    // Inserts the paths, in their order, before the chosen entry `before`
    // (the highlighted one; -1 when none is highlighted: at the top).
    SAddResult Add(const std::vector<CStr>& paths, int before = -1);
    // Removes the entries at these positions (any order); false when none.
    bool Remove(std::vector<std::size_t> positions);
    // Up (-1) or down (+1); false when the entry cannot move that way.
    bool Move(std::size_t position, int direction);

    // The folder's files without those already chosen (same path, compared
    // as the file layer compares paths).
    std::vector<CStr> FilterFolder(const std::vector<CStr>& folderFiles) const;
    bool CanAdd() const { return m_maximum < 0 || static_cast<int>(m_chosen.size()) < m_maximum; }
    bool CanRemove() const { return !m_chosen.empty(); }

    const std::vector<CStr>& GetChosen() const { return m_chosen; }
    int GetMaximum() const { return m_maximum; }

private:
    bool IsChosen(const CStr& path) const;

    std::vector<CStr> m_chosen;
    int m_maximum;
};
