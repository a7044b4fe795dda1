/*
 * Gives access to the body of one segment inside a subset file, directly or as a standard stream
 * buffer. A handle looks its place up in the file's directory and links itself to the file, which
 * can then refresh that place when the entry changes. Positions count from the start of the body,
 * after the segment header. Errors go through Fail, which unlinks the handle and leaves a failed
 * status that later calls return or refuse on. The stream buffer reads with seeking, but writes
 * only by appending.
 */
#include "datafiles/CSeqFileSegment.h"

#include "datafiles/CFileManagerBase.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"

#include <algorithm>
#include <cstring>

using namespace datafile;

namespace {
// Highest position a written segment may reach: ending exactly here is accepted, one byte further
// fails with kTooLarge.
constexpr std::uint64_t kMaxSegmentPosition = 40100000;
}

// Runs the checks in order and stops at the first failure. With check set, the owner must be
// registered with the file's manager under the file's key.
CSeqFileSegment::CSeqFileSegment(CSubsetFile* file, CBaseKVI* owner, std::uint16_t id, bool check)
    : m_owner(owner), m_id(id)
{
    m_status.SetKind(SSegmentStatus::kOk);
    if (!file) {
        Fail(SSegmentStatus::kNoEntry);
        return;
    }
    CFileManagerBase* hub = file->GetManager();
    if (check && (!hub || !hub->IsRegistered(owner, file->GetFileKey()))) {
        Fail(SSegmentStatus::kNotRegistered);
        return;
    }
    CDirectory* dir = file->GetDirectory();
    const SDirectoryEntry e = dir ? dir->FindEntry(id) : SDirectoryEntry{};
    if (e.id == 0 || e.length < kSegmentHeaderSize) {
        Fail(SSegmentStatus::kNoEntry);
        return;
    }
    // The segment header must be the one placed for this id (id, length 0);
    // anything else there is not this segment's data.
    if (std::iostream* stream = file->GetStream()) {
        SSegmentHeader h;
        stream->clear();
        stream->seekg(static_cast<std::streamoff>(e.offset));
        const bool read = h.Read(*stream);
        // The stream belongs to the file and is shared, so a failed header read must not leave its
        // error bits set for the next user.
        stream->clear();
        if (!read || h.id != id || h.length != 0) {
            Fail(SSegmentStatus::kStreamFailed);
            return;
        }
    }
    // Set only after the checks, so that a Fail above doesn't unlink a handle that was never
    // linked.
    m_file = file;
    m_bodyStart = std::uint64_t(e.offset) + kSegmentHeaderSize;
    m_size = e.length - kSegmentHeaderSize;
    // The handle starts at the end of the body, where appending continues; a Read finds nothing
    // here until SeekTo moves back.
    m_position = m_size;
    file->LinkSegment(this);
}

// A handle that is failed from the start, with no file behind it; it only carries the code to the
// caller.
CSeqFileSegment::CSeqFileSegment(int failCode)
{
    m_status.Set(SSegmentStatus::kFailed, failCode);
}

CSeqFileSegment::~CSeqFileSegment()
{
    // Unlinking keeps the file from holding a pointer to a destroyed handle.
    if (m_file)
        Fail(SSegmentStatus::kDetached);
}

SSegmentStatus CSeqFileSegment::Fail(int code)
{
    // Needs m_file, so it comes before the pointer is cleared.
    if (m_file)
        m_file->UnlinkSegment(this);
    m_file = nullptr;
    m_owner = nullptr;
    m_writeFlag = false;
    m_status.Set(SSegmentStatus::kFailed, code);
    return m_status;
}

// Takes over a changed directory entry for this id; other ids are ignored. m_position stays, as it
// is relative to the body and so still fits when the segment has moved.
void CSeqFileSegment::Refresh(std::uint16_t id)
{
    if (!m_status.IsOk() || id != m_id || !m_file || !m_file->GetDirectory())
        return;
    const SDirectoryEntry e = m_file->GetDirectory()->FindEntry(id);
    if (e.id == 0 || e.length < kSegmentHeaderSize)
        return;
    m_bodyStart = std::uint64_t(e.offset) + kSegmentHeaderSize;
    m_size = e.length - kSegmentHeaderSize;
}

