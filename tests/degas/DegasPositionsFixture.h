/*
 * Stacks up a simulated unit for degas tests: demo hardware, data link, instrument and
 * CDegasSystem, built one on the other and torn down in reverse. SetUp stops short of the system,
 * so a test can first prepare sample files and the host's fields and then call MakeSystem. The
 * system's dialog calls are answered from those fields, and results are read back from the saved
 * files, the demo's raw status and the message queue.
 */
#pragma once
// A simulated analyzer unit with degas positions, sample files in a
// temporary data root, a scripted host for the start dialogs and a
// presenter that keeps the messages shown.

#include "datafiles/CSubsetFile.h"
#include "degas/CDegasSystem.h"
#include "instrument/CInstrument.h"
#include "instrument/InstLog.h"
#include "instrument/InstrumentTestSupport.h"
#include "link/CCommDataLink.h"
#include "link/CDemoPhysical5130.h"
#include "link/CSimulateOperation.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "sample/SampleFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace degastest {

// Every dialog call returns accept, so false plays a cancel.
class CScriptedHost : public CDegasSystemHost {
public:
    bool accept = true;
    CFileSpec singleFile;
    std::optional<std::uint16_t> choosePosition;
    std::uint16_t preselected = 0xFFFF;
    // Runs while the single-start dialog is open (before OK).
    std::function<void()> whileOpen;
    // The user's edits of the single start's conditions.
    std::function<void(CDegasCond&)> editConditions;
    std::map<int, CFileSpec> files;   // multi-position start: position -> file
    degasmsg::SEvacuation evacuation;
    int windows = 0;
    int begun = 0;
    int ended = 0;

    bool RunStartSingle(CDegasCond& conditions, CDegasSample& sample, std::uint16_t& position) override
    {
        // Taken before whileOpen runs, so it holds the position the system offered; without
        // choosePosition that same position is handed back.
        preselected = position;
        if (whileOpen)
            whileOpen();
        if (editConditions)
            editConditions(conditions);
        // A cancel comes after the edits, so conditions may be changed while sample and position
        // are not.
        if (!accept)
            return false;
        sample.ChooseFile(singleFile);
        if (choosePosition)
            position = *choosePosition;
        return true;
    }
    bool RunStartPositions(SampleSlots& slots, std::array<std::uint16_t, 12>& chosen) override
    {
        for (const auto& [p, file] : files) {
            // The sample is put in its slot before it picks a file, since ChooseFileUnique is
            // handed the slots too. Where that returns false the slot stays filled but chosen is
            // not set. Keys in files must lie in 0 to 11.
            slots[static_cast<std::size_t>(p)] = std::make_unique<CDegasSample>();
            if (slots[static_cast<std::size_t>(p)]->ChooseFileUnique(file, slots))
                chosen[static_cast<std::size_t>(p)] = 1;
        }
        return accept;
    }
    bool RunStartEvacuation(degasmsg::SEvacuation& settings) override
    {
        if (whileOpen)
            whileOpen();
        // Copied after whileOpen, which can therefore still change evacuation; the copy is made
        // for a cancel too.
        settings = evacuation;
        return accept;
    }
    void OpenStatusWindow() override { ++windows; }
    void BeginRestartResume() override { ++begun; }
    void EndRestartResume() override { ++ended; }
};

// The unit's event log: the texts written to it.
class CKeptEventLog : public NInstLog::CInstLogBase {
public:
    void LogEvent(const NInstLog::EventDescPtr&, const CTimeStamp&, const std::vector<CFmtNum::SExpandItem>&,
                  std::int32_t) override
    {
    }
    void LogText(std::int32_t, const CTimeStamp&, const CStr& text, std::int32_t) override { texts.push_back(text); }
    NInstLog::IteratorPtr CreateIterator(std::size_t, const NInstLog::SFilter&) const override { return nullptr; }
    void GetEventDescs(std::vector<NInstLog::EventDescPtr>&) const override {}
    void AddObserver(NInstLog::CObserver*) override {}
    void RemoveObserver(NInstLog::CObserver*) override {}
    std::vector<CStr> texts;
};

