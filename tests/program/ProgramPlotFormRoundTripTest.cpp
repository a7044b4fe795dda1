// A pore-size plot's options as a user sets them, read back where a
// specialist reads them: the synthetic sample opened with File > Open, BJH
// adsorption ticked on its Report Options page and opened with Edit, plot 1
// opened from the output list. With radii in nm chosen in Options > Units
// the form shows the stored range in those units; the range typed into it
// (largest pore first, so the axis runs reversed) is what the sample
// keeps, and the sample frame's Report button then draws exactly those
// ends, reversed, in the same units; the Horvath-Kawazoe plot form the
// same in the length unit alone. Picture:
// program_bjh_plot_form_round_trip.png (the form as typed).

#include "ProgramSampleSupport.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "forms/CKVButtonField.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/CBJHPlotData.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize_ui/CBJHEditor.h"
#include "reports/poresize_ui/CBJHPlotEditor.h"
#include "reports/poresize_ui/CHKEditor.h"
#include "reports/poresize_ui/HKPlotEditor.h"
#include "reports/viewer_ui/CReportFrameWin.h"

#include <cstdlib>
#include <string>

namespace plotroundtrip {

// The length unit and pore dimension a test chooses, put back afterwards
// as Options > Units would.
struct SUnitsBack {
    std::int16_t length = units::Length.GetActiveUnit();
    std::int16_t dimension = units::BJHPoreDim.GetActiveUnit();
    ~SUnitsBack()
    {
        units::Length.SetActiveUnit(length);
        NotifyUnitChanged(units::Length, length);
        units::BJHPoreDim.SetActiveUnit(dimension);
        NotifyUnitChanged(units::BJHPoreDim, dimension);
    }
};

void Choose(const CUnitCategory& category, std::int16_t code)
{
    ASSERT_TRUE(const_cast<CUnitCategory&>(category).SetActiveUnit(code));
    NotifyUnitChanged(category, code);
}

double Shown(ui::IWindow& form, unsigned id)
{
    return std::strtod(form.FindControl(id)->GetText().ToUtf8().c_str(), nullptr);
}

void TypeInto(ui::IWindow& form, unsigned id, const char16_t* text)
{
    ui::IControl* edit = form.FindControl(id);
    ASSERT_NE(edit, nullptr) << id;
    ASSERT_TRUE(edit->IsEnabled()) << id;
    edit->ReplaceTextAsUser(CStr(text));
    edit->SendFocus(false);
}

// The last graph of the newest report frame's pages whose name starts
// with the text given.
CReportGraphData* LastGraphOf(const std::string& prefix, std::string& names)
{
    CReportGraphData* found = nullptr;
    CReportModel& document = *GetOpenReportFrames().back()->GetDocument();
    for (std::size_t r = 0; r < document.GetReportCount(); ++r) {
        CReportTypeData* report = document.GetReportAt(r);
        names += "\n  " + report->GetName().ToUtf8();
        if (report->GetName().ToUtf8().rfind(prefix, 0) != 0)
            continue;
        for (const auto& node : report->GetItemList().Nodes())
            if (auto* g = dynamic_cast<CReportGraphData*>(node.element))
                found = g;
    }
    return found;
}

} // namespace plotroundtrip

