/*
 * Keeps one unit's calibration values in memory, loads them from seven stream layouts (versions 0
 * to 6) and merges in the block an analyzer sends. Older layouts are converted on reading into the
 * current block, so the rest of the code deals with one layout. Reading begins from the defaults
 * and falls back to them on failure, which means a half-read record does not survive. A merge
 * decides each dated entry on its own, then resets ports the unit lacks. Saving has an extra path
 * for a record whose own file did not load: it is treated as attached for the length of one
 * operation.
 */
#include "calibration/CCalDat.h"

#include "foundation/BinaryIO.h"
#include "instrument/CInstConfig5130.h"

#include <filesystem>
#include <istream>
#include <ostream>

using namespace calblock;

namespace {

// Nominal scale of each manifold range and of the analysis-port transducers;
// "percent of nominal" is a transducer's scale as a percentage of these.
constexpr float kNominalScale1000 = 0.001f;
constexpr float kNominalScale10 = 0.00001f;
constexpr float kNominalScale1 = 0.000001f;
// Used where a version 0 to 2 record is read for a unit with option C; the default block gives the
// low manifold kNominalScale1 instead.
constexpr float kNominalScale01 = 0.0000001f;
constexpr float kNominalScaleDegas = 4.9016976e-6f;
constexpr float kDefaultOffset1000 = 10.0f;
constexpr float kDefaultDegasOffset = 315.78946f;

// Writes offset and scale and leaves the percentage and both times alone, so a caller that changes
// the scale has to set the matching percentage itself.
void SetTransducer(SCalBlock& b, std::size_t at, float offset, float scale)
{
    b.Set<float>(at + kOffset, offset);
    b.Set<float>(at + kScale, scale);
}

void SetGauge(SCalBlock& b, std::size_t at, std::uint32_t nominal, float actual)
{
    b.Set<std::uint32_t>(at + kGaugeNominal, nominal);
    b.Set<float>(at + kGaugeActual, actual);
}

void SetServo(SCalBlock& b, std::size_t at, std::uint32_t lowNominal, std::uint32_t highNominal, float lowActual,
              float highActual)
{
    b.Set<std::uint32_t>(at + kServoLowNominal, lowNominal);
    b.Set<std::uint32_t>(at + kServoHighNominal, highNominal);
    b.Set<float>(at + kServoLowActual, lowActual);
    b.Set<float>(at + kServoHighActual, highActual);
}

// Compares raw bytes, not numbers: 0.0 and -0.0 count as different, while two NaNs with the same
// bits count as equal. That suits a check on whether both sides hold the same block.
bool SameBytes(const SCalBlock& a, const SCalBlock& b, std::size_t at, std::size_t n)
{
    return std::memcmp(a.bytes.data() + at, b.bytes.data() + at, n) == 0;
}

void CopyBytes(SCalBlock& dst, const SCalBlock& src, std::size_t at, std::size_t n)
{
    std::memcpy(dst.bytes.data() + at, src.bytes.data() + at, n);
}

// One time with its values: the values are the byte ranges [at, at + n) of
// `ranges`; `copy` ranges go across when the values are taken (they may be
// wider than the compared ones, as the manifold temperature's 16 bytes).
struct SRange {
    std::size_t at;
    std::size_t n;
};

// The entry rule: the newer time wins; equal times take the analyzer's
// values when they differ, without raising a flag. Returns whether the
// received values were copied.
bool MergeEntry(SCalBlock& stored, const SCalBlock& received, std::size_t timeAt,
                std::initializer_list<SRange> compared, std::initializer_list<SRange> copied, std::int64_t now,
                CCalDat::SMergeResult& result)
{
    std::int64_t r = received.Time(timeAt);
    // The substitute time takes part in the comparison below like a received one. With 1000 stored
    // and now at 5000 the analyzer's values win and 5000 is stored; a stored time later than now
    // still wins over them.
    if (r == kAllBits) {
        r = now;
        result.stamped = true;
    }
    const std::int64_t s = stored.Time(timeAt);
    bool take = false;
    // With 2000 stored and 1000 received nothing is copied and pcNewer asks for the block to be
    // sent back. With the two swapped, the values and the time 2000 are taken. Flags are set but
    // not cleared here, so one result gathers the outcome of a whole series of entries.
    if (s > r) {
        result.pcNewer = true;
    } else if (s < r) {
        take = true;
        result.analyzerNewer = true;
    } else {
        for (const SRange& range : compared)
            if (!SameBytes(stored, received, range.at, range.n))
                take = true;
    }
    if (!take)
        return false;
    for (const SRange& range : copied)
        CopyBytes(stored, received, range.at, range.n);
    // Writes r, not the received bytes, because r may be the substituted current time.
    stored.Set<std::int64_t>(timeAt, r);
    return true;
}

// Zero and scale carry separate times, so the offset may end up from one side and the scale from
// the other. The percentage belongs to the scale and crosses only with it; a difference in the
// percentage alone does not trigger a copy.
void MergeTransducer(SCalBlock& stored, const SCalBlock& received, std::size_t at, std::int64_t now,
                     CCalDat::SMergeResult& result)
{
    MergeEntry(stored, received, at + kZeroTime, {{at + kOffset, 4}}, {{at + kOffset, 4}}, now, result);
    if (MergeEntry(stored, received, at + kScaleTime, {{at + kScale, 4}}, {{at + kScale, 4}}, now, result))
        CopyBytes(stored, received, at + kPercent, 4);
}

void MergeGauge(SCalBlock& stored, const SCalBlock& received, std::size_t at, std::int64_t now,
                CCalDat::SMergeResult& result)
{
    // The 8 bytes after the time are the nominal count and the actual value, which must travel
    // together to remain a valid pair.
    MergeEntry(stored, received, at, {{at + kGaugeNominal, 8}}, {{at + kGaugeNominal, 8}}, now, result);
}

void MergeServo(SCalBlock& stored, const SCalBlock& received, std::size_t at, std::int64_t now,
                CCalDat::SMergeResult& result)
{
    // Sixteen bytes from offset 8 cover both nominal counts and both actual values, so the two
    // servo points are never mixed between sides.
    MergeEntry(stored, received, at, {{at + kServoLowNominal, 16}}, {{at + kServoLowNominal, 16}}, now, result);
}

} // namespace

