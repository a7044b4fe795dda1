// The calibration service: the analyzer's block merged, saved (or kept in
// memory when the file cannot be written), sent back and reported, with the
// auxiliary unit names it leaves; import and export of the record.
#include "calibration/CCalSystem.h"

#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileManager.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstConfigBase.h"
#include "instrument/InstLog.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "support/FakeMessagePresenter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace calblock;

namespace {

struct CalService : ::testing::Test {
    test::CFakeMessagePresenter presenter;
    CFileManager manager{u"5135", true};
    test::TempDir root;
    std::string previousRoot;
    std::shared_ptr<CInstConfig5130> config;
    std::vector<std::vector<std::uint8_t>> sentBlocks;
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> sentManual;
    std::unique_ptr<CCalSystem> service;

    void SetUp() override
    {
        previousRoot = os::GetDataRoot();
        os::SetDataRootOverride(root.Path());
        // A real (not demonstration) serial: the service shows its errors.
        os::GetSettingsFile().WriteString("Unit 1", "Serial", "5130-0042");
        config = std::make_shared<CInstConfig5130>(1);
        ASSERT_FALSE(config->GetCalibrationFileSpec().empty());
        std::filesystem::create_directories(std::filesystem::path(config->GetCalibrationFileSpec()).parent_path());
        std::filesystem::remove(config->GetCalibrationFileSpec());
        service = std::make_unique<CCalSystem>(&manager, config, nullptr);
        service->SetAnalyzerPort({[this](const std::uint8_t* b) { sentBlocks.emplace_back(b, b + kSize); },
                                  [this](std::uint8_t id, const std::vector<std::uint8_t>& p) {
                                      sentManual.emplace_back(id, p);
                                  }});
        presenter.boxes.clear();
        presenter.notices.clear();
        presenter.noticeLayouts.clear();
    }
    void TearDown() override
    {
        service.reset();
        os::SetDataRootOverride(previousRoot);
    }

    std::vector<std::uint8_t> Block(const SCalBlock& b) const
    {
        const auto* p = reinterpret_cast<const std::uint8_t*>(b.bytes.data());
        return {p, p + kSize};
    }
};

} // namespace

TEST_F(CalService, AnAnalyzerNewerBlockIsMergedSavedAndReported)
{
    SCalBlock rx = service->GetRecord().Block();
    rx.Set<std::int64_t>(SampleEntry(1) + kZeroTime, 1700000000);
    rx.Set<float>(SampleEntry(1) + kOffset, 10.25f);
    service->SetPending(CCalSystem::kScale1000, 760.0);
    service->OnCalibrationBlock(Block(rx).data(), 0);

    EXPECT_FLOAT_EQ(service->GetRecord().Block().Float(SampleEntry(1) + kOffset), 10.25f);
    EXPECT_TRUE(sentBlocks.empty()); // analyzer newer, not stamped: nothing to return
    EXPECT_EQ(service->GetPending(), CCalSystem::kNone);
    ASSERT_TRUE(std::filesystem::exists(config->GetCalibrationFileSpec()));
    // The saved file reads back with the analyzer's value.
    CFileManager other(u"5135", true);
    CCalDat reread(&other, CFileSpec(CStr::FromUtf8(config->GetCalibrationFileSpec())), 3, config);
    EXPECT_FALSE(reread.LoadFailed());
    EXPECT_FLOAT_EQ(reread.Block().Float(SampleEntry(1) + kOffset), 10.25f);
    // Notice 2706 (analyzer newer), holding the main window, and the pending
    // scale's notice.
    ASSERT_EQ(presenter.notices.size(), 2u);
    EXPECT_TRUE(presenter.notices[0] == CStr(2706));
    EXPECT_EQ(presenter.noticeLayouts[0], kNoticeHoldsMainWindow);
    EXPECT_NE(presenter.notices[1].ToUtf8().find("760"), std::string::npos) << presenter.notices[1].ToUtf8();

    const std::string report = service->BuildReport().ToUtf8();
    EXPECT_NE(report.find("    Sample 1:       "), std::string::npos);
    EXPECT_NE(report.find("Offset = 0.25"), std::string::npos) << report;
}