TEST(ProgramPlotFormRoundTrip, ABJHPlotRangeTypedInRadiiInNmIsKeptAndDrawnReversedInThoseUnits)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        plotroundtrip::SUnitsBack back;
        plotroundtrip::Choose(units::Length, 0);      // nm
        plotroundtrip::Choose(units::BJHPoreDim, 30); // radius
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(progtest::TickReports(*page, {ReportID::kBJHAdsorption}));
        const int row = progtest::RowOfReport(*page, ReportID::kBJHAdsorption);
        auto* bjh = dynamic_cast<CBJHBaseReportType*>(
            page->GetOptions()->GetReportList().GetAt(static_cast<std::uint16_t>(page->PositionOfRow(row))));
        ASSERT_NE(bjh, nullptr);
        // Stored before the form opens: only plot 1, x fixed from 20 to
        // 2000 Å of diameter (1 to 100 nm of radius), y automatic.
        for (std::size_t i = 0; i < bjh->itemSwitches.size(); ++i)
            bjh->itemSwitches[i] = i == 1 ? 1 : 0;
        CBJHPlotData& plot = bjh->plotSettings[0];
        plot.kind = kBJHCumulativeVolume;
        plot.overlay = kBJHOverlayNone;
        plot.xAuto = 0;
        plot.minimum.x = 20.0;
        plot.maximum.x = 2000.0;
        plot.yAuto = 1;

        page->GetReportListField()->OnControlSelChanged(row);
        ASSERT_TRUE(page->OpenSelectedReport()) << "the Edit button opened nothing";
        progtest::Settle(loop);
        const int child = docFrame->FindChildIndex(bjh->GetResourceId());
        ASSERT_GE(child, 0);
        auto* editor = dynamic_cast<CBJHEditor*>(docFrame->GetChild(child)->FindViewByTemplate(bjh->GetResourceId()));
        ASSERT_NE(editor, nullptr);
        Editor* opened = editor->OpenOutputEditor(1);
        progtest::Settle(loop);
        ASSERT_NE(dynamic_cast<CBJHPlotEditor*>(opened), nullptr);
        ui::IWindow* form = opened->GetWnd();
        ASSERT_NE(form, nullptr);

        // It opens on the stored values, in the units chosen.
        EXPECT_EQ(form->FindControl(CBJHPlotEditor::kXAuto)->GetCheck(), 0);
        EXPECT_DOUBLE_EQ(plotroundtrip::Shown(*form, CBJHPlotEditor::kXMin), 1.0);
        EXPECT_DOUBLE_EQ(plotroundtrip::Shown(*form, CBJHPlotEditor::kXMax), 100.0);
        EXPECT_EQ(form->FindControl(CBJHPlotEditor::kYAuto)->GetCheck(), 1);

        // The x-axis choice names what the graph draws: linear, as stored.
        EXPECT_EQ(form->FindControl(CBJHPlotEditor::kXLinear)->GetText(), u"Linear"_s);
        EXPECT_EQ(form->FindControl(CBJHPlotEditor::kXLogarithmic)->GetText(), u"Logarithmic"_s);
        EXPECT_EQ(form->FindControl(CBJHPlotEditor::kXLinear)->GetCheck(), 1);
        form->FindControl(CBJHPlotEditor::kXLogarithmic)->Click();
        EXPECT_EQ(plot.logX, 1);

        // The user's range: 50 nm down to 2 nm of radius, y from 0 to 0.5.
        plotroundtrip::TypeInto(*form, CBJHPlotEditor::kXMin, u"50");
        plotroundtrip::TypeInto(*form, CBJHPlotEditor::kXMax, u"2");
        form->FindControl(CBJHPlotEditor::kYAuto)->Click();
        plotroundtrip::TypeInto(*form, CBJHPlotEditor::kYMin, u"0");
        plotroundtrip::TypeInto(*form, CBJHPlotEditor::kYMax, u"0.5");
        progtest::Settle(loop);
        EXPECT_TRUE(form->SaveImage(progtest::OutputFile("program_bjh_plot_form_round_trip.png")));
        // Kept as diameters in Å: 50 nm of radius is 1000 Å of diameter.
        EXPECT_DOUBLE_EQ(plot.minimum.x, 1000.0);
        EXPECT_DOUBLE_EQ(plot.maximum.x, 40.0);
        EXPECT_EQ(plot.yAuto, 0);
        EXPECT_DOUBLE_EQ(plot.maximum.y, 0.5);

        const std::size_t open = GetOpenReportFrames().size();
        ASSERT_NE(docFrame->GetReportButton(), nullptr);
        docFrame->GetReportButton()->OnClicked();
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), open + 1) << "the Report button opened no report frame";
        std::string names;
        CReportGraphData* graph = plotroundtrip::LastGraphOf("BJH Adsorption", names);
        ASSERT_NE(graph, nullptr) << names;
        const CRSGraphAxisData* x = graph->FindAxis(1);
        const CRSGraphAxisData* y = graph->FindAxis(2);
        ASSERT_NE(x, nullptr);
        ASSERT_NE(y, nullptr);
        EXPECT_EQ(x->autoMin, 0);
        EXPECT_EQ(x->autoMax, 0);
        EXPECT_DOUBLE_EQ(x->minimum, 2.0);
        EXPECT_DOUBLE_EQ(x->maximum, 50.0);
        EXPECT_EQ(x->scaleOption & 1, 1) << "typed largest first, the axis is drawn reversed";
        EXPECT_EQ(x->linear, 0) << "the choice reading Logarithmic draws a logarithmic axis";
        EXPECT_EQ(y->autoMin, 0);
        EXPECT_DOUBLE_EQ(y->minimum, 0.0);
        EXPECT_DOUBLE_EQ(y->maximum, 0.5);
        // The changed options are the sample's: saved, the program closes
        // without asking.
        EXPECT_NE(docFrame->Save(false), 0);
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}

