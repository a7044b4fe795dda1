// The report-pressures dialogs of the options editors over a real sample
// (offscreen widgets): the points with one report's check column, the
// pressure range, the BET report's interpolation pressures and their
// standard surface-area sets.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTableWidget>

#include "foundation/QuantityTypes.h"
#include <QTimer>

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions/CPressureTable.h"
#include "foundation/COptionKeyNotify.h"
#include "forms/CKVGridField.h"
#include "forms/CKVNumericEditField.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportOptionsPart.h"
#include "reports/framework_ui/CReportInterpTableSubEditor.h"
#include "reports/framework_ui/CReportPressuresDialog.h"
#include "reports/framework_ui/CReportPressuresDialogBET.h"
#include "reports/framework_ui/CReportPressuresSubEdit.h"
#include "reports/framework_ui/EditReportPressures.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "sample/SampleFixture.h"
#include "support/QtTestApp.h"

namespace {

// Drives the modal report-pressures dialogs from inside their own event loop, then checks what
// reached the stored marks, ranges and settings. SetUp builds a sample with five adsorption points
// and a BET report. Each dialog run queues a zero-delay timer before the blocking call; its
// callback works the controls and closes the dialog with OK or Cancel. The assertions after the
// call read the stored data, not the widgets. Control and Click find something only while a dialog
// is the active modal widget. The last test passes no point table and edits a range of its own.
class ReportPressuresDialog : public test::SampleFixture {
protected:
    // The parts are installed before NewSample so that the sample has the options and
    // collected-data parts the casts below ask for. The isotherm report types must be in place
    // before MakeGasAdsReportType is called for BET.
    void SetUp() override
    {
        test::EnsureQtApp();
        RegisterGasAdsSubsetFactories(false);
        InstallConditionsParts();
        InstallCollectedDataParts();
        InstallReportOptionsParts();
        test::SampleFixture::SetUp();
        InstallIsothermReportTypes();
        sample = NewSample("pressures.SMP");
        part = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(part, nullptr);
        collected = dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData());
        ASSERT_NE(collected, nullptr);
        // Five adsorption points; the table's bits: 0 the isotherm, 1 BET.
        CGasCollPressTable& table = collected->GetPressureTable();
        // Each relative pressure is the absolute one divided by 760: 38 / 760 = 0.05 and 304 / 760
        // = 0.4.
        ASSERT_TRUE(table.SetPoints({38, 76, 152, 228, 304}, {0.05, 0.1, 0.2, 0.3, 0.4}, {1, 2, 3, 4, 5},
                                    {1, 2, 3, 4, 5}, 4));
        // A report's position in this list is its bit number in the row flags. The dialog's check
        // column is 3 plus that bit, so BET has bit 1 and column 4.
        table.Rows().SetReportList({ReportID::kIsotherm, ReportID::kBET});
        table.GetAt(2).SetFlag(0, true); // the isotherm leaves point 2 out
        // The options' BET report type is the real one (a list built before
        // the report types were installed holds a stand-in).
        CReportListBase& list = part->GetOptions().GetReportList();
        // BET must already be in the list here, since its index goes straight to RemoveAt. The old
        // entry goes before the new one is added, so FindReport can only meet the new one.
        list.RemoveAt(static_cast<std::uint16_t>(list.IndexOfReport(ReportID::kBET)));
        // release() gives up the clone's ownership to the list, so nothing here may delete it.
        list.Add(MakeGasAdsReportType(ReportID::kBET)->Clone(&part->GetOptions()).release());
        bet = dynamic_cast<CBETReportType*>(list.FindReport(ReportID::kBET));
        ASSERT_NE(bet, nullptr);
        bet->GetPressureRange().Set(0.05, 0.3, 1);
    }
    void TearDown() override
    {
        // The sample goes first, while the fixture and the factories it was made with are still in
        // place. From here on part, collected and bet must not be used.
        sample.reset();
        test::SampleFixture::TearDown();
        SetSamplePartFactories({});
        ClearSubsetFactories();
        ui::ProcessEvents();
    }
    // The control of that id in the dialog on top (widgets are named by
    // their control ids).
    template <typename W>
    static W* Control(unsigned id)
    {
        // Null comes back both when no modal dialog is open and when the id belongs to a widget of
        // another type than W.
        QWidget* dialog = QApplication::activeModalWidget();
        return dialog != nullptr ? dialog->findChild<W*>(QString::number(id)) : nullptr;
    }
    static void Click(unsigned id)
    {
        auto* button = Control<QAbstractButton>(id);
        ASSERT_NE(button, nullptr) << id;
        // Qt ignores click() on a disabled button, so a click that should have an effect also
        // needs the button enabled.
        button->click();
    }
    bool Bit(int row, int bit) const
    {
        // Reads the sample's own table, so after the dialog has closed this shows what was really
        // written back. A set bit means the report leaves the point out.
        return collected->GetPressureTable().GetAt(static_cast<std::uint16_t>(row)).TestFlag(
            static_cast<std::uint16_t>(bit));
    }