// The value a finished calibration reports is written as its quantity shows
// it, in the user's unit and with its decimals, and sits in the sentence
// without the display width's padding.
TEST_F(CalService, AReportedValueIsShownInTheUsersUnitWithoutPadding)
{
    const int pressureBefore = units::GasPressure.GetActiveUnit();
    const int temperatureBefore = units::AbsTemp.GetActiveUnit();
    struct SCase {
        const char* name;
        int pressureUnit, temperatureUnit;
        std::int32_t kind;
        double value;
        const char* shown;
    } cases[] = {
        {"scale in mmHg", 34, 54, CCalSystem::kScale1000, 760.0, " 760.00 "},
        {"scale in kPa", 32, 54, CCalSystem::kScale1000, 760.0, " 101.325 "},
        {"manifold temperature in kelvin", 34, 54, CCalSystem::kManifoldTemperature, 308.15, " 308.15 "},
        {"manifold temperature in Celsius", 34, 53, CCalSystem::kManifoldTemperature, 308.15, " 35.00 "},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(units::GasPressure.SetActiveUnit(c.pressureUnit));
        ASSERT_TRUE(units::AbsTemp.SetActiveUnit(c.temperatureUnit));
        presenter.notices.clear();
        service->SetPending(c.kind, c.value);
        service->OnCalibrationBlock(Block(service->GetRecord().Block()).data(), 0);
        ASSERT_FALSE(presenter.notices.empty());
        const std::string notice = presenter.notices.back().ToUtf8();
        EXPECT_NE(notice.find(c.shown), std::string::npos) << notice;
        EXPECT_EQ(notice.find("  "), std::string::npos) << "a gap in: " << notice;
    }
    units::GasPressure.SetActiveUnit(pressureBefore);
    units::AbsTemp.SetActiveUnit(temperatureBefore);
}

TEST_F(CalService, TakeAllBlocksReplaceAndSendNothingBack)
{
    SCalBlock rx = service->GetRecord().Block();
    service->GetRecord().Block().Set<std::int64_t>(kAnalServo, 900); // PC newer on the servo
    rx.Set<float>(kHighVolume, 61.0f);
    service->OnCalibrationBlock(Block(rx).data(), CCalSystem::kTakeAllBlock);
    EXPECT_EQ(service->GetRecord().Block(), rx);
    EXPECT_TRUE(sentBlocks.empty());
    EXPECT_TRUE(presenter.notices.empty());

    // Kind 0 with the PC newer: the merged block goes back, notice 2705,
    // which holds the main window as the other calibration notices do: it is
    // read before the unit is used.
    service->GetRecord().Block().Set<std::int64_t>(kAnalServo, 900);
    service->OnCalibrationBlock(Block(rx).data(), 0);
    ASSERT_EQ(sentBlocks.size(), 1u);
    EXPECT_EQ(sentBlocks[0], Block(service->GetRecord().Block()));
    ASSERT_EQ(presenter.notices.size(), 1u);
    EXPECT_TRUE(presenter.notices[0] == CStr(2705));
    EXPECT_EQ(presenter.noticeLayouts[0], kNoticeHoldsMainWindow);
}

TEST_F(CalService, ImportRefusesWhatIsNotACalibrationAndExportKeepsTheOwnFile)
{
    test::TempDir dir;
    {
        std::ofstream junk(dir.File("junk.dat"), std::ios::binary);
        junk << "not a data file at all";
    }
    service->GetRecord().Block().Set<float>(kLowVolume, 44.0f);
    const SCalBlock before = service->GetRecord().Block();
    EXPECT_FALSE(service->ImportFile(CFileSpec(CStr::FromUtf8(dir.File("junk.dat")))));
    EXPECT_EQ(service->GetRecord().Block(), before);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_NE(presenter.boxes[0].text.ToUtf8().find("junk.dat"), std::string::npos);
    EXPECT_TRUE(sentBlocks.empty());

    const CFileSpec exported(CStr::FromUtf8(dir.File("export.dat")));
    ASSERT_TRUE(service->ExportFile(exported));
    service->GetRecord().Block().Set<float>(kLowVolume, 40.0f);
    ASSERT_TRUE(service->ImportFile(exported));
    EXPECT_FLOAT_EQ(service->GetRecord().Block().Float(kLowVolume), 44.0f);
    ASSERT_EQ(sentBlocks.size(), 1u);
    EXPECT_EQ(sentBlocks[0], Block(service->GetRecord().Block()));
    // The import went into the unit's own calibration file.
    CFileManager other(u"5135", true);
    CCalDat reread(&other, CFileSpec(CStr::FromUtf8(config->GetCalibrationFileSpec())), 3, config);
    EXPECT_FLOAT_EQ(reread.Block().Float(kLowVolume), 44.0f);
}

