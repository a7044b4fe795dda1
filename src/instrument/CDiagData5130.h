#pragma once
// CDiagData5130: the analyzer unit's diagnostic records, kept as section
// 1616 of the unit's state file so that they survive restarts: the
// analyses started and completed, the manifold outgas rate the analyzer
// reports (status item 116) and a ring of the last 100 nitrogen
// saturation pressures measured during analyses. The service-due record
// keeps its values in the settings file and has no body here.
//
// The analysis states count into it (CountAnalysisStarted after a port's
// request went out, CountAnalysisCompleted when a port finished with
// points, AddNitrogenP0 for a new measured Po of a nitrogen analysis).
// Every change saves the section at once and restarts a 100 ms timer whose
// expiry tells the observers once (several changes, one notice).
//
// The section lives in the unit's state file ("<serial>.sst" in the
// "Hardware" folder), written directly for one save each; the degas
// positions keep their own handle on that file, and every handle takes the
// file's directory from the disk before it reads or writes, so neither
// loses the other's section. Earlier versions kept it in the unit's
// configuration data file: a state file without the section reads it from
// there once, and the next save writes it to the state file.
//
// Section 1616, version 1, 429 bytes: record 0 (version, int32 started,
// int32 completed), record 1 (version only), record 2 (version, float32
// rate), record 3 (version, int32 full, int32 next position, float32 last
// value, 100 float32 values). A section that cannot be read (a record
// version or a ring position out of range) leaves every record at its
// defaults; one that cannot be written keeps the counts in memory only.
//
// The Po statistics (mean, smallest, largest, twice the population
// standard deviation) are recomputed from the stored ring after every value
// and after every load, so that a restart shows them at once.
//
// The roughing pump's service countdown reads "RoughingPumpServiceCycle"
// (days, 1 to 365; anything else is 365) and "PumpServiceResetTime"
// (seconds since 1970 UTC, 64 bits so that dates from 2038 on read right)
// from the unit's settings section on every load, and recomputes the days
// left every hour.

#include "datafiles/CCoordSubset.h"
#include "link/CCommOperationNotify.h"
#include "link/CTimeOneShot.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CInstConfig5130;
class CInstrument;

class CDiagData5130 : public CCoordSubset, public CCommOperationNotify, public CTimeOneShotEvH {
public:
    static constexpr std::uint16_t kSubsetType = 1616;
    static constexpr std::uint32_t kNotifyMs = 100;
    static constexpr int kRingCapacity = 100;
    static constexpr std::uint32_t kSectionSize = 429;

    class CObserver {
    public:
        virtual ~CObserver() = default;
        virtual void OnDiagDataChanged() = 0;
    };

    // Reads the section of the unit's configuration data file and listens
    // to the instrument's operation channel.
    explicit CDiagData5130(CInstrument& instrument);
    ~CDiagData5130() override;

    void CountAnalysisStarted();
    void CountAnalysisCompleted();
    // A measured nitrogen saturation pressure (mmHg).
    void AddNitrogenP0(float value);
    // Status item 116: the manifold outgas rate; 0 is ignored.
    void OnDiagValue(float value) override;

    std::int32_t GetStarted() const { return m_started; }
    std::int32_t GetCompleted() const { return m_completed; }
    float GetOutgasRate() const { return m_rate; }
    // The saturation pressures in the ring, oldest first.
    std::vector<float> GetNitrogenP0Values() const;

    // Summary of the Po ring (mmHg), each value clamped to 0..1000 mmHg;
    // mean, minimum and maximum 0 and the spread 0 while the ring is empty.
    struct SP0Stats {
        int count = 0;
        double mean = 0.0;
        double minimum = 0.0;
        double maximum = 0.0;
        double twoSigma = 0.0;
    };
    const SP0Stats& GetNitrogenP0Stats() const { return m_stats; }

    // The manifold outgas limit: the gas (cm3 STP) that a rise of 1/2400
    // mmHg stands for in the 41 cm3 manifold at 300 K, by the ideal gas
    // law (P V / T x 273.15 K / 760 mmHg), about 2.0466e-5, single precision.
    static float OutgasLimit();
    // The five lamps of the outgas tile, lit (true) or not, for a rate
    // against the limit (both widened to double): lamps 1 to 3 light at
    // 30, 60 and 90 % of the limit, lamp 4 (in range) from 90 to below
    // 110 %, lamp 5 (too high) from 110 % on.
    static std::array<bool, 5> OutgasLamps(float rate, float limit);

    // Roughing pump service: the cycle in days, the last reset (seconds
    // since 1970 UTC), and the days left (negative when overdue), rounded
    // to the nearest day (cycle - elapsed days + 0.5, truncated toward 0).
    static constexpr int kMaxServiceCycleDays = 365;
    int GetServiceCycleDays() const { return m_cycleDays; }
    std::int64_t GetServiceResetTime() const { return m_resetTime; }
    bool IsServiceDueKnown() const { return m_daysKnown; }
    int GetServiceDaysLeft() const { return m_daysLeft; }
    // Re-reads both settings (writing the reset time back) and recounts.
    void ReloadServiceDue();
    // Recounts the days left; tells the observers when the number changed.
    void RefreshServiceDue();

    // The records in the order of their tiles.
    enum ERecord { kRecordCounts = 0, kRecordServiceDue = 1, kRecordOutgas = 2, kRecordNitrogenP0 = 3, kRecordCount = 4 };
    // Resets one record (the service due: its reset time becomes now and is
    // written to the settings file) and saves the section; false for an
    // index outside the records or a service reset without configuration.
    bool ResetRecord(int index);

    // Registers once (told at once); RemoveObserver forgets it.
    void AddObserver(CObserver* observer);
    void RemoveObserver(CObserver* observer);

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    std::uint8_t GetVersion() const override { return 1; }
    bool CanReadVersion(std::uint8_t version) const override { return version == 1; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return kSectionSize; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    void OnTimeOut() override;

    bool ReadSection();
    bool WriteSection();
    // The unit's state file, which holds the section.
    CStr GetFilePath() const;
    // Where earlier versions kept it: the unit's configuration data file.
    CStr GetFormerFilePath() const;

private:
    enum class EReadResult { kRead, kAbsent, kUnreadable };
    EReadResult ReadSectionFrom(const CStr& path);
    void Changed();
    void RecomputeStats();

    struct CServiceTimer : CTimeOneShotEvH {
        explicit CServiceTimer(CDiagData5130& owner) : owner(owner) {}
        void OnTimeOut() override { owner.RefreshServiceDue(); }
        CDiagData5130& owner;
    };

    std::shared_ptr<CInstConfig5130> m_config;
    bool m_writable = true;
    bool m_ready = false;
    std::int32_t m_started = 0;
    std::int32_t m_completed = 0;
    float m_rate = 0.0F;
    std::int32_t m_full = 0;
    std::int32_t m_nextPos = 0;
    float m_lastValue = 0.0F;
    std::array<float, kRingCapacity> m_values{};
    SP0Stats m_stats;
    int m_cycleDays = kMaxServiceCycleDays;
    std::int64_t m_resetTime = 0;
    bool m_daysKnown = false;
    int m_daysLeft = 0;
    std::vector<CObserver*> m_observers;
    CTimeOneShot m_notify;
    CServiceTimer m_serviceHandler{*this};
    CTimeOneShot m_serviceTimer;
};
