// A degas port's record of the sample it degasses.

#include "SampleFixture.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/Clock.h"
#include "platform/os/WriteFaults.h"
#include "sample/CSampleLog.h"
#include "sample/CPrendaluxSampleGas.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

#include <sys/stat.h>

namespace {

// Checks how a degas port attaches a sample file, records a run in it and lets it go again. A test
// first writes sample files with a chosen status, then attaches them to ports and looks at the
// port, the message queue and the file on the disk. The stepped clock makes the start and log
// times exact. Messages are taken just before the step under test, so that those left by the setup
// are not counted.
class DegasLinkTest : public test::SampleFixture {
protected:
    void SetUp() override
    {
        SampleFixture::SetUp();
        RegisterGasAdsSubsetFactories(false);
        os::SetClock(&m_clock);
    }
    void TearDown() override
    {
        // The clock is a member of this fixture, so it is unhooked before the fixture is
        // destroyed.
        os::SetClock(nullptr);
        ClearSubsetFactories();
        SampleFixture::TearDown();
    }
    // The sample is local, so it is gone before a port attaches the file. The ASSERT leaves only
    // this helper: after a failed save the calling test still goes on.
    void MakeSampleFile(const char* name, std::uint16_t status)
    {
        auto sample = NewSample(name);
        sample->SetStatus(status);
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }

    os::CSteppedClock m_clock{0, 1700000000};
};

TEST_F(DegasLinkTest, DegasRunIsLoggedIntoTheSample)
{
    MakeSampleFile("port1.SMP", 8);
    CPrendaluxSampleGas port;
    ASSERT_TRUE(port.AttachSample(Path("port1.SMP")));
    CGasAdsSample* attached = port.GetSample();
    EXPECT_TRUE(port.AttachSample(Path("port1.SMP")));
    EXPECT_EQ(port.GetSample(), attached) << "the attached file is not reopened";

    CDegasCond conditions(&m_manager, Path("run.DEG"), accessvalue::kEdit);
    conditions.HoldTime = 240;
    port.ApplyDegasConditions(conditions);
    ASSERT_TRUE(port.HasSample());
    EXPECT_EQ(port.GetStartTime(), 1700000000u);
    EXPECT_EQ(port.GetDegasCond()->HoldTime, 240);
    EXPECT_EQ(port.GetSample()->GetInfo()->GetDegasFlag(), 1);
    EXPECT_EQ(port.GetSample()->GetStatus(), CPrendaluxSampleGas::kStatusDegassing);

    m_clock.Advance(5000);
    // The entry is timed from the start of the run and not from the clock, which has moved on:
    // minute 30 is 1800 seconds, which gives 1700001800.
    EXPECT_TRUE(port.LogAtMinute(30, u"heating done"_s));
    const auto& entries = dynamic_cast<CSampleLog&>(*port.GetSample()->GetSampleLog()).GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].time.GetTime64(), 1700000000 + 1800);

    // The record keeps the path; reading it re-attaches the running sample.
    std::ostringstream os;
    ASSERT_TRUE(port.Write(os));
    // The record in the stream was written while the run was on, so finishing here does not change
    // it. The file is then left with status 64, and reading the record attaches it again and sets
    // the status to 2.
    port.FinishDegas();
    EXPECT_FALSE(port.HasSample());
    {
        CSubsetFile file(nullptr, Path("port1.SMP"), SHubKey(), 3);
        EXPECT_EQ(file.GetAttribute(3), u"64"_s);
    }
    CPrendaluxSampleGas again;
    std::istringstream is(os.str());
    ASSERT_TRUE(again.Read(is));
    ASSERT_TRUE(again.HasSample());
    EXPECT_EQ(again.GetSample()->GetStatus(), 2);
}

