#pragma once
// A data-container record kept as its stored bytes: the version byte and
// the body, written back unchanged. The script of the conditions and the
// report list of the report options are such records until the script and
// report layers that read them exist, so a file saved in between loses
// nothing of them.

#include "foundation/BinaryIO.h"
#include "foundation/CDataContainer.h"

#include <cstdint>
#include <string>

class CScrRawRecord : public CDataContainer {
public:
    // The body of a record just made (defaults); empty unless given.
    explicit CScrRawRecord(std::string defaultBody = {}) : m_default(std::move(defaultBody)), m_body(m_default) {}

    void SetDefaults() override
    {
        m_body = m_default;
        m_version = 1;
    }
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(m_body.size() + 1); }
    std::uint8_t GetVersion() const override { return m_version; }
    bool CanReadVersion(std::uint8_t) const override { return true; }
    bool ReadBody(std::istream& is) override
    {
        const std::int64_t left = bin::BytesLeft(is);
        if (left < 0 || left > kMaxBytes)
            return false;
        m_version = GetVersionByte();
        m_body.assign(static_cast<std::size_t>(left), '\0');
        return bin::ReadBytes(is, m_body.data(), m_body.size());
    }
    bool WriteBody(std::ostream& os) const override
    {
        bin::WriteBytes(os, m_body.data(), m_body.size());
        return static_cast<bool>(os);
    }

    const std::string& GetBody() const { return m_body; }
    void SetBody(std::uint8_t version, std::string body)
    {
        m_version = version == 0 ? 1 : version;
        m_body = std::move(body);
    }
    bool operator==(const CScrRawRecord& other) const
    {
        return m_version == other.m_version && m_body == other.m_body;
    }

    // A record longer than this is refused (a damaged length).
    static constexpr std::int64_t kMaxBytes = 40'100'000;

private:
    std::string m_default;
    std::string m_body;
    std::uint8_t m_version = 1;
};
