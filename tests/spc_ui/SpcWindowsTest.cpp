// The SPC windows on the offscreen platform: the options editor, the
// variable dialog, the chart editor and the control-limit dialog, driven as
// a user drives them, with pictures of the editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFAttrGroup.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSpec.h"
#include "forms/CFileSelector.h"
#include "foundation/CFormat.h"
#include "platform/ui/UiTypes.h"
#include "reports/framework_ui/CROBaseEditor.h"
#include "reports/framework_ui/CReportDestSubEditor.h"
#include "spc/CGasLibSPCOpt.h"
#include "spc/CSPCSampleList.h"
#include "spc/CSPCGraphSet.h"
#include "spc/CSPCTabularReport.h"
#include "spc/SPCKinds.h"
#include "spc_ui/SPCDialogs.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include <vector>

namespace {

// Runs the action on the next modal dialog once it shows, then presses the
// button with that id.
void OnNextDialog(std::function<void(QDialog&)> action, unsigned button)
{
    QTimer::singleShot(10, [action, button]() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            OnNextDialog(action, button);
            return;
        }
        action(*dialog);
        if (auto* b = dialog->findChild<QPushButton*>(QString::number(button)))
            b->click();
        else
            dialog->reject();
    });
}

template <typename T>
T* Control(QDialog& dialog, unsigned id)
{
    return dialog.findChild<T*>(QString::number(id));
}

class SpcWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        InstallSPCWindows();
    }
};

} // namespace

TEST_F(SpcWindows, CancellingTheControlLimitDialogRestoresKindAndValues)
{
    CSPCControlData data;
    data.limitKind = CSPCControlData::kEnteredLimits;
    data.upper = 12.5;
    data.lower = 2.5;
    // Which of the sigma, upper and lower limit edits are enabled, before and
    // after the sigma choice.
    std::vector<bool> before, after;
    const auto enabled = [](QDialog& dialog) {
        std::vector<bool> on;
        for (unsigned id : {1249u, 1252u, 1253u}) {
            auto* edit = dialog.findChild<QWidget*>(QString::number(id));
            on.push_back(edit && edit->isEnabled());
        }
        return on;
    };
    OnNextDialog(
        [&](QDialog& dialog) {
            before = enabled(dialog);
            if (auto* radio = Control<QRadioButton>(dialog, 1247))
                radio->click();
            after = enabled(dialog);
        },
        ui::kIdCancel);
    EXPECT_TRUE(data.Edit(2));
    EXPECT_EQ(before, (std::vector<bool>{false, true, true})) << "entered limits: the limit edits are on";
    EXPECT_EQ(after, (std::vector<bool>{true, false, false})) << "sigma limits: only the sigma edit is on";
    EXPECT_EQ(data.limitKind, CSPCControlData::kEnteredLimits);
    EXPECT_EQ(data.upper, 12.5);
    EXPECT_EQ(data.lower, 2.5);

    OnNextDialog([&](QDialog& dialog) { Control<QRadioButton>(dialog, 1247)->click(); }, ui::kIdOk);
    EXPECT_TRUE(data.Edit(2));
    EXPECT_EQ(data.limitKind, CSPCControlData::kSigmaLimits);
}

TEST_F(SpcWindows, TheVariableDialogRebuildsTheListInItsOrder)
{
    CGasLibSPCVarList list;
    for (const std::uint16_t id : {134, 108, 135})
        list.AddId(id);
    // The title: the list's title, then the dialog's own, each once (it
    // once read "SPC Variables SPC Variables").
    QString title;
    OnNextDialog([&title](QDialog& dialog) { title = dialog.windowTitle(); }, ui::kIdOk);
    ASSERT_TRUE(list.EditVariables());
    const QString own = QString::fromStdString(CStr(CGLSPCOptionsEditor::kTextOwnTitle).ToUtf8());
    EXPECT_EQ(title.toStdString(), (list.GetTitleText() + u" "_s).ToUtf8() + own.toStdString());
    EXPECT_EQ(title.count(own), 1) << title.toStdString();
    EXPECT_FALSE(title.startsWith(own)) << title.toStdString();
    EXPECT_EQ(list.GetIds(), (std::vector<std::uint16_t>{0, 108, 135, 134}));
    EXPECT_EQ(list.FindVariable(108)->GetFirstValue(), 760.0);

    // Ticking the BET constant adds it; Cancel changes nothing.
    OnNextDialog([](QDialog& dialog) { Control<QCheckBox>(dialog, 1800 + 19)->click(); }, ui::kIdOk);
    ASSERT_TRUE(list.EditVariables());
    EXPECT_NE(list.FindVariable(119), nullptr);
    OnNextDialog([](QDialog& dialog) { Control<QCheckBox>(dialog, 1800 + 8)->click(); }, ui::kIdCancel);
    EXPECT_FALSE(list.EditVariables());
    EXPECT_NE(list.FindVariable(108), nullptr);
}

