// The analysis wizard over the simulated analyzer: selection, the running
// analysis and the review; a program that ends mid-analysis and starts
// again resumes from the wizard's section and completes.

#include "AnalysisTestSupport.h"

#include "analysis/AnalysisSampleParts.h"
#include "analysis/CAnalysisWizard.h"
#include "foundation/CTimeStamp.h"
#include "sample/CGasAdsSample.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "analysis/CAnalysisState.h"
#include "conditions/PoAndTDC.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "collected/CGasAdsCollectedData.h"
#include "foundation/COptionKeyNotify.h"
#include "link/CCommManual.h"
#include "link/CSimulateOperation.h"
#include "datafiles/CReportDest.h"
#include "datafiles/CSampleBase.h"
#include "datafiles/ReportRunPurpose.h"
#include "reports/binding/SampleReportRun.h"
#include "reports/framework/CReportModel.h"
#include "sample/CSampleLog.h"
#include "sample/SampleParts.h"
#include "sample/SampleStandIns.h"

#include "link/CCommOperationNotify.h"

#include "datafiles/CRecordSection.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/Hub.h"
#include "platform/os/DataRoot.h"
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <algorithm>
#include <functional>

namespace {

using analysistest::AnalysisFixture;
using analysistest::kTargets;
using analysistest::PointsOnDisk;

class RecordingView : public IAnalysisWizardView {
public:
    void OnWizardStateChanged(int id) override { states.push_back(id); }
    void ShowSelectionErrors(const CStr& text) override { errors = text; }
    bool ConfirmSelectionWarnings(const CStr& text) override
    {
        warnings = text;
        return confirm;
    }
    std::vector<int> states;
    CStr errors;
    CStr warnings;
    bool confirm = true;
};

TEST_F(AnalysisFixture, WizardRunsTheStandardAnalysisFromSelectionToReview)
{
    const CFileSpec path = MakeSample("WIZ1.SMP", kTargets);
    CAnalysisWizard wizard(0, 0, instrument.get(), nullptr);
    RecordingView view;
    wizard.SetView(&view);
    EXPECT_FALSE(wizard.IsActive());
    wizard.Start();
    EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateSelect);
    EXPECT_FALSE(config->IsInstrumentFree()) << "the standard analysis reserves the instrument";
    EXPECT_FALSE(wizard.CanGoNext()) << "no sample yet";
    ASSERT_TRUE(wizard.AssignFile(0, path.GetFullPath()));
    EXPECT_TRUE(config->IsPortInUse(0));
    EXPECT_TRUE(wizard.CanGoNext());

    wizard.OnButton1();
    EXPECT_EQ(view.errors, CStr());
    ASSERT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning);
    EXPECT_EQ(config->GetAnalysisGas(), u"N2"_s) << "the first analysis sets the analysis gas";
    ASSERT_TRUE(StepUntil([&] { return wizard.GetStateId() == CAnalysisWizard::kStateReview; }));
    EXPECT_EQ(PointsOnDisk(path), 6);
    EXPECT_FALSE(config->IsPortInUse(0)) << "the review frees the port";

    wizard.OnButton3();
    EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateIdle);
    EXPECT_TRUE(config->IsInstrumentFree());
    EXPECT_TRUE(config->GetAnalysisGas().IsEmpty()) << "the last analysis gone: the gases are cleared";
}

// A sample measured with points, open in its own window with a change not
// saved, taken onto a port while the window stays open. Its run cut short:
// the window's document and the file both go back to "no analysis data"
// (the file takes the status alone, so the window's change stays the
// window's until the user saves it) and the port holds it. Measured to its
// end: refused as analysed, window and file as they were.
TEST_F(AnalysisFixture, ACutSampleOpenInItsWindowIsTakenAgainAndTheWindowKeepsItsChange)
{
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut short" : "measured");
        const CFileSpec path = MakeSample(cut ? "CUTOPEN.SMP" : "DONEOPEN.SMP", kTargets);
        {
            std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(CGasAnalysisSamplesData::kSampleKind, path,
                                                                           accessvalue::kEdit, 1);
            auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
            ASSERT_NE(sample, nullptr);
            sample->SetStatus(CAnalysisState::kStatusCollected);
            auto log = std::dynamic_pointer_cast<CSampleLog>(sample->GetSampleLog());
            ASSERT_NE(log, nullptr);
            if (cut)
                log->AddEntry(CTimeStamp(1700000000),
                              (FormatFromResource(CAnalysisState::kTextCut) % path.GetFileName() % 1 % 2).Str());
            ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        }
        ASSERT_EQ(CAnalysisState::WasRunCutShort(path), cut);
        // The window: the file open for editing, a change not saved.
        std::unique_ptr<CCoordSubset> window = CreateDocumentForKind(CGasAnalysisSamplesData::kSampleKind, path,
                                                                     accessvalue::kEdit, 1);
        auto* shown = dynamic_cast<CGasAdsSample*>(window.get());
        ASSERT_NE(shown, nullptr);
        shown->GetInfo()->GetSampleMass().SampleMass = 1.2345;

        CAnalysisWizard wizard(0, 0, instrument.get(), nullptr);
        wizard.Start();
        EXPECT_EQ(wizard.TakeFileOpenInFrame(0, path.GetFullPath(), *shown), cut);
        EXPECT_EQ(wizard.GetSamplesData()->GetPortFile(0).IsSamePathAs(path), cut) << "the port's file";
        const std::uint16_t expected = cut ? CAnalysisState::kNoStatus : CAnalysisState::kStatusCollected;
        EXPECT_EQ(shown->GetStatus(), expected) << "the window's document";
        EXPECT_DOUBLE_EQ(shown->GetInfo()->GetSampleMass().SampleMass, 1.2345);
        wizard.Close();
        // The window closed without saving: the file as the take left it.
        window.reset();
        std::unique_ptr<CCoordSubset> onDisk = CreateDocumentForKind(CGasAnalysisSamplesData::kSampleKind, path,
                                                                     accessvalue::kRead, 0);
        auto* stored = dynamic_cast<CGasAdsSample*>(onDisk.get());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->GetStatus(), expected) << "the file";
        EXPECT_NE(stored->GetInfo()->GetSampleMass().SampleMass, 1.2345) << "the window's change written unasked";
    }
}

