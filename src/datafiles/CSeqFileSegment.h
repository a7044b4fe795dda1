#pragma once
// Streamed segments: byte streams of any length stored under ids 2000 to
// 3409 of a data file, read and appended to through segment handles.
//
// A handle is open (status ok, linked in its file's list) from its building
// until it fails, until its last shared pointer goes (its destructor
// detaches it), until its file is closed (code 0), or until its owner leaves
// the file's key and the file is released (code 1). At most one write
// segment is open on a file; a write that finds something right after the
// segment copies it to the end of the data first. A segment whose header is
// not the one placed for its id fails to open (code 5).
//
// CSeqSegmentStreambuff adapts a segment to std::istream / std::ostream so a
// data container reads or writes its record there. A reading buffer supports
// absolute and relative seeks within the segment's body; a writing buffer
// only reports its position (any other seek is refused with -1), because a
// segment is only ever appended to.

#include "datafiles/SSegmentStatus.h"

#include <cstdint>
#include <memory>
#include <streambuf>
#include <vector>

class CBaseKVI;
class CSubsetFile;

class CSeqFileSegment {
public:
    // Builds a segment on the file's entry for the id and links it at the head
    // of the file's list. With check set, the owner must be registered in the
    // hub under the file's key.
    CSeqFileSegment(CSubsetFile* file, CBaseKVI* owner, std::uint16_t id, bool check);
    // A detached segment whose status is failed with the code.
    explicit CSeqFileSegment(int failCode);
    CSeqFileSegment(const CSeqFileSegment&) = delete;
    CSeqFileSegment& operator=(const CSeqFileSegment&) = delete;
    virtual ~CSeqFileSegment();

    // Reads up to n bytes at the position. With a count place, a short read
    // that delivered something stays ok; without one, any short read fails
    // with code 4 (the end of a segment shows that way).
    SSegmentStatus Read(void* buffer, std::uint32_t n, std::uint32_t* count = nullptr);
    // Detaches the segment: unlinked, owner and file forgotten, write flag
    // cleared, status failed with the code.
    SSegmentStatus Fail(int code);
    // Takes body start and size from the directory again (when ok and of that id).
    void Refresh(std::uint16_t id);
    // Moves the read position within the body; false (nothing changed) past the end.
    bool SeekTo(std::uint32_t position);

    SSegmentStatus GetStatus() const { return m_status; }
    std::uint16_t GetId() const { return m_id; }
    std::uint32_t GetSize() const { return m_size; }
    std::uint32_t GetPosition() const { return m_position; }
    std::uint32_t GetLastCount() const { return m_lastCount; }
    std::uint64_t GetBodyStart() const { return m_bodyStart; }
    bool IsWriter() const { return m_writeFlag; }
    CBaseKVI* GetOwner() const { return m_owner; }
    CSubsetFile* GetFile() const { return m_file; }

protected:
    friend class CSubsetFile;
    CSubsetFile* m_file = nullptr;
    CBaseKVI* m_owner = nullptr;
    std::uint64_t m_bodyStart = 0;
    std::uint32_t m_size = 0;
    std::uint32_t m_position = 0;
    std::uint32_t m_lastCount = 0;
    SSegmentStatus m_status;
    std::uint16_t m_id = 0;
    bool m_writeFlag = false;
};

class CReadSegment : public CSeqFileSegment {
public:
    using CSeqFileSegment::CSeqFileSegment;
};

class CWriteSegment : public CSeqFileSegment {
public:
    using CSeqFileSegment::CSeqFileSegment;
    // Appends n bytes; a position above 40,100,000 bytes after the write
    // fails with code 8 (the bytes stay written and recorded).
    // A failed write leaves the segment as it was (the file reports why).
    SSegmentStatus Write(const void* buffer, std::uint32_t n);
};

class CSeqSegmentStreambuff : public std::streambuf {
public:
    // A reading buffer of max(n, 1024) bytes, filled at once.
    CSeqSegmentStreambuff(std::shared_ptr<CReadSegment> segment, std::uint32_t n);
    // A writing buffer of max(n, 1024) bytes.
    CSeqSegmentStreambuff(std::shared_ptr<CWriteSegment> segment, std::uint32_t n);
    ~CSeqSegmentStreambuff() override;

    // Writes the pending bytes to the write segment.
    bool FlushPending();
    std::uint32_t GetFlushedCount() const { return m_flushed; }

protected:
    int_type overflow(int_type c) override;
    int_type underflow() override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
    int sync() override;

private:
    bool Fill();

    std::shared_ptr<CWriteSegment> m_writer;
    std::shared_ptr<CReadSegment> m_reader;
    std::vector<char> m_buffer;
    std::uint32_t m_flushed = 0;
    std::uint32_t m_bufferStart = 0; // body position of the first byte in the get area
};
