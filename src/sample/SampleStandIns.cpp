/*
 * Holds the process-wide part factories, splits a data set into its branches, and implements the
 * simple sections a sample can use in place of the real ones. The raw sections carry their bytes
 * from ReadBody to WriteBody without interpreting them, and the conditions pass each load and save
 * on to the adsorptive they own. The collected data are decoded into points instead, with an
 * adsorption count that is kept no larger than the number of points.
 */
#include "sample/SampleStandIns.h"

#include "datafiles/CSampleBase.h"
#include "foundation/BinaryIO.h"

namespace {

// A function-local static is built on first use, so a library may install factories during static
// initialization.
SSamplePartFactories& Factories()
{
    static SSamplePartFactories factories;
    return factories;
}

// Points kept per collected-data section at most (a bound for reading).
constexpr std::uint32_t kMaxPoints = 100000;

} // namespace

// Replaces all three members at once, so an empty one drops a factory installed earlier.
// SetSamplePartFactory therefore starts from a copy of the current set.
void SetSamplePartFactories(SSamplePartFactories factories)
{
    Factories() = std::move(factories);
}

const SSamplePartFactories& GetSamplePartFactories()
{
    return Factories();
}

std::vector<SSamplePoint> SSampleDataSet::Adsorption() const
{
    const std::size_t n = std::min(adsorptionCount, points.size());
    return {points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n)};
}

// With 10 points and an adsorption count of 6 the result is indexes 5 to 9, so the sixth point is
// in both branches. A count of 0 gives all points.
std::vector<SSamplePoint> SSampleDataSet::Desorption() const
{
    const std::size_t n = std::min(adsorptionCount, points.size());
    if (n == 0)
        return {points.begin(), points.end()};
    // Without a point of its own at the top, the branch starts at the last
    // adsorption point.
    return {points.begin() + static_cast<std::ptrdiff_t>(n - 1), points.end()};
}

// ---------------------------------------------------------------- raw sections

template <typename Base>
bool TRawSection<Base>::ReadBody(std::istream& is)
{
    // GetVersion reports this byte from now on, so the kept bytes stay paired with the version
    // they were read under.
    m_version = this->GetVersionByte();
    const std::int64_t left = bin::BytesLeft(is);
    if (left < 0)
        return false;
    m_bytes.assign(static_cast<std::size_t>(left), '\0');
    return bin::ReadBytes(is, m_bytes.data(), m_bytes.size());
}

template <typename Base>
bool TRawSection<Base>::WriteBody(std::ostream& os) const
{
    bin::WriteBytes(os, m_bytes.data(), m_bytes.size());
    return static_cast<bool>(os);
}

// The member bodies are in this source file, so a raw section over another base needs its own line
// here to link.
template class TRawSection<CSampleAdsorptivePart>;
template class TRawSection<CSampleConditionsPart>;
template class TRawSection<CSampleReportOptionsPart>;

CAdsorptiveStandIn::CAdsorptiveStandIn(CCoordSubset* conditions) : TRawSection(conditions)
{
    InitFromFile();
}

CConditionsStandIn::CConditionsStandIn(CCoordSubset* sample) : TRawSection(sample)
{
    InitFromFile();
    // The adsorptive gets the conditions as its parent, and must exist before Load, Save or
    // GetAdsorptive is used.
    m_adsorptive = std::make_unique<CAdsorptiveStandIn>(this);
}

bool CConditionsStandIn::Load(CSubsetFile* file)
{
    const bool own = TRawSection::Load(file);
    // The adsorptive comes first in the expression so that it is loaded even when the conditions'
    // own load failed; Save, in contrast, stops at the first failure.
    return m_adsorptive->Load(file) && own;
}

bool CConditionsStandIn::Save(CSubsetFile* file)
{
    return TRawSection::Save(file) && m_adsorptive->Save(file);
}

CReportOptionsStandIn::CReportOptionsStandIn(CCoordSubset* sample) : TRawSection(sample)
{
    InitFromFile();
}

