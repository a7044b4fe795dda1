// The unit's service-test controllers: which exist, and when their menu
// commands are available (service mode, reservations, templates), and what
// a greyed one says when it is chosen all the same; where a diagnostic's
// report goes.

#include "ServiceTestFixture.h"

#include "foundation/zMenu.h"
#include "servicetests/CServiceTestWizard.h"

namespace {

using svctest::ServiceTestFixture;

// Unit 1's command base is 4000.
constexpr unsigned kServiceTest = 4007;
constexpr unsigned kUserDiag = 4012;
constexpr unsigned kDegasTest = 4013;
constexpr unsigned kSchedule = 4020;

bool MenuEnabled(unsigned id)
{
    GetProgramMenu().FireMenuOpening();
    return GetProgramMenu().IsItemEnabled(id);
}

TEST_F(ServiceTestFixture, TheDegasServiceTestExistsOnlyOnAUnitWithDegasPorts)
{
    for (const bool degasPorts : {false, true}) {
        SCOPED_TRACE(degasPorts);
        BuildUnit(degasPorts);
        EXPECT_NE(Controller(EServiceTestKind::ServiceTest), nullptr);
        EXPECT_NE(Controller(EServiceTestKind::UserDiagnostics), nullptr);
        EXPECT_NE(Controller(EServiceTestKind::ScheduledDiagnostics), nullptr);
        EXPECT_EQ(Controller(EServiceTestKind::DegasServiceTest) != nullptr, degasPorts);
        EXPECT_NE(unit->GetScheduledTestRunner(), nullptr) << "the scheduled diagnostics run the due schedules";
        // No stand-in answers the service commands any more.
        SetOptionKey(svctest::kServiceModeSwitch);
        presenter.boxes.clear();
        GetProgramMenu().FireCommand(kDegasTest);
        for (const auto& box : presenter.boxes)
            EXPECT_NE(box.text, CStr(2395));
        unit.reset();
    }
}

TEST_F(ServiceTestFixture, ServiceModeReservationsAndTemplatesDecideTheCommands)
{
    BuildUnit();
    // Service mode off: both service tests greyed even on an idle unit.
    EXPECT_FALSE(MenuEnabled(kServiceTest));
    EXPECT_FALSE(MenuEnabled(kDegasTest));
    SetOptionKey(svctest::kServiceModeSwitch);
    EXPECT_TRUE(MenuEnabled(kServiceTest));
    EXPECT_TRUE(MenuEnabled(kDegasTest));

    // Templates: none, only the other flavour's, then one (any case).
    struct SCase {
        const char* file;
        bool enabled;
    };
    for (const SCase& c : {SCase{nullptr, false}, SCase{"LEAK.SVT-067", false}, SCase{"leak.svt", true}}) {
        SCOPED_TRACE(c.file ? c.file : "(empty)");
        if (c.file)
            WriteTest(InFolder(servicetest::kTemplateFolder, c.file), 3);
        EXPECT_EQ(MenuEnabled(kUserDiag), c.enabled);
    }

    // A running service test holds the analysis side: the others are
    // greyed, its own command stays available to reopen its window.
    CServiceTestWizard& own = Controller(EServiceTestKind::ServiceTest)->GetWizard();
    own.Start();
    EXPECT_TRUE(config->IsBusy());
    EXPECT_TRUE(MenuEnabled(kServiceTest));
    EXPECT_FALSE(MenuEnabled(kUserDiag));
    own.Close();
    EXPECT_FALSE(config->IsBusy()) << "closing releases the reservation";
    EXPECT_TRUE(MenuEnabled(kUserDiag));
    // Another function's reservation greys the service test.
    config->SetAnalysisSideReserved();
    EXPECT_FALSE(MenuEnabled(kServiceTest));
    config->ClearAnalysisSideReserved();
}

// Unit n > Diagnostic schedule follows the scheduled diagnostics' rule: a
// unit free of reservations and a template to schedule; service mode plays
// no part (a user who runs diagnostics schedules them).
TEST_F(ServiceTestFixture, TheScheduleCommandNeedsAFreeUnitAndATemplateNotServiceMode)
{
    BuildUnit();
    unit->AddMenu(1, 1, 1020);
    struct SCase {
        bool serviceMode;
        bool reserved;
        bool template_;
        bool enabled;
    };
    const SCase cases[] = {
        {false, false, false, false}, {false, true, false, false}, {true, false, false, false},
        {true, true, false, false},   {false, false, true, true},  {false, true, true, false},
        {true, false, true, true},    {true, true, true, false},
    };
    const CFileSpec templ = InFolder(servicetest::kTemplateFolder, "LEAK.SVT");
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "service mode " << c.serviceMode << ", reserved " << c.reserved
                                        << ", template " << c.template_);
        if (c.serviceMode)
            SetOptionKey(svctest::kServiceModeSwitch);
        else
            ClearOptionKey(svctest::kServiceModeSwitch);
        std::error_code ec;
        std::filesystem::remove(templ.NativePath(), ec);
        if (c.template_)
            WriteTest(templ, 3);
        if (c.reserved)
            config->SetDegasSideReserved();
        EXPECT_EQ(MenuEnabled(kSchedule), c.enabled);
        config->ClearDegasSideReserved();
    }
    unit->RemoveMenu(1);
}

