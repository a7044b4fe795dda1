// The export options dialog as File > Export runs it: Cancel gives the
// destination back as it stood before the dialog, and each listing box
// ticked alone sets exactly its own flag.

#include "datafiles/CExportOptions.h"
#include "datafiles/CReportDest.h"
#include "datafiles/ProfileSettings.h"
#include "forms/CKVCheckField.h"
#include "foundation/CStr.h"
#include "platform/os/CIniFile.h"
#include "platform/ui/Windows.h"
#include "reports/framework_ui/CExportOptionsEditor.h"
#include "reports/framework_ui/CReportDestSubEditor.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

std::string ExportDestBytes(const CReportDest& d)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    d.Write(os);
    return os.str();
}

class ExportOptionsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        ClearSettings();
    }
    void TearDown() override
    {
        SetExportOptionsRunner({});
        ClearSettings();
        ui::ProcessEvents();
    }
    test::TempDir folder{"porosa-export-options"};
    static void ClearSettings()
    {
        os::CIniFile& ini = os::GetSettingsFile();
        for (const std::string& section : ini.GetSections())
            ini.DeleteSection(section);
    }
};

TEST_F(ExportOptionsDialog, CancelLeavesTheDestinationAsItWasBeforeTheDialog)
{
    CExportOptions options;
    CReportDest destination;
    destination.SetDestination(kDestScreen);
    CReportDest expected = destination;
    CExportOptions(options).LoadDest(expected); // what the dialog opens with
    SetExportOptionsRunner([](CExportOptionsEditor& editor) {
        CReportDest* dest = editor.GetDestinationEditor()->GetDestination();
        dest->SetDestination(kDestFile);
        dest->SetFileType(kFileText);
        dest->SetPath(u"/tmp/elsewhere/*.TXT"_s);
        return false;
    });
    EXPECT_FALSE(
        RunExportOptionsDialog(destination, options, true, true, true, CExportOptionsEditor::kTemplate, CStr()));
    EXPECT_EQ(ExportDestBytes(destination), ExportDestBytes(expected));
}

TEST_F(ExportOptionsDialog, EachBoxTickedAloneSetsExactlyItsOwnFlag)
{
    for (int flag = 1; flag <= 6; ++flag) {
        SCOPED_TRACE(flag);
        CExportOptions stored;
        stored.Save(); // every flag clear
        SetExportOptionsRunner([flag](CExportOptionsEditor& editor) {
            editor.GetFlagBox(flag)->SetCheck(true);
            return editor.CanAccept();
        });
        CExportOptions options;
        CReportDest destination; // to a folder that exists, as the program's are
        destination.SetPath(CStr::FromUtf8(folder.Path() + "/*.TXT"));
        ASSERT_TRUE(
            RunExportOptionsDialog(destination, options, true, true, true, CExportOptionsEditor::kTemplate, CStr()));
        const std::array<std::uint8_t, 6> flags{options.flag1, options.flag2, options.flag3,
                                                options.flag4, options.flag5, options.flag6};
        for (int f = 1; f <= 6; ++f)
            EXPECT_EQ(flags[static_cast<std::size_t>(f - 1)], f == flag ? 1 : 0) << "flag " << f;
    }
}

