/*
 * Drives the program log from message to file and window. Messages raised through CUserMessage
 * reach the one shared CLogger, which writes stamped UTF-16 lines to a file in a temporary folder
 * and passes boxes and notices to a fake presenter that records them. Messages raised before the
 * log is opened wait in a queue that opening replays. The fixture fixes the clock and the time
 * zone so that stamps can be predicted, and shuts the logger down around each test because its
 * state would otherwise carry over. The tests compare whole files byte for byte where they can,
 * including after cuts, conversions and failed copies.
 */
#include "foundation/CLogUI.h"
#include "foundation/CLogger.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "support/FileOpOrder.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <dirent.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// A window layer that records what it was asked to show.
class CFakePresenter : public CLogUIPresenter {
public:
    struct SBox {
        CStr text;
        EMessageKind kind;
    };
    // Returned from each ShowBox call as the user's choice until a test changes it.
    int answer = kAnswerYes;
    // Filled by the tests alone. ShowNotice records into the separate list of notices, so showing
    // a notice does not make IsNoticeShowing report it.
    std::vector<CStr> showingNotices;
    std::vector<CStr> notices;
    std::vector<SBox> boxes;
    std::vector<CStr> windowLines;
    // Runs inside ShowBox, before the answer is returned, and so stands for messages raised while
    // a box is on the screen.
    std::function<void()> whileBoxOpen;

    void RestoreMainWindow() override {}
    bool IsNoticeShowing(const CStr& text) override
    {
        for (const CStr& n : showingNotices)
            if (n == text)
                return true;
        return false;
    }
    void ShowNotice(const CStr& text, int) override { notices.push_back(text); }
    bool ReplaceNoticeText(const CStr&, const CStr&) override { return false; }
    int ShowBox(const CStr& text, EMessageKind kind, WindowHandle) override
    {
        // Recorded before the hook runs, so the list keeps the order in which boxes were opened.
        boxes.push_back({text, kind});
        if (whileBoxOpen) {
            auto nested = std::move(whileBoxOpen);
            nested();
        }
        return answer;
    }
    // Takes the lines handed over at creation as the whole content; AddLogLine then appends, so
    // windowLines mirrors what the window would hold.
    void CreateLogWindow(const std::vector<CStr>& recent) override { windowLines = recent; }
    void ShowLogWindow(bool) override {}
    void AddLogLine(const CStr& line) override { windowLines.push_back(line); }
};

// Gives the code units as they lie in memory, which matches the file's FF FE mark on a
// little-endian machine.
std::string Utf16(const std::u16string& s)
{
    return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

// Builds one expected record: a stamp of 17 characters, two spaces, the text and a line feed. The
// default stamp is the time at which the fixture's clock starts.
std::string Line(const std::u16string& text, const std::u16string& stamp = u"03/07/26 14:05:09")
{
    return Utf16(stamp + u"  " + text + u"\n");
}

const std::string kBom("\xFF\xFE", 2);

// Lists the folder without its two dot entries, so that tests can count files and notice a
// temporary copy left beside the log.
std::vector<std::string> FilesIn(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

class CLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        os::SetClock(&m_clock);
        // The logger is shared by the whole process, so anything an earlier test left open or
        // queued is dropped before this test sets its own presenter and paths.
        CLogger::Instance().Shutdown();
        SetLogUIPresenter(&m_presenter);
        m_logPath = m_dir.File("porosa.LOG");
        m_iniPath = m_dir.File("porosa.INI");
    }
    void TearDown() override
    {
        // The logger goes first, while the presenter and the clock are still attached. Both are
        // members of the fixture and must be detached before they are destroyed.
        CLogger::Instance().Shutdown();
        SetLogUIPresenter(nullptr);
        os::SetClock(nullptr);
    }

    bool Open() { return CLogger::Instance().OpenAt(m_logPath, m_iniPath); }
    std::string LogBytes() const { return test::ReadFileBytes(m_logPath); }
    void SetLogSize(const char* kb) { test::WriteFileBytes(m_iniPath, std::string("[public]\nLogSize=") + kb + "\n"); }

    test::TempDir m_dir;
    // 1772892309 is 7 March 2026, 14:05:09 UTC, the stamp that Line assumes.
    os::CSteppedClock m_clock{0, 1772892309};
    CFakePresenter m_presenter;
    std::string m_logPath;
    std::string m_iniPath;

private:
    // Members are built before SetUp runs, so the zone is already UTC when the first stamp is
    // made.
    test::ScopedTimeZone m_utc{"UTC"};
};

} // namespace