TEST_F(SpcWindows, OptionsEditorAndChartEditor)
{
    test::TempDir dir("porosa-spc-ui");
    CFileManager manager{u"5135"_s, true};
    CPlainDocumentHost host{&manager};
    SetDocumentHost(&host);
    {
        CGasLibSPCOptFile file(GetSPCReportPrototypes(), &manager,
                               CFileSpec(CStr::FromUtf8(dir.File("Lots.SPC"))), accessvalue::kEdit);
        ASSERT_TRUE(file.IsAttached());
        CGasLibSPCOpt& options = file.GetOptions();
        options.GetVarList().AddId(108);
        options.GetVarList().AddId(120);
        auto& chart = dynamic_cast<CSPCGraphSet&>(*options.GetReportList().FindReport(3001));

        // The chart editor: a control chart of the BET area; the x variable
        // is off for a control chart.
        bool xEnabled = true, xAutoEnabled = true, yRangeBefore = true, yRangeAfter = false;
        std::string titleBefore, titleAfterChoice;
        OnNextDialog(
            [&](QDialog& dialog) {
                Control<QRadioButton>(dialog, 1243)->click();
                xEnabled = Control<QComboBox>(dialog, 1272)->isEnabled();
                xAutoEnabled = Control<QCheckBox>(dialog, 1346)->isEnabled();
                // Graph 2's fixed range opens when its automatic scale goes off.
                yRangeBefore = dialog.findChild<QWidget*>(QString::number(1337))->isEnabled();
                Control<QCheckBox>(dialog, 1339)->click();
                yRangeAfter = dialog.findChild<QWidget*>(QString::number(1337))->isEnabled();
                QComboBox* y = Control<QComboBox>(dialog, 1273);
                const int bet = y->findText(QString::fromStdString(CGasLibSPCVariable(108).GetLabel(1).ToUtf8()));
                // As the user's choice arrives: the index, then the activation.
                titleBefore = dialog.windowTitle().toStdString();
                y->setCurrentIndex(bet);
                y->activated(bet);
                titleAfterChoice = dialog.windowTitle().toStdString();
                dialog.grab().save(QString::fromStdString(std::string(porosa_test::BuildDir()) + "/spc_chart_editor.png"));
            },
            ui::kIdOk);
        {
            CSPCGraphSetEditor editor(nullptr, chart);
            EXPECT_TRUE(editor.RunModal());
        }
        EXPECT_FALSE(xEnabled);
        EXPECT_FALSE(xAutoEnabled);
        EXPECT_FALSE(yRangeBefore);
        EXPECT_TRUE(yRangeAfter);
        EXPECT_FALSE(chart.yAxes[1].IsAutomatic());
        EXPECT_EQ(chart.calculation, CSPCGraphSet::kControl);
        EXPECT_EQ(chart.yIds[0], 108);
        // The window's title named the chosen variable as soon as it was
        // chosen.
        EXPECT_NE(titleAfterChoice, titleBefore);
        EXPECT_EQ(titleAfterChoice, chart.GetTitle().ToUtf8());

        // The table editor: ticking the monolayer capacity chooses it;
        // Cancel after a change of order leaves the report as it was.
        auto& table = dynamic_cast<CSPCTabularReport&>(*options.GetReportList().FindReport(3000));
        table.AddVariable(108);
        OnNextDialog(
            [&](QDialog& dialog) {
                auto* list = Control<QListWidget>(dialog, CSPCTabularEditor::kList);
                ASSERT_NE(list, nullptr);
                ASSERT_EQ(list->count(), 2);
                EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
                list->item(1)->setCheckState(Qt::Checked);
            },
            ui::kIdOk);
        {
            CSPCTabularEditor editor(nullptr, table);
            EXPECT_TRUE(editor.RunModal());
        }
        EXPECT_EQ(table.GetIdSet(), (std::set<std::uint16_t>{108, 120}));
        OnNextDialog([&](QDialog& dialog) { Control<QRadioButton>(dialog, 1333)->click(); }, ui::kIdCancel);
        {
            CSPCTabularEditor editor(nullptr, table);
            EXPECT_FALSE(editor.RunModal());
        }
        EXPECT_EQ(table.order, 0);

        // Add samples: the chooser's title names the list's kind, no
        // format mark is left in it.
        std::string chooserTitle;
        CFileSelector::SetDialogRunner([&chooserTitle](CFileSelector& selector, std::vector<CStr>&) {
            chooserTitle = selector.GetParams().title.ToUtf8();
            return CFileSelector::kCancelled;
        });
        OnNextDialog([&](QDialog& dialog) { Control<QPushButton>(dialog, CGasLibSPCOptEditor::kAddSamples)->click(); },
                     ui::kIdCancel);
        {
            CGasLibSPCOptEditor editor(nullptr, file);
            EXPECT_FALSE(editor.RunModal());
        }
        CFileSelector::SetDialogRunner({});
        EXPECT_EQ(chooserTitle,
                  (FormatFromResource(CGasLibSPCOptEditor::kTextChooseSamples) % options.GetVarList().GetTitleText())
                      .Str()
                      .ToUtf8());
        EXPECT_EQ(chooserTitle.find('%'), std::string::npos) << chooserTitle;
        EXPECT_NE(chooserTitle.find(options.GetVarList().GetTitleText().ToUtf8()), std::string::npos) << chooserTitle;

        // The options editor: the chart and the table chosen, a picture. A
        // target of wildcards shows the options file's name.
        CFileSpec wildcards = options.GetReportDest().GetFileSpec();
        wildcards.SetBaseName(u"*"_s);
        wildcards.SetExtension(u".PDF"_s);
        options.GetReportDest().SetFileSpec(wildcards);
        QString nameShown;
        OnNextDialog(
            [&](QDialog& dialog) {
                nameShown = Control<QLineEdit>(dialog, kIdDestFileName)->text();
                // The reports' header text, as on every report's options.
                auto* headerShown = Control<QCheckBox>(dialog, CROBaseEditor::kHeaderShown);
                if (!headerShown->isChecked())
                    headerShown->click();
                QLineEdit* header = Control<QLineEdit>(dialog, CROBaseEditor::kHeaderText);
                dialog.activateWindow();
                header->setFocus();
                QApplication::processEvents();
                header->setText("Lot 42");
                header->textEdited(header->text()); // as typing reports it
                Control<QCheckBox>(dialog, CGasLibSPCOptEditor::kChartOn)->click();
                Control<QCheckBox>(dialog, CGasLibSPCOptEditor::kTableOn)->click();
                dialog.resize(620, dialog.height());
                dialog.grab().save(QString::fromStdString(std::string(porosa_test::BuildDir()) + "/spc_options_editor_new_file.png"));
            },
            ui::kIdOk);
        {
            CGasLibSPCOptEditor editor(nullptr, file);
            EXPECT_TRUE(editor.RunModal());
        }
        EXPECT_TRUE(options.IsReportSelected(3001));
        EXPECT_TRUE(options.IsReportSelected(3000));
        EXPECT_EQ(nameShown.toStdString(), "Lots");
        EXPECT_EQ(options.GetHeaderText(), u"Lot 42"_s);
        EXPECT_EQ(options.GetHeaderTextShown(), 1);
        EXPECT_EQ(options.GetReportDest().GetFileSpec().GetBaseName(), u"Lots"_s);
    }
    SetDocumentHost(nullptr);
}

