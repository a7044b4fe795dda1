// Every entry of every menu of the running program leads somewhere: chosen
// as a user chooses it (user mode and service mode, on a fresh data root
// and with a sample with data open), each opens a window or a dialog, shows
// a message, or changes its check mark; nothing crashes, and whatever opened
// closes again by Cancel or its close box. The entries come from the menu
// bar itself, so an entry added later is walked as well. One picture per
// opened window lands in the build folder (menuwalk_*.png).
#include "ProgramMenuWalk.h"
#include "ProgramSampleSupport.h"

#include "app/CDefaults.h"
#include "forms/CContainer.h"
#include "forms/CFileSelector.h"
#include "foundation/CFormat.h"
#include "foundation/CStr.h"

#include <QLineEdit>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using progtest::EDialogAnswer;
using progtest::MenuPath;

constexpr int kTextServiceMode = 38924;

// Entries a walk does not choose: Exit ends the program, which every run
// does at its end anyway.
std::set<std::string> NotChosen()
{
    return {MenuPath(38880, 38893)};
}

// Save and Save All write a document only when it changed: with nothing
// changed they rightly show nothing.
bool NothingToSave(const std::string& path)
{
    if (path != MenuPath(38880, 38883) && path != MenuPath(38880, 38885))
        return false;
    for (CContainer* container : GetMainFrameBase()->GetContainers())
        if (container->IsModified())
            return false;
    return true;
}

// Entries whose OK with their defaults would change the program for the
// rest of the walk: the restriction sets an options password.
std::set<std::string> NoOkWithDefaults()
{
    return {MenuPath(38894, 38903)};
}

struct SWalkReport {
    std::vector<std::string> walked;
    std::vector<std::string> greyed;
    std::vector<std::string> dead;
    std::map<std::string, std::string> shown; // what each walked entry showed
    std::set<std::string> checkedAtStart;
    int pictures = 0;
};

// Chooses every enabled entry once with the given answer; a toggled check
// mark is set back by choosing the entry again; restore runs after each
// entry (the sample closed by File > Close opens again).
SWalkReport WalkMenus(progtest::CMenuWalker& walker, EDialogAnswer answer, const std::string& label,
                      const std::function<void()>& restore)
{
    SWalkReport report;
    const std::set<std::string> skip = NotChosen();
    const std::set<std::string> noOk = NoOkWithDefaults();
    for (const progtest::SMenuEntry& entry : progtest::ListMenuEntries()) {
        if (entry.checked)
            report.checkedAtStart.insert(entry.path);
        if (skip.count(entry.path) != 0)
            continue;
        if (!entry.enabled) {
            report.greyed.push_back(entry.path);
            continue;
        }
        const EDialogAnswer a = answer == EDialogAnswer::kOk && noOk.count(entry.path) ? EDialogAnswer::kCancel
                                                                                       : answer;
        const progtest::SEntryOutcome outcome = walker.Choose(entry.path, a);
        if (!outcome.found)
            continue; // the menu changed under the walk (a window list entry gone)
        if (outcome.greyed) {
            report.greyed.push_back(entry.path);
            continue;
        }
        report.walked.push_back(entry.path);
        report.shown[entry.path] = outcome.Describe();
        for (const progtest::SOpened& o : outcome.opened)
            report.pictures += o.picture.empty() ? 0 : 1;
        std::cout << "[" << label << "] " << entry.path << ": " << outcome.Describe() << "\n";
        if (!outcome.Visible() && !NothingToSave(entry.path))
            report.dead.push_back(entry.path);
        if (outcome.checkChanged)
            walker.Choose(entry.path, EDialogAnswer::kCancel);
        if (restore)
            restore();
    }
    return report;
}

std::string Joined(const std::vector<std::string>& list)
{
    std::string text;
    for (const std::string& s : list)
        text += s + "; ";
    return text;
}

// Enters service mode by Options > Service mode with the access code in
// force (the shipped default).
bool EnterServiceMode(progtest::CMenuWalker& walker)
{
    walker.handler = [](QDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("1014"));
        if (!field || field->text() == QLatin1String("pqv.tam"))
            return field != nullptr;
        field->setText(QStringLiteral("pqv.tam"));
        QPointer<QAbstractButton> ok = dialog.findChild<QAbstractButton*>(QString::number(ui::kIdOk));
        QTimer::singleShot(0, &dialog, [ok]() {
            if (ok)
                ok->click();
        });
        return true;
    };
    walker.Choose(MenuPath(38894, kTextServiceMode), EDialogAnswer::kCancel);
    walker.handler = {};
    return GetDefaults() && GetDefaults()->IsServiceMode();
}