// The Horvath-Kawazoe plot form: pore widths in the length unit alone (no
// radius choice), typed in nm widest first, kept in Å and drawn reversed.
TEST(ProgramPlotFormRoundTrip, AnHKPlotRangeTypedInNmIsKeptAndDrawnReversedInNm)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        plotroundtrip::SUnitsBack back;
        plotroundtrip::Choose(units::Length, 0);      // nm
        plotroundtrip::Choose(units::BJHPoreDim, 30); // radius: not the HK widths' business
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(progtest::TickReports(*page, {ReportID::kHorvathKawazoe}));
        const int row = progtest::RowOfReport(*page, ReportID::kHorvathKawazoe);
        auto* hk = dynamic_cast<CHKReportType*>(
            page->GetOptions()->GetReportList().GetAt(static_cast<std::uint16_t>(page->PositionOfRow(row))));
        ASSERT_NE(hk, nullptr);
        // Only plot 1, the cumulative volume, x fixed from 5 to 20 Å.
        hk->reportSwitches = {0, 1, 0, 0};
        HKPlotData& plot = hk->plots[0];
        plot.kind = eHKCumulativeVolume;
        plot.overlay = eHKNone;
        plot.xAuto = 0;
        plot.minimum.x = 5.0;
        plot.maximum.x = 20.0;
        plot.yAuto = 1;

        page->GetReportListField()->OnControlSelChanged(row);
        ASSERT_TRUE(page->OpenSelectedReport()) << "the Edit button opened nothing";
        progtest::Settle(loop);
        const int child = docFrame->FindChildIndex(hk->GetResourceId());
        ASSERT_GE(child, 0);
        auto* editor = dynamic_cast<CHKEditor*>(docFrame->GetChild(child)->FindViewByTemplate(hk->GetResourceId()));
        ASSERT_NE(editor, nullptr);
        Editor* opened = editor->OpenOutputEditor(1);
        progtest::Settle(loop);
        ASSERT_NE(dynamic_cast<HKPlotEditor*>(opened), nullptr);
        ui::IWindow* form = opened->GetWnd();
        ASSERT_NE(form, nullptr);

        EXPECT_DOUBLE_EQ(plotroundtrip::Shown(*form, CPoreSizePlotEditor::kXMin), 0.5);
        EXPECT_DOUBLE_EQ(plotroundtrip::Shown(*form, CPoreSizePlotEditor::kXMax), 2.0);
        plotroundtrip::TypeInto(*form, CPoreSizePlotEditor::kXMin, u"3");
        plotroundtrip::TypeInto(*form, CPoreSizePlotEditor::kXMax, u"0.4");
        form->FindControl(CPoreSizePlotEditor::kYAuto)->Click();
        plotroundtrip::TypeInto(*form, CPoreSizePlotEditor::kYMin, u"0");
        plotroundtrip::TypeInto(*form, CPoreSizePlotEditor::kYMax, u"0.3");
        progtest::Settle(loop);
        EXPECT_DOUBLE_EQ(plot.minimum.x, 30.0);
        EXPECT_DOUBLE_EQ(plot.maximum.x, 4.0);
        EXPECT_DOUBLE_EQ(plot.maximum.y, 0.3);

        const std::size_t open = GetOpenReportFrames().size();
        ASSERT_NE(docFrame->GetReportButton(), nullptr);
        docFrame->GetReportButton()->OnClicked();
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), open + 1) << "the Report button opened no report frame";
        std::string names;
        CReportGraphData* graph = plotroundtrip::LastGraphOf(hk->GetName().ToUtf8(), names);
        ASSERT_NE(graph, nullptr) << hk->GetName().ToUtf8() << names;
        const CRSGraphAxisData* x = graph->FindAxis(1);
        const CRSGraphAxisData* y = graph->FindAxis(2);
        ASSERT_NE(x, nullptr);
        ASSERT_NE(y, nullptr);
        EXPECT_DOUBLE_EQ(x->minimum, 0.4);
        EXPECT_DOUBLE_EQ(x->maximum, 3.0);
        EXPECT_EQ(x->scaleOption & 1, 1);
        EXPECT_EQ(y->autoMin, 0);
        EXPECT_DOUBLE_EQ(y->maximum, 0.3);
        EXPECT_NE(docFrame->Save(false), 0);
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}
