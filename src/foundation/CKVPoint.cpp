/*
 * Registers the point's description during static initialization and implements its arithmetic and
 * stored record. ReadBody and WriteBody must keep the same order: version, x, y.
 */
#include "foundation/CKVPoint.h"

#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"

namespace {

// The point describes itself as one member, its coordinate pair, labelled by
// text 3565; the coordinates are labelled 1 and 2.
[[maybe_unused]] const bool s_kVPointRegistered = NMeta::RegisterType(
    typeid(CKVPoint),
    NMeta::MakeStructDesc(
        {}, {NMeta::MakeMemberEntry(
                 NMeta::MemberAccessor{}, DescriberFromValue(3565),
                 [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                     // The point arrives untyped, so the cast holds only for a CKVPoint. Index 0
                     // gives x and 1 gives y; the returned address points into the point itself.
                     const NMeta::ElementAccessor at = [](const void* point, std::size_t i) -> const void* {
                         return &static_cast<const CKVPoint*>(point)->GetCoord(static_cast<int>(i));
                     };
                     return NMeta::SerializeStructArray(2, at, NMeta::MakeValueSerializerB(),
                                                        NMeta::OneBasedIndexText, desc, parent);
                 })}));

} // namespace

CKVPoint::~CKVPoint() = default;

CKVPoint& CKVPoint::CopyValues(const CKVPoint& other)
{
    x = other.x;
    y = other.y;
    return *this;
}

// For (5, 7) and other (2, 3) the result is (3, 4); neither operand changes.
CKVPoint CKVPoint::Difference(const CKVPoint& other) const
{
    return CKVPoint(x - other.x, y - other.y);
}

void CKVPoint::SetDefaults()
{
    x = 0.0;
    y = 0.0;
}

bool CKVPoint::ReadBody(std::istream& is)
{
    (void)bin::Read<std::uint16_t>(is); // any record version reads alike
    const double newX = bin::Read<double>(is);
    const double newY = bin::Read<double>(is);
    // One check after the reads is enough, since a failed stream stays failed. The locals keep a
    // half-read record from changing only x.
    if (!is)
        return false;
    x = newX;
    y = newY;
    return true;
}

// Writes 2 + 8 + 8 bytes, which must stay equal to kRecordSize. True means the stream accepted
// them, not that they are flushed.
bool CKVPoint::WriteBody(std::ostream& os) const
{
    bin::Write(os, kRecordVersion);
    bin::Write(os, x);
    bin::Write(os, y);
    return os.good();
}