TEST_F(CalService, VolumeCalibrationSendsBothVolumes)
{
    service->SendVolumeCalibration(25.5f, 60.25f, 45.5f);
    EXPECT_FLOAT_EQ(service->GetRecord().GetReferenceVolume(), 25.5f);
    EXPECT_EQ(service->GetPending(), CCalSystem::kVolume);
    ASSERT_EQ(sentManual.size(), 1u);
    EXPECT_EQ(sentManual[0].first, 14);
    ASSERT_EQ(sentManual[0].second.size(), 8u);
    float first = 0, second = 0;
    std::memcpy(&first, sentManual[0].second.data(), 4);
    std::memcpy(&second, sentManual[0].second.data() + 4, 4);
    EXPECT_FLOAT_EQ(first, 60.25f);
    EXPECT_FLOAT_EQ(second, 45.5f);
}

TEST_F(CalService, CommandsSendTheirMessageAndLeaveTheirKindPending)
{
    struct SCase {
        std::function<void()> send;
        std::uint8_t message;
        std::size_t payloadSize;
        std::int32_t kind;
    };
    CCalSystem& s = *service;
    const SCase cases[] = {
        {[&] { s.SendScale1000({}, 760.0f); }, 5, 32, CCalSystem::kScale1000},
        {[&] { s.SendScale1000Nominal({}); }, 8, 24, CCalSystem::kNominal1000},
        {[&] { s.SendScaleValue(CCalSystem::kScale10, 7.6f); }, 6, 4, CCalSystem::kScale10},
        {[&] { s.SendScaleValue(CCalSystem::kScaleDegas, 760.0f); }, 12, 4, CCalSystem::kScaleDegas},
        {[&] { s.SendScaleNominal(CCalSystem::kNominalLow); }, 10, 0, CCalSystem::kNominalLow},
        {[&] { s.SendVacuumGauge(true, false, 500.0f); }, 2, 8, CCalSystem::kGaugeHigh},
        {[&] { s.SendVacuumGauge(false, true, 5.0f); }, 3, 8, CCalSystem::kDegasGaugeLow},
        {[&] { s.SendManifoldTemperature(293.15); }, 4, 4, CCalSystem::kManifoldTemperature},
        {[&] { s.SendServoCommand(); }, 11, 0, CCalSystem::kServo},
    };
    for (const SCase& c : cases) {
        sentManual.clear();
        c.send();
        ASSERT_EQ(sentManual.size(), 1u);
        EXPECT_EQ(sentManual[0].first, c.message);
        EXPECT_EQ(sentManual[0].second.size(), c.payloadSize) << int(c.message);
        EXPECT_EQ(service->GetPending(), c.kind) << int(c.message);
    }

    // The pending kind is logged once with the next block, then cleared.
    s.SendScaleValue(CCalSystem::kScale10, 7.6f);
    s.OnCalibrationBlock(Block(s.GetRecord().Block()).data(), 0);
    EXPECT_EQ(s.GetPending(), CCalSystem::kNone);
    ASSERT_FALSE(presenter.notices.empty());
    EXPECT_NE(presenter.notices.back().ToUtf8().find("7.6000"), std::string::npos) << presenter.notices.back().ToUtf8();
    const std::size_t count = presenter.notices.size();
    s.OnCalibrationBlock(Block(s.GetRecord().Block()).data(), 0);
    EXPECT_EQ(presenter.notices.size(), count);
}

TEST_F(CalService, TheNitrogenInletIsFoundRegardlessOfCase)
{
    for (int i = 0; i < CInstConfig5130::kGasInlets; ++i)
        config->SetGasPortName(i, CStr(u"Ar"));
    EXPECT_EQ(CCalSystem::FindNitrogenInlet(*config), -1);
    config->SetGasPortName(3, CStr(u"n2"));
    config->SetGasPortName(4, CStr(u"N2"));
    EXPECT_EQ(CCalSystem::FindNitrogenInlet(*config), 3);
}