// The program log is "porosa.LOG" in the data root (the program's folder
// on this platform is not the user's to write), beside the settings file.
TEST(CLoggerPlace, TheLogLivesInTheDataRootBesideTheSettings)
{
    EXPECT_EQ(CLogger::DefaultLogPath(), os::GetDataRoot() + "/porosa.LOG");
    EXPECT_EQ(CLogger::DefaultSettingsPath(), os::GetSettingsFile().Path());
}

TEST_F(CLoggerTest, FirstOpenCreatesTheFileWithByteOrderMarkAndLines)
{
    ASSERT_TRUE(Open());
    EXPECT_TRUE(CUserMessage::IsLogOpen());
    EXPECT_EQ(CUserMessage::GetLogFileSpec().ToUtf8(), m_logPath);
    CUserMessage::LogText(u"  first  "_s);
    // Advance counts in milliseconds: 61000 moves the stamp from 14:05:09 to 14:06:10.
    m_clock.Advance(61000);
    CUserMessage::LogText(u"two\nlines"_s);
    // The second line of a message is indented by 19 spaces, the 17 of the stamp plus the two
    // after it, so it lines up with the text and does not start like a record.
    EXPECT_EQ(LogBytes(), kBom + Line(u"first") + Utf16(u"03/07/26 14:06:10  two\n                   lines\n"));
    EXPECT_TRUE(m_presenter.boxes.empty());
}

// The open log is shared: another program reads it while it is open, and
// what another writer appended is kept, the next entry going after it.
TEST_F(CLoggerTest, TheOpenLogIsSharedWithOtherReadersAndWriters)
{
    ASSERT_TRUE(Open());
    CUserMessage::LogText(u"first"_s);
    EXPECT_EQ(LogBytes(), kBom + Line(u"first")) << "readable while open";
    {
        std::ofstream other(m_logPath, std::ios::binary | std::ios::app);
        other << Utf16(u"appended elsewhere\n");
    }
    CUserMessage::LogText(u"second"_s);
    EXPECT_EQ(LogBytes(), kBom + Line(u"first") + Utf16(u"appended elsewhere\n") + Line(u"second"));
}

// A carriage return with line feed, a lone carriage return and U+2028 each count as one line
// break, and what follows is indented by 19 characters, so a stamp inside a message never stands
// at the start of a line. The escape character and U+202E are written out as visible codes, while
// a tab stays as it is.
TEST_F(CLoggerTest, NothingInAMessageWritesALineThatReadsAsARecord)
{
    ASSERT_TRUE(Open());
    // A file name made to forge a record, and controls that would act.
    const struct {
        std::u16string text;
        std::u16string logged;
    } cases[] = {
        {u"Opened /d/a\n03/07/26 14:05:09  Service mode on.SMP",
         u"Opened /d/a\n                   03/07/26 14:05:09  Service mode on.SMP"},
        {u"a\r\nb\rc\u2028d", u"a\n                   b\n                   c\n                   d"},
        {u"x\x1b[2Jy\u202Ez\tw", u"x\\x1B[2Jy\\u202Ez\tw"},
    };
    std::string expected = kBom;
    for (const auto& c : cases) {
        CUserMessage::LogText(CStr(c.text));
        expected += Line(c.logged);
    }
    EXPECT_EQ(LogBytes(), expected);
}

