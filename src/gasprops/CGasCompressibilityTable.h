#pragma once
// CGasCompressibilityTable: a gas-property table, the first gas-property
// source. Users keep it as a text file ("*.FPI"); adsorptive records and
// collected data store it in binary form (CCompressibilityDataContainer);
// the analysis request carries it to the analyzer packed in single
// precision (PackForInstrument).
//
// Contents: header constants, the pressures (strictly increasing, the first
// always 0) and temperatures (strictly increasing), the property rows psat,
// psub, gamma and vliquid (one value per temperature, 0 = not given) and the
// Z matrix (one row per pressure, one column per temperature; 0 or less =
// missing; row 0 is 1.0 everywhere).
//
// Text form, version 7 (WriteText): "FPIv7"; eleven "key<TAB>value" header
// lines; the rows "temperature", "psat", "psub", "gamma", "vliquid" (key and
// one value per temperature); one line per pressure from the second on
// (pressure, then its Z values). Numbers with at most 15 significant digits
// ("%.15g"), tab-separated. Older versions lack some of it (version 1: no
// "FPIv" line, no header, no "psub" row, the temperature row's key is any
// word). Parse gives a status (EStatus): 0 to 2 leave a usable table, 3 and
// above an unusable one.
//
// Binary form (ReadBinary / WriteBinary, version 7; older versions read):
// version byte; header values by version; pressures, temperatures (32-bit
// count, doubles); Z matrix (32-bit rows, 32-bit columns, doubles row by
// row); in version 2 a string record (dropped); psat, psub (from version
// 3), gamma, vliquid.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <span>
#include <string>

#include "calc/CNumMatrix.h"
#include "calc/CNumVector.h"
#include "foundation/CStr.h"
#include "gasprops/CGasCompressibilityBase.h"

class CGasCompressibilityTable : public CGasCompressibilityBase {
public:
    enum EStatus : std::int32_t {
        kOk = 0,
        kMissingZ = 1,         // a pressure line had too few Z values (set to -1) or too many (ignored)
        kOldVersion = 2,       // version below 7: the keys it lacks keep their defaults
        kBadKey = 3,           // key mismatch, wrong value count in a keyed row, too few lines
        kTemperatureOrder = 4, // temperatures not strictly increasing
        kPressureOrder = 5,    // pressures not strictly increasing, or the first not above 0
        kStreamFailed = 6,     // the text ended or broke before a keyed line or in a pressure row
        kWriteFailed = 7,
        kCannotOpen = 8,
        kCannotCreate = 9,
        kTooLarge = 10,        // (n + 1) + m > 16000 or n (m + 1) > 144000
    };

    static constexpr int kTextVersion = 7;
    static constexpr std::uint8_t kBinaryVersion = 7;
    // Limits of the text form: values of the temperature line, and lines.
    static constexpr std::uint32_t kMaxTextItems = 16000;
    static constexpr std::uint32_t kMaxTextCells = 144000;
    // Largest text file read (status 10 above it).
    static constexpr std::int64_t kMaxTextFileBytes = 64LL * 1024 * 1024;
    // Limits of the binary form: values of one row, matrix cells.
    static constexpr std::uint32_t kMaxRowCount = 10000000;
    static constexpr std::uint64_t kMaxMatrixCells = 10000000;
    // The analyzer's packed block.
    static constexpr std::uint32_t kPackPressures = 250;
    static constexpr std::uint32_t kPackTemperatures = 150;
    static constexpr std::size_t kPackedSize = 154008;
    static constexpr std::size_t kPackedPressuresOffset = 8;
    static constexpr std::size_t kPackedTemperaturesOffset = 1008;
    static constexpr std::size_t kPackedPsatOffset = 1608;
    static constexpr std::size_t kPackedPsubOffset = 2208;
    static constexpr std::size_t kPackedGammaOffset = 2808;
    static constexpr std::size_t kPackedVliquidOffset = 3408;
    static constexpr std::size_t kPackedZOffset = 4008;   // row r at 4008 + 600 r

    CGasCompressibilityTable() = default;
    CGasCompressibilityTable(const CGasCompressibilityTable&) = default;
    CGasCompressibilityTable& operator=(const CGasCompressibilityTable&) = default;
    ~CGasCompressibilityTable() override = default;

