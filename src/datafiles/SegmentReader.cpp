/*
 * Finds one section of a data file by its offset and length, checks that place, and hands the
 * section's bytes to a container to parse. ReadFileHeaderAndAttributes chains two such reads: the
 * header gives the place of the directory, and the directory gives the entry of the attribute
 * subset. Both reads share one stream, and ReadSegmentBody seeks before it reads, so where the
 * stream stood earlier does not matter.
 */
#include "datafiles/SegmentReader.h"

#include "datafiles/CDirectory.h"
#include "datafiles/CFAttrSubset.h"
#include "foundation/BinaryIO.h"
#include "foundation/CBaseDataContainer.h"
#include "foundation/CDataContainer.h"

#include <sstream>
#include <string>

using namespace datafile;

bool ReadSegmentBody(std::uint16_t id, const SFileHeader& header, const SDirectoryEntry& entry, std::istream* stream,
                     CBaseDataContainer* container, int& error, CSubsetFileErrorNotifyInterface* notify, bool* newer)
{
    if (newer)
        *newer = false;
    auto fail = [&](int code) {
        error = code;
        if (notify && code != kErrNotInFile)
            notify->OnFileError(code);
        return false;
    };
    if (!stream)
        return fail(kErrNotInFile);
    std::uint32_t offset = entry.offset;
    std::uint32_t length = entry.length;
    if (id == kDirectoryId) {
        // The directory cannot be looked up in itself, so its place comes from the header and the
        // entry passed in is ignored.
        offset = header.directoryOffset;
        length = header.directoryLength;
    } else if (entry.id == 0) {
        return fail(kErrNotInFile);
    }

    // An earlier read may have left the fail bit set, and seekg does nothing while it is.
    stream->clear();
    stream->seekg(static_cast<std::streamoff>(offset));
    if (!*stream || stream->tellg() != static_cast<std::streamoff>(offset))
        return fail(kErrSeek);
    // The whole section must lie within the file.
    const std::int64_t left = bin::BytesLeft(*stream);
    // The sum is made in 64 bits: a length of 0xFFFFFFFF from a damaged entry would wrap around in
    // 32 bits and pass the check.
    if (left < 0 || left < std::int64_t(kSegmentHeaderSize) + length)
        return fail(kErrSegmentHeader);

    SSegmentHeader found;
    found.Read(*stream);
    if (!*stream || found.id != id || found.length != length)
        return fail(kErrSegmentHeader);
    if (!container) {
        error = kErrNotInFile;
        return false;
    }
    // The record is parsed from the section's own bytes, so a damaged record
    // can neither read past the section nor allocate beyond its length.
    std::string bytes(length, '\0');
    if (!bin::ReadBytes(*stream, bytes.data(), bytes.size()))
        return fail(kErrSegmentHeader);
    // The first byte is the record's version. It is taken here because the next line moves the
    // bytes away; an empty section counts as 0.
    const auto stored = static_cast<std::uint8_t>(bytes.empty() ? 0 : bytes.front());
    std::istringstream section(std::move(bytes), std::ios::in | std::ios::binary);
    if (container->Read(section))
        return true;
    const auto* record = dynamic_cast<const CDataContainer*>(container);
    if (newer && record &&
        ((stored > record->GetVersion() && !record->CanReadVersion(stored)) || record->LastReadFoundNewerBody())) {
        *newer = true;
        error = kErrSegmentHeader;
        return false;
    }
    return fail(kErrSegmentHeader);
}

SHeaderAndAttributes ReadFileHeaderAndAttributes(std::istream& is)
{
    SHeaderAndAttributes result;
    if (is.bad())
        return result;
    is.clear();
    is.seekg(0);
    char bytes[kFileHeaderSize] = {};
    if (!bin::ReadBytes(is, bytes, sizeof bytes) || !IsValidFileHeader(bytes))
        return result;
    const SFileHeader header = SFileHeader::FromBytes(bytes);
    CDirectory directory(nullptr, header.IsOldLayout());
    int error = 0;
    if (!ReadSegmentBody(kDirectoryId, header, SDirectoryEntry{}, &is, &directory, error, nullptr))
        return result;
    CFAttrSubset attributes;
    if (ReadSegmentBody(kAttributeId, header, directory.FindEntry(kAttributeId), &is, &attributes, error, nullptr)) {
        result.group = attributes.GetGroup();
        result.success = true;
    }
    return result;
}
