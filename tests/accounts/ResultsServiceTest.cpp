// The results service: reply reading, the sign-in request, and the upload's
// steps over a fake transport on the stepped clock.
#include "accounts/CUploadResults.h"
#include "accounts/CWebAccount.h"
#include "accounts/ServiceReplies.h"
#include "accounts/WebTransport.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "support/FakeMessagePresenter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace {

// Keeps every request; each answer is given by the test (Reply) and reaches
// the caller from the loop, as the real transport's.
class CFakeTransport : public IWebTransport {
public:
    int Start(const SWebRequest& request, Done done) override
    {
        const int id = ++m_next;
        requests.push_back(request);
        m_open[id] = std::move(done);
        if (!autoReplies.empty()) {
            const std::string body = autoReplies.front();
            autoReplies.pop_front();
            Reply(id, body);
        }
        return id;
    }
    void Cancel(int id) override { m_open.erase(id); }
    void Reply(int id, const std::string& body, bool transferred = true)
    {
        os::GetEventLoop()->Post([this, id, body, transferred]() {
            auto it = m_open.find(id);
            if (it == m_open.end())
                return;
            Done done = std::move(it->second);
            m_open.erase(it);
            SWebReply reply;
            reply.transferred = transferred;
            reply.status = 200;
            reply.body = body;
            done(reply);
        });
    }
    int LastId() const { return m_next; }
    std::size_t OpenCount() const { return m_open.size(); }
    std::vector<SWebRequest> requests;
    std::deque<std::string> autoReplies;

private:
    int m_next = 0;
    std::map<int, Done> m_open;
};

class CFakeTarget : public IUploadTarget {
public:
    explicit CFakeTarget(std::string path) : m_path(std::move(path)) {}
    std::string GetFilePath() const override { return m_path; }
    std::string ExportXmlText() override { return "<sample/>"; }
    bool StoreUploadRecord(std::uint64_t id, const CTimeStamp& modified) override
    {
        ++*saves;
        *storedId = id;
        *stored = modified;
        return true;
    }
    std::shared_ptr<int> saves = std::make_shared<int>(0);
    std::shared_ptr<std::uint64_t> storedId = std::make_shared<std::uint64_t>(0);
    std::shared_ptr<CTimeStamp> stored = std::make_shared<CTimeStamp>();

private:
    std::string m_path;
};

class ResultsService : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousRoot = os::GetDataRoot();
        os::SetDataRootOverride(m_dir.Path());
        os::GetSettingsFile().Reload();
        os::GetSettingsFile().WriteString("private", "VeltraneEduURL", "  https://results.example.test  ");
        SetWebTransport(&transport);
        GetWebAccount().Reset();
        CUploadResults::SetResultsPageOpener([this](const CStr& page) {
            opened.push_back(page);
            return true;
        });
    }
    void TearDown() override
    {
        loop.Advance(1000);
        CUploadResults::SetResultsPageOpener(nullptr);
        SetWebTransport(nullptr);
        GetWebAccount().Reset();
        os::SetDataRootOverride(m_previousRoot);
        os::GetSettingsFile().Reload();
    }
    // Starts an upload of a sample file in the data root.
    CUploadResults* StartUpload(CFakeTarget*& target)
    {
        auto owned = std::make_unique<CFakeTarget>(m_dir.File("S1.SMP"));
        target = owned.get();
        return CUploadResults::Start(std::move(owned), u"tok-1"_s, 42);
    }

    test::TempDir m_dir{"porosa-service"};
    std::string m_previousRoot;
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    CFakeTransport transport;
    std::vector<CStr> opened;
};

TEST_F(ResultsService, AUserIdCountsOnlyWhenAuthenticatedAndSuccessful)
{
    struct SCase {
        const char* body;
        std::int32_t id;
    };
    const SCase cases[] = {
        {R"({"IsAuthenticated": true, "Success": true, "UserId": 17})", 17},
        {R"({"IsAuthenticated": true, "Success": false, "UserId": 17})", -1},
        {R"({"IsAuthenticated": false, "Success": true, "UserId": 17})", -1},
        {R"({"IsAuthenticated": true, "Success": true})", 0},
        {R"({"IsAuthenticated": true, "Success": true, "UserId": "17"})", -1},
        {R"(// a comment
            {"IsAuthenticated": true, "Success": true, "UserId": 5})",
         5},
        {"<html>not json</html>", -1},
        {"", -1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ParseSignInReply(c.body), c.id) << c.body;
}

