/*
 * Collects gas names into one vector that starts with helium, passing the stored name and the
 * cached file attributes through a single helper that keeps out blanks and repeats.
 */
#include "conditions/BackfillGasList.h"

#include "conditions/CAdsorptiveDataSubset.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kBackfillAttrShortName = 6;

void AddBackfillGasOnce(std::vector<CStr>& names, const CStr& name)
{
    if (name.IsEmpty())
        return;
    const bool listed =
        std::any_of(names.begin(), names.end(), [&](const CStr& n) { return n.CompareNoCase(name) == 0; });
    if (!listed)
        names.push_back(name);
}

} // namespace

std::vector<CStr> ListBackfillGasNames(const CStr& storedName)
{
    std::vector<CStr> names{u"He"_s};
    AddBackfillGasOnce(names, storedName);
    // Without a file manager the result is helium plus a differing stored name.
    CFileManager* manager = GetDocumentFileManager();
    if (!manager)
        return names;
    for (const CFileSpec& path : ListAdsorptiveFileSpecs())
        AddBackfillGasOnce(names, manager->GetCachedAttribute(path, kBackfillAttrShortName));
    return names;
}
