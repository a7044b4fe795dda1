#pragma once
// CFileManagerBase: what an open data file needs of the object that opened
// it: the hub of all file-backed parts, the default-file fallback for a
// section the file does not hold, and the attribute cache of a folder. The
// file manager derives from it; the defaults serve files opened without one.

#include "datafiles/Hub.h"

#include <cstdint>

class CAttributeCache;
class CFileKVI;
class CFileSpec;

class CFileManagerBase : public Hub {
public:
    // Reads a part from the current default file when that file holds the id.
    virtual bool ReadSubsetDefault(CFileKVI& part, std::uint16_t id) { return false; }
    // The attribute cache of the path's folder, or nullptr.
    virtual CAttributeCache* GetCache(const CFileSpec& path) { return nullptr; }
};