TEST_F(ResultsService, TheSignInSendsEachValueAsDataAndKeepsTheAccount)
{
    transport.autoReplies.push_back(R"({"IsAuthenticated": true, "Success": true, "UserId": 8})");
    ASSERT_TRUE(GetWebAccount().SignIn(u"o\"brien & co"_s, u"p\"w --data x"_s, u"DEM-1"_s, u"tok-1"_s));
    EXPECT_EQ(GetWebAccount().GetUserId(), 8);
    ASSERT_EQ(transport.requests.size(), 1u);
    const SWebRequest& r = transport.requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.url, "https://results.example.test/api/v1/Instrument/UserAuthenticate");
    ASSERT_EQ(r.formFields.size(), 3u);
    EXPECT_EQ(r.formFields[0].second, "o\"brien & co");
    EXPECT_EQ(r.formFields[1].second, "p\"w --data x");
    EXPECT_EQ(r.formFields[2].second, "DEM-1");
    ASSERT_EQ(r.headers.size(), 1u);
    EXPECT_EQ(r.headers[0].first, "X-API-Token");
    EXPECT_EQ(r.headers[0].second, "tok-1");

    // A later check does not change the held id, whatever it answers.
    transport.autoReplies.push_back(R"({"IsAuthenticated": false})");
    EXPECT_FALSE(GetWebAccount().CheckSignIn(u"DEM-1"_s, u"tok-1"_s));
    EXPECT_EQ(GetWebAccount().GetUserId(), 8);
    // A token that would end its header line is never sent.
    EXPECT_EQ(GetWebAccount().Authenticate(u"DEM-1"_s, u"tok\r\nX-Other: 1"_s), -1);
    EXPECT_EQ(transport.requests.size(), 2u);
}

TEST_F(ResultsService, WithoutAnHttpsAddressNothingIsSent)
{
    for (const char* address : {"", "   ", "http://results.example.test", "file:///etc/passwd"}) {
        os::GetSettingsFile().WriteString("private", "VeltraneEduURL", address);
        EXPECT_FALSE(GetWebAccount().SignIn(u"ann"_s, u"pw"_s, u"DEM-1"_s, u"tok"_s)) << address;
    }
    EXPECT_TRUE(transport.requests.empty());
}

TEST_F(ResultsService, AnUploadRunsItsStepsAndStoresTheServiceRecord)
{
    test::CFakeMessagePresenter presenter;
    CFakeTarget* target = nullptr;
    CUploadResults* upload = StartUpload(target);
    ASSERT_NE(upload, nullptr);
    // The target goes with the finished upload; its record stays here.
    const auto saves = target->saves;
    const auto storedId = target->storedId;
    const auto stored = target->stored;
    EXPECT_EQ(upload->GetStep(), CUploadResults::kUploadDue);
    std::string xml;
    ASSERT_TRUE(os::ReadWholeFile(m_dir.File("S1.xml"), xml));
    EXPECT_EQ(xml, "<sample/>");

    loop.Advance(100);
    EXPECT_EQ(upload->GetStep(), CUploadResults::kUploadRunning);
    ASSERT_EQ(transport.requests.size(), 1u);
    const SWebRequest& post = transport.requests[0];
    EXPECT_EQ(post.url, "https://results.example.test/api/v1/Instrument/SampleUpload");
    EXPECT_EQ(post.fileField, "SampleXml");
    EXPECT_EQ(post.filePath, m_dir.File("S1.xml"));
    ASSERT_EQ(post.multipartFields.size(), 2u);
    EXPECT_EQ(post.multipartFields[0], (std::pair<std::string, std::string>{"UserId", "42"}));
    EXPECT_EQ(post.multipartFields[1], (std::pair<std::string, std::string>{"FileComment", "Results"}));
    EXPECT_LE(post.timeoutMs, CUploadResults::kTimeLimitMs);

    // An id above 2^31 reaches the fetch path unsigned.
    transport.Reply(transport.LastId(), R"({"Success": true, "SampleId": 3000000000,
                                            "ResultsPage": "https://results.example.test/r/1"})");
    loop.RunPending();
    EXPECT_EQ(upload->GetStep(), CUploadResults::kFetchDue);
    loop.Advance(100);
    EXPECT_EQ(upload->GetStep(), CUploadResults::kFetchRunning);
    ASSERT_EQ(transport.requests.size(), 2u);
    EXPECT_EQ(transport.requests[1].method, "GET");
    EXPECT_EQ(transport.requests[1].url, "https://results.example.test/api/v1/Instrument/getsample/3000000000");

    transport.Reply(transport.LastId(), R"({"Success": true, "Payload": {"ModifiedDate": "2023-05-17T08:30:00"}})");
    loop.RunPending();
    EXPECT_EQ(*saves, 1);
    EXPECT_EQ(*storedId, 3000000000u);
    EXPECT_EQ(stored->Year(), 123);
    EXPECT_EQ(stored->Month(), 4);
    EXPECT_EQ(stored->Day(), 17);
    EXPECT_EQ(stored->Hours(), 8);
    EXPECT_EQ(stored->Minutes(), 30);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], u"https://results.example.test/r/1"_s);
    EXPECT_TRUE(presenter.boxes.empty());
    loop.Advance(200);
    EXPECT_EQ(CUploadResults::CountRunning(), 0u);
}

