// The libcurl transport against an HTTPS server on 127.0.0.1 whose
// certificate is made at test time: form fields arrive as typed, the file
// part carries the file, and an untrusted certificate gets no reply.
#include "accounts/CCurlWebTransport.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "support/LoopbackHttpsServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Runs one request on the real event loop; the reply, or none after 20 s.
SWebReply Send(CCurlWebTransport& transport, const SWebRequest& request)
{
    auto reply = std::make_shared<SWebReply>();
    auto done = std::make_shared<bool>(false);
    transport.Start(request, [reply, done](const SWebReply& r) {
        *reply = r;
        *done = true;
    });
    os::GetEventLoop()->RunUntil([done]() { return *done; }, 20000);
    return *reply;
}

TEST(CurlTransport, TalksToTheLoopbackServiceWithEveryValueAsData)
{
    std::unique_ptr<os::IEventLoop> loop = os::CreateQtEventLoop();
    os::SetEventLoop(loop.get());
    test::TempDir dir("porosa-curl");
    test::CLoopbackHttpsServer server(dir.File("ca.pem"), [](const test::CLoopbackHttpsServer::SRequest& r) {
        return r.path == "/api/v1/Instrument/UserAuthenticate"
                   ? std::string(R"({"IsAuthenticated": true, "Success": true, "UserId": 4})")
                   : std::string(R"({"Success": true, "SampleId": 9})");
    });
    ASSERT_TRUE(server.IsRunning());
    CCurlWebTransport transport;
    transport.SetCaFile(dir.File("ca.pem"));

    SWebRequest signIn;
    signIn.method = "POST";
    signIn.url = server.BaseUrl() + "/api/v1/Instrument/UserAuthenticate";
    signIn.formFields = {{"Username", "o\"brien&x=1"}, {"Password", "p w"}};
    signIn.headers = {{"X-API-Token", "tok-9"}};
    signIn.timeoutMs = 15000;
    const SWebReply reply = Send(transport, signIn);
    ASSERT_TRUE(reply.transferred) << reply.error;
    EXPECT_EQ(reply.body, R"({"IsAuthenticated": true, "Success": true, "UserId": 4})");

    ASSERT_TRUE(os::WriteFileAtomic(dir.File("S1.xml"), "<sample id=\"1\"/>"));
    SWebRequest upload;
    upload.method = "POST";
    upload.url = server.BaseUrl() + "/api/v1/Instrument/SampleUpload";
    upload.multipartFields = {{"UserId", "4"}, {"FileComment", "Results"}};
    upload.fileField = "SampleXml";
    upload.filePath = dir.File("S1.xml");
    upload.headers = {{"X-API-Token", "tok-9"}};
    upload.timeoutMs = 15000;
    EXPECT_TRUE(Send(transport, upload).transferred);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].headers.at("x-api-token"), "tok-9");
    EXPECT_EQ(requests[0].headers.at("content-type"), "application/x-www-form-urlencoded");
    // Escaped as data: the quotation mark and the ampersand stay in the name.
    EXPECT_EQ(requests[0].body, "Username=o%22brien%26x%3D1&Password=p%20w");
    EXPECT_NE(requests[1].headers.at("content-type").find("multipart/form-data"), std::string::npos);
    EXPECT_NE(requests[1].body.find("name=\"SampleXml\"; filename=\"S1.xml\""), std::string::npos);
    EXPECT_NE(requests[1].body.find("<sample id=\"1\"/>"), std::string::npos);
    EXPECT_NE(requests[1].body.find("name=\"FileComment\"\r\n\r\nResults"), std::string::npos);

    // A certificate nobody vouches for: no reply, nothing delivered.
    CCurlWebTransport untrusting;
    untrusting.SetCaFile(dir.File("none.pem"));
    EXPECT_FALSE(Send(untrusting, signIn).transferred);
    EXPECT_EQ(server.Requests().size(), 2u);
    // Plain http is refused before anything is sent.
    SWebRequest plain = signIn;
    plain.url = "http://127.0.0.1:1/api";
    EXPECT_FALSE(Send(transport, plain).transferred);
    os::SetEventLoop(nullptr);
}

} // namespace