TEST_F(SpcWindows, TheKindChoiceOffersTheKindsOfTheRegisteredGroups)
{
    CFileManager manager{u"5135"_s, true};
    manager.SetFileGroups({SFileGroupEntry(0, u"5135", 2), SFileGroupEntry(0, u"5140", 6),
                           SFileGroupEntry(0, u"5150", 4)});
    EXPECT_EQ(OfferedSPCKinds(manager), (std::vector<std::uint16_t>{580, 581, 596})) << "in the kinds' order";

    CNewSPCTypeChoice choice(nullptr, OfferedSPCKinds(manager));
    std::vector<bool> shown;
    QString second;
    QString caption;
    OnNextDialog(
        [&](QDialog& dialog) {
            caption = dialog.windowTitle();
            for (unsigned id = 100; id <= 104; ++id)
                shown.push_back(Control<QPushButton>(dialog, id)->isVisible());
            second = Control<QPushButton>(dialog, 101)->text();
            dialog.grab().save(QString::fromStdString(std::string(porosa_test::BuildDir()) + "/spc_kind_choice.png"));
        },
        101);
    EXPECT_TRUE(choice.RunModal());
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(second.toStdString(), CStr(3106).ToUtf8());
    EXPECT_EQ(caption.toStdString(), CStr(1386).ToUtf8()) << "the SPC files' caption, not the sample chooser's";
    EXPECT_EQ(choice.GetChosenKind(), 581);

    CNewSPCTypeChoice cancelled(nullptr, {580, 581});
    OnNextDialog([](QDialog&) {}, ui::kIdCancel);
    EXPECT_FALSE(cancelled.RunModal());
    EXPECT_EQ(cancelled.GetChosenKind(), 0);
}

