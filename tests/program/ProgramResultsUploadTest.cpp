// Option switch 21 in the running program: the demonstration unit's start
// signs in to the results service (an HTTPS server on 127.0.0.1) with the
// credentials file's account, and a finished sample uploads, its file then
// holding the service's id and modification date beside a change the user
// saved while the upload ran. An analysis finished on
// the unit hands its sample over to the upload with the unit's own token.
#include "ProgramAnalysisSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "datafiles/CCredentialStore.h"
#include "accounts/CCurlWebTransport.h"
#include "accounts/CUploadResults.h"
#include "accounts/CWebAccount.h"
#include "accounts_ui/CTestPasswordDlg.h"
#include "analysis/AnalysisSampleParts.h"
#include "analysis/CAnalysisController.h"
#include "app/CMainFrameBase.h"
#include "datafiles/CFileSubsystem.h"
#include "instrument/CCommInstInitBase.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstrumentTestSupport.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "instrument_ui/CSchedStartOrNotDlg.h"
#include "link/CCommDataLink.h"
#include "datafiles/CollectedDataBase.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstConfig5130.h"
#include "platform/os/Files.h"
#include "sample/CGasAdsSample.h"
#include "support/LoopbackHttpsServer.h"
#include "support/TempDir.h"

#include <chrono>
#include <thread>

