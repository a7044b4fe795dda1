// The report-pressures button of the options editors in the running
// program: the synthetic sample opened with File > Open, its Report Options
// tab, a report's row and Edit; the editor's button (11020, or 11017 on the
// Langmuir form, whose dialog adds the interpolation list) opens the
// report's pressures dialog over the sample's points. Cancel leaves the
// report's range; OK with a new upper bound stores it in the sample's report
// options. Pictures: program_report_pressures_langmuir.png,
// program_report_pressures_bjh.png in the build folder. And the fill menu of
// the sample's target-pressure table (program_target_table_filled.png).

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

#include "app/CDocFrame.h"
#include "calc/CDFTModelList.h"
#include "conditions_ui/CGasAdsAnalysisCondEditor.h"
#include "conditions_ui/CGasAdsPressTableEditor.h"
#include "conditions_ui/CPTable.h"
#include "forms/CKVCheckListBoxField.h"
#include "forms/CKVGridField.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/framework_ui/CReportPressuresDialog.h"
#include "reports/framework_ui/CReportPressuresDialogBET.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework_ui/EditReportPressures.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize_ui/CDFTModelSpecEdit.h"
#include "reports/poresize_ui/CDFTRegularizationEdit.h"
#include "reports/poresize_ui/CDFTReportEditor.h"
#include "sample/CGasAdsSample.h"
#include "sample/SampleParts.h"

namespace {

// The report-pressures button of an editor in a child window of the
// sample's frame: a form control, or a Qt button of that object name in a
// widget editor. Empty when the child has none.
std::function<void()> PressuresButtonIn(CContainer* window, unsigned id)
{
    if (window == nullptr)
        return {};
    Editor* editor = window->GetEditors().empty() ? nullptr : window->GetEditors().front();
    if (auto* frame = dynamic_cast<CDocFrame*>(window); editor == nullptr && frame && !frame->GetViewList().empty())
        editor = frame->GetViewList().front();
    if (auto* view = dynamic_cast<CWidgetEditorView*>(editor)) {
        QPointer<QAbstractButton> b = view->GetWidget()->findChild<QAbstractButton*>(QString::number(id));
        if (b.isNull())
            return {};
        return [b]() {
            if (!b.isNull())
                b->click();
        };
    }
    ui::IControl* control = editor && editor->GetWnd() ? editor->GetWnd()->FindControl(id) : nullptr;
    if (control == nullptr)
        return {};
    return [control]() { control->Click(); };
}

struct SDialogSeen {
    bool opened = false;
    bool interpolation = false;
    double upperShown = -1;
    QString title;
};

// Answers the next modal dialog: notes what it shows, saves its picture
// when asked, types the upper bound when given one and ends with OK, else
// cancels.
void AnswerPressuresDialog(SDialogSeen& seen, const char* upper, const std::string& picture, int tries = 50)
{
    QTimer::singleShot(tries == 50 ? 0 : 20, [&seen, upper, picture, tries]() {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) {
            // Not open yet: look again a little later.
            if (tries > 0)
                AnswerPressuresDialog(seen, upper, picture, tries - 1);
            return;
        }
        auto* field = dialog->findChild<QLineEdit*>(QString::number(CReportPressuresDialog::kUpper));
        seen.opened = field != nullptr;
        seen.title = dialog->windowTitle();
        seen.interpolation =
            dialog->findChild<QAbstractButton*>(QString::number(CReportPressuresDialogBET::kInterpolate)) != nullptr;
        if (field != nullptr)
            seen.upperShown = field->text().toDouble();
        if (!picture.empty())
            dialog->grab().save(QString::fromStdString(progtest::OutputFile(picture)));
        if (upper != nullptr && field != nullptr) {
            field->setText(QString::fromUtf8(upper));
            Q_EMIT field->textEdited(field->text());
            QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(field, &leave);
            dialog->findChild<QAbstractButton*>(QString::number(ui::kIdOk))->click();
        } else {
            dialog->findChild<QAbstractButton*>(QString::number(ui::kIdCancel))->click();
        }
    });
}

} // namespace

