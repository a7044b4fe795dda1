#pragma once
// CSerialPort: a serial device in raw mode for a line protocol that polls:
// 19200 baud, 8 data bits, no parity, one stop bit, no hardware or software
// flow control, no character translation, and reads that return at once
// with what has arrived. The device is opened exclusively (no second
// opener) and never becomes the process's controlling terminal.
//
// Every call answers its result: 0 or an errno value for Open and
// Configure, counts or -1 for the transfers. Nothing blocks.

#include <cstddef>
#include <string>

namespace os {

class CSerialPort {
public:
    CSerialPort() = default;
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens an existing device for reading and writing; 0 or the errno.
    int Open(const std::string& device);
    // 19200 8N1 raw; 0 or the errno (the port stays open).
    int Configure();
    bool IsOpen() const { return m_fd >= 0; }
    void Close();

    // Writes every byte (retrying short writes); false on an error.
    bool Write(const void* data, std::size_t size);
    // Reads at most max bytes that have arrived: the count, 0 when none
    // waits, -1 on an error.
    long Read(void* buffer, std::size_t max);
    // Bytes written but not yet sent; 0 when the driver does not tell.
    int OutputPending() const;
    // Drops what waits in both directions.
    void Purge();

private:
    int m_fd = -1;
};

} // namespace os