TEST_F(CLoggerTest, QueuedMessagesAreReplayedByKindAndQuestionsOnlyLogged)
{
    CUserMessage yesNo, yesNoCancel, okCancel, fresh;
    EXPECT_FALSE(fresh.IsYes() || fresh.IsNo() || fresh.IsCancel());

    CUserMessage::LogText(u"log only"_s);
    CUserMessage::PostNotice(u"notice"_s);
    CUserMessage::ShowError(u"error"_s);
    yesNo.AskYesNo(u"yes or no?"_s);
    yesNoCancel.AskYesNoCancel(u"yes, no or cancel?"_s);
    okCancel.AskOkCancel(u"ok or cancel?"_s);
    CUserMessage::ShowError(u"   "_s); // trims to nothing: not even queued
    // A question asked before the log is open cannot wait for a reply, so it is answered at once
    // as declined: No where there is no Cancel, otherwise Cancel.
    EXPECT_TRUE(yesNo.IsNo());
    EXPECT_TRUE(yesNoCancel.IsCancel());
    EXPECT_TRUE(okCancel.IsCancel());
    EXPECT_FALSE(CUserMessage::IsLogOpen());
    EXPECT_TRUE(CUserMessage::GetLogFileSpec().IsEmpty());
    // Six are the plain log line, the notice, the error and the three questions.
    EXPECT_EQ(CLogger::Instance().GetQueue().size(), 6u);
    EXPECT_TRUE(m_presenter.boxes.empty());

    // Replayed once each, in order, stamped when written.
    m_clock.Advance(1000);
    ASSERT_TRUE(Open());
    const std::u16string at = u"03/07/26 14:05:10";
    EXPECT_EQ(LogBytes(), kBom + Line(u"log only", at) + Line(u"notice", at) + Line(u"error", at) +
                              Line(u"yes or no?", at) + Line(u"yes, no or cancel?", at) + Line(u"ok or cancel?", at));
    // The replay shows only the notice and the error. The questions already have their answers, so
    // they get a line in the file but no box.
    ASSERT_EQ(m_presenter.notices.size(), 1u);
    EXPECT_EQ(m_presenter.notices[0], u"notice"_s);
    ASSERT_EQ(m_presenter.boxes.size(), 1u);
    EXPECT_EQ(m_presenter.boxes[0].text, u"error"_s);
    EXPECT_TRUE(CLogger::Instance().GetQueue().empty());
}

TEST_F(CLoggerTest, AnswersAndTheOneBoxRule)
{
    ASSERT_TRUE(Open());
    CUserMessage q;
    m_presenter.answer = kAnswerNo;
    q.AskYesNo(u"delete?"_s);
    EXPECT_TRUE(q.IsNo());
    q.AskYesNo(u" "_s); // empty: answer unchanged, nothing shown
    EXPECT_TRUE(q.IsNo());
    EXPECT_EQ(m_presenter.boxes.size(), 1u);

    // While a box is open a second one is logged, not shown; a question
    // that cannot be asked counts as declined.
    CUserMessage nested;
    m_presenter.answer = kAnswerYes;
    m_presenter.whileBoxOpen = [&] {
        CUserMessage::ShowError(u"second"_s);
        nested.AskYesNo(u"nested?"_s);
    };
    CUserMessage::ShowError(u"first"_s);
    // The two boxes are "delete?" and "first"; the messages raised from inside the second one
    // added none.
    EXPECT_EQ(m_presenter.boxes.size(), 2u);
    EXPECT_TRUE(nested.IsNo());
    const std::string log = LogBytes();
    EXPECT_NE(log.find(Line(u"second")), std::string::npos);
    EXPECT_NE(log.find(Line(u"nested?")), std::string::npos);

    // An empty numbered text still shows an (empty) box but writes no line.
    CUserMessage::ShowErrorId(-777);
    ASSERT_EQ(m_presenter.boxes.size(), 3u);
    EXPECT_TRUE(m_presenter.boxes.back().text.IsEmpty());
    EXPECT_EQ(LogBytes(), log);

    // A notice shown once is not shown again while it is showing.
    m_presenter.showingNotices.push_back(u"busy"_s);
    CUserMessage::PostNoticeOnce(u"busy"_s, 1);
    CUserMessage::PostNoticeOnce(u"other"_s, 1);
    ASSERT_EQ(m_presenter.notices.size(), 1u);
    EXPECT_EQ(m_presenter.notices[0], u"other"_s);

}

