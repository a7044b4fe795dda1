/*
 * Puts a standard iostream over one file descriptor, with a single buffer that serves either
 * reading or writing, as m_mode records. The stream class opens, creates or adopts the descriptor,
 * turns failures into stream state bits, and hands the descriptor to the buffer class, which owns
 * and closes it. Changing direction or seeking first settles the current position, writes what is
 * pending, and leaves the buffer idle until the next read or write picks a mode. Reads name their
 * file offset, so they do not depend on the descriptor's own position.
 */
#include "platform/os/CDiskFile.h"

#include "platform/os/WriteFaults.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {
namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}

CDiskFileBuf::~CDiskFileBuf()
{
    Close();
}

void CDiskFileBuf::Attach(int fd, bool writable)
{
    // Closes the descriptor held before, so fd must not be that same one.
    Close();
    m_fd = fd;
    m_writable = writable;
    m_lastError = 0;
    struct stat st {};
    m_size = ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    m_buffer.assign(kBufferSize, '\0');
    DropBuffers(0);
}

void CDiskFileBuf::RefreshSize()
{
    struct stat st {};
    if (m_fd >= 0 && ::fstat(m_fd, &st) == 0)
        m_size = static_cast<std::uint64_t>(st.st_size);
}

bool CDiskFileBuf::Close()
{
    if (m_fd < 0)
        return true;
    // Pending bytes need the descriptor, so they go first. The close below runs even when this
    // fails, and the earlier error number is the one kept.
    bool ok = WritePending();
    if (::close(m_fd) != 0 && ok) {
        m_lastError = errno;
        ok = false;
    }
    m_fd = -1;
    m_writable = false;
    DropBuffers(0);
    return ok;
}

// The offset of the next byte to read or write: with m_bufferPos 65536 and 100 bytes consumed it
// is 65636.
std::uint64_t CDiskFileBuf::LogicalPosition() const
{
    switch (m_mode) {
    case EMode::kReading:
        return m_bufferPos + static_cast<std::uint64_t>(gptr() - eback());
    case EMode::kWriting:
        return m_bufferPos + static_cast<std::uint64_t>(pptr() - pbase());
    case EMode::kIdle:
        break;
    }
    return m_bufferPos;
}

// Discards the buffer without writing it, so callers that want pending bytes kept call
// WritePending first. With empty areas the next access has to enter underflow or overflow, which
// set the mode.
void CDiskFileBuf::DropBuffers(std::uint64_t position)
{
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    m_bufferPos = position;
    m_mode = EMode::kIdle;
}

bool CDiskFileBuf::WriteRaw(const char* data, std::uint64_t length, std::uint64_t offset)
{
    if (m_fd < 0 || !m_writable) {
        m_lastError = EBADF;
        return false;
    }
    if (!WriteAt(m_fd, data, length, offset, m_size)) {
        m_lastError = errno != 0 ? errno : EIO;
        // What reached the file (a write stopped part-way) counts in its size.
        struct stat st {};
        if (::fstat(m_fd, &st) == 0)
            m_size = static_cast<std::uint64_t>(st.st_size);
        return false;
    }
    // Overwriting inside the file leaves the size alone: with size 100, ten bytes at 20 keep 100,
    // ten bytes at 95 make it 105.
    m_size = std::max(m_size, offset + length);
    return true;
}

bool CDiskFileBuf::WritePending()
{
    if (m_mode != EMode::kWriting)
        return true;
    const auto n = static_cast<std::uint64_t>(pptr() - pbase());
    if (n == 0)
        return true;
    const std::uint64_t at = m_bufferPos;
    if (!WriteRaw(pbase(), n, at)) {
        // The bytes are dropped: they must not reach the file later, at a
        // moment nobody chose.
        DropBuffers(at);
        return false;
    }
    // Moves the base by what was written, so the logical position stays the same: 0 + 300 pending
    // becomes 300 + 0.
    m_bufferPos = at + n;
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return true;
}