namespace {

// Keeps the texts written into it.
class CKeptLog : public NInstLog::CInstLogBase {
public:
    void LogEvent(const NInstLog::EventDescPtr&, const CTimeStamp&, const std::vector<CFmtNum::SExpandItem>&,
                  std::int32_t) override
    {
    }
    void LogText(std::int32_t category, const CTimeStamp&, const CStr& text, std::int32_t) override
    {
        entries.emplace_back(category, text);
    }
    NInstLog::IteratorPtr CreateIterator(std::size_t, const NInstLog::SFilter&) const override { return nullptr; }
    void GetEventDescs(std::vector<NInstLog::EventDescPtr>&) const override {}
    void AddObserver(NInstLog::CObserver*) override {}
    void RemoveObserver(NInstLog::CObserver*) override {}
    std::vector<std::pair<std::int32_t, CStr>> entries;
};

} // namespace

// The service is made as the unit starts, with nobody at hand to answer a
// box. A calibration file that is there and cannot be read is told in a
// notice naming it and in the unit's log, and the record keeps its
// defaults; a unit without a file yet (its first start) says nothing; a
// demonstration unit says nothing either way. Never a box.
TEST_F(CalService, AnUnreadableFileIsToldInANoticeAndAMissingOneNotAtAll)
{
    struct SCase {
        const char* name;
        const char* serial;
        const char* file; // null: no file
        bool told;
    };
    const SCase cases[] = {{"unreadable", "5130-0042", "not a data file", true},
                           {"missing", "5130-0042", nullptr, false},
                           {"unreadable, demonstration unit", "DEM100", "not a data file", false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        service.reset();
        os::GetSettingsFile().WriteString("Unit 1", "Serial", c.serial);
        auto unit = std::make_shared<CInstConfig5130>(1);
        std::filesystem::remove(unit->GetCalibrationFileSpec());
        if (c.file) {
            std::ofstream junk(unit->GetCalibrationFileSpec(), std::ios::binary | std::ios::trunc);
            junk << c.file;
        }
        presenter.boxes.clear();
        presenter.notices.clear();
        presenter.noticeLayouts.clear();
        CKeptLog log;
        // The unit's own file manager, as the unit's calibration parts make it.
        CFileManager files{u"5130", true};
        CCalSystem made(&files, unit, &log);
        EXPECT_TRUE(presenter.boxes.empty());
        std::string told;
        for (const CStr& notice : presenter.notices)
            told += notice.ToUtf8();
        const std::string name = "cal" + std::string(c.serial) + ".dat";
        EXPECT_EQ(told.find(name) != std::string::npos, c.told) << told;
        EXPECT_EQ(told.find("could not be read") != std::string::npos, c.told) << told;
        for (const int layout : presenter.noticeLayouts)
            EXPECT_EQ(layout, kNoticeHoldsMainWindow);
        bool logged = false;
        for (const auto& entry : log.entries)
            logged = logged || entry.second.ToUtf8().find(name) != std::string::npos;
        EXPECT_EQ(logged, c.told);
        EXPECT_EQ(made.GetRecord().Block(), CCalDat::DefaultBlock());
    }
}

// As the unit starts and its calibration service binds, a real unit whose
// calibration record is incomplete warns the user (with the unit's title)
// and notes it in the unit's log; a demonstration unit does not.
TEST_F(CalService, BindingWarnsOfAnIncompleteCalibrationOnARealUnit)
{
    for (const char* serial : {"5130-0042", "DEM042"}) {
        SCOPED_TRACE(serial);
        os::GetSettingsFile().WriteString("Unit 3", "Serial", serial);
        auto unit = std::make_shared<CInstConfig5130>(3);
        std::filesystem::create_directories(std::filesystem::path(unit->GetCalibrationFileSpec()).parent_path());
        std::filesystem::remove(unit->GetCalibrationFileSpec());
        CKeptLog log;
        presenter.notices.clear();
        CCalSystem bound(&manager, unit, &log);
        ASSERT_FALSE(bound.GetRecord().IsCalibrationComplete());
        bound.Bind();
        if (unit->IsDemoSerial()) {
            EXPECT_TRUE(presenter.notices.empty());
            EXPECT_TRUE(log.entries.empty());
            continue;
        }
        ASSERT_EQ(presenter.notices.size(), 1u);
        EXPECT_EQ(presenter.notices[0], CStr(CFormat(CStr(1421)) % unit->GetTitle()));
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0], std::make_pair(std::int32_t{NInstLog::kCategoryCalibration}, CStr(1422)));
    }
}

