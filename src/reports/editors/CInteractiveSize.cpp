/*
 * Loads a frame size from the settings and writes the last one back when it changed.
 * GetInitialSize reads the stored text, OnSizeChanged only updates memory, and Close does the
 * single write. The destructor also calls Close, which uses the settings reference, so the
 * settings object must outlive this one.
 */
#include "reports/editors/CInteractiveSize.h"

#include "platform/os/CIniFile.h"

#include <cstdio>

namespace {
constexpr const char* kPrivateSection = "private";
constexpr std::size_t kMaxSizeText = 512;
} // namespace

CInteractiveSize::CInteractiveSize(os::CIniFile& settings, std::string key, SInteractiveSize defaultSize)
    : m_settings(settings), m_key(std::move(key)), m_default(defaultSize)
{
}

CInteractiveSize::~CInteractiveSize()
{
    Close();
}

bool CInteractiveSize::ParseSize(const std::string& text, SInteractiveSize& size)
{
    if (text.empty() || text.size() > kMaxSizeText)
        return false;
    int cx = 0, cy = 0;
    // Text after the second number is ignored, and %i also takes octal and hexadecimal forms, so
    // "010 20" reads as 8 x 20.
    if (std::sscanf(text.c_str(), "%i %i", &cx, &cy) != 2 || cx < 1 || cy < 1)
        return false;
    size = {cx, cy};
    return true;
}

SInteractiveSize CInteractiveSize::ReadStored(SInteractiveSize fallback) const
{
    SInteractiveSize size = fallback;
    if (!ParseSize(m_settings.GetString(kPrivateSection, m_key), size))
        return fallback;
    return size;
}

SInteractiveSize CInteractiveSize::GetInitialSize() const
{
    if (m_key.empty())
        return m_default;
    return ReadStored(m_default);
}

void CInteractiveSize::OnSizeChanged(int cx, int cy)
{
    m_remembered = {cx, cy};
}

void CInteractiveSize::Close()
{
    if (m_closed)
        return;
    // Set before the early returns below, so a size reported after Close is not written, even by
    // the destructor.
    m_closed = true;
    if (m_key.empty() || m_remembered == SInteractiveSize{})
        return;
    // Compared with the stored text read as a size, 0 x 0 when none: an
    // unreadable stored text is replaced by the size the user left.
    std::string stored = m_settings.GetString(kPrivateSection, m_key);
    SInteractiveSize old;
    if (!ParseSize(stored, old))
        old = {};
    if (old == m_remembered)
        return;
    // Two 32-bit numbers of at most 11 characters, a space and the end mark need 24.
    char text[32];
    std::snprintf(text, sizeof text, "%i %i", m_remembered.cx, m_remembered.cy);
    m_settings.WriteString(kPrivateSection, m_key, text);
}