CDiskFileBuf::int_type CDiskFileBuf::overflow(int_type c)
{
    if (m_fd < 0 || !m_writable)
        return traits_type::eof();
    // The write belongs where the reader stands, not at the end of what was read ahead: after 10
    // of 65536 buffered bytes it goes to offset 10.
    if (m_mode == EMode::kReading)
        DropBuffers(LogicalPosition());
    if (m_mode == EMode::kWriting && !WritePending())
        return traits_type::eof();
    if (m_mode != EMode::kWriting) {
        m_mode = EMode::kWriting;
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }
    // The put area is empty at this point, so there is room for c. An eof argument only flushes.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize CDiskFileBuf::xsputn(const char* s, std::streamsize n)
{
    // Below 32768 bytes, half the buffer, the base class copies into the buffer and calls overflow
    // when it is full.
    if (n < static_cast<std::streamsize>(m_buffer.size() / 2))
        return std::streambuf::xsputn(s, n);
    if (m_fd < 0 || !m_writable)
        return 0;
    // A large block goes to the file in one write.
    if (m_mode == EMode::kReading)
        DropBuffers(LogicalPosition());
    if (m_mode == EMode::kWriting && !WritePending())
        return 0;
    const std::uint64_t at = LogicalPosition();
    if (!WriteRaw(s, static_cast<std::uint64_t>(n), at)) {
        DropBuffers(at);
        return 0;
    }
    DropBuffers(at + static_cast<std::uint64_t>(n));
    return n;
}

CDiskFileBuf::int_type CDiskFileBuf::underflow()
{
    if (m_fd < 0)
        return traits_type::eof();
    if (m_mode == EMode::kWriting) {
        const std::uint64_t at = LogicalPosition();
        if (!WritePending())
            return traits_type::eof();
        DropBuffers(at);
    } else if (m_mode == EMode::kReading) {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        // The whole get area was consumed. A file of 100000 bytes is read at 0 (65536 bytes), at
        // 65536 (34464) and at 100000, which gives the end.
        m_bufferPos += static_cast<std::uint64_t>(egptr() - eback());
    }
    m_mode = EMode::kReading;
    ssize_t got;
    do {
        got = ::pread(m_fd, m_buffer.data(), m_buffer.size(), static_cast<off_t>(m_bufferPos));
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        if (got < 0)
            m_lastError = errno;
        // The empty area keeps m_bufferPos in place, so a later read tries the same offset again
        // and finds bytes added since.
        setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
        return traits_type::eof();
    }
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + got);
    return traits_type::to_int_type(*gptr());
}

CDiskFileBuf::pos_type CDiskFileBuf::seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode)
{
    const pos_type bad = pos_type(off_type(-1));
    if (m_fd < 0)
        return bad;
    const std::uint64_t current = LogicalPosition();
    if (dir == std::ios_base::cur && off == 0)
        return pos_type(static_cast<off_type>(current)); // a position query moves nothing
    std::uint64_t size = m_size;
    // Pending bytes may reach past the known size: with size 100 and 20 bytes pending from 100,
    // the end is 120.
    if (m_mode == EMode::kWriting)
        size = std::max(size, current);
    off_type base = 0;
    if (dir == std::ios_base::cur)
        base = static_cast<off_type>(current);
    else if (dir == std::ios_base::end)
        base = static_cast<off_type>(size);
    const off_type target = base + off;
    // Refused before anything is written or dropped, so position and buffer stay as they were.
    if (target < 0)
        return bad;
    if (m_mode == EMode::kWriting && !WritePending())
        return bad;
    DropBuffers(static_cast<std::uint64_t>(target));
    return pos_type(target);
}

CDiskFileBuf::pos_type CDiskFileBuf::seekpos(pos_type pos, std::ios_base::openmode which)
{
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

int CDiskFileBuf::sync()
{
    // Hands the bytes to the file only; SyncData and SyncAll go on to the disk.
    return WritePending() ? 0 : -1;
}

// ---------------------------------------------------------------------------

CDiskFile::CDiskFile() : std::iostream(nullptr)
{
    // The base class is constructed before m_buf, hence the null buffer at first. rdbuf also
    // clears the state, so the failbit must be set after it.
    rdbuf(&m_buf);
    setstate(std::ios::failbit); // nothing open yet
}

CDiskFile::~CDiskFile()
{
    m_buf.Close();
}

bool CDiskFile::Open(const std::string& path, bool writable)
{
    Close();
    // Opened without waiting and kept only when it is a regular file: a
    // FIFO or a device named like a data file would otherwise stop the
    // program in open() or in its first read.
    const int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        m_error = errno;
        setstate(std::ios::failbit);
        return false;
    }
    struct stat st {};
    // O_NONBLOCK is removed only once the file is known to be regular.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        m_error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        setstate(std::ios::failbit);
        return false;
    }
    m_buf.Attach(fd, writable);
    m_error = 0;
    clear();
    return true;
}

bool CDiskFile::CreateNew(const std::string& path, unsigned mode)
{
    Close();
    // The umask still applies to mode.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        m_error = errno;
        setstate(std::ios::failbit);
        return false;
    }
    m_buf.Attach(fd, true);
    m_error = 0;
    clear();
    return true;
}

void CDiskFile::Adopt(int fd, bool writable)
{
    Close();
    m_buf.Attach(fd, writable);
    m_error = 0;
    clear();
}

bool CDiskFile::SyncData()
{
    // Buffered bytes must be in the file before the sync, which cannot cover them otherwise.
    if (!IsOpen() || !m_buf.WritePending()) {
        setstate(std::ios::badbit);
        return false;
    }
    if (!SyncFileData(m_buf.Fd())) {
        m_error = errno != 0 ? errno : EIO;
        setstate(std::ios::badbit);
        return false;
    }
    return true;
}

bool CDiskFile::SyncAll()
{
    if (!IsOpen() || !m_buf.WritePending()) {
        setstate(std::ios::badbit);
        return false;
    }
    if (!SyncFileAll(m_buf.Fd())) {
        m_error = errno != 0 ? errno : EIO;
        setstate(std::ios::badbit);
        return false;
    }
    return true;
}

bool CDiskFile::Close()
{
    const bool ok = m_buf.Close();
    // Set even after a successful close, so that stream operations fail until a file is opened or
    // adopted.
    setstate(std::ios::failbit);
    return ok;
}

} // namespace os
