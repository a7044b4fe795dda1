// Unit 1 > Configuration on the demonstration unit: the dialog shows a gas
// box per inlet (controls 507 to 512, the unit's names chosen, the empty
// name offered); a choice kept with OK is what the unit then names that
// inlet and what its configuration file holds, a choice dropped with Cancel
// changes nothing, and while an analysis holds the unit the six boxes are
// shown greyed.

#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include "FreshProgramRoot.h"
#include "ModalWatch.h"
#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "datafiles/CCoordSubset.h"
#include "foundation/CStr.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/CInstrument.h"
#include "instrument/InstrumentTestSupport.h"
#include "link/CCommManual.h"
#include "link/CManualSnk.h"
#include "platform/os/DataRoot.h"
#include "platform/ui/Windows.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the whole program in windowed mode on a fresh data root and drives its configuration dialog
// from callbacks. The windowed job waits for the demonstration unit and sends the configure
// command three times, while the modal watch gives each dialog that opens the next entry of a list
// of acts, so the commands and the acts have to stay in the same order. Acts and job share locals
// of the test body. What needs the live unit is checked inside the job, and the dialog's counts
// and the configuration file's bytes are checked once the run has returned.
QComboBox* GasBox(QDialog& dialog, int inlet)
{
    // The control id in decimal is the box's Qt object name: inlet 0 gives "507", inlet 5 gives
    // "512". A box that is not there comes back as null.
    return dialog.findChild<QComboBox*>(QString::number(507 + inlet));
}

// As the user picks an entry from the list.
void Choose(QComboBox* box, const char* name)
{
    // A missing box is passed over here; the count of six boxes in the first act is what reports
    // it.
    if (!box)
        return;
    // findText gives -1 for a name that is not in the list, which leaves the box with no
    // selection.
    box->setCurrentIndex(box->findText(QString::fromUtf8(name)));
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by hand
    // for slots that listen to it.
    Q_EMIT box->activated(box->currentIndex());
}

void Press(QDialog& dialog, const char* button)
{
    // The mnemonic mark is taken out of a copy of the label, so "&OK" matches "OK" and the button
    // itself keeps its text.
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        if (b->text().remove('&') == QString::fromUtf8(button)) {
            // Return straight after the click, since it may end the dialog whose buttons are being
            // walked.
            b->click();
            return;
        }
    // Without such a button the dialog is still ended, or its modal loop would hold the run.
    dialog.reject();
}

// A name as the configuration file stores it.
std::string StoredName(const char* name)
{
    // The expected bytes come from CStr's own Write, so the test needs no knowledge of the stored
    // layout.
    std::ostringstream out(std::ios::out | std::ios::binary);
    CStr::FromUtf8(name).Write(out);
    return out.str();
}

