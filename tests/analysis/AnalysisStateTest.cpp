// The running analysis over the simulated analyzer: start, the fetch of
// every point into the sample file, the end of the port.

#include "AnalysisTestSupport.h"

#include "instrument/CDiagData5130.h"

#include "analysis/CSampleRunLock.h"
#include "collected/CGasAdsCollectedData.h"
#include "collected/CGasCollPressTable.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions/CPressureTable.h"
#include "sample/CGasAdsSample.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "foundation/CFormat.h"
#include "link/CCommOperation.h"
#include "link/CSimulateOperation.h"

#include "support/FakeMessagePresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using analysistest::AnalysisFixture;
using analysistest::kTargets;
using analysistest::PointsOnDisk;

// What the kernel calls a process (its first 15 bytes) and the account the
// test runs as, as a refusal names the holder of a lock.
std::string ProcessName(pid_t pid)
{
    std::string name = test::ReadFileBytes("/proc/" + std::to_string(pid) + "/comm");
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

std::string AccountName()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? entry->pw_name : std::to_string(::geteuid());
}

TEST_F(AnalysisFixture, RunsAPortToItsEndWithEveryPointInTheFileAsSoonAsItIsFetched)
{
    const CFileSpec path = MakeSample("RUN1.SMP", kTargets);
    ASSERT_TRUE(samples->AssignFile(0, path));
    instrument->SetDiagData(std::make_shared<CDiagData5130>(*instrument));
    CAnalysisState state(*owner, samples, instrument.get(), nullptr, 0);
    ASSERT_TRUE(state.Start());
    EXPECT_EQ(instrument->GetDiagData()->GetStarted(), 1) << "the request sent counts one analysis started";
    EXPECT_EQ(instrument->GetDiagData()->GetCompleted(), 0);
    ASSERT_TRUE(StepUntil([&] { return physical->Operation().IsRunning(0); }, 5000))
        << "request and start message reach the analyzer";

    // The file on disk never lags the fetched points by more than the one
    // point being fetched.
    std::vector<std::uint16_t> seen;
    ASSERT_TRUE(StepUntil([&] {
        const std::uint16_t n = PointsOnDisk(path);
        if (seen.empty() || seen.back() != n)
            seen.push_back(n);
        return !owner->keys.empty();
    })) << "port value " << state.GetPortValue(0) << ", points " << PointsOnDisk(path) << ", pending "
        << state.IsRequestPending();
    EXPECT_EQ(owner->keys, std::vector<int>{1}) << "every sampled port finished: the wizard moves to the review";
    EXPECT_EQ(state.GetPortValue(0), CAnalysisState::kFinished);
    EXPECT_EQ(PointsOnDisk(path), 6);
    EXPECT_GE(seen.size(), 3u) << "points reached the file one request at a time";
    // The finished port is released on the analyzer (message 14).
    EXPECT_FALSE(physical->Operation().IsRunning(0));
    // One analysis completed, kept in the unit's file for the next start.
    EXPECT_EQ(instrument->GetDiagData()->GetCompleted(), 1);
    const CDiagData5130 again(*instrument);
    EXPECT_EQ(again.GetStarted(), 1);
    EXPECT_EQ(again.GetCompleted(), 1);

    std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, path, accessvalue::kRead, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->GetStatus(), CAnalysisState::kStatusCollected);
    auto* data = dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData());
    EXPECT_EQ(data->GetAnalysisPort(), 1);
    // The host sends six adsorption targets at 12222; the simulated
    // analyzer reports all six as adsorption points.
    EXPECT_EQ(data->GetAdsorptionPointCount(), 6);
}