TEST(ProgramReportPressuresButtons, EveryOptionsEditorOpensTheReportsPressuresDialog)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1400, 1000});
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
        CReportOptionsBase* options = page->GetOptions();
        ASSERT_NE(options, nullptr);

        struct SCase {
            std::uint16_t report;
            unsigned button;
            bool interpolation; // the dialog has the interpolation list
            const char* picture;
        };
        const SCase cases[] = {
            {ReportID::kLangmuir, kReportPressuresButtonInterp, true, "program_report_pressures_langmuir.png"},
            {ReportID::kTemkin, kReportPressuresButton, false, ""},
            {ReportID::kFreundlich, kReportPressuresButton, false, ""},
            {ReportID::kFPlot, kReportPressuresButton, false, ""},
            {ReportID::kTPlot, kReportPressuresButton, false, ""},
            {ReportID::kAlphaS, kReportPressuresButton, false, ""},
            {ReportID::kBJHAdsorption, kReportPressuresButton, false, "program_report_pressures_bjh.png"},
            {ReportID::kDHDesorption, kReportPressuresButton, false, ""},
            {ReportID::kHorvathKawazoe, kReportPressuresButton, false, ""},
            {ReportID::kMP, kReportPressuresButton, false, ""},
            {ReportID::kDubinin, kReportPressuresButton, false, ""},
            {ReportID::kDFTPoreSize, kReportPressuresButton, false, "program_report_pressures_dft.png"},
            {ReportID::kDFTSurfaceEnergy, kReportPressuresButton, false, ""},
            {ReportID::kDFTDualModel, kReportPressuresButton, false, ""},
        };
        // The DFT options form offers only the installed models for the
        // sample's gas and bath temperature (the program ships others).
        auto* dftType = dynamic_cast<CDFTReportType*>(options->GetReportList().FindReport(ReportID::kDFTPoreSize));
        ASSERT_NE(dftType, nullptr);
        auto* ownSample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(ownSample, nullptr);
        const double bath = ownSample->GetGasAdsCollectedData()->GetAnalysisTemperature();
        const CStr gas = ownSample->GetAdsorptiveData()->GetAdsorptiveName();
        ASSERT_GT(bath, 0.0);
        ASSERT_FALSE(gas.IsEmpty());
        // Beside the shipped model, one of its kind for argon at 87 K.
        ASSERT_GE(CDFTModelList::Instance().GetCount(), 1u);
        {
            auto argon = std::make_unique<CDFTModelSpec>(CDFTModelList::Instance().GetAt(0));
            argon->identifier = u"Argon at 87 K"_s;
            argon->gas = u"Ar"_s;
            argon->bathTemperature = 87.3;
            CDFTModelList::Instance().Add(std::move(argon));
        }
        std::map<std::uint16_t, std::function<void()>> opened;
        int children = docFrame->GetChildCount();
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.report);
            int row = -1;
            for (int r = 0; page->PositionOfRow(r) >= 0; ++r)
                if (options->GetReportList().GetAt(static_cast<std::uint16_t>(page->PositionOfRow(r)))->GetReportId() ==
                    c.report)
                    row = r;
            ASSERT_GE(row, 0) << "the report is not listed";
            auto* type = dynamic_cast<CReportType*>(options->GetReportList().FindReport(c.report));
            ASSERT_NE(type, nullptr);
            // The list names a report by its display name (the pore-size
            // reports' full titles), the pressures dialog by its short name.
            EXPECT_EQ(page->GetReportListField()->GetItemText(row).ToUtf8(), type->GetDisplayName().ToUtf8());
            page->GetReportListField()->SetSelection(row, true);
            page->OnRowSelected(row);
            ui::IControl* edit = page->GetWnd()->FindControl(CGasAdsReportOptEditor::kEditReport);
            ASSERT_NE(edit, nullptr);
            ASSERT_TRUE(edit->IsEnabled()) << "no editor for the report";
            edit->Click();
            progtest::Settle(loop);
            // The Edit button adds the report's editor as the frame's newest
            // child window.
            ASSERT_GT(docFrame->GetChildCount(), children) << "the Edit button opened no window";
            children = docFrame->GetChildCount();
            std::function<void()> button = PressuresButtonIn(docFrame->GetChildWindow(children - 1), c.button);
            ASSERT_TRUE(button) << "the editor has no report-pressures button " << c.button;
            opened[c.report] = button;
            if (c.report == ReportID::kDFTPoreSize) {
                CContainer* child = docFrame->GetChildWindow(children - 1);
                auto* view = child->GetEditors().empty()
                                 ? nullptr
                                 : dynamic_cast<CWidgetEditorView*>(child->GetEditors().front());
                ASSERT_NE(view, nullptr);
                auto* form = dynamic_cast<CDFTReportEditor*>(view->GetWidget());
                ASSERT_NE(form, nullptr);
                QComboBox* models = form->GetModelChooser()->GetModelChoice();
                const CDFTModelList& installed = CDFTModelList::Instance();
                const std::size_t ofKind = installed.OfferedEntries(installed.GetAt(0), false, 0.0, CStr()).size();
                ASSERT_GT(ofKind, static_cast<std::size_t>(models->count()))
                    << "every installed model of the kind is offered, whatever the sample's gas and temperature";
                for (int i = 0; i < models->count(); ++i) {
                    const int entry = models->itemData(i).toInt();
                    ASSERT_GE(entry, 0) << "no model suits the sample";
                    const CDFTModelSpec& model = installed.GetAt(static_cast<std::size_t>(entry));
                    EXPECT_TRUE(model.GasMatches(gas) && model.BathTemperatureMatches(bath))
                        << model.identifier.ToUtf8();
                }
                // Undo, as closing the window without saving runs it: an
                // item switched off and another regularization come back.
                auto* items = form->findChild<QListWidget*>(QStringLiteral("dftSubReports"));
                ASSERT_NE(items, nullptr);
                ASSERT_EQ(dftType->items[0].IsSelected() ? 1 : 0, 1);
                const int entry = static_cast<int>(dftType->regularization.index);
                items->item(0)->setCheckState(Qt::Unchecked);
                form->GetRegularizationEdit()->SelectEntry(entry == 3 ? 4 : 3);
                ASSERT_EQ(dftType->items[0].IsSelected() ? 1 : 0, 0);
                ASSERT_NE(static_cast<int>(dftType->regularization.index), entry);
                ASSERT_TRUE(view->HasUndoState());
                view->Undo();
                EXPECT_EQ(dftType->items[0].IsSelected() ? 1 : 0, 1) << "Undo left the item switched off";
                EXPECT_EQ(static_cast<int>(dftType->regularization.index), entry) << "Undo left the regularization";
                EXPECT_EQ(items->item(0)->checkState(), Qt::Checked) << "the form shows what was undone";
                EXPECT_EQ(form->GetRegularizationEdit()->GetChoice()->currentIndex(), entry);
            }

            // Cancel: the range stays.
            const double upper = type->GetPressureRange().GetMaximum();
            SDialogSeen seen;
            AnswerPressuresDialog(seen, nullptr, c.picture);
            button();
            progtest::Settle(loop);
            EXPECT_TRUE(seen.opened) << "the button opened no pressures dialog";
            EXPECT_EQ(seen.title.toStdString(), type->GetName().ToUtf8());
            EXPECT_EQ(seen.interpolation, c.interpolation);
            EXPECT_EQ(type->GetPressureRange().GetMaximum(), upper);
        }

        // OK on the t-plot form: the new bound is in the sample's options.
        auto* tplot = dynamic_cast<CReportType*>(options->GetReportList().FindReport(ReportID::kTPlot));
        ASSERT_NE(tplot, nullptr);
        ASSERT_TRUE(tplot->GetPressureRange().IsRelative());
        ASSERT_TRUE(opened[ReportID::kTPlot]);
        SDialogSeen seen;
        AnswerPressuresDialog(seen, "0.27", "");
        opened[ReportID::kTPlot]();
        progtest::Settle(loop);
        ASSERT_TRUE(seen.opened);
        EXPECT_NEAR(tplot->GetPressureRange().GetMaximum(), 0.27, 1e-9);
        EXPECT_TRUE(docFrame->IsModified()) << "the changed range leaves the sample unmodified";
        // The DFT fit's range too, from its own form.
        auto* dft = dynamic_cast<CReportType*>(options->GetReportList().FindReport(ReportID::kDFTPoreSize));
        ASSERT_NE(dft, nullptr);
        ASSERT_TRUE(opened[ReportID::kDFTPoreSize]);
        SDialogSeen dftSeen;
        AnswerPressuresDialog(dftSeen, "0.45", "");
        opened[ReportID::kDFTPoreSize]();
        progtest::Settle(loop);
        ASSERT_TRUE(dftSeen.opened);
        EXPECT_NEAR(dft->GetPressureRange().GetMaximum(), 0.45, 1e-9);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// The target-pressure table of a new sample's conditions (File > New
