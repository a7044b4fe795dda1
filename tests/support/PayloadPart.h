#pragma once
// The smallest real data-file section: its record is the version byte
// followed by a byte payload, under a chosen subset type. Shared by the
// data-file tests, the crash runs and the data-file benchmark.

#include "datafiles/CFileKVI.h"
#include "foundation/BinaryIO.h"

#include <cstdint>
#include <string>
#include <utility>

namespace test {

class CPayloadPart : public CFileKVI {
public:
    CPayloadPart(Hub* hub, std::uint16_t type, std::string payload = {})
        : CFileKVI(hub), m_type(type), m_payload(std::move(payload)) {}

    void SetDefaults() override { m_payload.clear(); }
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(m_payload.size() + 1 + m_extraSize); }
    bool ReadBody(std::istream& is) override
    {
        const std::int64_t left = bin::BytesLeft(is);
        if (left < 0)
            return false;
        m_payload.assign(static_cast<std::size_t>(left), '\0');
        return bin::ReadBytes(is, m_payload.data(), m_payload.size());
    }
    bool WriteBody(std::ostream& os) const override
    {
        bin::WriteBytes(os, m_payload.data(), m_payload.size());
        return static_cast<bool>(os);
    }
    std::uint16_t GetSubsetType() const override { return m_type; }

    std::uint16_t m_type;
    std::string m_payload;
    int m_extraSize = 0; // announces more bytes than it writes
};

} // namespace test
