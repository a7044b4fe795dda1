// The running state against a recording analyzer end: which request goes
// out for the counts the analyzer reports, the end texts, a port that ended
// without points, and the saved record.

#include "collected/CollectedSampleFixture.h"

#include "analysis/AnalysisSampleParts.h"
#include "analysis/CAnalysisState.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "analysis/PointCountText.h"
#include "collected/CGasAdsCollectedData.h"
#include "collected/CGasCollFreespace.h"
#include "collected/CGasCollPoAndT.h"
#include "datafiles/CSampleLogBase.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleLog.h"
#include "conditions/CPressureTable.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "foundation/CFormat.h"
#include "instrument/CDiagData5130.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "link/CCommDataLink.h"
#include "link/CCommOperation.h"
#include "link/CCommPhysicalLocal.h"
#include "link/CScrLogHooks.h"
#include "link/LinkTestSupport.h"
#include "link/OperationRecord.h"
#include "link/WireBytes.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "sample/CSampleInformation.h"
#include "support/FakeMessagePresenter.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace oprec;

class COwner : public IAnalysisStateOwner {
public:
    void SaveState() override {}
    void PostTransition(int key) override { keys.push_back(key); }
    bool CheckSampleGases(CGasAdsSample&, CStr&) override { return true; }
    void ShowSealPrompt(std::uint32_t mask, int count) override { prompts.push_back(mask); }
    void RemoveSealPromptPorts(std::uint32_t mask) override { removed.push_back(mask); }
    void CloseSealPrompt() override { ++closed; }
    void ShowPortCommandPrompt(int mode) override { commandPrompts.push_back(mode); }
    void ClosePortCommandPrompt() override { ++commandPromptsClosed; }
    void OnPortCut(int port, int points, const CStr&, bool analyzerRestarted) override
    {
        cuts.push_back({port, points, analyzerRestarted});
    }
    struct SCut {
        int port, points;
        bool analyzerRestarted;
        bool operator==(const SCut&) const = default;
    };
    std::vector<SCut> cuts;
    std::vector<int> keys;
    std::vector<int> commandPrompts;
    int commandPromptsClosed = 0;
    std::vector<std::uint32_t> prompts;
    std::vector<std::uint32_t> removed;
    int closed = 0;
};

class CEvents : public CInstrumentEventLog {
public:
    void LogInstrumentEvent(const CTimeStamp&, const CStr& text) override { lines.push_back(text); }
    std::vector<CStr> lines;
};

// The analysis log monitor as the operation channel sees it: the sample log
// each port's script-log lines go to.
class CLogTargets : public CScrLogHooks {
public:
    void SetTarget(int index, std::int32_t, const std::weak_ptr<CSampleLogBase>& owner) override
    {
        targets[static_cast<std::size_t>(index)] = std::move(owner);
    }
    void ClearTarget(int index) override { targets[static_cast<std::size_t>(index)].reset(); }
    std::array<std::weak_ptr<CSampleLogBase>, 12> targets;
};

class StateOverChannel : public test::CollectedSampleFixture {
protected:
    void SetUp() override
    {
        test::CollectedSampleFixture::SetUp();
        config->SetGasPortName(0, u"N2"_s);
        instrument = std::make_unique<CInstrument>(*link, config);
    }
    void TearDown() override
    {
        state.reset();
        samples.reset();
        instrument.reset();
        test::CollectedSampleFixture::TearDown();
    }
    // A sample on port 0 holding `points` points, with the given status;
    // the state resumes with port value 1 and saved status 8.
    void Resume(const char* name, int points, std::uint16_t status)
    {
        // A fresh host side: the channel's image starts empty.
        state.reset();
        instrument = std::make_unique<CInstrument>(*link, config);
        instrument->GetOperation()->SetAnalysisLogMonitor(&logTargets);
        auto sample = NewSample(name);
        auto* data = dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData());
        auto* c = dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions());
        ASSERT_TRUE(data && c);
        c->analysisAdsorptive.SetAdsorptiveName(u"N2"_s);
        c->freeSpace.type = FreeSpaceEntered;
        c->backfill.backfill = c->backfill.terminationBackfill = 0;
        for (int i = 0; i < points; ++i)
            data->SetPoint(static_cast<std::uint16_t>(i), 40.0 + 40 * i, 10.0 + i, 5, true);
        sample->SetStatus(8);
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        sample.reset();
        samples = std::make_shared<CGasAnalysisSamplesData>(6);
        ASSERT_TRUE(samples->AssignFile(0, Path(name)));
        // As the start left it.
        samples->GetGasSample(0)->SetStatus(status);
        ASSERT_TRUE(samples->GetGasSample(0)->SaveAs(CFileSpec()));
        state = std::make_unique<CAnalysisState>(owner, samples, instrument.get(), &events, startMode);
        std::stringstream record;
        Saved(record, 1);
        ASSERT_TRUE(state->Load(record));
        ASSERT_TRUE(state->Resume());
    }
    static void Saved(std::ostream& os, std::uint16_t portValue0)
    {
        auto put = [&os](std::uint16_t v) { os.write(reinterpret_cast<const char*>(&v), 2); };
        put(1);
        for (int i = 0; i < 6; ++i)
            put(8);
        for (int i = 0; i < 24; ++i)
            put(0);
        put(portValue0);
        for (int i = 1; i < 6; ++i)
            put(0);
    }
    // A status; a seal prompt request on `promptPort` lists `promptPorts`.
    void Status(std::uint16_t records, std::int8_t runState, int promptPort = -1,
                std::vector<std::uint8_t> promptPorts = {}, std::uint16_t poCount = 0, std::uint16_t lastPoStamp = 0)
    {
        std::vector<std::uint8_t> s(kStatusSize, 0);
        if (promptPort >= 0) {
            s[Block(promptPort) + kBPromptFlag] = 1;
            s[Block(promptPort) + kBPromptCount] = static_cast<std::uint8_t>(promptPorts.size());
            for (std::size_t i = 0; i < promptPorts.size(); ++i)
                s[Block(promptPort) + kBPromptList + i] = promptPorts[i];
        }
        s[Counters(0) + kCRunState] = static_cast<std::uint8_t>(runState);
        wire::Put<std::uint16_t>(s.data(), Counters(0) + kCRecordCount, records);
        wire::Put<std::uint16_t>(s.data(), Counters(0) + kCAdsCount, records);
        wire::Put<std::uint16_t>(s.data(), Counters(0) + kCPoCount, poCount);
        wire::Put<std::uint16_t>(s.data(), Counters(0) + kCLastPoInt, lastPoStamp);
        m_keep.push_back(std::move(s));
        peer.Send(kMsgStatus, m_keep.back().data(), kStatusSize);
        for (int i = 0; i < 5; ++i)
            loop.Advance(20);
    }
    // A nitrogen sample with relative targets, free space entered, saved under
    // name: what a start takes.
    void SaveStartableSample(const char* name)
    {
        auto sample = NewSample(name);
        auto* c = dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions());
        ASSERT_NE(c, nullptr);
        c->analysisAdsorptive.SetAdsorptiveName(u"N2"_s);
        c->collectionType = CGasAdsAnalysisCond::kByTargetTable;
        c->targetTable.Clear();
        c->targetTable.SetPressureMode(0);
        for (double p : {0.1, 0.2, 0.3}) {
            CPressureData row;
            row.ValueAt(1) = p;
            c->targetTable.Append(row);
        }
        c->freeSpace.type = FreeSpaceEntered;
        c->backfill.backfill = c->backfill.terminationBackfill = 0;
        sample->GetInfo()->GetSampleMass().SampleMass = 1.0;
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }
    // The ports of the port messages `id` the analyzer end received.
    std::vector<int> PortMessages(std::uint16_t id) const
    {
        std::vector<int> out;
        for (const linktest::SMessage& m : peer.received)
            if (m.id == id && !m.data.empty())
                out.push_back(m.data[0]);
        return out;
    }
    // The data and Po requests the analyzer end received, as "id:port:index"
    // for one record or value and "id:port" for a whole table.
    std::vector<std::string> DataRequests() const
    {
        std::vector<std::string> out;
        for (const linktest::SMessage& m : peer.received) {
            if ((m.id == kMsgDataRecord || m.id == kMsgPoValue) && m.data.size() >= 3)
                out.push_back(std::to_string(m.id) + ":" + std::to_string(m.data[2]) + ":" +
                              std::to_string(wire::U16(m.data.data(), 0)));
            if ((m.id == kMsgDataTable || m.id == kMsgPoTable) && !m.data.empty())
                out.push_back(std::to_string(m.id) + ":" + std::to_string(m.data[0]));
        }
        return out;
    }

    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    CCommPhysicalLocal physical;
    std::unique_ptr<CCommDataLink> link = std::make_unique<CCommDataLink>(physical);
    linktest::CRecordingChannel peer{physical.GetAnalyzerLink(), 3};
    std::shared_ptr<CInstConfig5130> config = std::make_shared<CInstConfig5130>(1);
    std::unique_ptr<CInstrument> instrument;
    COwner owner;
    CEvents events;
    CLogTargets logTargets;
    std::shared_ptr<CGasAnalysisSamplesData> samples;
    std::unique_ptr<CAnalysisState> state;
    std::uint16_t startMode = 0; // of the state Resume makes
    std::vector<std::vector<std::uint8_t>> m_keep;
};

