// A user-defined report in the running program: the synthetic sample opened
// with File > Open takes a report-options file ("*.RPO") that chooses the
// user-defined report with a script inside the file (never imported here). The
// document frame's Report button asks before running it; closing the
// question ("Don't run") leaves an error line in the report and the script
// unrun. Once the script is trusted, the report frame shows its graph,
// table and summary, with the BET area the script read from the built-in
// report. The picture is udr_report.png.

#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "forms/CKVCheckListBoxField.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CFileTypeData.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVFormDialog.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "platform/ui/MainWindow.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportOptionsPart.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportView.h"
#include "sample/CGasAdsSample.h"
#include "collected/CGasAdsCollectedData.h"
#include "collected/PoSources.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "userreports/CUDRType.h"
#include "userreports/UDRTrust.h"
#include "userreports_ui/CUDRInteractiveEdit.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "ProgramSampleSupport.h"
#include "userreports_ui/CUDREditorDialog.h"
#include "platform/ui/IControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::int32_t kUdrDirSamples = 1;

// The frame's presentation-list entry of the first script slot's editor, or -1.
int FirstSlotEntry(CDocFrame& frame, NGasAds::CUDRType& type)
{
    const auto entries = frame.GetPresentationEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].second >= 2 && entries[i].first.Equals(type.GetDisplayText(0)))
            return static_cast<int>(i);
    return -1;
}

std::string UdrReportNames(const CReportModel& document)
{
    std::string names;
    for (std::size_t i = 0; i < document.GetReportCount(); ++i)
        names += document.GetReportAt(i)->GetName().ToUtf8() + "; ";
    return names;
}

} // namespace