// A sample whose run was cut short, picked by its name (Browse, or typed)
// or from its open window rather than by Next after the cut: it goes back
// to "no analysis data" and takes the port; dropped from the port before
// any run, it is "analysed" again with its points. A sample measured to its
// end is refused as analysed and left alone.
TEST_F(AnalysisFixture, ACutSamplePickedByItsNameIsMeasuredAgainAndGivenBackWhenDropped)
{
    for (const auto& [cut, fromWindow] : {std::pair{true, false}, {false, false}, {true, true}}) {
        SCOPED_TRACE(testing::Message() << (cut ? "cut short" : "measured") << (fromWindow ? ", its window" : ""));
        const CFileSpec path = MakeSample(cut ? "CUTNAME.SMP" : "DONENAME.SMP", kTargets);
        const auto status = [&path] {
            std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(CGasAnalysisSamplesData::kSampleKind, path,
                                                                           accessvalue::kRead, 0);
            auto* sample = dynamic_cast<CSampleBase*>(document.get());
            return sample ? static_cast<int>(sample->GetStatus()) : -1;
        };
        {
            std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(CGasAnalysisSamplesData::kSampleKind, path,
                                                                           accessvalue::kEdit, 1);
            auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
            ASSERT_NE(sample, nullptr);
            auto* data = dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData());
            ASSERT_NE(data, nullptr);
            data->SetPoint(0, 40.0, 10.0, 5, true);
            data->SetPoint(1, 80.0, 11.0, 9, true);
            sample->SetStatus(CAnalysisState::kStatusCollected);
            auto log = std::dynamic_pointer_cast<CSampleLog>(sample->GetSampleLog());
            ASSERT_NE(log, nullptr);
            if (cut)
                log->AddEntry(CTimeStamp(1700000000),
                              (FormatFromResource(CAnalysisState::kTextCut) % path.GetFileName() % 1 % 2).Str());
            ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        }
        CAnalysisWizard wizard(0, 0, instrument.get(), nullptr);
        wizard.Start();
        if (fromWindow) {
            std::unique_ptr<CCoordSubset> window = CreateDocumentForKind(CGasAnalysisSamplesData::kSampleKind, path,
                                                                         accessvalue::kEdit, 1);
            auto* shown = dynamic_cast<CGasAdsSample*>(window.get());
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(wizard.TakeFileOpenInFrame(0, path.GetFullPath(), *shown), cut);
        } else {
            EXPECT_EQ(wizard.TakeFile(0, path.GetFullPath()), cut);
        }
        EXPECT_EQ(status(), cut ? CAnalysisState::kNoStatus : CAnalysisState::kStatusCollected) << "taken";
        wizard.ClearPort(0);
        EXPECT_EQ(status(), CAnalysisState::kStatusCollected) << "dropped before a run";
        wizard.Close();
    }
}

// A port whose start the analyzer never received is marked for that port
// alone (the review says so, and the scripted analysis and the
// demonstration job give up on it) until the wizard closes.
TEST_F(AnalysisFixture, AStartLostIsMarkedForItsPortAloneUntilTheWizardCloses)
{
    for (const int port : {0, 5}) {
        SCOPED_TRACE(port);
        CAnalysisWizard wizard(0, 0, instrument.get(), nullptr);
        wizard.Start();
        wizard.OnPortStartLost(port);
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ(wizard.IsPortStartLost(p), p == port) << p;
        wizard.Close();
        EXPECT_FALSE(wizard.IsPortStartLost(port)) << "the close forgets it";
    }
}

TEST_F(AnalysisFixture, AProgramRestartedMidAnalysisResumesFromTheWizardSectionAndCompletes)
{
    const CFileSpec path = MakeSample("RESUME.SMP", kTargets);
    {
        CAnalysisWizard wizard(0, 2, instrument.get(), nullptr);
        wizard.Start();
        ASSERT_TRUE(wizard.AssignFile(0, path.GetFullPath()));
        // The destinations go into the section with everything else.
        CReportDest report;
        report.SetReportFlag(1);
        report.SetDestination(kDestPrinter);
        report.SetCopies(3);
        CReportDest exportDest;
        exportDest.SetExportFlag(1);
        exportDest.SetFileType(kFileXml);
        wizard.SetDestinations(report, exportDest);
        wizard.OnButton1();
        ASSERT_TRUE(StepUntil([&] { return PointsOnDisk(path) >= 2; }));
        // The program ends here; the analyzer keeps running.
    }
    // The host side goes (its channels and wizard); the connection to the
    // analyzer stays.
    instrument.reset();
    auto restarted = std::make_shared<CInstConfig5130>(1);
    restarted->SetGasPortName(0, u"N2"_s);
    instrument = std::make_unique<CInstrument>(*link, restarted);
    CAnalysisWizard wizard(0, 2, instrument.get(), nullptr);
    EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning) << "the section brought the running state back";
    EXPECT_EQ(wizard.GetReportDest().GetReportFlag(), 1);
    EXPECT_EQ(wizard.GetReportDest().GetDestination(), kDestPrinter);
    EXPECT_EQ(wizard.GetReportDest().GetCopies(), 3);
    EXPECT_EQ(wizard.GetExportDest().GetExportFlag(), 1);
    EXPECT_EQ(wizard.GetExportDest().GetFileType(), kFileXml);
    EXPECT_FALSE(restarted->IsInstrumentFree());
    ASSERT_TRUE(StepUntil([&] { return wizard.GetStateId() == CAnalysisWizard::kStateReview; }))
        << "points " << PointsOnDisk(path);
    EXPECT_EQ(PointsOnDisk(path), 6);
}

// The section of an earlier program ends before the data root it was
// written under: its running analysis still resumes.
TEST_F(AnalysisFixture, ARunningSectionWithoutItsDataRootStillResumes)
{
    const CFileSpec path = MakeSample("OLDREC.SMP", kTargets);
    std::string earlier;
    std::uint16_t type = 0;
    {
        CAnalysisWizard wizard(0, 4, instrument.get(), nullptr);
        wizard.Start();
        ASSERT_TRUE(wizard.AssignFile(0, path.GetFullPath()));
        wizard.OnButton1();
        ASSERT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning);
        std::ostringstream whole(std::ios::binary);
        ASSERT_TRUE(wizard.WriteRecord(whole));
        earlier = whole.str().substr(0, whole.str().size() - 2 - os::GetDataRoot().size());
        type = wizard.GetSectionType();
    }
    instrument.reset();
    {
        CRecordSection section(CRecordSection::SOwner{
            [type] { return type; },
            2,
            true,
            {},
            [&earlier] { return static_cast<std::uint32_t>(earlier.size()); },
            {},
            [&earlier](std::ostream& os) {
                return static_cast<bool>(os.write(earlier.data(), static_cast<std::streamsize>(earlier.size())));
            }});
        CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(config->GetConfigDataFileSpec())), SHubKey(), 2);
        ASSERT_TRUE(file.IsLoaded() && file.WriteSubset(section));
        file.Commit();
        file.Flush();
    }
    auto restarted = std::make_shared<CInstConfig5130>(1);
    restarted->SetGasPortName(0, u"N2"_s);
    instrument = std::make_unique<CInstrument>(*link, restarted);
    CAnalysisWizard wizard(0, 4, instrument.get(), nullptr);
    EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning);
    EXPECT_TRUE(wizard.GetSamplesData()->GetPortFile(0).IsSamePathAs(path));
}

// A program restarted mid-analysis whose sample file is gone meanwhile
// cannot take the run up: the window does not come back, and neither the
// instrument nor the port stays reserved for it.
TEST_F(AnalysisFixture, AProgramRestartedWithTheRunsSampleGoneComesBackIdle)
{
    const CFileSpec path = MakeSample("GONE.SMP", kTargets);
    {
        CAnalysisWizard wizard(0, 3, instrument.get(), nullptr);
        wizard.Start();
        ASSERT_TRUE(wizard.AssignFile(0, path.GetFullPath()));
        wizard.OnButton1();
        ASSERT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning);
    }
    ASSERT_TRUE(os::RemoveFile(path.GetFullPath().ToUtf8()));
    instrument.reset();
    auto restarted = std::make_shared<CInstConfig5130>(1);
    restarted->SetGasPortName(0, u"N2"_s);
    instrument = std::make_unique<CInstrument>(*link, restarted);
    CAnalysisWizard wizard(0, 3, instrument.get(), nullptr);
    EXPECT_FALSE(wizard.IsActive()) << "state " << wizard.GetStateId();
    EXPECT_TRUE(restarted->IsInstrumentFree());
    EXPECT_FALSE(restarted->IsPortInUse(0));
}

