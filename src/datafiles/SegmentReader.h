#pragma once
// Reading one section of a data file, and the light reader that takes a
// file's attributes without opening it as a document.

#include "datafiles/CFAttrGroup.h"
#include "datafiles/DataFileFormat.h"

#include <cstdint>
#include <istream>

class CBaseDataContainer;

// Receives the error codes that a section read reports.
class CSubsetFileErrorNotifyInterface {
public:
    virtual ~CSubsetFileErrorNotifyInterface() = default;
    virtual void OnFileError(int code) = 0;
};

// Reads the section of an id: for 101 the place the header gives, otherwise
// the directory entry. Fails with 1001 (silently) without stream, entry or
// container; with 1002 when the seek ends elsewhere; with 1003 when the
// segment header does not carry the id and length, when the section does
// not lie within the file, or when the record inside it is damaged. The
// record is parsed from the section's own bytes, so a damaged record never
// reads past its section. Codes other than 1001 go to the notification.
// A record whose stored version is newer than the container reads also
// fails with 1003; when newer is given, it is set instead and the caller
// tells that cause (a file a newer program wrote is not damaged).
bool ReadSegmentBody(std::uint16_t id, const datafile::SFileHeader& header, const datafile::SDirectoryEntry& entry,
                     std::istream* stream, CBaseDataContainer* container, int& error,
                     CSubsetFileErrorNotifyInterface* notify, bool* newer = nullptr);

struct SHeaderAndAttributes {
    bool success = false;
    CFAttrGroup group;
};

// Reads the header, the directory and the attribute subset from a stream
// opened on a data file. Shows nothing; the group is empty on failure.
SHeaderAndAttributes ReadFileHeaderAndAttributes(std::istream& is);
