// The SPC windows on the offscreen platform: the options editor, the
// variable dialog, the chart editor and the control-limit dialog, driven as
// a user drives them, with pictures of the editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFAttrGroup.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CAttributeCache.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CContainer.h"
#include "forms/CFileSelector.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/CLogger.h"
#include "spc/CSPCSampleList.h"
#include "foundation/CFormat.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/UiTypes.h"
#include "reports/framework_ui/CROBaseEditor.h"
#include "reports/framework_ui/CReportDestSubEditor.h"
#include "spc/CGasLibSPCOpt.h"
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
T* Control(QWidget& dialog, unsigned id)
{
    return dialog.findChild<T*>(QString::number(id));
}

// The options editor as an options file's document window shows it: the
// view on a frame, shown; the action runs on the view's widget. Answers
// whether the view then counts the document as changed (what makes the
// window's Close ask to save).
bool WithOptionsView(CGasLibSPCOptFile& file, const std::function<void(QWidget&)>& action,
                     const std::function<void(CGasLibSPCOptEditor&)>& withEditor = {})
{
    CContainer frame(file.GetFileSpec().GetFileName());
    EXPECT_EQ(file.OpenEditor(&frame), 1);
    auto* editor = frame.GetViews().empty() ? nullptr : dynamic_cast<CGasLibSPCOptEditor*>(frame.GetViews().front());
    QWidget* widget = editor ? ui::NativeWidget(editor->GetWnd()) : nullptr;
    EXPECT_NE(widget, nullptr) << "the options document opens no editor";
    if (!widget)
        return false;
    widget->show();
    QApplication::processEvents();
    EXPECT_FALSE(editor->IsModified()) << "a window just opened holds no change of the user's";
    action(*widget);
    if (withEditor)
        withEditor(*editor);
    const bool modified = editor->IsModified();
    frame.Close(); // the editor goes with its frame, before the options it edits
    return modified;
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

// The limit dialog's edits keep to their values' ranges (sigma 0 to 9, the
// entered centre and limits -10000 to 10000): OK with an entry outside
// keeps the dialog open and the stored value as it was.
TEST_F(SpcWindows, TheControlLimitDialogRefusesValuesOutsideTheirRange)
{
    struct SCase {
        unsigned choice;
        unsigned edit;
        const char* text;
    };
    const auto type = [](QDialog& dialog, unsigned id, const char* text) {
        auto* edit = Control<QLineEdit>(dialog, id);
        ASSERT_NE(edit, nullptr) << id;
        QApplication::setActiveWindow(&dialog);
        edit->setFocus();
        QApplication::processEvents();
        edit->setText(QString::fromUtf8(text));
        Q_EMIT edit->textEdited(edit->text());
    };
    const SCase cases[] = {
        {1247, 1249, "-2"}, {1247, 1249, "12"}, {1248, 1252, "20000"}, {1248, 1253, "-20000"}, {1236, 1240, "10001"}};
    for (const SCase& c : cases) {
        CSPCControlData data;
        bool stayedOpen = false;
        OnNextDialog(
            [&](QDialog& dialog) {
                Control<QRadioButton>(dialog, c.choice)->click();
                type(dialog, c.edit, c.text);
                Control<QPushButton>(dialog, ui::kIdOk)->click();
                stayedOpen = dialog.isVisible();
            },
            ui::kIdCancel);
        EXPECT_TRUE(data.Edit(1));
        EXPECT_TRUE(stayedOpen) << c.edit << " " << c.text;
        const CSPCControlData fresh;
        EXPECT_EQ(data.sigma, fresh.sigma) << c.text;
        EXPECT_EQ(data.upper, fresh.upper) << c.text;
        EXPECT_EQ(data.lower, fresh.lower) << c.text;
        EXPECT_EQ(data.centerValue, fresh.centerValue) << c.text;
    }
    // Inside the range OK takes the entry.
    CSPCControlData data;
    OnNextDialog(
        [&](QDialog& dialog) {
            Control<QRadioButton>(dialog, 1247)->click();
            type(dialog, 1249, "2.5");
        },
        ui::kIdOk);
    EXPECT_TRUE(data.Edit(1));
    EXPECT_EQ(data.limitKind, CSPCControlData::kSigmaLimits);
    EXPECT_DOUBLE_EQ(data.sigma, 2.5);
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
        CGasLibSPCOptFile file(GetSPCReportPrototypes(), &manager, CFileSpec(CStr::FromUtf8(dir.File("Lots.SPC"))),
                               accessvalue::kEdit);
        ASSERT_TRUE(file.IsAttached());
        CGasLibSPCOpt& options = file.GetOptions();
        options.GetVarList().AddId(108);
        options.GetVarList().AddId(120);
        auto& chart = dynamic_cast<CSPCGraphSet&>(*options.GetReportList().FindReport(3001));

        // The chart editor: a control chart of the BET area; the x variable
        // is off for a control chart.
        bool xEnabled = true, xAutoEnabled = true, yRangeBefore = true, yRangeAfter = false;
        std::string titleBefore, titleAfterChoice;
        // The order's label (1276) and the x variable's (1277) follow the
        // calculation: (order, x) enabled for a regression, then a control chart.
        std::vector<std::pair<bool, bool>> labels;
        OnNextDialog(
            [&](QDialog& dialog) {
                auto labelsNow = [&dialog] {
                    return std::pair{dialog.findChild<QWidget*>(QString::number(1276))->isEnabled(),
                                     dialog.findChild<QWidget*>(QString::number(1277))->isEnabled()};
                };
                Control<QRadioButton>(dialog, 1242)->click();
                labels.push_back(labelsNow());
                Control<QRadioButton>(dialog, 1243)->click();
                labels.push_back(labelsNow());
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
                dialog.grab().save(
                    QString::fromStdString(std::string(porosa_test::BuildDir()) + "/spc_chart_editor.png"));
            },
            ui::kIdOk);
        {
            CSPCGraphSetEditor editor(nullptr, chart);
            EXPECT_TRUE(editor.RunModal());
        }
        EXPECT_FALSE(xEnabled);
        EXPECT_FALSE(xAutoEnabled);
        EXPECT_EQ(labels, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}));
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
        EXPECT_FALSE(WithOptionsView(file, [](QWidget& view) {
            Control<QPushButton>(view, CGasLibSPCOptEditor::kAddSamples)->click();
        })) << "a cancelled choice changes nothing";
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
        EXPECT_TRUE(WithOptionsView(file, [&](QWidget& dialog) {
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
            header->textEdited(header->text());                      // as typing reports it
            QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason); // and leaving the field
            QApplication::sendEvent(header, &leave);
            // The table (first row) and the first chart ticked.
            auto* reports = Control<QListWidget>(dialog, CGasLibSPCOptEditor::kReportList);
            reports->item(0)->setCheckState(Qt::Checked);
            reports->item(1)->setCheckState(Qt::Checked);
            dialog.resize(620, dialog.height());
            dialog.grab().save(
                QString::fromStdString(std::string(porosa_test::BuildDir()) + "/spc_options_editor_new_file.png"));
        })) << "the window shows the changes";
        EXPECT_TRUE(options.IsReportSelected(3001));
        EXPECT_TRUE(options.IsReportSelected(3000));
        EXPECT_EQ(nameShown.toStdString(), "Lots");
        EXPECT_EQ(options.GetHeaderText(), u"Lot 42"_s);
        EXPECT_EQ(options.GetHeaderTextShown(), 1);
        EXPECT_EQ(options.GetReportDest().GetFileSpec().GetBaseName(), u"Lots"_s);
    }
    SetDocumentHost(nullptr);
}