// The start message the analyzer receives: a standard analysis (mode 0)
// names its port in message 6 (the last port with a sample; 6 when none
// has one); modes 1 and 3 send message 8, mode 2 (the ports as one group)
// message 9, each with a flag for each port that has a sample. Each
// started sample's collected data carry the port (1-based), the unit's
// number and serial, the type code and the program's name as program name
// and as model identification.
TEST_F(StateOverChannel, TheStartMessageNamesThePortsThatHoldSamples)
{
    const auto makeSample = [&](const char* name) {
        auto sample = NewSample(name);
        auto* c = dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions());
        ASSERT_NE(c, nullptr);
        c->analysisAdsorptive.SetAdsorptiveName(u"N2"_s);
        c->collectionType = CGasAdsAnalysisCond::kByTargetTable;
        c->targetTable.Clear();
        c->targetTable.SetPressureMode(0);
        for (double p : {0.1, 0.2}) {
            CPressureData row;
            row.ValueAt(1) = p;
            c->targetTable.Append(row);
        }
        c->poAndT.PoType = PoEntered;
        c->poAndT.enteredPo.SetValue(760.0);
        c->freeSpace.type = FreeSpaceEntered;
        c->backfill.backfill = c->backfill.terminationBackfill = 0;
        sample->GetInfo()->GetSampleMass().SampleMass = 1.0;
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    };
    // The run also stamps the lab's free-space factor of the moment into the
    // collected data, which the reduction then uses (0 while the settings
    // switch it off).
    struct SCase {
        std::uint16_t mode;
        std::uint8_t id;
        std::vector<std::uint8_t> data;
        bool factorOff;
        double factor;
    };
    os::GetSettingsFile().WriteDouble("private", "FSFactor", 0.004);
    for (const SCase& k :
         {SCase{0, kMsgStartPort, {2}, false, 0.004}, SCase{1, kMsgStartPortsA, {1, 0, 1, 0, 0, 0}, true, 0.0},
          SCase{2, kMsgStartPortsB, {1, 0, 1, 0, 0, 0}, false, 0.004},
          SCase{3, kMsgStartPortsA, {1, 0, 1, 0, 0, 0}, false, 0.004}}) {
        SCOPED_TRACE(k.mode);
        os::GetSettingsFile().WriteInt("Testing", "DisableFSFactor", k.factorOff ? 1 : 0);
        state.reset();
        // Fresh files: a started file is taken by its run.
        const std::string first = "FIRST" + std::to_string(k.mode) + ".SMP";
        const std::string thirdName = "THIRD" + std::to_string(k.mode) + ".SMP";
        makeSample(first.c_str());
        makeSample(thirdName.c_str());
        samples = std::make_shared<CGasAnalysisSamplesData>(6);
        ASSERT_TRUE(samples->AssignFile(0, Path(first.c_str())));
        ASSERT_TRUE(samples->AssignFile(2, Path(thirdName.c_str())));
        samples->ReleaseAllSamples();
        peer.received.clear();
        state = std::make_unique<CAnalysisState>(owner, samples, instrument.get(), &events, k.mode);
        ASSERT_TRUE(state->Start());
        for (int i = 0; i < 5; ++i)
            loop.Advance(20);
        std::vector<std::vector<std::uint8_t>> starts;
        for (const linktest::SMessage& m : peer.received)
            if (m.id == kMsgStartPort || m.id == kMsgStartPortsA || m.id == kMsgStartPortsB)
                starts.push_back(std::vector<std::uint8_t>(m.data.begin(), m.data.end()));
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0], k.data);
        ASSERT_EQ(PortMessages(k.id).size(), 1u);
        auto third = samples->GetGasSample(2);
        auto* data = third ? dynamic_cast<CGasAdsCollectedData*>(third->GetGasAdsCollectedData()) : nullptr;
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetAnalysisPort(), 3);
        EXPECT_EQ(data->GetInstrumentNumber(), config->GetUnitNumber());
        EXPECT_EQ(data->GetSerialNumber(), config->GetSerial());
        EXPECT_EQ(data->GetInstrumentType(), config->GetInstrumentTypeCode());
        EXPECT_EQ(data->GetFreeSpaceFactor(), k.factor);
        ASSERT_FALSE(config->GetApplicationName().IsEmpty());
        EXPECT_EQ(data->GetProgramName(), config->GetApplicationName());
        // The model identification is the file's group, as before the run.
        ASSERT_FALSE(GetSampleFileGroupName(*third).IsEmpty());
        EXPECT_EQ(data->GetModelId(), GetSampleFileGroupName(*third));
        state->Stop(false);
    }
    os::GetSettingsFile().DeleteKey("Testing", "DisableFSFactor");
    os::GetSettingsFile().DeleteKey("private", "FSFactor");

    // No port with a sample: message 6 names port 6, the others flag none.
    for (const SCase& k :
         {SCase{0, kMsgStartPort, {6}, false, 0.0}, SCase{1, kMsgStartPortsA, {0, 0, 0, 0, 0, 0}, false, 0.0},
          SCase{2, kMsgStartPortsB, {0, 0, 0, 0, 0, 0}, false, 0.0}}) {
        SCOPED_TRACE(k.mode);
        state.reset();
        samples = std::make_shared<CGasAnalysisSamplesData>(6);
        peer.received.clear();
        state = std::make_unique<CAnalysisState>(owner, samples, instrument.get(), &events, k.mode);
        ASSERT_TRUE(state->Start());
        for (int i = 0; i < 5; ++i)
            loop.Advance(20);
        std::vector<std::vector<std::uint8_t>> starts;
        for (const linktest::SMessage& m : peer.received)
            if (m.id == kMsgStartPort || m.id == kMsgStartPortsA || m.id == kMsgStartPortsB) {
                EXPECT_EQ(m.id, k.id);
                starts.push_back(std::vector<std::uint8_t>(m.data.begin(), m.data.end()));
            }
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0], k.data);
        state->Stop(false);
    }
}

TEST_F(StateOverChannel, TwoMissingPointsAskTheTableOneMissingPointAsksThatRecord)
{
    struct SCase {
        std::uint16_t analyzer;
        std::string request;
    };
    for (const SCase& c : {SCase{5, "2:0"}, SCase{4, "1:0:3"}}) {
        SCOPED_TRACE(c.analyzer);
        peer.received.clear();
        Resume(c.analyzer == 5 ? "CHAN5.SMP" : "CHAN4.SMP", 3, CAnalysisState::kStatusAnalysing);
        Status(c.analyzer, 1);
        EXPECT_EQ(DataRequests(), std::vector<std::string>{c.request});
        EXPECT_TRUE(state->IsRequestPending()) << "one request at a time";
    }
}

