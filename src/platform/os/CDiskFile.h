#pragma once
// CDiskFile: a byte stream for reading and writing over one open file
// descriptor, for files whose writes must reach the disk in a known order
// (the data files). Unlike a file stream it can flush to the disk
// (SyncData), it keeps the descriptor it was opened with (a temporary file
// made with exclusive creation is never opened again by name), and every
// write goes through the write-fault seam (WriteFaults.h).
//
// Reads and writes share one position, as in a file stream. Written bytes
// are held in a buffer of 64 KiB at most and written at the next seek, read,
// flush or sync; a failed write puts the stream in its bad state and keeps
// the error number (LastError).

#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

namespace os {

class CDiskFileBuf : public std::streambuf {
public:
    CDiskFileBuf() = default;
    ~CDiskFileBuf() override;
    CDiskFileBuf(const CDiskFileBuf&) = delete;
    CDiskFileBuf& operator=(const CDiskFileBuf&) = delete;

    void Attach(int fd, bool writable);
    // Writes what is pending and closes the descriptor; false when a pending
    // write or the close failed.
    bool Close();
    int Fd() const { return m_fd; }
    bool IsWritable() const { return m_writable; }
    int LastError() const { return m_lastError; }
    std::uint64_t Size() const { return m_size; }
    // Takes the size the file has now (another descriptor may have grown it).
    void RefreshSize();
    // Writes the pending bytes; false on failure.
    bool WritePending();

protected:
    int_type overflow(int_type c) override;
    int_type underflow() override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
    int sync() override;

private:
    std::uint64_t LogicalPosition() const;
    void DropBuffers(std::uint64_t position);
    bool WriteRaw(const char* data, std::uint64_t length, std::uint64_t offset);

    int m_fd = -1;
    bool m_writable = false;
    int m_lastError = 0;
    std::uint64_t m_size = 0;
    // File offset of the first byte of the get or the put area.
    std::uint64_t m_bufferPos = 0;
    std::vector<char> m_buffer;
    enum class EMode { kIdle, kReading, kWriting } m_mode = EMode::kIdle;
};

class CDiskFile : public std::iostream {
public:
    CDiskFile();
    ~CDiskFile() override;

    // Opens an existing file (reading only or reading and writing).
    bool Open(const std::string& path, bool writable);
    // Creates a file that must not exist yet (exclusive creation, a final
    // symbolic link not followed), with the given permission bits.
    bool CreateNew(const std::string& path, unsigned mode = 0644);
    // Takes over an open descriptor (it is closed with the stream).
    void Adopt(int fd, bool writable);
    bool IsOpen() const { return m_buf.Fd() >= 0; }
    // The descriptor (for a lock on the open file); -1 when closed.
    int Fd() const { return m_buf.Fd(); }
    bool IsWritable() const { return m_buf.IsWritable(); }
    // Writes the pending bytes and flushes the file's data to the disk
    // (fdatasync); false, with the stream bad, when either fails.
    bool SyncData();
    // As SyncData, with the file's size and times (fsync): before a rename.
    bool SyncAll();
    // Writes the pending bytes and closes; false when that failed.
    bool Close();
    std::uint64_t Size() const { return m_buf.Size(); }
    // Takes the size the file has now: a file another descriptor grew is
    // read to its new end.
    void RefreshSize() { m_buf.RefreshSize(); }
    // The error number of the last failed operation; 0 when none failed.
    int LastError() const { return m_buf.LastError() != 0 ? m_buf.LastError() : m_error; }

private:
    CDiskFileBuf m_buf;
    int m_error = 0;
};

} // namespace os