// A start that fails (here a port's file gone between the selection check
// and the start) sends nothing and goes back to the selection: the window
// does not stay on a run that never began, the gone file's port is free,
// and the port whose file still loads keeps it for the next Start.
TEST_F(AnalysisFixture, AStartThatFailsGoesBackToTheSelectionWithTheFilesThatStillLoad)
{
    const CFileSpec gone = MakeSample("GONE1.SMP", kTargets);
    const CFileSpec kept = MakeSample("KEPT1.SMP", kTargets);
    CAnalysisWizard wizard(1, 0, instrument.get(), nullptr);
    RecordingView view;
    wizard.SetView(&view);
    wizard.Start();
    ASSERT_TRUE(wizard.AssignFile(0, gone.GetFullPath()));
    ASSERT_TRUE(wizard.AssignFile(1, kept.GetFullPath()));
    ASSERT_TRUE(os::RemoveFile(gone.GetFullPath().ToUtf8()));
    wizard.OnButtonKey(1);
    ASSERT_TRUE(StepUntil([&] { return wizard.GetStateId() != CAnalysisWizard::kStateRunning; }))
        << "the failed start left the window on a run that never began";
    EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateSelect);
    EXPECT_TRUE(wizard.GetSamplesData()->GetPortFile(0).GetFullPath().IsEmpty());
    EXPECT_EQ(wizard.GetSamplesData()->GetPortFile(1).GetFullPath(), kept.GetFullPath());
    EXPECT_TRUE(wizard.CanGoNext());
    EXPECT_EQ(PointsOnDisk(kept), 0) << "nothing was measured";
}

// The seal prompt's Cancel opens the stop prompt; its command stops only
// the ports of its mask that the command is allowed on: a stopped port
// finishes with the points it has, a port left out measures to its end.
TEST_F(AnalysisFixture, TheStopPromptAfterADeclinedSealStopsTheChosenPortsOnly)
{
    struct SPrompt : IPortCommandPrompt {};
    std::vector<int> modes;
    SetPortCommandPromptFactory([&](CAnalysisWizard&, int mode, const CStr&) {
        modes.push_back(mode);
        return std::make_unique<SPrompt>();
    });
    struct SCase {
        const char* file;
        std::uint32_t mask;  // the ports the stop is given for
        bool stopped;        // port 1 ends before its last target
    };
    for (const SCase& c : {SCase{"LEFTOUT.SMP", 0b10u, false}, SCase{"STOPPED.SMP", 0b1u, true}}) {
        SCOPED_TRACE(c.file);
        modes.clear();
        const CFileSpec path = MakeSample(c.file, kTargets);
        CAnalysisWizard wizard(0, 4, instrument.get(), nullptr);
        wizard.Start();
        ASSERT_TRUE(wizard.AssignFile(0, path.GetFullPath()));
        EXPECT_FALSE(wizard.IsPortCommandAllowed(0, 0)) << "nothing runs on the selection page";
        wizard.OnButton1();
        ASSERT_TRUE(StepUntil([&] { return PointsOnDisk(path) >= 2; }));
        ASSERT_NE(wizard.GetAnalysisState(), nullptr);
        wizard.GetAnalysisState()->OnSealPromptDeclined();
        EXPECT_EQ(modes, std::vector<int>{0});
        ASSERT_NE(wizard.GetPortCommandPrompt(), nullptr);
        EXPECT_TRUE(wizard.IsPortCommandAllowed(0, 0));
        EXPECT_FALSE(wizard.IsPortCommandAllowed(0, 1)) << "a port without a sample";
        EXPECT_FALSE(wizard.IsPortCommandAllowed(2, 0)) << "resume wants a held port";

        wizard.RunPortCommand(0, c.mask);
        ASSERT_TRUE(StepUntil([&] { return wizard.GetStateId() == CAnalysisWizard::kStateReview; }));
        EXPECT_EQ(wizard.GetPortCommandPrompt(), nullptr) << "the running state's end closes the prompt";
        const std::uint16_t kept = PointsOnDisk(path);
        if (c.stopped) {
            EXPECT_GE(kept, 2);
            EXPECT_LT(kept, 6) << "the port stopped before its last target";
        } else {
            EXPECT_EQ(kept, 6) << "a port outside the mask measures to its end";
        }
        std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, path, accessvalue::kRead, 0);
        auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->GetStatus(), CAnalysisState::kStatusCollected);
        wizard.OnButton3();
    }
    SetPortCommandPromptFactory({});
}

TEST_F(AnalysisFixture, SelectionCheckErrorsKeepTheWizardOnTheSelectionPage)
{
    // An argon sample while a nitrogen analysis runs: a conflict, and the
    // analysis gas stays nitrogen.
    const CFileSpec argon = MakeSample("ARGON.SMP", kTargets, u"Ar"_s);
    config->AddAnalysis();
    config->SetAnalysisGas(u"N2"_s);
    config->SetPortInUse(0);
    config->SetPortInUse(1);
    CAnalysisWizard wizard(0, 1, instrument.get(), nullptr);
    RecordingView view;
    wizard.SetView(&view);
    wizard.Start();
    EXPECT_EQ(wizard.GetChosenPort(), 2) << "the first port nobody uses";
    EXPECT_FALSE(wizard.ChoosePort(1)) << "a busy port cannot be chosen";
    ASSERT_TRUE(wizard.AssignFile(2, argon.GetFullPath()));
    wizard.OnButton1();
    EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateSelect);
    EXPECT_NE(view.errors.Str().find(CStr((FormatFromResource(30151) % u"Ar"_s % u"N2"_s).Str()).Str()),
              std::u16string::npos)
        << view.errors.ToUtf8();
    EXPECT_EQ(config->GetAnalysisGas(), u"N2"_s);

    // Moving to another free port takes sample and busy mark along.
    ASSERT_TRUE(wizard.ChoosePort(4));
    EXPECT_FALSE(config->IsPortInUse(2));
    EXPECT_TRUE(config->IsPortInUse(4));
    EXPECT_TRUE(wizard.GetSamplesData()->HasSample(4));
    EXPECT_FALSE(wizard.GetSamplesData()->HasSample(2));
    wizard.Close();
    EXPECT_FALSE(config->IsPortInUse(4));
    EXPECT_FALSE(config->IsInstrumentFree()) << "the other analysis keeps its reservation";
    config->RemoveAnalysis();
}