TEST_F(SpcWindows, TheSecondVariableDialogTicksOnTheFirstsFlagsAndCancelPutsThemBack)
{
    // Position 50 (variable 150) is on the second dialog only.
    const unsigned later = CGLSPCOptionsEditor::kFirstCheck + 50;
    CGasLibSPCVarList list;
    list.AddId(151);
    bool onFirst = true;
    int round = 0;
    // First round: tick 150 in the second dialog and cancel it; second
    // round: tick it and confirm; the first dialog is then confirmed.
    std::function<void()> driveMore = [&]() {
        OnNextDialog(
            [&](QDialog& more) {
                ASSERT_NE(Control<QCheckBox>(more, later), nullptr);
                EXPECT_TRUE(Control<QCheckBox>(more, later + 1)->isChecked()) << "151 is in the list";
                Control<QCheckBox>(more, later)->click();
            },
            round == 0 ? ui::kIdCancel : ui::kIdOk);
    };
    OnNextDialog(
        [&](QDialog& first) {
            onFirst = Control<QCheckBox>(first, later) != nullptr;
            for (round = 0; round < 2; ++round) {
                driveMore();
                Control<QPushButton>(first, CGLSPCOptionsEditor::kMoreButton)->click();
            }
        },
        ui::kIdOk);
    ASSERT_TRUE(list.EditVariables());
    EXPECT_FALSE(onFirst);
    EXPECT_EQ(list.GetIds(), (std::vector<std::uint16_t>{0, 150, 151}));

    // Cancelled after a confirmed second dialog: the list stays.
    OnNextDialog(
        [&](QDialog& first) {
            round = 1;
            driveMore();
            Control<QPushButton>(first, CGLSPCOptionsEditor::kMoreButton)->click();
        },
        ui::kIdCancel);
    EXPECT_FALSE(list.EditVariables());
    EXPECT_EQ(list.GetIds(), (std::vector<std::uint16_t>{0, 150, 151}));
}

