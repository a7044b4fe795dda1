#pragma once
// CFileKVI: an object the file hub tracks that is also a data record stored
// as one section of a data file under its subset type.
//
// The open data file reads and writes a part through its data-container
// record (version byte, then body) and finds its section by GetSubsetType.

#include "datafiles/Hub.h"
#include "foundation/CDataContainer.h"

#include <cstdint>

class CFileKVI : public CBaseKVI, public CDataContainer {
public:
    explicit CFileKVI(Hub* hub) : CBaseKVI(hub) {}
    ~CFileKVI() override = default;

    // The 16-bit subset type, which is also the section id in the data file.
    virtual std::uint16_t GetSubsetType() const = 0;
};
