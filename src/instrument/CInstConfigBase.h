#pragma once
// CInstConfigBase: the configuration of one analyzer unit: which unit it is
// (number, serial, model), its keys in the settings file (section "Unit %d"),
// the paths of its files in the data root's "Hardware" folder, its title and
// block of menu commands, a reserved (busy) state, the configuration data
// parts that take part in the unit's configuration dialog, and the observers
// of its manual-control flag.
//
// The serial names the unit's files, so a serial that could leave the
// hardware folder (a path separator, "..", a control character) composes no
// path at all: every file path is then empty and HasUsableSerial is false.
//
// The service token of the results-upload service is a secret and is never
// read from the settings file here (see docs/instrument.md).

#include "foundation/CStr.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace os {
class CIniFile;
}
namespace NInstLog {
class CInstLogBase;
}
struct zEvent;

class CInstConfigBase;
using CInstConfigPtr = std::shared_ptr<CInstConfigBase>;

// The unit's configuration dialog as its configuration data parts see it:
// the fields they may add as it opens (the window layer's dialog is one).
class IInstConfigDialogFields {
public:
    virtual ~IInstConfigDialogFields() = default;
    // A box on the control that offers the adsorptive mnemonics of the local
    // "*.ADP" files and the extra names (the empty name among them: none),
    // showing the current one; each choice goes to onChosen at once.
    virtual void AddGasBox(unsigned controlId, const CStr& current, const std::vector<CStr>& extra, bool enabled,
                           std::function<void(const CStr&)> onChosen) = 0;
    // A one-line text field on the control bound to *value (at most
    // maxLength characters); OK stores what was typed there, Cancel nothing.
    // The value must outlive the dialog.
    virtual void AddTextField(unsigned controlId, CStr* value, int maxLength) = 0;
    // A push button on the control; each press calls onPressed while the
    // dialog stays open. A button no part asks for stays hidden.
    virtual void AddButton(unsigned controlId, std::function<void()> onPressed) = 0;
};

// A part of the unit that takes part in the configuration dialog and hears
// busy changes. It is not in the configuration's list until Register.
class CInstConfigData {
public:
    CInstConfigData(CInstConfigBase* config, std::shared_ptr<void> owner);
    CInstConfigData(const CInstConfigData&) = delete;
    CInstConfigData& operator=(const CInstConfigData&) = delete;
    virtual ~CInstConfigData();

    // The dialog is null where no window shows it.
    virtual void OnDialogOpening(IInstConfigDialogFields* dialog) {}
    virtual void OnDialogAccepted() {}
    virtual void OnDialogCancelled() {}
    virtual void OnBusyChanged(bool busy) {}

    void Register();
    bool IsRegistered() const { return m_registered != 0; }
    CInstConfigBase* GetConfig() const { return m_config; }

private:
    std::int16_t m_registered = 0;
    CInstConfigBase* m_config;
    std::shared_ptr<void> m_owner; // keeps the configuration alive
};

// An observer of the manual-control enable flag; registers itself at once.
class CInstConfigNotify {
public:
    explicit CInstConfigNotify(CInstConfigPtr config);
    CInstConfigNotify(const CInstConfigNotify&) = delete;
    CInstConfigNotify& operator=(const CInstConfigNotify&) = delete;
    virtual ~CInstConfigNotify();
    virtual void OnManualControlChanged(bool enabled) {}

protected:
    CInstConfigPtr m_config;
};

class CInstConfigBase {
public:
    static constexpr std::uint16_t kDiagnosticUnit = 0xFFFF;
    static constexpr std::int32_t kMenuCommandBase = 4000;
    // Offsets of the unit's commands from GetCommandBase.
    static constexpr std::int32_t kManualControlCommand = 1;
    static constexpr std::int32_t kConfigCommand = 3;
    static constexpr std::size_t kMaxSettingLength = 80;

    // subFolder empty: the data root's "Hardware" folder. menuCommandBase 0
    // registers no configuration command on the program menu.
    CInstConfigBase(std::uint16_t unitNumber, const CStr& subFolder, const char* unitNameFormat,
                    std::int32_t menuCommandBase);
    CInstConfigBase(const CInstConfigBase&) = delete;
    CInstConfigBase& operator=(const CInstConfigBase&) = delete;
    virtual ~CInstConfigBase();

    // Instrument values offered to service-test scripts.
    virtual void RegisterReportValueNames() {}
    virtual void FillReportValues() {}
    // Text 1991 with the unit number and the serial.
    virtual CStr GetTitle() const;
    virtual std::string GetSetupFileSpec() const { return m_setupFile; }
    virtual bool IsBusy() const { return m_reserved != 0; }
    virtual int GetScriptFlavourIndex() const { return 0; }
    virtual void Reserve();
    virtual void Release();
    virtual void SetReserved(int side, bool on);
    virtual bool IsBusyFor(int side) const { return IsBusy(); }
    // Shows the configuration dialog through the runner the window layer
    // installed (true: OK) and tells the configuration parts how it ended;
    // without a runner the user is told the dialog is not available.
    virtual void ShowConfigDialog();
    static void SetConfigDialogRunner(std::function<bool(CInstConfigBase&)> runner);

