#pragma once
// A file section of a chosen type and version whose body is written as the
// test gives it: older or damaged layouts, made byte by byte.

#include "datafiles/CFileKVI.h"
#include "foundation/BinaryIO.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

namespace test {

class CRawBodySection : public CFileKVI {
public:
    CRawBodySection(std::uint16_t type, std::uint8_t version, std::string body)
        : CFileKVI(nullptr), m_type(type), m_version(version), m_body(std::move(body))
    {
    }
    std::uint16_t GetSubsetType() const override { return m_type; }
    std::uint8_t GetVersion() const override { return m_version; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(m_body.size() + 1); }
    bool ReadBody(std::istream&) override { return false; }
    bool WriteBody(std::ostream& os) const override
    {
        bin::WriteBytes(os, m_body.data(), m_body.size());
        return os.good();
    }

private:
    std::uint16_t m_type;
    std::uint8_t m_version;
    std::string m_body;
};

} // namespace test
