#pragma once
// CInitStartupType: the two kinds of units (0 analyzers, 1 prep units), one
// object per kind for the whole process. A kind holds the table of its
// running units (their instrument systems, owned), its start callback, the
// maximum and configured number of units and the menu resource base of its
// units; it inserts and removes the units' menus, says whether the program
// may close while units run, closes all units at exit, and closes the
// program when the last analyzer is gone. Only analyzer units are created.

#include "foundation/CStr.h"
#include "instrument/CInstrumentSystemBase.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CInstConfigBase;
class CInstrumentSystemBase;
namespace NInstLog {
class CInstLog;
}

class CInitStartupType {
public:
    static constexpr int kSlots = 6;
    static constexpr std::uint32_t kStartMessage = 1334;
    using StartCallback = std::function<void(int kindIndex)>;

    virtual ~CInitStartupType();
    CInitStartupType(const CInitStartupType&) = delete;
    CInitStartupType& operator=(const CInitStartupType&) = delete;

    // Kind 0 analyzers, 1 prep units (any other index gives kind 0).
    static CInitStartupType& Get(int kindIndex);
    // The kind of a configuration (0 when it is not known).
    static CInitStartupType& OfConfig(const CInstConfigBase* config);
    // Remembers the kind of a configuration (the system's Init).
    static void MapConfig(const std::shared_ptr<CInstConfigBase>& config, int kindIndex);
    static void UnmapConfig(const CInstConfigBase* config);

    virtual void RemoveSystem(CInstrumentSystemBase* system, bool removeFlag) = 0;
    virtual void AddSystem(int position, CInstrumentSystemBase* system, int menuResourceBase) = 0;
    virtual const char* GetSettingsKey() const = 0;
    virtual CStr FormatUnitLabel(int number) const = 0;

    CInstrumentSystemBase* GetSystem(int position) const;
    bool HasAnySystem() const;
    // Sets the maximum; the configured number is the kind's settings key of
    // section "private" (default 0) as an unsigned 16-bit value, limited to it.
    void SetMaxUnits(std::uint16_t maximum);
    std::uint16_t GetMaxUnits() const { return m_maxUnits; }
    std::uint16_t GetConfiguredUnits() const { return m_configuredUnits; }
    int GetMenuResourceBase() const { return m_menuBase; }
    void SetBusyCount(std::uint16_t count) { m_busyCount = count; }

    // Stores the callback and the menu base and posts message 1334 + kind.
    static void ScheduleStart(StartCallback callback, int kindIndex, int menuResourceBase);
    // Registers the handler of messages 1334 and 1335 on the numbered
    // dispatch (once): it sets the link's retransmit time-out from
    // "CommTimeout" and runs the kind's start callback.
    static void InstallStartHandler();
    static void RunStartCallback(int kindIndex);
    // Whether the program may close: at most one message per call (1987 while
    // a unit is busy, the question q or 1988 while a wizard runs).
    static bool CanCloseInstruments(int questionText, const std::function<bool()>& isAnyWizardRunning = {});
    // Writes 2533 to each unit's log and deletes every unit of both kinds.
    static void CloseAllSystems();
    // Program exit: the kind systems and logs go, then every delayed start
    // and the start configuration.
    static void ShutdownAtExit();

protected:
    explicit CInitStartupType(int kindIndex) : m_kindIndex(kindIndex) {}
    int FindSlot(const CInstrumentSystemBase* system) const;

    std::array<CInstrumentSystemBase*, kSlots> m_units{};
    std::shared_ptr<NInstLog::CInstLog> m_kindLog;
    std::unique_ptr<CInstrumentSystemBase> m_kindSystem;
    std::uint16_t m_busyCount = 0;
    StartCallback m_startCallback;
    std::uint16_t m_maxUnits = 0;
    std::uint16_t m_configuredUnits = 0;
    int m_menuBase = 0;
    int m_kindIndex;
};

class CInitStartupAnalyzer : public CInitStartupType {
public:
    CInitStartupAnalyzer() : CInitStartupType(0) {}
    void RemoveSystem(CInstrumentSystemBase* system, bool removeFlag) override;
    void AddSystem(int position, CInstrumentSystemBase* system, int menuResourceBase) override;
    const char* GetSettingsKey() const override { return "Units"; }
    CStr FormatUnitLabel(int number) const override;
    // Menu position of unit position i: 1, plus the occupied slots before i,
    // plus 1 while the active document window is maximised.
    int MenuPosition(int position) const;
    // No analyzer left and a main window: close the program with message 1990.
    static void CloseIfNoUnits();
};

class CInitStartupPrepUnit : public CInitStartupType {
public:
    CInitStartupPrepUnit() : CInitStartupType(1) {}
    void RemoveSystem(CInstrumentSystemBase* system, bool removeFlag) override;
    void AddSystem(int position, CInstrumentSystemBase* system, int menuResourceBase) override;
    const char* GetSettingsKey() const override { return "SmartTrivamols"; }
    CStr FormatUnitLabel(int number) const override;
};
