#pragma once
// Tag bases of the reflection layer.
//
// They carry no members and no virtual operations; deriving from one only
// marks a class for the generic code of the reflection layer (NMeta.h):
// IsDataContainer marks every data record, IsIterable the table templates
// whose rows can be walked with begin() and end().

namespace NMeta {

struct IsDataContainer {};
struct IsIterable {};

} // namespace NMeta