// Several ports behind at once: one request goes out at a time, for the
// lowest port first; its reply brings the next port's request, and a port
// already in step is never asked.
TEST_F(StateOverChannel, LaggingPortsAreBroughtUpToDateInPortOrderOneRequestAtATime)
{
    // Samples of 3 points on ports 0, 1 and 2, each running (port value 1).
    const std::array<const char*, 3> names{"ORDER0.SMP", "ORDER1.SMP", "ORDER2.SMP"};
    state.reset();
    instrument = std::make_unique<CInstrument>(*link, config);
    instrument->GetOperation()->SetAnalysisLogMonitor(&logTargets);
    samples = std::make_shared<CGasAnalysisSamplesData>(6);
    for (std::uint32_t p = 0; p < names.size(); ++p) {
        auto sample = NewSample(names[p]);
        auto* data = dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData());
        auto* c = dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions());
        ASSERT_TRUE(data && c);
        c->analysisAdsorptive.SetAdsorptiveName(u"N2"_s);
        c->freeSpace.type = FreeSpaceEntered;
        c->backfill.backfill = c->backfill.terminationBackfill = 0;
        for (std::uint16_t i = 0; i < 3; ++i)
            data->SetPoint(i, 40.0 + 40 * i, 10.0 + i, 5, true);
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        sample.reset();
        ASSERT_TRUE(samples->AssignFile(p, Path(names[p])));
        samples->GetGasSample(p)->SetStatus(CAnalysisState::kStatusAnalysing);
        ASSERT_TRUE(samples->GetGasSample(p)->SaveAs(CFileSpec()));
    }
    state = std::make_unique<CAnalysisState>(owner, samples, instrument.get(), &events, startMode);
    std::stringstream record;
    auto put = [&record](std::uint16_t v) { record.write(reinterpret_cast<const char*>(&v), 2); };
    put(1);
    for (int i = 0; i < 6; ++i)
        put(8);
    for (int i = 0; i < 24; ++i)
        put(0);
    for (int p = 0; p < 6; ++p)
        put(p < 3 ? 1 : 0);
    ASSERT_TRUE(state->Load(record));
    ASSERT_TRUE(state->Resume());

    // The analyzer holds 4 points on ports 0 and 2, 3 (in step) on port 1.
    std::vector<std::uint8_t> status(kStatusSize, 0);
    for (int p = 0; p < 3; ++p) {
        const std::uint16_t points = p == 1 ? 3 : 4;
        status[Counters(p) + kCRunState] = 1;
        wire::Put<std::uint16_t>(status.data(), Counters(p) + kCRecordCount, points);
        wire::Put<std::uint16_t>(status.data(), Counters(p) + kCAdsCount, points);
    }
    peer.received.clear();
    peer.Send(kMsgStatus, status.data(), kStatusSize);
    for (int i = 0; i < 5; ++i)
        loop.Advance(20);
    EXPECT_EQ(DataRequests(), std::vector<std::string>{"1:0:3"}) << "port 0 first, and only it";
    // Its reply is lost: asked again, both ports behind, port 0 still comes first.
    loop.Advance(CAnalysisState::kReplyTimeoutMs + 500);
    EXPECT_EQ(DataRequests(), (std::vector<std::string>{"1:0:3", "1:0:3"}));

    // The analyzer answers port 0's record: port 2 is asked next.
    auto reply = [&](int port) {
        std::array<std::uint8_t, kReplyRecordSize> r{};
        wire::Put<std::uint16_t>(r.data(), 0, 3);
        r[kReplyRecordPort] = static_cast<std::uint8_t>(port);
        wire::Put<float>(r.data(), kReplyBody + kRecPressure, 170.0f);
        wire::Put<float>(r.data(), kReplyBody + kRecQuantity, 14.0f);
        wire::Put<std::uint32_t>(r.data(), kReplyBody + kRecTime, 6);
        peer.Send(kMsgReplyRecord, r.data(), r.size());
        for (int i = 0; i < 5; ++i)
            loop.Advance(20);
    };
    reply(0);
    EXPECT_EQ(DataRequests(), (std::vector<std::string>{"1:0:3", "1:0:3", "1:2:3"}));
    reply(2);
    EXPECT_EQ(DataRequests(), (std::vector<std::string>{"1:0:3", "1:0:3", "1:2:3"})) << "every port in step";
    EXPECT_FALSE(state->IsRequestPending());
    for (std::uint32_t p = 0; p < names.size(); ++p) {
        auto* data = dynamic_cast<CGasAdsCollectedData*>(samples->GetGasSample(p)->GetGasAdsCollectedData());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetPressureTable().GetCount(), p == 1 ? 3 : 4) << "port " << p;
    }
    state->Stop(false);
}

// The Po values follow the same rule as the points, and a last Po value
// the analyzer stamped otherwise than the host's (measured again) brings
// the whole table; Po is asked for before the points.
TEST_F(StateOverChannel, PoValuesAreAskedForByTheSameRuleAndADifferentLastStampAsksTheTable)
{
    struct SCase {
        std::uint16_t analyzerPo, lastStamp, analyzerPoints;
        std::vector<std::string> requests;
    };
    const SCase cases[] = {
        {4, 11, 3, {"4:0"}},   // two missing: the table
        {3, 11, 3, {"3:0:2"}}, // one missing: that value
        {2, 9, 3, {}},         // in step
        {2, 7, 3, {"4:0"}},    // as many, but the last stamped otherwise
        {3, 11, 5, {"3:0:2"}}, // Po before the missing points
        {2, 9, 4, {"1:0:3"}},  // Po in step: the missing point
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.analyzerPo << " stamped " << c.lastStamp << ", " << c.analyzerPoints);
        Resume("POREQ.SMP", 3, CAnalysisState::kStatusAnalysing);
        auto* data = dynamic_cast<CGasAdsCollectedData*>(samples->GetGasSample(0)->GetGasAdsCollectedData());
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(data->SetPoPoint(0, 760.0, 5));
        ASSERT_TRUE(data->SetPoPoint(1, 761.0, 9));
        peer.received.clear();
        Status(c.analyzerPoints, 1, -1, {}, c.analyzerPo, c.lastStamp);
        EXPECT_EQ(DataRequests(), c.requests);
    }
}

// The Po over the sample and the two measured free spaces the analyzer
// reports: a value of 0 (nothing measured yet) is never stored; a free
// space is stored once, as first measured, while the Po follows each new
// measurement.
TEST_F(StateOverChannel, MeasuredPoAndFreeSpacesAreStoredWhenMeasuredAndEachFreeSpaceOnce)
{
    Resume("MEASURED.SMP", 3, CAnalysisState::kStatusAnalysing);
    auto* data = dynamic_cast<CGasAdsCollectedData*>(samples->GetGasSample(0)->GetGasAdsCollectedData());
    ASSERT_NE(data, nullptr);
    struct SReport {
        float po, ambient, analysis;
        double storedPo, storedAmbient, storedAnalysis;
        bool ambientValid, analysisValid;
    };
    const SReport reports[] = {
        {0.0f, 0.0f, 0.0f, -1.0, 0.0, 0.0, false, false},       // nothing measured yet: the Po as it was
        {742.5f, 0.0f, 44.25f, 742.5, 0.0, 44.25, false, true}, // Po and the analysis free space
        {745.0f, 15.5f, 50.0f, 745.0, 15.5, 44.25, true, true}, // the ambient one; the analysis one kept
        {0.0f, 16.0f, 0.0f, 745.0, 15.5, 44.25, true, true},    // a 0 changes nothing
    };
    const double poBefore = data->GetPoAndT().poOverSample.GetValue();
    std::uint16_t stamp = 10;
    for (const SReport& r : reports) {
        SCOPED_TRACE(testing::Message() << r.po << " " << r.ambient << " " << r.analysis);
        std::vector<std::uint8_t> s(kStatusSize, 0);
        std::uint8_t* c = s.data() + Counters(0);
        c[kCRunState] = 1;
        wire::Put<std::uint16_t>(c, kCRecordCount, 3);
        wire::Put<std::uint16_t>(c, kCAdsCount, 3);
        wire::Put<float>(c, kCPo, r.po);
        wire::Put<float>(c, kCValueA, r.ambient);
        wire::Put<float>(c, kCValueB, r.analysis);
        ++stamp;
        for (std::size_t q : {kCQualPo, kCQualA, kCQualB})
            wire::Put<std::uint16_t>(c, q, stamp);
        m_keep.push_back(std::move(s));
        peer.Send(kMsgStatus, m_keep.back().data(), kStatusSize);
        for (int i = 0; i < 5; ++i)
            loop.Advance(20);
        const CGasCollPoAndT& poAndT = data->GetPoAndT();
        const CGasCollFreespace& fs = data->GetFreeSpaceData();
        EXPECT_FLOAT_EQ(static_cast<float>(poAndT.poOverSample.GetValue()),
                        static_cast<float>(r.storedPo < 0 ? poBefore : r.storedPo));
        EXPECT_EQ(fs.measuredAmbientValid != 0, r.ambientValid);
        EXPECT_EQ(fs.measuredAnalysisValid != 0, r.analysisValid);
        if (r.ambientValid)
            EXPECT_FLOAT_EQ(static_cast<float>(fs.measuredAmbient.GetValue()), static_cast<float>(r.storedAmbient));
        if (r.analysisValid)
            EXPECT_FLOAT_EQ(static_cast<float>(fs.measuredAnalysis.GetValue()), static_cast<float>(r.storedAnalysis));
    }
}