// The request marks the sample's points as collected in absolute-pressure
// mode when its conditions work with absolute pressures, and only then;
// the mark is kept in the file.
TEST_F(AnalysisFixture, TheRequestMarksThePointsCollectedInAbsolutePressureMode)
{
    for (const bool absolute : {true, false}) {
        SCOPED_TRACE(absolute);
        const CFileSpec path = MakeSample(absolute ? "ABSOLUTE.SMP" : "RELATIVE.SMP", kTargets, u"N2"_s, PoEntered,
                                          absolute);
        ASSERT_TRUE(samples->AssignFile(0, path));
        owner->keys.clear();
        {
            CAnalysisState state(*owner, samples, instrument.get(), nullptr, 0);
            ASSERT_TRUE(state.Start());
            ASSERT_TRUE(StepUntil([&] { return !owner->keys.empty(); }));
        }
        std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, path, accessvalue::kRead, 0);
        auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
        ASSERT_NE(sample, nullptr);
        auto* data = dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetPressureTable().Rows().IsAbsoluteCollection(), absolute) << "in the file after the run";
    }
}

// The start takes the conditions' Psat gas into the sample's collected data
// (named by the Po options), where it stays when the method's gas changes
// after the run.
TEST_F(AnalysisFixture, TheStartKeepsThePsatGasOfTheRunInTheSample)
{
    const CFileSpec path = MakeSample("PSATGAS.SMP", kTargets);
    {
        std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, path, accessvalue::kEdit, 0);
        auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
        ASSERT_NE(sample, nullptr);
        auto* c = dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions());
        ASSERT_NE(c, nullptr);
        c->psatAdsorptive.SetAdsorptiveName(u"Ar"_s);
        c->poAndT.psatGasName = u"Ar"_s;
        c->poAndT.psatGasDescription = u"Argon"_s;
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }
    ASSERT_TRUE(samples->AssignFile(0, path));
    {
        CAnalysisState state(*owner, samples, instrument.get(), nullptr, 0);
        ASSERT_TRUE(state.Start());
        ASSERT_TRUE(StepUntil([&] { return !owner->keys.empty(); }));
    }
    std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, path, accessvalue::kRead, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
    ASSERT_NE(sample, nullptr);
    auto* data = dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetPsatAdsorptive().GetAdsorptiveName(), u"Ar"_s);
    EXPECT_EQ(data->GetPsatAdsorptive().GetDescription(), u"Argon"_s);
}

// A nitrogen analysis that measures Po at each point: the analyzer tells
// its ten Po values at once (a table, not one value at a time), and each
// reaches the unit's diagnostics, whose nitrogen tile showed "no value"
// after such a run; an analysis with Po entered adds none.
TEST_F(AnalysisFixture, EveryMeasuredNitrogenPoOfARunReachesTheDiagnostics)
{
    for (const std::uint16_t poType : {std::uint16_t{PoMeasureEach}, std::uint16_t{PoEntered}}) {
        SCOPED_TRACE(poType);
        const CFileSpec path = MakeSample(poType == PoEntered ? "ENTERED.SMP" : "EACH.SMP", kTargets, u"N2"_s, poType);
        ASSERT_TRUE(samples->AssignFile(0, path));
        auto diag = std::make_shared<CDiagData5130>(*instrument);
        diag->ResetRecord(CDiagData5130::kRecordNitrogenP0);
        instrument->SetDiagData(diag);
        owner->keys.clear();
        {
            CAnalysisState state(*owner, samples, instrument.get(), nullptr, 0);
            ASSERT_TRUE(state.Start());
            ASSERT_TRUE(StepUntil([&] { return !owner->keys.empty(); }));
        }
        std::vector<float> values = diag->GetNitrogenP0Values();
        if (poType == PoEntered) {
            EXPECT_TRUE(values.empty());
            continue;
        }
        // The simulated analyzer measures 750 to 759 mmHg on port 1.
        std::sort(values.begin(), values.end());
        ASSERT_EQ(values.size(), 10u);
        EXPECT_EQ(values.front(), 750.0F);
        EXPECT_EQ(values.back(), 759.0F);
        EXPECT_EQ(diag->GetNitrogenP0Stats().count, 10);
    }
}