// What the analyzer cannot run is refused on the selection page, each with
// the text that names it: an entered Po or bath temperature outside the
// adsorptive's saturation-pressure list while the other is worked out from
// it, an adsorptive that needs absolute targets in a relative analysis, and
// a file of a group this program does not accept (nothing else is checked
// for it). An absolute-pressure analysis needs no list and takes any
// adsorptive.
TEST_F(AnalysisFixture, TheSelectionCheckRefusesWhatTheAnalyzerCannotRun)
{
    const CStr symbol = PoSymbolText();
    const CStr poOutside = (FormatFromResource(6607) % symbol % symbol).Str() + u"\r\n"_s;
    const CStr temperatureOutside = (FormatFromResource(6608) % symbol).Str() + u"\r\n"_s;
    const CStr needsAbsolute = CStr(6614) + u"\r\n"_s;
    struct SCase {
        const char* file;
        std::function<void(CGasAdsSample&)> change;
        bool absolute;
        CStr expected; // empty: no error at all
    };
    const auto enteredPo = [](double po) {
        return [po](CGasAdsSample& s) {
            PoAndTDC& p = AnalysisConditionsOf(s)->poAndT;
            p.PoType = PoEntered;
            p.temperatureType = TempCalculatedFromPo;
            p.enteredPo.SetValue(po);
        };
    };
    const auto enteredTemperature = [](double t) {
        return [t](CGasAdsSample& s) {
            PoAndTDC& p = AnalysisConditionsOf(s)->poAndT;
            p.PoType = PoCalculateFromT;
            p.temperatureType = TempEntered;
            p.enteredTemperature.SetValue(t);
        };
    };
    const auto needsAbsoluteTargets = [](CGasAdsSample& s) {
        AnalysisConditionsOf(s)->analysisAdsorptive.GetData().supercritical = 1;
    };
    const auto otherGroup = [](CGasAdsSample& s) { s.GetSubsetFile()->SetAttribute(8, u"Other Maker"_s); };
    const CPsatVsT* list = nullptr;
    {
        const CFileSpec probe = MakeSample("PROBE.SMP", kTargets);
        std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, probe, accessvalue::kRead, 0);
        auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
        ASSERT_NE(sample, nullptr);
        list = &AnalysisConditionsOf(*sample)->analysisAdsorptive.GetPsatVsTData();
        ASSERT_GE(list->GetCount(), 2u) << "nitrogen comes with its saturation-pressure list";
        const double firstPsat = list->GetPsat(0), lastPsat = list->GetLastPsat();
        const double firstT = list->GetTemperature(0), lastT = list->GetLastTemperature();
        const std::vector<SCase> cases = {
            {"POHIGH.SMP", enteredPo(lastPsat * 1.01), false, poOutside},
            {"POLOW.SMP", enteredPo(firstPsat * 0.99), false, poOutside},
            {"POEDGE.SMP", enteredPo(lastPsat), false, CStr()},
            {"POABS.SMP", enteredPo(lastPsat * 1.01), true, CStr()},
            {"THIGH.SMP", enteredTemperature(lastT + 0.5), false, temperatureOutside},
            {"TLOW.SMP", enteredTemperature(firstT - 0.5), false, temperatureOutside},
            {"TIN.SMP", enteredTemperature((firstT + lastT) / 2), false, CStr()},
            {"SUPER.SMP", needsAbsoluteTargets, false, needsAbsolute},
            {"SUPERABS.SMP", needsAbsoluteTargets, true, CStr()},
        };
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.file);
            const CFileSpec path = MakeSample(c.file, kTargets, u"N2"_s, PoEntered, c.absolute);
            {
                std::unique_ptr<CCoordSubset> edit = CreateDocumentForKind(300, path, accessvalue::kEdit, 0);
                auto* s = dynamic_cast<CGasAdsSample*>(edit.get());
                ASSERT_NE(s, nullptr);
                c.change(*s);
                ASSERT_TRUE(s->SaveAs(CFileSpec()));
            }
            CAnalysisWizard wizard(0, 0, instrument.get(), nullptr);
            wizard.Start();
            ASSERT_TRUE(wizard.AssignFile(0, path.GetFullPath()));
            CStr errors, warnings;
            EXPECT_EQ(wizard.ValidateSelection(errors, warnings), c.expected.IsEmpty()) << errors.ToUtf8();
            if (c.expected.IsEmpty())
                EXPECT_TRUE(errors.IsEmpty()) << errors.ToUtf8();
            else
                EXPECT_NE(errors.Str().find(c.expected.Str()), std::u16string::npos) << errors.ToUtf8();
            wizard.Close();
        }
    }
    // A file of another group: its own message, and it is not checked further.
    const CFileSpec foreign = MakeSample("FOREIGN.SMP", kTargets, u"N2"_s, PoEntered, false);
    {
        std::unique_ptr<CCoordSubset> edit = CreateDocumentForKind(300, foreign, accessvalue::kEdit, 0);
        auto* s = dynamic_cast<CGasAdsSample*>(edit.get());
        ASSERT_NE(s, nullptr);
        needsAbsoluteTargets(*s);
        otherGroup(*s);
        ASSERT_TRUE(s->SaveAs(CFileSpec()));
    }
    CAnalysisWizard wizard(0, 0, instrument.get(), nullptr);
    RecordingView view;
    wizard.SetView(&view);
    wizard.Start();
    ASSERT_TRUE(wizard.AssignFile(0, foreign.GetFullPath()));
    wizard.OnButton1();
    EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateSelect);
    EXPECT_NE(view.errors.Find(u"Other Maker"_s), -1) << view.errors.ToUtf8();
    EXPECT_EQ(view.errors.Str().find(needsAbsolute.Str()), std::u16string::npos) << "the file was skipped";
    wizard.Close();
}

TEST_F(AnalysisFixture, TheSelectionCheckNamesAMissingMassOrAdsorptiveAndAPortAnEvacuationHolds)
{
    struct SCase {
        const char* file;
        std::uint16_t kind;
        double mass;
        CStr gas;
        bool portHeld; // an evacuation holds port 2 before the window opens
        CStr expected; // empty: no error at all
    };
    const CStr held = (FormatFromResource(53442) % 2).Str();
    const std::vector<SCase> cases = {
        {"NOMASS.SMP", 0, 0.0, u"N2"_s, false, CStr(53440)},   {"NEGMASS.SMP", 1, -0.5, u"N2"_s, false, CStr(53440)},
        {"SMALL.SMP", 0, 0.001, u"N2"_s, false, CStr()},       {"NOGAS.SMP", 0, 1.0, CStr(), false, CStr(53441)},
        {"BLANKGAS.SMP", 1, 1.0, u"  "_s, false, CStr(53441)}, {"HELD.SMP", 1, 1.0, u"N2"_s, true, held},
        {"FREE.SMP", 1, 1.0, u"N2"_s, false, CStr()},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        const CFileSpec path = MakeSample(c.file, kTargets, c.gas);
        {
            std::unique_ptr<CCoordSubset> edit = CreateDocumentForKind(300, path, accessvalue::kEdit, 0);
            auto* s = dynamic_cast<CGasAdsSample*>(edit.get());
            ASSERT_NE(s, nullptr);
            s->GetInfo()->GetSampleMass().SampleMass = c.mass;
            ASSERT_TRUE(s->SaveAs(CFileSpec()));
        }
        CAnalysisWizard wizard(c.kind, c.kind == 0 ? 0 : 6, instrument.get(), nullptr);
        RecordingView view;
        wizard.SetView(&view);
        wizard.Start();
        ASSERT_TRUE(wizard.AssignFile(c.kind == 0 ? 0 : 1, path.GetFullPath()));
        // A flag raised after the file was chosen still stops the start.
        if (c.portHeld)
            config->SetPortInUse(1);
        wizard.OnButton1();
        if (c.expected.IsEmpty()) {
            EXPECT_TRUE(view.errors.IsEmpty()) << view.errors.ToUtf8();
            EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning);
            wizard.OnButtonKey(2);
        } else {
            EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateSelect);
            EXPECT_NE(view.errors.Find(c.expected), -1) << view.errors.ToUtf8();
            // The missing name is said as such, not blamed on the inlets,
            // and does not become the unit's analysis gas.
            EXPECT_EQ(view.errors.Find(CStr(6590)), -1) << view.errors.ToUtf8();
            EXPECT_TRUE(config->GetAnalysisGas().IsEmpty() || config->GetAnalysisGas() == u"N2"_s);
        }
        wizard.Close();
        if (c.portHeld)
            config->ClearPortInUse(1);
    }
}

