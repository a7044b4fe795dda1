#pragma once
// The runs of a measured volume calibration: each recorded run carries the
// high and the low manifold volume (cm3) and two further values that are
// only shown. The results average the last N runs.
//
// The table holds 9 runs (the most the repetitions allow). A reply with more
// records than that keeps the newest 9: the statistics then never read past
// the table.

#include <array>
#include <cstdint>
#include <vector>

class CCalVolumeRuns {
public:
    static constexpr int kMaxRuns = 9;
    using Record = std::array<double, 4>;

    struct SStats {
        double meanHigh = 0.0;
        double meanLow = 0.0;
        double spreadHigh = 0.0; // population standard deviation
        double spreadLow = 0.0;
    };

    // The analyzer's reply with every run recorded so far (oldest first);
    // an empty reply changes nothing. N becomes the run count.
    void OnReply(const std::vector<Record>& records);

    int GetRunCount() const { return m_runCount; }
    int GetRecordsReceived() const { return m_received; }
    const Record& GetLastRun() const { return m_last; }
    std::uint16_t GetRunsAveraged() const { return m_averaged; }
    void SetRunsAveraged(std::uint16_t n) { m_averaged = n; }
    double GetHigh(int run) const { return m_high[static_cast<std::size_t>(run)]; }
    double GetLow(int run) const { return m_low[static_cast<std::size_t>(run)]; }

    // Means and spreads over the last N runs (indices run count - N to the
    // last); N above the run count, or 0, takes no run and gives zeros.
    SStats StatsOverLast(int n) const;
    SStats StatsOverAveraged() const { return StatsOverLast(m_averaged); }

    void Clear() { *this = CCalVolumeRuns(); }

private:
    std::array<double, kMaxRuns> m_high{};
    std::array<double, kMaxRuns> m_low{};
    Record m_last{};
    int m_runCount = 0;
    int m_received = 0;
    std::uint16_t m_averaged = 0;
};