CCalDat::CCalDat(CFileManager* manager, const CFileSpec& path, std::int32_t access,
                 std::shared_ptr<CInstConfig5130> config)
    : CCoordSubset(manager, path, access, 0), m_config(std::move(config))
{
    // Defaults go in before the load, so that a file that cannot be opened still leaves a usable
    // record.
    SetDefaults();
    InitFromFile();
    // Can be judged only after InitFromFile. Save and LoadFrom do not reset the flag: it tells how
    // construction went, not the present state.
    m_loadFailed = !IsAttached() || GetFileError() != 0;
}

CCalDat::CCalDat(std::shared_ptr<CInstConfig5130> config)
    : CCoordSubset(static_cast<CFileManager*>(nullptr)), m_config(std::move(config))
{
    SetDefaults();
}

CCalDat::~CCalDat() = default;

// Clamped to 0..6 because the block has room for six sample and six Po entries, and loops over
// ports turn the result into block offsets. Without a configuration six ports are assumed.
int CCalDat::GetPortCount() const
{
    const int n = m_config ? m_config->GetNumPorts() : 6;
    return n < 0 ? 0 : (n > 6 ? 6 : n);
}

SCalBlock CCalDat::DefaultBlock()
{
    // The block starts as zero bytes and no time is set below, so the defaults count as never
    // calibrated and lose to any received entry with a positive time.
    SCalBlock b;
    b.Set<float>(kHighVolume, 60.0f);
    b.Set<float>(kLowVolume, 45.0f);
    for (std::size_t at : {kManifold1000, kManifold10, kManifoldLow, kDegasTransducer})
        b.Set<float>(at + kPercent, 100.0f);
    SetTransducer(b, kManifold1000, kDefaultOffset1000, kNominalScale1000);
    SetTransducer(b, kManifold10, 0.1f, kNominalScale10);
    SetTransducer(b, kManifoldLow, 0.01f, kNominalScale1);
    for (int p = 1; p <= 6; ++p) {
        for (std::size_t at : {SampleEntry(p), PoEntry(p)}) {
            SetTransducer(b, at, kDefaultOffset1000, kNominalScale1000);
            b.Set<float>(at + kPercent, 100.0f);
        }
    }
    SetServo(b, kAnalServo, 0, 65535, 0.0f, 1000000.0f);
    // The higher count belongs to the lower pressure: the signal count falls from 252329328 at the
    // low point to 7717519 at the high one.
    for (std::size_t at : {kAnalGaugeLow, kDegasGaugeLow})
        SetGauge(b, at, 252329328u, 1.0f);
    for (std::size_t at : {kAnalGaugeHigh, kDegasGaugeHigh})
        SetGauge(b, at, 7717519u, 760000.0f);
    // Its percentage was already set to 100 in the first loop, together with those of the manifold
    // transducers.
    SetTransducer(b, kDegasTransducer, kDefaultDegasOffset, kNominalScaleDegas);
    SetServo(b, kDegasServo, 982, 4095, 64424508.0f, 268435456.0f);
    return b;
}