// Sample, the conditions page's Target Pressures button): the fill menu on
// an increment cell copies that cell's value into every row.
TEST(ProgramReportPressuresButtons, TheTargetTablesFillMenuFillsAColumn)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1400, 1000});
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        auto* docFrame =
            frame->GetContainers().empty() ? nullptr : dynamic_cast<CDocFrame*>(frame->GetContainers().back());
        ASSERT_NE(docFrame, nullptr) << "File > New Sample opened no frame";
        docFrame->SetPresentation(1);
        progtest::Settle(loop);
        CGasAdsAnalysisCondEditor* conditions = nullptr;
        for (Editor* view : docFrame->GetViewList())
            if (auto* c = dynamic_cast<CGasAdsAnalysisCondEditor*>(view))
                conditions = c;
        ASSERT_NE(conditions, nullptr) << "the full view shows no conditions page";
        ui::IControl* targets = conditions->GetWnd() ? conditions->GetWnd()->FindControl(11505) : nullptr;
        ASSERT_NE(targets, nullptr) << "no Target Pressures button";
        auto* page = dynamic_cast<CGasAdsPressTableEditor*>(conditions->OpenTargetTable());
        progtest::Settle(loop);
        ASSERT_NE(page, nullptr) << "the target table did not open";
        CPTable* grid = page->GetGrid();
        ASSERT_EQ(grid->GetKind(), CPTable::kTarget);
        ASSERT_FALSE(grid->AreCellsReadOnly()) << "the sample's conditions are locked";
        // Two more rows, as the Append button adds them.
        while (grid->GetRowCount() < 3)
            ASSERT_TRUE(grid->AppendRow());
        const int column = grid->IncrementColumn();
        grid->GetGrid()->EditCellAsUser(0, column, u"0.05"_s);
        const CStr first = grid->GetCellText(0, column);
        ASSERT_NE(first, grid->GetCellText(1, column)) << "the typed increment did not stay";
        grid->runMenu = [](QMenu&) { return static_cast<unsigned>(CPTable::kCmdCopyAll); };
        ASSERT_TRUE(grid->GetGrid()->RequestContextMenu(0, column));
        progtest::Settle(loop);
        for (int r = 0; r < grid->GetRowCount(); ++r)
            EXPECT_EQ(grid->GetCellText(r, column), first) << "row " << r;
        EXPECT_TRUE(page->IsModified());
        ui::IWindow* w = page->GetWnd();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->SaveImage(progtest::OutputFile("program_target_table_filled.png")));
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
