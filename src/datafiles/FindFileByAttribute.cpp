/*
 * Finds a file by listing a library's folder and comparing cached attribute values, without
 * opening a file here.
 */
#include "datafiles/FindFileByAttribute.h"

#include <vector>

#include "datafiles/CAttributeCache.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CFileTypeData.h"

CFileSpec FindFileByAttribute(CFileSubsystem& files, std::int32_t libraryNumber, std::uint16_t attributeId,
                              const CStr& text)
{
    CFileManager* manager = files.GetFileManager();
    if (!manager)
        return CFileSpec();
    const CFileSpec folder(files.GetFolderForKind(libraryNumber));
    const CFileSpec pattern(CFileTypeData::FindFileTypeData(libraryNumber).pattern);
    std::vector<SFileAttributeRow> rows;
    // The call's result is not examined: when no rows arrive, the loop is skipped and the empty
    // path is returned.
    manager->ListFileAttributes(folder, rows, {}, {});
    for (const SFileAttributeRow& row : rows) {
        const CFileSpec path(row.folder + row.fileName);
        // The extension is tested first, which spares files of other kinds the cache lookup.
        if (!path.HasSameExtension(pattern))
            continue;
        // The first match wins, so among files with equal attributes the listing order decides.
        if (manager->GetCachedAttribute(path, attributeId) == text)
            return path;
    }
    return CFileSpec();
}

CFileSpec FindFileByAttribute(std::int32_t libraryNumber, std::uint16_t attributeId, const CStr& text)
{
    CFileSubsystem* files = GetFileSubsystem();
    return files ? FindFileByAttribute(*files, libraryNumber, attributeId, text) : CFileSpec();
}
