#pragma once
// CDefaults: the program-wide defaults, one per process from start-up to
// exit (GetDefaults). It locates the settings file, owns its accessors,
// holds the graph grid and histogram-fill preferences, the firmware-
// compatibility flag and the service-mode state, answers the default file
// pattern of every document kind and the path of the default sample file,
// and handles three menu commands: 1031 graph settings, 1032 histogram fill,
// 1097 service mode (with its check mark).
//
// "The program's folder" is the data root; the settings file is the data
// root's "porosa.INI". Without that file the object is not valid (message
// 1563) and start-up ends.
//
// Service mode ends 262800 s (73 hours) after it was entered, measured on
// the monotonic clock, so setting the calendar clock back cannot keep it on.
// Entering it always asks for the access code (option switches 4 and 5
// aside), also when "StartServiceMode" asks for it at start: that setting
// is in a file any user of the data root may edit.

#include "datafiles/CFileSpec.h"
#include "datafiles/CProfileSettings.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <functional>
#include <memory>

// What a graph axis takes of the grid settings: in, whether its scale flag
// is set and its kind (3: no vertical grid); out, the line style values of
// its major and minor grid lines (0 none, 1 solid, 2 dotted).
struct SGridAxis {
    bool scaled = false;
    int kind = 0;
    int majorLines = 0;
    int minorLines = 0;
};

class CDefaults {
public:
    // Menu commands and the message that tells open graphs to redraw.
    enum : int {
        kCmdGraphSettings = 1031,
        kCmdFillHistogram = 1032,
        kCmdServiceMode = 1097,
        // Change service access code... (Options menu; service mode only).
        kCmdChangeServiceCode = 1107,
        // Start the program at log-on while a run goes on (a check mark).
        kCmdResumeAtLogon = 1108,
        kMsgGraphSettingsChanged = 1324,
    };
    static constexpr std::int64_t kServiceModeSeconds = 262800;
    static constexpr int kServiceTimerMs = 60000;

    CDefaults();
    virtual ~CDefaults();
    CDefaults(const CDefaults&) = delete;
    CDefaults& operator=(const CDefaults&) = delete;

    // The file pattern of a subset type ("*.$$$" for a type without one).
    virtual CStr GetDefaultPattern(std::uint16_t subsetType) const;
    // Registers 1032, 1031, 1097 and 1108 and the check marks of 1097 and
    // 1108 on the program menu.
    virtual void InstallMenuCommands();

    bool IsValid() const { return m_valid != 0; }
    // Accessor B: most keys of the program; null when the file was missing.
    CProfileSettings* GetSettings() const { return m_settingsB.get(); }
    // Accessor A: always there.
    CProfileSettings* GetSettingsA() const { return m_settingsA.get(); }
    const CStr& GetProgramFolder() const { return m_programFolder; }
    const CFileSpec& GetProgramSpec() const { return m_programSpec; }
    // The settings file's path (always set) and its copy that is set only
    // when the file existed at start.
    const CFileSpec& GetSettingsPath() const { return m_settingsPathA; }
    const CFileSpec& GetSettingsPathIfPresent() const { return m_settingsPathB; }
    // The program's folder, the executable's name, ".SMP".
    CFileSpec GetDefaultSampleSpec() const;
    CFileSpec GetDefaultSamplePath() const { return GetDefaultSampleSpec(); }

    // ---- graph settings
    void ReadGraphSettings();
    void WriteGraphSettings();
    // Fill an axis's grid from the horizontal (vertical) flags; return the
    // minor line style value chosen.
    int ApplyHorzGridDefaults(SGridAxis& axis) const;
    int ApplyVertGridDefaults(SGridAxis& axis) const;
    // Flags in order: major and minor lines of a scaled axis, then major and
    // minor lines of an axis whose scale flag is clear.
    std::uint8_t GetHorzFlag(int i) const { return m_horz[i & 3]; }
    std::uint8_t GetVertFlag(int i) const { return m_vert[i & 3]; }
    void SetHorzFlag(int i, bool on) { m_horz[i & 3] = on ? 1 : 0; }
    void SetVertFlag(int i, bool on) { m_vert[i & 3] = on ? 1 : 0; }
    std::int32_t GetMajorStyle() const { return m_majorStyle; }
    std::int32_t GetMinorStyle() const { return m_minorStyle; }
    void SetMajorStyle(std::int32_t style) { m_majorStyle = style; }
    void SetMinorStyle(std::int32_t style) { m_minorStyle = style; }
    std::uint16_t GetFillHistogram() const { return m_fillHistogram; }
    std::uint16_t GetFirmwareCompatible() const { return m_firmwareCompatible; }

    // ---- menu commands (true: handled)
    bool OnCommand(int commandId);
    // Histogram fill: flips the flag (saved with the next graph-settings
    // write) and tells open graphs to redraw.
    void ToggleFillHistogram();
    // Graph settings: the dialog edits this object; on OK the settings are
    // written. Open graphs redraw either way.
    void EditGraphSettings();
    // Service mode on or off (see the class comment).
    void ToggleServiceMode();
    // With "StartServiceMode" set, enters service mode as the command does
    // (asking for the access code); called once the program's windows are
    // up. True when service mode is on afterwards.
    bool EnterServiceModeAtStart();
    // The time-out check, run by the service-mode timer once a minute.
    void OnServiceModeTimer();
    bool IsServiceMode() const { return m_serviceMode != 0; }
    // The service-mode flag other code reads directly.
    std::uint16_t m_serviceMode = 0;

    // The graph settings dialog, installed by the window layer: it edits the
    // defaults and answers whether the user chose OK. Without one, command
    // 1031 changes nothing.
    using GraphSettingsDialog = std::function<bool(CDefaults& defaults)>;
    static void SetGraphSettingsDialog(GraphSettingsDialog dialog);
    // The service-mode password check (the application's name and the scope
    // "ALL"); installed with the password dialog. Option switch 4 or 5 lets
    // service mode be entered without it; without a check and those
    // switches entering service mode is refused.
    using ServicePasswordCheck = std::function<bool(const CStr& appName, const CStr& scope)>;
    static void SetServicePasswordCheck(ServicePasswordCheck check);
    static bool RequestServicePassword(const CStr& appName, const CStr& scope);

private:
    void StopServiceTimer();

    std::uint16_t m_valid = 0;
    bool m_startInServiceMode = false;
    std::unique_ptr<CProfileSettings> m_settingsB;
    std::unique_ptr<CProfileSettings> m_settingsA;
    CStr m_programFolder;
    CFileSpec m_programSpec;
    CFileSpec m_settingsPathB;
    CFileSpec m_settingsPathA;
    std::uint16_t m_fillHistogram = 1;
    std::uint8_t m_horz[4] = {0, 0, 0, 0};
    std::uint8_t m_vert[4] = {0, 0, 0, 0};
    std::int32_t m_majorStyle = 0;
    std::int32_t m_minorStyle = 0;
    std::uint16_t m_firmwareCompatible = 0;
    int m_serviceTimer = 0;
    std::uint64_t m_serviceTimerLoop = 0;  // serial of the loop that runs the timer
    std::int64_t m_serviceStartMs = 0;     // monotonic clock
};

// The process-wide defaults (null outside start-up to exit).
CDefaults* GetDefaults();
void SetDefaults(CDefaults* defaults);