TEST_F(SpcWindows, TheOptionsEditorChoosesEveryChartSlot)
{
    test::TempDir dir("porosa-spc-slots");
    CFileManager manager{u"5135"_s, true};
    CPlainDocumentHost host{&manager};
    SetDocumentHost(&host);
    {
        CGasLibSPCOptFile file(GetSPCReportPrototypes(), &manager,
                               CFileSpec(CStr::FromUtf8(dir.File("Slots.SPC"))), accessvalue::kEdit);
        ASSERT_TRUE(file.IsAttached());
        CGasLibSPCOpt& options = file.GetOptions();
        options.AddSelectedReport(3001);
        int slots = 0;
        bool secondChecked = true;
        OnNextDialog(
            [&](QDialog& dialog) {
                auto* combo = Control<QComboBox>(dialog, CGasLibSPCOptEditor::kChartSlot);
                ASSERT_NE(combo, nullptr);
                slots = combo->count();
                // Slot 12 on, slot 1 off.
                combo->setCurrentIndex(11);
                combo->activated(11);
                secondChecked = Control<QCheckBox>(dialog, CGasLibSPCOptEditor::kChartOn)->isChecked();
                Control<QCheckBox>(dialog, CGasLibSPCOptEditor::kChartOn)->click();
                combo->setCurrentIndex(0);
                combo->activated(0);
                EXPECT_TRUE(Control<QCheckBox>(dialog, CGasLibSPCOptEditor::kChartOn)->isChecked());
                Control<QCheckBox>(dialog, CGasLibSPCOptEditor::kChartOn)->click();
                dialog.resize(620, dialog.height());
                dialog.grab().save(QString::fromStdString(std::string(porosa_test::BuildDir()) + "/spc_options_editor_slots.png"));
            },
            ui::kIdOk);
        {
            CGasLibSPCOptEditor editor(nullptr, file);
            EXPECT_TRUE(editor.RunModal());
        }
        EXPECT_EQ(slots, 12);
        EXPECT_FALSE(secondChecked);
        EXPECT_TRUE(options.IsReportSelected(3012));
        EXPECT_FALSE(options.IsReportSelected(3001));
        for (std::uint16_t id = 3002; id < 3012; ++id)
            EXPECT_FALSE(options.IsReportSelected(id)) << id;
    }
    SetDocumentHost(nullptr);
}

// The sample choice is the series: what the user chose replaces the list
// (a wrong sample leaves it at the next choice, a repeated one counts
// once), and the whole-folder switch is the editor's own check box.
TEST_F(SpcWindows, ChoosingSamplesReplacesTheSeriesAndTheFolderSwitchIsOffered)
{
    test::TempDir dir("porosa-spc-samples");
    CFileManager manager{u"5135"_s, true};
    CPlainDocumentHost host{&manager};
    SetDocumentHost(&host);
    {
        CGasLibSPCOptFile file(GetSPCReportPrototypes(), &manager, CFileSpec(CStr::FromUtf8(dir.File("Series.SPC"))),
                               accessvalue::kEdit);
        ASSERT_TRUE(file.IsAttached());
        CSPCSampleList& list = file.GetOptions().GetSampleList();
        const CStr folder = CStr::FromUtf8(dir.File(""));
        list.SetPaths({CFileSpec(folder + u"A.SMP"_s), CFileSpec(folder + u"B.SMP"_s)});
        CFileSelector::SetDialogRunner([&folder](CFileSelector&, std::vector<CStr>& chosen) {
            chosen = {folder + u"B.SMP"_s, folder + u"C.SMP"_s, folder + u"B.SMP"_s};
            return CFileSelector::kChosen;
        });
        bool switchOffered = false;
        OnNextDialog(
            [&](QDialog& dialog) {
                Control<QPushButton>(dialog, CGasLibSPCOptEditor::kAddSamples)->click();
                auto* whole = Control<QCheckBox>(dialog, CGasLibSPCOptEditor::kWholeFolder);
                switchOffered = whole != nullptr && whole->isEnabled();
                if (whole)
                    whole->click();
            },
            ui::kIdOk);
        {
            CGasLibSPCOptEditor editor(nullptr, file);
            EXPECT_TRUE(editor.RunModal());
        }
        CFileSelector::SetDialogRunner({});
        std::vector<std::string> names;
        for (const CFileSpec& path : list.GetPaths())
            names.push_back(path.GetFileName().ToUtf8());
        EXPECT_EQ(names, (std::vector<std::string>{"B.SMP", "C.SMP"}));
        EXPECT_TRUE(switchOffered);
        EXPECT_EQ(list.GetWholeFolder(), 1);
    }
    SetDocumentHost(nullptr);
}