// A greyed command chosen all the same (a key, a stale menu) says it is not
// available now and opens no test; once available it starts its wizard.
TEST_F(ServiceTestFixture, AGreyedServiceCommandSaysSoAndStartsNothing)
{
    BuildUnit();
    struct SCase {
        const char* name;
        unsigned command;
        EServiceTestKind kind;
        bool serviceMode;
        bool template_;
        bool starts;
    };
    const SCase cases[] = {
        {"service test outside service mode", kServiceTest, EServiceTestKind::ServiceTest, false, false, false},
        {"user diagnostics without a template", kUserDiag, EServiceTestKind::UserDiagnostics, true, false, false},
        {"service test in service mode", kServiceTest, EServiceTestKind::ServiceTest, true, false, true},
        {"user diagnostics with a template", kUserDiag, EServiceTestKind::UserDiagnostics, true, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.serviceMode)
            SetOptionKey(svctest::kServiceModeSwitch);
        else
            ClearOptionKey(svctest::kServiceModeSwitch);
        if (c.template_)
            WriteTest(InFolder(servicetest::kTemplateFolder, "LEAK.SVT"), 3);
        presenter.boxes.clear();
        GetProgramMenu().FireMenuOpening();
        GetProgramMenu().FireCommand(c.command);
        loop.RunPending();
        CServiceTestWizard& wizard = Controller(c.kind)->GetWizard();
        EXPECT_EQ(wizard.IsActive(), c.starts);
        bool unavailable = false;
        for (const auto& box : presenter.boxes)
            unavailable = unavailable || box.text == CStr(1994);
        EXPECT_EQ(unavailable, !c.starts);
        if (wizard.IsActive())
            wizard.Close();
        EXPECT_FALSE(config->IsBusy());
    }
}

// A diagnostic's report goes beside its results, in the user-diagnostics
// folder; a service test's report keeps the destination's own folder.
TEST_F(ServiceTestFixture, DiagnosticsReportIntoTheUserDiagnosticsFolder)
{
    BuildUnit();
    const CStr userDiag = Folder(servicetest::kUserDiagFolder);
    struct SCase {
        EServiceTestKind kind;
        bool inUserDiag;
    };
    for (const SCase& c :
         {SCase{EServiceTestKind::ServiceTest, false}, SCase{EServiceTestKind::DegasServiceTest, false},
          SCase{EServiceTestKind::UserDiagnostics, true}, SCase{EServiceTestKind::ScheduledDiagnostics, true}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const CStr folder = Controller(c.kind)->GetWizard().GetDest().GetFileSpec().GetFolder();
        EXPECT_EQ(folder == userDiag, c.inUserDiag) << folder.ToUtf8();
    }
}

} // namespace