    // Owns everything the three raw pointers below refer to; they are borrowed from its parts.
    std::unique_ptr<CGasAdsSample> sample;
    CSampleReportOptions* part = nullptr;
    CGasAdsCollectedData* collected = nullptr;
    CBETReportType* bet = nullptr;
};

// Cancel runs first on purpose of order: it must leave the marks as SetUp made them, and the OK
// pass then starts from the same state, because both passes share one sample.
TEST_F(ReportPressuresDialog, OkWritesOnlyTheReportsMarksBackAndCancelChangesNothing)
{
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        bool checked = false;
        // The timer has to be queued before EditReportPressures, which blocks until the dialog
        // closes. A failed ASSERT leaves only this callback, so the checked flag tells the test
        // body whether the callback got as far as closing the dialog.
        QTimer::singleShot(0, [&]() {
            QWidget* active = QApplication::activeModalWidget();
            ASSERT_NE(active, nullptr);
            auto* table = active->findChild<QTableWidget*>();
            ASSERT_NE(table, nullptr);
            // Points, their pressures and quantities, and of the check
            // columns only BET's.
            EXPECT_EQ(table->rowCount(), 5);
            EXPECT_TRUE(table->isColumnHidden(3)) << "the isotherm's column shows";
            EXPECT_FALSE(table->isColumnHidden(4)) << "BET's column is hidden";
            // The measured pressure and the quantity name the units they
            // are shown in.
            const auto heading = [&](int column) {
                QTableWidgetItem* item = table->horizontalHeaderItem(column);
                return item ? item->text().toStdString() : std::string();
            };
            // The unit text is trimmed because the heading is searched for the unit directly
            // between parentheses, where a stray blank would break the match.
            const std::string pressureUnit = CStr(DPressureAbs().GetUnitsText()).Trim().ToUtf8();
            const std::string quantityUnit = CStr(DVolumeAds().GetUnitsText()).Trim().ToUtf8();
            EXPECT_NE(heading(0).find("(" + pressureUnit + ")"), std::string::npos) << heading(0);
            EXPECT_NE(heading(2).find("(" + quantityUnit + ")"), std::string::npos) << heading(2);
            EXPECT_EQ(heading(2).find(CStr(5068).ToUtf8()), std::string::npos) << heading(2);
            // "Leave out all", then point 0 used again by its check box.
            Click(CReportPressuresSubEdit::kLeaveOutAll);
            table->item(0, 4)->setCheckState(Qt::Unchecked);
            checked = true;
            Click(ok ? ui::kIdOk : ui::kIdCancel);
        });
        const bool accepted = EditReportPressures(*bet, nullptr);
        EXPECT_TRUE(checked);
        EXPECT_EQ(accepted, ok);
        for (int row = 0; row < 5; ++row) {
            // After OK the BET bit is set for rows 1 to 4 and clear for row 0, whose box was
            // unchecked again. After Cancel it is clear for all five rows.
            EXPECT_EQ(Bit(row, 1), ok && row != 0) << row;
            EXPECT_EQ(Bit(row, 0), row == 2) << "another report's mark changed, row " << row;
        }
    }
}

// "Use all" takes every point back into the opening report, also those
// it left out before the dialog opened; the other reports' marks stay.
TEST_F(ReportPressuresDialog, UseAllTakesEveryPointBackIntoTheOpeningReportOnly)
{
    CGasCollPressTable& points = collected->GetPressureTable();
    // Points 1 and 3 start out excluded from BET, while point 2 is excluded only from the
    // isotherm, so clearing the wrong bit would show up in the final loop.
    points.GetAt(1).SetFlag(1, true);
    points.GetAt(3).SetFlag(1, true);
    points.GetAt(2).SetFlag(0, true);
    bool clicked = false;
    QTimer::singleShot(0, [&]() {
        auto* table = QApplication::activeModalWidget()->findChild<QTableWidget*>();
        ASSERT_NE(table, nullptr);
        // Row and point indexes agree, and a checked box stands for a set bit, that is, a point
        // left out.
        EXPECT_EQ(table->item(1, 4)->checkState(), Qt::Checked) << "the stored mark shows";
        Click(CReportPressuresSubEdit::kUseAll);
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(table->item(row, 4)->checkState(), Qt::Unchecked) << row;
        clicked = true;
        Click(ui::kIdOk);
    });
    EXPECT_TRUE(EditReportPressures(*bet, nullptr));
    EXPECT_TRUE(clicked);
    for (int row = 0; row < 5; ++row) {
        EXPECT_FALSE(Bit(row, 1)) << row;
        EXPECT_EQ(Bit(row, 0), row == 2) << "another report's mark changed, row " << row;
    }
}