// Two charts of equal content are told apart by a number: a chart made
// equal to another in its editor is numbered at once (its window's title),
// and Cancel takes the numbers back with the chart.
TEST_F(SpcWindows, AChartMadeEqualToAnotherIsNumberedAtOnce)
{
    test::TempDir dir("porosa-spc-equal");
    CFileManager manager{u"5135"_s, true};
    CPlainDocumentHost host{&manager};
    SetDocumentHost(&host);
    {
        CGasLibSPCOptFile file(GetSPCReportPrototypes(), &manager, CFileSpec(CStr::FromUtf8(dir.File("Equal.SPC"))),
                               accessvalue::kEdit);
        ASSERT_TRUE(file.IsAttached());
        CGasLibSPCOpt& options = file.GetOptions();
        options.GetVarList().AddId(108);
        options.AddSelectedReport(3001);
        options.AddSelectedReport(3002);
        auto& first = dynamic_cast<CSPCGraphSet&>(*options.GetReportList().FindReport(3001));
        auto& second = dynamic_cast<CSPCGraphSet&>(*options.GetReportList().FindReport(3002));
        first.yIds = {108, 0, 0};
        second.yIds = {0, 0, 0};
        options.NumberEqualGraphSets();
        const std::string plain = first.GetTitle().ToUtf8();
        for (const int ending : {ui::kIdOk, ui::kIdCancel}) {
            SCOPED_TRACE(ending == ui::kIdOk ? "OK" : "Cancel");
            second.yIds = {0, 0, 0};
            options.NumberEqualGraphSets();
            std::string titleWhileEqual;
            OnNextDialog(
                [&](QDialog& dialog) {
                    QComboBox* y = Control<QComboBox>(dialog, 1273);
                    const int bet = y->findText(QString::fromStdString(CGasLibSPCVariable(108).GetLabel(1).ToUtf8()));
                    ASSERT_GE(bet, 0);
                    y->setCurrentIndex(bet);
                    y->activated(bet);
                    titleWhileEqual = dialog.windowTitle().toStdString();
                },
                ending);
            CSPCGraphSetEditor editor(nullptr, second);
            EXPECT_EQ(editor.RunModal(), ending == ui::kIdOk);
            EXPECT_EQ(titleWhileEqual, plain + " 2");
            EXPECT_EQ(first.GetTitle().ToUtf8(), ending == ui::kIdOk ? plain + " 1" : plain);
        }
    }
    SetDocumentHost(nullptr);
}

