#pragma once
// CLogger: the program log, one process-wide object.
//
// Every message of the message channel (CUserMessage) becomes a time-stamped
// line "MM/DD/YY HH:MM:SS  message" in a UTF-16LE text file that begins with
// the byte-order mark FF FE; each line ends with one line feed (no carriage
// return). Only a record starts at a line's start: a line break inside a
// message continues it on a line indented under the message, and other
// control characters and direction controls are written as escapes, so a
// file name from outside cannot write a line that reads as a record. The file is "porosa.LOG" in the data root. Its
// size limit L comes from the message window ("LogSize" in KB in section "public" of the settings file, at least 400
// KB): once the file reaches L + 50000 bytes it is cut to what follows the first line feed in its last L bytes. A log
// written without byte-order mark (an older log) is converted byte by byte.
//
// The cut and the conversion write the new content to a temporary file beside
// the log and rename it over the log, so the log is never missing, whatever
// fails on the way.
//
// Messages given before the log has been opened wait in a queue and are
// logged (and shown by their kind; questions only logged) when it opens.
// Used on the user-interface thread only; no lock.

#include "foundation/CLogUI.h"
#include "foundation/CStr.h"
#include "foundation/EMessageKind.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class CLogger {
public:
    // Bytes the file may grow past its limit before it is cut.
    static constexpr std::uint32_t kCutSlack = 50000;

    struct SQueued {
        CStr text;
        EMessageKind kind;
    };

    // The process-wide log.
    static CLogger& Instance();

    CLogger() = default;
    ~CLogger();
    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    // Opens the program log in the data root ("porosa.LOG") with the
    // program's settings file. True when the log file is open afterwards.
    bool Open();
    // The same with explicit paths (UTF-8).
    bool OpenAt(const std::string& logPath, const std::string& settingsPath);
    // Opens, converts and cuts the file of the current window; 0 or the
    // error number (errno) of the step that failed.
    int OpenFile();
    // Writes one line (nothing for an empty text): to the window always,
    // to the file when it is open.
    void WriteLine(const CStr& text);
    // Logs and shows, or queues before there is a message window. The answer
    // is 0, 1 (No) or 2 (Cancel).
    int Show(const CStr& text, EMessageKind kind, WindowHandle window = nullptr, int layout = 0);
    // The log file's path; empty before the log has been opened.
    std::string GetLogFileSpec() const;
    void CloseFile();

    bool IsOpen() const { return m_open; }
    // The error number (errno) of the last open that failed; 0 after one that worked.
    int GetOpenError() const { return m_openError; }
    CLogUIInterface* GetWindow() const { return m_ui.get(); }
    const std::vector<SQueued>& GetQueue() const { return m_queue; }

    // Back to "not opened": closes the file, drops the window and the queue.
    void Shutdown();

    static std::string DefaultLogPath();
    static std::string DefaultSettingsPath();

private:
    int OpenStream(const std::string& path, bool create);
    int ConvertOldLog(const std::string& path);
    int CutFile(const std::string& path, std::int64_t size, std::uint32_t limit);
    bool WriteUnits(const std::u16string& units);

    std::fstream m_stream;
    bool m_open = false;
    int m_openError = 0;
    std::unique_ptr<CLogUIInterface> m_ui;
    std::vector<SQueued> m_queue;
};
