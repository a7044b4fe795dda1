#pragma once
// Finding a data file of a kind by the value of one of its attributes, read
// through the attribute cache (not from the files): the adsorptive data find
// an adsorptive file by its name (library 0, attribute 6) this way.

#include <cstdint>

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"

class CFileSubsystem;

// Lists the folder of the library number (a library lists all its folders),
// takes the files with the extension of that number's file-type pattern in
// listing order, and gives the path of the first whose cached attribute
// `attributeId` equals `text` exactly. An empty path when none does, when
// the folder cannot be listed, or when there is no file subsystem.
CFileSpec FindFileByAttribute(CFileSubsystem& files, std::int32_t libraryNumber, std::uint16_t attributeId,
                              const CStr& text);
// The same over the process-wide file subsystem.
CFileSpec FindFileByAttribute(std::int32_t libraryNumber, std::uint16_t attributeId, const CStr& text);