void CCalDat::SetDefaults()
{
    m_block = DefaultBlock();
    m_pc.fill(std::byte{0});
    // Must follow the fill, since the reference volume lives inside the PC block and would be
    // zeroed with it.
    SetReferenceVolume(25.0f);
    m_aux1.Empty();
    m_aux2.Empty();
}

float CCalDat::GetReferenceVolume() const
{
    float v = 0;
    std::memcpy(&v, m_pc.data() + kPcReferenceVolume, sizeof v);
    return v;
}

void CCalDat::SetReferenceVolume(float v)
{
    std::memcpy(m_pc.data() + kPcReferenceVolume, &v, sizeof v);
}

std::uint32_t CCalDat::GetSize() const
{
    // The leading 1 matches the version byte that Read takes before the body. The fixed part is 1
    // + 656 + 1154 = 1811 bytes, and the texts add their stream sizes. Keep this in step with
    // WriteBody.
    return 1 + static_cast<std::uint32_t>(kSize + kPcSize) + m_aux1.GetStreamSize() + m_aux2.GetStreamSize();
}

bool CCalDat::WriteBody(std::ostream& os) const
{
    bin::WriteBytes(os, m_block.bytes.data(), kSize);
    bin::WriteBytes(os, m_pc.data(), kPcSize);
    m_aux1.Write(os);
    m_aux2.Write(os);
    return os.good();
}

bool CCalDat::Read(std::istream& is)
{
    const auto version = bin::Read<std::uint8_t>(is);
    if (is && version <= 6) {
        // Has to be set before ReadBody, which picks the layout from the stored version byte.
        SetVersionByte(version);
        if (ReadBody(is))
            return true;
    }
    SetDefaults();
    return false;
}

bool CCalDat::ReadBody(std::istream& is)
{
    // The older readers fill in just what their layout holds, so the remaining fields, such as the
    // texts of version 3, rely on these defaults.
    SetDefaults();
    const int version = GetVersionByte();
    bool ok = false;
    if (version == 6)
        ok = ReadVersion6(is);
    else if (version >= 3 && version <= 5)
        ok = ReadVersion3To5(is, version);
    else if (version <= 2)
        ok = ReadVersion0To2(is, version);
    if (!ok)
        SetDefaults();
    return ok;
}

bool CCalDat::ReadVersion6(std::istream& is)
{
    if (!bin::ReadBytes(is, m_block.bytes.data(), kSize) || !bin::ReadBytes(is, m_pc.data(), kPcSize))
        return false;
    m_aux1.Read(is);
    m_aux2.Read(is);
    return !is.fail();
}