TEST_F(SpcWindows, TheKindChoiceOffersTheKindsOfTheRegisteredGroups)
{
    CFileManager manager{u"5135"_s, true};
    manager.SetFileGroups(
        {SFileGroupEntry(0, u"5135", 2), SFileGroupEntry(0, u"5140", 6), SFileGroupEntry(0, u"5150", 4)});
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

// A variable taken out in the variable dialog no longer names the chart
// that plotted it: the window's report rows are titled as the options now
// are, at once.
TEST_F(SpcWindows, TheReportRowsFollowTheVariablesAtOnce)
{
    test::TempDir dir("porosa-spc-rows");
    CFileManager manager{u"5135"_s, true};
    CPlainDocumentHost host{&manager};
    SetDocumentHost(&host);
    {
        CGasLibSPCOptFile file(GetSPCReportPrototypes(), &manager, CFileSpec(CStr::FromUtf8(dir.File("Rows.SPC"))),
                               accessvalue::kEdit);
        ASSERT_TRUE(file.IsAttached());
        CGasLibSPCOpt& options = file.GetOptions();
        options.GetVarList().AddId(108);
        dynamic_cast<CSPCGraphSet&>(*options.GetReportList().FindReport(3001)).yIds = {108, 0, 0};
        // The dialog's answer: every variable taken out.
        CGasLibSPCVarList::SetEditor([](CGasLibSPCVarList& list) {
            list.SetDefaults();
            return true;
        });
        std::string before, after;
        EXPECT_TRUE(WithOptionsView(file, [&](QWidget& dialog) {
            auto* reports = Control<QListWidget>(dialog, CGasLibSPCOptEditor::kReportList);
            ASSERT_NE(reports, nullptr);
            before = reports->item(1)->text().toStdString();
            Control<QPushButton>(dialog, CGasLibSPCOptEditor::kVariables)->click();
            after = reports->item(1)->text().toStdString();
        }));
        EXPECT_NE(before.find(CGasLibSPCVariable(108).GetLabel(1).ToUtf8()), std::string::npos) << before;
        EXPECT_EQ(after.find(CGasLibSPCVariable(108).GetLabel(1).ToUtf8()), std::string::npos) << after;
    }
    InstallSPCWindows();
    SetDocumentHost(nullptr);
}

TEST_F(SpcWindows, TheOptionsEditorChoosesEveryChartSlot)
{
    test::TempDir dir("porosa-spc-slots");
    CFileManager manager{u"5135"_s, true};
    CPlainDocumentHost host{&manager};
    SetDocumentHost(&host);
    {
        CGasLibSPCOptFile file(GetSPCReportPrototypes(), &manager, CFileSpec(CStr::FromUtf8(dir.File("Slots.SPC"))),
                               accessvalue::kEdit);
        ASSERT_TRUE(file.IsAttached());
        CGasLibSPCOpt& options = file.GetOptions();
        options.AddSelectedReport(3001);
        int slots = 0;
        bool secondChecked = true;
        bool tableEditorShown = false;
        bool chartEditorShown = false;
        EXPECT_TRUE(WithOptionsView(file, [&](QWidget& dialog) {
            auto* reports = Control<QListWidget>(dialog, CGasLibSPCOptEditor::kReportList);
            ASSERT_NE(reports, nullptr);
            // The table's row, then one row per chart slot.
            slots = reports->count() - 1;
            ASSERT_EQ(reports->count(), 13);
            EXPECT_EQ(reports->item(0)->text().toStdString(), CStr(2323).ToUtf8());
            // A double click on the table's row opens the table's
            // editor; Edit on a chart's row that chart's editor.
            OnNextDialog([&](QDialog& table) { tableEditorShown = Control<QWidget>(table, CSPCTabularEditor::kList); },
                         ui::kIdCancel);
            reports->setCurrentRow(0);
            Q_EMIT reports->itemDoubleClicked(reports->item(0));
            OnNextDialog(
                [&](QDialog& chart) {
                    chartEditorShown = Control<QWidget>(chart, CSPCTabularEditor::kList) == nullptr &&
                                       chart.windowTitle() != dialog.windowTitle();
                },
                ui::kIdCancel);
            reports->setCurrentRow(2);
            Control<QPushButton>(dialog, CGasLibSPCOptEditor::kEditReport)->click();
            // Slot 12 on, slot 1 off.
            secondChecked = reports->item(12)->checkState() == Qt::Checked;
            reports->item(12)->setCheckState(Qt::Checked);
            EXPECT_EQ(reports->item(1)->checkState(), Qt::Checked);
            reports->item(1)->setCheckState(Qt::Unchecked);
            dialog.resize(620, dialog.height());
            dialog.grab().save(
                QString::fromStdString(std::string(porosa_test::BuildDir()) + "/spc_options_editor_slots.png"));
        })) << "the window shows the changes";
        EXPECT_EQ(slots, 12);
        EXPECT_TRUE(tableEditorShown);
        EXPECT_TRUE(chartEditorShown);
        EXPECT_FALSE(secondChecked);
        EXPECT_TRUE(options.IsReportSelected(3012));
        EXPECT_FALSE(options.IsReportSelected(3001));
        for (std::uint16_t id = 3002; id < 3012; ++id)
            EXPECT_FALSE(options.IsReportSelected(id)) << id;
    }
    SetDocumentHost(nullptr);
}

// A chart's fixed axis range keeps its minimum at or below its maximum: OK
// does not take 5 to 2, and takes 5 to 8 once the maximum is mended.
TEST_F(SpcWindows, AChartsFixedRangeKeepsItsMinimumAtOrBelowItsMaximum)
{
    test::TempDir dir("porosa-spc-range");
    CFileManager manager{u"5135"_s, true};
    CPlainDocumentHost host{&manager};
    SetDocumentHost(&host);
    {
        CGasLibSPCOptFile file(GetSPCReportPrototypes(), &manager, CFileSpec(CStr::FromUtf8(dir.File("Range.SPC"))),
                               accessvalue::kEdit);
        ASSERT_TRUE(file.IsAttached());
        auto& chart = dynamic_cast<CSPCGraphSet&>(*file.GetOptions().GetReportList().FindReport(3001));
        const auto type = [](QDialog& dialog, unsigned id, const char* text) {
            auto* edit = Control<QLineEdit>(dialog, id);
            ASSERT_NE(edit, nullptr) << id;
            QApplication::setActiveWindow(&dialog);
            edit->setFocus();
            QApplication::processEvents();
            edit->setText(QString::fromUtf8(text));
            Q_EMIT edit->textEdited(edit->text());
        };
        bool stayedOpen = false;
        OnNextDialog(
            [&](QDialog& dialog) {
                Control<QCheckBox>(dialog, 1326)->click(); // graph 1: a fixed range
                type(dialog, 1324, "5");
                type(dialog, 1325, "2");
                Control<QPushButton>(dialog, ui::kIdOk)->click();
                stayedOpen = dialog.isVisible();
                type(dialog, 1325, "8");
            },
            ui::kIdOk);
        {
            CSPCGraphSetEditor editor(nullptr, chart);
            EXPECT_TRUE(editor.RunModal());
        }
        EXPECT_TRUE(stayedOpen) << "OK does not take a minimum above the maximum";
        EXPECT_FALSE(chart.yAxes[0].IsAutomatic());
        EXPECT_DOUBLE_EQ(chart.yAxes[0].minimum.GetValue(), 5.0);
        EXPECT_DOUBLE_EQ(chart.yAxes[0].maximum.GetValue(), 8.0);
    }
    SetDocumentHost(nullptr);
}

// Options from another SPC file (the options-file combo): the editor shows
// what the chosen file holds at once and OK keeps it under the edited
// file's own name; a file that does not read leaves the options as they
// were and says why. Edit Samples (greyed while the list is empty) drops
// the unticked entries and sets the whole-folder switch; Cancel there
// changes nothing.
// An SPC options file of another instrument model's group is refused with
// the program's group named; the options stay as they were.
TEST_F(SpcWindows, TheOptionsEditorRefusesAnotherModelsOptionsFile)
{
    test::TempDir dir("porosa-spc-foreign");
    CFileManager manager{u"5135"_s, true};
    CPlainDocumentHost host{&manager};
    SetDocumentHost(&host);
    {
        const CFileSpec foreignPath(CStr::FromUtf8(dir.File("Foreign.SPC")));
        {
            CGasLibSPCOptFile foreign(GetSPCReportPrototypes(), &manager, foreignPath, accessvalue::kEdit);
            ASSERT_TRUE(foreign.IsAttached());
            foreign.GetOptions().HeaderTextRef() = u"theirs"_s;
            ASSERT_TRUE(foreign.SaveAs(CFileSpec()));
            foreign.GetSubsetFile()->SetAttribute(0, u"9140"_s);
            ASSERT_TRUE(foreign.GetSubsetFile()->Commit());
        }
        CGasLibSPCOptFile file(GetSPCReportPrototypes(), &manager, CFileSpec(CStr::FromUtf8(dir.File("Ours.SPC"))),
                               accessvalue::kEdit);
        ASSERT_TRUE(file.IsAttached());
        file.GetOptions().HeaderTextRef() = u"ours"_s;
        const std::size_t before = CLogger::Instance().GetQueue().size();
        EXPECT_FALSE(WithOptionsView(
            file, [](QWidget&) {},
            [&](CGasLibSPCOptEditor& editor) { EXPECT_FALSE(editor.LoadOptionsFrom(foreignPath)); }))
            << "nothing taken, nothing changed";
        EXPECT_EQ(file.GetOptions().HeaderTextRef(), u"ours"_s);
        const auto queue = CLogger::Instance().GetQueue();
        ASSERT_EQ(queue.size(), before + 1);
        EXPECT_EQ(queue.back().text, (FormatFromResource(1401) % u"5135"_s).Str());

        // A file that names no group belongs to none: refused naming it.
        const CFileSpec noGroupPath(CStr::FromUtf8(dir.File("NoGroup.SPC")));
        {
            CGasLibSPCOptFile noGroup(GetSPCReportPrototypes(), &manager, noGroupPath, accessvalue::kEdit);
            ASSERT_TRUE(noGroup.IsAttached());
            noGroup.GetOptions().HeaderTextRef() = u"nobody's"_s;
            ASSERT_TRUE(noGroup.SaveAs(CFileSpec()));
            noGroup.GetSubsetFile()->SetAttribute(0, CStr());
            ASSERT_TRUE(noGroup.GetSubsetFile()->Commit());
        }
        ASSERT_FALSE(file.GetFileGroupName().IsEmpty());
        EXPECT_FALSE(WithOptionsView(
            file, [](QWidget&) {},
            [&](CGasLibSPCOptEditor& editor) { EXPECT_FALSE(editor.LoadOptionsFrom(noGroupPath)); }));
        EXPECT_EQ(file.GetOptions().HeaderTextRef(), u"ours"_s);
        const auto after = CLogger::Instance().GetQueue();
        ASSERT_EQ(after.size(), before + 2);
        EXPECT_EQ(after.back().text, (FormatFromResource(1418) % u"NoGroup.SPC"_s % CStr()).Str());
    }
    SetDocumentHost(nullptr);
}

TEST_F(SpcWindows, TheOptionsEditorTakesAnotherFilesOptionsAndEditsTheSampleEntries)
{
    test::TempDir dir("porosa-spc-load");
    CFileManager manager{u"5135"_s, true};
    CPlainDocumentHost host{&manager};
    SetDocumentHost(&host);
    {
        const CFileSpec modelPath(CStr::FromUtf8(dir.File("Model.SPC")));
        {
            CGasLibSPCOptFile model(GetSPCReportPrototypes(), &manager, modelPath, accessvalue::kEdit);
            ASSERT_TRUE(model.IsAttached());
            CGasLibSPCOpt& options = model.GetOptions();
            options.HeaderTextRef() = u"Lot 42"_s;
            options.HeaderTextShownRef() = 1;
            options.AddSelectedReport(3000);
            for (const char* name : {"A.SMP", "B.SMP", "C.SMP"})
                options.GetSampleList().AddPath(CFileSpec(CStr::FromUtf8(dir.File(name))));
            ASSERT_TRUE(model.SaveAs(CFileSpec()));
        }
        ASSERT_TRUE(test::WriteFileBytes(dir.File("Broken.SPC"), "not an options file"));
        CGasLibSPCOptFile file(GetSPCReportPrototypes(), &manager, CFileSpec(CStr::FromUtf8(dir.File("Lots.SPC"))),
                               accessvalue::kEdit);
        ASSERT_TRUE(file.IsAttached());
        // The SPC folder's files of the group, as the file manager lists them.
        const CStr group = file.GetFileGroupName();
        CFileSelectComboField::SetRowLister([&](const CFileSpec&, std::vector<SFileAttributeRow>& rows) {
            rows.clear();
            for (const char* name : {"Model.SPC", "Broken.SPC"}) {
                SFileAttributeRow row;
                row.fileName = CStr::FromUtf8(name);
                row.folder = CStr::FromUtf8(dir.Path() + "/");
                row.description = CStr::FromUtf8(name);
                row.groupName = group;
                rows.push_back(row);
            }
            return 0;
        });
        const std::size_t messagesBefore = CLogger::Instance().GetQueue().size();
        bool editGreyedAtFirst = false, editEnabledAfterLoad = false, tableChecked = false;
        std::string headerAtOpen = "?", headerAfterBroken, headerShown, countShown, countAfterEdit;
        std::size_t messagesAtOpen = 0;
        const auto choose = [](QWidget& dialog, const char* name) {
            auto* combo = Control<QComboBox>(dialog, CROBaseEditor::kOptionsFileCombo);
            const int at = combo ? combo->findText(name) : -1;
            ASSERT_GE(at, 0) << name;
            combo->setCurrentIndex(at);
            combo->activated(at);
        };
        EXPECT_TRUE(WithOptionsView(file, [&](QWidget& dialog) {
            editGreyedAtFirst = !Control<QPushButton>(dialog, CGasLibSPCOptEditor::kEditSamples)->isEnabled();
            // Listing the files loads none of them.
            headerAtOpen = Control<QLineEdit>(dialog, CROBaseEditor::kHeaderText)->text().toStdString();
            messagesAtOpen = CLogger::Instance().GetQueue().size();
            choose(dialog, "Broken.SPC");
            headerAfterBroken = Control<QLineEdit>(dialog, CROBaseEditor::kHeaderText)->text().toStdString();
            choose(dialog, "Model.SPC");
            headerShown = Control<QLineEdit>(dialog, CROBaseEditor::kHeaderText)->text().toStdString();
            tableChecked = Control<QListWidget>(dialog, CGasLibSPCOptEditor::kReportList)->item(0)->checkState() ==
                           Qt::Checked;
            countShown = Control<QLabel>(dialog, CGasLibSPCOptEditor::kSampleCount)->text().toStdString();
            auto* edit = Control<QPushButton>(dialog, CGasLibSPCOptEditor::kEditSamples);
            editEnabledAfterLoad = edit->isEnabled();
            // Cancel in the entries: nothing changes.
            OnNextDialog(
                [](QDialog& entries) {
                    Control<QListWidget>(entries, CSPCSampleListEditor::kList)->item(0)->setCheckState(Qt::Unchecked);
                },
                ui::kIdCancel);
            edit->click();
            // B unticked, the whole folder switched on.
            OnNextDialog(
                [](QDialog& entries) {
                    auto* list = Control<QListWidget>(entries, CSPCSampleListEditor::kList);
                    ASSERT_EQ(list->count(), 3);
                    list->item(1)->setCheckState(Qt::Unchecked);
                    Control<QCheckBox>(entries, CSPCSampleListEditor::kWholeFolder)->click();
                    entries.grab().save(
                        QString::fromStdString(std::string(porosa_test::BuildDir()) + "/spc_sample_entries.png"));
                },
                ui::kIdOk);
            edit->click();
            countAfterEdit = Control<QLabel>(dialog, CGasLibSPCOptEditor::kSampleCount)->text().toStdString();
        })) << "the window shows the changes";
        CFileSelectComboField::SetRowLister(nullptr);
        EXPECT_TRUE(editGreyedAtFirst) << "no entries to edit in a new file";
        EXPECT_EQ(headerAtOpen, "");
        EXPECT_EQ(messagesAtOpen, messagesBefore);
        EXPECT_EQ(headerAfterBroken, "") << "a file that does not read is not taken";
        EXPECT_GT(CLogger::Instance().GetQueue().size(), messagesAtOpen) << "and the user is told why";
        EXPECT_EQ(headerShown, "Lot 42");
        EXPECT_TRUE(tableChecked);
        EXPECT_EQ(countShown, (FormatFromText(u"%s: %d") % CStr(3742) % 3).Str().ToUtf8());
        EXPECT_TRUE(editEnabledAfterLoad);
        EXPECT_EQ(countAfterEdit, (FormatFromText(u"%s: %d") % CStr(3742) % 2).Str().ToUtf8());
        const CGasLibSPCOpt& options = file.GetOptions();
        EXPECT_EQ(options.GetHeaderText(), u"Lot 42"_s);
        EXPECT_TRUE(options.IsReportSelected(3000));
        ASSERT_EQ(options.GetSampleList().GetPaths().size(), 2u);
        EXPECT_EQ(options.GetSampleList().GetPaths()[0].GetFileName(), u"A.SMP"_s);
        EXPECT_EQ(options.GetSampleList().GetPaths()[1].GetFileName(), u"C.SMP"_s);
        EXPECT_EQ(options.GetSampleList().GetWholeFolder(), 1);
        EXPECT_EQ(file.GetFileSpec().GetFileName(), u"Lots.SPC"_s) << "the edited file keeps its own name";
    }
    SetDocumentHost(nullptr);
}

// The sample choice is the series: what the user chose replaces the list
// (a wrong sample leaves it at the next choice, a repeated one counts
// once). The dialog opens in the folder the user last chose samples from,
// not the series' own, and its check box takes every sample of the folder
// it shows instead.
TEST_F(SpcWindows, ChoosingSamplesReplacesTheSeriesAndTheFolderSwitchIsInTheDialog)
{
    test::TempDir dir("porosa-spc-samples");
    test::TempDir last("porosa-spc-last");
    CFileManager manager{u"5135"_s, true};
    CPlainDocumentHost host{&manager};
    SetDocumentHost(&host);
    CFileSubsystem files(u"5135");
    files.InitDirectoryKinds();
    SetFileSubsystem(&files);
    {
        const CStr lastFolder = CStr::FromUtf8(last.File(""));
        files.GetSelectorInfoForFileKind(1).SetFolder(lastFolder);
        for (const char* name : {"L1.SMP", "L2.SMP"})
            ASSERT_TRUE(test::WriteFileBytes(last.File(name), "sample"));
        CGasLibSPCOptFile file(GetSPCReportPrototypes(), &manager, CFileSpec(CStr::FromUtf8(dir.File("Series.SPC"))),
                               accessvalue::kEdit);
        ASSERT_TRUE(file.IsAttached());
        CSPCSampleList& list = file.GetOptions().GetSampleList();
        const CStr folder = CStr::FromUtf8(dir.File(""));
        list.SetPaths({CFileSpec(folder + u"A.SMP"_s), CFileSpec(folder + u"B.SMP"_s)});
        bool whole = false;
        std::vector<CStr> startedIn;
        bool switchOffered = false;
        CFileSelector::SetDialogRunner([&](CFileSelector& selector, std::vector<CStr>& chosen) {
            startedIn.push_back(selector.GetFolder());
            switchOffered = selector.GetFolderSwitch() != nullptr;
            if (whole && selector.GetFolderSwitch()) {
                *selector.GetFolderSwitch() = 1;
                chosen = {lastFolder + u"*.SMP"_s};
            } else {
                chosen = {folder + u"B.SMP"_s, folder + u"C.SMP"_s, folder + u"B.SMP"_s};
            }
            return CFileSelector::kChosen;
        });
        std::vector<std::string> names, wholeNames;
        EXPECT_TRUE(WithOptionsView(file, [&](QWidget& dialog) {
            EXPECT_EQ(Control<QCheckBox>(dialog, 1398), nullptr) << "the switch is the dialog's, not the editor's";
            Control<QPushButton>(dialog, CGasLibSPCOptEditor::kAddSamples)->click();
            for (const CFileSpec& path : list.GetPaths())
                names.push_back(path.GetFileName().ToUtf8());
            whole = true;
            Control<QPushButton>(dialog, CGasLibSPCOptEditor::kAddSamples)->click();
            for (const CFileSpec& path : list.GetPaths())
                wholeNames.push_back(path.GetFileName().ToUtf8());
        })) << "the window shows the changes";
        CFileSelector::SetDialogRunner({});
        ASSERT_EQ(startedIn.size(), 2u);
        EXPECT_EQ(startedIn[0], lastFolder) << "the folder last chosen, not the series' folder";
        EXPECT_TRUE(switchOffered);
        EXPECT_EQ(names, (std::vector<std::string>{"B.SMP", "C.SMP"}));
        EXPECT_EQ(wholeNames, (std::vector<std::string>{"L1.SMP", "L2.SMP"}));
        EXPECT_EQ(list.GetWholeFolder(), 1);
        // The report files go beside the first sample.
        EXPECT_TRUE(CFileSpec(file.GetOptions().GetReportDest().GetFileSpec().GetFolder() + u"x"_s)
                        .IsSamePathAs(CFileSpec(lastFolder + u"x"_s)));
    }
    SetFileSubsystem(nullptr);
    SetDocumentHost(nullptr);
}

// At the size it opens with, an editor shows its fields whole: they may
// scroll up and down when the dialog is taller than the smallest screen,
// never sideways. The options editor, the chart editor (its combos list the
// variables by their labels) and the variable dialog, with pictures.
TEST_F(SpcWindows, TheEditorsOpenWithoutASidewaysScrollBar)
{
    test::TempDir dir("porosa-spc-width");
    CFileManager manager{u"5135"_s, true};
    CPlainDocumentHost host{&manager};
    SetDocumentHost(&host);
    {
        CGasLibSPCOptFile file(GetSPCReportPrototypes(), &manager, CFileSpec(CStr::FromUtf8(dir.File("Width.SPC"))),
                               accessvalue::kEdit);
        ASSERT_TRUE(file.IsAttached());
        CGasLibSPCOpt& options = file.GetOptions();
        for (std::uint16_t id : {100, 101, 102, 103, 104, 108, 120, 130, 135})
            options.GetVarList().AddId(id);
        auto& chart = dynamic_cast<CSPCGraphSet&>(*options.GetReportList().FindReport(3001));
        // The options editor is the view of the file's window, at the size
        // it opens with.
        bool optionsSideways = true;
        WithOptionsView(file, [&](QWidget& view) {
            optionsSideways = false;
            for (const QScrollArea* area : view.findChildren<QScrollArea*>())
                optionsSideways = optionsSideways || area->horizontalScrollBar()->isVisible();
            view.grab().save(
                QString::fromStdString(std::string(porosa_test::BuildDir()) + "/spc_options_editor_default.png"));
        });
        EXPECT_FALSE(optionsSideways);
        const struct {
            const char* picture;
            std::function<void()> open;
        } editors[] = {
            {"spc_chart_editor_default.png", [&] { CSPCGraphSetEditor(nullptr, chart).RunModal(); }},
            {"spc_variables_default.png", [&] { CGLSPCOptionsEditor(nullptr, options.GetVarList()).RunModal(); }},
        };
        for (const auto& editor : editors) {
            SCOPED_TRACE(editor.picture);
            bool opened = false, sideways = true;
            OnNextDialog(
                [&](QDialog& dialog) {
                    QApplication::processEvents();
                    opened = true;
                    sideways = false;
                    for (const QScrollArea* area : dialog.findChildren<QScrollArea*>())
                        sideways = sideways || area->horizontalScrollBar()->isVisible();
                    dialog.grab().save(
                        QString::fromStdString(std::string(porosa_test::BuildDir()) + "/" + editor.picture));
                },
                ui::kIdCancel);
            editor.open();
            EXPECT_TRUE(opened);
            EXPECT_FALSE(sideways);
        }
    }
    SetDocumentHost(nullptr);
}

// The options editor at the size it opens with and on the smallest screen
// the program serves: every report choice shows without scrolling the list,
// and the run button carries its whole caption.
TEST_F(SpcWindows, TheOptionsEditorShowsEveryReportChoiceAndTheRunButtonsWholeCaption)
{
    test::TempDir dir("porosa-spc-rows");
    CFileManager manager{u"5135"_s, true};
    CPlainDocumentHost host{&manager};
    SetDocumentHost(&host);
    {
        CGasLibSPCOptFile file(GetSPCReportPrototypes(), &manager, CFileSpec(CStr::FromUtf8(dir.File("Rows.SPC"))),
                               accessvalue::kEdit);
        ASSERT_TRUE(file.IsAttached());
        WithOptionsView(file, [&](QWidget& view) {
            QWidget* window = view.window();
            const struct {
                const char* picture;
                QSize size; // empty: as the window opens
            } sizes[] = {{"spc_options_editor_rows_default.png", QSize()},
                         {"spc_options_editor_rows_1024.png", QSize(1024, 768)}};
            for (const auto& size : sizes) {
                SCOPED_TRACE(size.picture);
                if (!size.size.isEmpty())
                    window->resize(size.size);
                QApplication::processEvents();
                view.grab().save(QString::fromStdString(std::string(porosa_test::BuildDir()) + "/" + size.picture));
                auto* list = Control<QListWidget>(view, CGasLibSPCOptEditor::kReportList);
                ASSERT_NE(list, nullptr);
                ASSERT_EQ(list->count(), 1 + static_cast<int>(CGasLibSPCOptEditor::kChartSlots));
                for (int row = 0; row < list->count(); ++row)
                    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(row))))
                        << "row " << row << " (" << list->item(row)->text().toStdString() << ") hides below the list";
                EXPECT_FALSE(list->verticalScrollBar()->isVisible());
                // The taller list pushes the fields below it down.
                auto* edit = Control<QPushButton>(view, CGasLibSPCOptEditor::kEditReport);
                ASSERT_NE(edit, nullptr);
                EXPECT_LE(list->mapTo(&view, QPoint(0, list->height())).y(), edit->mapTo(&view, QPoint(0, 0)).y())
                    << "the list overlaps the button below it";
                auto* run = Control<QPushButton>(view, CGasLibSPCOptEditor::kRunReport);
                ASSERT_NE(run, nullptr);
                EXPECT_EQ(run->text().toStdString(), CStr(1734).ToUtf8());
                EXPECT_GE(run->width(), run->sizeHint().width()) << "the caption is clipped";
            }
        });
    }
    SetDocumentHost(nullptr);
}

