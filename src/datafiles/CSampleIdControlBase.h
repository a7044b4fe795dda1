#pragma once
// CSampleIdControlBase: what the sample base uses of a sample's automatic
// identifier generator (a template text and a counter bound to a file). The
// sample document layer supplies the generator; the base only drives it.

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <memory>

class CSampleIdControlBase {
public:
    virtual ~CSampleIdControlBase() = default;

    virtual std::unique_ptr<CSampleIdControlBase> Clone() const = 0;
    virtual std::int32_t GetCounter() const = 0;
    virtual CStr GetTemplate() const = 0;
    virtual void SetTemplate(const CStr& text) = 0;
    // The identifier the current counter gives.
    virtual CStr MakeCurrentId() const = 0;
    // The next identifier from a template; with advance the counter moves on
    // and is kept.
    virtual CStr MakeNextId(const CStr& templateText, bool advance) = 0;
    // Binds the generator to a file and a counter.
    virtual void SetFileAndCounter(const CFileSpec& path, std::int32_t counter) = 0;
    virtual CFileSpec GetFile() const = 0;
    virtual void Reset() = 0;
    // Whether the generator takes the path as its own file.
    virtual bool AcceptsPath(const CFileSpec& path) const = 0;
    // Whether both sequence fields (file and counter) are set.
    virtual bool HasSequence() const = 0;
    // The folder new files of this sample go to when its own-folder setting
    // is on; empty when it is off (or the generator keeps no folder).
    virtual CStr GetOwnFolder() const { return CStr(); }
};