    // Gas-property source.
    double GetZAt(double pressure, double temperature) override;
    bool GetSaturationPressure(double& pressure, double temperature, bool sublimation) override;
    bool GetSaturationTemperature(double& temperature, double pressure, bool sublimation) override;
    double GetLiquidMolarVolume(double temperature) override;
    std::int32_t GetNumberOfAtoms() override { return numberOfAtoms; }
    double GetMolecularWeight() override { return molecularWeight; }
    double GetCriticalTemperature() override { return criticalTemperature; }
    double GetCriticalPressure() override { return criticalPressure; }
    double GetTriplePointTemperature() override { return triplePointTemperature; }

    // Text files. Each sets the file name and gives the status (also kept).
    std::int32_t LoadFile(const CStr& path);
    // Replaces the file as a whole (temporary file and rename), CR LF line ends.
    std::int32_t SaveFile(const CStr& path);
    // The text form; Parse reads the whole stream.
    std::int32_t Parse(std::istream& is);
    std::int32_t Parse(std::string_view text);
    std::int32_t WriteText(std::ostream& os);

    // Binary form. ReadBinary gives whether the stream is still good; a
    // failed read leaves the table empty with default header values.
    bool ReadBinary(std::istream& is);
    bool WriteBinary(std::ostream& os) const;
    std::uint32_t GetBinarySize() const;

    // Fills the analyzer's block (kPackedSize bytes, little-endian, single
    // precision): the two counts and the used entries; everything else is
    // zeroed. False, and the block untouched, when it is too small or the
    // table has more than 250 pressures or 150 temperatures.
    [[nodiscard]] bool PackForInstrument(std::span<std::byte> block) const;

    bool IsEmpty() const { return pressures.GetSize() == 0 || temperatures.GetSize() == 0; }
    std::uint32_t GetPressureCount() const { return pressures.GetSize(); }
    std::uint32_t GetTemperatureCount() const { return temperatures.GetSize(); }
    // Header values to their defaults; property rows zeroed at the
    // temperature count. Pressures, temperatures and Z stay.
    void ResetProperties();
    // An empty table with default header values and no file name.
    void Clear();

    std::int32_t GetStatus() const { return m_status; }
    // The message text of a load or save status: 3299 + status for 1 to 10
    // (warnings 3300 and 3301, failures 3302 to 3309, each a format fed with
    // the file name); 0 for status 0 and unknown statuses.
    static int GetStatusMessageId(std::int32_t status)
    {
        return status >= kMissingZ && status <= kTooLarge ? 3299 + status : 0;
    }
    // Statuses 0 to 2 leave a complete, usable table.
    static bool IsUsableStatus(std::int32_t status) { return status >= kOk && status <= kOldVersion; }
    const CStr& GetFileName() const { return m_fileName; }
    void SetFileName(const CStr& name) { m_fileName = name; }

    // Values equal (header, rows and Z), file name, status and cached
    // positions not compared.
    bool SameValues(const CGasCompressibilityTable& other) const;

    // Header values (keys of the text form in brackets).
    std::int32_t numberOfAtoms = 1;       // "number_of_atoms"
    double molecularWeight = 0.0;         // "MW", g/mol
    double mfc = 1.0;                     // "MFC", mass-flow-controller gas factor
    std::int32_t elastomerSeal = 0;       // "Kalrez", seal-material flag, 0 or 1
    double hsd = 0.0;                     // "HSD", hard-sphere diameter, nm
    double tc = 0.0;                      // "TC", thermal conductivity
    double specificHeatCapacity = 1.0;    // "specific_heat_capacity"
    double criticalTemperature = 0.0;     // "Tcrit", K
    double criticalPressure = 0.0;        // "Pcrit", mmHg
    double triplePointTemperature = 0.0;  // "Ttrip", K
    double triplePointPressure = 0.0;     // "Ptrip", mmHg

    CNumVector<double> pressures;
    CNumVector<double> temperatures;
    CNumVector<double> psat;
    CNumVector<double> psub;
    CNumVector<double> gamma;
    CNumVector<double> vliquid;
    CNumMatrix z;

private:
    // Header values (atoms, molecular weight, factors, critical and triple
    // points) to their defaults; rows and matrix stay.
    void ResetHeader();
    std::int32_t m_status = kOk;
    std::uint32_t m_pressurePosition = 0;
    std::uint32_t m_temperaturePosition = 0;
    CStr m_fileName;
};

// The interval of x in an increasing row of n values, searched from start:
// 0 .. n - 2, the first or last interval for a value outside the row.
std::uint32_t FindValueInterval(double x, const double* row, std::uint32_t n, std::uint32_t start);