// A degas goes on when the sample file cannot be written, but the user is
// told once, with the file and the cause: the file does not show the run.
TEST_F(DegasLinkTest, AFailedSampleSaveDuringADegasIsToldWithTheFileAndTheCause)
{
    enum class EStep { Start, Log, Finish };
    struct SCase {
        const char* name;
        EStep failing;
        bool diskFull;
        EMessageKind kind; // of the one report when the disk is full
        bool logged;       // the log entry is in the file
    };
    const SCase cases[] = {
        {"start saves", EStep::Start, false, EMessageKind::Error, true},
        // The sample is not held for the run: nothing more is written to it.
        {"start, disk full", EStep::Start, true, EMessageKind::Error, false},
        {"log entry, disk full", EStep::Log, true, EMessageKind::NoticeOnce, false},
        {"finish, disk full", EStep::Finish, true, EMessageKind::NoticeOnce, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSampleFile("full.SMP", 8);
        CDegasCond conditions(&m_manager, Path("full.DEG"), accessvalue::kEdit);
        CPrendaluxSampleGas port;
        ASSERT_TRUE(port.AttachSample(Path("full.SMP")));
        const CFileSpec path = port.GetSample()->GetFileSpec();
        test::TakeMessages();
        // Faults are cleared before each step, so only the chosen step meets the full disk. In the
        // "start, disk full" case the log step runs without a fault; its false answer comes from
        // the sample no longer being held.
        auto fail = [&](EStep step) {
            os::ClearWriteFaults();
            if (c.failing != step || !c.diskFull)
                return;
            os::SWriteFaultPlan plan;
            // The first write fails and so does every later one, so trying again within the step
            // cannot succeed.
            plan.failAt = 1;
            plan.failFromThenOn = true;
            plan.error = ENOSPC;
            os::SetWriteFaultPlan(plan);
        };
        fail(EStep::Start);
        port.ApplyDegasConditions(conditions);
        fail(EStep::Log);
        EXPECT_EQ(port.LogNow(u"heating"_s), c.logged);
        fail(EStep::Finish);
        port.FinishDegas();
        os::ClearWriteFaults();

        // The report has to begin with this text, which names the sample file, and to hold the
        // text for ENOSPC somewhere after it.
        const CStr told = CFormat(CStr(CPrendaluxSampleGas::kMessageNotSaved)) % path.GetFullPath();
        int reports = 0;
        for (const auto& m : test::TakeMessages()) {
            // The conditions' own file is told apart.
            if (m.kind == EMessageKind::LogOnly || m.text.Find(Path("full.DEG").GetFullPath()) == 0)
                continue;
            ++reports;
            EXPECT_EQ(m.kind, c.kind);
            EXPECT_EQ(m.text.Find(told), 0) << m.text.ToUtf8();
            EXPECT_NE(m.text.Find(CUserMessage::ErrnoReportText(ENOSPC, path.GetFullPath())), -1) << m.text.ToUtf8();
        }
        // The first case sets no fault and expects no report, so the kind in its row is never
        // compared.
        EXPECT_EQ(reports, c.diskFull ? 1 : 0);
        // The next case uses the same two file names and has to start without them.
        std::filesystem::remove(path.NativePath());
        std::filesystem::remove(Path("full.DEG").NativePath());
    }
}

TEST_F(DegasLinkTest, OnlySamplesWithoutDataAreTaken)
{
    MakeSampleFile("empty.SMP", 8);
    MakeSampleFile("done.SMP", 1);
    CPrendaluxSampleGas port;
    ASSERT_TRUE(port.AttachSample(Path("empty.SMP")));
    test::TakeMessages();
    // The answer tells that the port has a sample, not that this file was taken: done.SMP is
    // refused, yet the result is true because empty.SMP is still attached.
    EXPECT_TRUE(port.AttachSample(Path("done.SMP"))) << "the previous sample stays";
    EXPECT_TRUE(port.GetSample()->GetFileSpec().IsSamePathAs(Path("empty.SMP")));
    const auto messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, CStr(CPrendaluxSampleGas::kMessageHasData));

    CPrendaluxSampleGas fresh;
    EXPECT_FALSE(fresh.AttachSample(CFileSpec(CStr::FromUtf8(m_dir.File("no/such/folder/x.SMP")))));
    EXPECT_EQ(test::TakeMessages().size(), 1u);
    std::ostringstream os;
    // A port without a sample can be written too, and reading that record succeeds and attaches
    // nothing.
    ASSERT_TRUE(fresh.Write(os));
    CPrendaluxSampleGas empty;
    std::istringstream is(os.str());
    EXPECT_TRUE(empty.Read(is));
    EXPECT_FALSE(empty.HasSample());
}

// A port refuses a sample file it cannot degas into, says why with the
// file's path, and attaches nothing.
TEST_F(DegasLinkTest, APortSaysWhyItRefusesASampleFile)
{
    MakeSampleFile("measured.SMP", 1);
    MakeSampleFile("locked.SMP", 8);
    const CFileSpec locked = Path("locked.SMP");
    ASSERT_EQ(chmod(locked.NativePath().c_str(), 0444), 0);
    struct SCase {
        const char* name;
        CFileSpec path;
        int message;
    };
    const SCase cases[] = {
        {"no folder", CFileSpec(CStr::FromUtf8(m_dir.File("gone/x.SMP"))), CPrendaluxSampleGas::kMessageNoFolder},
        {"read-only", locked, CPrendaluxSampleGas::kMessageNotWritable},
        {"measured", Path("measured.SMP"), CPrendaluxSampleGas::kMessageHasData},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new port, because one that already holds a sample answers true even
        // when it refuses the file.
        CPrendaluxSampleGas port;
        test::TakeMessages();
        EXPECT_FALSE(port.AttachSample(c.path));
        EXPECT_FALSE(port.HasSample());
        const auto messages = test::TakeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, (CFormat(CStr(c.message)) % c.path.GetFullPath()).Str());
    }
    chmod(locked.NativePath().c_str(), 0644);
}

} // namespace
