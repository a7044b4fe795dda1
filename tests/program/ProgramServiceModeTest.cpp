// Options > Service mode (1097) in the running program asks for the
// service access code: a wrong code is refused with 1980 and the dialog
// stays; the code in force enters service mode. "StartServiceMode" asks
// for it at start; Options > Change service access code... changes it.
#include "ProgramTestSupport.h"

#include "datafiles/CCredentialStore.h"
#include "app/CDefaults.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/zMenu.h"
#include "datafiles/CFileSubsystem.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystemBase.h"
#include "platform/os/Files.h"
#include "support/TempDir.h"

#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

namespace {

// Answers the code dialogs (service mode: field 1014; change of the code:
// 1014, 1016 and 1017) with the queued answers, one dialog each (no answer
// left: Cancel), and keeps and closes every message box.
class CCodeDialogs {
public:
    using SAnswer = std::vector<std::pair<const char*, const char*>>; // field id, text
    CCodeDialogs()
    {
        test::EnsureQtApp();
        QObject::connect(&m_watch, &QTimer::timeout, [this]() {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == m_typedInto)
                return;
            if (dialog->findChild<QLineEdit*>(QStringLiteral("1014"))) {
                m_typedInto = dialog;
                ++dialogs;
                if (answers.empty()) {
                    dialog->reject();
                    return;
                }
                for (const auto& [id, text] : answers.front())
                    if (auto* field = dialog->findChild<QLineEdit*>(QString::fromUtf8(id)))
                        field->setText(QString::fromUtf8(text));
                answers.erase(answers.begin());
                QPushButton* ok = dialog->findChild<QPushButton*>(QString::number(ui::kIdOk));
                const bool change = dialog->findChild<QLineEdit*>(QStringLiteral("1016")) != nullptr;
                QTimer::singleShot(0, ok, [ok, dialog, change]() {
                    if (change)
                        dialog->grab().save(
                            QString::fromStdString(progtest::OutputFile("program_change_service_code.png")));
                    ok->click();
                });
                return;
            }
            std::string text;
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                text += label->text().toStdString();
            boxes.push_back(text);
            m_typedInto = nullptr; // the code dialog under the box takes the next answer
            dialog->reject();
        });
        m_watch.start(5);
    }
    std::vector<SAnswer> answers;
    std::vector<std::string> boxes;
    int dialogs = 0;

private:
    QTimer m_watch;
    QDialog* m_typedInto = nullptr;
};

TEST(ProgramServiceMode, TheServiceModeCommandAsksForTheAccessCode)
{
    bool ran = false;
    // The dialog gets a wrong code, then the built-in one; message boxes are
    // kept and closed.
    CCodeDialogs dialogs;
    dialogs.answers = {{{"1014", "pqv.ta"}}, {{"1014", "pqv.tam"}}};
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CDefaults* defaults = GetDefaults();
        ASSERT_NE(defaults, nullptr);
        ASSERT_FALSE(defaults->IsServiceMode());
        GetMainFrameBase()->OnCommand(CDefaults::kCmdServiceMode, 0);
        progtest::Settle(loop);
        EXPECT_TRUE(defaults->IsServiceMode());
        EXPECT_TRUE(IsOptionKeySet(6));
        // Leaving service mode asks nothing.
        GetMainFrameBase()->OnCommand(CDefaults::kCmdServiceMode, 0);
        progtest::Settle(loop);
        EXPECT_FALSE(defaults->IsServiceMode());
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(dialogs.dialogs, 2);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.boxes[0].find(CStr(1980).ToUtf8()), std::string::npos) << dialogs.boxes[0];
}

// Option switch 4 or 5 (a service installation) lets the service-mode
// command in without asking for the code.
TEST(ProgramServiceMode, SwitchFourOrFiveEntersServiceModeWithoutTheCode)
{
    for (int key : {4, 5}) {
        SCOPED_TRACE(key);
        CCodeDialogs dialogs; // no answers: a code dialog would be cancelled
        SetOptionKey(key);
        bool entered = false;
        const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
            progtest::Settle(loop);
            ASSERT_NE(GetDefaults(), nullptr);
            GetMainFrameBase()->OnCommand(CDefaults::kCmdServiceMode, 0);
            progtest::Settle(loop);
            entered = GetDefaults()->IsServiceMode();
        });
        ClearOptionKey(key);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(entered);
        EXPECT_EQ(dialogs.dialogs, 0);
    }
}

