#pragma once
// Small fixtures shared by the data-file tests: a part holding a byte payload
// under a chosen subset type, a file manager stand-in, and access to the
// messages queued by the message channel, and a fixture with a document host.

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileKVI.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileManagerBase.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "foundation/CLogger.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// A section whose record is the version byte followed by its payload.
class CBytesPart : public CFileKVI {
public:
    CBytesPart(Hub* hub, std::uint16_t type, std::string payload = {})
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
    int OnHubRequest(const SHubKey& key, CBaseRequest& request) override
    {
        ++m_requests;
        if (request.GetClass() == 1 && m_answerWithData) {
            auto& data = static_cast<CDataRequest&>(request);
            return Write(data.GetStream()) ? 1 : 0;
        }
        return m_answer;
    }

    std::uint16_t m_type;
    std::string m_payload;
    int m_answer = 2;
    bool m_answerWithData = false;
    int m_requests = 0;
    int m_extraSize = 0; // announces more bytes than it writes
};

class CTestManager : public CFileManagerBase {
public:
    bool ReadSubsetDefault(CFileKVI& part, std::uint16_t id) override
    {
        ++m_defaultReads;
        if (!m_default || m_reading || !m_default->HasSubset(id))
            return false;
        m_reading = true;
        const bool ok = m_default->ReadSubsetDirect(part);
        m_reading = false;
        return ok;
    }
    CSubsetFile* m_default = nullptr;
    int m_defaultReads = 0;
    bool m_reading = false;
};

// The messages waiting in the channel's queue (the log is not opened in tests).
inline std::vector<CLogger::SQueued> TakeMessages()
{
    std::vector<CLogger::SQueued> out = CLogger::Instance().GetQueue();
    CLogger::Instance().Shutdown();
    return out;
}

// A fresh folder and a file manager installed as the document host. The
// message queue is drained before and after each test so that no message
// leaks from one test into the next.
class DocumentHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TakeMessages();
        SetDocumentHost(&m_host);
    }
    void TearDown() override
    {
        SetDocumentHost(nullptr);
        TakeMessages();
    }
    CFileSpec Path(const char* name) const { return CFileSpec(CStr::FromUtf8(m_dir.File(name))); }

    TempDir m_dir;
    CFileManager m_manager{u"5135"_s, true};
    CPlainDocumentHost m_host{&m_manager};
};

} // namespace test