// Which files are exported decides what the dialog offers and whether it
// remembers: analysis conditions alone get the fixed listing (headings, own
// parts, passed on to the parts) with only the last box usable, and leave
// the stored flags and destination alone; with a sample every box is usable
// and the choice is stored.
TEST_F(ExportOptionsDialog, TheExportedKindsDecideTheBoxesAndWhetherTheChoiceIsStored)
{
    const CStr section = CStr::FromUtf8(profile::kPrivate);
    const struct {
        const char* what;
        bool remember, sample, any;
        std::array<bool, 6> enabled;
        std::array<std::uint8_t, 6> flags;
        bool stored;
    } cases[] = {
        {"analysis conditions only",
         false,
         false,
         true,
         {false, false, false, false, false, true},
         {1, 0, 1, 0, 0, 1},
         false},
        {"a sample", true, true, true, {true, true, true, true, true, true}, {1, 1, 1, 0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        ClearSettings();
        CExportOptions stored;
        stored.flag2 = 1; // the stored choice: the sample log and own parts
        stored.flag3 = 1;
        stored.Save();
        std::array<bool, 6> enabled{};
        SetExportOptionsRunner([&enabled](CExportOptionsEditor& editor) {
            if (!editor.CreateModeless(nullptr))
                return false;
            for (int flag = 1; flag <= 6; ++flag)
                enabled[static_cast<std::size_t>(flag - 1)] = editor.GetFlagBox(flag)->IsEnabled();
            // The user ticks the headings where the box can be ticked.
            if (editor.GetFlagBox(1)->IsEnabled())
                editor.GetFlagBox(1)->SetCheck(true);
            editor.GetDestinationEditor()->GetDestination()->SetDestination(kDestPrinter);
            return editor.CanAccept();
        });
        CExportOptions options;
        CReportDest destination;
        destination.SetPath(CStr::FromUtf8(folder.Path() + "/*.TXT"));
        ASSERT_TRUE(RunExportOptionsDialog(destination, options, c.remember, c.sample, c.any,
                                           CExportOptionsEditor::kTemplate, CStr()))
            << c.what;
        EXPECT_EQ(enabled, c.enabled) << c.what;
        const std::array<std::uint8_t, 6> flags{options.flag1, options.flag2, options.flag3,
                                                options.flag4, options.flag5, options.flag6};
        EXPECT_EQ(flags, c.flags) << c.what;
        EXPECT_EQ(profile::ReadInt(section, u"ExportFlags"_s, -1), c.stored ? 7 : 6) << c.what;
        EXPECT_EQ(profile::ReadInt(section, u"ExportDest"_s, -1), c.stored ? kDestPrinter : -1) << c.what;
    }
}

// The box passed on to the parts (121) means something only while the own
// parts (120) are listed: it follows that box as the user ticks and clears
// it, unless no known kind of file is exported, when it stays disabled.
TEST_F(ExportOptionsDialog, TheBoxPassedOnToThePartsFollowsTheOwnPartsBox)
{
    for (const bool any : {true, false}) {
        SCOPED_TRACE(any);
        std::array<bool, 3> seen{};
        SetExportOptionsRunner([&seen](CExportOptionsEditor& editor) {
            if (!editor.CreateModeless(nullptr))
                return false;
            CKVCheckField* ownParts = editor.GetFlagBox(3);
            CKVCheckField* passedOn = editor.GetFlagBox(6);
            seen[0] = passedOn->IsEnabled(); // own parts ticked as stored
            ownParts->SetCheck(false);
            seen[1] = passedOn->IsEnabled();
            ownParts->SetCheck(true);
            seen[2] = passedOn->IsEnabled();
            return false;
        });
        CExportOptions stored;
        stored.flag3 = 1;
        stored.Save();
        CExportOptions options;
        CReportDest destination;
        destination.SetPath(CStr::FromUtf8(folder.Path() + "/*.TXT"));
        EXPECT_FALSE(
            RunExportOptionsDialog(destination, options, true, true, any, CExportOptionsEditor::kTemplate, CStr()));
        EXPECT_EQ(seen, (std::array<bool, 3>{any, false, any}));
    }
}

} // namespace

namespace {

// Picking File neither grows the dialog nor moves its OK: the folder and
// file-type rows stand in it, disabled, while the destination is the screen.
TEST_F(ExportOptionsDialog, PickingFileNeitherGrowsTheDialogNorMovesItsOk)
{
    CExportOptions options;
    CReportDest destination;
    destination.SetDestination(kDestScreen);
    destination.SetPath(CStr::FromUtf8(folder.Path() + "/*.XLS"));
    bool looked = false;
    SetExportOptionsRunner([&](CExportOptionsEditor& editor) {
        QTimer::singleShot(0, [&]() {
            ui::ProcessEvents();
            auto* top = static_cast<QWidget*>(editor.GetWnd()->GetNativeHandle());
            auto* ok = static_cast<QWidget*>(editor.GetWnd()->FindControl(ui::kIdOk)->GetNativeHandle());
            const QSize before = top->size();
            const QPoint okBefore = ok->mapTo(top, QPoint(0, 0));
            editor.GetWnd()->FindControl(GetReportDestIds().file)->Click();
            ui::ProcessEvents();
            EXPECT_TRUE(editor.GetWnd()->FindControl(GetReportDestIds().folder)->IsEnabled());
            EXPECT_EQ(top->size(), before) << "File grew the dialog";
            EXPECT_EQ(ok->mapTo(top, QPoint(0, 0)), okBefore) << "File moved OK";
            EXPECT_TRUE(editor.GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/export_options_file.png"));
            looked = true;
            editor.OnCancel();
        });
        return editor.RunModal();
    });
    RunExportOptionsDialog(destination, options, true, true, true, CExportOptionsEditor::kTemplate, CStr());
    EXPECT_TRUE(looked);
}

} // namespace