// A port another window holds takes no file: two standard-analysis windows
// opened before either chose a sample both start on port 1, and a window
// of all ports may open while an evacuation holds one.
TEST_F(AnalysisFixture, APortAnotherWindowHoldsTakesNoFileAndThePageSaysWhy)
{
    const CFileSpec first = MakeSample("FIRST.SMP", kTargets);
    const CFileSpec second = MakeSample("SECOND.SMP", kTargets);
    CAnalysisWizard a(0, 0, instrument.get(), nullptr);
    CAnalysisWizard b(0, 1, instrument.get(), nullptr);
    RecordingView viewA, viewB;
    a.SetView(&viewA);
    b.SetView(&viewB);
    a.Start();
    b.Start();
    ASSERT_EQ(a.GetChosenPort(), b.GetChosenPort());
    ASSERT_TRUE(a.AssignFile(0, first.GetFullPath()));
    EXPECT_TRUE(viewA.errors.IsEmpty()) << viewA.errors.ToUtf8();
    ASSERT_TRUE(a.AssignFile(0, second.GetFullPath())) << "its own port takes another file";
    EXPECT_FALSE(b.AssignFile(0, first.GetFullPath()));
    EXPECT_EQ(viewB.errors, (FormatFromResource(53442) % (a.GetChosenPort() + 1)).Str());
    EXPECT_FALSE(b.GetSamplesData()->HasSample(static_cast<std::uint32_t>(b.GetChosenPort())));
    ASSERT_TRUE(b.ChoosePort(a.GetChosenPort() + 1));
    EXPECT_TRUE(b.AssignFile(0, first.GetFullPath())) << "a free port takes it";
    a.Close();
    b.Close();

    config->SetPortInUse(2); // an evacuation's
    CAnalysisWizard all(1, 6, instrument.get(), nullptr);
    RecordingView viewAll;
    all.SetView(&viewAll);
    all.Start();
    EXPECT_FALSE(all.AssignFile(2, first.GetFullPath()));
    EXPECT_EQ(viewAll.errors, (FormatFromResource(53442) % 3).Str());
    EXPECT_TRUE(all.AssignFile(1, first.GetFullPath()));
    all.Close();
    config->ClearPortInUse(2);
}

// A standard analysis closed from its selection or while it runs (the
// demonstration job gives up on a run so) gives its port back; closed from
// the review it leaves alone the flag another window set on that port since.
TEST_F(AnalysisFixture, ClosingAStandardAnalysisGivesItsPortBackOnlyWhileItHoldsIt)
{
    for (const int state :
         {CAnalysisWizard::kStateSelect, CAnalysisWizard::kStateRunning, CAnalysisWizard::kStateReview}) {
        SCOPED_TRACE(state);
        // A file of its own: a run closed midway leaves its file marked so.
        const CFileSpec path = MakeSample(("CLOSE" + std::to_string(state) + ".SMP").c_str(), kTargets);
        CAnalysisWizard wizard(0, 0, instrument.get(), nullptr);
        wizard.Start();
        const int port = wizard.GetChosenPort();
        ASSERT_TRUE(wizard.AssignFile(port, path.GetFullPath()));
        if (state != CAnalysisWizard::kStateSelect)
            wizard.OnButton1();
        if (state == CAnalysisWizard::kStateReview) {
            wizard.OnButtonKey(2);
            config->SetPortInUse(port); // another window took the port
        }
        ASSERT_EQ(wizard.GetStateId(), state);
        ASSERT_TRUE(config->IsPortInUse(port));
        wizard.Close();
        EXPECT_EQ(config->IsPortInUse(port), state == CAnalysisWizard::kStateReview);
        config->ClearPortInUse(port);
        EXPECT_TRUE(config->IsInstrumentFree());
    }
}

TEST_F(AnalysisFixture, TheSelectionsWarningsGoIntoTheSamplesLogAndBackKeepsTheSelection)
{
    // The fixture's samples have no backfill before the analysis: a warning.
    const CFileSpec path = MakeSample("WARNED.SMP", kTargets);
    CAnalysisWizard wizard(0, 0, instrument.get(), nullptr);
    RecordingView view;
    view.confirm = false; // Back
    wizard.SetView(&view);
    wizard.Start();
    ASSERT_TRUE(wizard.AssignFile(0, path.GetFullPath()));
    wizard.OnButton1();
    EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateSelect);
    const CStr header = (FormatFromResource(2633) % path.GetCompactPath(54)).Str();
    const CStr warned = CStr(6606) + u"\r\n"_s;
    EXPECT_NE(view.warnings.Str().find(warned.Str()), std::u16string::npos) << view.warnings.ToUtf8();
    // The port's block names the file once, on its header line.
    const std::u16string file = path.GetCompactPath(54).Str();
    const std::size_t named = view.warnings.Str().find(file);
    ASSERT_NE(named, std::u16string::npos) << view.warnings.ToUtf8();
    EXPECT_EQ(view.warnings.Str().find(file, named + 1), std::u16string::npos) << view.warnings.ToUtf8();
    EXPECT_EQ(view.warnings.Str().find(u"::"), std::u16string::npos) << view.warnings.ToUtf8();
    const auto sample = wizard.GetSamplesData()->GetGasSample(0);
    ASSERT_TRUE(sample);
    const auto* log = dynamic_cast<const CSampleLog*>(sample->GetSampleLog().get());
    ASSERT_NE(log, nullptr);
    ASSERT_FALSE(log->GetEntries().empty());
    // The entry: this sample's warnings, as the dialog listed them under
    // its port.
    const std::u16string entry = log->GetEntries().back().text.Str();
    EXPECT_NE(entry.find(warned.Str()), std::u16string::npos) << CStr(entry).ToUtf8();
    EXPECT_NE(view.warnings.Str().find(header.Str() + u"\r\n" + entry), std::u16string::npos) << CStr(entry).ToUtf8();
    wizard.OnButton3();
    EXPECT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateIdle);
}

// Go ahead: the analysis reloads its samples from their files, and the
// warnings the check wrote into the sample's log are in the file.
TEST_F(AnalysisFixture, StartAnywayKeepsTheWarningsInTheSampleFilesLog)
{
    const CFileSpec path = MakeSample("ANYWAY.SMP", kTargets);
    CAnalysisWizard wizard(0, 0, instrument.get(), nullptr);
    RecordingView view;
    view.confirm = true;
    wizard.SetView(&view);
    wizard.Start();
    ASSERT_TRUE(wizard.AssignFile(0, path.GetFullPath()));
    wizard.OnButton1();
    ASSERT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning) << view.errors.ToUtf8();
    const CStr warned(6606);
    auto inLog = [&warned](const CGasAdsSample& sample) {
        const auto* log = dynamic_cast<const CSampleLog*>(sample.GetSampleLog().get());
        return log && std::any_of(log->GetEntries().begin(), log->GetEntries().end(), [&](const auto& entry) {
                   return entry.text.Str().find(warned.Str()) != std::u16string::npos;
               });
    };
    const auto running = wizard.GetSamplesData()->GetGasSample(0);
    ASSERT_TRUE(running);
    EXPECT_TRUE(inLog(*running)) << "the reloaded sample still holds the warnings";
    ASSERT_TRUE(StepUntil([&] { return wizard.GetStateId() == CAnalysisWizard::kStateReview; }));
    std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, path, accessvalue::kRead, 0);
    auto* saved = dynamic_cast<CGasAdsSample*>(doc.get());
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(inLog(*saved)) << "the file's log holds the warnings";
    wizard.OnButton3();
}

