#pragma once
// Program-log output of the instrument link: socket failures by operation
// code, and plain texts. Goes to the program log; a test may install its own
// sink to see what would be written.

#include <functional>
#include <string>

namespace linklog {

// Socket operation codes, as the program log names them.
enum ESocketOp : int {
    kOpAccept = 0,
    kOpBind = 1,
    kOpCloseSocket = 2,
    kOpConnect = 3,
    kOpIoctlSocket = 4,
    kOpListen = 5,
    kOpRecv = 6,
    kOpSend = 7,
    kOpSendTo = 8,
    kOpGetSockOpt = 9,
    kOpSetSockOpt = 10,
    kOpSocket = 11,
    kOpStartup = 12,
    kOpAsyncSelect = 13,
    kOpCleanup = 14,
};

// The name of an operation code; null outside the table.
const char* SocketOpName(int op);

// The socket error number (10061 refused, ...) of a socket layer's error
// (os::kSock*); 0 for one without a number.
int SocketErrorCode(int error);
// Writes "<operation> - <error text>" to the log, the text the program's
// numbered one ("Error 10061: ..."); error 0 and unknown operation codes
// write nothing.
void LogSocketError(int error, int op);
// The text of a socket layer's error as the log line names it ("Error
// 10061: ..."); empty for error 0.
std::string SocketErrorDescription(int error);
// The socket layer's own text of an error, begun in lower case to stand
// inside a sentence ("the connection was refused by the peer"): what a
// notice or a plain log line says of a failed connection, with no socket
// error number of another operating system.
std::string PlainSocketCause(int error);
// Writes the trimmed text; an empty text writes nothing.
void LogText(const std::string& text);

// The failed connects of one connection that tries again and again (the
// analyzer's link, a channel's stream): a failure is logged in plain words
// with the address, the TCP port and the socket layer's own text, once
// until the connection is made or fails another way (the program tried
// about twice a second while an analyzer was away, and the log named a
// socket error number of another operating system each time); a
// connection made after a logged failure is logged once.
class CConnectFailures {
public:
    void OnFailed(const std::string& address, unsigned port, int error);
    void OnConnected(const std::string& address, unsigned port);

private:
    int m_logged = 0; // the error last logged; 0: none since the last connection
};

// Replaces where log lines go (null restores the program log).
void SetSink(std::function<void(const std::string&)> sink);

} // namespace linklog
