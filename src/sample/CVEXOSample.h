#pragma once
// CVEXOSample: the data of a high-pressure volumetric analyzer's sample
// file (".HIsh") with its companion file (same path, ".HiHe"), read and
// turned into dosed quantities and pressures for the import into a sample.
// It lives only during the import.
//
// Status codes: 0 read and computed; 1 no companion file; 2 the companion
// cannot be read or holds fewer than two points; 3 no sample file; 4 the
// sample file cannot be read; 5 no gas properties; 6 the companion's version
// is below 5.

#include "datafiles/CFileSpec.h"
#include "sample/HighPressureFile.h"

#include <cstdint>
#include <functional>
#include <vector>

// The compressibility factor of a gas at a pressure (mmHg) and temperature
// (K), non-positive for a gas it knows nothing of; installed by the program
// over its gas-property library. Without it the high-pressure data cannot
// be computed. available, when given, says whether that library can answer
// at all (it may be installed or removed while the program runs); without
// it the properties count as available whenever they are installed.
using HighPressureGasProperties = std::function<double(const CStr& gas, double pressure, double temperature)>;
void SetHighPressureGasProperties(HighPressureGasProperties properties, std::function<bool()> available = {});

class CVEXOSample {
public:
    static constexpr double kReferencePressure = 760.0; // mmHg

    CVEXOSample(const CFileSpec& path, int dataSetIndex);

    int GetStatus() const { return m_status; }
    // The message of a status other than 0 (empty for 0).
    CStr GetErrorText() const;
    std::uint16_t GetDataSetCount() const { return m_data.dataSetCount; }
    const SHighPressureFile& GetData() const { return m_data; }
    const std::vector<double>& GetPressures() const { return m_pressures; }
    // Per point: the quantity dosed at that point (cm3 STP); their running
    // sum is the cumulative dose.
    const std::vector<double>& GetIncrements() const { return m_increments; }
    double GetFreeSpace(int i) const { return m_freeSpace[i == 0 ? 0 : 1]; }
    std::size_t GetLargestIndex() const { return m_largest; }
    // The start of the analysis from the file's date and time texts
    // (seconds since 1970; 0 without a date).
    std::int64_t GetStartTime() const { return HighPressureStartTime(m_data.dateText, m_data.timeText); }

private:
    void Compute(const HighPressureGasProperties& gas);

    CFileSpec m_path;
    CFileSpec m_companion;
    int m_status = 0;
    int m_companionVersion = 0;
    SHighPressureFile m_data;
    double m_freeSpace[2] = {0.0, 0.0};
    std::vector<double> m_pressures;
    std::vector<double> m_increments;
    std::size_t m_largest = 0;
};