// Secure accounts: the confirmed user runs the analysis, and the collected
// data and the start line of the sample's log name them.
TEST_F(AnalysisFixture, UnderSecureAccountsTheCollectedDataNamesTheSignedInUser)
{
    struct SAccount : IConfirmLoggedInUser {
        bool ConfirmLoggedInUser() override { return true; }
        CStr SignedInUserText() override { return u"Analyst ann"_s; }
    } account;
    struct SRestore {
        ~SRestore()
        {
            ClearOptionKey(CAnalysisWizard::kSecureAccountsSwitch);
            SetConfirmLoggedInUser(nullptr);
        }
    } restore;
    SetConfirmLoggedInUser(&account);
    SetOptionKey(CAnalysisWizard::kSecureAccountsSwitch);
    const CFileSpec path = MakeSample("SIGNED.SMP", kTargets);
    CAnalysisWizard wizard(0, 0, instrument.get(), nullptr);
    RecordingView view;
    wizard.SetView(&view);
    wizard.Start();
    ASSERT_TRUE(wizard.AssignFile(0, path.GetFullPath()));
    wizard.OnButton1();
    ASSERT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning) << view.errors.ToUtf8();
    ASSERT_TRUE(StepUntil([&] { return wizard.GetStateId() == CAnalysisWizard::kStateReview; }));
    std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, path, accessvalue::kRead, 0);
    auto* saved = dynamic_cast<CGasAdsSample*>(doc.get());
    ASSERT_NE(saved, nullptr);
    const CGasAdsCollectedData* data = AnalysisCollectedOf(*saved);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetAnalyst(), u"Analyst ann"_s);
    const auto* log = dynamic_cast<const CSampleLog*>(saved->GetSampleLog().get());
    ASSERT_NE(log, nullptr);
    const CStr started = (FormatFromResource(30200) % u"Analyst ann"_s %
                          (FormatFromResource(2542) % config->GetSerial()).Str() % path.GetCompactPath(54) % 1)
                             .Str();
    EXPECT_TRUE(std::any_of(log->GetEntries().begin(), log->GetEntries().end(), [&](const auto& entry) {
        return entry.text == started;
    })) << started.ToUtf8();
    wizard.OnButton3();
}

// A manual-control action while the analysis runs goes into the running
// sample's log and its file; once the analysis has ended, actions are no
// longer its business.
TEST_F(AnalysisFixture, AManualActionDuringTheRunGoesIntoTheSamplesLog)
{
    const CFileSpec path = MakeSample("MANUAL.SMP", kTargets);
    CAnalysisWizard wizard(0, 0, instrument.get(), nullptr);
    wizard.Start();
    ASSERT_TRUE(wizard.AssignFile(0, path.GetFullPath()));
    wizard.OnButton1();
    ASSERT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning);
    ASSERT_NE(instrument->GetManual(), nullptr);
    instrument->GetManual()->ValveActionA(3);
    // The valve-opened text names valve index 3 by its schematic label, "4".
    const CStr opened = CStr(CFormat(CStr(30374)) % 4);
    auto logged = [&opened](const CGasAdsSample& sample) {
        const auto* log = dynamic_cast<const CSampleLog*>(sample.GetSampleLog().get());
        return log ? std::count_if(log->GetEntries().begin(), log->GetEntries().end(),
                                   [&](const auto& entry) { return entry.text == opened; })
                   : -1;
    };
    {
        std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, path, accessvalue::kRead, 0);
        auto* saved = dynamic_cast<CGasAdsSample*>(doc.get());
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(logged(*saved), 1) << "the file holds the action at once";
    }
    ASSERT_TRUE(StepUntil([&] { return wizard.GetStateId() == CAnalysisWizard::kStateReview; }));
    instrument->GetManual()->ValveActionA(3);
    std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, path, accessvalue::kRead, 0);
    auto* saved = dynamic_cast<CGasAdsSample*>(doc.get());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(logged(*saved), 1) << "an action after the run is not the sample's";
    wizard.OnButton3();
}

TEST_F(AnalysisFixture, LeavingTheRunningStateUploadsEachSampleOnceWithTheUploadSwitch)
{
    // The upload gets the finished sample itself (it saves the service's
    // record into it later) and the section of the unit that measured it,
    // whose token it sends.
    struct CUploads : IStartUpload {
        bool StartUpload(std::shared_ptr<CGasAdsSample> sample, const CStr& unitSection) override
        {
            ++count;
            section = unitSection;
            if (sample)
                path = sample->GetFileSpec().GetFullPath();
            held = sample;
            return true;
        }
        int count = 0;
        CStr section;
        CStr path;
        std::shared_ptr<CGasAdsSample> held;
    } uploads;
    SetStartUpload(&uploads);
    SetOptionKey(CAnalysisWizard::kUploadSwitch);
    const CFileSpec path = MakeSample("UPLOAD.SMP", kTargets);
    {
        CAnalysisWizard wizard(0, 3, instrument.get(), nullptr);
        wizard.Start();
        ASSERT_TRUE(wizard.AssignFile(0, path.GetFullPath()));
        wizard.OnButton1();
        ASSERT_TRUE(StepUntil([&] { return wizard.GetStateId() == CAnalysisWizard::kStateReview; }));
        wizard.OnButton3();
    }
    ClearOptionKey(CAnalysisWizard::kUploadSwitch);
    SetStartUpload(nullptr);
    EXPECT_EQ(uploads.count, 1);
    EXPECT_EQ(uploads.section, instrument->GetConfig()->GetSectionName());
    EXPECT_EQ(uploads.path, path.GetFullPath());
    ASSERT_NE(uploads.held, nullptr);
    EXPECT_EQ(uploads.held->GetStatus(), CAnalysisState::kStatusCollected) << "the sample is handed over finished";
}

// The entered Po and bath temperature of a sample file, read afresh.
std::pair<double, double> EnteredPoAndTOnDisk(const CFileSpec& path)
{
    std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, path, accessvalue::kRead, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
    auto* c = sample ? dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions()) : nullptr;
    return c ? std::pair{c->poAndT.enteredPo.GetValue(), c->poAndT.enteredTemperature.GetValue()}
             : std::pair{-1.0, -1.0};
}

void SetEnteredPoAndT(const CFileSpec& path, double po, double temperature)
{
    std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, path, accessvalue::kEdit, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
    auto* c = sample ? dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions()) : nullptr;
    ASSERT_NE(c, nullptr);
    c->poAndT.enteredPo.SetValue(po);
    c->poAndT.enteredTemperature.SetValue(temperature);
    ASSERT_TRUE(sample->SaveAs(CFileSpec()));
}

// One Po and one bath temperature for every port of an all-ports analysis:
// a loaded sample brings its own values to the page, and Next stores the
// page's values into every sample file, the Po only while the samples
// share one adsorptive (a sample of another gas keeps its own Po).
TEST_F(AnalysisFixture, NextStoresThePagesPoAndBathTemperatureIntoEverySample)
{
    struct SCase {
        const char* second; // the adsorptive of port 2's sample
        bool samePo;        // the page's Po applies to every sample
    };
    int slot = 0;
    for (const SCase& c : {SCase{"n2", true}, SCase{"Ar", false}}) {
        SCOPED_TRACE(c.second);
        const std::string a = std::string("POA") + c.second + ".SMP";
        const std::string b = std::string("POB") + c.second + ".SMP";
        const CFileSpec first = MakeSample(a.c_str(), kTargets);
        const CFileSpec second = MakeSample(b.c_str(), kTargets, CStr::FromUtf8(c.second));
        SetEnteredPoAndT(second, 750.0, 87.3);
        CAnalysisWizard wizard(1, slot++, instrument.get(), nullptr);
        RecordingView view;
        wizard.SetView(&view);
        wizard.Start();
        ASSERT_TRUE(wizard.AssignFile(0, first.GetFullPath()));
        EXPECT_DOUBLE_EQ(wizard.GetPo(), 760.0);
        ASSERT_TRUE(wizard.AssignFile(1, second.GetFullPath()));
        EXPECT_DOUBLE_EQ(wizard.GetPo(), 750.0) << "the sample loaded last brings its values";
        EXPECT_DOUBLE_EQ(wizard.GetBathTemperature(), 87.3);
        EXPECT_EQ(wizard.HaveSameAdsorptive(), c.samePo);
        wizard.PoValue().SetValue(755.0);
        wizard.BathTemperatureValue().SetValue(77.5);
        wizard.OnButton1();
        EXPECT_DOUBLE_EQ(EnteredPoAndTOnDisk(first).first, c.samePo ? 755.0 : 760.0);
        EXPECT_DOUBLE_EQ(EnteredPoAndTOnDisk(second).first, c.samePo ? 755.0 : 750.0);
        EXPECT_DOUBLE_EQ(EnteredPoAndTOnDisk(first).second, 77.5);
        EXPECT_DOUBLE_EQ(EnteredPoAndTOnDisk(second).second, 77.5);
        wizard.Close();
    }
}

