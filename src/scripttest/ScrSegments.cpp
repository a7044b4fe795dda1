/*
 * Moves one data record between memory and a numbered segment of a file, going through a byte
 * string both ways.
 */
#include "scripttest/ScrSegments.h"

#include "datafiles/CSeqFileSegment.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/CDataContainer.h"

#include <sstream>
#include <string>

namespace scrsegment {

bool ReadRecord(CSubsetFile& file, CBaseKVI* owner, std::uint16_t id, CDataContainer& record)
{
    auto segment = file.OpenReadSegment(owner, id, true);
    if (!segment || !segment->GetStatus().IsOk())
        return false;
    // The whole segment is fetched first; an empty one skips the read and leaves the verdict to
    // the record.
    std::string bytes(segment->GetSize(), '\0');
    if (!bytes.empty() && !segment->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())).IsOk())
        return false;
    std::istringstream is(bytes);
    return record.Read(is);
}

std::uint16_t WriteRecord(CSubsetFile& file, CBaseKVI* owner, const CDataContainer& record)
{
    // Serialised in memory first, so a record that fails to write opens no segment.
    std::ostringstream os;
    if (!record.Write(os))
        return 0;
    const std::string bytes = os.str();
    auto segment = file.OpenWriteSegment(owner, kStartIndex);
    if (!segment || !segment->GetStatus().IsOk())
        return 0;
    if (!segment->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())).IsOk())
        return 0;
    // The caller must keep this id to find the record again; the previous segment is not freed
    // here.
    return segment->GetId();
}

} // namespace scrsegment