void WriteStartServiceMode(const std::string& root)
{
    os::CIniFile settings(root + "/porosa.INI");
    settings.WriteString("private", "StartServiceMode", "1");
}

// "StartServiceMode=1" lives in a file every user of the data root may
// edit: it asks for the code at start as the command does, and without the
// code the program runs outside service mode.
TEST(ProgramServiceMode, StartServiceModeAsksForTheCodeAtStart)
{
    struct SCase {
        std::vector<CCodeDialogs::SAnswer> answers;
        bool entered;
    };
    const SCase cases[] = {
        {{}, false},                                           // Cancel
        {{{{"1014", "pqv.ta"}}}, false},                       // a wrong code, then Cancel
        {{{{"1014", "pqv.ta"}}, {{"1014", "pqv.tam"}}}, true}, // the code in force
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.answers.size());
        CCodeDialogs dialogs;
        dialogs.answers = c.answers;
        bool ran = false;
        std::string log;
        const int code = progtest::RunProgram(
            [&](os::CTestEventLoop& loop) {
                progtest::Settle(loop);
                ASSERT_NE(GetDefaults(), nullptr);
                EXPECT_EQ(GetDefaults()->IsServiceMode(), c.entered);
                EXPECT_EQ(IsOptionKeySet(6), c.entered);
                log = progtest::ProgramLogText();
                ran = true;
            },
            WriteStartServiceMode);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(ran);
        EXPECT_EQ(dialogs.dialogs, static_cast<int>(c.answers.size()) + (c.entered ? 0 : 1));
        EXPECT_EQ(log.find(CStr(41772).ToUtf8()) != std::string::npos, !c.entered) << log;
    }
}