// The saturation pressures the analyzer measures go into the Po list, or,
// when Po is calculated from a Psat gas whose temperature follows Po, into
// the measured-Psat list; that list is then also what the analyzer's Po
// count is compared with.
TEST_F(StateOverChannel, MeasuredSaturationPressuresGoToTheListTheConditionsUse)
{
    for (const bool psat : {false, true}) {
        SCOPED_TRACE(psat ? "Po from a Psat gas" : "Po measured");
        Resume(psat ? "PSATLIST.SMP" : "POLIST.SMP", 3, CAnalysisState::kStatusAnalysing);
        auto sample = samples->GetGasSample(0);
        if (psat) {
            PoAndTDC& p = AnalysisConditionsOf(*sample)->poAndT;
            p.PoType = PoCalculateFromPsat;
            p.temperatureType = TempCalculatedFromPo;
        }
        peer.received.clear();
        Status(3, 1, -1, {}, 1, 4);
        ASSERT_EQ(DataRequests(), std::vector<std::string>{"3:0:0"});
        std::array<std::uint8_t, kReplyPoValueSize> r{};
        wire::Put<std::uint16_t>(r.data(), 0, 0);
        r[kReplyRecordPort] = 0;
        wire::Put<float>(r.data(), 8, 758.5f);
        wire::Put<std::int32_t>(r.data(), 12, 4);
        peer.Send(kMsgReplyPoValue, r.data(), r.size());
        for (int i = 0; i < 5; ++i)
            loop.Advance(20);
        const CGasCollPoAndT& poAndT = AnalysisCollectedOf(*sample)->GetPoAndT();
        const PoTable& used = psat ? poAndT.psatPoPoints : poAndT.measuredPoPoints;
        const PoTable& other = psat ? poAndT.measuredPoPoints : poAndT.psatPoPoints;
        ASSERT_EQ(used.GetCount(), 1);
        EXPECT_FLOAT_EQ(static_cast<float>(used[0].GetPo()), 758.5f);
        EXPECT_EQ(other.GetCount(), 0);
        // In step now: the same report asks for nothing more.
        Status(3, 1, -1, {}, 1, 4);
        EXPECT_EQ(DataRequests(), std::vector<std::string>{"3:0:0"});
        state->Stop(false);
    }
}

// A run that ends before its first point leaves no half-measured data in
// the file: what the analyzer had measured (here the analysis free space)
// goes with the run, and the sample is as it was before the start.
TEST_F(StateOverChannel, ARunEndedWithoutPointsLeavesNoMeasuredValuesInTheFile)
{
    Resume("NOPOINTS.SMP", 0, CAnalysisState::kStatusAnalysing);
    std::vector<std::uint8_t> s(kStatusSize, 0);
    std::uint8_t* c = s.data() + Counters(0);
    c[kCRunState] = 1;
    wire::Put<float>(c, kCValueB, 44.25f);
    wire::Put<std::uint16_t>(c, kCQualB, 3);
    m_keep.push_back(std::move(s));
    peer.Send(kMsgStatus, m_keep.back().data(), kStatusSize);
    for (int i = 0; i < 5; ++i)
        loop.Advance(20);
    auto* data = dynamic_cast<CGasAdsCollectedData*>(samples->GetGasSample(0)->GetGasAdsCollectedData());
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->GetFreeSpaceData().measuredAnalysisValid, 0) << "measured while the run went on";

    Status(0, 2); // ended on the analyzer, no point
    EXPECT_EQ(state->GetPortValue(0), CAnalysisState::kFinished);
    state.reset();
    samples.reset();
    auto sample = NewSample("NOPOINTS.SMP", accessvalue::kRead);
    auto* stored = dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(sample->GetStatus(), 8);
    EXPECT_EQ(stored->GetFreeSpaceData().measuredAnalysisValid, 0);
    EXPECT_EQ(stored->GetPressureTable().GetCount(), 0);
}

TEST_F(StateOverChannel, AReplyThatNeverComesIsAskedForAgain)
{
    Resume("LOST.SMP", 3, CAnalysisState::kStatusAnalysing);
    Status(5, 1);
    ASSERT_EQ(DataRequests(), std::vector<std::string>{"2:0"});
    // The reply is lost; before the time-out nothing more goes out, after
    // it the table is asked for again.
    loop.Advance(CAnalysisState::kReplyTimeoutMs - 500);
    EXPECT_EQ(DataRequests().size(), 1u);
    loop.Advance(1000);
    EXPECT_EQ(DataRequests(), (std::vector<std::string>{"2:0", "2:0"}));
}

// The link resets while port 1's point 3 is asked for (the analyzer was
// restarted, or kept its state). The request is sent again at the reset;
// its answer comes before any status since the reset and is not taken: a
// restarted analyzer answers a record of zeros, which must never become a
// point. The first status then decides: the run still held with the point
// counted asks for it again and stores it; the port idle (a fresh analyzer)
// ends the run as cut short with the points fetched, the notice saying that
// the analyzer restarted, and the wizard moves on.
TEST_F(StateOverChannel, ARecordIsTakenOnlyWhileACurrentStatusCountsItAndAnIdlePortAfterAResetCutsTheRun)
{
    const auto reply = [this](int index, float pressure) {
        std::vector<std::uint8_t> r(kReplyRecordSize, 0);
        wire::Put<std::uint16_t>(r.data(), 0, static_cast<std::uint16_t>(index));
        r[kReplyRecordPort] = 0;
        wire::Put<float>(r.data(), kReplyBody + kRecPressure, pressure);
        wire::Put<float>(r.data(), kReplyBody + kRecQuantity, pressure / 10);
        m_keep.push_back(std::move(r));
        peer.Send(kMsgReplyRecord, m_keep.back().data(), kReplyRecordSize);
        for (int i = 0; i < 5; ++i)
            loop.Advance(20);
    };
    const auto points = [this] {
        auto sample = samples->GetGasSample(0);
        auto* data = sample ? dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData()) : nullptr;
        return data ? data->GetPressureTable().GetCount() : -1;
    };
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "a fresh analyzer" : "the analyzer kept the run");
        owner.cuts.clear();
        owner.keys.clear();
        events.lines.clear();
        peer.received.clear();
        Resume(restarted ? "RESTART1.SMP" : "RESTART0.SMP", 2, CAnalysisState::kStatusAnalysing);
        Status(3, 1);
        ASSERT_EQ(DataRequests(), std::vector<std::string>{"1:0:2"});
        peer.received.clear();
        link->Restart();
        for (int i = 0; i < 10; ++i)
            loop.Advance(20);
        ASSERT_EQ(DataRequests(), std::vector<std::string>{"1:0:2"}) << "sent again at the reset";
        reply(2, restarted ? 0.0f : 300.0f);
        EXPECT_EQ(points(), 2) << "no status since the reset: the record is not a point";
        EXPECT_FALSE(state->IsRequestPending());
        peer.received.clear();
        if (!restarted) {
            Status(3, 1);
            ASSERT_EQ(DataRequests(), std::vector<std::string>{"1:0:2"}) << "asked again after the status";
            reply(2, 300.0f);
            EXPECT_EQ(points(), 3);
            EXPECT_TRUE(owner.cuts.empty());
            EXPECT_EQ(state->GetPortValue(0), CAnalysisState::kRunning);
            continue;
        }
        Status(0, 0);
        EXPECT_TRUE(DataRequests().empty());
        EXPECT_EQ(state->GetPortValue(0), CAnalysisState::kFinished);
        EXPECT_EQ(owner.cuts, (std::vector<COwner::SCut>{{0, 2, true}}));
        EXPECT_EQ(owner.keys, std::vector<int>{1}) << "the wizard moves on to the review";
        ASSERT_EQ(events.lines.size(), 1u);
        EXPECT_EQ(
            events.lines[0],
            (FormatFromResource(CAnalysisState::kTextCut) % Path("RESTART1.SMP").GetCompactPath(54) % 1 % 2).Str());
        state.reset();
        samples.reset();
        auto sample = NewSample("RESTART1.SMP", accessvalue::kRead);
        EXPECT_EQ(sample->GetStatus(), CAnalysisState::kStatusCollected) << "its two points are its data";
    }
    // A status that does not count the point answered (the port short of
    // it), with no reset: not taken either.
    Resume("SHORT.SMP", 2, CAnalysisState::kStatusAnalysing);
    Status(3, 1);
    Status(2, 1);
    reply(2, 0.0f);
    EXPECT_EQ(points(), 2);
}

