#include "scripttest/CScrConditionsScript.h"

#include "foundation/BinaryIO.h"

#include <sstream>

CScrConditionsScript& CScrConditionsScript::operator=(const CScrConditionsScript& other)
{
    if (this != &other) {
        CScrAnlScript::operator=(other);
        m_unread = other.m_unread;
        m_unreadVersion = other.m_unreadVersion;
        m_unreadBody = other.m_unreadBody;
    }
    return *this;
}

void CScrConditionsScript::SetDefaults()
{
    CScrAnlScript::SetDefaults();
    m_unread = false;
    m_unreadBody.clear();
}

std::uint8_t CScrConditionsScript::GetVersion() const
{
    return HoldsUnreadBytes() ? m_unreadVersion : CScrAnlScript::GetVersion();
}

std::uint32_t CScrConditionsScript::GetSize() const
{
    return HoldsUnreadBytes() ? static_cast<std::uint32_t>(m_unreadBody.size() + 1) : CScrAnlScript::GetSize();
}

bool CScrConditionsScript::ReadBody(std::istream& is)
{
    const std::int64_t left = bin::BytesLeft(is);
    if (left < 0 || left > kMaxBytes)
        return false;
    std::string body(static_cast<std::size_t>(left), '\0');
    if (!bin::ReadBytes(is, body.data(), body.size()))
        return false;
    m_unread = false;
    m_unreadBody.clear();
    const std::uint8_t version = GetVersionByte();
    if (version <= CScrAnlScript::GetVersion()) {
        std::istringstream script(body, std::ios::binary);
        if (CScrAnlScript::ReadBody(script))
            return true;
    }
    CScrAnlScript::SetDefaults();
    m_unread = true;
    m_unreadVersion = version;
    m_unreadBody = std::move(body);
    return true;
}

bool CScrConditionsScript::WriteBody(std::ostream& os) const
{
    if (!HoldsUnreadBytes())
        return CScrAnlScript::WriteBody(os);
    bin::WriteBytes(os, m_unreadBody.data(), m_unreadBody.size());
    return static_cast<bool>(os);
}

std::string CScrConditionsScript::GetBody() const
{
    std::ostringstream os(std::ios::binary);
    WriteBody(os);
    return os.str();
}

void CScrConditionsScript::SetBody(std::uint8_t version, std::string body)
{
    std::string record(1, static_cast<char>(version == 0 ? 1 : version));
    record += body;
    std::istringstream is(record, std::ios::binary);
    Read(is);
}