// The old block was 640 bytes, with one 24-byte gauge entry where there are now two of 16 bytes.
// Each of the two gauges therefore adds 8 bytes: the degas transducer moves from 560 to 568, its
// servo from 592 to 600, and the total grows to 656.
bool CCalDat::ReadVersion3To5(std::istream& is, int version)
{
    std::array<std::byte, 640> old{};
    if (!bin::ReadBytes(is, old.data(), old.size()) || !bin::ReadBytes(is, m_pc.data(), kPcSize))
        return false;
    // Serves as a typed view of the old bytes; its last 16 bytes stay zero and are not read.
    SCalBlock src;
    std::memcpy(src.bytes.data(), old.data(), old.size());
    // Bytes 0 to 535 are laid out as now.
    std::memcpy(m_block.bytes.data(), old.data(), 536);
    // The degas transducer and degas servo entries moved by 8 bytes.
    std::memcpy(m_block.bytes.data() + 568, old.data() + 560, 56);
    // One gauge entry then held both points under one time.
    const auto gauge = [&](std::size_t from, std::size_t low, std::size_t high) {
        // The single old time dates both new entries, so the low and high points keep the same
        // calibration time.
        const std::int64_t t = src.Time(from);
        m_block.Set<std::int64_t>(low, t);
        m_block.Set<std::int64_t>(high, t);
        m_block.Set<std::uint32_t>(low + kGaugeNominal, src.Count(from + 8));
        m_block.Set<std::uint32_t>(high + kGaugeNominal, src.Count(from + 12));
        m_block.Set<float>(low + kGaugeActual, src.Float(from + 16));
        m_block.Set<float>(high + kGaugeActual, src.Float(from + 20));
    };
    gauge(536, kAnalGaugeLow, kAnalGaugeHigh);
    gauge(616, kDegasGaugeLow, kDegasGaugeHigh);
    // Versions 3 and 4 carry 41 time stamps after the PC block. The times in use come from the
    // block itself, but the stamps must be consumed, or version 4 would read its texts from the
    // wrong position.
    if (version == 3 || version == 4) {
        for (int i = 0; i < 41 && is; ++i) {
            CTimeStamp discarded;
            discarded.Read(is);
        }
    }
    if (version >= 4) {
        m_aux1.Read(is);
        m_aux2.Read(is);
    }
    return !is.fail();
}