// Walks the menus in user mode and in service mode, on the fresh data root
// and with the synthetic sample open, answering modal dialogs as given
// (each walk after the first one with Cancel).
std::map<std::string, SWalkReport> WalkEverything(const std::vector<EDialogAnswer>& answers, const std::string& label)
{
    std::map<std::string, SWalkReport> reports;
    std::set<std::string> cut; // entry: the texts cut in what it opened
    std::string samplePath;    // once the sample with data is saved
    const int code = progtest::RunProgramWithDemoUnit("porosa-menu-walk", [&](os::CTestEventLoop& loop) {
        progtest::CMenuWalker walker(loop, "menuwalk_" + label);
        walker.onOpened = [&cut](const std::string& entry, QWidget& window) {
            for (const std::string& text : progtest::CutTexts(window))
                cut.insert(entry + ": " + text);
            for (const std::string& strip : progtest::EmptyStrips(window))
                cut.insert(entry + ": " + strip);
        };
        // A chooser of sample files takes the sample with data.
        walker.pickFile = [&samplePath](CFileSelector& selector) {
            for (const auto& filter : selector.GetFilters().GetEntries())
                if (!samplePath.empty() && filter.pattern.ToUtf8().find("*.SMP") != std::string::npos)
                    return samplePath;
            return std::string();
        };
        std::function<void()> restore;
        auto walkAll = [&](const std::string& stage) {
            for (EDialogAnswer answer : answers) {
                const std::string name = stage + "/" + std::to_string(static_cast<int>(answer));
                walker.SetPicturePrefix("menuwalk_" + label + "_" + stage + std::to_string(static_cast<int>(answer)));
                reports[name] = WalkMenus(walker, answer, name, restore);
            }
        };
        walkAll("user");
        ASSERT_TRUE(EnterServiceMode(walker));
        walkAll("service");
        // A sample with data: saved into the sample folder, opened by
        // File > Open.
        const std::string samples =
            GetFileSubsystem()->GetSelectorInfo(progtest::kSampleFolderKind).GetFolder().ToUtf8();
        os::CreateDirectories(samples);
        const std::string path = samples + "/SYNTHETIC.SMP";
        ASSERT_TRUE(synth::SaveFixtureAs(path));
        samplePath = path;
        // The sample's frame stays open and in front (its file commands
        // then act on it).
        restore = [&walker, path]() {
            if (!GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path)))) {
                walker.paths.push_back(path);
                walker.Choose(MenuPath(38880, 38882), EDialogAnswer::kCancel, true);
            }
            ui::IMainWindow* main = ui::GetMainWindow();
            for (void* child : main->GetChildrenByStacking())
                if (main->GetChildTitle(child).ToUtf8().find("SYNTHETIC") != std::string::npos)
                    main->ActivateChild(child);
        };
        restore();
        ASSERT_NE(GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))), nullptr);
        walkAll("service+sample");
        // Leaving service mode asks nothing.
        walker.Choose(MenuPath(38894, kTextServiceMode), EDialogAnswer::kCancel);
        ASSERT_FALSE(GetDefaults()->IsServiceMode());
        walkAll("user+sample");
    });
    EXPECT_EQ(code, 0);
    for (const auto& [stage, report] : reports) {
        std::cout << "[" << label << " " << stage << "] walked " << report.walked.size() << ", greyed "
                  << report.greyed.size() << " (" << Joined(report.greyed) << "), pictures " << report.pictures << "\n";
        EXPECT_FALSE(report.walked.empty()) << stage;
        EXPECT_TRUE(report.dead.empty()) << stage << ": these entries did nothing visible: " << Joined(report.dead);
    }
    // Every title, label, button and combo of what the menus open shows its
    // text whole, and no empty strip stands under a dialog's buttons.
    EXPECT_TRUE(cut.empty()) << cut.size() << " texts cut in the windows and dialogs the menus open: "
                             << Joined(std::vector<std::string>(cut.begin(), cut.end()));
    return reports;
}

TEST(ProgramMenuWalk, EveryEntryOpensSomethingAndClosesByCancel)
{
    const std::map<std::string, SWalkReport> reports = WalkEverything({EDialogAnswer::kCancel}, "cancel");
    ASSERT_EQ(reports.count("user/0"), 1u);
    const SWalkReport& user = reports.at("user/0");
    const auto shown = [&](const std::string& path) {
        const auto it = user.shown.find(path);
        return it == user.shown.end() ? std::string("(not walked)") : it->second;
    };
    // At first start the user type in force is the standard one.
    EXPECT_EQ(user.checkedAtStart.count(MenuPath(38894, 38925)), 1u);
    // Service mode asks for the access code.
    EXPECT_NE(shown(MenuPath(38894, kTextServiceMode)).find(CStr(39403).ToUtf8()), std::string::npos)
        << shown(MenuPath(38894, kTextServiceMode));
    // The unit's configuration shows the demonstration unit's serial.
    const std::string unitConfig = shown(
        progtest::PlainMenuText(QString::fromStdU16String((FormatFromResource(2016) % 1).Str().Str())) + " > " +
        progtest::PlainMenuText(QString::fromStdU16String(CStr(38951).Str())));
    EXPECT_NE(unitConfig.find(CStr(30005).ToUtf8() + " | DEM001"), std::string::npos) << unitConfig;
    // A Help document that is not installed: the message names the file
    // and the folder it belongs in.
    const std::string manual = shown(MenuPath(38912, 38913));
    EXPECT_NE(manual.find("index.htm"), std::string::npos) << manual;
    EXPECT_NE(manual.find("/manual"), std::string::npos) << manual;
    EXPECT_EQ(manual.find("shell result"), std::string::npos) << manual;
    // Help > Web Site where nothing opens web addresses says that, not a
    // shell's number.
    const std::string web = shown(MenuPath(38912, 38915));
    EXPECT_EQ(web.find("shell result"), std::string::npos) << web;
    // No report window open: Close Report Windows is greyed.
    EXPECT_NE(std::find(user.greyed.begin(), user.greyed.end(), MenuPath(38880, 38918)), user.greyed.end());
}

TEST(ProgramMenuWalk, EveryEntryClosesByItsCloseBoxAndTakesOkWithDefaults)
{
    WalkEverything({EDialogAnswer::kCloseBox, EDialogAnswer::kOk}, "ok");
}

} // namespace