bool CSeqFileSegment::SeekTo(std::uint32_t position)
{
    // The end itself is a valid target. A refused seek leaves position and status unchanged,
    // unlike a failed read or write.
    if (!m_status.IsOk() || position > m_size)
        return false;
    m_position = position;
    return true;
}

SSegmentStatus CSeqFileSegment::Read(void* buffer, std::uint32_t n, std::uint32_t* count)
{
    m_lastCount = 0;
    if (count)
        *count = 0;
    if (!m_status.IsOk())
        return m_status;
    std::iostream* stream = m_file ? m_file->GetStream() : nullptr;
    if (!stream)
        return Fail(SSegmentStatus::kStreamFailed);
    // A refresh may have shrunk the body below the position; the test keeps the unsigned
    // subtraction from wrapping.
    const std::uint32_t available = m_position <= m_size ? m_size - m_position : 0;
    const std::uint32_t k = std::min(n, available);
    // Error bits left by an earlier user would make the seek and the read fail.
    stream->clear();
    stream->seekg(static_cast<std::streamoff>(m_bodyStart + m_position));
    std::uint32_t got = 0;
    if (k > 0) {
        stream->read(static_cast<char*>(buffer), static_cast<std::streamsize>(k));
        got = static_cast<std::uint32_t>(std::max<std::streamsize>(stream->gcount(), 0));
    }
    m_position += got;
    m_lastCount = got;
    if (count)
        *count = got;
    // Passing count makes a partial read acceptable. With size 100, position 90 and n 20, 10 bytes
    // are read: with count that succeeds and reports 10, without it the handle fails with
    // kShortRead. Reading 0 bytes at the end fails either way, unless n is 0.
    if (got == n || (count && got > 0)) {
        stream->clear();
        if (got != k)
            return Fail(SSegmentStatus::kStreamFailed); // the file ended inside the segment
        return m_status;
    }
    stream->clear();
    return Fail(SSegmentStatus::kShortRead);
}

SSegmentStatus CWriteSegment::Write(const void* buffer, std::uint32_t n)
{
    m_lastCount = 0;
    if (!m_status.IsOk())
        return m_status;
    if (!m_writeFlag || !m_file || !m_file->GetStream())
        return Fail(SSegmentStatus::kStreamFailed);
    // The file writes the bytes and records them (refreshing this handle's
    // place); a failure leaves the segment as it was and is reported there.
    if (!m_file->WriteStreamed(m_id, m_position, buffer, n))
        return Fail(SSegmentStatus::kStreamFailed);
    m_position += n;
    m_lastCount = n;
    // Tested after the bytes are in the file, so the write that crosses the limit is still counted
    // in m_lastCount while the handle is closed.
    if (m_position > kMaxSegmentPosition)
        return Fail(SSegmentStatus::kTooLarge);
    return m_status;
}

// ---------------------------------------------------------------------------

CSeqSegmentStreambuff::CSeqSegmentStreambuff(std::shared_ptr<CReadSegment> segment, std::uint32_t n)
    : m_reader(std::move(segment)), m_buffer(std::max<std::uint32_t>(n, 1024), '\0')
{
    // The first block is loaded at once, from wherever the segment stands, not necessarily from
    // its start.
    m_bufferStart = m_reader ? m_reader->GetPosition() : 0;
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
    Fill();
}

CSeqSegmentStreambuff::CSeqSegmentStreambuff(std::shared_ptr<CWriteSegment> segment, std::uint32_t n)
    : m_writer(std::move(segment)), m_buffer(std::max<std::uint32_t>(n, 1024), '\0')
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

CSeqSegmentStreambuff::~CSeqSegmentStreambuff()
{
    // Pending bytes must go out before the segment is released. A failure can't be reported from
    // here, so a caller who needs the result has to flush the stream first.
    if (m_writer)
        FlushPending();
    m_writer.reset();
    m_reader.reset();
}

bool CSeqSegmentStreambuff::Fill()
{
    if (!m_reader)
        return false;
    // Taken before Read moves the segment on. After a successful fill the segment stands at
    // m_bufferStart plus the buffered bytes, which seekpos relies on.
    m_bufferStart = m_reader->GetPosition();
    // At the end of the body nothing is read, so the segment stays open for seeks.
    if (m_reader->GetPosition() >= m_reader->GetSize()) {
        setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
        return false;
    }
    std::uint32_t got = 0;
    // Passing got lets the last block be short: a body of 2500 bytes read from 0 with a 1024-byte
    // buffer comes as 1024, 1024 and 452.
    const SSegmentStatus s = m_reader->Read(m_buffer.data(), static_cast<std::uint32_t>(m_buffer.size()), &got);
    if (!s.IsOk() || got == 0) {
        setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
        return false;
    }
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + got);
    return true;
}

