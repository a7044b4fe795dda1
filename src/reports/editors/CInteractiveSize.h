#pragma once
// CInteractiveSize: remembers the size of an interactive editor's frame
// window in the settings file from one run of the program to the next.
//
// The size is kept as text "cx cy" under a key of section "private" (the
// interactive report editors use "PhysiReportSize", default 950 x 700). A
// missing key, a text that is not two numbers, or a number below 1 gives
// the default. The frame reports each new size; on Close (or destruction)
// the size is written back only when it differs from what the file holds,
// so an editor whose frame was never resized writes nothing. An empty key
// reads and writes nothing.

#include <string>

namespace os {
class CIniFile;
}

struct SInteractiveSize {
    int cx = 0, cy = 0;
    bool operator==(const SInteractiveSize&) const = default;
};

class CInteractiveSize {
public:
    static constexpr const char* kReportSizeKey = "PhysiReportSize";
    static constexpr SInteractiveSize kReportDefaultSize{950, 700};

    CInteractiveSize(os::CIniFile& settings, std::string key, SInteractiveSize defaultSize);
    ~CInteractiveSize();
    CInteractiveSize(const CInteractiveSize&) = delete;
    CInteractiveSize& operator=(const CInteractiveSize&) = delete;

    // The size the frame opens with (what the file holds, else the default).
    SInteractiveSize GetInitialSize() const;
    // The frame's new size; remembered for Close.
    void OnSizeChanged(int cx, int cy);
    SInteractiveSize GetRemembered() const { return m_remembered; }
    // Writes the remembered size when it differs from the stored one. Runs
    // once; destruction calls it.
    void Close();

    // "cx cy" read as two whole numbers, both at least 1; false otherwise.
    static bool ParseSize(const std::string& text, SInteractiveSize& size);

private:
    SInteractiveSize ReadStored(SInteractiveSize fallback) const;

    os::CIniFile& m_settings;
    std::string m_key;
    SInteractiveSize m_default;
    SInteractiveSize m_remembered;
    bool m_closed = false;
};
