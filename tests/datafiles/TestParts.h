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
#include "support/PayloadPart.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// A payload section that also answers hub requests as a test tells it.
class CBytesPart : public CPayloadPart {
public:
    using CPayloadPart::CPayloadPart;

    int OnHubRequest(const SHubKey& key, CBaseRequest& request) override
    {
        ++m_requests;
        if (request.GetClass() == 1 && m_answerWithData) {
            auto& data = static_cast<CDataRequest&>(request);
            return Write(data.GetStream()) ? 1 : 0;
        }
        return m_answer;
    }

    int m_answer = 2;
    bool m_answerWithData = false;
    int m_requests = 0;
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