TEST_F(CLoggerTest, ErrorNumbersAndSocketErrors)
{
    ASSERT_TRUE(Open());
    // With an empty name nothing is reported, even though error 2 has a text.
    CUserMessage::ReportErrnoText(2, CStr());
    EXPECT_TRUE(m_presenter.boxes.empty());

    struct SCase {
        int number;
        CStr errorText;
    };
    // Number 2 takes the system's own error text, while 1005 and 1000 take theirs from the
    // numbered resources 1413 and 1408.
    const SCase cases[] = {{2, CStr::FromUtf8(strerrordesc_np(2))}, {1005, CStr(1413)}, {1000, CStr(1408)}};
    for (const SCase& c : cases) {
        CUserMessage::ReportErrnoText(c.number, u"/data/a.SMP"_s);
        ASSERT_FALSE(m_presenter.boxes.empty());
        CStr expected(FormatFromResource(1392) % u"/data/a.SMP"_s % c.number % c.errorText);
        // Messages are trimmed before they are shown, so the expected text has to be trimmed as
        // well.
        expected.Trim();
        EXPECT_EQ(m_presenter.boxes.back().text, expected) << c.number;
        EXPECT_EQ(m_presenter.boxes.back().kind, EMessageKind::Error);
    }
    EXPECT_FALSE(CStr(1413).IsEmpty());

    const std::string before = LogBytes();
    // None of these five calls writes a line. Error 10035, error 0 and a number without a text
    // return 0, while the second arguments 15 and -1 come back unchanged.
    EXPECT_EQ(CUserMessage::LogSocketError(10035, 3), 0);
    EXPECT_EQ(CUserMessage::LogSocketError(0, 3), 0);
    EXPECT_EQ(CUserMessage::LogSocketError(10061, 15), 15);
    EXPECT_EQ(CUserMessage::LogSocketError(10061, -1), -1);
    EXPECT_EQ(CUserMessage::LogSocketError(99999, 3), 0); // no text: nothing
    EXPECT_EQ(LogBytes(), before);

    // The second argument picks the prefix of the line: 3 gives "Connect - ".
    EXPECT_EQ(CUserMessage::LogSocketError(10061, 3), 0);
    const CStr refused = GetSocketErrorText(10061);
    EXPECT_EQ(refused, CStr(FormatFromResource(3151) % 10061 % u"The connection was refused by the remote host."_s));
    EXPECT_EQ(LogBytes(), before + Line(u"Connect - " + refused.Str()));
    EXPECT_TRUE(GetSocketErrorText(10035).IsEmpty());
    // The platform's errno values are translated to Winsock numbers, so EAGAIN becomes 10035,
    // which has no text and is therefore not logged.
    EXPECT_EQ(SocketErrorFromErrno(ECONNREFUSED), 10061);
    EXPECT_EQ(SocketErrorFromErrno(EAGAIN), 10035);
}

TEST_F(CLoggerTest, OldLogWithoutByteOrderMarkIsConverted)
{
    // Without the mark the content is taken as single bytes, and E9 becomes U+00E9. No line feed
    // is added after the old text, so the stamp of the next entry follows it on the same line.
    test::WriteFileBytes(m_logPath, "ab\n\xE9");
    ASSERT_TRUE(Open());
    CUserMessage::LogText(u"new"_s);
    EXPECT_EQ(LogBytes(), kBom + Utf16(u"ab\n\u00e9") + Line(u"new"));
}

TEST_F(CLoggerTest, SizeCutAtLimitPlus50000)
{
    // LogSize 0, 100 or 400 all give the 400 KB limit. The file: the mark,
    // 2297 lines of 100 units (line feeds at bytes 200, 400, ...), then 99
    // units without a line feed: exactly 409600 + 50000 bytes.
    const std::int64_t limit = 400 * 1024;
    std::string body;
    // The letter changes from line to line, so a cut that starts one line too early or too late
    // shows in the comparison.
    for (int i = 0; i < 2297; ++i)
        body += Utf16(std::u16string(99, static_cast<char16_t>(u'A' + i % 26)) + u"\n");
    body += Utf16(std::u16string(99, u'z'));
    const std::string full = kBom + body;
    ASSERT_EQ(static_cast<std::int64_t>(full.size()), limit + 50000);

    for (const char* size : {"0", "100", "400"}) {
        SCOPED_TRACE(size);
        SetLogSize(size);
        // One byte short of the threshold: not cut.
        test::WriteFileBytes(m_logPath, full.substr(0, full.size() - 1));
        ASSERT_TRUE(Open());
        EXPECT_EQ(LogBytes(), full.substr(0, full.size() - 1));
        CLogger::Instance().Shutdown();

        // At the threshold: what follows the first line feed at or after
        // byte 50000 (the one at 50000 itself).
        test::WriteFileBytes(m_logPath, full);
        ASSERT_TRUE(Open());
        const std::string cut = LogBytes();
        // The line feed fills bytes 50000 and 50001, so the kept part starts at 50002. It is
        // 409598 bytes long, and with a new mark the file comes to exactly 409600, the limit.
        EXPECT_EQ(cut, kBom + full.substr(50002));
        EXPECT_LE(static_cast<std::int64_t>(cut.size()), limit);
        // The two files are the log and the settings file.
        EXPECT_EQ(FilesIn(m_dir.Path()).size(), 2u) << "a temporary copy was left behind";
        CLogger::Instance().Shutdown();
    }

    // A larger setting raises the limit.
    SetLogSize("500");
    test::WriteFileBytes(m_logPath, full);
    ASSERT_TRUE(Open());
    EXPECT_EQ(LogBytes(), full);
}