// Covers two things: the switch that enables the preset button and is stored on OK, and the
// merging of a standard set into a list, tested on an editor without running a dialog.
TEST_F(ReportPressuresDialog, TheInterpolationListFollowsItsSwitchAndTakesTheStandardSets)
{
    bet->UseTable() = 0;
    // The last pressure is out of order, 0.15 after 0.2, and OK still closes the dialog with true.
    bet->PressureTable() = {0.05, 0.2, 0.15};
    QTimer::singleShot(0, [&]() {
        auto* presets = Control<QAbstractButton>(CReportInterpTableSubEditor::kPresets);
        ASSERT_NE(presets, nullptr);
        EXPECT_FALSE(presets->isEnabled()) << "switch off";
        Click(CReportPressuresDialogBET::kInterpolate);
        // The click takes effect at once, so the new state can be checked without returning to the
        // event loop.
        EXPECT_TRUE(presets->isEnabled());
        Click(ui::kIdOk);
    });
    ASSERT_TRUE(EditReportPressures(*bet, nullptr));
    EXPECT_EQ(bet->UseTable(), 1);

    // The standard sets go into the leading ascending run only.
    CPressureTable list;
    for (double v : {0.05, 0.2, 0.15}) {
        CPressureData row;
        // Value index 1 holds the pressure; the read-back loop below uses the same index.
        row.ValueAt(1) = v;
        list.Append(row);
    }
    CMessageFormDlg host(nullptr, CReportPressuresDialogBET::kTemplate);
    // The editor works on the list through this pointer, so the rows that InsertPreset adds can be
    // read from the list directly.
    auto* editor = new CReportInterpTableSubEditor(&list, &host, CPTable::kInterpRelative);
    // The return value is the number of rows added: 0.08 and 0.14 land between 0.05 and 0.2, and
    // three rows become five. The run ends at 0.2, so 0.15 keeps its place at the end.
    EXPECT_EQ(editor->InsertPreset(2), 2u);
    std::vector<double> values;
    for (std::uint16_t i = 0; i < list.GetCount(); ++i)
        values.push_back(list.GetAt(i).ValueAtConst(1));
    EXPECT_EQ(values, (std::vector<double>{0.05, 0.08, 0.14, 0.2, 0.15}));
    // An empty list's shown first row gives way to the set.
    list.Clear();
    EXPECT_EQ(editor->InsertPreset(3), 5u);
    // Five rows added and five rows counted mean that no blank row remains beside the set.
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_DOUBLE_EQ(list.GetAt(0).ValueAtConst(1), 0.06);
}

// The null passed in place of a point table disables the grid and its buttons, but the range
// fields stay usable.
TEST_F(ReportPressuresDialog, WithoutPointsTheGridIsDisabledAndOnlyOkTakesTheRange)
{
    RegisterReportPressuresTemplates();
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        CPressureRange range;
        // The last argument, 0, makes the range absolute; IsRelative must still be false after
        // either way of closing.
        range.Set(10.0, 500.0, 0);
        CReportPressuresDialog dialog(nullptr, CReportPressuresDialog::kTemplate, nullptr, ReportID::kBET, u"BET"_s,
                                      range, false);
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = dialog.GetWnd();
            ASSERT_NE(w, nullptr);
            EXPECT_FALSE(w->FindControl(CReportPressuresSubEdit::kGrid)->IsEnabled());
            EXPECT_FALSE(w->FindControl(CReportPressuresSubEdit::kUseAll)->IsEnabled());
            auto* upper = dynamic_cast<CKVNumericEditField<double>*>(dialog.FindField(CReportPressuresDialog::kUpper));
            ASSERT_NE(upper, nullptr);
            upper->SetText(u"600"_s);
            // The typed text is committed before the button is clicked, so OK finds 600 as the
            // field's value.
            upper->CommitChange();
            w->FindControl(ok ? ui::kIdOk : ui::kIdCancel)->Click();
        });
        EXPECT_EQ(dialog.RunModal(), ok);
        // The range is made anew in each pass, so Cancel must keep 500 and OK must replace it with
        // 600, whatever the order of the passes.
        EXPECT_DOUBLE_EQ(range.GetMaximum(), ok ? 600.0 : 500.0);
        EXPECT_FALSE(range.IsRelative());
    }
}

} // namespace
