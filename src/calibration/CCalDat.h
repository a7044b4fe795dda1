#pragma once
// CCalDat: a unit's calibration record on the PC, kept in "cal<serial>.dat"
// in the unit's folder (subset type 1350).
//
// The heart is the 656-byte calibration block the analyzer itself uses; the
// PC sends it at every initialisation and the analyzer answers each
// calibration with its own copy, which is merged here entry by entry by time
// stamp. Around it: the 1154-byte PC block (bytes 12 to 15 the reference
// volume of the volume calibration, the rest stored and written back as read)
// and two free texts naming auxiliary units.
//
// Item times are signed 64-bit seconds since 1970 (local broken-down time
// after mktime); a value not above 0 means "never calibrated".

#include "datafiles/CCoordSubset.h"
#include "foundation/CTimeStamp.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class CInstConfig5130;

// Byte offsets inside the calibration block.
namespace calblock {
constexpr std::size_t kSize = 656;
constexpr std::size_t kPcSize = 1154;
constexpr std::size_t kVolumeTime = 0, kHighVolume = 8, kLowVolume = 12;
constexpr std::size_t kTempTime = 16, kTempOffset = 24;
constexpr std::size_t kManifold1000 = 32, kManifold10 = 64, kManifoldLow = 96;
constexpr std::size_t kSample1 = 128, kPo1 = 320, kEntryStride = 32;
constexpr std::size_t kAnalServo = 512, kAnalGaugeLow = 536, kAnalGaugeHigh = 552;
constexpr std::size_t kDegasTransducer = 568, kDegasServo = 600, kDegasGaugeLow = 624, kDegasGaugeHigh = 640;
// Inside a transducer entry.
constexpr std::size_t kZeroTime = 0, kScaleTime = 8, kOffset = 16, kScale = 20, kPercent = 24;
// Inside a servo entry.
constexpr std::size_t kServoLowNominal = 8, kServoHighNominal = 12, kServoLowActual = 16, kServoHighActual = 20;
// Inside a gauge entry.
constexpr std::size_t kGaugeNominal = 8, kGaugeActual = 12;
constexpr std::size_t kPcReferenceVolume = 12;
constexpr std::int64_t kAllBits = -1; // a received time of all ones: "stamp it now"

inline std::size_t SampleEntry(int port1) { return kSample1 + kEntryStride * static_cast<std::size_t>(port1 - 1); }
inline std::size_t PoEntry(int port1) { return kPo1 + kEntryStride * static_cast<std::size_t>(port1 - 1); }
} // namespace calblock

// The vacuum (in the unit of DJQCalVac) that a vacuum-gauge count stands
// for: counts are linear in the gauge signal (252329328 at 0.001, 7717519 at
// 760); the signal maps to pressure by the gauge's 42-point table, linear
// between points and beyond the ends; the pressure is limited to 0.001..1.0
// and scaled by 1000.
double CalVacFromGaugeCount(std::uint32_t count);

// The 656 bytes with little-endian typed access by offset (the build is
// little-endian only; the layout is the analyzer's).
struct SCalBlock {
    std::array<std::byte, calblock::kSize> bytes{};

    template <class T>
    T Get(std::size_t at) const
    {
        T v{};
        std::memcpy(&v, bytes.data() + at, sizeof v);
        return v;
    }
    template <class T>
    void Set(std::size_t at, T v)
    {
        std::memcpy(bytes.data() + at, &v, sizeof v);
    }
    std::int64_t Time(std::size_t at) const { return Get<std::int64_t>(at); }
    float Float(std::size_t at) const { return Get<float>(at); }
    std::uint32_t Count(std::size_t at) const { return Get<std::uint32_t>(at); }
    bool operator==(const SCalBlock&) const = default;
};

class CCalDat : public CCoordSubset {
public:
    static constexpr std::uint16_t kSubsetType = 1350;
    static constexpr int kLastItem = 42;

    struct SMergeResult {
        bool pcNewer = false;
        bool analyzerNewer = false;
        bool stamped = false;
        // The PC should send its merged block back to the analyzer.
        bool ShouldSend() const { return pcNewer || (analyzerNewer && stamped); }
    };

    // A record on its own file (mode 4 from the calibration service); loads
    // the file. LoadFailed tells whether it did not load (the defaults stay).
    CCalDat(CFileManager* manager, const CFileSpec& path, std::int32_t access,
            std::shared_ptr<CInstConfig5130> config);
    // A free record with defaults (no file), for tests and conversions.
    explicit CCalDat(std::shared_ptr<CInstConfig5130> config);
    ~CCalDat() override;