// The logo picture of SPC reports is chosen in the image file dialog, as on
// a sample's report options: the button follows the logo box, a cancelled
// choice changes nothing and a chosen file becomes the logo the field shows.
TEST_F(SpcWindows, TheOptionsEditorChoosesTheLogoPicture)
{
    test::TempDir dir("porosa-spc-logo");
    CFileManager manager{u"5135"_s, true};
    CPlainDocumentHost host{&manager};
    SetDocumentHost(&host);
    {
        CGasLibSPCOptFile file(GetSPCReportPrototypes(), &manager, CFileSpec(CStr::FromUtf8(dir.File("Logo.SPC"))),
                               accessvalue::kEdit);
        ASSERT_TRUE(file.IsAttached());
        CGasLibSPCOpt& options = file.GetOptions();
        options.SetLogo(0, u"old.emf"_s, options.GetLogoHeight(), options.GetLogoWidth());
        options.HeaderTextShownRef() = 0;
        const CStr picture = CStr::FromUtf8(dir.File("Lab.EMF"));
        const struct {
            bool choose;
            const char* logoAfter; // null: the chosen picture
        } cases[] = {{false, "old.emf"}, {true, nullptr}};
        for (const auto& c : cases) {
            CFileSelector::SetDialogRunner([&](CFileSelector&, std::vector<CStr>& chosen) {
                if (!c.choose)
                    return CFileSelector::kCancelled;
                chosen = {picture};
                return CFileSelector::kChosen;
            });
            bool offAtFirst = true, onWithTheBox = false;
            QString shown;
            const bool modified = WithOptionsView(file, [&](QWidget& view) {
                auto* image = Control<QPushButton>(view, CROBaseEditor::kLogoImage);
                ASSERT_NE(image, nullptr);
                offAtFirst = !image->isEnabled();
                // The header text, likewise, only while its box is ticked.
                EXPECT_FALSE(Control<QLineEdit>(view, CROBaseEditor::kHeaderText)->isEnabled());
                auto* logoShown = Control<QCheckBox>(view, CROBaseEditor::kLogoShown);
                logoShown->click();
                onWithTheBox = image->isEnabled();
                image->click();
                shown = Control<QLineEdit>(view, CROBaseEditor::kLogoText)->text();
                // The logo's size is in inches, named beside each value.
                for (const int unit : {1200, 1212}) {
                    auto* label = view.findChild<QLabel*>(QString::number(unit));
                    ASSERT_NE(label, nullptr) << unit;
                    EXPECT_EQ(label->text().toStdString(), "in") << unit;
                }
            });
            CFileSelector::SetDialogRunner({});
            const CStr expected = c.logoAfter ? CStr::FromUtf8(c.logoAfter) : picture;
            EXPECT_TRUE(offAtFirst) << c.choose;
            EXPECT_TRUE(onWithTheBox) << c.choose;
            EXPECT_EQ(options.GetLogoFile(), expected) << c.choose;
            EXPECT_EQ(shown.toStdString(), expected.ToUtf8()) << c.choose;
            // The logo box's click marks the window changed in both cases.
            EXPECT_TRUE(modified) << c.choose;
            options.SetLogo(0, u"old.emf"_s, options.GetLogoHeight(), options.GetLogoWidth());
        }
    }
    SetDocumentHost(nullptr);
}