bool CSeqSegmentStreambuff::FlushPending()
{
    if (!m_writer)
        return false;
    const auto pending = static_cast<std::uint32_t>(pptr() - pbase());
    if (pending == 0)
        return true;
    if (!m_writer->Write(pbase(), pending).IsOk())
        return false;
    m_flushed += m_writer->GetLastCount();
    // The put area is emptied only once the segment has taken the bytes.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return true;
}

CSeqSegmentStreambuff::int_type CSeqSegmentStreambuff::overflow(int_type c)
{
    if (!m_writer || !FlushPending())
        return traits_type::eof();
    // The flush has emptied the buffer, so there is room for c. Called with eof, this is only a
    // flush, and not_eof turns the result into a success value.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

CSeqSegmentStreambuff::int_type CSeqSegmentStreambuff::underflow()
{
    if (!m_reader)
        return traits_type::eof();
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (!Fill())
        return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

int CSeqSegmentStreambuff::sync()
{
    if (m_writer)
        return FlushPending() ? 0 : -1;
    return 0;
}

CSeqSegmentStreambuff::pos_type CSeqSegmentStreambuff::seekoff(off_type off, std::ios_base::seekdir dir,
                                                               std::ios_base::openmode which)
{
    if (m_writer) {
        // A segment is only appended to: only the current position can be asked.
        if (off == 0 && dir == std::ios_base::cur && (which & std::ios_base::out))
            return pos_type(off_type(m_flushed) + (pptr() - pbase()));
        return pos_type(off_type(-1));
    }
    if (!m_reader || !(which & std::ios_base::in))
        return pos_type(off_type(-1));
    // The segment itself is already at the end of the buffer, so the logical position comes from
    // the get pointer: a block starting at 1024 with 10 bytes consumed gives 1034.
    const off_type current = off_type(m_bufferStart) + (gptr() - eback());
    off_type target = 0;
    switch (dir) {
    case std::ios_base::beg: target = off; break;
    case std::ios_base::cur: target = current + off; break;
    case std::ios_base::end: target = off_type(m_reader->GetSize()) + off; break;
    default: return pos_type(off_type(-1));
    }
    // Asking for the position is answered without touching the buffer.
    if (off == 0 && dir == std::ios_base::cur)
        return pos_type(current);
    return seekpos(pos_type(target), which);
}

CSeqSegmentStreambuff::pos_type CSeqSegmentStreambuff::seekpos(pos_type pos, std::ios_base::openmode which)
{
    if (m_writer) {
        const off_type here = off_type(m_flushed) + (pptr() - pbase());
        return off_type(pos) == here && (which & std::ios_base::out) ? pos : pos_type(off_type(-1));
    }
    if (!m_reader || !(which & std::ios_base::in))
        return pos_type(off_type(-1));
    const off_type target = off_type(pos);
    // Checked in the signed type, before the cast to 32 bits below could turn a bad target into a
    // valid one.
    if (target < 0 || target > off_type(m_reader->GetSize()))
        return pos_type(off_type(-1));
    // Inside the current buffer: move the get pointer only.
    const off_type inBuffer = egptr() - eback();
    // The buffer's end counts as inside: the next underflow then fills from the segment's
    // position, which is that same place. For a block at 1024 to 2047, target 1500 puts the get
    // pointer at offset 476.
    if (target >= off_type(m_bufferStart) && target <= off_type(m_bufferStart) + inBuffer) {
        setg(eback(), eback() + (target - off_type(m_bufferStart)), egptr());
        return pos;
    }
    if (!m_reader->SeekTo(static_cast<std::uint32_t>(target)))
        return pos_type(off_type(-1));
    m_bufferStart = static_cast<std::uint32_t>(target);
    // The old bytes belong to another place and must not be read as the target's.
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
    // Fill's result isn't needed: if it fails, the buffer is empty and the next read meets the
    // end. A seek to the very end succeeds with an empty buffer.
    if (target < off_type(m_reader->GetSize()))
        Fill();
    else
        m_bufferStart = static_cast<std::uint32_t>(target);
    return pos;
}