// A data table is taken by the rule of a single record: after a link reset
// (an analyzer that restarted answers a table of zeros) nothing of it is
// stored until a status counts its records, and of a table longer than the
// status counts only the counted records are stored.
TEST_F(StateOverChannel, ATableIsTakenOnlyAsFarAsACurrentStatusCountsItsRecords)
{
    const auto table = [this](int count, float pressure) {
        std::vector<std::uint8_t> t(kReplyTableSize, 0);
        wire::Put<std::uint16_t>(t.data(), 0, static_cast<std::uint16_t>(count));
        wire::Put<std::uint16_t>(t.data(), 2, static_cast<std::uint16_t>(count));
        t[kReplyTablePort] = 0;
        for (int i = 0; i < count; ++i) {
            const std::size_t at = kReplyBody + static_cast<std::size_t>(i) * 16;
            wire::Put<float>(t.data(), at + kRecPressure, pressure * static_cast<float>(i + 1));
            wire::Put<float>(t.data(), at + kRecQuantity, pressure * static_cast<float>(i + 1) / 10);
        }
        m_keep.push_back(std::move(t));
        peer.Send(kMsgReplyTable, m_keep.back().data(), kReplyTableSize);
        for (int i = 0; i < 5; ++i)
            loop.Advance(20);
    };
    const auto points = [this] {
        auto sample = samples->GetGasSample(0);
        auto* data = sample ? dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData()) : nullptr;
        return data ? data->GetPressureTable().GetCount() : -1;
    };
    Resume("TABLE.SMP", 2, CAnalysisState::kStatusAnalysing);
    Status(5, 1);
    ASSERT_EQ(DataRequests(), std::vector<std::string>{"2:0"});
    peer.received.clear();
    link->Restart();
    for (int i = 0; i < 10; ++i)
        loop.Advance(20);
    ASSERT_EQ(DataRequests(), std::vector<std::string>{"2:0"}) << "sent again at the reset";
    table(5, 0.0f);
    EXPECT_EQ(points(), 2) << "no status since the reset: the table's records are no points";
    peer.received.clear();
    Status(5, 1);
    ASSERT_EQ(DataRequests(), std::vector<std::string>{"2:0"}) << "asked again after a status counting as many";
    Status(4, 1);
    table(5, 100.0f);
    EXPECT_EQ(points(), 4) << "the fifth record is not counted by the status yet";
}

// The Po table follows the same rule as the data table: after a link reset
// nothing of it is stored until a status counts its values, and of a table
// longer than the status counts only the counted values are stored.
TEST_F(StateOverChannel, APoTableIsTakenOnlyAsFarAsACurrentStatusCountsItsValues)
{
    const auto table = [this](int count, float po) {
        std::vector<std::uint8_t> t(kReplyPoTableSize, 0);
        wire::Put<std::uint16_t>(t.data(), 0, static_cast<std::uint16_t>(count));
        t[kReplyPoTablePort] = 0;
        for (int i = 0; i < count; ++i) {
            const std::size_t at = kReplyBody + static_cast<std::size_t>(i) * kPoRecordSize;
            wire::Put<float>(t.data(), at, po + static_cast<float>(i));
            wire::Put<std::int32_t>(t.data(), at + 4, 60 * (i + 1));
        }
        m_keep.push_back(std::move(t));
        peer.Send(kMsgReplyPoTable, m_keep.back().data(), kReplyPoTableSize);
        for (int i = 0; i < 5; ++i)
            loop.Advance(20);
    };
    const auto poValues = [this] {
        auto sample = samples->GetGasSample(0);
        auto* data = sample ? dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData()) : nullptr;
        return data ? static_cast<int>(data->GetPoAndT().measuredPoPoints.GetCount()) : -1;
    };
    Resume("POTABLE.SMP", 2, CAnalysisState::kStatusAnalysing);
    // Po measured at each point of a nitrogen run: each new value also
    // counts for the unit's diagnostics.
    AnalysisConditionsOf(*samples->GetGasSample(0))->poAndT.PoType = PoMeasureEach;
    const std::shared_ptr<CDiagData5130> diag = instrument->GetDiagData();
    ASSERT_NE(diag, nullptr);
    diag->ResetRecord(CDiagData5130::kRecordNitrogenP0);
    Status(2, 1, -1, {}, 5, 5);
    ASSERT_EQ(DataRequests(), std::vector<std::string>{"4:0"});
    peer.received.clear();
    link->Restart();
    for (int i = 0; i < 10; ++i)
        loop.Advance(20);
    ASSERT_EQ(DataRequests(), std::vector<std::string>{"4:0"}) << "sent again at the reset";
    table(5, 0.0f);
    EXPECT_EQ(poValues(), 0) << "no status since the reset: the table's values are not stored";
    peer.received.clear();
    Status(2, 1, -1, {}, 5, 5);
    ASSERT_EQ(DataRequests(), std::vector<std::string>{"4:0"}) << "asked again after a status counting as many";
    Status(2, 1, -1, {}, 4, 4);
    table(5, 760.0f);
    EXPECT_EQ(poValues(), 4) << "the fifth value is not counted by the status yet";
    EXPECT_EQ(diag->GetNitrogenP0Values(), (std::vector<float>{760.0f, 761.0f, 762.0f, 763.0f}));
    Status(2, 1, -1, {}, 4, 240); // the last value's stamp: in step once the table asked again is in
    table(5, 760.0f);
    EXPECT_EQ(diag->GetNitrogenP0Values().size(), 4u) << "values already held are no new measurements";
}

// Whether a sample's last run was cut short and not measured since: only an
// analysed sample whose log's last run entry is a cut (of several points or
// of one), not a start after it; entries of other kinds after the cut do
// not hide it.
TEST_F(StateOverChannel, ARunIsCutShortWhenTheLogsLastRunEntryIsACut)
{
    const CStr file = u"CUT.SMP"_s;
    const CStr start = (FormatFromResource(CAnalysisState::kTextStart) % u"51350042"_s % file % 1).Str();
    const CStr startUser = (FormatFromResource(CAnalysisState::kTextStartUser) % u"Ann"_s % u"51350042"_s % file % 1)
                               .Str();
    const CStr cut = (FormatFromResource(PointCountText(CAnalysisState::kTextCut, 3)) % file % 1 % 3).Str();
    const CStr cutOne = (FormatFromResource(PointCountText(CAnalysisState::kTextCut, 1)) % file % 1 % 1).Str();
    const CStr held = (FormatFromResource(CAnalysisState::kTextHeld) % 1).Str();
    const struct {
        const char* name;
        std::uint16_t status;
        std::vector<CStr> log;
        bool cutShort;
    } cases[] = {
        {"cut after its start", CAnalysisState::kStatusCollected, {start, cut}, true},
        {"cut with one point, started by a user", CAnalysisState::kStatusCollected, {startUser, cutOne}, true},
        {"another entry after the cut", CAnalysisState::kStatusCollected, {start, cut, held}, true},
        {"started again since", CAnalysisState::kStatusCollected, {start, cut, start}, false},
        {"started again by a user since", CAnalysisState::kStatusCollected, {start, cut, startUser, held}, false},
        {"a run never cut", CAnalysisState::kStatusCollected, {start, held}, false},
        {"no log entry", CAnalysisState::kStatusCollected, {}, false},
        {"not analysed", CAnalysisState::kStatusAnalysing, {start, cut}, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "CUT" + std::to_string(n++) + ".SMP";
        {
            auto sample = NewSample(name.c_str());
            ASSERT_NE(sample, nullptr);
            for (const CStr& text : c.log)
                sample->AddLogEntry(CTimeStamp(), text);
            sample->SetStatus(c.status);
            ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        }
        EXPECT_EQ(CAnalysisState::WasRunCutShort(Path(name.c_str())), c.cutShort);
    }
}

// A sample file that cannot grow while points arrive (a full disk): the
// user and the event log are told once, with the points the run holds; the
// points stay with the run and the next save that succeeds writes them all.
// Failing again after that is told again.
TEST_F(StateOverChannel, AFileThatCannotBeWrittenIsToldOnceAndTheNextSaveWritesEveryPoint)
{
    Resume("UNWRITTEN.SMP", 3, CAnalysisState::kStatusAnalysing);
    test::CFakeMessagePresenter presenter;
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    // The limit and the signal come back however the test ends.
    const std::unique_ptr<void, std::function<void(void*)>> restore(&before, [previousSignal](void* limit) {
        ::setrlimit(RLIMIT_FSIZE, static_cast<rlimit*>(limit));
        std::signal(SIGXFSZ, previousSignal);
    });
    // Full: the file cannot grow, writes within it still succeed.
    auto full = [&](bool on) {
        rlimit limit = before;
        if (on)
            limit.rlim_cur = static_cast<rlim_t>(std::filesystem::file_size(Path("UNWRITTEN.SMP").NativePath()));
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    };
    auto point = [&](std::uint16_t index) {
        Status(static_cast<std::uint16_t>(index + 1), 1);
        std::array<std::uint8_t, kReplyRecordSize> r{};
        wire::Put<std::uint16_t>(r.data(), 0, index);
        wire::Put<float>(r.data(), kReplyBody + kRecPressure, 170.0f + index);
        wire::Put<float>(r.data(), kReplyBody + kRecQuantity, 14.0f);
        wire::Put<std::uint32_t>(r.data(), kReplyBody + kRecTime, 6);
        peer.Send(kMsgReplyRecord, r.data(), r.size());
        for (int i = 0; i < 5; ++i)
            loop.Advance(20);
    };
    auto notWritten = [&](int points) {
        return (FormatFromResource(CAnalysisState::kTextNotWritten) % Path("UNWRITTEN.SMP").GetFullPath() % 1 % points)
            .Str();
    };

    // The file's free room may take a point or two before it has to grow:
    // points arrive until a save fails, and one more fails untold.
    std::uint16_t next = 3;
    full(true);
    while (presenter.notices.empty() && next < 400)
        point(next++);
    ASSERT_EQ(presenter.notices.size(), 1u) << "a save that cannot grow the file is told";
    const int held = next; // the points the run holds at the failure
    point(next++);
    full(false);
    EXPECT_EQ(presenter.notices, std::vector<CStr>{notWritten(held)}) << "told once, with the points held";
    ASSERT_FALSE(events.lines.empty());
    EXPECT_EQ(events.lines.back(), notWritten(held));
    point(next++);
    EXPECT_EQ(presenter.notices.size(), 1u) << "a save that succeeds tells nothing";

    full(true);
    const std::uint16_t failedAgain = next;
    while (presenter.notices.size() < 2 && next < failedAgain + 400)
        point(next++);
    full(false);
    EXPECT_EQ(presenter.notices, (std::vector<CStr>{notWritten(held), notWritten(next)}))
        << "a new failure is told again";
    point(next++);

    // The file as the disk holds it, read once the run let it go.
    state->Stop(false);
    state.reset();
    samples.reset();
    std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, Path("UNWRITTEN.SMP"), accessvalue::kRead, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
    auto* data = sample ? dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData()) : nullptr;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetPressureTable().GetCount(), next) << "the save wrote every point the run holds";
}