TEST(CheckDoseIncrements, WarnBelowTheSinglePrecisionLeastDose)
{
    CGasAdsDoseOpt doses(nullptr);
    ASSERT_TRUE(doses.InsertEntry(std::make_unique<CGasAdsDoseOptEntry>(), 0));
    doses.GetEntry(0).doseType = CGasAdsDoseOptEntry::kByIncrement;
    doses.GetEntry(0).doseIncrement.SetValue(0.05);
    for (const auto& [mass, warns] : std::vector<std::pair<double, bool>>{{2.0, true}, {4.0, true}, {5.0, false}}) {
        SCOPED_TRACE(mass);
        EXPECT_EQ(!CAnalysisWizard::CheckDoseIncrements(doses, mass).IsEmpty(), warns);
    }
}

TEST(CheckDoseIncrements, EachIncrementEntryBelowTheLeastIsNamedWithItsAmountAndUnit)
{
    // Increments 0.1, (a type-1 entry), 2.0 and 2.1 with a mass of 0.1:
    // entry 1 (0.01) and entry 3 (2.0 x 0.1, the double 0.2, below the
    // single-precision least dose) are reported, entry 4 (0.21) is not.
    CGasAdsDoseOpt doses(nullptr);
    const std::pair<std::uint16_t, double> entries[] = {{CGasAdsDoseOptEntry::kByIncrement, 0.1},
                                                        {1, 0.0},
                                                        {CGasAdsDoseOptEntry::kByIncrement, 2.0},
                                                        {CGasAdsDoseOptEntry::kByIncrement, 2.1}};
    for (std::uint16_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(doses.InsertEntry(std::make_unique<CGasAdsDoseOptEntry>(), i));
        doses.GetEntry(i).doseType = entries[i].first;
        doses.GetEntry(i).doseIncrement.SetValue(entries[i].second);
    }
    const CStr least = DDoseIncrement(0.2).GetTextWithLabel(0);
    const auto line = [&least](int n, double amount) {
        return (FormatFromResource(30438) % n % DDoseIncrement(amount).GetTextWithLabel(0) % least).Str() + CStr(u"\r\n");
    };
    EXPECT_EQ(CAnalysisWizard::CheckDoseIncrements(doses, 0.1).ToUtf8(),
              (line(1, 0.1 * 0.1) + line(3, 2.0 * 0.1)).ToUtf8());
    EXPECT_NE(least.ToUtf8().find(' '), std::string::npos) << "the amounts carry their unit";
    // A mass of 0 reports every entry that doses by its increment.
    EXPECT_EQ(CAnalysisWizard::CheckDoseIncrements(doses, 0.0).ToUtf8(),
              (line(1, 0.0) + line(3, 0.0) + line(4, 0.0)).ToUtf8());
    EXPECT_TRUE(CAnalysisWizard::CheckDoseIncrements(CGasAdsDoseOpt(nullptr), 0.0).IsEmpty());
}

TEST(CheckCountLimit, ACountAboveItsMaximumIsNamedWithBothNumbers)
{
    const struct {
        std::uint32_t pressures, temperatures;
        const char* expected;  // the texts appended, in order ("" none)
    } cases[] = {{250, 150, ""}, {251, 150, "p"}, {250, 151, "t"}, {251, 151, "pt"}, {0, 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pressures) + "/" + std::to_string(c.temperatures));
        CStr message;
        bool within = true;
        CAnalysisWizard::CheckCountLimit(c.pressures, CAnalysisWizard::kMaxTablePressures, 6617, message, within);
        CAnalysisWizard::CheckCountLimit(c.temperatures, CAnalysisWizard::kMaxTableTemperatures, 6630, message, within);
        CStr expected;
        for (const char* k = c.expected; *k; ++k)
            expected += (*k == 'p' ? (FormatFromResource(6617) % 251 % 250).Str() : (FormatFromResource(6630) % 151 % 150).Str()) +
                        CStr(u"\r\n");
        EXPECT_EQ(message.ToUtf8(), expected.ToUtf8());
        EXPECT_EQ(within, *c.expected == 0);
    }
}

// Each port's sample is reported at the end of its run once per
// destination that is set to produce output: the report destination by its
// report flag, the export destination by its export flag; with neither,
// no report run is made.
TEST_F(AnalysisFixture, TheEndOfARunReportsOncePerDestinationThatIsSetToProduceOutput)
{
    static int runs = 0;
    class CCountingOptions : public CReportOptionsStandIn {
    public:
        using CReportOptionsStandIn::CReportOptionsStandIn;
        int GetSelectedReportCount() const override { return 1; }
        void GenerateReports(CGasAdsSample&, CReportModel&, EReportRunPurpose) override { ++runs; }
    };
    const SSamplePartFactories previousParts = GetSamplePartFactories();
    SSamplePartFactories parts = previousParts;
    parts.reportOptions = [](CCoordSubset& sample) { return std::make_unique<CCountingOptions>(&sample); };
    SetSamplePartFactories(parts);
    struct SCase {
        bool report, exported;
        int runs;
    };
    int n = 0;
    for (const SCase& c : {SCase{false, false, 0}, SCase{false, true, 1}, SCase{true, true, 2}}) {
        SCOPED_TRACE(std::to_string(c.report) + " " + std::to_string(c.exported));
        runs = 0;
        CReportDest report;
        report.SetReportFlag(c.report ? 1 : 0);
        report.SetDestination(kDestScreen);
        CReportDest exported;
        exported.SetExportFlag(c.exported ? 1 : 0);
        exported.SetDestination(kDestScreen);
        const CFileSpec path = MakeSample(("OUTPUT" + std::to_string(++n) + ".SMP").c_str(), analysistest::kTargets);
        {
            CAnalysisWizard wizard(0, 3, instrument.get(), nullptr);
            wizard.SetDestinations(report, exported);
            wizard.Start();
            ASSERT_TRUE(wizard.AssignFile(0, path.GetFullPath()));
            wizard.OnButton1();
            ASSERT_TRUE(StepUntil([&] { return wizard.GetStateId() == CAnalysisWizard::kStateReview; }));
            wizard.OnButton3();
        }
        EXPECT_EQ(runs, c.runs);
    }
    SetSamplePartFactories(previousParts);
}