// A run marks its sample for every instance of the program while it lasts;
// a file marked "being analysed" whose mark another instance holds is
// refused with that cause and left alone, and taken as ended only once no
// instance holds it.
TEST_F(AnalysisFixture, ASampleAnotherInstanceMeasuresIsRefusedAndLeftAlone)
{
    const CFileSpec run = MakeSample("RUNHERE.SMP", kTargets);
    const std::string runFile = run.GetFullPath().ToUtf8();
    ASSERT_TRUE(samples->AssignFile(0, run));
    {
        CAnalysisState state(*owner, samples, instrument.get(), nullptr, 0);
        ASSERT_TRUE(state.Start());
        EXPECT_TRUE(CSampleRunLock::IsHeld(runFile)) << "the run marks its sample from its start";
        ASSERT_TRUE(StepUntil([&] { return state.GetPortValue(0) == CAnalysisState::kFinished; }));
        EXPECT_FALSE(CSampleRunLock::IsHeld(runFile)) << "and gives the mark up at its end";
    }

    // Another instance measures SHARED.SMP: a process of its own holds the
    // mark until the test lets it go.
    MakeSample("SHARED.SMP", kTargets);
    const CFileSpec shared = Path("SHARED.SMP");
    {
        std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, shared, accessvalue::kEdit, 0);
        auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
        ASSERT_NE(sample, nullptr);
        sample->SetStatus(CAnalysisState::kStatusAnalysing);
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }
    const std::string sharedFile = shared.GetFullPath().ToUtf8();
    int held[2];
    int release[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    // The other instance's run, as CSampleRunLock holds it; only system
    // calls after the fork (this process has threads).
    const std::string lockPath = CSampleRunLock::LockPathOf(sharedFile);
    const pid_t other = ::fork();
    if (other == 0) {
        ::close(release[1]);
        ::close(held[0]);
        const int fd = ::open(lockPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0200);
        struct flock range {};
        range.l_type = F_WRLCK;
        const char ok = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &range) == 0 ? 1 : 0;
        (void)!::write(held[1], &ok, 1);
        char byte = 0;
        (void)!::read(release[0], &byte, 1);
        ::_exit(0);
    }
    ::close(held[1]);
    ::close(release[0]);
    char ok = 0;
    ASSERT_EQ(::read(held[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    const std::string before = test::ReadFileBytes(sharedFile);
    CGasAnalysisSamplesData here(6);
    // The refusal names what holds the mark: the other instance's process.
    const CStr elsewhere = CStr(FormatFromResource(CGasAnalysisSamplesData::kTextBeingAnalysedElsewhere) %
                                shared.GetFileName()) +
                           u" " +
                           CStr(FormatFromResource(CAnalysisState::kTextRunMarkHolder) % CStr::FromUtf8(lockPath) %
                                CStr::FromUtf8("process " + std::to_string(other) + " (" + ProcessName(other) +
                                               ") of account " + AccountName()));
    EXPECT_EQ(here.StatusRefusalText(shared, CAnalysisState::kStatusAnalysing), elsewhere);
    // Listed as measured before (its run measures it again): the cause is
    // the other instance's run, not the points it holds.
    EXPECT_EQ(here.StatusRefusalText(shared, CAnalysisState::kStatusCollected), elsewhere);
    EXPECT_EQ(CAnalysisState::EndRunNoneHolds(shared), -1);
    EXPECT_EQ(test::ReadFileBytes(sharedFile), before) << "the other instance's file was rewritten";
    // A start here on a file whose run another instance began since it was
    // chosen is refused with that cause before anything is sent.
    {
        const CFileSpec late = MakeSample("LATE.SMP", kTargets);
        ASSERT_TRUE(samples->AssignFile(0, late));
        const int mark = ::open(CSampleRunLock::LockPathOf(late.GetFullPath().ToUtf8()).c_str(),
                                O_WRONLY | O_CREAT | O_CLOEXEC, 0200);
        ASSERT_GE(mark, 0);
        struct flock range {};
        range.l_type = F_WRLCK;
        ASSERT_EQ(::fcntl(mark, F_OFD_SETLK, &range), 0);
        test::CFakeMessagePresenter presenter;
        owner->keys.clear();
        CAnalysisState state(*owner, samples, instrument.get(), nullptr, 0);
        EXPECT_FALSE(state.Start());
        ASSERT_EQ(presenter.notices.size(), 1u);
        EXPECT_EQ(presenter.notices[0].Find(CStr(
                      FormatFromResource(CGasAnalysisSamplesData::kTextBeingAnalysedElsewhere) % late.GetFileName())),
                  0);
        EXPECT_NE(presenter.notices[0].Find(CStr::FromUtf8("held by process " + std::to_string(::getpid()) + " (")), -1)
            << presenter.notices[0].ToUtf8();
        EXPECT_EQ(owner->keys, std::vector<int>{0}) << "the wizard goes back";
        loop.Advance(2000);
        EXPECT_FALSE(physical->Operation().IsRunning(0)) << "nothing was sent";
        samples->ReleaseAllSamples();
        ::close(mark);
    }

    // That instance gone (its run ended, or it crashed): taken as ended.
    ::close(release[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ::close(held[0]);
    EXPECT_EQ(here.StatusRefusalText(shared, CAnalysisState::kStatusAnalysing),
              CStr(FormatFromResource(CGasAnalysisSamplesData::kTextRunEndedEmpty) % shared.GetFileName()));
}

// A run whose mark cannot be taken (what has its name is a folder, a link,
// another account's file) would run unseen by other instances, which would
// take the file as left by an ended run: the start says so before anything
// is sent or written.
TEST_F(AnalysisFixture, ARunWhoseMarkCannotBeTakenSaysSoBeforeItStarts)
{
    const CFileSpec path = MakeSample("UNMARKED.SMP", kTargets);
    const std::string file = path.GetFullPath().ToUtf8();
    const std::string mark = CSampleRunLock::LockPathOf(file);
    const std::string target = file + ".elsewhere";
    ASSERT_TRUE(test::WriteFileBytes(target, "untouched"));
    struct SCase {
        const char* what;
        std::function<bool()> make;
        int error;
    };
    const std::vector<SCase> cases{
        {"a folder", [&] { return ::mkdir(mark.c_str(), 0700) == 0; }, EISDIR},
        {"a link", [&] { return ::symlink(target.c_str(), mark.c_str()) == 0; }, ELOOP},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        ASSERT_TRUE(samples->AssignFile(0, path));
        test::CFakeMessagePresenter presenter;
        owner->keys.clear();
        CAnalysisState state(*owner, samples, instrument.get(), nullptr, 0);
        EXPECT_FALSE(state.Start());
        const CStr expected = (FormatFromResource(CAnalysisState::kTextRunMarkFailed) % path.GetFullPath() %
                               CStr::FromUtf8(mark) % CStr::FromUtf8(std::strerror(c.error)))
                                  .Str();
        EXPECT_EQ(presenter.notices, std::vector<CStr>{expected});
        EXPECT_EQ(owner->keys, std::vector<int>{0}) << "the wizard goes back";
        loop.Advance(2000);
        EXPECT_FALSE(physical->Operation().IsRunning(0)) << "nothing was sent";
        samples->ReleaseAllSamples();
        std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, path, accessvalue::kRead, 0);
        auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
        ASSERT_NE(sample, nullptr);
        EXPECT_NE(sample->GetStatus(), CAnalysisState::kStatusAnalysing) << "the sample was marked as being analysed";
        std::error_code ec;
        std::filesystem::remove(mark, ec);
    }
    EXPECT_TRUE(test::ReadFileBytes(target) == "untouched");
}

// A process that may only read the mark (another account where the folder
// is shared, a report script in its read-only sandbox) cannot hold it: a
// mark an older program left readable, held by a reader's flock and read
// lock, does not refuse the run, whose mark is then a file nobody but its
// owner may open, and only for writing; other instances see it held.
TEST_F(AnalysisFixture, AReaderOfTheRunMarkCannotHoldItAgainstARun)
{
    const CFileSpec path = MakeSample("READMARK.SMP", kTargets);
    const std::string file = path.GetFullPath().ToUtf8();
    const std::string mark = CSampleRunLock::LockPathOf(file);
    ASSERT_TRUE(test::WriteFileBytes(mark, ""));
    ASSERT_EQ(::chmod(mark.c_str(), 0644), 0);
    int held[2];
    int release[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t reader = ::fork();
    if (reader == 0) {
        ::alarm(60);
        ::close(release[1]);
        ::close(held[0]);
        const int fd = ::open(mark.c_str(), O_RDONLY | O_CLOEXEC);
        struct flock range {};
        range.l_type = F_RDLCK;
        const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fcntl(fd, F_OFD_SETLK, &range) == 0 ? 1 : 0;
        (void)!::write(held[1], &ok, 1);
        char byte = 0;
        (void)!::read(release[0], &byte, 1);
        ::_exit(0);
    }
    ::close(held[1]);
    ::close(release[0]);
    char ok = 0;
    ASSERT_EQ(::read(held[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    EXPECT_FALSE(CSampleRunLock::IsHeld(file)) << "a reader's locks count as a run";
    {
        CSampleRunLock lock;
        int error = 0;
        EXPECT_TRUE(lock.Hold(file, &error)) << std::strerror(error);
        struct stat info {};
        ASSERT_EQ(::lstat(mark.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0200u) << "the mark is for its owner to write only";
        EXPECT_TRUE(CSampleRunLock::IsHeld(file));
        EXPECT_EQ(CSampleRunLock::HolderOf(file), "process " + std::to_string(::getpid()) + " (" +
                                                      ProcessName(::getpid()) + ") of account " + AccountName());
        // A second run (another instance: a lock of its own) is refused.
        CSampleRunLock second;
        EXPECT_FALSE(second.Hold(file, &error));
        EXPECT_EQ(error, EWOULDBLOCK);
    }
    EXPECT_FALSE(std::filesystem::exists(mark)) << "the run's end left its mark";
    ::close(release[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    ::close(held[0]);
}

// Runs that take and give up one sample's mark over and over, in processes
// of their own, never hold it at the same time: a run that opened the mark
// just as its holder let go (and removed it) does not count the lock of
// the removed file.
TEST_F(AnalysisFixture, TheRunMarkOfASampleIsHeldByOneRunAtATime)
{
    const CFileSpec path = MakeSample("CONTENDED.SMP", kTargets);
    const std::string file = path.GetFullPath().ToUtf8();
    const std::string inside = file + ".inside";
    constexpr int kProcesses = 4;
    std::vector<pid_t> children;
    for (int c = 0; c < kProcesses; ++c) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(60);
            int overlaps = 0;
            for (int i = 0; i < 4000; ++i) {
                CSampleRunLock lock;
                if (!lock.Hold(file))
                    continue;
                // Only the holder is inside: a second one finds the marker.
                const int fd = ::open(inside.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
                if (fd < 0) {
                    ++overlaps;
                    continue;
                }
                ::close(fd);
                ::unlink(inside.c_str());
            }
            ::_exit(overlaps > 255 ? 255 : overlaps);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "times two runs held the mark together";
    }
}

// A process that may only read the sample (another account, where the
// samples folder is shared) holds a lock on the sample file for the whole
// run: every point still reaches the file as it is fetched, and nobody is
// told of a failed write.
TEST_F(AnalysisFixture, AReaderLockingTheSampleDuringTheRunCostsNoPoint)
{
    const CFileSpec path = MakeSample("READ.SMP", kTargets);
    const std::string file = path.GetFullPath().ToUtf8();
    ASSERT_TRUE(samples->AssignFile(0, path));
    int held[2];
    int release[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t reader = ::fork();
    if (reader == 0) {
        ::alarm(120);
        ::close(release[1]);
        ::close(held[0]);
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        const char ok = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0 ? 1 : 0;
        (void)!::write(held[1], &ok, 1);
        char byte = 0;
        (void)!::read(release[0], &byte, 1);
        ::_exit(0);
    }
    ::close(held[1]);
    ::close(release[0]);
    char ok = 0;
    ASSERT_EQ(::read(held[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    test::CFakeMessagePresenter presenter;
    {
        CAnalysisState state(*owner, samples, instrument.get(), nullptr, 0);
        ASSERT_TRUE(state.Start());
        ASSERT_TRUE(StepUntil([&] { return !owner->keys.empty(); }));
        EXPECT_EQ(state.GetPortValue(0), CAnalysisState::kFinished);
    }
    ::close(release[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    ::close(held[0]);
    EXPECT_EQ(PointsOnDisk(path), 6);
    EXPECT_TRUE(presenter.notices.empty()) << presenter.notices.front().ToUtf8();
    EXPECT_TRUE(presenter.boxes.empty()) << presenter.boxes.front().text.ToUtf8();
}

// Another instance of the program writes the sample (its write lock held)
// while points are saved, up to the run's end: the points are kept, the
// user is told once, and they are written as soon as the file is free
// (no later point would take them there), which the log says.
TEST_F(AnalysisFixture, PointsSavedWhileTheFileIsBusyAreKeptAndWrittenOnceItIsFree)
{
    const CFileSpec path = MakeSample("BUSY.SMP", kTargets);
    const std::string file = path.GetFullPath().ToUtf8();
    ASSERT_TRUE(samples->AssignFile(0, path));
    const std::filesystem::path p(file);
    const std::string writeLock = (p.parent_path() / ("." + p.filename().string() + ".porosa-lock")).string();
    test::CFakeMessagePresenter presenter;
    CAnalysisState state(*owner, samples, instrument.get(), nullptr, 0);
    ASSERT_TRUE(state.Start());
    ASSERT_TRUE(StepUntil([&] { return PointsOnDisk(path) >= 2; }));
    // The other instance's lock (a descriptor of its own).
    const int other = ::open(writeLock.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0200);
    ASSERT_GE(other, 0);
    struct flock range {};
    range.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &range), 0);
    const int onDisk = PointsOnDisk(path);
    ASSERT_TRUE(StepUntil([&] { return !owner->keys.empty(); })) << "the run reaches its end";
    EXPECT_EQ(state.GetPortValue(0), CAnalysisState::kFinished);
    EXPECT_EQ(PointsOnDisk(path), onDisk);
    ASSERT_EQ(presenter.notices.size(), 1u) << "told once";
    EXPECT_NE(presenter.notices.front().Find(u"could not be written"_s), -1) << presenter.notices.front().ToUtf8();
    EXPECT_TRUE(presenter.boxes.empty()) << "a box opened inside the data record's handler";
    // Free again: the retries write what the run kept (the first commit
    // after failed writes still answers for them, so it may take two).
    ::close(other);
    EXPECT_TRUE(StepUntil([&] { return presenter.Logged("could be written again: it holds the 6 points"); },
                          3 * CAnalysisState::kSaveRetryMs))
        << presenter.LogText();
    EXPECT_EQ(PointsOnDisk(path), 6);
    EXPECT_EQ(presenter.notices.size(), 1u);
    std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, path, accessvalue::kRead, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->GetStatus(), CAnalysisState::kStatusCollected) << "the run's end reached the file too";
}

TEST_F(AnalysisFixture, APortWhoseFileIsGoneStopsTheStartBeforeAnyPortChanges)
{
    const CFileSpec first = MakeSample("FIRST.SMP", kTargets);
    const CFileSpec second = MakeSample("SECOND.SMP", kTargets);
    ASSERT_TRUE(samples->AssignFile(0, first));
    ASSERT_TRUE(samples->AssignFile(2, second));
    samples->ReleaseAllSamples();
    ASSERT_TRUE(os::RemoveFile(second.GetFullPath().ToUtf8()));
    CAnalysisState state(*owner, samples, instrument.get(), nullptr, 1);
    EXPECT_FALSE(second.FileExists());
    test::CFakeMessagePresenter presenter;
    EXPECT_FALSE(state.Start());
    EXPECT_EQ(owner->keys, std::vector<int>{0}) << "the wizard goes back";
    const CStr gone = (FormatFromResource(CAnalysisState::kTextFileGone) % second.GetFullPath()).Str();
    EXPECT_EQ(presenter.notices, std::vector<CStr>{gone}) << "the user is told once which file is gone";
    loop.Advance(2000);
    EXPECT_FALSE(physical->Operation().IsRunning(0)) << "nothing was sent";
    std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, first, accessvalue::kRead, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
    ASSERT_NE(sample, nullptr);
    EXPECT_NE(sample->GetStatus(), CAnalysisState::kStatusAnalysing) << "the first port's sample was left as it was";
}

// A port whose gas the unit does not know is refused before anything
// changes, as a missing file is: no port is started, no sample's data is
// erased, nothing reaches the analyzer.
TEST_F(AnalysisFixture, APortWithAnUnknownGasStopsTheStartBeforeAnyPortChanges)
{
    const CFileSpec first = MakeSample("FIRST.SMP", kTargets);
    const CFileSpec second = MakeSample("SECOND.SMP", kTargets, u"Xe"_s);
    ASSERT_TRUE(samples->AssignFile(0, first));
    ASSERT_TRUE(samples->AssignFile(2, second));
    CAnalysisState state(*owner, samples, instrument.get(), nullptr, 1);
    ASSERT_FALSE(state.CheckRequestGases(2).empty());
    EXPECT_FALSE(state.Start());
    EXPECT_EQ(owner->keys, std::vector<int>{0}) << "the wizard goes back";
    loop.Advance(2000);
    EXPECT_FALSE(physical->Operation().IsRunning(0)) << "nothing was sent";
    for (const CFileSpec& path : {first, second}) {
        std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, path, accessvalue::kRead, 0);
        auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
        ASSERT_NE(sample, nullptr);
        EXPECT_NE(sample->GetStatus(), CAnalysisState::kStatusAnalysing) << "the sample was left as it was";
        auto* data = dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData());
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->GetStartText().IsEmpty()) << "its collected data were not reset to a start";
    }
}

} // namespace

namespace {

// The analysis's sample list as the wizard's section stores it: the ports'
// files, then one closing byte 1. It comes back whole; a record that ends
// in another byte is refused (the stream marked bad) instead of taken.
TEST_F(AnalysisFixture, TheStoredSampleListComesBackAndARecordWithAnotherClosingByteIsRefused)
{
    const CFileSpec first = MakeSample("STORED.SMP", kTargets);
    ASSERT_TRUE(samples->AssignFile(2, first));
    samples->ReleaseAllSamples();
    std::stringstream stored;
    ASSERT_TRUE(samples->WriteBody(stored));
    std::string bytes = stored.str();
    ASSERT_EQ(bytes.size() + 1, samples->GetSize()) << "the record's size counts its version byte before the body";
    ASSERT_EQ(bytes.back(), '\x01');
    {
        CGasAnalysisSamplesData read(6);
        std::istringstream in(bytes);
        ASSERT_TRUE(read.ReadBody(in));
        EXPECT_TRUE(read.GetPortFile(2).IsSamePathAs(first));
        EXPECT_TRUE(read.GetPortFile(0).IsEmpty());
    }
    bytes.back() = '\x02';
    CGasAnalysisSamplesData read(6);
    std::istringstream in(bytes);
    EXPECT_FALSE(read.ReadBody(in));
    EXPECT_TRUE(in.bad());
}

} // namespace