// A running sample opened in an editor and saved there: the run loads the
// saved file into its own sample, sends that port's request block again,
// built from the saved values, and announces the port again without
// clearing its status message. The run's own saves, a save once the port
// finished and a save after the stop send nothing.
TEST_F(StateOverChannel, ARunningSampleSavedFromAnEditorIsLoadedAgainAndItsRequestSentAgain)
{
    class CAnnounced : public CCommOperationNotify {
    public:
        using CCommOperationNotify::CCommOperationNotify;
        void OnPortSample(int port, const CStr&, const CStr&, std::uint8_t, bool clearStatus) override
        {
            seen.emplace_back(port, clearStatus);
        }
        std::vector<std::pair<int, bool>> seen;
    };
    Resume("EDITED.SMP", 2, CAnalysisState::kStatusAnalysing);
    Status(2, 1);
    CAnnounced announced(instrument->GetOperation());
    announced.Attach();
    announced.seen.clear();
    peer.received.clear();
    const std::vector<std::uint8_t> before = state->BuildAnalysisRequest(0);
    const auto pointsOnDisk = [&] {
        auto stored = NewSample("EDITED.SMP", accessvalue::kRead);
        auto* data = dynamic_cast<CGasAdsCollectedData*>(stored->GetGasAdsCollectedData());
        return data ? data->GetPressureTable().GetCount() : -1;
    };

    // The editor opens the file the run holds, and saves a new mass.
    auto editor = NewSample("EDITED.SMP", accessvalue::kEdit);
    ASSERT_EQ(editor->GetAccessState(), accessvalue::kEdit) << "the run leaves its sample open to an editor";
    editor->GetInfo()->GetSampleMass().SampleMass = 2.5;
    ASSERT_TRUE(editor->SaveAs(CFileSpec()));
    loop.Advance(20);
    EXPECT_EQ(samples->GetGasSample(0)->GetInfo()->GetSampleMass().SampleMass, 2.5);
    const std::vector<std::uint8_t> after = state->BuildAnalysisRequest(0);
    EXPECT_NE(after, before);
    std::vector<std::vector<std::uint8_t>> requests;
    for (const linktest::SMessage& m : peer.received)
        if (m.id == kMsgAnalysisRequest)
            requests.emplace_back(m.data.begin(), m.data.end());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], after);
    EXPECT_EQ(announced.seen, (std::vector<std::pair<int, bool>>{{0, false}})) << "announced, status text kept";

    // The run's own save (a point stored) sends no request.
    peer.received.clear();
    std::array<std::uint8_t, kReplyRecordSize> r{};
    wire::Put<std::uint16_t>(r.data(), 0, 2);
    wire::Put<float>(r.data(), kReplyBody + kRecPressure, 190.0f);
    wire::Put<float>(r.data(), kReplyBody + kRecQuantity, 14.0f);
    Status(3, 1);
    peer.Send(kMsgReplyRecord, r.data(), r.size());
    for (int i = 0; i < 5; ++i)
        loop.Advance(20);
    ASSERT_EQ(pointsOnDisk(), 3);
    EXPECT_TRUE(PortMessages(kMsgAnalysisRequest).empty());

    // The editor saved again: the run's points stay, its sample follows.
    editor->GetInfo()->GetSampleMass().SampleMass = 3.0;
    ASSERT_TRUE(editor->SaveAs(CFileSpec()));
    loop.Advance(20);
    EXPECT_EQ(PortMessages(kMsgAnalysisRequest).size(), 1u);
    EXPECT_EQ(pointsOnDisk(), 3) << "the editor's save kept the run's points";

    // Finished, then stopped: an editor's save is the user's alone.
    Status(3, 3);
    ASSERT_EQ(state->GetPortValue(0), CAnalysisState::kFinished);
    // The run's end reached the editor; closed unsaved, the editor does not
    // put back the "being analysed" it read when it opened.
    EXPECT_EQ(editor->GetStatus(), CAnalysisState::kStatusCollected);
    editor.reset();
    EXPECT_EQ(NewSample("EDITED.SMP", accessvalue::kRead)->GetStatus(), CAnalysisState::kStatusCollected);
    editor = NewSample("EDITED.SMP", accessvalue::kEdit);
    peer.received.clear();
    editor->GetInfo()->GetSampleMass().SampleMass = 3.5;
    ASSERT_TRUE(editor->SaveAs(CFileSpec()));
    state->Stop(false);
    editor->GetInfo()->GetSampleMass().SampleMass = 4.0;
    ASSERT_TRUE(editor->SaveAs(CFileSpec()));
    loop.Advance(20);
    EXPECT_TRUE(PortMessages(kMsgAnalysisRequest).empty());
    announced.Detach();

    // Chosen on the selection page, not started yet: nothing goes out.
    editor.reset();
    state.reset();
    {
        auto fresh = NewSample("CHOSEN.SMP");
        auto* c = dynamic_cast<CGasAdsAnalysisCond*>(fresh->GetAnalysisConditions());
        ASSERT_NE(c, nullptr);
        c->analysisAdsorptive.SetAdsorptiveName(u"N2"_s);
        c->freeSpace.type = FreeSpaceEntered;
        c->backfill.backfill = c->backfill.terminationBackfill = 0;
        fresh->SetStatus(8);
        ASSERT_TRUE(fresh->SaveAs(CFileSpec()));
    }
    samples = std::make_shared<CGasAnalysisSamplesData>(6);
    ASSERT_TRUE(samples->AssignFile(0, Path("CHOSEN.SMP")));
    state = std::make_unique<CAnalysisState>(owner, samples, instrument.get(), &events, startMode);
    ASSERT_NE(samples->GetGasSample(0), nullptr);
    state->OnSampleFileChanged(Path("CHOSEN.SMP").GetFullPath());
    loop.Advance(20);
    EXPECT_TRUE(PortMessages(kMsgAnalysisRequest).empty()) << "a port not started asks nothing";
}

