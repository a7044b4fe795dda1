#pragma once
// CBaseDataContainer: the base of every data record that is stored or copied
// as bytes.
//
// A record is read and written only through Read and Write. Read gives the
// body reader's result and, whenever that is failure, puts the record back to
// its defaults first, so a failed read never leaves a half-read record. Write
// gives the stream's good state. Records that derive from this class directly
// have no version byte: their stored form is the body alone.

#include <cstdint>
#include <istream>
#include <ostream>

#include "foundation/NMetaTags.h"

class CBaseDataContainer : public NMeta::IsDataContainer {
public:
    CBaseDataContainer() = default;
    CBaseDataContainer(const CBaseDataContainer&) = default;
    CBaseDataContainer& operator=(const CBaseDataContainer&) = default;
    virtual ~CBaseDataContainer() = default;

    // Resets the record to its defaults.
    virtual void SetDefaults() = 0;
    // Reads the body; on failure the record is at its defaults and false is given.
    virtual bool Read(std::istream& is);
    // Writes the body; gives the stream's good state.
    virtual bool Write(std::ostream& os) const;
    // The length in bytes of what Write writes.
    virtual std::uint32_t GetSize() const = 0;
    virtual bool ReadBody(std::istream& is) = 0;
    virtual bool WriteBody(std::ostream& os) const = 0;
};
