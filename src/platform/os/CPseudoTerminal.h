#pragma once
// CPseudoTerminal: the master side of a pseudo-terminal in raw,
// non-blocking mode. A simulated serial device (a demonstration peer or a
// test's fake degas unit) reads and writes here while the program opens the
// slave side (GetSlavePath) as it would a serial port.

#include <cstddef>
#include <string>

namespace os {

class CPseudoTerminal {
public:
    CPseudoTerminal() = default;
    ~CPseudoTerminal();
    CPseudoTerminal(const CPseudoTerminal&) = delete;
    CPseudoTerminal& operator=(const CPseudoTerminal&) = delete;

    // 0 or the errno.
    int Open();
    bool IsOpen() const { return m_fd >= 0; }
    const std::string& GetSlavePath() const { return m_slave; }
    void Close();
    // Count written or read, 0 when nothing waits, -1 on an error (a read
    // before the slave side was ever opened answers 0).
    long Write(const void* data, std::size_t size);
    long Read(void* buffer, std::size_t max);

private:
    int m_fd = -1;
    std::string m_slave;
};

} // namespace os