// A start lost with a link reset: the link drops a command it had not
// delivered, so the first status after the reset that shows the port idle
// ends the start as failed (the sample's old status back, the sample log,
// the event log and the user told). Idle before any reset is the analyzer
// not there yet, and running after the reset is a start that got through:
// both leave the run going.
TEST_F(StateOverChannel, AStartLostWithALinkResetEndsThePortAndTellsTheUser)
{
    struct SCase {
        const char* name;
        bool reset;
        std::int8_t runState;
        std::uint16_t portValue;
    };
    for (const SCase& k :
         {SCase{"IDLE.SMP", false, 0, CAnalysisState::kStarted}, SCase{"TAKEN.SMP", true, 1, CAnalysisState::kRunning},
          SCase{"LOST.SMP", true, 0, CAnalysisState::kFinished}}) {
        SCOPED_TRACE(k.name);
        test::CFakeMessagePresenter presenter;
        owner.keys.clear();
        events.lines.clear();
        SaveStartableSample(k.name);
        const std::uint16_t before = NewSample(k.name, accessvalue::kRead)->GetStatus();
        // A fresh host side: the channel's image starts empty.
        state.reset();
        instrument = std::make_unique<CInstrument>(*link, config);
        samples = std::make_shared<CGasAnalysisSamplesData>(6);
        ASSERT_TRUE(samples->AssignFile(0, Path(k.name)));
        samples->ReleaseAllSamples();
        state = std::make_unique<CAnalysisState>(owner, samples, instrument.get(), &events, 0);
        ASSERT_TRUE(state->Start());
        for (int i = 0; i < 5; ++i)
            loop.Advance(20);
        events.lines.clear();
        if (k.reset) {
            link->Restart();
            for (int i = 0; i < 10; ++i)
                loop.Advance(20);
        }
        Status(0, k.runState);
        EXPECT_EQ(state->GetPortValue(0), k.portValue);
        if (k.portValue != CAnalysisState::kFinished) {
            EXPECT_TRUE(presenter.notices.empty());
            EXPECT_TRUE(owner.keys.empty());
            state->Stop(false);
            continue;
        }
        const CStr compact = Path(k.name).GetCompactPath(54);
        EXPECT_EQ(events.lines,
                  std::vector<CStr>{(FormatFromResource(CAnalysisState::kTextStartLost) % compact % 1).Str()});
        EXPECT_EQ(
            presenter.notices,
            std::vector<CStr>{
                (FormatFromResource(CAnalysisState::kTextStartLostNotice) % 1 % Path(k.name).GetFullPath()).Str()});
        EXPECT_EQ(owner.keys, std::vector<int>{1}) << "the run ends";
        state.reset();
        samples.reset();
        EXPECT_EQ(NewSample(k.name, accessvalue::kRead)->GetStatus(), before);
    }
}

// A run begun with Start (not only one resumed after a restart) takes up a
// save of its running sample from an editor: it loads the saved file and
// sends the port's request again.
TEST_F(StateOverChannel, ARunningSampleSavedFromAnEditorIsTakenUpByARunBegunWithStart)
{
    SaveStartableSample("STARTED.SMP");
    samples = std::make_shared<CGasAnalysisSamplesData>(6);
    ASSERT_TRUE(samples->AssignFile(0, Path("STARTED.SMP")));
    samples->ReleaseAllSamples();
    state = std::make_unique<CAnalysisState>(owner, samples, instrument.get(), &events, 0);
    ASSERT_TRUE(state->Start());
    for (int i = 0; i < 5; ++i)
        loop.Advance(20);
    Status(0, 1);
    ASSERT_NE(state->GetPortValue(0), CAnalysisState::kFinished);
    peer.received.clear();

    auto editor = NewSample("STARTED.SMP", accessvalue::kEdit);
    ASSERT_EQ(editor->GetAccessState(), accessvalue::kEdit);
    editor->GetInfo()->GetSampleMass().SampleMass = 2.5;
    ASSERT_TRUE(editor->SaveAs(CFileSpec()));
    loop.Advance(20);
    EXPECT_EQ(samples->GetGasSample(0)->GetInfo()->GetSampleMass().SampleMass, 2.5) << "the run kept its old sample";
    EXPECT_EQ(PortMessages(kMsgAnalysisRequest), std::vector<int>{0}) << "the request was not sent again";
    editor.reset();
    state->Stop(false);
}

// The unit lost while one port has finished and another still runs: one
// notice, for the running port; the finished port's file is the user's
// already and is not named.
TEST_F(StateOverChannel, AUnitLostWithOnePortFinishedTellsOfTheRunningPortOnly)
{
    test::CFakeMessagePresenter presenter;
    SaveStartableSample("DONE.SMP");
    SaveStartableSample("GOING.SMP");
    samples = std::make_shared<CGasAnalysisSamplesData>(6);
    ASSERT_TRUE(samples->AssignFile(0, Path("DONE.SMP")));
    ASSERT_TRUE(samples->AssignFile(1, Path("GOING.SMP")));
    samples->ReleaseAllSamples();
    state = std::make_unique<CAnalysisState>(owner, samples, instrument.get(), &events, 1);
    ASSERT_TRUE(state->Start());
    for (int i = 0; i < 5; ++i)
        loop.Advance(20);
    // Port 1 ended without a point, port 2 runs.
    std::vector<std::uint8_t> status(kStatusSize, 0);
    status[Counters(0) + kCRunState] = 2;
    status[Counters(1) + kCRunState] = 1;
    peer.Send(kMsgStatus, status.data(), kStatusSize);
    for (int i = 0; i < 5; ++i)
        loop.Advance(20);
    ASSERT_EQ(state->GetPortValue(0), CAnalysisState::kFinished);
    ASSERT_NE(state->GetPortValue(1), CAnalysisState::kFinished);
    presenter.notices.clear();

    state->TellUnitLost(u"Unit 1"_s);
    const CStr going = (FormatFromResource(PointCountText(CAnalysisState::kTextUnitLost, 0)) % u"Unit 1"_s % 2 %
                        Path("GOING.SMP").GetFullPath() % 0)
                           .Str();
    EXPECT_EQ(presenter.notices, std::vector<CStr>{going});
    state->Stop(false);
}

TEST_F(StateOverChannel, EndedPortsGetTheirEndTextAndAPortWithoutPointsItsOldStatus)
{
    for (const auto& [runState, portValue, text] :
         std::vector<std::tuple<std::int8_t, int, int>>{{3, 3, 30163}, {2, 4, 30162}}) {
        SCOPED_TRACE(text);
        events.lines.clear();
        const std::string name = "END" + std::to_string(text) + ".SMP";
        Resume(name.c_str(), 3, CAnalysisState::kStatusAnalysing);
        Status(3, runState);
        EXPECT_EQ(state->GetPortValue(0), CAnalysisState::kFinished);
        ASSERT_EQ(events.lines.size(), 1u);
        const CStr expected = (FormatFromResource(text) % Path(name.c_str()).GetCompactPath(54) % 1).Str();
        EXPECT_EQ(events.lines[0], expected);
        (void)portValue;
    }

    // Ended with no points: the status before the start (8) comes back.
    Resume("EMPTY.SMP", 0, CAnalysisState::kStatusAnalysing);
    Status(0, 2);
    EXPECT_EQ(state->GetPortValue(0), CAnalysisState::kFinished);
    state.reset();
    samples.reset();
    auto sample = NewSample("EMPTY.SMP", accessvalue::kRead);
    EXPECT_EQ(sample->GetStatus(), 8);
}

// Stop on the running page: message 13 for the selected port while it runs
// (the analysis goes on until the analyzer ends it); once every port is
// finished the same command moves the wizard on to the review (key 2).
TEST_F(StateOverChannel, StopWhenEveryPortIsFinishedMovesTheWizardOnToTheReview)
{
    Resume("STOPEND.SMP", 3, CAnalysisState::kStatusAnalysing);
    Status(3, 1);
    samples->SetPortFlag(0, 1);
    owner.keys.clear();
    peer.received.clear();
    state->SendCommand13();
    loop.Advance(20);
    EXPECT_EQ(PortMessages(kMsgAbortPort), std::vector<int>{0});
    EXPECT_TRUE(owner.keys.empty()) << "a port still runs";

    Status(3, 3);
    ASSERT_EQ(state->GetPortValue(0), CAnalysisState::kFinished);
    owner.keys.clear();
    peer.received.clear();
    state->SendCommand13();
    loop.Advance(20);
    EXPECT_TRUE(PortMessages(kMsgAbortPort).empty()) << "nothing left to stop";
    EXPECT_EQ(owner.keys, std::vector<int>{2});
}