// The oldest layouts keep values and times apart: 204 bytes of plain values, the PC block, then
// one stamp per item number. The values are spread over the current entries and each time is
// looked up by item. The configuration matters here, as its options decide how the low manifold is
// filled.
bool CCalDat::ReadVersion0To2(std::istream& is, int version)
{
    std::array<std::byte, 204> legacy{};
    if (version == 2) {
        if (!bin::ReadBytes(is, legacy.data(), 204))
            return false;
    } else {
        // Versions 0 and 1 had no Manifold(1) fields (bytes 28 to 35).
        if (!bin::ReadBytes(is, legacy.data(), 28) || !bin::ReadBytes(is, legacy.data() + 36, 168))
            return false;
        const float lowOffset = 0.01f, lowScale = 0.000001f;
        std::memcpy(legacy.data() + 28, &lowOffset, 4);
        std::memcpy(legacy.data() + 32, &lowScale, 4);
    }
    if (!bin::ReadBytes(is, m_pc.data(), kPcSize))
        return false;
    // Versions 0 and 1 end at item 38. The low manifold's times, items 39 and 40, then stay 0,
    // meaning never calibrated.
    const int records = version == 2 ? 41 : 39;
    std::array<std::int64_t, 43> times{};
    for (int item = 0; item < records; ++item) {
        CTimeStamp stamp;
        stamp.Read(is);
        if (is.fail())
            return false;
        times[static_cast<std::size_t>(item)] = stamp.IsNull() ? 0 : stamp.GetTime64();
    }
    const auto f = [&](std::size_t at) {
        float v = 0;
        std::memcpy(&v, legacy.data() + at, 4);
        return v;
    };
    const auto u = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, legacy.data() + at, 4);
        return v;
    };
    SCalBlock& b = m_block;
    b.Set<float>(kHighVolume, f(0));
    b.Set<float>(kLowVolume, f(4));
    b.Set<float>(kTempOffset, f(8));
    const auto transducer = [&](std::size_t at, float offset, float scale, float nominal, int zeroItem,
                                int scaleItem) {
        SetTransducer(b, at, offset, scale);
        // These layouts have no percentage, so it is derived from the scale: 0.00102 against a
        // nominal 0.001 gives 102.
        b.Set<float>(at + kPercent, scale * 100.0f / nominal);
        b.Set<std::int64_t>(at + kZeroTime, times[static_cast<std::size_t>(zeroItem)]);
        b.Set<std::int64_t>(at + kScaleTime, times[static_cast<std::size_t>(scaleItem)]);
    };
    transducer(kManifold1000, f(12), f(16), kNominalScale1000, 1, 3);
    transducer(kManifold10, f(20), f(24), kNominalScale10, 2, 4);
    const bool optionB = m_config && m_config->HasOptionB();
    const bool optionC = m_config && m_config->HasOptionC();
    // Option B takes the values read from the stream, option C gets fixed nominal ones without a
    // date. With neither, the defaults set by ReadBody stay.
    if (optionB) {
        transducer(kManifoldLow, f(28), f(32), kNominalScale1, 39, 40);
    } else if (optionC) {
        SetTransducer(b, kManifoldLow, 0.001f, kNominalScale01);
        b.Set<float>(kManifoldLow + kPercent, 100.0f);
        b.Set<std::int64_t>(kManifoldLow + kZeroTime, 0);
        b.Set<std::int64_t>(kManifoldLow + kScaleTime, 0);
    }
    for (int p = 1; p <= 6; ++p) {
        // Values are grouped by kind, with 4 bytes per port. Port 3 gives i = 8: its sample offset
        // is at 44 and scale at 68, dated by items 17 and 29; its Po values are at 92 and 116,
        // dated by items 23 and 35.
        const std::size_t i = static_cast<std::size_t>(p - 1) * 4;
        transducer(SampleEntry(p), f(36 + i), f(60 + i), kNominalScale1000, 14 + p, 26 + p);
        transducer(PoEntry(p), f(84 + i), f(108 + i), kNominalScale1000, 20 + p, 32 + p);
    }
    SetServo(b, kAnalServo, u(132), u(136), f(140), f(144));
    b.Set<std::int64_t>(kAnalServo, times[6]);
    SetGauge(b, kAnalGaugeLow, u(156), f(148));
    SetGauge(b, kAnalGaugeHigh, u(160), f(152));
    b.Set<std::int64_t>(kAnalGaugeLow, times[0]);
    // The old stamps stop before items 41 and 42, so both high gauge points are left undated. For
    // a unit with degas ports IsCalibrationComplete then answers false until item 42 gets a time.
    b.Set<std::int64_t>(kAnalGaugeHigh, 0);
    transducer(kDegasTransducer, f(164), f(168), kNominalScaleDegas, 11, 12);
    SetServo(b, kDegasServo, u(172), u(176), f(180), f(184));
    b.Set<std::int64_t>(kDegasServo, times[13]);
    SetGauge(b, kDegasGaugeLow, u(196), f(188));
    SetGauge(b, kDegasGaugeHigh, u(200), f(192));
    b.Set<std::int64_t>(kDegasGaugeLow, times[10]);
    b.Set<std::int64_t>(kDegasGaugeHigh, 0);
    b.Set<std::int64_t>(kVolumeTime, times[8]);
    b.Set<std::int64_t>(kTempTime, times[7]);
    return true;
}

// Maps an item number to the place of its time in the block. Port items come in runs of six: item
// 17 is the zero of sample port 3, at 128 + 64 = 192, and item 29 its scale, at 200. On false,
// `at` is left as it was.
bool CCalDat::ItemTimeOffset(int item, std::size_t& at)
{
    switch (item) {
    case 0: at = kAnalGaugeLow; return true;
    case 1: at = kManifold1000 + kZeroTime; return true;
    case 2: at = kManifold10 + kZeroTime; return true;
    case 3: at = kManifold1000 + kScaleTime; return true;
    case 4: at = kManifold10 + kScaleTime; return true;
    case 6: at = kAnalServo; return true;
    case 7: at = kTempTime; return true;
    case 8: at = kVolumeTime; return true;
    case 10: at = kDegasGaugeLow; return true;
    case 11: at = kDegasTransducer + kZeroTime; return true;
    case 12: at = kDegasTransducer + kScaleTime; return true;
    case 13: at = kDegasServo; return true;
    case 39: at = kManifoldLow + kZeroTime; return true;
    case 40: at = kManifoldLow + kScaleTime; return true;
    case 41: at = kAnalGaugeHigh; return true;
    case 42: at = kDegasGaugeHigh; return true;
    default: break;
    }
    if (item >= 15 && item <= 20) { at = SampleEntry(item - 14) + kZeroTime; return true; }
    if (item >= 21 && item <= 26) { at = PoEntry(item - 20) + kZeroTime; return true; }
    if (item >= 27 && item <= 32) { at = SampleEntry(item - 26) + kScaleTime; return true; }
    if (item >= 33 && item <= 38) { at = PoEntry(item - 32) + kScaleTime; return true; }
    return false;
}