// Options > Change service access code..., in service mode: the code in
// force, then the new one twice. Refusals keep the dialog; the new code
// enters service mode afterwards and the old one no longer does; the
// credentials file holds a hash, never the code.
TEST(ProgramServiceMode, AServiceUserChangesTheAccessCode)
{
    CCodeDialogs dialogs;
    bool ran = false;
    std::string credentials;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CDefaults* defaults = GetDefaults();
        ASSERT_NE(defaults, nullptr);
        CMainFrameBase* frame = GetMainFrameBase();
        // Outside service mode the command is greyed and does nothing.
        frame->OnMenuOpening(0);
        EXPECT_FALSE(GetProgramMenu().IsItemEnabled(CDefaults::kCmdChangeServiceCode));
        frame->OnCommand(CDefaults::kCmdChangeServiceCode, 0);
        progtest::Settle(loop);
        EXPECT_EQ(dialogs.dialogs, 0);

        dialogs.answers = {{{"1014", "pqv.tam"}}};
        frame->OnCommand(CDefaults::kCmdServiceMode, 0);
        progtest::Settle(loop);
        ASSERT_TRUE(defaults->IsServiceMode());
        frame->OnMenuOpening(0);
        EXPECT_TRUE(GetProgramMenu().IsItemEnabled(CDefaults::kCmdChangeServiceCode));

        dialogs.boxes.clear();
        dialogs.answers = {
            {{"1014", "wrong!!"}, {"1016", "n3w-code"}, {"1017", "n3w-code"}},
            {{"1014", "pqv.tam"}, {"1016", "short"}, {"1017", "short"}},
            {{"1014", "pqv.tam"}, {"1016", "n3w-code"}, {"1017", "n3w-cod"}},
            {{"1014", "pqv.tam"}, {"1016", "n3w-code"}, {"1017", "n3w-code"}},
        };
        frame->OnCommand(CDefaults::kCmdChangeServiceCode, 0);
        progtest::Settle(loop);
        EXPECT_TRUE(dialogs.answers.empty());
        ASSERT_EQ(dialogs.boxes.size(), 3u);
        EXPECT_NE(dialogs.boxes[0].find(CStr(1980).ToUtf8()), std::string::npos) << dialogs.boxes[0];
        EXPECT_NE(dialogs.boxes[1].find(CStr(41773).ToUtf8()), std::string::npos) << dialogs.boxes[1];
        EXPECT_NE(dialogs.boxes[2].find(CStr(41774).ToUtf8()), std::string::npos) << dialogs.boxes[2];

        // Leave, then enter: the old code is refused, the new one taken.
        frame->OnCommand(CDefaults::kCmdServiceMode, 0);
        progtest::Settle(loop);
        ASSERT_FALSE(defaults->IsServiceMode());
        dialogs.boxes.clear();
        dialogs.answers = {{{"1014", "pqv.tam"}}, {{"1014", "n3w-code"}}};
        frame->OnCommand(CDefaults::kCmdServiceMode, 0);
        progtest::Settle(loop);
        EXPECT_TRUE(defaults->IsServiceMode());
        EXPECT_EQ(dialogs.boxes.size(), 1u);
        credentials = test::ReadFileBytes(GetCredentialStore().GetPath());
        frame->OnCommand(CDefaults::kCmdServiceMode, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    EXPECT_NE(credentials.find("ServiceAccessCode="), std::string::npos) << credentials;
    EXPECT_EQ(credentials.find("n3w-code"), std::string::npos) << credentials;
}

// Unit 1 > Problem report and Unit 1 > Diagnostic schedule are for every
// user, in service mode and outside it: the problem report whenever the
// unit runs, the schedule by the scheduled diagnostics' own rule (the unit
// free of reservations and a template to schedule). Each item is enabled
// exactly when its command opens its dialog.
TEST(ProgramServiceMode, TheUnitsProblemReportAndScheduleAreOfferedInAndOutsideServiceMode)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        struct SServiceModeOff {
            ~SServiceModeOff() { ClearOptionKey(kServiceModeOptionKey); }
        } serviceModeOff;
        CInstrumentSystemBase* system = progtest::StartDemoUnit(loop);
        ASSERT_NE(system, nullptr) << "the demonstration unit does not run";
        progtest::Settle(loop, 10);
        CMainFrameBase* frame = GetMainFrameBase();
        auto* config = dynamic_cast<CInstConfig5130*>(system->GetConfig().get());
        ASSERT_TRUE(frame && config);
        const unsigned b = static_cast<unsigned>(config->GetCommandBase());
        // A template the schedule can offer; without it there is nothing to
        // schedule.
        CFileSubsystem* fs = GetFileSubsystem();
        ASSERT_TRUE(fs && fs->HasDirectoryKind(5));
        const std::string templateFolder = fs->GetSelectorInfo(5).GetFolder().ToUtf8();
        const std::string script = templateFolder + "leak.SVT";
        const struct SCase {
            bool service, busy, template_;
            unsigned offset;
            int title;
            bool offered;
        } cases[] = {
            {false, false, false, CInstrumentSystemBase::kCmdProblemReport, 39766, true},
            {true, false, false, CInstrumentSystemBase::kCmdProblemReport, 39766, true},
            {false, true, false, CInstrumentSystemBase::kCmdProblemReport, 39766, true},
            {false, false, false, CInstrumentSystemBase::kCmdSchedule, 39750, false},
            {true, false, false, CInstrumentSystemBase::kCmdSchedule, 39750, false},
            {false, false, true, CInstrumentSystemBase::kCmdSchedule, 39750, true},
            {true, false, true, CInstrumentSystemBase::kCmdSchedule, 39750, true},
            {false, true, true, CInstrumentSystemBase::kCmdSchedule, 39750, false},
            {true, true, true, CInstrumentSystemBase::kCmdSchedule, 39750, false},
        };
        for (const SCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "offset " << c.offset << (c.service ? ", service mode" : "")
                                            << (c.busy ? ", unit busy" : "") << (c.template_ ? ", a template" : ""));
            if (c.service)
                SetOptionKey(kServiceModeOptionKey);
            else
                ClearOptionKey(kServiceModeOptionKey);
            if (c.template_) {
                os::CreateDirectories(templateFolder);
                ASSERT_TRUE(os::WriteFileAtomic(script, "script"));
            } else {
                std::filesystem::remove(script);
            }
            if (c.busy)
                config->AddAnalysis();
            frame->OnMenuOpening(0);
            EXPECT_EQ(GetProgramMenu().IsItemEnabled(b + c.offset), c.offered);
            answers.boxes.clear();
            frame->OnCommand(b + c.offset, 0);
            progtest::Settle(loop, 10);
            const std::string title = CStr(c.title).ToUtf8();
            const bool opened = std::any_of(answers.boxes.begin(), answers.boxes.end(),
                                            [&](const std::string& box) { return box.rfind(title, 0) == 0; });
            EXPECT_EQ(opened, c.offered) << answers.ShownBoxes();
            if (c.busy)
                config->RemoveAnalysis();
        }
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace
