#pragma once
// CScrScheduleDiagnosticData: the diagnostic schedule of one analyzer unit,
// kept in its own file ("scheddiagtests<serial>.dat", section 1615). Four
// frequencies (monthly, weekly, daily, once) each hold a daily window, the
// service-test script files to run in order, and whether the user is asked
// before a test that needs confirmation. The instrument system looks at the
// schedule on its timer (which frequency is due is its IsDue) and marks a
// frequency handled when it offers the run.
//
// Section 1615 (little endian): version byte 1; for each frequency 0 to 3:
// int64 start, int64 end (seconds since 1970; only the local time of day
// counts), u32 n, n path records, u16 ask-first, u16 prompt minutes, u16
// handled; then u32 frequency last shown, u16 weekday (0 Sunday), u16 day of
// the month (0 the first).
//
// Handled marks: a mark is cleared once its window is closed. For a window
// that spans midnight (22:00 to 02:00) this is between its end and its start
// on the next evening, so a run offered at 23:00 is not offered again at
// 01:00 of the same window.

#include "datafiles/CCoordSubset.h"
#include "instrument/CInstrumentSystemBase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CInstConfigBase;

class CScrScheduleDiagnosticData : public CCoordSubset, public CScheduleDiagnosticData {
public:
    static constexpr std::uint16_t kSubsetType = 1615;
    enum EScheduleFreq : std::int32_t { Monthly = 0, Weekly = 1, Daily = 2, Once = 3 };
    static constexpr int kFirstFrequencyText = 2800; // 2800 to 2803, also the results folders' names
    static constexpr int kNoticeCannotOpen = 1419;
    static constexpr std::uint16_t kDefaultPromptMinutes = 15;

    // Reads the schedule file; a missing file is created with the defaults.
    // A file that can neither be read nor created leaves the defaults in
    // memory and posts notice 1419 once. resultsRoot is the user-diagnostics
    // folder ("service/userdiag") under which each frequency has its folder.
    CScrScheduleDiagnosticData(const std::string& path, std::shared_ptr<CInstConfigBase> config,
                               const std::string& resultsRoot);

    // CScheduleDiagnosticData
    bool Reload() override;
    bool Save() override;
    SSchedule& Schedule(int index) override;
    int GetMonthDay() const override { return m_dayOfMonth; }
    int GetWeekday() const override { return m_weekday; }
    CStr GetResultsFolder(int frequency) const override;

    // Record
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    // A section of a later version is refused whole (the defaults stand).
    std::uint8_t GetVersion() const override;

    const std::string& GetPath() const { return m_path; }
    std::shared_ptr<CInstConfigBase> GetConfig() const { return m_config; }
    bool IsEmpty() const;
    int GetTestCount(int frequency) const;
    const SSchedule& GetEntry(int frequency) const { return m_entries[Clamp(frequency)]; }
    bool IsHandled(int frequency) const { return m_entries[Clamp(frequency)].runMark; }
    void SetHandled(int frequency, bool on) { m_entries[Clamp(frequency)].runMark = on; }
    bool GetAskFirst(int frequency) const { return m_entries[Clamp(frequency)].optionFlag; }
    std::int32_t GetFrequency() const { return m_frequency; }
    void SetFrequency(std::int32_t frequency) { m_frequency = frequency; }
    void SetWeekday(int weekday);
    void SetDayOfMonth(int day);

    // Clears the handled mark of every frequency whose window is closed at
    // the local time of day of now (seconds since 1970).
    void ClearPassedHandled(std::int64_t now);
    // Whether the daily window of a frequency holds the local time of day
    // of now (both ends included; a start after the end spans midnight).
    bool IsWindowOpen(int frequency, std::int64_t now) const;
    void ResetEntry(int frequency);
    void ResetOnceEntry() override { ResetEntry(Once); }
    // Creates each frequency's results folder that does not exist (a
    // failure is not reported).
    void EnsureResultFolders() const;

    // The name of a frequency (texts 2800 to 2803), empty for another value.
    static CStr FrequencyName(int frequency);
    // 1 January 1971, 00:00:00 local time: the default window.
    static std::int64_t DefaultWindowTime();
    // A time whose local time of day is the given seconds of the day (on the
    // default window's day).
    static std::int64_t TimeOfDay(int secondsOfDay);

private:
    static int Clamp(int frequency) { return frequency < 0 ? 0 : (frequency > 3 ? 3 : frequency); }
    bool ReadFile();
    bool WriteFile();

    std::string m_path;
    std::shared_ptr<CInstConfigBase> m_config;
    std::string m_resultsRoot;
    std::array<SSchedule, kSchedules> m_entries;
    std::int32_t m_frequency = Monthly;
    std::uint16_t m_weekday = 0;
    std::uint16_t m_dayOfMonth = 0;
};
