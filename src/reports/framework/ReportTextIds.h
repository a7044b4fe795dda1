#pragma once
// Resource texts that several report builders write: "Yes"/"No" of switch
// listings and the sample-file label of report headers.

namespace reporttext {

inline constexpr int kTextYes = 1480;
inline constexpr int kTextNo = 1481;
inline constexpr int kTextSampleFile = 2183;

} // namespace reporttext