TEST(ProgramUserReport, ASampleReportsAScriptsGraphTableAndSummaryOnlyOnceTrusted)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        const std::string samples = files->GetSelectorInfo(kUdrDirSamples).GetFolder().ToUtf8();
        os::CreateDirectories(samples);
        const std::string samplePath = samples + "/SYNTHETIC.SMP";
        ASSERT_TRUE(synth::SaveFixtureAs(samplePath));
        // In the one folder of the data root a script may write.
        const std::string marker = os::GetDataRoot() + "/ScriptLog/script-ran";
        // What the script read of the sample: one line per value.
        const std::string facts = os::GetDataRoot() + "/ScriptLog/script-facts";

        // File > Open.
        auto* docFrame = progtest::OpenByFileOpen(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr);
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(options, nullptr);

        // A report-options file ("*.RPO") chooses the user-defined report,
        // whose slot 1 holds a script that travels inside the file; the
        // sample takes it as picking it in its report-options combo does.
        const CStr script = CStr::FromUtf8(
            "import zul\n"
            "open("
            "'" +
            marker +
            "', 'w').write('ran')\n"
            "p, q, n, warm, cold, mass, description = zul.isotherm()\n"
            "area = zul.report('bet', 'surface area')\n"
            "zul.graph('Isotherm by script', 'Relative Pressure', 'Quantity Adsorbed')\n"
            "zul.graph.add('adsorption', p[:n], q[:n], color='#4169e1')\n"
            "zul.table('Points by script').addtable('Adsorption')\n"
            "zul.table.addcolumn('p/p0', p[:n]).addcolumn('Quantity', q[:n])\n"
            "zul.summary('Summary by script').add('BET', ['BET surface area', 'Points'], [area, n])\n"
            "facts = open("
            "'" +
            facts +
            "', 'w')\n"
            "for value in zul.adsorptive_data():\n"
            "    facts.write('adsorptive %r\\n' % (value,))\n"
            "for key in zul.sample_information():\n"
            "    facts.write('%s=%r\\n' % (key, zul.sample_information(key)))\n"
            // Run from the program, the script is in its sandbox: the
            // program's process is not in its sight.
            "import os\n"
            "facts.write('program in sight=%r\\n' % os.path.exists('/proc/" +
            std::to_string(::getpid()) +
            "'))\n"
            "facts.close()\n");
        const CFileSpec rpo(files->GetSelectorInfoForFileKind(CFileTypeData::FindFileTypeData(4).kind).GetFolder() +
                            u"SCRIPTED.RPO");
        {
            CReportOptionsFile file(GetSampleReportPrototypes(), files->GetFileManager(), rpo, accessvalue::kEdit);
            file.SetDescription(u"scripted report"_s);
            file.GetOptions().ClearSelectedReports();
            ASSERT_TRUE(file.GetOptions().AddSelectedReport(ReportID::kUserDefined));
            auto* type =
                dynamic_cast<NGasAds::CUDRType*>(file.GetOptions().GetReportList().FindReport(ReportID::kUserDefined));
            ASSERT_NE(type, nullptr) << "report id 124 is still a stand-in";
            SUDRState& state = *type->GetState();
            state.configs[0]->enabled = 1;
            state.configs[0]->scriptId = state.scripts->Add(CStr(u"synthetic check"), script);
            ASSERT_TRUE(file.SaveAs(CFileSpec()));
        }
        ASSERT_TRUE(options->TakeOptionsFromFile(rpo));
        auto* type = dynamic_cast<NGasAds::CUDRType*>(options->GetOptions().GetReportList().FindReport(ReportID::kUserDefined));
        ASSERT_NE(type, nullptr);
        ASSERT_EQ(type->GetState()->scripts->GetText(1), script) << "the script came through the file";
        ASSERT_TRUE(options->GetOptions().IsReportSelected(ReportID::kUserDefined));
        ASSERT_FALSE(IsUDRScriptTrusted(script));

        // The Report button: the question comes up and is closed (Don't run).
        docFrame->GetReportButton()->OnClicked();
        progtest::Settle(loop, 10);
        ASSERT_FALSE(answers.boxes.empty()) << "no consent question came up";
        EXPECT_NE(answers.boxes.back().find("synthetic check"), std::string::npos) << answers.boxes.back();
        EXPECT_FALSE(std::filesystem::exists(marker)) << "the untrusted script ran";
        ASSERT_EQ(GetOpenReportFrames().size(), 1u);
        EXPECT_NE(UdrReportNames(*GetOpenReportFrames().back()->GetDocument()).find("Errors"), std::string::npos)
            << UdrReportNames(*GetOpenReportFrames().back()->GetDocument());

        // The slot's interactive editor on the untrusted script: chosen in
        // the frame's presentation list it asks once (the consent dialog,
        // answered Run once), runs the script, and runs it again for a
        // dragged range without asking again.
        {
            int consentShown = 0;
            answers.handler = [&](QDialog& d) {
                auto* once = d.findChild<QAbstractButton*>(QStringLiteral("3081"));
                if (!once)
                    return false;
                ++consentShown;
                d.grab().save(QString::fromStdString(progtest::OutputFile("udr_interactive_consent.png")));
                once->click();
                return true;
            };
            const int slotEntry = FirstSlotEntry(*docFrame, *type);
            ASSERT_GE(slotEntry, 0);
            ui::IControl* list = docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
            ASSERT_NE(list, nullptr);
            list->ChooseItem(slotEntry);
            progtest::Settle(loop, 10);
            auto* view = docFrame->GetViewList().empty()
                             ? nullptr
                             : dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front());
            auto* editor = view ? dynamic_cast<CUDRInteractiveEdit*>(view->GetWidget()) : nullptr;
            ASSERT_NE(editor, nullptr) << "the interactive editor is not the frame's view";
            EXPECT_EQ(consentShown, 1) << "the editor asks about the script that came in the file";
            EXPECT_TRUE(std::filesystem::exists(marker)) << "Run once: the script ran";
            EXPECT_TRUE(editor->GetMessage(0).IsEmpty()) << editor->GetMessage(0).ToUtf8();
            std::filesystem::remove(marker);
            editor->ApplyRange(0.05, 0.25, editor->GetPointSelections());
            progtest::Settle(loop);
            EXPECT_EQ(consentShown, 1) << "a dragged range does not ask again";
            EXPECT_TRUE(std::filesystem::exists(marker)) << "the script ran for the new range";
            EXPECT_FALSE(IsUDRScriptTrusted(script)) << "Run once trusts nothing";
            answers.handler = {};
            list->ChooseItem(0);
            progtest::Settle(loop, 10);
            std::filesystem::remove(marker);
        }

        // Trusted (as "Always trust this script" records it): the script runs.
        ASSERT_TRUE(TrustUDRScript(script));
        const std::size_t boxes = answers.boxes.size();
        docFrame->GetReportButton()->OnClicked();
        progtest::Settle(loop, 10);
        EXPECT_EQ(answers.boxes.size(), boxes) << "a trusted script is not asked about";
        EXPECT_TRUE(std::filesystem::exists(marker));
        ASSERT_EQ(GetOpenReportFrames().size(), 2u);
        CReportFrameWin* report = GetOpenReportFrames().back();
        const std::string names = UdrReportNames(*report->GetDocument());
        for (const char* kind : {"Isotherm by script", "Points by script", "Summary by script"})
            EXPECT_NE(names.find(kind), std::string::npos) << kind << " missing from " << names;
        CReportModel& doc = *report->GetDocument();
        for (std::size_t i = 0; i < doc.GetReportCount(); ++i)
            if (doc.GetReportAt(i)->GetName().ToUtf8().find("Isotherm by script") != std::string::npos) {
                report->GetView()->SelectReport(doc.GetReportAt(i));
                progtest::Settle(loop);
                QWidget* window = report->GetOuterWindow();
                ASSERT_NE(window, nullptr);
                window->repaint();
                ui::ProcessEvents();
                EXPECT_TRUE(window->grab().save(QString::fromStdString(progtest::OutputFile("udr_report.png"))));
            }
        ASSERT_TRUE(report->SaveReportsAs(CStr::FromUtf8(samples + "/UDR.TXT")));
        const std::string bytes = test::ReadFileBytes(samples + "/UDR.TXT");
        std::u16string units;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        const std::string text = CStr(units.c_str()).ToUtf8();
        const std::size_t at = text.find("BET surface area");
        ASSERT_NE(at, std::string::npos) << text.substr(0, 2000);
        const double area = std::stod(text.substr(text.find_first_of("0123456789", at)));
        EXPECT_NEAR(area, synth::kKnownBetArea, synth::kKnownBetArea * 0.005) << "the script read the BET report";

        // The sample's adsorptive and information keys as the script read
        // them: zul.adsorptive_data() gives the adsorptive's values (not the
        // zeros of a failed read), and every information key is there.
        const std::string read = test::ReadFileBytes(facts);
        const auto number = [&](const std::string& key) {
            const std::size_t at = read.find("\n" + key + "=");
            return at == std::string::npos ? std::nan("") : std::stod(read.substr(at + key.size() + 2));
        };
        const auto* adsorptive = dynamic_cast<const CAdsorptiveDataSubset*>(sample->GetAdsorptiveData());
        ASSERT_NE(adsorptive, nullptr);
        const double weight = adsorptive->GetMolecularWeight().GetValue();
        ASSERT_GT(weight, 0.0);
        std::vector<std::string> adsorptiveValues;
        for (std::size_t at = read.find("adsorptive "); at != std::string::npos; at = read.find("adsorptive ", at + 1))
            adsorptiveValues.push_back(read.substr(at + 11, read.find('\n', at) - at - 11));
        ASSERT_EQ(adsorptiveValues.size(), 5u) << read;
        EXPECT_NEAR(std::stod(adsorptiveValues[3]), weight, 1e-9) << read;
        EXPECT_NE(adsorptiveValues[4], "''") << "no adsorptive name: " << read;
        EXPECT_NEAR(number("molecular weight"), weight, 1e-9) << read;
        auto* collected = dynamic_cast<CGasAdsCollectedData*>(sample->GetCollectedData());
        ASSERT_NE(collected, nullptr);
        const std::shared_ptr<CPoAndT> po = collected->GetPoAndT().GetPoSource();
        ASSERT_NE(po, nullptr);
        EXPECT_NEAR(number("ambient temperature"), po->GetAmbientTemperature(), 1e-9) << read;
        const double cold = number("cold part of analysis freespace");
        const double warmPart = number("warm part of analysis freespace");
        EXPECT_NEAR(cold + warmPart, number("cold freespace"), 1e-9) << read;
        EXPECT_GE(cold, 0.0) << read;
        EXPECT_GE(warmPart, 0.0) << read;
        EXPECT_EQ(read.find("vexo upper stem volume") != std::string::npos, collected->IsNativeModel()) << read;
        EXPECT_NE(read.find("\nprogram in sight=False\n"), std::string::npos) << read;

        // The slot's interactive editor is one of the sample's presentations:
        // chosen in the frame's list it becomes the frame's view, shows the
        // script's graph, and goes with the frame (before the sample).
        ASSERT_TRUE(docFrame->HasPresentationList());
        // One editor per script slot (other report types list theirs too).
        ASSERT_EQ(type->GetInteractiveEditorCount(), 5u) << "one editor per script slot";
        ASSERT_GE(sample->GetInteractiveEditorCount(), 5);
        const int slotEntry = FirstSlotEntry(*docFrame, *type);
        ASSERT_GE(slotEntry, 0);
        ui::IControl* list = docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
        ASSERT_NE(list, nullptr);
        // From the simple view, so the editor opens now, on the trusted script.
        list->ChooseItem(0);
        progtest::Settle(loop);
        list->ChooseItem(slotEntry);
        progtest::Settle(loop, 10);
        ASSERT_EQ(docFrame->GetViewList().size(), 1u);
        auto* view = dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front());
        ASSERT_NE(view, nullptr) << "the interactive editor is not the frame's view";
        auto* editor = dynamic_cast<CUDRInteractiveEdit*>(view->GetWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetSlot(), 0);
        EXPECT_TRUE(editor->GetMessage(0).IsEmpty()) << editor->GetMessage(0).ToUtf8();
        const ui::SRect client = docFrame->GetWindow()->GetClientRect();
        EXPECT_GE(client.Width(), 600) << "the frame is not sized for the editor";
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("udr_interactive_editor.png"));

        // The report type's options editor, as a user reaches it: the full
        // editor's report options, User-Defined Report, Edit. In it the
        // script editor shows the library's script (Edit), a slot's
        // Pressure Range... opens the report's pressure dialog; Cancel
        // keeps everything as it was.
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
        const int row = progtest::RowOfReport(*page, ReportID::kUserDefined);
        ASSERT_GE(row, 0) << "the user-defined report is not listed";
        page->GetReportListField()->OnControlSelChanged(row);
        bool editorShown = false, scriptShown = false, pressuresShown = false;
        SetUDRScriptEditorShownHook([&](ui::IWindow& script) {
            scriptShown = true;
            EXPECT_EQ(script.FindControl(2592)->GetText(), u"synthetic check"_s);
            script.EndModal(ui::kIdCancel);
        });
        answers.handler = [&](QDialog& d) {
            // The report's pressure dialog: its range fields, kept by OK.
            if (!d.findChild<QWidget*>(QStringLiteral("12921")))
                return false;
            pressuresShown = true;
            d.grab().save(QString::fromStdString(progtest::OutputFile("udr_slot_pressures.png")));
            d.reject();
            return true;
        };
        SetUDREditorShownHook([&](ui::IWindow& window) {
            editorShown = true;
            auto* widget = static_cast<QWidget*>(window.GetNativeHandle());
            widget->grab().save(QString::fromStdString(progtest::OutputFile("udr_options_editor.png")));
            EXPECT_TRUE(window.FindControl(2570)->IsEnabled()) << "slot 1 has a script: its range can be edited";
            window.FindControl(2597)->SetCurSel(0);
            window.FindControl(2596)->Click();
            window.FindControl(2570)->Click();
            window.EndModal(ui::kIdCancel);
        });
        EXPECT_TRUE(page->OpenSelectedReport()) << "the Edit button opened nothing";
        progtest::Settle(loop);
        SetUDREditorShownHook({});
        SetUDRScriptEditorShownHook({});
        answers.handler = {};
        EXPECT_TRUE(editorShown) << "the options editor did not open";
        EXPECT_TRUE(scriptShown) << "Edit did not open the script editor";
        EXPECT_TRUE(pressuresShown) << "Pressure Range... did not open the pressure dialog";
        EXPECT_EQ(type->GetState()->scripts->GetCount(), 1u);

        // A restricted account reaches the same Edit button: it sees the
        // slots and the library, but adds, replaces, edits and removes no
        // script, and changes no slot.
        ASSERT_NE(files, nullptr);
        files->SetRestricted(true);
        bool lockedShown = false;
        const CStr scriptBefore = type->GetState()->scripts->GetText(type->GetState()->scripts->GetScripts()[0].id);
        SetUDREditorShownHook([&](ui::IWindow& window) {
            lockedShown = true;
            for (unsigned id : {2591u, 2593u, 2596u, 2594u, 2597u, 2565u, 2566u, 2570u, 2550u, 2580u, 2611u,
                                static_cast<unsigned>(ui::kIdOk)})
                EXPECT_FALSE(window.FindControl(id)->IsEnabled())
                    << "control " << id << " is open to a restricted user";
            EXPECT_TRUE(window.FindControl(ui::kIdCancel)->IsEnabled());
            // A click that reached them would change nothing either.
            window.FindControl(2597)->SetCurSel(0);
            window.FindControl(2594)->Click();
            window.FindControl(2565)->SetCurSel(0);
            window.EndModal(ui::kIdOk);
        });
        EXPECT_TRUE(page->OpenSelectedReport()) << "the Edit button opened nothing";
        progtest::Settle(loop);
        SetUDREditorShownHook({});
        files->SetRestricted(false);
        EXPECT_TRUE(lockedShown) << "the options editor did not open for a restricted user";
        ASSERT_EQ(type->GetState()->scripts->GetCount(), 1u) << "a restricted user removed a script";
        EXPECT_EQ(type->GetState()->scripts->GetText(type->GetState()->scripts->GetScripts()[0].id), scriptBefore);
        EXPECT_NE(type->GetState()->configs[0]->scriptId, 0u) << "a restricted user switched a slot off";

        // A script that fails: after the slots the run shows its error text
        // in one error window over the program, which does not hold the
        // program; the report still runs the other slot and says it there.
        const CStr failing = CStr::FromUtf8("import zul\nraise ValueError('slot two gave up')\n");
        ASSERT_TRUE(TrustUDRScript(failing));
        SUDRState& state = *type->GetState();
        state.configs[1]->enabled = 1;
        state.configs[1]->scriptId = state.scripts->Add(CStr(u"failing check"), failing);
        // Error windows the program shows anyway (the demonstration
        // instrument's notices) are left out.
        std::vector<QWidget*> before;
        const auto newErrorWindows = [&before] {
            std::vector<QWidget*> shown;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->findChild<QWidget*>(QString::number(CKVPostErrorDlg::kMessageId)) &&
                    std::find(before.begin(), before.end(), w) == before.end())
                    shown.push_back(w);
            return shown;
        };
        before = newErrorWindows();
        const std::size_t framesBefore = GetOpenReportFrames().size();
        docFrame->GetReportButton()->OnClicked();
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), framesBefore + 1);
        const std::string reported = UdrReportNames(*GetOpenReportFrames().back()->GetDocument());
        EXPECT_NE(reported.find("Isotherm by script"), std::string::npos) << reported;
        const std::vector<QWidget*> shown = newErrorWindows();
        ASSERT_EQ(shown.size(), 1u) << "no error window after the failed script";
        EXPECT_FALSE(shown.front()->isModal()) << "the error window holds the program";
        auto* message = shown.front()->findChild<QWidget*>(QString::number(CKVPostErrorDlg::kMessageId));
        const QString said = message->property("plainText").isValid() ? message->property("plainText").toString()
                                                                      : message->property("text").toString();
        EXPECT_TRUE(said.contains(QStringLiteral("ValueError: slot two gave up"))) << said.toStdString();
        shown.front()->grab().save(QString::fromStdString(progtest::OutputFile("udr_script_errors.png")));
        shown.front()->close();
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}