TEST_F(ResultsService, UploadRepliesDecideFetchBrowserAndMessage)
{
    struct SCase {
        const char* uploadReply;
        bool fetches;
        int opened;
        const char16_t* message; // fed into 3155, or null for no message
    };
    const SCase cases[] = {
        // Success without a results page: the fetch, and no browser.
        {R"({"Success": true, "SampleId": 7})", true, 0, nullptr},
        // A page that is no https address is not opened.
        {R"({"Success": true, "SampleId": 7, "ResultsPage": "C:\\Windows\\calc.exe"})", true, 0, nullptr},
        {R"({"Success": false, "ResponseMessage": "quota exceeded"})", false, 0, u"quota exceeded"},
        {"<html>gateway error</html>", false, 0, u"<None>"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.uploadReply);
        test::CFakeMessagePresenter presenter;
        transport.requests.clear();
        opened.clear();
        CFakeTarget* target = nullptr;
        StartUpload(target);
        loop.Advance(100);
        transport.Reply(transport.LastId(), c.uploadReply);
        loop.RunPending();
        loop.Advance(100);
        EXPECT_EQ(transport.requests.size(), c.fetches ? 2u : 1u);
        if (c.fetches) {
            transport.Reply(transport.LastId(),
                            R"({"Success": true, "Payload": {"ModifiedDate": "2024-01-02T03:04:05"}})");
            loop.RunPending();
        }
        EXPECT_EQ(static_cast<int>(opened.size()), c.opened);
        if (c.message) {
            ASSERT_EQ(presenter.boxes.size(), 1u);
            EXPECT_EQ(presenter.boxes[0].text, (FormatFromResource(3155) % CStr(c.message)).Str());
        }
        loop.Advance(200);
        EXPECT_EQ(CUploadResults::CountRunning(), 0u);
    }
}

// A results page that is no https address is refused with a message that
// names its scheme and host only: what follows them (and a user name and
// password before the host) can carry a session token, and the message
// goes into the program log.
TEST_F(ResultsService, ARefusedResultsPageIsNamedWithoutItsPathQueryOrPassword)
{
    const std::pair<const char*, const char16_t*> cases[] = {
        {"http://results.example.test/r/1?token=s3cret", u"http://results.example.test/..."},
        {"http://user:s3cret@results.example.test", u"http://results.example.test"},
        {"ftp://results.example.test#s3cret", u"ftp://results.example.test/..."},
    };
    for (const auto& [page, shown] : cases) {
        SCOPED_TRACE(page);
        test::CFakeMessagePresenter presenter;
        opened.clear();
        CFakeTarget* target = nullptr;
        StartUpload(target);
        loop.Advance(100);
        transport.Reply(transport.LastId(),
                        std::string(R"({"Success": true, "SampleId": 7, "ResultsPage": ")") + page + "\"}");
        loop.RunPending();
        loop.Advance(100);
        transport.Reply(transport.LastId(), R"({"Success": true, "Payload": {"ModifiedDate": "2024-01-02T03:04:05"}})");
        loop.RunPending();
        EXPECT_TRUE(opened.empty());
        ASSERT_EQ(presenter.boxes.size(), 1u);
        EXPECT_EQ(presenter.boxes[0].text, (FormatFromResource(39410) % CStr(shown)).Str());
        EXPECT_EQ(presenter.boxes[0].text.ToUtf8().find("s3cret"), std::string::npos);
        loop.Advance(200);
    }
}

TEST_F(ResultsService, AfterTheTimeLimitTheFetchIsSkipped)
{
    CFakeTarget* target = nullptr;
    StartUpload(target);
    const std::shared_ptr<int> saves = target->saves; // the target goes with the upload
    loop.Advance(100);
    ASSERT_EQ(transport.requests.size(), 1u);
    // The reply comes after the limit: the fetch step is due too late.
    loop.Advance(CUploadResults::kTimeLimitMs);
    EXPECT_EQ(CUploadResults::CountRunning(), 0u);
    EXPECT_EQ(transport.OpenCount(), 0u);
    transport.Reply(1, R"({"Success": true, "SampleId": 7})");
    loop.Advance(200);
    EXPECT_EQ(transport.requests.size(), 1u);
    EXPECT_EQ(*saves, 0);
}

TEST_F(ResultsService, AModificationDateBecomesABrokenDownStamp)
{
    CTimeStamp stamp;
    ASSERT_TRUE(ParseModifiedDate("2023-05-17T08:30:00", stamp));
    EXPECT_EQ(stamp.GetTime64(), [] {
        std::tm tm{};
        tm.tm_year = 123;
        tm.tm_mon = 4;
        tm.tm_mday = 17;
        tm.tm_hour = 8;
        tm.tm_min = 30;
        tm.tm_isdst = -1;
        return static_cast<std::int64_t>(std::mktime(&tm));
    }());
    EXPECT_EQ(stamp.GetText(), u"05/17/23 08:30:00"_s);
    for (const char* bad : {"", "2023-05-17", "2023-13-17T08:30:00", "1899-05-17T08:30:00", "garbage"}) {
        EXPECT_FALSE(ParseModifiedDate(bad, stamp)) << bad;
        EXPECT_TRUE(stamp.IsNull());
    }
}

} // namespace