// What the status views and the analyzer's channel are told of a port's
// sample: assigning a file names the port's sample (the file's base name)
// with its absolute-pressure mode; clearing the port names none.
// Each analysis window reserves the instrument for its kind while it is
// open, and Close on its selection page gives the reservation back: the
// standard analysis counts its port windows (the instrument is free only
// once the last one closed), the other kinds hold a flag of their own.
TEST_F(AnalysisFixture, ClosingAWindowFromItsSelectionPageGivesItsKindsReservationBack)
{
    struct SCase {
        std::uint16_t kind;
        int slot;
    };
    for (const SCase& c : {SCase{1, 6}, SCase{2, 7}, SCase{3, 8}}) {
        SCOPED_TRACE(c.kind);
        CAnalysisWizard wizard(c.kind, c.slot, instrument.get(), nullptr);
        ASSERT_TRUE(config->IsInstrumentFree());
        wizard.Start();
        EXPECT_FALSE(config->IsInstrumentFree());
        wizard.OnButton3();
        EXPECT_FALSE(wizard.IsActive());
        EXPECT_TRUE(config->IsInstrumentFree());
    }
    CAnalysisWizard first(0, 0, instrument.get(), nullptr);
    CAnalysisWizard second(0, 1, instrument.get(), nullptr);
    first.Start();
    second.Start();
    first.OnButton3();
    EXPECT_FALSE(config->IsInstrumentFree()) << "the second port window still holds it";
    first.OnButton3();
    EXPECT_FALSE(config->IsInstrumentFree()) << "a window closed twice gives back once";
    second.OnButton3();
    EXPECT_TRUE(config->IsInstrumentFree());
}

// Cancel on a selection page empties the unit's analysis and Po gases only
// when no other analysis holds the unit: a standard analysis running on
// another port keeps the gases it runs with.
TEST_F(AnalysisFixture, CancellingASelectionLeavesTheGasesOfAnAnalysisThatRuns)
{
    const CFileSpec path = MakeSample("GASKEPT.SMP", kTargets);
    CAnalysisWizard running(0, 0, instrument.get(), nullptr);
    running.Start();
    ASSERT_TRUE(running.AssignFile(running.GetChosenPort(), path.GetFullPath()));
    running.OnButton1();
    ASSERT_EQ(running.GetStateId(), CAnalysisWizard::kStateRunning);
    ASSERT_EQ(config->GetAnalysisGas(), u"N2"_s);
    const CStr second = config->GetSecondGas();

    CAnalysisWizard other(0, 1, instrument.get(), nullptr);
    other.Start();
    ASSERT_EQ(other.GetStateId(), CAnalysisWizard::kStateSelect);
    other.OnButton3();
    EXPECT_FALSE(other.IsActive());
    EXPECT_EQ(config->GetAnalysisGas(), u"N2"_s) << "the running analysis keeps its gas";
    EXPECT_EQ(config->GetSecondGas(), second);

    running.OnButtonKey(2);
    running.OnButton3();
    EXPECT_TRUE(config->IsInstrumentFree());
    EXPECT_TRUE(config->GetAnalysisGas().IsEmpty()) << "the last analysis gone: the gases are cleared";
}

TEST_F(AnalysisFixture, AssigningAndClearingAPortsFileTellsTheChannelTheSampleAndItsPressureMode)
{
    class CSampleRecorder : public CCommOperationNotify {
    public:
        using CCommOperationNotify::CCommOperationNotify;
        struct SItem {
            int port;
            std::string name;
            int flag;
        };
        std::vector<SItem> items;
        void OnPortSample(int port, const CStr& sample, const CStr&, std::uint8_t flag, bool) override
        {
            items.push_back({port, sample.ToUtf8(), flag});
        }
    };
    const CFileSpec path = MakeSample("ABSOLUTE.SMP", kTargets, u"N2"_s, PoEntered, true);
    CSampleRecorder recorder(instrument->GetOperation());
    recorder.Attach();
    recorder.items.clear(); // the replay of the attach
    {
        CAnalysisWizard wizard(0, 3, instrument.get(), nullptr);
        wizard.Start();
        ASSERT_TRUE(wizard.ChoosePort(1));
        ASSERT_TRUE(wizard.AssignFile(1, path.GetFullPath()));
        ASSERT_FALSE(recorder.items.empty());
        EXPECT_EQ(recorder.items.back().port, 1);
        EXPECT_EQ(recorder.items.back().name, "ABSOLUTE");
        EXPECT_EQ(recorder.items.back().flag, 1) << "the absolute-pressure mode travels with the sample";
        wizard.ClearPort(1);
        EXPECT_EQ(recorder.items.back().port, 1);
        EXPECT_EQ(recorder.items.back().name, "");
        EXPECT_EQ(recorder.items.back().flag, 0);
        wizard.OnButton3();
    }
    recorder.Detach();
}

} // namespace

TEST_F(AnalysisFixture, TheReportAtTheEndOfAnAnalysisNeverAsksEvenForTheScreen)
{
    // The report options record what each report run is made for; a report
    // type that would ask the user (a script that came with a file) asks
    // only in a run for the screen that the user asked for.
    static std::vector<EReportRunPurpose> purposes;
    purposes.clear();
    class CRecordingOptions : public CReportOptionsStandIn {
    public:
        using CReportOptionsStandIn::CReportOptionsStandIn;
        int GetSelectedReportCount() const override { return 1; }
        void GenerateReports(CGasAdsSample&, CReportModel&, EReportRunPurpose purpose) override
        {
            purposes.push_back(purpose);
        }
    };
    const SSamplePartFactories previousParts = GetSamplePartFactories();
    SSamplePartFactories parts = previousParts;
    parts.reportOptions = [](CCoordSubset& sample) { return std::make_unique<CRecordingOptions>(&sample); };
    SetSamplePartFactories(parts);

    const CFileSpec path = MakeSample("AUTOREPORT.SMP", analysistest::kTargets);
    CReportDest screen;
    screen.SetReportFlag(1);
    screen.SetDestination(kDestScreen);
    {
        CAnalysisWizard wizard(0, 3, instrument.get(), nullptr);
        wizard.SetDestinations(screen, CReportDest());
        wizard.Start();
        ASSERT_TRUE(wizard.AssignFile(0, path.GetFullPath()));
        wizard.OnButton1();
        ASSERT_TRUE(StepUntil([&] { return wizard.GetStateId() == CAnalysisWizard::kStateReview; }));
        wizard.OnButton3();
    }
    EXPECT_EQ(purposes, std::vector<EReportRunPurpose>{EReportRunPurpose::kUnattended})
        << "the analysis's own report to the screen";
    // The same file reported to the screen at the user's request (File >
    // Report) may ask.
    purposes.clear();
    EXPECT_TRUE(ReportSampleFile(path, &screen, false, EReportRunPurpose::kScreen));
    EXPECT_EQ(purposes, std::vector<EReportRunPurpose>{EReportRunPurpose::kScreen});

    SetSamplePartFactories(previousParts);
}

// A wizard section of an older version is not read with this layout: the
// wizard starts from its defaults (Po 760); the same body as version 2 is.
TEST_F(AnalysisFixture, AWizardSectionOfAnOlderVersionLeavesTheDefaults)
{
    for (const std::uint8_t version : {std::uint8_t{1}, std::uint8_t{2}}) {
        SCOPED_TRACE(static_cast<int>(version));
        {
            CAnalysisWizard writer(0, 2, instrument.get(), nullptr);
            writer.PoValue().SetValue(500.0);
            CRecordSection section(
                CRecordSection::SOwner{[&writer] { return writer.GetSectionType(); },
                                       version,
                                       true,
                                       {},
                                       [&writer] { return writer.GetRecordSize(); },
                                       {},
                                       [&writer](std::ostream& os) { return writer.WriteRecord(os); }});
            CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(config->GetConfigDataFileSpec())), SHubKey(), 2);
            ASSERT_TRUE(file.IsLoaded() && file.WriteSubset(section));
            file.Commit();
            file.Flush();
        }
        CAnalysisWizard reader(0, 2, instrument.get(), nullptr);
        EXPECT_DOUBLE_EQ(reader.GetPo(), version == 2 ? 500.0 : 760.0);
    }
}