std::int64_t CCalDat::GetItemTime64(int item) const
{
    std::size_t at = 0;
    if (!ItemTimeOffset(item, at))
        return 0;
    const std::int64_t t = m_block.Time(at);
    // Negative times read as never calibrated too. That includes an all-ones time, which a merge
    // with takeAll stores unchanged.
    return t > 0 ? t : 0;
}

CTimeStamp CCalDat::GetItemTime(int item) const
{
    const std::int64_t t = GetItemTime64(item);
    CTimeStamp stamp;
    if (t > 0)
        stamp.SetFromTime64(t);
    else
        stamp.Clear();
    return stamp;
}

// Demands zero and scale times for the sample and Po transducers of each port present, then those
// of the fitted options. The 1000 manifold, the analysis gauge and servo, the temperature and the
// volumes do not enter into the answer. Without a configuration six ports are checked and no
// options.
bool CCalDat::IsCalibrationComplete() const
{
    const int n = GetPortCount();
    for (int p = 1; p <= n; ++p)
        for (int item : {14 + p, 20 + p, 26 + p, 32 + p})
            if (!HasItemTime(item))
                return false;
    if (m_config && m_config->HasOptionA() && (!HasItemTime(2) || !HasItemTime(4)))
        return false;
    if (m_config && m_config->HasOptionBOrC() && (!HasItemTime(39) || !HasItemTime(40)))
        return false;
    if (m_config && m_config->HasDegasPorts())
        for (int item : {10, 11, 12, 13, 42})
            if (!HasItemTime(item))
                return false;
    return true;
}

CCalDat::SMergeResult CCalDat::MergeBlock(const SCalBlock& received, bool takeAll, std::int64_t now)
{
    SMergeResult result;
    // Replaces the block as it stands: no time stamping, no reset of absent ports, and the flags
    // stay false, so ShouldSend is false as well.
    if (takeAll) {
        m_block = received;
        return result;
    }
    SCalBlock& s = m_block;
    // The 8 bytes hold the high and low volumes, which share one time and go across as a pair.
    MergeEntry(s, received, kVolumeTime, {{kHighVolume, 8}}, {{kHighVolume, 8}}, now, result);
    // The temperature entry's 16 bytes go across whole (offset and reserved).
    MergeEntry(s, received, kTempTime, {{kTempOffset, 4}}, {{kTempTime + 8, 8}}, now, result);
    for (std::size_t at : {kManifold1000, kManifold10, kManifoldLow})
        MergeTransducer(s, received, at, now, result);
    for (int p = 1; p <= 6; ++p)
        MergeTransducer(s, received, SampleEntry(p), now, result);
    for (int p = 1; p <= 6; ++p)
        MergeTransducer(s, received, PoEntry(p), now, result);
    MergeServo(s, received, kAnalServo, now, result);
    MergeGauge(s, received, kAnalGaugeLow, now, result);
    MergeGauge(s, received, kAnalGaugeHigh, now, result);
    MergeTransducer(s, received, kDegasTransducer, now, result);
    MergeServo(s, received, kDegasServo, now, result);
    MergeGauge(s, received, kDegasGaugeLow, now, result);
    MergeGauge(s, received, kDegasGaugeHigh, now, result);

    // Ports the unit does not have keep their nominal values: a stray
    // calibration of them on either side is undone and the PC's copy wins.
    for (int p = GetPortCount() + 1; p <= 6; ++p) {
        for (std::size_t at : {SampleEntry(p), PoEntry(p)}) {
            if (s.Time(at + kZeroTime) != 0 || received.Time(at + kZeroTime) != 0) {
                s.Set<std::int64_t>(at + kZeroTime, 0);
                s.Set<float>(at + kOffset, kDefaultOffset1000);
                result.pcNewer = true;
            }
            if (s.Time(at + kScaleTime) != 0 || received.Time(at + kScaleTime) != 0) {
                s.Set<std::int64_t>(at + kScaleTime, 0);
                s.Set<float>(at + kScale, kNominalScale1000);
                s.Set<float>(at + kPercent, 100.0f);
                result.pcNewer = true;
            }
        }
    }
    return result;
}