namespace {

// The configuration dialog as the record's part sees it: what it asks for,
// and the values a user typed into its text fields.
struct CConfigFields : IInstConfigDialogFields {
    void AddGasBox(unsigned, const CStr&, const std::vector<CStr>&, bool, std::function<void(const CStr&)>) override {}
    void AddTextField(unsigned id, CStr* value, int maxLength) override
    {
        texts[id] = value;
        limits[id] = maxLength;
    }
    void AddButton(unsigned id, std::function<void()> onPressed) override { buttons[id] = std::move(onPressed); }
    std::map<unsigned, CStr*> texts;
    std::map<unsigned, int> limits;
    std::map<unsigned, std::function<void()>> buttons;
};

} // namespace

TEST_F(CalService, TheConfigurationDialogNamesTheAuxiliaryUnitsAndOKKeepsThemInTheUnitsFile)
{
    const std::string path = config->GetCalibrationFileSpec();
    // The record as a later start would read it from the unit's file.
    auto stored = [&]() {
        CFileManager other{u"5135", true};
        CCalDat back(&other, CFileSpec(CStr::FromUtf8(path)), accessvalue::kRead, config);
        EXPECT_FALSE(back.LoadFailed()) << "the unit's calibration file reads back";
        return back.GetAuxiliaryText(1).ToUtf8() + "|" + back.GetAuxiliaryText(2).ToUtf8();
    };
    struct SCommand {
        int ports;
        bool serviceMode;
        bool auxiliaryUnits; // option switch 16
        bool ok;
        const char* typed1;
        const char* typed2;
        const char* kept; // text 1 | text 2 afterwards
    };
    const SCommand commands[] = {
        {6, true, true, true, "PrepA", "PrepB", "PrepA|PrepB"},
        {6, true, true, false, "Dropped", "Dropped", "PrepA|PrepB"}, // Cancel stores nothing
        {6, false, true, true, nullptr, nullptr, "PrepA|PrepB"},     // outside service mode: no fields
        {6, true, false, true, nullptr, nullptr, "PrepA|PrepB"},     // a unit without auxiliary units
        {4, true, true, true, "PrepC", "PrepD", "PrepC|"},           // the second needs six ports
    };
    int n = 0;
    for (const SCommand& c : commands) {
        SCOPED_TRACE(n++);
        c.serviceMode ? SetOptionKey(kServiceModeOptionKey) : ClearOptionKey(kServiceModeOptionKey);
        c.auxiliaryUnits ? SetOptionKey(16) : ClearOptionKey(16);
        config->SetNumPorts(c.ports); // fewer than six only on that variant
        CConfigFields dialog;
        config->NotifyDialogOpening(&dialog);
        const bool fields = c.typed1 != nullptr;
        ASSERT_EQ(dialog.texts.count(CCalSystem::kAuxiliaryName1) == 1, fields);
        ASSERT_EQ(dialog.texts.count(CCalSystem::kAuxiliaryName2) == 1, fields);
        if (fields) {
            EXPECT_GT(dialog.limits[CCalSystem::kAuxiliaryName1], 0);
            *dialog.texts[CCalSystem::kAuxiliaryName1] = CStr::FromUtf8(c.typed1);
            *dialog.texts[CCalSystem::kAuxiliaryName2] = CStr::FromUtf8(c.typed2);
        }
        c.ok ? config->NotifyDialogAccepted() : config->NotifyDialogCancelled();
        const CCalDat& record = service->GetRecord();
        EXPECT_EQ(record.GetAuxiliaryText(1).ToUtf8() + "|" + record.GetAuxiliaryText(2).ToUtf8(), c.kept);
        if (n == 1)
            ASSERT_TRUE(std::filesystem::exists(path)) << "OK saved the record";
        if (std::filesystem::exists(path))
            EXPECT_EQ(stored(), c.kept);
        EXPECT_TRUE(presenter.boxes.empty()) << "no save failed";
    }
    ClearOptionKey(kServiceModeOptionKey);
    ClearOptionKey(16);

    // The calibration display's button is there once the windows give it.
    CConfigFields without;
    config->NotifyDialogOpening(&without);
    config->NotifyDialogCancelled();
    EXPECT_EQ(without.buttons.count(CCalSystem::kDisplayButton), 0u);
    int opened = 0;
    service->SetDisplayOpener([&] { ++opened; });
    CConfigFields with;
    config->NotifyDialogOpening(&with);
    ASSERT_EQ(with.buttons.count(CCalSystem::kDisplayButton), 1u);
    with.buttons[CCalSystem::kDisplayButton]();
    config->NotifyDialogCancelled();
    EXPECT_EQ(opened, 1);
}