TEST(ProgramGasInlets, TheConfigurationDialogChoosesEachInletsGasAndGreysThemWhileTheUnitIsBusy)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-gas-inlets");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        auto step = [&](int times) { loop.Step(times); };

        // What each opening of the dialog does, in turn.
        std::vector<std::function<void(QDialog&)>> acts;
        std::size_t opened = 0;
        // The index moves on before the act runs, so a second dialog raised from within an act
        // would get the following act. Dialogs beyond the list are rejected, so an unexpected one
        // cannot block the program.
        insttest::CModalWatch modal([&](QDialog& d) {
            if (opened < acts.size())
                acts[opened++](d);
            else
                d.reject();
        });

        std::vector<std::string> shown;
        int boxes = 0;
        int emptyOffered = 0;
        int emptyTwice = 0;
        int enabledWhileBusy = 0;
        acts.push_back([&](QDialog& d) {
            for (int inlet = 0; inlet < 6; ++inlet)
                if (QComboBox* box = GasBox(d, inlet)) {
                    ++boxes;
                    // Pushed in inlet order, which lets the whole vector be compared by position
                    // after the run.
                    shown.push_back(box->currentText().toStdString());
                    // Counts the empty entries of one box. One entry raises only emptyOffered;
                    // two, as when the blank adsorptive file adds its own beside the standing one,
                    // would raise emptyTwice as well.
                    int empty = 0;
                    for (int i = 0; i < box->count(); ++i)
                        empty += box->itemText(i).isEmpty() ? 1 : 0;
                    emptyOffered += empty >= 1 ? 1 : 0;
                    emptyTwice += empty >= 2 ? 1 : 0;
                }
            d.grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/program_gas_inlets.png"));
            // Inlet 2 goes from Ar to Kr and inlet 5 from O2 to no gas; the others stay, so inlets
            // 2 and 3 both hold Kr afterwards.
            Choose(GasBox(d, 2), "Kr");
            Choose(GasBox(d, 5), "");
            Press(d, "OK");
        });
        // Inlet 1 holds He at this point, and must still hold it after the Cancel.
        acts.push_back([&](QDialog& d) {
            Choose(GasBox(d, 1), "Kr");
            Press(d, "Cancel");
        });
        acts.push_back([&](QDialog& d) {
            for (int inlet = 0; inlet < 6; ++inlet)
                if (QComboBox* box = GasBox(d, inlet))
                    enabledWhileBusy += box->isEnabled() ? 1 : 0;
            d.reject();
        });

        std::string configFile;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            CMainFrameBase* frame = GetMainFrameBase();
            if (!system || !frame)
                return 1;
            CInstConfig5130* config = system->GetModelConfig().get();
            // Copied out to the test body because the file is read after the run, when the unit
            // can no longer be asked.
            configFile = config->GetConfigDataFileSpec();
            const auto configure = static_cast<unsigned>(config->GetCommandBase() + 3);

            // An adsorptive file that names no gas offers the empty name too.
            const std::string blank = os::GetDataRoot() + "/param/BLANK.ADP";
            // Has to be in place before the first dialog opens, as that is where the lists are
            // counted. copy_file throws if the target already exists, so this relies on the root
            // being fresh.
            std::filesystem::copy_file(os::GetDataRoot() + "/param/N2.ADP", blank);
            {
                auto doc = CreateDocumentForKind(CAdsorptiveDataSubset::kAdsorptiveFileType,
                                                 CFileSpec(CStr::FromUtf8(blank)), accessvalue::kEdit, 0);
                auto* adsorptive = dynamic_cast<CAdsorptiveDataSubset*>(doc.get());
                EXPECT_NE(adsorptive, nullptr);
                if (adsorptive) {
                    adsorptive->SetAdsorptiveName(CStr());
                    EXPECT_TRUE(adsorptive->SaveAs(CFileSpec()));
                }
            }

            // What the manual-command channel tells its views (the manual
            // control schematic's gas boxes).
            struct CInletNames : CManualSnk {
                // The inlet is used directly as the index into six names, so it has to lie in 0 to
                // 5.
                void OnPortText(int inlet, const CStr& name) override { names[static_cast<std::size_t>(inlet)] = name; }
                std::array<CStr, 6> names;
            } toViews;
            // Attached before the first command so that the change made with OK is heard.
            toViews.Attach(system->GetInstrument() ? system->GetInstrument()->GetManual() : nullptr);

            frame->OnCommand(configure, 0);
            step(5);
            EXPECT_EQ(toViews.names[2], CStr(u"Kr")) << "the manual control views learn the new gas";
            EXPECT_EQ(config->GetGasPortName(2), CStr(u"Kr")) << "OK keeps the inlet's new gas";
            // Lower case "kr" still finds the gas, and of the two inlets that hold it, 2 and 3,
            // the lower one is given.
            EXPECT_EQ(config->FindGasPort(CStr(u"kr")), 2);
            EXPECT_TRUE(config->GetGasPortName(5).IsEmpty()) << "the empty entry takes the gas off the inlet";
            EXPECT_EQ(config->GetGasPortName(0), CStr(u"N2")) << "an inlet left alone keeps its gas";

            frame->OnCommand(configure, 0);
            step(5);
            EXPECT_EQ(config->GetGasPortName(1), CStr(u"He")) << "Cancel drops the choice";

            // The analysis is held only around the third opening; it is released before the close
            // below.
            config->AddAnalysis();
            frame->OnCommand(configure, 0);
            step(5);
            config->RemoveAnalysis();
            // The sink is a local of this job, so it is detached before it goes out of scope.
            toViews.Detach();
            return frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        fresh.Restore();

        EXPECT_EQ(opened, 3u);
        EXPECT_EQ(boxes, 6) << "a gas box per inlet";
        EXPECT_EQ(shown, (std::vector<std::string>{"N2", "He", "Ar", "Kr", "CO2", "O2"}))
            << "each box shows its inlet's gas";
        EXPECT_EQ(emptyOffered, 6) << "each box offers no gas";
        EXPECT_EQ(emptyTwice, 0) << "once, though a file names no gas";
        EXPECT_EQ(enabledWhileBusy, 0) << "the boxes are greyed while an analysis holds the unit";
        // Read after Restore, so the test depends on Restore leaving the root's files where they
        // are.
        const std::string bytes = test::ReadFileBytes(configFile);
        // The names are joined before the search, so they must lie next to each other in inlet
        // order: N2, He, Kr, Kr, CO2 and the empty name.
        EXPECT_NE(bytes.find(StoredName("N2") + StoredName("He") + StoredName("Kr") + StoredName("Kr") +
                             StoredName("CO2") + StoredName("")),
                  std::string::npos)
            << "the unit's configuration file holds the names kept";
    }
    ui::ProcessEvents();
}

} // namespace