// ---------------------------------------------------------------- collected data

CCollectedDataStandIn::CCollectedDataStandIn(CCoordSubset* sample) : CGasAdsCollectedDataPart(sample)
{
    // Virtual calls made from here reach this class's overrides, which they would not from a base
    // constructor.
    InitFromFile();
}

void CCollectedDataStandIn::SetDefaults()
{
    CollectedDataBase::SetDefaults();
    m_sampleId = 0;
    m_adsorptionCount = 0;
    m_points.clear();
}

std::uint32_t CCollectedDataStandIn::GetSize() const
{
    // 16 is the identifier (8) and two counts (4 each); 34 is four doubles and the 16-bit minutes.
    // Three points add 16 + 102 = 118 bytes. Must change together with WriteBody and ReadBody.
    return CollectedDataBase::GetSize() + 16 + static_cast<std::uint32_t>(m_points.size() * 34);
}

bool CCollectedDataStandIn::ReadBody(std::istream& is)
{
    if (!CollectedDataBase::ReadBody(is))
        return false;
    m_points.clear();
    m_adsorptionCount = 0;
    if (bin::BytesLeft(is) == 0)
        return true; // the shared record alone: no points
    m_sampleId = bin::Read<std::uint64_t>(is);
    const auto adsorption = bin::Read<std::uint32_t>(is);
    const auto count = bin::Read<std::uint32_t>(is);
    const std::int64_t left = bin::BytesLeft(is);
    // Checked before the resize, so a damaged count cannot cause a huge allocation. The product is
    // taken in 64 bits; when the bytes left are unknown (negative), only kMaxPoints limits the
    // count.
    if (!is || count > kMaxPoints || (left >= 0 && static_cast<std::int64_t>(count) * 34 > left))
        return false;
    m_points.resize(count);
    for (SSamplePoint& p : m_points) {
        p.relativePressure = bin::Read<double>(is);
        p.quantityAdsorbed = bin::Read<double>(is);
        p.quantityDosed = bin::Read<double>(is);
        p.measuredPressure = bin::Read<double>(is);
        p.elapsedMinutes = bin::Read<std::uint16_t>(is);
    }
    // A stored adsorption count above the point count is cut to it. The stream state returned next
    // covers a read that failed inside the loop.
    m_adsorptionCount = std::min<std::size_t>(adsorption, count);
    return static_cast<bool>(is);
}

bool CCollectedDataStandIn::WriteBody(std::ostream& os) const
{
    if (!CollectedDataBase::WriteBody(os))
        return false;
    bin::Write<std::uint64_t>(os, m_sampleId);
    bin::Write<std::uint32_t>(os, static_cast<std::uint32_t>(m_adsorptionCount));
    bin::Write<std::uint32_t>(os, static_cast<std::uint32_t>(m_points.size()));
    for (const SSamplePoint& p : m_points) {
        bin::Write<double>(os, p.relativePressure);
        bin::Write<double>(os, p.quantityAdsorbed);
        bin::Write<double>(os, p.quantityDosed);
        bin::Write<double>(os, p.measuredPressure);
        bin::Write<std::uint16_t>(os, p.elapsedMinutes);
    }
    return static_cast<bool>(os);
}

bool CCollectedDataStandIn::TakeOver(CSubsetFile* file)
{
    return Reload();
}

// On false the set is left as it was; otherwise it receives its own copy of the points.
bool CCollectedDataStandIn::BuildDataSet(SSampleDataSet& set) const
{
    if (m_points.empty())
        return false;
    set.points = m_points;
    set.adsorptionCount = m_adsorptionCount;
    set.densityConversionFactor = 0.0015468; // cm3 STP of nitrogen gas per cm3 of liquid
    return true;
}

void CCollectedDataStandIn::SetPoints(std::vector<SSamplePoint> points, std::size_t adsorptionCount)
{
    m_points = std::move(points);
    // Must follow the move, since the limit is the size of the new list.
    m_adsorptionCount = std::min(adsorptionCount, m_points.size());
}