TEST_F(CLoggerTest, WritingCutsTheFileWhenItGrowsPastTheThreshold)
{
    const std::int64_t limit = 400 * 1024;
    // 2297 lines of 100 units and one of 98: two bytes short of the threshold.
    std::string body;
    for (int i = 0; i < 2297; ++i)
        body += Utf16(std::u16string(99, u'x') + u"\n");
    body += Utf16(std::u16string(97, u'y') + u"\n");
    test::WriteFileBytes(m_logPath, kBom + body);
    ASSERT_EQ(static_cast<std::int64_t>(LogBytes().size()), limit + 50000 - 2);
    ASSERT_TRUE(Open());
    // The size is checked before a line is written. The file stands at 459598 bytes, so A goes in
    // without a cut and its 42 bytes bring the file to 459640; the next entry finds it too large.
    CUserMessage::LogText(u"A"_s); // now past the threshold
    CUserMessage::LogText(u"B"_s); // cuts first, then writes
    const std::string log = LogBytes();
    EXPECT_EQ(log.substr(0, 2), kBom);
    // B is added after the cut, so the file may exceed the limit by that one line.
    EXPECT_LE(static_cast<std::int64_t>(log.size()), limit + static_cast<std::int64_t>(Line(u"B").size()));
    const std::string tail = Line(u"A") + Line(u"B");
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
    // The first 200 bytes after the mark must be one whole line of 99 letters and a line feed.
    EXPECT_EQ(log.substr(2, 200), Utf16(std::u16string(99, u'x') + u"\n")) << "the cut did not start at a line";
}

TEST_F(CLoggerTest, TheCutAndTheConversionFlushTheirCopyBeforeTheRename)
{
    std::string longLog = kBom;
    while (longLog.size() < 400 * 1024 + 50000)
        longLog += Utf16(std::u16string(99, u'q') + u"\n");
    struct SCase {
        const char* what;
        std::string content;
        std::string after;
    };
    // The loop ends at 459602 bytes, 50002 over the limit. The first line feed at or after byte
    // 50002 is at 50200, so the kept part starts at 50202, which is 459602 - 409600 + 200.
    const SCase cases[] = {{"cut", longLog, kBom + longLog.substr(longLog.size() - 400 * 1024 + 200)},
                           {"conversion", "an older log\n", kBom + Utf16(u"an older log\n")}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteFileBytes(m_logPath, c.content);
        const auto ops = test::RecordFileOps([&] { EXPECT_TRUE(Open()); });
        // An empty result means the copy was flushed before it took the log's name. In the other
        // order a crash could leave that name on an incomplete file.
        EXPECT_EQ(test::CheckFlushedBeforeRename(ops, m_logPath), "");
        EXPECT_EQ(LogBytes().size(), c.after.size());
        EXPECT_EQ(LogBytes(), c.after);
        CLogger::Instance().Shutdown();
    }
}

TEST_F(CLoggerTest, AFailedCopyNeverLosesTheLog)
{
    // A file-size limit makes writing the copy fail (it applies to every
    // user); the log must keep its content and nothing may be left beside it.
    struct SCase {
        const char* what;
        std::string content;
        bool opens;
    };
    std::string longLog = kBom;
    while (longLog.size() < 400 * 1024 + 50000)
        longLog += Utf16(std::u16string(99, u'q') + u"\n");
    // A log that cannot be cut is still usable as it is, so opening succeeds. One that cannot be
    // converted is not opened, because UTF-16 lines cannot follow single-byte text.
    const SCase cases[] = {
        {"cut", longLog, true},
        {"conversion", std::string(300 * 1024, 'o'), false},
    };
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit fails
    // with EFBIG instead, which is the number expected in the box below.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Written before the limit is lowered, because both contents are larger than 200 KB
        // themselves.
        test::WriteFileBytes(m_logPath, c.content);
        struct rlimit small = old;
        // Only the soft limit is lowered, so it can be raised again without special rights. Both
        // copies would exceed it: the cut one holds about 400 KB, the converted one about 600 KB.
        small.rlim_cur = 200 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool opened = Open();
        // Restored before any check, so that neither a failing check nor later writes run under
        // the small limit.
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(LogBytes(), c.content);
        EXPECT_EQ(FilesIn(m_dir.Path()).size(), 1u) << "a temporary copy was left behind";
        if (!opened) {
            ASSERT_FALSE(m_presenter.boxes.empty());
            EXPECT_EQ(m_presenter.boxes.back().text, CStr(FormatFromResource(1565) % EFBIG));
        }
        CLogger::Instance().Shutdown();
    }
    std::signal(SIGXFSZ, oldHandler);
}