namespace {

// Both tests set this switch through PrepareUploadUnit and clear it after their run. It is
// process-wide, so a switch left on would change how the units of later tests start.
constexpr int kUploadSwitch = 21;

// Switch 21, the service's address, the web account and the unit's upload
// token in the credentials file, and the unit's firmware: what a unit needs
// to sign in at its start.
void PrepareUploadUnit(const CInstConfig5130& unit, const std::string& serviceUrl, const std::string& login,
                       const std::string& token)
{
    // The switch must be on before the unit starts, since the sign-in belongs to that start. The
    // helper is therefore called at the top of the program body, before the loop is advanced.
    SetOptionKey(kUploadSwitch);
    os::GetSettingsFile().WriteString("private", "VeltraneEduURL", serviceUrl);
    CCredentialStore& store = GetCredentialStore();
    ASSERT_TRUE(store.WriteString("private", "WEBLogin", login));
    ASSERT_TRUE(store.WriteString("private", "WEBPassword", "s3cret"));
    // The account is stored once under "private", but the token goes under the unit's own section,
    // so each unit can carry a different one. The token checks at the end of both tests depend on
    // this.
    ASSERT_TRUE(store.WriteString(unit.GetSectionName().ToUtf8(), "XAPIToken", token));
    os::CreateDirectories(unit.GetHardwareFolder());
    ASSERT_TRUE(os::WriteFileAtomic(unit.GetFirmwareFileSpec(),
                                    test::ReadFileBytes(progtest::SourceFile("resources/porosa.BIN"))));
}

TEST(ProgramResultsUpload, AFinishedSampleUploadsToTheServiceWithSwitch21)
{
    test::TempDir certs("porosa-upload-ca");
    // Replies are chosen by exact path. The getsample path contains the id that the upload reply
    // gave out, so a client asking with a wrong id gets the "unknown call" answer and no date.
    test::CLoopbackHttpsServer server(certs.File("ca.pem"), [](const test::CLoopbackHttpsServer::SRequest& r) {
        if (r.path == "/api/v1/Instrument/UserAuthenticate")
            return std::string(R"({"IsAuthenticated": true, "Success": true, "UserId": 77})");
        // The id is above 2147483647 on purpose of range: held in a signed 32-bit integer,
        // 4000000001 would come back as -294967295 and the id check below would fail.
        if (r.path == "/api/v1/Instrument/SampleUpload")
            return std::string(R"({"Success": true, "SampleId": 4000000001})");
        if (r.path == "/api/v1/Instrument/getsample/4000000001")
            return std::string(R"({"Success": true, "Payload": {"ModifiedDate": "2023-05-17T08:30:00"}})");
        return std::string(R"({"Success": false, "ResponseMessage": "unknown call"})");
    });
    ASSERT_TRUE(server.IsRunning());
    auto* curl = dynamic_cast<CCurlWebTransport*>(&GetWebTransport());
    ASSERT_NE(curl, nullptr) << "the program talks to the service through libcurl";
    // The transport gets the same ca.pem path as the server, so it can verify the loopback
    // certificate. This has to precede RunProgram because the first request is sent during the
    // unit's start.
    curl->SetCaFile(certs.File("ca.pem"));
    // The account and sign-in state outlive a single program run. Clearing them makes this run
    // sign in afresh, so user id 77 and the first recorded request belong to it.
    GetWebAccount().Reset();
    ResetWebSignIn();

    // A failed ASSERT inside the lambda returns from the lambda alone. The flag is set on its last
    // line, so the check after the run shows whether the whole body was carried out.
    bool ran = false;
    std::string samplePath;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::CDialogAnswers answers;
        CInstConfig5130 unit(1);
        // The login holds a space and two quotation marks, so it must survive both the credentials
        // file and the request's encoding: analyst "one" has to arrive as analyst%20%22one%22.
        PrepareUploadUnit(unit, server.BaseUrl(), "analyst \"one\"", "unit-1-token");
        // An ASSERT that fails in the helper leaves only the helper, so the caller has to look for
        // the failure itself before going on.
        if (::testing::Test::HasFatalFailure())
            return;

        // The unit starts only once the service accepted the account.
        CInstrumentSystemBase* system = nullptr;
        // The wait ends as soon as the system exists. The bound of 1200 steps turns a refused
        // sign-in into the failed assertion below instead of an endless loop.
        for (int step = 0; step < 1200 && !system; ++step) {
            loop.Advance(100);
            ui::ProcessEvents();
            system = CInitStartupType::Get(0).GetSystem(0);
        }
        ASSERT_NE(system, nullptr) << "the unit did not start with switch 21";
        EXPECT_EQ(GetWebAccount().GetUserId(), 77);

        // A finished sample (as the analysis hands it over).
        samplePath = os::GetDataRoot() + "/UPLOAD.SMP";
        ASSERT_TRUE(synth::SaveFixtureAs(samplePath));
        std::shared_ptr<CGasAdsSample> sample =
            NewGasAdsSample(CFileSpec(CStr::FromUtf8(samplePath)), accessvalue::kEditable);
        ASSERT_TRUE(sample && sample->IsAttached());
        ASSERT_TRUE(GetWebAccount().StartUpload(sample, u"unit-1-token"_s));
        // While the upload runs, the user opens the file and saves a change:
        // the service's record must go into the file as saved, not into the
        // copy the upload held.
        {
            // The test does not advance the loop between StartUpload and this save. The inner
            // scope closes the edited sample again before the waiting loop starts.
            std::unique_ptr<CGasAdsSample> edited = NewGasAdsSample(CFileSpec(CStr::FromUtf8(samplePath)),
                                                                    accessvalue::kEdit);
            ASSERT_TRUE(edited && edited->IsAttached());
            edited->SetDescription(u"changed while uploading"_s);
            // The empty file spec names no new target: the sample is saved to the file it was
            // opened from, which is the one reread below.
            ASSERT_TRUE(edited->SaveAs(CFileSpec()));
        }
        // The exchange with the server takes real time, which advancing the test loop does not
        // provide. The 1 ms sleep gives it at least 3 seconds over 3000 steps.
        for (int step = 0; step < 3000 && CUploadResults::CountRunning() > 0; ++step) {
            loop.Advance(20);
            ui::ProcessEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(CUploadResults::CountRunning(), 0u);
        // The test drops its own copy before rereading, so the checks below look at what the file
        // holds.
        sample.reset();
        // The sample file holds the service's record.
        std::unique_ptr<CGasAdsSample> reread = NewGasAdsSample(CFileSpec(CStr::FromUtf8(samplePath)), accessvalue::kRead);
        ASSERT_TRUE(reread && reread->GetCollectedData());
        const CollectedDataBase& collected = *reread->GetCollectedData();
        EXPECT_EQ(collected.GetUploadId(), 4000000001);
        // Years count from 1900 and months from 0, as in the C struct tm. "2023-05-17T08:30:00"
        // must therefore read as year 123, month 4, day 17, and the hour is expected unshifted.
        EXPECT_EQ(collected.GetUploadTime().Year(), 2023 - 1900);
        EXPECT_EQ(collected.GetUploadTime().Month(), 5 - 1);
        EXPECT_EQ(collected.GetUploadTime().Day(), 17);
        EXPECT_EQ(collected.GetUploadTime().Hours(), 8);
        EXPECT_EQ(collected.GetUploadTime().Minutes(), 30);
        EXPECT_EQ(reread->GetDescription(), u"changed while uploading"_s) << "the user's save was kept";
        EXPECT_TRUE(os::FileExists(os::GetDataRoot() + "/UPLOAD.xml"));
        reread.reset();
        // The streamed front() is evaluated only when the expectation fails, that is, when there
        // is at least one box, so it is not called on an empty list.
        EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);

    const auto requests = server.Requests();
    // Exactly three requests are expected: sign-in, upload, and the query for the modification
    // date. A repeated sign-in or a second upload would raise the count. The assertion also guards
    // the indexing below.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "/api/v1/Instrument/UserAuthenticate");
    // The user name with its quotation marks, as data.
    EXPECT_NE(requests[0].body.find("Username=analyst%20%22one%22"), std::string::npos) << requests[0].body;
    // This is the sign-in request, sent before StartUpload received its token argument, so the
    // value has to come from the credentials file.
    EXPECT_EQ(requests[0].headers.at("x-api-token"), "unit-1-token");
    // In a multipart body an empty line separates a part's headers from its value. The 77 is the
    // id from the sign-in reply, carried over into the upload.
    EXPECT_NE(requests[1].body.find("name=\"UserId\"\r\n\r\n77"), std::string::npos);
    EXPECT_NE(requests[1].body.find("filename=\"UPLOAD.xml\""), std::string::npos);
    EXPECT_EQ(requests[2].method, "GET");

    ClearOptionKey(kUploadSwitch);
    // The transport outlives this test but the temporary folder does not, so the path into that
    // folder is removed from it.
    curl->SetCaFile(std::string());
    GetWebAccount().Reset();
    ResetWebSignIn();
    CInitStartupType::CloseAllSystems();
    CInitStartupType::ShutdownAtExit();
}

TEST(ProgramResultsUpload, AnAnalysisFinishedWithSwitch21UploadsItsSampleWithTheUnitsToken)
{
    test::TempDir certs("porosa-analysis-upload-ca");
    test::CLoopbackHttpsServer server(certs.File("ca.pem"), [](const test::CLoopbackHttpsServer::SRequest& r) {
        // User id, sample id and date differ from those of the first test, so values left over
        // from it cannot satisfy the checks here.
        if (r.path == "/api/v1/Instrument/UserAuthenticate")
            return std::string(R"({"IsAuthenticated": true, "Success": true, "UserId": 78})");
        if (r.path == "/api/v1/Instrument/SampleUpload")
            return std::string(R"({"Success": true, "SampleId": 4000000002})");
        if (r.path == "/api/v1/Instrument/getsample/4000000002")
            return std::string(R"({"Success": true, "Payload": {"ModifiedDate": "2024-02-29T23:59:00"}})");
        return std::string(R"({"Success": false, "ResponseMessage": "unknown call"})");
    });
    ASSERT_TRUE(server.IsRunning());
    auto* curl = dynamic_cast<CCurlWebTransport*>(&GetWebTransport());
    ASSERT_NE(curl, nullptr);
    curl->SetCaFile(certs.File("ca.pem"));
    GetWebAccount().Reset();
    ResetWebSignIn();

    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::CDialogAnswers answers;
        CInstConfig5130 unit(1);
        PrepareUploadUnit(unit, server.BaseUrl(), "analyst", "unit-1-analysis-token");
        if (::testing::Test::HasFatalFailure())
            return;
        CInstrumentSystem5130* system = nullptr;
        for (int step = 0; step < 1200 && !system; ++step) {
            loop.Advance(100);
            ui::ProcessEvents();
            // The concrete type is needed for the configuration and controllers used below.
            // Casting a null pointer gives null, so the loop simply continues until the unit
            // exists.
            system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
        }
        ASSERT_NE(system, nullptr) << "the unit did not start with switch 21";
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        progtest::Settle(loop, 10);

        // Unit 1 > Standard Analysis, the sample on port 1, Start.
        const std::string samplePath = progtest::MakeNitrogenSampleAt(os::GetDataRoot() + "/ANALYSED.SMP");
        // The command number is an offset from the base held in this unit's configuration, so it
        // addresses this unit's menu.
        frame->OnCommand(static_cast<unsigned>(system->GetConfig()->GetCommandBase() + 30), 0);
        progtest::Settle(loop, 10);
        CStandardAnalysisController* standard = nullptr;
        for (const auto& c : system->GetControllers())
            if (auto* s = dynamic_cast<CStandardAnalysisController*>(c.get()))
                standard = s;
        ASSERT_TRUE(standard && !standard->GetPortControllers().empty());
        CAnalysisWizard& wizard = standard->GetPortControllers().front()->GetWizard();
        ASSERT_TRUE(wizard.AssignFile(0, CStr::FromUtf8(samplePath)));
        wizard.OnButton1();
        progtest::Settle(loop);
        // Without this check, a start that failed would end the next loop at once and show up only
        // as a wrong final state.
        ASSERT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning);
        // The loop waits for the running state to end, not for the review state, so an analysis
        // that stops elsewhere is caught immediately by the assertion after it.
        for (int step = 0; step < 3000 && wizard.GetStateId() == CAnalysisWizard::kStateRunning; ++step) {
            loop.Advance(100);
            ui::ProcessEvents();
        }
        ASSERT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateReview);
        wizard.OnButton3();
        // CountRunning alone is not enough: it is also 0 before the upload has begun. Three
        // requests show that the date query was sent, and the running count then covers the work
        // after it.
        for (int step = 0; step < 3000 && (server.Requests().size() < 3 || CUploadResults::CountRunning() > 0);
             ++step) {
            loop.Advance(20);
            ui::ProcessEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(CUploadResults::CountRunning(), 0u);

        // The analysed file holds its points and the service's record.
        std::unique_ptr<CGasAdsSample> reread =
            NewGasAdsSample(CFileSpec(CStr::FromUtf8(samplePath)), accessvalue::kRead);
        ASSERT_TRUE(reread && reread->GetCollectedData());
        EXPECT_EQ(reread->GetCollectedData()->GetUploadId(), 4000000002);
        EXPECT_EQ(reread->GetCollectedData()->GetUploadTime().Day(), 29);
        CGasAdsCollectedData* data = AnalysisCollectedOf(*reread);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetPointCount(), 6u);
        reread.reset();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);

    const auto requests = server.Requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "/api/v1/Instrument/UserAuthenticate");
    EXPECT_EQ(requests[1].path, "/api/v1/Instrument/SampleUpload");
    const auto token = requests[1].headers.find("x-api-token");
    ASSERT_NE(token, requests[1].headers.end()) << "the upload went without a token";
    // The test never passes this token to an upload itself; it only stores it under the unit's
    // section. Finding it here shows that the analysis supplied it.
    EXPECT_EQ(token->second, "unit-1-analysis-token") << "the measuring unit's token";
    EXPECT_NE(requests[1].body.find("filename=\"ANALYSED.xml\""), std::string::npos);

    ClearOptionKey(kUploadSwitch);
    curl->SetCaFile(std::string());
    GetWebAccount().Reset();
    ResetWebSignIn();
    CInitStartupType::CloseAllSystems();
    CInitStartupType::ShutdownAtExit();
    // These factories and the link timeout are process-wide too. Empty factories and a fixed
    // timeout keep this run's instrument setup from reaching later tests.
    CInstrumentSimpleController::SetFrameFactory({});
    CCommInstInitBase::SetViewFactory({});
    CScheduledStart::SetViewFactory({});
    SetAnalysisControllerFactory({});
    CCommDataLink::SetRetransmitTimeout(2000);
    insttest::ResetUnits();
}

} // namespace