    bool LoadFailed() const { return m_loadFailed; }

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    // Version 0 is a real (oldest) version of this record, which the
    // generic reader refuses; read it here.
    bool Read(std::istream& is) override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 6; }
    bool CanReadVersion(std::uint8_t version) const override { return version <= 6; }
    std::uint16_t GetSubsetType() const override { return kSubsetType; }

    // The block offset of an item's time; 0 with found=false for items
    // without a time (5, 9, 14 and anything outside 0 to 42).
    static bool ItemTimeOffset(int item, std::size_t& at);
    std::int64_t GetItemTime64(int item) const;
    // Null when never calibrated, else the local time of the stored seconds.
    CTimeStamp GetItemTime(int item) const;
    bool HasItemTime(int item) const { return GetItemTime64(item) > 0; }

    bool IsCalibrationComplete() const;
    bool HasServoCalibration() const { return HasItemTime(6); }
    bool HasVolumeCalibration() const { return HasItemTime(8); }

    // Merges the analyzer's block; the current time (seconds since 1970)
    // replaces a received all-ones time. Does not save (see the service).
    SMergeResult MergeBlock(const SCalBlock& received, bool takeAll, std::int64_t now);
    // Merge, then save to the configuration's calibration path and pass the
    // auxiliary texts through the port-count rule (the stored ones with
    // auxiliaryUnits set, else two empty texts).
    SMergeResult MergeFromInstrument(const SCalBlock& received, bool takeAll, bool auxiliaryUnits);

    // Saves to path (the configuration's calibration path when empty) and
    // keeps living in that file. False when the save failed.
    bool Save(const CFileSpec& path = CFileSpec());
    // Reads the record from another file (an import), also while its own
    // file did not load.
    bool LoadFrom(const CFileSpec& path, std::int32_t access) override;
    // Applies the port-count rule (text 1 needs 4 ports, text 2 needs 6)
    // and saves into its own file when anything changed; returns whether it saved.
    bool SetAuxiliaryTexts(const CStr& text1, const CStr& text2);
    // Only the port-count rule and the store, no save; true when anything changed.
    bool ApplyAuxiliaryTexts(const CStr& text1, const CStr& text2);

    SCalBlock& Block() { return m_block; }
    const SCalBlock& Block() const { return m_block; }
    std::array<std::byte, calblock::kPcSize>& PcBlock() { return m_pc; }
    const std::array<std::byte, calblock::kPcSize>& PcBlock() const { return m_pc; }
    float GetReferenceVolume() const;
    void SetReferenceVolume(float v);
    const CStr& GetAuxiliaryText(int i) const { return i == 1 ? m_aux1 : m_aux2; }
    const std::shared_ptr<CInstConfig5130>& GetConfig() const { return m_config; }
    int GetPortCount() const;

    // The text report, section by section (CR LF line ends). An item
    // without a time prints its "None" line.
    void WriteManifoldTemperature(CStr& out) const;
    void WriteAnalysisVacuumGauge(CStr& out) const;
    void WritePressureOffsets(CStr& out) const;
    void WritePressureScales(CStr& out) const;
    void WriteAnalysisServo(CStr& out) const;
    void WriteVolumeCalibration(CStr& out) const;
    void WriteDegasVacuumGauge(CStr& out) const;
    void WriteDegasPressureOffset(CStr& out) const;
    void WriteDegasPressureScale(CStr& out) const;
    void WriteDegasServo(CStr& out) const;
    void WriteAuxiliaryUnits(CStr& out) const;
    // The whole report in its order; auxiliaryUnits is program option
    // switch 16 (an auxiliary-units section in place of the degas one).
    CStr BuildReport(bool auxiliaryUnits) const;

    // A fresh block with every default applied.
    static SCalBlock DefaultBlock();

private:
    // Lets a record whose own file did not load use the file protocol for
    // one load or save; true when it was without a file.
    bool BeginWithoutFile();
    // Copies the unit's file that did not load to "<file>.unreadable".
    static void KeepUnreadableCopy(const CFileSpec& target);
    void WriteCalVacuumPoint(CStr& out, int item, std::size_t entry, bool low) const;
    bool ReadVersion6(std::istream& is);
    bool ReadVersion3To5(std::istream& is, int version);
    bool ReadVersion0To2(std::istream& is, int version);

    std::shared_ptr<CInstConfig5130> m_config;
    SCalBlock m_block;
    std::array<std::byte, calblock::kPcSize> m_pc{};
    CStr m_aux1;
    CStr m_aux2;
    bool m_loadFailed = false;
};