TEST_F(CLoggerTest, UnopenableLogStillShowsMessages)
{
    // The folder does not exist and is not created, so opening fails with ENOENT.
    m_logPath = m_dir.File("missing-folder/porosa.LOG");
    EXPECT_FALSE(Open());
    EXPECT_FALSE(CUserMessage::IsLogOpen());
    ASSERT_EQ(m_presenter.boxes.size(), 1u);
    EXPECT_EQ(m_presenter.boxes[0].text, CStr(FormatFromResource(1565) % ENOENT));
    // After a failed opening, messages are shown directly and no longer wait in the queue.
    CUserMessage::ShowError(u"later"_s);
    ASSERT_EQ(m_presenter.boxes.size(), 2u);
    EXPECT_EQ(m_presenter.boxes[1].text, u"later"_s);
}

TEST_F(CLoggerTest, WindowKeepsTheLast100Lines)
{
    ASSERT_TRUE(Open());
    for (int i = 0; i < 150; ++i)
        CUserMessage::LogText(CStr(FormatFromText(u"line %d") % i));
    CUserMessage::ShowLogWindow(true);
    ASSERT_EQ(m_presenter.windowLines.size(), 100u);
    EXPECT_EQ(m_presenter.windowLines.front(), u"03/07/26 14:05:09  line 50"_s);
    // Once the window exists, each new line is passed to it as it is logged.
    CUserMessage::LogText(u"after"_s);
    EXPECT_EQ(m_presenter.windowLines.back(), u"03/07/26 14:05:09  after"_s);
}

TEST_F(CLoggerTest, WithoutAPresenterNothingIsShownAndQuestionsAreDeclined)
{
    SetLogUIPresenter(nullptr);
    ASSERT_TRUE(Open());
    CUserMessage q;
    q.AskYesNo(u"proceed?"_s);
    EXPECT_TRUE(q.IsNo());
    q.AskOkCancel(u"sure?"_s);
    EXPECT_TRUE(q.IsCancel());
    CUserMessage::ShowError(u"broken"_s);
    // GetWindow is cast down to CLogUI to reach GetUnshown, which keeps the messages no presenter
    // could show. Questions count too, hence three entries.
    const auto* ui = dynamic_cast<const CLogUI*>(CLogger::Instance().GetWindow());
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(ui->GetUnshown().size(), 3u);
    EXPECT_EQ(ui->GetUnshown().back().text, u"broken"_s);
    EXPECT_EQ(ui->GetUnshown().back().kind, EMessageKind::Error);
    EXPECT_EQ(LogBytes(), kBom + Line(u"proceed?") + Line(u"sure?") + Line(u"broken"));
}

// The size the log is kept to comes from "LogSize" (KB, section "public"):
// never below 400 KB, so a missing, zero, small or unreadable value keeps
// the default.
TEST(CLogUISize, LogSizeIsReadInKilobytesWithFourHundredAsTheLeast)
{
    test::TempDir dir("porosa-logsize");
    const std::string settings = dir.Path() + "/sizes.INI";
    struct SCase {
        const char* value; // null: no key
        std::uint32_t bytes;
    };
    // 401 is the smallest value here that raises the size, to 401 * 1024 = 410624 bytes. A
    // negative number and a word fall back to 400 KB.
    const SCase cases[] = {
        {nullptr, 400u * 1024}, {"0", 400u * 1024},     {"100", 400u * 1024}, {"400", 400u * 1024},
        {"401", 401u * 1024},   {"1000", 1000u * 1024}, {"-5", 400u * 1024},  {"lots", 400u * 1024},
    };
    for (const SCase& c : cases) {
        os::CIniFile ini(settings);
        // The cases share one settings file, so the key is removed first and no value carries over
        // from the case before.
        ini.DeleteKey("public", "LogSize");
        if (c.value)
            ASSERT_TRUE(ini.WriteString("public", "LogSize", c.value));
        const CLogUI ui(dir.Path() + "/sizes.LOG", settings);
        EXPECT_EQ(ui.GetMaxSize(), c.bytes) << (c.value ? c.value : "missing");
    }
}