// Suspend, resume and cancel go to each selected port, but to the whole
// group (port 6) once when all ports run as one group (start mode 2), where
// a single port cannot be commanded; each cancelled port's log says so.
TEST_F(StateOverChannel, PortCommandsAndTheAcceptedSealGoToTheSelectedPortsOrOnceToTheGroup)
{
    struct SCase {
        std::uint16_t mode;
        std::vector<int> ports;
        bool singlePorts;
    };
    for (const SCase& c : {SCase{0, {0}, true}, SCase{1, {0}, true}, SCase{2, {6}, false}}) {
        SCOPED_TRACE(c.mode);
        startMode = c.mode;
        const std::string name = "GROUP" + std::to_string(c.mode) + ".SMP";
        Resume(name.c_str(), 3, CAnalysisState::kStatusAnalysing);
        Status(3, 1);
        samples->SetPortFlag(0, 1);
        EXPECT_EQ(state->CanCommandSinglePorts(), c.singlePorts);
        peer.received.clear();
        state->SendCommand11();
        state->SendCommand12();
        state->SendCommand10();
        loop.Advance(20);
        EXPECT_EQ(PortMessages(kMsgSuspendPort), c.ports);
        EXPECT_EQ(PortMessages(kMsgResumePort), c.ports);
        EXPECT_EQ(PortMessages(kMsgStopPort), c.ports);
        const auto log = samples->GetGasSample(0)->GetSampleLog();
        auto* entries = dynamic_cast<CSampleLog*>(log.get());
        ASSERT_NE(entries, nullptr);
        ASSERT_FALSE(entries->GetEntries().empty());
        EXPECT_EQ(entries->GetEntries().back().text, (FormatFromResource(30168) % 1).Str());
        // The seal prompt's acceptance goes the same way: to the waiting
        // running port, or once to the group.
        peer.received.clear();
        state->OnSealPromptAccepted(0b1u);
        loop.Advance(20);
        EXPECT_EQ(PortMessages(kMsgStopPort), c.ports) << "the seal accepted";
    }
    startMode = 0;
}

// The analyzer holds a running port and lets it go on: the port value
// follows its held flag, each change is written into the sample's log, and
// the port commands offered follow the value (stop while running or held,
// hold and cancel while running, continue while held).
TEST_F(StateOverChannel, HoldingAndContinuingAPortIsLoggedAndDecidesTheCommandsOffered)
{
    Resume("HELD.SMP", 3, CAnalysisState::kStatusAnalysing);
    struct SStep {
        const char* name;
        bool held; // the analyzer's held flag
        std::uint16_t value;
        int logText;                 // the last line of the sample's log (0: none added)
        std::array<bool, 4> allowed; // commands 0 (stop), 1 (hold), 2 (continue), 3 (cancel)
    };
    const SStep steps[] = {
        {"running", false, CAnalysisState::kRunning, 0, {true, true, false, true}},
        {"held", true, CAnalysisState::kHeld, CAnalysisState::kTextHeld, {true, false, true, false}},
        {"still held", true, CAnalysisState::kHeld, 0, {true, false, true, false}},
        {"going on", false, CAnalysisState::kRunning, CAnalysisState::kTextResumed, {true, true, false, true}},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.name);
        auto* log = dynamic_cast<CSampleLog*>(samples->GetGasSample(0)->GetSampleLog().get());
        ASSERT_NE(log, nullptr);
        const std::size_t before = log->GetEntries().size();
        std::vector<std::uint8_t> status(kStatusSize, 0);
        std::uint8_t* c = status.data() + Counters(0);
        c[kCRunState] = 1;
        c[kCSuspended] = s.held ? 1 : 0;
        wire::Put<std::uint16_t>(c, kCRecordCount, 3);
        wire::Put<std::uint16_t>(c, kCAdsCount, 3);
        m_keep.push_back(std::move(status));
        peer.Send(kMsgStatus, m_keep.back().data(), kStatusSize);
        for (int i = 0; i < 5; ++i)
            loop.Advance(20);
        EXPECT_EQ(state->GetPortValue(0), s.value);
        if (s.logText == 0) {
            EXPECT_EQ(log->GetEntries().size(), before);
        } else {
            ASSERT_EQ(log->GetEntries().size(), before + 1);
            EXPECT_EQ(log->GetEntries().back().text, (FormatFromResource(s.logText) % 1).Str());
        }
        for (int command = 0; command < 4; ++command)
            EXPECT_EQ(state->IsCommandAllowed(command, 0), s.allowed[static_cast<std::size_t>(command)])
                << "command " << command;
    }
    state->Stop(false);
}

TEST_F(StateOverChannel, TheSealPromptOpensForTheListedPortsAndItsAnswerGoesToTheWaitingPortsOnly)
{
    Resume("SEAL.SMP", 3, CAnalysisState::kStatusAnalysing);
    // A request on a port without a sample asks nothing.
    Status(3, 1, 2, {0});
    EXPECT_TRUE(owner.prompts.empty());
    // Port 1 asks for ports 1 and 4 (and a number past the port count).
    Status(3, 1, 0, {0, 3, 9});
    ASSERT_EQ(owner.prompts, std::vector<std::uint32_t>{0b1001u});
    EXPECT_TRUE(state->IsSealPromptOpen());

    // Declined (the prompt stays open): the stop prompt opens and nothing
    // goes to the analyzer yet.
    peer.received.clear();
    state->OnSealPromptDeclined();
    loop.Advance(20);
    EXPECT_EQ(owner.commandPrompts, std::vector<int>{0});
    EXPECT_TRUE(state->IsSealPromptOpen());
    EXPECT_TRUE(PortMessages(kMsgStopPort).empty());
    EXPECT_TRUE(PortMessages(kMsgAbortPort).empty());

    // Accepted: message 10 only for the port that has a sample and runs.
    peer.received.clear();
    state->OnSealPromptAccepted(0b1001u);
    loop.Advance(20);
    EXPECT_EQ(PortMessages(kMsgStopPort), std::vector<int>{0});

    // A stop takes the stopped port out of an open prompt; when the prompt
    // then accepts with nobody left, nothing goes out. (The channel reports
    // a request when its flag changes.)
    Status(3, 1);
    Status(3, 1, 0, {0});
    ASSERT_EQ(owner.prompts.size(), 2u);
    samples->SetPortFlag(0, 1); // port 1 selected on the running page
    state->SendCommand13();
    EXPECT_EQ(owner.removed, std::vector<std::uint32_t>{0b1u});
    peer.received.clear();
    state->OnSealPromptAccepted(0);
    loop.Advance(20);
    EXPECT_TRUE(PortMessages(kMsgStopPort).empty());

    // The state's end closes an open prompt.
    Status(3, 1);
    Status(3, 1, 0, {0});
    state->Stop();
    EXPECT_EQ(owner.closed, 1);
    EXPECT_EQ(owner.commandPromptsClosed, 1) << "and the stop prompt";
}

TEST_F(StateOverChannel, TheSavedRecordComesBackWithItsPortValues)
{
    Resume("SAVED.SMP", 2, CAnalysisState::kStatusAnalysing);
    Status(2, 1);
    std::stringstream first;
    state->Save(first);
    EXPECT_EQ(first.str().size(), CAnalysisState::kSavedSize);
    CAnalysisState again(owner, samples, instrument.get(), nullptr, 0);
    ASSERT_TRUE(again.Load(first));
    std::stringstream second;
    again.Save(second);
    std::stringstream original;
    state->Save(original);
    EXPECT_EQ(second.str(), original.str());
    EXPECT_EQ(again.GetPortValue(0), CAnalysisState::kRunning);
}

// The cancel, stop and lost marks come back after a restart for every port
// of the unit, the last one included.
TEST_F(StateOverChannel, TheMarksOfTheFirstAndLastPortComeBackByteForByte)
{
    ASSERT_EQ(config->GetNumPorts(), 6);
    samples = std::make_shared<CGasAnalysisSamplesData>(6);
    state = std::make_unique<CAnalysisState>(owner, samples, instrument.get(), nullptr, 0);
    std::stringstream record;
    Saved(record, 1);
    const auto put = [&record](std::uint32_t v) { record.write(reinterpret_cast<const char*>(&v), 4); };
    put(0b100001u); // cancelled: ports 1 and 6
    put(0b100001u); // stopped: ports 1 and 6
    put(0b100001u); // lost with their unit: ports 1 and 6
    const std::string bytes = record.str();
    ASSERT_EQ(bytes.size(), CAnalysisState::kSavedSize);
    ASSERT_TRUE(state->Load(record));
    EXPECT_TRUE(state->WasUnitLost(0));
    EXPECT_FALSE(state->WasUnitLost(1));
    EXPECT_TRUE(state->WasUnitLost(5));
    std::stringstream again;
    state->Save(again);
    EXPECT_EQ(again.str(), bytes);
}

} // namespace

TEST_F(StateOverChannel, ARunningPortsSampleLogTakesTheAnalyzersScriptLogUntilThePortEnds)
{
    Resume("SCRLOG.SMP", 3, CAnalysisState::kStatusAnalysing);
    const std::shared_ptr<CSampleLogBase> log = samples->GetGasSample(0)->GetSampleLog();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(logTargets.targets[0].lock(), log) << "the port's lines go to its sample's log";
    for (std::size_t p = 1; p < logTargets.targets.size(); ++p)
        EXPECT_TRUE(logTargets.targets[p].expired()) << p;

    Status(3, 2);
    ASSERT_EQ(state->GetPortValue(0), CAnalysisState::kFinished);
    EXPECT_TRUE(logTargets.targets[0].expired()) << "an ended port takes its log back";
}
