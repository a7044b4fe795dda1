#pragma once
// IAdsorptivePart: what the adsorptive combo needs of the adsorptive-data
// part it edits. The adsorptive subsystem supplies the real part.

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"

class IAdsorptivePart {
public:
    virtual ~IAdsorptivePart() = default;
    // The adsorptive's name (the part's description); setting it renames.
    virtual CStr GetDescription() const = 0;
    virtual void SetDescription(const CStr& name) = 0;
    // Reads the adsorptive file (its defaults when it cannot be read) and
    // copies every value of its record into this part; the snapshots stay.
    virtual void CopyValuesFromFile(const CFileSpec& path) = 0;
    // Replaces the compressibility table by an empty one.
    virtual void ResetCompressibilityTable() = 0;
    // Undo snapshots of the part.
    virtual void PushSnapshot() = 0;
    virtual void DropSnapshot() = 0;
    virtual bool HasSnapshot() const = 0;
    virtual void RestoreSnapshot() = 0;
};
