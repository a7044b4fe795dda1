/*
 * Answers version queries from constants built into the program, without reading any file. Open
 * fills the numeric record and sets the valid flag that Lookup checks, so before Open and after
 * Reset both HasString and GetString fail. A kind is a plain index shared by the name table and
 * the value table.
 */
#include "app/CFileVersionInfo.h"

#include "app/VersionConstants.inc"

namespace {

// Entries pair by position with kValues, so a kind added or moved here needs the same change
// there.
const char* const kKindNames[CFileVersionInfo::kStringKinds] = {
    "Comments",       "CompanyName",   "FileDescription", "FileVersion",      "InternalName",
    "LegalCopyright", "LegalTrademarks", "OriginalFilename", "PrivateBuild", "ProductName",
    "ProductVersion", "SpecialBuild",  "OLESelfRegister",
};

// The values of the program's version block; null: the block has no such
// string.
const char* const kValues[CFileVersionInfo::kStringKinds] = {
    "Control and data reduction of the gas-adsorption analyzer", // Comments
    "The Porosa developers",                                     // CompanyName
    "Porosa gas-adsorption analyzer program",                    // FileDescription
    POROSA_VERSION_TEXT,                                         // FileVersion
    "porosa",                                                    // InternalName
    "Copyright the Porosa developers",                           // LegalCopyright
    nullptr,                                                     // LegalTrademarks
    "porosa",                                                    // OriginalFilename
    nullptr,                                                     // PrivateBuild
    "Porosa",                                                    // ProductName
    POROSA_VERSION_TEXT,                                         // ProductVersion
    nullptr,                                                     // SpecialBuild
    nullptr,                                                     // OLESelfRegister
};

} // namespace

bool CFileVersionInfo::Open()
{
    // Fields not assigned below go back to their defaults.
    Reset();
    m_fixed.signature = kSignature;
    m_fixed.structVersion = 0x00010000;
    // Major takes the high 16 bits and minor the low 16: 2 and 5 would give 0x00020005. A minor
    // above 65535 would spill into the major half.
    m_fixed.fileVersionMS = (POROSA_VERSION_MAJOR << 16) | POROSA_VERSION_MINOR;
    m_fixed.fileVersionLS = static_cast<std::uint32_t>(POROSA_VERSION_PATCH) << 16;
    m_fixed.productVersionMS = m_fixed.fileVersionMS;
    m_fixed.productVersionLS = m_fixed.fileVersionLS;
    m_fixed.flagsMask = 0x3F;
    m_fixed.fileType = 1; // an application
    m_valid = m_fixed.signature == kSignature;
    return m_valid;
}

void CFileVersionInfo::Reset()
{
    m_fixed = SFixedFileInfo();
    m_valid = false;
}

const char* CFileVersionInfo::GetKindName(int kind)
{
    // Needs no Open, unlike the value lookups; an index out of range gives null.
    return kind >= 0 && kind < kStringKinds ? kKindNames[kind] : nullptr;
}

const char* CFileVersionInfo::Lookup(int kind) const
{
    if (kind < 0 || kind >= kStringKinds || !m_valid)
        return nullptr;
    // Null here means the kind is known but has no value, which HasString reports as false.
    return kValues[kind];
}

bool CFileVersionInfo::HasString(int kind) const
{
    return Lookup(kind) != nullptr;
}

bool CFileVersionInfo::GetString(int kind, CStr& text, int size) const
{
    // A kind that names no version string leaves the caller's text alone;
    // any other failure leaves it empty.
    if (kind < 0 || kind >= kStringKinds)
        return false;
    text = CStr();
    if (!m_valid || size <= 0)
        return false;
    const char* value = Lookup(kind);
    if (!value)
        return false;
    CStr full = CStr::FromUtf8(value);
    // At most size - 1 characters are kept: with size 5, "porosa" becomes "poro". Shortening still
    // counts as success, and size 1 returns true with an empty text.
    text = full.GetLength() > size - 1 ? full.Left(size - 1) : full;
    return true;
}
