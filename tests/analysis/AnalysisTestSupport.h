#pragma once
// The analysis over the simulated analyzer on the stepped loop: a sample
// folder with the real sample sections, a unit whose inlets carry N2 and
// He, the simulated analyzer with the host's data link and instrument on
// it, and a wizard stand-in that records what the running state asks.

#include "collected/CollectedSampleFixture.h"

#include "analysis/CAnalysisState.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "foundation/CFormat.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "link/CCommDataLink.h"
#include "link/CDemoPhysical5130.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "platform/os/EventLoop.h"
#include "sample/CSampleInformation.h"

#include <memory>
#include <vector>

namespace analysistest {

inline const std::vector<double> kTargets{0.05, 0.10, 0.15, 0.20, 0.25, 0.30};

// The points of the sample file on disk, read afresh (0xFFFF: unreadable).
inline std::uint16_t PointsOnDisk(const CFileSpec& path)
{
    std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, path, accessvalue::kRead, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
    auto* data = sample ? dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData()) : nullptr;
    return data ? data->GetPressureTable().GetCount() : 0xFFFF;
}

class CRecordingOwner : public IAnalysisStateOwner {
public:
    explicit CRecordingOwner(CInstConfig5130& config) : m_config(config) {}
    void SaveState() override { ++saves; }
    void PostTransition(int key) override { keys.push_back(key); }
    bool CheckSampleGases(CGasAdsSample& sample, CStr&) override
    {
        auto* c = dynamic_cast<CGasAdsAnalysisCond*>(sample.GetAnalysisConditions());
        if (c && m_config.GetAnalysisGas().IsEmpty())
            m_config.SetAnalysisGas(c->analysisAdsorptive.GetAdsorptiveName());
        return true;
    }
    int saves = 0;
    std::vector<int> keys;

private:
    CInstConfig5130& m_config;
};

class AnalysisFixture : public test::CollectedSampleFixture {
protected:
    void SetUp() override
    {
        test::CollectedSampleFixture::SetUp();
        os::GetSettingsFile().WriteString("Unit 1", "Serial", "DEM100");
        os::RemoveFile(CInstConfig5130(1).GetConfigDataFileSpec());
        config = std::make_shared<CInstConfig5130>(1);
        config->SetGasPortName(0, u"N2"_s);
        config->SetGasPortName(1, u"He"_s);
        config->SetGasPortName(2, u"Ar"_s);
        physical = std::make_unique<CDemoPhysical5130>(1);
        link = std::make_unique<CCommDataLink>(*physical);
        instrument = std::make_unique<CInstrument>(*link, config);
        owner = std::make_unique<CRecordingOwner>(*config);
        samples = std::make_shared<CGasAnalysisSamplesData>(6);
    }
    void TearDown() override
    {
        samples.reset();
        instrument.reset();
        link.reset();
        physical.reset();
        test::CollectedSampleFixture::TearDown();
    }

    // A nitrogen sample of 1 g with relative targets, Po entered (760 mmHg;
    // or Po measured as poType says) and the free space entered, saved under
    // name.
    CFileSpec MakeSample(const char* name, const std::vector<double>& targets, const CStr& gas = u"N2"_s,
                         std::uint16_t poType = PoEntered, bool absolutePressure = false)
    {
        auto sample = NewSample(name);
        auto* c = dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions());
        EXPECT_NE(c, nullptr);
        if (!c)
            return CFileSpec();
        c->analysisAdsorptive.SetAdsorptiveName(gas);
        c->collectionType = CGasAdsAnalysisCond::kByTargetTable;
        c->targetTable.Clear();
        c->targetTable.SetPressureMode(0);
        for (double p : targets) {
            CPressureData row;
            row.ValueAt(1) = p;
            c->targetTable.Append(row);
        }
        c->absolutePressure = absolutePressure ? 1 : 0;
        c->poAndT.PoType = poType;
        c->poAndT.enteredPo.SetValue(760.0);
        c->freeSpace.type = FreeSpaceEntered;
        c->backfill.backfill = 0;
        c->backfill.terminationBackfill = 0;
        sample->GetInfo()->GetSampleMass().SampleMass = 1.0;
        EXPECT_TRUE(sample->SaveAs(CFileSpec()));
        return Path(name);
    }

    // Steps the program until pred holds (at most maxMs).
    bool StepUntil(const std::function<bool()>& pred, int maxMs = 120000)
    {
        for (int t = 0; t < maxMs && !pred(); t += 100)
            loop.Advance(100);
        return pred();
    }

    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    std::shared_ptr<CInstConfig5130> config;
    std::unique_ptr<CDemoPhysical5130> physical;
    std::unique_ptr<CCommDataLink> link;
    std::unique_ptr<CInstrument> instrument;
    std::unique_ptr<CRecordingOwner> owner;
    std::shared_ptr<CGasAnalysisSamplesData> samples;
};

} // namespace analysistest
