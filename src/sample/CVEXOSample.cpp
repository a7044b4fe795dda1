#include "sample/CVEXOSample.h"

#include "foundation/CFormat.h"

#include <fstream>

namespace {

constexpr int kVexoCompactPath = 60;
constexpr double kStandardTemperature = 273.15; // K
// A point's values: manifold pressure, sample pressure, manifold pressure
// before the dose (mmHg), then the manifold temperatures (K).
constexpr std::size_t kManifoldPressure = 0;
constexpr std::size_t kSamplePressure = 1;
constexpr std::size_t kStartPressure = 2;
constexpr std::size_t kManifoldTemperature = 4;
// Older files (version 6 exactly) carry the previous pressure in the next
// point's reading.
constexpr double kCarryOver = 1.3332237e-5;

HighPressureGasProperties& GasProperties()
{
    static HighPressureGasProperties properties;
    return properties;
}

std::function<bool()>& GasPropertiesAvailable()
{
    static std::function<bool()> available;
    return available;
}

bool ReadFile(const CFileSpec& path, int index, SHighPressureFile& out)
{
    std::ifstream in(path.NativePath(), std::ios::binary);
    return in && ReadHighPressureFile(in, index, out);
}

// Gas amount (cm3 STP) in a volume (cm3) at a pressure and temperature.
double Amount(double volume, double pressure, double temperature, double z)
{
    if (temperature <= 0.0 || z <= 0.0)
        return 0.0;
    return volume * pressure / CVEXOSample::kReferencePressure * kStandardTemperature / (temperature * z);
}

} // namespace

void SetHighPressureGasProperties(HighPressureGasProperties properties, std::function<bool()> available)
{
    GasProperties() = std::move(properties);
    GasPropertiesAvailable() = std::move(available);
}

CVEXOSample::CVEXOSample(const CFileSpec& path, int dataSetIndex) : m_path(path), m_companion(path)
{
    m_companion.SetExtension(u".HiHe"_s);
    if (!path.FileExists()) {
        m_status = 3;
        return;
    }
    if (!m_companion.FileExists()) {
        m_status = 1;
        return;
    }
    SHighPressureFile companion;
    const bool read = ReadFile(m_companion, 0, companion);
    m_companionVersion = companion.version;
    if (!read || companion.points.size() < 2) {
        m_status = companion.version > 0 && companion.version < 5 ? 6 : 2;
        return;
    }
    const HighPressureGasProperties& gas = GasProperties();
    const std::function<bool()>& available = GasPropertiesAvailable();
    if (!gas || (available && !available())) {
        m_status = 5;
        return;
    }
    // The free spaces from the first two helium points.
    for (int i = 0; i < 2; ++i) {
        const auto& v = companion.points[static_cast<std::size_t>(i)].values;
        const double t = v[kManifoldTemperature];
        const double z = gas(u"He"_s, v[kSamplePressure], t);
        m_freeSpace[i] = Amount(companion.manifoldVolumes[0], v[kManifoldPressure] - v[kStartPressure], t, z);
    }
    if (m_freeSpace[0] <= 0.0 || m_freeSpace[1] <= 0.0)
        m_freeSpace[0] = m_freeSpace[1] = 0.0;
    if (!ReadFile(m_path, dataSetIndex, m_data)) {
        m_status = 4;
        return;
    }
    Compute(gas);
}

void CVEXOSample::Compute(const HighPressureGasProperties& gas)
{
    double running = 0.0;
    double previousPressure = 0.0;
    for (std::size_t i = 0; i < m_data.points.size(); ++i) {
        const auto& v = m_data.points[i].values;
        const double t = v[kManifoldTemperature];
        const double z = gas(m_data.gasName, v[kManifoldPressure], t);
        if (z <= 0.0) {
            m_status = 5;
            return;
        }
        double pressure = v[kSamplePressure];
        if (i > 0 && m_data.version == 6)
            pressure -= previousPressure * kCarryOver;
        const double dosed = Amount(m_data.manifoldVolumes[0], v[kStartPressure] - v[kManifoldPressure], t, z);
        // The pressure list holds the equilibrium pressure of each point and
        // the increment list the quantity dosed at it; the running sum of
        // the increments is the cumulative dose the reduction needs.
        running = pressure;
        previousPressure = pressure;
        m_pressures.push_back(running);
        m_increments.push_back(dosed);
        if (m_pressures[i] > m_pressures[m_largest])
            m_largest = i;
    }
    m_status = 0;
}

CStr CVEXOSample::GetErrorText() const
{
    switch (m_status) {
    case 0:
        return CStr();
    case 1:
    case 2: {
        CFormat text{CStr(6638)};
        text % m_companion.GetCompactPath(kVexoCompactPath);
        return text.Str();
    }
    case 3:
    case 4: {
        CFormat text{CStr(6638)};
        text % m_path.GetCompactPath(kVexoCompactPath);
        return text.Str();
    }
    case 5:
        return CStr(6637);
    default: {
        CFormat text{CStr(6639)};
        text % m_companion.GetCompactPath(kVexoCompactPath) % m_companionVersion;
        return text.Str();
    }
    }
}
