/*
 * Edits an ordered list of chosen paths by position and tells which folder files are still free to
 * choose. Add and FilterFolder both ask IsChosen, so two spellings of one path are judged by
 * CFileSpec and not by their text. Add also compares the new paths with each other before it
 * inserts them as one block.
 */
#include "reports/editors/CFileListSelection.h"

#include <algorithm>

#include "datafiles/CFileSpec.h"

CFileListSelection::SAddResult CFileListSelection::Add(const std::vector<CStr>& paths, int before)
{
    SAddResult result;
    std::vector<CStr> taken;
    for (const CStr& path : paths) {
        // Counts the paths taken so far: with a maximum of 25 and 24 chosen, the first new path is
        // taken and the next one stops the loop. The test precedes the duplicate check, so a full
        // list reports the maximum even for a path it already holds.
        if (m_maximum >= 0 && static_cast<int>(m_chosen.size() + taken.size()) >= m_maximum) {
            result.reachedMaximum = true;
            break;
        }
        if (IsChosen(path) ||
            std::any_of(taken.begin(), taken.end(), [&](const CStr& t) { return CFileSpec(t).IsSamePathAs(path); }))
            continue;
        taken.push_back(path);
    }
    const std::size_t at =
        before < 0 || static_cast<std::size_t>(before) > m_chosen.size() ? 0 : static_cast<std::size_t>(before);
    m_chosen.insert(m_chosen.begin() + static_cast<std::ptrdiff_t>(at), taken.begin(), taken.end());
    result.added = taken.size();
    return result;
}

bool CFileListSelection::Remove(std::vector<std::size_t> positions)
{
    std::sort(positions.begin(), positions.end());
    // A repeated position would otherwise erase the entry that slides into its place.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    bool removed = false;
    // Highest first, so an erase does not shift the positions still to come.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        if (*it < m_chosen.size()) {
            m_chosen.erase(m_chosen.begin() + static_cast<std::ptrdiff_t>(*it));
            removed = true;
        }
    return removed;
}

bool CFileListSelection::Move(std::size_t position, int direction)
{
    if (position >= m_chosen.size())
        return false;
    if (direction < 0 && position == 0)
        return false;
    if (direction > 0 && position + 1 >= m_chosen.size())
        return false;
    const std::size_t other = direction < 0 ? position - 1 : position + 1;
    std::swap(m_chosen[position], m_chosen[other]);
    return true;
}

bool CFileListSelection::IsChosen(const CStr& path) const
{
    const CFileSpec spec(path);
    return std::any_of(m_chosen.begin(), m_chosen.end(), [&](const CStr& c) { return spec.IsSamePathAs(c); });
}

std::vector<CStr> CFileListSelection::FilterFolder(const std::vector<CStr>& folderFiles) const
{
    std::vector<CStr> shown;
    for (const CStr& f : folderFiles)
        if (!IsChosen(f))
            shown.push_back(f);
    return shown;
}