// Every block from the analyzer passes the record's auxiliary unit names
// through their rule: the variant with auxiliary units (switch 16) keeps a
// name only for a unit with the ports it needs (four for the first, six for
// the second); any other unit drops both. The file keeps what the record
// kept.
TEST_F(CalService, ABlockFromTheAnalyzerKeepsTheAuxiliaryNamesOnlyWhereTheyApply)
{
    struct SCase {
        bool auxiliaryUnits;
        int ports;
        const char* first;
        const char* second;
    };
    for (const SCase& c : {SCase{true, 6, "Cryo", "Bath"}, SCase{true, 4, "Cryo", ""}, SCase{false, 6, "", ""}}) {
        SCOPED_TRACE(std::to_string(c.auxiliaryUnits) + "/" + std::to_string(c.ports));
        SetOptionKey(16);
        config->SetNumPorts(c.ports);
        service->GetRecord().ApplyAuxiliaryTexts(CStr::FromUtf8("Cryo"), CStr::FromUtf8("Bath"));
        if (!c.auxiliaryUnits)
            ClearOptionKey(16);
        service->OnCalibrationBlock(Block(service->GetRecord().Block()).data(), 0);
        ClearOptionKey(16);
        EXPECT_EQ(service->GetRecord().GetAuxiliaryText(1).ToUtf8(), c.first);
        EXPECT_EQ(service->GetRecord().GetAuxiliaryText(2).ToUtf8(), c.second);
        CFileManager other(u"5135", true);
        CCalDat reread(&other, CFileSpec(CStr::FromUtf8(config->GetCalibrationFileSpec())), 3, config);
        ASSERT_FALSE(reread.LoadFailed());
        EXPECT_EQ(reread.GetAuxiliaryText(1).ToUtf8(), c.first);
        EXPECT_EQ(reread.GetAuxiliaryText(2).ToUtf8(), c.second);
    }
}

// A calibration file that cannot be written (here a folder stands in its
// place): the merged block stays in memory and the user is told which file
// kept nothing.
TEST_F(CalService, ABlockThatCannotBeSavedIsKeptInMemoryAndSaysWhichFile)
{
    const std::string path = config->GetCalibrationFileSpec();
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);
    SCalBlock rx = service->GetRecord().Block();
    rx.Set<std::int64_t>(SampleEntry(1) + kZeroTime, 1700000000);
    rx.Set<float>(SampleEntry(1) + kOffset, 10.5f);
    presenter.boxes.clear();
    service->OnCalibrationBlock(Block(rx).data(), 0);
    EXPECT_FLOAT_EQ(service->GetRecord().Block().Float(SampleEntry(1) + kOffset), 10.5f);
    const CStr expected = CStr(CFormat(CStr(2276)) % CFileSpec(CStr::FromUtf8(path)).GetCompactPath(54));
    int shown = 0;
    for (const auto& box : presenter.boxes)
        shown += box.kind == EMessageKind::Error && box.text == expected ? 1 : 0;
    EXPECT_EQ(shown, 1) << expected.ToUtf8();
    std::filesystem::remove_all(path);
}

// The same after the record was saved once: the file, open since, is
// replaced by a folder. The next block's save goes nowhere and must say so,
// not count the write into the open, unlinked file as saved.
TEST_F(CalService, AFileReplacedByAFolderAfterItsRecordWasSavedFailsTheNextSave)
{
    const std::string path = config->GetCalibrationFileSpec();
    ASSERT_TRUE(service->GetRecord().Save());
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);
    SCalBlock rx = service->GetRecord().Block();
    rx.Set<std::int64_t>(SampleEntry(1) + kZeroTime, 1700000000);
    rx.Set<float>(SampleEntry(1) + kOffset, 10.5f);
    presenter.boxes.clear();
    service->OnCalibrationBlock(Block(rx).data(), 0);
    EXPECT_FLOAT_EQ(service->GetRecord().Block().Float(SampleEntry(1) + kOffset), 10.5f);
    const CStr expected = CStr(CFormat(CStr(2276)) % CFileSpec(CStr::FromUtf8(path)).GetCompactPath(54));
    int shown = 0;
    for (const auto& box : presenter.boxes)
        shown += box.kind == EMessageKind::Error && box.text == expected ? 1 : 0;
    EXPECT_EQ(shown, 1) << expected.ToUtf8();
    EXPECT_FALSE(service->GetRecord().Save());
    std::filesystem::remove_all(path);
}