    std::int32_t GetCommandBase() const;
    std::uint16_t GetUnitNumber() const { return m_unitNumber; }
    const CStr& GetSerial() const { return m_serial; }
    const CStr& GetModel() const { return m_model; }
    const CStr& GetPortText() const { return m_port; }
    CStr GetSectionName() const { return m_unitName; }
    const CStr& GetApplicationName() const { return m_appName; }
    // Colours as red | green << 8 | blue << 16.
    std::uint32_t GetBackColor() const { return m_backColor; }
    std::uint32_t GetTextColor() const { return m_textColor; }

    static bool IsDemoSerial(const CStr& serial);
    bool IsDemoSerial() const { return IsDemoSerial(m_serial); }
    // False when the serial is empty or could leave the hardware folder.
    static bool IsUsableSerial(const CStr& serial);
    bool HasUsableSerial() const { return IsUsableSerial(m_serial); }

    // Paths (UTF-8); empty when the serial is not usable.
    const std::string& GetHardwareFolder() const { return m_hardwareFolder; }
    const std::string& GetFirmwareFileSpec() const { return m_firmwareFile; }
    const std::string& GetCalibrationFileSpec() const { return m_calFile; }
    const std::string& GetConfigDataFileSpec() const { return m_configDataFile; }
    const std::string& GetSchedDiagFileSpec() const { return m_schedDiagFile; }
    const std::string& GetProbDiagFileSpec() const { return m_probDiagFile; }
    std::string GetInfoFileSpec() const;
    // The program's executable.
    static std::string GetProgramFileSpec();

    // Reads a key of the unit's section (at most 80 characters). With
    // keepAsRead clear an empty text read becomes the default.
    void ReadUnitSetting(const char* key, CStr& out, const CStr& def, const os::CIniFile* settings = nullptr,
                         bool keepAsRead = false) const;
    bool WriteUnitSetting(const char* key, const CStr& text) const;
    // The analyzer's session number at start-up: compared with the stored
    // "SessionID" (0 when there is none), then stored as an unsigned
    // decimal number. A different number is a new session of the analyzer
    // (its script logs started again).
    void RecordSessionId(std::uint32_t id);
    bool IsNewSession() const { return m_newSession; }

    void SetManualControlEnabled(bool enabled);
    bool IsManualControlEnabled() const { return m_manualControl != 0; }

    // For a real unit without a complete calibration: notice 1421 (once)
    // and the calibration entry 1422 in the unit's log.
    void WarnIfNotCalibrated(NInstLog::CInstLogBase* log, bool calibrationComplete) const;

    // The unit's script options (condition number to 0 or 1, from its
    // hardware options): filled on first request. A script run copies them
    // into its collected data, where report items test them.
    const std::map<std::int32_t, std::uint16_t>& GetScriptOptions();
    // An index already present keeps its value.
    void SetReportValue(std::int32_t index, std::uint16_t value);

    void NotifyDialogOpening(IInstConfigDialogFields* dialog);
    void NotifyDialogAccepted();
    void NotifyDialogCancelled();
    void NotifyBusyChanged();

    // Lists (used by the parts themselves).
    void AddConfigData(CInstConfigData* part);
    void RemoveConfigData(CInstConfigData* part);
    void AddNotify(CInstConfigNotify* observer);
    void RemoveNotify(CInstConfigNotify* observer);
    std::size_t GetConfigDataCount() const { return m_dataParts.size(); }

protected:
    void ReadSettings();
    int OnConfigCommand(zEvent* event);

    std::map<std::int32_t, std::uint16_t> m_reportValues;

private:
    void ComposePaths(const CStr& subFolder);

    std::uint16_t m_unitNumber;
    std::int32_t m_menuCommandBase;
    CStr m_serial;
    CStr m_model;
    CStr m_port;
    std::uint32_t m_backColor = 0xFFFFFF;
    std::uint32_t m_textColor = 0;
    CStr m_appName;
    CStr m_unitName;
    std::string m_hardwareFolder;
    std::string m_firmwareFile;
    std::string m_setupFile;
    std::string m_calFile;
    std::string m_configDataFile;
    std::string m_schedDiagFile;
    std::string m_probDiagFile;
    std::int16_t m_reserved = 0;
    std::vector<CInstConfigData*> m_dataParts;
    std::vector<CInstConfigNotify*> m_notifies;
    std::uint8_t m_manualControl = 0;
    bool m_newSession = false;
};

// Reads "%d %d %d" into the three components, each preset to start; the low
// 8 bits of each number form the colour (red in bits 0 to 7).
std::uint32_t ParseColorText(const std::string& text, int start);
