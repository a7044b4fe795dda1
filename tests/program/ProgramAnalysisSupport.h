#pragma once
// The steps the analysis journeys share on the demonstration unit: the
// nitrogen sample they measure, the unit's analysis and evacuation windows
// opened from its menu, a file browsed onto a port's row, the program
// stepped while a run goes on, and a window's picture for a look at it.

#include "ProgramUnitSupport.h"
#include "SyntheticIsotherm.h"

#include "analysis/AnalysisSampleParts.h"
#include "analysis/CAnalysisController.h"
#include "analysis/CAnalysisEvacController.h"
#include "analysis_ui/CAnalysisPageView.h"
#include "analysis_ui/CEvacPageView.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CFileSubsystem.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Painting.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleInformation.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace progtest {

// The unit's menu commands, as offsets from its command base.
inline constexpr int kStandardAnalysisCommand = 30;
inline constexpr int kKryptonAnalysisCommand = 31;
inline constexpr int kHighAnalysisCommand = 32;
inline constexpr int kMicroporeAnalysisCommand = 33;
inline constexpr int kEvacuationCommand = 36;

// A nitrogen sample of 1 g saved at path from the committed synthetic
// sample (nitrogen with its gas-property table): six relative targets 0.05
// to 0.30, Po entered (760 mmHg), free space entered. rangeDosing, when
// given, sets the pressure table's dosing switch a micropore analysis asks
// for. Its path, or "" when its conditions could not be read.
inline std::string MakeNitrogenSampleAt(const std::string& path, std::optional<bool> rangeDosing = std::nullopt)
{
    EXPECT_TRUE(synth::SaveFixtureAs(path));
    std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(
        CGasAdsSample::kTypeCode, CFileSpec(CStr::FromUtf8(path)), accessvalue::kEdit, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
    CGasAdsAnalysisCond* c = sample ? AnalysisConditionsOf(*sample) : nullptr;
    EXPECT_NE(c, nullptr);
    if (!c)
        return {};
    EXPECT_EQ(c->analysisAdsorptive.GetAdsorptiveName(), u"N2"_s);
    c->collectionType = CGasAdsAnalysisCond::kByTargetTable;
    c->targetTable.Clear();
    c->targetTable.SetPressureMode(0);
    for (double p : {0.05, 0.10, 0.15, 0.20, 0.25, 0.30}) {
        CPressureData row;
        row.ValueAt(1) = p;
        c->targetTable.Append(row);
    }
    c->poAndT.PoType = PoEntered;
    c->poAndT.enteredPo.SetValue(760.0);
    c->freeSpace.type = FreeSpaceEntered;
    if (rangeDosing)
        c->pressureOptions.rangeDosing = *rangeDosing ? 1 : 0;
    sample->GetInfo()->GetSampleMass().SampleMass = 1.0;
    sample->SetStatus(8);
    EXPECT_TRUE(sample->SaveAs(CFileSpec()));
    return path;
}

// The same sample under name in the samples folder (made when missing).
inline std::string MakeNitrogenSample(const std::string& name = "NITROGEN.SMP",
                                      std::optional<bool> rangeDosing = std::nullopt)
{
    CFileSubsystem* subsystem = GetFileSubsystem();
    const CStr folder = subsystem ? subsystem->GetSelectorInfo(1).GetFolder() : CStr();
    EXPECT_FALSE(folder.IsEmpty());
    os::CreateDirectories(folder.ToUtf8());
    return MakeNitrogenSampleAt(CFileSpec(folder + CStr::FromUtf8(name)).GetFullPath().ToUtf8(), rangeDosing);
}

// The unit's menu command at offset from its command base, settled.
inline void RunUnitCommand(os::CTestEventLoop& loop, CInstrumentSystem5130& system, int offset)
{
    GetMainFrameBase()->OnCommand(static_cast<unsigned>(system.GetConfig()->GetCommandBase() + offset), 0);
    Settle(loop, 10);
}

// The window of an analysis, and the page it shows; null when closed.
inline CInstrumentSimpleFrame* AnalysisWindowOf(CAnalysisController& analysis)
{
    return dynamic_cast<CInstrumentSimpleFrame*>(analysis.GetFrame());
}

inline CAnalysisPageView* AnalysisPageOf(CAnalysisController& analysis)
{
    CInstrumentSimpleFrame* window = AnalysisWindowOf(analysis);
    return window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
}

// The unit's standard analysis (one port controller a port), or null.
inline CStandardAnalysisController* StandardAnalysisOf(CInstrumentSystem5130& system)
{
    for (const auto& c : system.GetControllers())
        if (auto* s = dynamic_cast<CStandardAnalysisController*>(c.get()))
            return s;
    return nullptr;
}

// Unit 1 > Standard Analysis from the unit's menu, settled: the standard
// analysis's first port, whose window the command opened; null when it
// shows no analysis page.
inline CAnalysisController* OpenStandardAnalysisPort(os::CTestEventLoop& loop, CInstrumentSystem5130& system)
{
    RunUnitCommand(loop, system, kStandardAnalysisCommand);
    CStandardAnalysisController* standard = StandardAnalysisOf(system);
    CAnalysisController* port = standard && !standard->GetPortControllers().empty()
                                    ? standard->GetPortControllers().front().get()
                                    : nullptr;
    return port && AnalysisPageOf(*port) ? port : nullptr;
}

// The standard analysis's port whose window shows its selection page (the
// one Unit 1 > Standard Analysis opened last), or null.
inline CAnalysisController* SelectingStandardPort(CInstrumentSystem5130& system)
{
    CStandardAnalysisController* standard = StandardAnalysisOf(system);
    CAnalysisController* port = nullptr;
    if (standard)
        for (const auto& c : standard->GetPortControllers())
            if (c->GetFrame() && c->GetWizard().GetStateId() == CAnalysisWizard::kStateSelect)
                port = c.get();
    return port;
}

// The unit's analysis of a wizard kind (1 high, 2 krypton, 3 micropore: all
// ports together; 0 the standard analysis's first port), or null.
inline CAnalysisController* AnalysisOfKind(CInstrumentSystem5130& system, int kind)
{
    if (kind == 0)
        return StandardAnalysisPort(system);
    for (const auto& c : system.GetControllers())
        if (auto* a = dynamic_cast<CAnalysisController*>(c.get()); a && a->GetWizard().GetKind() == kind)
            return a;
    return nullptr;
}

// The unit's analysis in a slot (6 the high analysis, 8 the micropore
// analysis), or null.
inline CAnalysisController* AnalysisInSlot(CInstrumentSystem5130& system, int slot)
{
    for (const auto& c : system.GetControllers())
        if (auto* a = dynamic_cast<CAnalysisController*>(c.get()); a && a->GetSlot() == slot)
            return a;
    return nullptr;
}

// Browse on a port's row of the page, the file dialog answering with path,
// settled.
inline void BrowseOnPort(CDialogAnswers& answers, os::CTestEventLoop& loop, CAnalysisPageView& page, int port,
                         const std::string& path)
{
    answers.paths.push_back(path);
    page.GetWnd()->FindControl(CAnalysisPageView::kBrowseBase + static_cast<unsigned>(port))->Click();
    Settle(loop);
}

// Steps the program 100 ms at a time, at most steps times, while the
// wizard's run goes on.
inline void StepWhileRunning(os::CTestEventLoop& loop, CAnalysisWizard& wizard, int steps)
{
    for (int step = 0; step < steps && wizard.GetStateId() == CAnalysisWizard::kStateRunning; ++step) {
        loop.Advance(100);
        ui::ProcessEvents();
    }
}

// A window repainted and its picture saved in the build folder.
inline void SaveWindowPicture(ui::IWindow& window, const std::string& name)
{
    ui::RepaintWindow(&window);
    ui::ProcessEvents();
    window.SaveImage(OutputFile(name));
}

// A dialog's answer: the button of that text clicked (its '&' left out);
// false when the dialog has none.
inline bool ClickButtonOf(QDialog& dialog, const QString& text)
{
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        if (b->text().remove('&') == text) {
            b->click();
            return true;
        }
    return false;
}

// Unit 1 > Evacuation from the unit's menu, settled: the slot whose window
// it opened and the window's page; nulls when it opened none.
inline std::pair<CAnalysisEvacPortController*, CEvacPageView*> OpenEvacuationPage(os::CTestEventLoop& loop,
                                                                                  CInstrumentSystem5130& system)
{
    RunUnitCommand(loop, system, kEvacuationCommand);
    if (CAnalysisEvacController* evac = Evacuation(system))
        for (const auto& slot : evac->GetPortControllers())
            if (auto* window = dynamic_cast<CInstrumentSimpleFrame*>(slot->GetFrame()))
                return {slot.get(), dynamic_cast<CEvacPageView*>(window->GetMainView())};
    return {nullptr, nullptr};
}

// Unit 1 > Evacuation opened on its first slot: the slot, its window and
// its page, each null when missing (the test failed).
struct SEvacuationWindow {
    CAnalysisEvacPortController* slot = nullptr;
    CInstrumentSimpleFrame* window = nullptr;
    CEvacPageView* page = nullptr;
};

inline SEvacuationWindow OpenFirstEvacuation(os::CTestEventLoop& loop, CInstrumentSystem5130& system)
{
    SEvacuationWindow opened;
    opened.slot = FirstEvacuationSlot(system);
    EXPECT_NE(opened.slot, nullptr) << "the unit has no evacuation slot";
    if (!opened.slot)
        return opened;
    opened.window = OpenEvacuationWindow(loop, system, *opened.slot);
    EXPECT_NE(opened.window, nullptr) << "the command opens the evacuation window";
    if (opened.window)
        opened.page = dynamic_cast<CEvacPageView*>(opened.window->GetMainView());
    return opened;
}

} // namespace progtest