// A calibration file that does not load (junk, or a data file cut short in
// the record) must not stay that way: the next block from the analyzer
// leaves a file that reads back whole, with the merged value, and keeps what
// did not load beside it.
TEST_F(CalService, AnUnreadableFileIsRewrittenReadableByTheNextBlock)
{
    const std::string path = config->GetCalibrationFileSpec();
    std::string whole;
    {
        ASSERT_TRUE(service->GetRecord().Save());
        std::ifstream in(path, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_GT(whole.size(), kSize);
    }
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"junk", "not a data file"},
        {"cut short", whole.substr(0, whole.size() / 2)},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        service.reset();
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << content;
        }
        service = std::make_unique<CCalSystem>(&manager, config, nullptr);
        service->SetAnalyzerPort({[](const std::uint8_t*) {}, [](std::uint8_t, const std::vector<std::uint8_t>&) {}});
        ASSERT_TRUE(service->GetRecord().LoadFailed());
        SCalBlock rx = service->GetRecord().Block();
        rx.Set<std::int64_t>(PoEntry(1) + kScaleTime, 1700000000);
        rx.Set<float>(PoEntry(1) + kScale, 0.00105f);
        presenter.boxes.clear();
        service->OnCalibrationBlock(Block(rx).data(), 0);
        EXPECT_TRUE(presenter.boxes.empty()) << presenter.boxes[0].text.ToUtf8();

        CFileManager other(u"5135", true);
        CCalDat reread(&other, CFileSpec(CStr::FromUtf8(path)), 3, config);
        EXPECT_FALSE(reread.LoadFailed());
        EXPECT_FLOAT_EQ(reread.Block().Float(PoEntry(1) + kScale), 0.00105f);
        EXPECT_EQ(reread.GetItemTime64(33), 1700000000);

        // What did not load is kept beside the rewritten file, as it was.
        std::ifstream kept(path + ".unreadable", std::ios::binary);
        const std::string keptContent{std::istreambuf_iterator<char>(kept), {}};
        EXPECT_EQ(keptContent, content);
        std::filesystem::remove(path + ".unreadable");
    }
}

// Importing a copy is how a user mends a damaged calibration file: it must
// work although the own file did not load, and leave that file readable.
TEST_F(CalService, AnImportRepairsAnUnreadableCalibrationFile)
{
    const std::string path = config->GetCalibrationFileSpec();
    test::TempDir dir;
    const CFileSpec copy(CStr::FromUtf8(dir.File("copy.dat")));
    service->GetRecord().Block().Set<float>(kLowVolume, 44.5f);
    ASSERT_TRUE(service->ExportFile(copy));
    service.reset();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "not a data file";
    }
    service = std::make_unique<CCalSystem>(&manager, config, nullptr);
    service->SetAnalyzerPort({[this](const std::uint8_t* b) { sentBlocks.emplace_back(b, b + kSize); },
                              [](std::uint8_t, const std::vector<std::uint8_t>&) {}});
    ASSERT_TRUE(service->GetRecord().LoadFailed());
    presenter.boxes.clear();
    sentBlocks.clear();

    EXPECT_TRUE(service->ImportFile(copy));
    EXPECT_TRUE(presenter.boxes.empty()) << presenter.boxes[0].text.ToUtf8();
    EXPECT_FLOAT_EQ(service->GetRecord().Block().Float(kLowVolume), 44.5f);
    ASSERT_EQ(sentBlocks.size(), 1u);
    CFileManager other(u"5135", true);
    CCalDat reread(&other, CFileSpec(CStr::FromUtf8(path)), 3, config);
    EXPECT_FALSE(reread.LoadFailed());
    EXPECT_FLOAT_EQ(reread.Block().Float(kLowVolume), 44.5f);
}

