#pragma once
// The service tests over the demonstration unit's simulated analyzer on
// the stepped loop: a file subsystem with the service folders, the script
// kinds and steps, unit 1 built with the service-test controllers in place
// of their stand-ins, and template and sample files as an engineer keeps
// them (a recording script with a data report of one graph).

#include "analysisscripts/CScrAnlBlockSteps.h"
#include "analysisscripts/CScrAnlStep.h"
#include "analysisscripts/CScrAnlWaitStep.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/TestParts.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstrumentSystem5130.h"
#include "link/CCommDataLink.h"
#include "link/CDemoPhysical5130.h"
#include "link/CScrCommTransport.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "sample/CSampleLog.h"
#include "sample/CScrSample.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptGraph.h"
#include "servicetests/CServiceTestController.h"
#include "support/FakeMessagePresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace svctest {

constexpr int kServiceModeSwitch = 6;

// A test of `seconds` one-second steps, each storing one row of channels 0
// and 3 into table 0, with a data report that graphs it.
inline void MakeRecordingTest(CScrSample& sample, int seconds, bool needsConfirmation = false)
{
    CScrAnlScript& script = sample.GetConditions()->GetScript();
    auto repeat = std::make_unique<CScrAnlRepeatStart>();
    repeat->Count = static_cast<std::uint16_t>(seconds);
    script.InsertNewStep(std::move(repeat), 0);
    auto wait = std::make_unique<CScrAnlWaitStep>();
    wait->Kind = CScrAnlWaitStep::kSeconds;
    wait->Seconds = 1.0;
    script.InsertNewStep(std::move(wait), 1);
    auto store = std::make_unique<CScrAnlStoreRecording>();
    store->Data.Record[0] = 1;
    store->Data.Record[3] = 1;
    const CStr table = store->Data.RecordName;
    script.InsertNewStep(std::move(store), 2);
    CScrRptData report(0);
    report.SetTitle(u"Leak rate"_s);
    report.SetTableName(table);
    report.InsertItem(std::make_unique<CScrRptGraph>(0), 0);
    sample.GetReportOptions()->GetReportList().SetBody(2, WriteScrReportList({&report}));
    sample.GetInfo()->SetDescription(u"Manifold leak"_s);
    sample.GetInfo()->SetDescription(2, u"Template text"_s);
    sample.GetInfo()->SetFileNamePrefix(u"LK"_s);
    sample.GetInfo()->SetOptionFlag(needsConfirmation);
}

class ServiceTestFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        os::GetSettingsFile().WriteString("Unit 1", "Serial", "DEM100");
        os::GetSettingsFile().WriteString("Unit 1", "Model", "5130");
        files = std::make_unique<CFileSubsystem>(u"5135");
        files->InitDirectoryKinds();
        SetFileSubsystem(files.get());
        SetDocumentHost(files.get());
        for (int kind : {servicetest::kServiceFolder, servicetest::kUserDiagFolder, servicetest::kTemplateFolder}) {
            const std::string folder = Folder(kind).ToUtf8();
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
            os::CreateDirectories(folder);
        }
        // No wizard record of an earlier test is taken up.
        {
            CInstConfig5130 unit1(1);
            std::error_code ec;
            std::filesystem::remove(unit1.GetConfigDataFileSpec(), ec);
            std::filesystem::remove(unit1.GetSetupFileSpec(), ec);
        }
        InstallSampleLog();
        RegisterStandardScriptSteps();
        RegisterScrDocumentKinds(0);
        ClearOptionKey(kServiceModeSwitch);
    }
    void TearDown() override
    {
        unit.reset();
        physical.reset();
        link.reset();
        ClearOptionKey(kServiceModeSwitch);
        SetDocumentHost(nullptr);
        SetFileSubsystem(nullptr);
        files.reset();
    }

    CStr Folder(int kind) const { return files->GetSelectorInfo(kind).GetFolder(); }
    CFileSpec InFolder(int kind, const char* name) const { return CFileSpec(Folder(kind) + CStr::FromUtf8(name)); }

    using MakeSystem = std::function<std::unique_ptr<CInstrumentSystem5130>(std::shared_ptr<CInstConfig5130>)>;
    // Unit 1 on the simulated analyzer with the service-test controllers
    // (make: the unit's system of a test's own kind, on the configuration).
    void BuildUnit(bool degasPorts = true, const MakeSystem& make = {})
    {
        config = std::make_shared<CInstConfig5130>(1);
        config->SetHasDegasPorts(degasPorts);
        physical = std::make_unique<CDemoPhysical5130>(1);
        link = std::make_unique<CCommDataLink>(*physical);
        unit = make ? make(config) : std::make_unique<CInstrumentSystem5130>(nullptr, nullptr, config);
        SetServiceTestControllerFactory(&MakeServiceTestControllers);
        unit->BuildComponents(std::make_unique<CInstrument>(*link, config));
        SetServiceTestControllerFactory(nullptr);
    }
    // The program goes and starts again while the analyzer goes on: the
    // unit (its channels, controllers and wizards) is made anew on the same
    // connection, once the analyzer's script channel has reported its
    // status, as the unit's start-up waits for its channels.
    void RestartUnit(bool degasPorts = true)
    {
        unit.reset();
        config = std::make_shared<CInstConfig5130>(1);
        config->SetHasDegasPorts(degasPorts);
        auto instrument = std::make_unique<CInstrument>(*link, config);
        CScrCommTransport* script = instrument->GetAnalysisScript();
        for (int t = 0; t < 10000 && script && !script->HasStatus(); t += 100)
            loop.Advance(100);
        EXPECT_TRUE(script && script->HasStatus()) << "the analyzer's script channel never reported";
        unit = std::make_unique<CInstrumentSystem5130>(nullptr, nullptr, config);
        SetServiceTestControllerFactory(&MakeServiceTestControllers);
        unit->BuildComponents(std::move(instrument));
        SetServiceTestControllerFactory(nullptr);
    }
    CServiceTestController* Controller(EServiceTestKind kind) const
    {
        for (const auto& c : unit->GetControllers())
            if (auto* s = dynamic_cast<CServiceTestController*>(c.get()); s && s->GetKind() == kind)
                return s;
        return nullptr;
    }
    // A sample file of the test, with the given status.
    CFileSpec WriteTest(const CFileSpec& path, int seconds, std::uint16_t status = 8, bool confirm = false)
    {
        auto sample = CreateScrSample(0, GetDocumentFileManager(), path, accessvalue::kEdit);
        EXPECT_TRUE(sample && sample->IsComplete());
        MakeRecordingTest(*sample, seconds, confirm);
        if (status != 8)
            sample->SetStatus(status);
        EXPECT_TRUE(sample->SaveAs(CFileSpec()));
        return path;
    }
    bool StepUntil(const std::function<bool()>& pred, int maxMs = 300000)
    {
        for (int t = 0; t < maxMs && !pred(); t += 100)
            loop.Advance(100);
        return pred();
    }
    static std::uint16_t StatusOnDisk(const CFileSpec& path)
    {
        CScrSample sample(0, GetDocumentFileManager(), path, accessvalue::kRead, false);
        return sample.IsComplete() ? sample.GetStatus() : 0xFFFF;
    }

    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    test::CFakeMessagePresenter presenter;
    std::unique_ptr<CFileSubsystem> files;
    std::shared_ptr<CInstConfig5130> config;
    std::unique_ptr<CDemoPhysical5130> physical;
    std::unique_ptr<CCommDataLink> link;
    std::unique_ptr<CInstrumentSystem5130> unit;
};

} // namespace svctest
