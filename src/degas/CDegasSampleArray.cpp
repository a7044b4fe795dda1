/*
 * Keeps one owned sample and one end flag for each position and turns them into a record and back.
 * ReadBody and WriteBody walk the positions in the same order, so a change to the fields must be
 * made in both and in GetSize. A position out of range is ignored when setting and answered with
 * null or 0 when getting.
 */
#include "degas/CDegasSampleArray.h"

#include "foundation/BinaryIO.h"

namespace {
bool Valid(int position) { return position >= 0 && position < CDegasSampleArray::kPositions; }
} // namespace

std::uint32_t CDegasSampleArray::GetSize() const
{
    // One version byte, then two 16-bit flags around each optional sample: with all slots empty
    // this gives 1 + 12 * (2 + 2) = 49.
    std::uint32_t size = 1;
    for (const auto& sample : m_samples)
        size += 2 + (sample ? sample->GetSize() : 0) + 2;
    return size;
}

bool CDegasSampleArray::ReadBody(std::istream& is)
{
    const bool withEndFlags = GetVersionByte() >= 2;
    for (int p = 0; p < kPositions && is; ++p) {
        const auto present = bin::Read<std::uint16_t>(is);
        if (present == 1 && is) {
            auto sample = std::make_unique<CDegasSample>();
            CDegasSample* raw = sample.get();
            SetSample(p, std::move(sample));
            raw->Read(is);
        }
        // The flag is read after SetSample, which resets it to 0 and would wipe a value stored
        // earlier.
        if (withEndFlags && is)
            m_endFlags[static_cast<std::size_t>(p)] = bin::Read<std::uint16_t>(is);
    }
    return static_cast<bool>(is);
}

bool CDegasSampleArray::WriteBody(std::ostream& os) const
{
    for (int p = 0; p < kPositions && os; ++p) {
        const auto& sample = m_samples[static_cast<std::size_t>(p)];
        bin::Write<std::uint16_t>(os, sample ? 1 : 0);
        if (sample)
            sample->Write(os);
        bin::Write<std::uint16_t>(os, m_endFlags[static_cast<std::size_t>(p)]);
    }
    return os.good();
}

void CDegasSampleArray::SetSample(int position, std::unique_ptr<CDegasSample> sample)
{
    if (!Valid(position))
        return;
    m_samples[static_cast<std::size_t>(position)] = std::move(sample);
    m_endFlags[static_cast<std::size_t>(position)] = 0;
}

CDegasSample* CDegasSampleArray::GetSample(int position) const
{
    return Valid(position) ? m_samples[static_cast<std::size_t>(position)].get() : nullptr;
}

std::uint16_t CDegasSampleArray::GetEndFlag(int position) const
{
    return Valid(position) ? m_endFlags[static_cast<std::size_t>(position)] : 0;
}

void CDegasSampleArray::SetEndFlag(int position, std::uint16_t flag)
{
    if (Valid(position))
        m_endFlags[static_cast<std::size_t>(position)] = flag;
}

void CDegasSampleArray::Clear()
{
    for (auto& sample : m_samples)
        sample.reset();
    m_endFlags.fill(0);
}
