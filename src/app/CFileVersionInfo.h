#pragma once
// CFileVersionInfo: the program's version texts and numbers. They are
// constants fixed when the program is built (the project's version and its
// product texts), read through the thirteen standard version-string kinds.

#include "foundation/CStr.h"

#include <cstdint>

// The fixed part of a version block.
struct SFixedFileInfo {
    std::uint32_t signature = 0;      // 0xFEEF04BD when valid
    std::uint32_t structVersion = 0;
    std::uint32_t fileVersionMS = 0;  // major << 16 | minor
    std::uint32_t fileVersionLS = 0;  // patch << 16 | build
    std::uint32_t productVersionMS = 0;
    std::uint32_t productVersionLS = 0;
    std::uint32_t flagsMask = 0;
    std::uint32_t flags = 0;
    std::uint32_t os = 0;
    std::uint32_t fileType = 0;
    std::uint32_t fileSubtype = 0;
    std::uint32_t fileDateMS = 0;
    std::uint32_t fileDateLS = 0;
};

class CFileVersionInfo {
public:
    static constexpr std::uint32_t kSignature = 0xFEEF04BDu;

    // The string kinds, in their fixed order.
    enum EString : int {
        kComments = 0,
        kCompanyName,
        kFileDescription,
        kFileVersion,
        kInternalName,
        kLegalCopyright,
        kLegalTrademarks,
        kOriginalFilename,
        kPrivateBuild,
        kProductName,
        kProductVersion,
        kSpecialBuild,
        kOLESelfRegister,
        kStringKinds
    };

    // An empty reader: not valid until opened.
    CFileVersionInfo() = default;

    // Takes the program's own version block; true when valid.
    bool Open();
    void Reset();
    bool IsValid() const { return m_valid; }
    const SFixedFileInfo& GetFixedInfo() const { return m_fixed; }

    // The text of a kind (0..12) cut to size - 1 characters (size counts a
    // terminator, as a buffer would). False for an unknown kind (the text
    // is left as it was), or for a reader that is not valid, a size that is
    // not positive or a kind without a value (the text is then empty).
    bool GetString(int kind, CStr& text, int size) const;
    // Whether the kind has a value (no text is copied).
    bool HasString(int kind) const;

    // The standard name of a kind ("ProductName" for 9); null above 12.
    static const char* GetKindName(int kind);

private:
    const char* Lookup(int kind) const;

    SFixedFileInfo m_fixed;
    bool m_valid = false;
};