class DegasPositions : public test::SampleFixture {
protected:
    void SetUp() override
    {
        SampleFixture::SetUp();
        RegisterGasAdsSubsetFactories(false);
        m_previousRoot = os::GetDataRoot();
        // Set before the configuration is made and its hardware folder created, so that these use
        // the temporary root; the old root was read first for TearDown.
        os::SetDataRootOverride(m_dir.Path());
        insttest::SetUnit(1, "DEM100");
        config = std::make_shared<CInstConfig5130>(1);
        os::CreateDirectories(config->GetHardwareFolder());
        MakeInstrument();
    }
    void TearDown() override
    {
        // Reverse of the building order, because the later objects were given references to the
        // earlier ones.
        system.reset();
        instrument.reset();
        dataLink.reset();
        demo.reset();
        config.reset();
        os::SetDataRootOverride(m_previousRoot);
        ClearSubsetFactories();
        SampleFixture::TearDown();
    }
    void MakeInstrument()
    {
        // A second call would destroy the old demo first, so reset system, instrument and dataLink
        // before it.
        demo = std::make_unique<CDemoPhysical5130>(1);
        dataLink = std::make_unique<CCommDataLink>(*demo);
        instrument = std::make_unique<CInstrument>(*dataLink, config);
    }
    void MakeSystem() { system = std::make_unique<CDegasSystem>(&m_manager, *instrument, &eventLog, host); }
    // A sample file with the given status and one degas step (and, when
    // given, its main ramp rate).
    CFileSpec MakeSampleFile(const char* name, std::uint16_t status = 8, double stepRamp = 8.0,
                             std::optional<double> mainRamp = std::nullopt)
    {
        auto sample = NewSample(name);
        sample->SetStatus(status);
        CDegasCond* c = sample->GetDegasConditions();
        c->GetTable().GetStep(0).SoakTemp = 120;
        SetStoredRamp(c->GetTable().GetStep(0), stepRamp);
        c->GetTable().GetStep(0).SoakTime = 2;
        c->UnrestrictedEvac = 5;
        if (mainRamp)
            c->EvacRamp = *mainRamp;
        EXPECT_TRUE(sample->SaveAs(CFileSpec()));
        return Path(name);
    }
    std::uint16_t FileStatus(const CFileSpec& path)
    {
        // Opened anew from disk, so it sees what was saved and not a sample held in memory; 0xFFFF
        // stands for a file that could not be opened.
        auto sample = NewGasAdsSample(path, accessvalue::kRead);
        return sample ? sample->GetStatus() : 0xFFFF;
    }
    std::int8_t PositionState(int p) const
    {
        // The signed cast turns a status byte of 0xFF into -1.
        return static_cast<std::int8_t>(demo->Operation().GetStatus()[oprec::Degas(p) + oprec::kDCode]);
    }

    // Has to stay above loop, which takes it when constructed: members are built in declaration
    // order.
    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    // The messages shown so far (the log is not open in tests: they wait
    // in the logger's queue).
    const std::vector<CStr>& Notices()
    {
        Collect();
        return m_notices;
    }
    const std::vector<CStr>& Errors()
    {
        Collect();
        return m_errors;
    }
    void Collect()
    {
        // Taking the messages empties the queue, so each lands once in a list that grows through
        // the test. Kinds other than the two notices count as errors.
        for (const auto& m : test::TakeMessages())
            (m.kind == EMessageKind::Notice || m.kind == EMessageKind::NoticeOnce ? m_notices : m_errors)
                .push_back(m.text);
    }
    // A step's ramp rate as stored, past the editor's limits.
    static void SetStoredRamp(CDegasTableEntry& step, double value)
    {
        step.StandardRamp = step.FineRamp = step.MantleRamp = step.PrepRamp = value;
    }

    std::vector<CStr> m_notices;
    std::vector<CStr> m_errors;
    std::string m_previousRoot;
    std::shared_ptr<CInstConfig5130> config;
    std::unique_ptr<CDemoPhysical5130> demo;
    std::unique_ptr<CCommDataLink> dataLink;
    std::unique_ptr<CInstrument> instrument;
    CScriptedHost host;
    CKeptEventLog eventLog;
    // Declared last and thus destroyed first, ahead of the host, log and instrument it was given.
    std::unique_ptr<CDegasSystem> system;
};

} // namespace degastest