namespace {

// The chart editor's variable boxes list the options' variables by their
// list label, the no-variable entry first, in list order, with the chart's
// own choice marked; a choice the list no longer holds marks none.
TEST_F(SpcWindows, TheVariableBoxesListTheOptionsVariablesAndMarkTheChartsChoice)
{
    test::TempDir dir("porosa-spc-ui");
    CFileManager manager{u"5135"_s, true};
    CPlainDocumentHost host{&manager};
    SetDocumentHost(&host);
    {
        CGasLibSPCOptFile file(GetSPCReportPrototypes(), &manager, CFileSpec(CStr::FromUtf8(dir.File("Boxes.SPC"))),
                               accessvalue::kEdit);
        ASSERT_TRUE(file.IsAttached());
        CGasLibSPCOpt& options = file.GetOptions();
        options.GetVarList().AddId(120);
        options.GetVarList().AddId(108);
        auto& chart = dynamic_cast<CSPCGraphSet&>(*options.GetReportList().FindReport(3001));
        chart.yIds[0] = 108;
        chart.yIds[1] = 131; // not in the list
        std::vector<std::string> entries;
        QString first, second;
        OnNextDialog(
            [&](QDialog& dialog) {
                QComboBox* y = Control<QComboBox>(dialog, 1273);
                for (int i = 0; i < y->count(); ++i)
                    entries.push_back(y->itemText(i).toStdString());
                first = y->currentText();
                second = Control<QComboBox>(dialog, 1274)->currentText();
            },
            ui::kIdCancel);
        {
            CSPCGraphSetEditor editor(nullptr, chart);
            EXPECT_FALSE(editor.RunModal());
        }
        EXPECT_EQ(entries, (std::vector<std::string>{CStr(2101).ToUtf8(), CGasLibSPCVariable(120).GetLabel(1).ToUtf8(),
                                                     CGasLibSPCVariable(108).GetLabel(1).ToUtf8()}));
        EXPECT_EQ(first.toStdString(), CGasLibSPCVariable(108).GetLabel(1).ToUtf8());
        EXPECT_TRUE(second.isEmpty()) << second.toStdString();
        EXPECT_EQ(chart.yIds[1], 131) << "Cancel keeps the unlisted choice";
    }
    SetDocumentHost(nullptr);
}

} // namespace