CCalDat::SMergeResult CCalDat::MergeFromInstrument(const SCalBlock& received, bool takeAll, bool auxiliaryUnits)
{
    const SMergeResult result = MergeBlock(received, takeAll, CTimeStamp().GetTime64());
    // Saved here unconditionally, since SetAuxiliaryTexts saves only when a text changes and a
    // merge usually leaves the texts alone. The returned result describes the merge, not whether
    // the save worked.
    Save();
    if (auxiliaryUnits)
        SetAuxiliaryTexts(CStr(m_aux1), CStr(m_aux2));
    else
        SetAuxiliaryTexts(CStr(), CStr());
    return result;
}

bool CCalDat::Save(const CFileSpec& path)
{
    CFileSpec target = path;
    if (target.IsEmpty() && m_config)
        target = CFileSpec(CStr::FromUtf8(m_config->GetCalibrationFileSpec()));
    // Leaves before the attached state is touched, so there is nothing to undo.
    if (target.IsEmpty())
        return false;
    // A file that did not load left the record without a file. The merged
    // values still belong in the unit's calibration file: it is then written
    // whole beside the damaged one and renamed over it, so the unit is not
    // kept on an unreadable file that every later save would skip.
    // The file that did not load (damaged, or written by a newer program)
    // is kept beside it first, so the rewrite loses nothing a service
    // engineer may still want to read; an earlier kept copy is not replaced.
    const bool detached = BeginWithoutFile();
    if (detached)
        KeepUnreadableCopy(target);
    const bool saved = SaveAs(target);
    // If the save gained no file, the record goes back to its detached state, and the next Save
    // takes this same path again.
    if (detached && !GetSubsetFile())
        SetAttached(false);
    return saved;
}

// The copy is best effort: the file calls report through ec, and a failure does not stop the save
// that follows. A file cal12.dat is kept as cal12.dat.unreadable. It has to run before SaveAs,
// which puts the new content in that place.
void CCalDat::KeepUnreadableCopy(const CFileSpec& target)
{
    std::error_code ec;
    const std::filesystem::path file(target.NativePath());
    const std::filesystem::path kept(file.string() + ".unreadable");
    if (std::filesystem::exists(file, ec) && !std::filesystem::exists(kept, ec))
        std::filesystem::copy_file(file, kept, ec);
}

bool CCalDat::LoadFrom(const CFileSpec& path, std::int32_t access)
{
    // An import is how a damaged calibration file is mended, so it is taken
    // also while the record has no file of its own; the record stays without
    // one until it is saved.
    const bool detached = BeginWithoutFile();
    const bool loaded = CCoordSubset::LoadFrom(path, access);
    if (detached && !GetSubsetFile())
        SetAttached(false);
    return loaded;
}

// Returns true only when it has changed the state itself. The caller then owes a
// SetAttached(false) if the record still has no file after its operation; a record that was
// already attached must not be detached that way.
bool CCalDat::BeginWithoutFile()
{
    if (IsAttached() || GetSubsetFile())
        return false;
    SetAttached(true);
    return true;
}

// With four or five ports text 1 is stored and text 2 is emptied, whatever was passed in. Emptying
// an already empty text or storing an equal one does not count as a change, which spares
// SetAuxiliaryTexts a needless save.
bool CCalDat::ApplyAuxiliaryTexts(const CStr& text1, const CStr& text2)
{
    const int n = GetPortCount();
    bool changed = false;
    const auto apply = [&](CStr& stored, const CStr& given, int portsNeeded) {
        if (n < portsNeeded) {
            if (!stored.IsEmpty()) {
                stored.Empty();
                changed = true;
            }
        } else if (!stored.Equals(given)) {
            stored = given;
            changed = true;
        }
    };
    apply(m_aux1, text1, 4);
    apply(m_aux2, text2, 6);
    return changed;
}

// False means either that nothing changed or that the save failed; in the second case the new
// texts are still held in memory.
bool CCalDat::SetAuxiliaryTexts(const CStr& text1, const CStr& text2)
{
    if (!ApplyAuxiliaryTexts(text1, text2))
        return false;
    return SaveAs(CFileSpec());
}