// Each pending calibration is reported with its own log and notice texts
// when the next block arrives: the value as its quantity shows it (the low
// range's texts and decimals follow option C), the nominal commands without
// a value, the servo command by its notice only, the volume calibration not
// at all.
TEST_F(CalService, EachPendingCalibrationIsReportedWithItsOwnTexts)
{
    const int pressureBefore = units::GasPressure.GetActiveUnit();
    const int temperatureBefore = units::AbsTemp.GetActiveUnit();
    ASSERT_TRUE(units::GasPressure.SetActiveUnit(34)); // mmHg
    ASSERT_TRUE(units::AbsTemp.SetActiveUnit(54));     // K
    CKeptLog log;
    service.reset();
    service = std::make_unique<CCalSystem>(&manager, config, &log);
    const CStr title = config->GetTitle();
    struct SCase {
        std::int32_t kind;
        bool optionC;
        double value;
        const char16_t* shown; // null: no value in the texts
        int logText;           // 0: nothing logged
        int noticeText;        // 0: no notice
    } cases[] = {
        {CCalSystem::kManifoldTemperature, false, 308.15, u"308.15", 30018, 30035},
        {CCalSystem::kScale1000, false, 760.0, u"760.00", 30019, 30036},
        {CCalSystem::kScale10, false, 7.6, u"7.6000", 30021, 30038},
        {CCalSystem::kScaleLow, false, 0.76, u"0.76000", 30022, 30039},
        {CCalSystem::kScaleLow, true, 0.076, u"0.076000", 30023, 30040},
        {CCalSystem::kNominal1000, false, 0.0, nullptr, 30024, 30041},
        {CCalSystem::kNominal10, false, 0.0, nullptr, 30026, 30043},
        {CCalSystem::kNominalLow, false, 0.0, nullptr, 30027, 30044},
        {CCalSystem::kNominalLow, true, 0.0, nullptr, 30028, 30045},
        {CCalSystem::kServo, false, 0.0, nullptr, 0, 30052},
        {CCalSystem::kScaleDegas, false, 760.0, u"760.00", 30020, 30037},
        {CCalSystem::kNominalDegas, false, 0.0, nullptr, 30025, 30042},
        {CCalSystem::kVolume, false, 0.0, nullptr, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.optionC ? " with option C" : ""));
        config->SetOptionC(c.optionC);
        log.entries.clear();
        presenter.notices.clear();
        service->SetPending(c.kind, c.value);
        service->OnCalibrationBlock(Block(service->GetRecord().Block()).data(), 0);
        const CStr value = c.shown ? CStr(c.shown) : CStr();
        if (c.logText == 0) {
            EXPECT_TRUE(log.entries.empty());
        } else {
            ASSERT_EQ(log.entries.size(), 1u);
            const CStr expected = c.shown ? CStr(CFormat(CStr(c.logText)) % value) : CStr(c.logText);
            EXPECT_EQ(log.entries[0].second, expected) << log.entries[0].second.ToUtf8();
        }
        if (c.noticeText == 0) {
            EXPECT_TRUE(presenter.notices.empty());
        } else {
            ASSERT_EQ(presenter.notices.size(), 1u);
            const CStr expected = c.shown ? CStr(CFormat(CStr(c.noticeText)) % value % title)
                                          : CStr(CFormat(CStr(c.noticeText)) % title);
            EXPECT_EQ(presenter.notices[0], expected) << presenter.notices[0].ToUtf8();
        }
    }
    config->SetOptionC(false);
    units::GasPressure.SetActiveUnit(pressureBefore);
    units::AbsTemp.SetActiveUnit(temperatureBefore);
}

// The vacuum-gauge points are reported without decimals, each with its own
// texts, on either side.
TEST_F(CalService, EachVacuumGaugePointIsReportedWithItsOwnTexts)
{
    CKeptLog log;
    service.reset();
    service = std::make_unique<CCalSystem>(&manager, config, &log);
    const CStr title = config->GetTitle();
    const CStr shown = DJQCalVac::GetStaticFormatter().FormatDisplay(5.0).Trim();
    ASSERT_EQ(shown.Find(u"."_s), -1) << shown.ToUtf8();
    struct SCase {
        std::int32_t kind;
        int logText, noticeText;
    } cases[] = {
        {CCalSystem::kGaugeLow, 30029, 30046},
        {CCalSystem::kGaugeHigh, 30443, 30445},
        {CCalSystem::kDegasGaugeLow, 30030, 30047},
        {CCalSystem::kDegasGaugeHigh, 30444, 30446},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        log.entries.clear();
        presenter.notices.clear();
        service->SetPending(c.kind, 5.0);
        service->OnCalibrationBlock(Block(service->GetRecord().Block()).data(), 0);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].second, CStr(CFormat(CStr(c.logText)) % shown));
        ASSERT_EQ(presenter.notices.size(), 1u);
        EXPECT_EQ(presenter.notices[0], CStr(CFormat(CStr(c.noticeText)) % shown % title));
    }
}
