// The Langmuir, Temkin, reference-isotherm, validation, f-plot, Freundlich
// and summary options editors and the Langmuir interactive editor on real
// widgets (offscreen): limits, enable rules, optional controls, the
// reference sample, select all and none, the check dialog's Cancel, and a
// dragged fit range stored in base units.

#include <gtest/gtest.h>

#include <QDir>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "datafiles/CFileSpec.h"
#include "forms/CContainer.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVField.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/QuantityTypes.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/framework_ui/CSummaryPassFailEditor.h"
#include "reports/framework_ui/ReportOptionsEditorRegistry.h"
#include "reports/isotherm/CFPlotReportType.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/framework/InteractiveEditorRegistry.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/CManuIsothermReport.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/CTemkinReportType.h"
#include "reports/isotherm/CValidationReportType.h"
#include "reports/isotherm/SurfaceAreaTestData.h"
#include "reports/editors_ui/CReportGraphRangeWin.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CReportModel.h"
#include "reports/isotherm_ui/CFPlotEditor.h"
#include "reports/isotherm_ui/CFreundlichEditor.h"
#include "reports/isotherm_ui/CLangmuirEditor.h"
#include "reports/isotherm_ui/CLangmuirInteractiveEditor.h"
#include "reports/isotherm_ui/CManuIsothermEditor.h"
#include "reports/isotherm_ui/CSummaryEditor.h"
#include "reports/isotherm_ui/CTemkinEditor.h"
#include "reports/isotherm_ui/CValidationEditor.h"
#include "reports/isotherm_ui/IsothermFamilyEditorsInstall.h"
#include "support/QtTestApp.h"
#include "support/TestPaths.h"

namespace {

std::string IsoEditorArtefactDir()
{
    const std::string folder = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_isotherm_ui";
    QDir().mkpath(QString::fromStdString(folder));
    return folder;
}

// The width of an edit field beside its text: frame and margins.
constexpr int kEditFrame = 8;

class IsothermOptionEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        RegisterIsothermFamilyEditorTemplates();
    }
    // Types the text into a field and commits it, as the user leaving it.
    static void Type(CKVIEditor& editor, unsigned id, const char16_t* text)
    {
        ui::IControl* c = editor.GetWnd()->FindControl(id);
        ASSERT_NE(c, nullptr) << id;
        c->SendFocus(true);
        c->ReplaceTextAsUser(CStr(text));
        c->SendFocus(false);
    }
    static bool Enabled(CKVIEditor& editor, unsigned id)
    {
        ui::IControl* c = editor.GetWnd()->FindControl(id);
        return c != nullptr && c->IsEnabled();
    }
    static bool Checked(CKVIEditor& editor, unsigned id)
    {
        auto* check = dynamic_cast<CKVCheckField*>(editor.FindField(id));
        return check != nullptr && check->IsChecked();
    }
    static void Click(CKVIEditor& editor, unsigned id) { editor.GetWnd()->FindControl(id)->Click(); }
    // A copy of a registered template without some controls, under a new id.
    static int TemplateWithout(int id, int newId, std::initializer_list<unsigned> removed)
    {
        ui::SDialogTemplate t = *ui::FindDialogTemplate(id);
        t.id = newId;
        std::erase_if(t.controls, [&](const ui::SControlTemplate& c) {
            return std::find(removed.begin(), removed.end(), c.id) != removed.end();
        });
        ui::RegisterDialogTemplate(t);
        return newId;
    }
    CContainer host{u"Options"_s};
};

TEST_F(IsothermOptionEditors, LangmuirLimitsAndPlotSwitches)
{
    CLangmuirReportType type;
    type.TransformPlotItem() = 0;
    CLangmuirEditor editor(5113, type, &host);
    // The plot switch opens the overlay and scale checks; clearing automatic
    // x opens the x range.
    EXPECT_FALSE(Enabled(editor, 11046));
    EXPECT_FALSE(Enabled(editor, 11032));
    Click(editor, 11014);
    EXPECT_EQ(type.TransformPlotItem(), 1);
    EXPECT_TRUE(Enabled(editor, 11046));
    EXPECT_TRUE(Enabled(editor, 11032));
    EXPECT_FALSE(Enabled(editor, 11034));
    Click(editor, 11032);
    EXPECT_TRUE(Enabled(editor, 11034));
    Click(editor, 11033);

    Type(editor, 11036, u"-100000");
    EXPECT_DOUBLE_EQ(type.TransformPlot().minimum.y, 0.0) << "refused";
    EXPECT_TRUE(editor.HasErrors());
    Type(editor, 11036, u"-99999.999");
    EXPECT_DOUBLE_EQ(type.TransformPlot().minimum.y, -99999.999);
    EXPECT_TRUE(editor.GetWnd()->SaveImage(IsoEditorArtefactDir() + "/langmuir-options.png"));
}

TEST_F(IsothermOptionEditors, TemkinExtraSwitchesOnlyWithTheirControls)
{
    CTemkinReportType type;
    type.ExtraSwitches() = {0, 0, 0};
    type.HeatOfAdsorption() = 0.0; // below the field's minimum
    {
        CTemkinEditor editor(TemplateWithout(5272, 59001, {11930, 11931, 11932}), type, &host);
        EXPECT_EQ(editor.FindField(11930), nullptr);
        EXPECT_EQ(editor.FindField(11931), nullptr);
        EXPECT_DOUBLE_EQ(type.HeatOfAdsorption(), DHeatOfAdsorption::GetStaticFormatter().GetMinimum());
    }
    CTemkinEditor editor(5272, type, &host);
    // Plot 1's x is ln P: the label names the unit of the pressure it is
    // taken of.
    EXPECT_EQ(editor.GetWnd()->FindControl(11051)->GetText().ToUtf8(),
              "ln P (" + units::GasPressure.GetUnitText().ToUtf8() + ")");
    Click(editor, 11931);
    EXPECT_EQ(type.ExtraSwitches()[1], 1);
    // The ln P range and its pressure symbol grey together while x scales itself.
    for (const bool automatic : {type.TemkinPlot().xAuto == 0, type.TemkinPlot().xAuto != 0}) {
        Click(editor, 11032);
        for (unsigned id : {11034u, 11035u, 11051u})
            EXPECT_EQ(Enabled(editor, id), !automatic) << id << (automatic ? " with" : " without") << " autoscale x";
    }
    EXPECT_TRUE(editor.GetWnd()->SaveImage(IsoEditorArtefactDir() + "/temkin-options.png"));
}

TEST_F(IsothermOptionEditors, ReferenceParameterAndValidationSwitches)
{
    CManuIsothermReport reference;
    reference.blocks[1] = 0;
    {
        CManuIsothermEditor editor(5172, reference, &host);
        EXPECT_FALSE(Enabled(editor, 11455));
        Click(editor, 11452);
        EXPECT_TRUE(Enabled(editor, 11455));
        for (const auto& [text, stored] : {std::pair{u"9.9", 400.0}, {u"10", 10.0}, {u"2000", 2000.0},
                                           {u"2000.1", 2000.0}}) {
            Type(editor, 11455, text);
            EXPECT_DOUBLE_EQ(reference.scale, stored);
        }
    }

    CValidationReportType validation;
    validation.switches.fill(0);
    ui::CTemplateBuilder(59002).Check(100, 0, u"a"_s).Check(105, 0, u"b"_s).Register();
    CValidationEditor editor(59002, validation, &host);
    EXPECT_NE(editor.FindField(100), nullptr);
    EXPECT_EQ(editor.FindField(101), nullptr);
    Click(editor, 100);
    Click(editor, 105);
    for (std::size_t i = 0; i < validation.switches.size(); ++i)
        EXPECT_EQ(validation.switches[i], (i == 0 || i == 5) ? 1 : 0) << i;
}

TEST_F(IsothermOptionEditors, FPlotRangesFollowTheirSwitchesAndAnUnopenableReferenceKeepsThePath)
{
    CFPlotReportType type;
    type.ReferenceFile() = CFileSpec(CStr(u"/data/old.SMP"));
    type.ReferencePoints() = {CKVPoint(0.1, 2.0)};
    CFPlotEditor editor(5277, type, &host);
    // Each range field is wide enough for the number it shows: the path of
    // the reference sample above them does not squeeze the maximum fields.
    auto* top = static_cast<QWidget*>(editor.GetWnd()->GetNativeHandle());
    top->adjustSize();
    for (unsigned id : {11034u, 11035u, 11036u, 11037u}) {
        auto* field = top->findChild<QLineEdit*>(QString::number(id));
        ASSERT_NE(field, nullptr) << id;
        EXPECT_GE(field->width() - kEditFrame, field->fontMetrics().horizontalAdvance(field->text()))
            << id << " cuts " << field->text().toStdString();
    }
    const unsigned x[] = {11034, 11035}, all[] = {11046, 11032, 11033, 11034, 11035, 11036, 11037};
    Click(editor, 11032); // automatic x off
    for (unsigned id : x)
        EXPECT_TRUE(Enabled(editor, id)) << id;
    Click(editor, 11032);
    for (unsigned id : x)
        EXPECT_FALSE(Enabled(editor, id)) << id;
    // Clearing the plot disables the whole plot, whatever the autoscale
    // switches say.
    Click(editor, 11032);
    Click(editor, 11033);
    Click(editor, 11014);
    for (unsigned id : all)
        EXPECT_FALSE(Enabled(editor, id)) << id;
    Click(editor, 11014);
    EXPECT_TRUE(Enabled(editor, 11034));
    // The ordinate's corners lie within -1000 to 1000.
    ASSERT_TRUE(Enabled(editor, 11036));
    for (const auto& [id, text, stored] : {std::tuple{11036u, u"-1000", -1000.0},
                                           {11036u, u"-1001", -1000.0},
                                           {11037u, u"1000", 1000.0},
                                           {11037u, u"1001", 1000.0}}) {
        Type(editor, id, text);
        const CKVPoint& corner = id == 11036u ? type.PlotSettings().minimum : type.PlotSettings().maximum;
        EXPECT_DOUBLE_EQ(corner.y, stored) << CStr(text).ToUtf8();
    }

    EXPECT_FALSE(editor.TakeReference(CFileSpec(CStr(u"/nonexistent/none.SMP"))));
    EXPECT_EQ(type.ReferenceFile().GetFullPath().ToUtf8(), "/data/old.SMP");
    ASSERT_EQ(type.ReferencePoints().size(), 1u);
    EXPECT_EQ(editor.GetWnd()->FindControl(CFPlotEditor::kReferencePath)->GetText().ToUtf8(), "/data/old.SMP");
}

// Every number of the Langmuir, Temkin, Freundlich, f-plot and summary
// forms fits its field at the least width the field gets in a narrow
// window: 0.950000000 of the summary's pore-volume pressure showed as
// "950000000".
TEST_F(IsothermOptionEditors, EveryNumberFitsItsFieldAtItsLeastWidth)
{
    CLangmuirReportType langmuir;
    CTemkinReportType temkin;
    CFreundlichReportType freundlich;
    CFPlotReportType fplot;
    CSummaryReportType summary;
    for (CReportType* type : std::initializer_list<CReportType*>{&langmuir, &temkin, &freundlich, &fplot, &summary})
        type->SetDefaults();
    const std::pair<const char*, std::function<std::unique_ptr<CKVIEditor>()>> forms[] = {
        {"Langmuir", [&]() { return std::make_unique<CLangmuirEditor>(5113, langmuir, &host); }},
        {"Temkin", [&]() { return std::make_unique<CTemkinEditor>(5272, temkin, &host); }},
        {"Freundlich", [&]() { return std::make_unique<CFreundlichEditor>(5270, freundlich, &host); }},
        {"f-plot", [&]() { return std::make_unique<CFPlotEditor>(5277, fplot, &host); }},
        {"summary", [&]() { return std::make_unique<CSummaryEditor>(5260, summary, &host); }},
    };
    for (const auto& [name, open] : forms) {
        SCOPED_TRACE(name);
        std::unique_ptr<CKVIEditor> editor = open();
        auto* top = static_cast<QWidget*>(editor->GetWnd()->GetNativeHandle());
        int fields = 0;
        for (QLineEdit* field : top->findChildren<QLineEdit*>()) {
            if (field->text().isEmpty() || field->objectName().isEmpty())
                continue;
            ++fields;
            EXPECT_GE(field->minimumWidth() - kEditFrame, field->fontMetrics().horizontalAdvance(field->text()))
                << field->objectName().toStdString() << " cuts " << field->text().toStdString();
        }
        EXPECT_GT(fields, 0);
    }
}

// The logarithmic x axes are logarithms of the pressure in the unit
// Options > Units picks: their labels name that unit and follow a change of
// it (they read "log P (Po)" and "ln P (Po)", a relative pressure).
TEST_F(IsothermOptionEditors, TheLogPressureLabelsNameThePressureUnit)
{
    const std::int16_t before = units::GasPressure.GetActiveUnit();
    units::GasPressure.SetActiveUnit(34); // mmHg
    CFreundlichReportType freundlich;
    CFreundlichEditor log(5270, freundlich, &host);
    CTemkinReportType temkin;
    CTemkinEditor ln(5272, temkin, &host);
    const struct {
        CKVIEditor& editor;
        const char* label;
    } cases[] = {{log, "log P"}, {ln, "ln P"}};
    for (const std::int16_t unit : {34, 32}) {
        units::GasPressure.SetActiveUnit(unit);
        NotifyUnitChanged(units::GasPressure, unit);
        const std::string name = units::GasPressure.GetUnitText().ToUtf8();
        for (const auto& c : cases)
            EXPECT_EQ(c.editor.GetWnd()->FindControl(11051)->GetText().ToUtf8(),
                      std::string(c.label) + " (" + name + ")");
    }
    units::GasPressure.SetActiveUnit(before);
    NotifyUnitChanged(units::GasPressure, before);
}

TEST_F(IsothermOptionEditors, FreundlichLogPlotLimitsPerAxis)
{
    CFreundlichReportType type;
    type.LogPlot().xAuto = 0;
    type.LogPlot().yAuto = 0;
    type.LogPlot().minimum = CKVPoint(-5.0, -4.0);
    type.LogPlot().maximum = CKVPoint(3.0, 4.0);
    CFreundlichEditor editor(5270, type, &host);
    // The minimum y field holds its default -4 (six characters wide).
    EXPECT_EQ(editor.GetWnd()->FindControl(11036)->GetText().Trim().Left(2).ToUtf8(), "-4");
    // x: a typed maximum below the minimum stays, no error.
    Type(editor, 11034, u"1");
    Type(editor, 11035, u"0");
    EXPECT_DOUBLE_EQ(type.LogPlot().maximum.x, 0.0);
    EXPECT_EQ(editor.FindField(11035)->GetErrorKind(), feNone) << "the x range is not held in order";
    Type(editor, 11034, u"-6");
    EXPECT_DOUBLE_EQ(type.LogPlot().minimum.x, 1.0) << "x below -5 refused";
    // y is held in order.
    Type(editor, 11036, u"2");
    Type(editor, 11037, u"1");
    EXPECT_NE(editor.FindField(11037)->GetErrorKind(), feNone) << "the y range is held in order";
    Type(editor, 11037, u"4.5");
    EXPECT_DOUBLE_EQ(type.LogPlot().maximum.y, 1.0) << "y above 4 refused";
    // The x range and its pressure symbol grey together while x scales itself.
    for (const bool automatic : {true, false}) {
        Click(editor, 11032);
        for (unsigned id : {11034u, 11035u, 11051u})
            EXPECT_EQ(Enabled(editor, id), !automatic) << id << (automatic ? " with" : " without") << " autoscale x";
    }
}

// The logarithmic plots' ranges typed in kPa and mmol/g are the ranges
// their graphs draw: each field converts by the unit of the axis its graph
// draws (the Temkin plot's x once took the typed ln P as ln P in mmHg, and
// its graph drew it shifted by ln 0.133).
TEST_F(IsothermOptionEditors, LogarithmicPlotRangesAreTheRangesTheGraphsDraw)
{
    const std::int16_t pressureUnit = units::GasPressure.GetActiveUnit();
    const std::int16_t quantityUnit = units::GasAdsorbed.GetActiveUnit();
    units::GasPressure.SetActiveUnit(32); // kPa
    units::GasAdsorbed.SetActiveUnit(26); // mmol/g
    CTemkinReportType temkin;
    CFreundlichReportType freundlich;
    for (CPlotData* plot : {&temkin.TemkinPlot(), &freundlich.LogPlot()}) {
        plot->xAuto = 0;
        plot->yAuto = 0;
    }
    const struct {
        const char* name;
        std::function<std::unique_ptr<CKVIEditor>()> open;
        const CPlotData& plot;
        const TFormatter<double>& x;
        const TFormatter<double>& y;
    } forms[] = {
        {"Temkin", [&]() { return std::make_unique<CTemkinEditor>(5272, temkin, &host); }, temkin.TemkinPlot(),
         DLnPressureAbs::GetStaticFormatter(), DVolumeAds::GetStaticFormatter()},
        {"Freundlich", [&]() { return std::make_unique<CFreundlichEditor>(5270, freundlich, &host); },
         freundlich.LogPlot(), DLogPressureAbs::GetStaticFormatter(), DLogVolumeAds::GetStaticFormatter()},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<CKVIEditor> editor = f.open();
        Type(*editor, 11034, u"-1.5");
        Type(*editor, 11035, u"2");
        Type(*editor, 11036, u"0.5");
        EXPECT_NEAR(f.x.ToDisplay(f.plot.minimum.x), -1.5, 1e-6);
        EXPECT_NEAR(f.x.ToDisplay(f.plot.maximum.x), 2.0, 1e-6);
        EXPECT_NEAR(f.y.ToDisplay(f.plot.minimum.y), 0.5, 1e-6);
        EXPECT_FALSE(editor->HasErrors());
    }
    units::GasPressure.SetActiveUnit(pressureUnit);
    units::GasAdsorbed.SetActiveUnit(quantityUnit);
}

TEST_F(IsothermOptionEditors, SummarySelectAllAndNoneTouchOnlyTheIncludeSwitches)
{
    CSummaryReportType type;
    type.checks[2].enabled = 1;
    type.SetTotalPoreVolumePressure(0, 0.9);
    CSummaryEditor editor(5260, type, &host);
    EXPECT_TRUE(editor.GetWnd()->SaveImage(IsoEditorArtefactDir() + "/summary-options.png"));
    // No two include switches read alike: the Dubinin methods' rows share
    // their names, so their captions carry the method.
    std::map<std::string, unsigned> captions;
    for (const auto& c : CSummaryEditor::kIncludes) {
        const std::string text = editor.GetWnd()->FindControl(c.control)->GetText().ToUtf8();
        const auto [at, added] = captions.emplace(text, c.control);
        EXPECT_TRUE(added) << c.control << " reads as " << at->second << ": " << text;
    }
    Click(editor, CSummaryEditor::kSelectNone);
    for (const auto& c : CSummaryEditor::kIncludes) {
        const bool on = c.item >= CSummaryEditor::kBlockBase ? type.IsBlockIncluded(c.item - CSummaryEditor::kBlockBase)
                                                             : type.IsIncluded(c.item);
        EXPECT_FALSE(on) << c.control;
        EXPECT_FALSE(Checked(editor, c.control)) << c.control;
    }
    EXPECT_EQ(type.checks[2].enabled, 1);
    EXPECT_DOUBLE_EQ(type.GetTotalPoreVolumePressureSetting(0), 0.9);
    Click(editor, CSummaryEditor::kSelectAll);
    for (int v = 0; v < CSummaryReportType::kValueCount; ++v)
        EXPECT_TRUE(type.IsIncluded(v)) << v;
    EXPECT_TRUE(type.IsBlockIncluded(CSummaryReportType::kDFTDualModel));
    EXPECT_TRUE(editor.IsModified());
}

TEST_F(IsothermOptionEditors, ACancelledCheckDialogLeavesTheCheckAsItWas)
{
    CSummaryReportType type;
    type.checks[1].enabled = 1;
    type.checks[1].value = 1;
    type.checks[1].ResetLimits(1);
    type.checks[1].maximumOn = 1;
    type.checks[1].maximum.SetValue(500.0);
    CSummaryEditor editor(5260, type, &host);
    for (bool ok : {false, true}) {
        CSummaryEditor::PassFailRunner() = [ok](CSummaryPassFailEditor& dialog) {
            // The dialog changes the check (as a user would) before it ends.
            const_cast<CSummaryPassFail&>(dialog.GetEdited()).value = 7;
            const_cast<CSummaryPassFail&>(dialog.GetEdited()).ResetLimits(7);
            return ok ? dialog.CanAccept() : false;
        };
        Click(editor, CSummaryEditor::kFirstCheckButton + 1);
        EXPECT_EQ(type.checks[1].value, ok ? 7 : 1) << ok;
        if (!ok) {
            EXPECT_DOUBLE_EQ(type.checks[1].maximum.GetValue(), 500.0);
        }
    }
    CSummaryEditor::PassFailRunner() = {};
    // The check box shows the check's description.
    EXPECT_EQ(editor.GetWnd()->FindControl(CSummaryEditor::kFirstCheckSwitch + 1)->GetText().ToUtf8(),
              type.checks[1].GetLabel().ToUtf8());
}

TEST_F(IsothermOptionEditors, WithoutOptionSwitch1TheOptionalItemsAreDisabledAndKeepTheirValues)
{
    const bool was = IsOptionKeySet(1);
    ClearOptionKey(1);
    CSummaryReportType type;
    type.IncludeFlag(23) = 1;
    type.IncludeFlag(20) = 0;
    {
        CSummaryEditor editor(5260, type, &host);
        for (unsigned id : {11524u, 11525u, 11519u, 11520u, 11517u, 11518u, 11521u, 11522u, 11523u})
            EXPECT_FALSE(Enabled(editor, id)) << id;
        EXPECT_TRUE(Checked(editor, 11524));
        EXPECT_FALSE(Checked(editor, 11521));
        EXPECT_TRUE(Enabled(editor, 11501));
    }
    SetOptionKey(1);
    CSummaryEditor editor(5260, type, &host);
    EXPECT_TRUE(Enabled(editor, 11524));
    if (!was)
        ClearOptionKey(1);
}

TEST_F(IsothermOptionEditors, TheInstallerRegistersEveryTypesEditor)
{
    InstallIsothermFamilyEditors();
    CLangmuirReportType langmuir;
    CTemkinReportType temkin;
    CManuIsothermReport reference;
    CValidationReportType validation;
    CFPlotReportType fplot;
    CFreundlichReportType freundlich;
    CSummaryReportType summary;
    for (CReportType* t : std::initializer_list<CReportType*>{&langmuir, &temkin, &reference, &validation, &fplot,
                                                              &freundlich, &summary}) {
        EXPECT_TRUE(HasReportOptionsEditor(t)) << t->GetReportId();
        EXPECT_NE(CreateReportOptionsEditor(t, &host), nullptr) << t->GetReportId();
    }
    RemoveIsothermFamilyEditors();
    EXPECT_FALSE(HasReportOptionsEditor(&langmuir));
}

// A fit range past the report range is stored alike by a drag on either
// band of the Langmuir view and by the options form: neither moves the
// report range, which takes the points first, so the same points are
// fitted. Once a drag ends both bands show what is fitted, and the results
// and the form say why.
TEST_F(IsothermOptionEditors, ALangmuirFitPastTheReportRangeIsStoredAlikeByDragAndFormAndSaid)
{
    surfacearea_test::DataSets data;
    data.Add({{38, 1.9}, {76, 2.2}, {114, 2.45}, {152, 2.7}, {190, 2.95}, {228, 3.2}, {380, 4.1}, {608, 6.5}});
    auto sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
    CLangmuirReportType& type = data.sample->Own<CLangmuirReportType>(104);
    const std::int16_t unit = units::GasPressure.GetActiveUnit();
    units::GasPressure.SetActiveUnit(34); // mmHg, as stored
    type.GetPressureRange().Set(38.0, 228.0, 0);
    type.SetFitRange(38.0, 228.0);
    CLangmuirInteractiveEditor editor(type, &data.sample->Own<CIsothermReportType>(102), sets);
    editor.resize(1200, 800);
    editor.show();
    QApplication::processEvents();
    const double before = type.GetSurfaceArea();
    auto* transform = dynamic_cast<CReportGraphRangeWin*>(editor.GetPaneWindow(0));
    ASSERT_NE(transform, nullptr);
    ASSERT_NE(editor.GetRangeWindow(), nullptr);
    const struct {
        const char* band;
        int id;
    } bands[] = {{"transform plot", 0}, {"isotherm", CInteractiveReport::kRangeWindowId}};
    for (const auto& b : bands) {
        SCOPED_TRACE(b.band);
        type.SetFitRange(38.0, 228.0);
        // The band's end pulled past the report range, as a finished drag
        // reports it.
        editor.OnRangeChanged(b.id, true, 38.0, 400.0);
        EXPECT_NEAR(type.GetFitUpper(), 400.0, 1e-9) << "the fit range is stored as dragged";
        EXPECT_DOUBLE_EQ(type.GetPressureRange().GetMaximum(), 228.0) << "the report range stays";
        EXPECT_DOUBLE_EQ(type.GetSurfaceArea(), before) << "the points of the report range are fitted";
        EXPECT_NEAR(transform->GetUpper(), 228.0, 1e-9) << "the band shows the range fitted";
        EXPECT_NEAR(editor.GetRangeWindow()->GetUpper(), 228.0, 1e-9);
        EXPECT_TRUE(editor.IsModified());
    }
    QApplication::processEvents();
    EXPECT_TRUE(editor.grab().save(QString::fromStdString(IsoEditorArtefactDir() + "/langmuir-fit-past-range.png")));

    CReportModel model;
    CReportTypeData report;
    CReportOptionsTable table(&report, CStr(), 75, 775, model);
    type.AddInteractiveResults(table, data.list);
    const auto& labels = table.GetLabelColumn()->Texts();
    const auto& values = table.GetValueColumn()->Texts();
    ASSERT_FALSE(values.empty());
    ASSERT_EQ(labels.size(), values.size());
    EXPECT_EQ(labels.back().ToUtf8(), "Kept to Report Range:");
    EXPECT_EQ(values.back().ToUtf8(), "38.0 to 228.0 mmHg");

    // The options form stores the same and says so under its fields.
    CLangmuirEditor form(5113, type, &host);
    EXPECT_NE(form.FitRangeNoteText().ToUtf8().find("38.0 to 228.0 mmHg"), std::string::npos)
        << form.FitRangeNoteText().ToUtf8();
    ui::IControl* note = form.GetWnd()->FindControl(CLangmuirEditor::kFitRangeNote);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetText().ToUtf8(), form.FitRangeNoteText().ToUtf8());
    EXPECT_TRUE(form.GetWnd()->SaveImage(IsoEditorArtefactDir() + "/langmuir-options-fit-note.png"));
    Type(form, CLangmuirEditor::kFitUpper, u"200");
    EXPECT_DOUBLE_EQ(type.GetFitUpper(), 200.0);
    EXPECT_TRUE(form.FitRangeNoteText().IsEmpty()) << "nothing to say inside the report range";
    EXPECT_EQ(note->GetText().Trim().ToUtf8(), "") << "the note went when the range was typed";
    units::GasPressure.SetActiveUnit(unit);
}

TEST_F(IsothermOptionEditors, ADraggedLangmuirRangeIsStoredInBaseUnits)
{
    surfacearea_test::DataSets data;
    data.Add({{38, 1.9}, {76, 2.2}, {114, 2.45}, {152, 2.7}, {190, 2.95}, {228, 3.2}, {380, 4.1}, {608, 6.5}});
    auto sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
    // The sample's own Langmuir options, which its data set's fit reads.
    CLangmuirReportType& type = data.sample->Own<CLangmuirReportType>(104);
    EXPECT_FALSE(type.OpenInteractiveEditor(0, nullptr, sets)) << "no opener installed";

    const std::int16_t unit = units::GasPressure.GetActiveUnit();
    units::GasPressure.SetActiveUnit(32); // kPa
    RegisterInteractiveEditorOf<CLangmuirReportType>(104, &OpenLangmuirInteractiveEditor);
    EXPECT_FALSE(type.OpenInteractiveEditor(1, nullptr, sets)) << "the type has one interactive editor";
    ASSERT_TRUE(type.OpenInteractiveEditor(0, nullptr, sets));
    const double areaBefore = type.GetSurfaceArea();
    CLangmuirInteractiveEditor* editor = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* e = dynamic_cast<CLangmuirInteractiveEditor*>(w))
            editor = e;
    ASSERT_NE(editor, nullptr);
    editor->resize(1200, 800);
    editor->LayoutPanes(1200, 800);

    // The transform plot's handles dragged to 10 and 50 kPa.
    auto* pane = dynamic_cast<CReportGraphRangeWin*>(editor->GetPaneWindow(0));
    ASSERT_NE(pane, nullptr);
    pane->GetGraph()->SetFlagBits(CReportGraphRangeWin::kMouseFlag, true);
    pane->OnGraphChanged();
    const int y = pane->height() / 2;
    auto dragHandle = [&](double from, double to) {
        int a = 0, b = 0;
        ASSERT_TRUE(pane->ValueToX(from, a));
        ASSERT_TRUE(pane->ValueToX(to, b));
        for (auto [kind, x, button, buttons] :
             {std::tuple{QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseMove, b, Qt::NoButton, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton)}}) {
            QMouseEvent e(kind, QPointF(x, y), pane->mapToGlobal(QPointF(x, y)), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(pane, &e);
        }
    };
    dragHandle(pane->GetUpper(), 50.0);
    dragHandle(pane->GetLower(), 10.0);
    const double mmHgPerKPa = 1.0 / 0.1333224;
    EXPECT_NEAR(type.GetFitLower(), 10.0 * mmHgPerKPa, 0.03 * 10.0 * mmHgPerKPa);
    EXPECT_NEAR(type.GetFitUpper(), 50.0 * mmHgPerKPa, 0.03 * 50.0 * mmHgPerKPa);
    EXPECT_TRUE(editor->IsModified());
    EXPECT_NE(type.GetSurfaceArea(), areaBefore) << "the report was fitted again over the dragged range";
    EXPECT_TRUE(editor->grab().toImage().save(
        QString::fromStdString(IsoEditorArtefactDir() + "/langmuir-interactive.png")));

    // Options > Units to mmHg while the view is open (the unit, then the
    // reset, as the units dialog applies a choice): both bands show the
    // stored fit range in mmHg, the range itself stays.
    const double fitLower = type.GetFitLower(), fitUpper = type.GetFitUpper();
    units::GasPressure.SetActiveUnit(34);
    NotifyUnitsReset();
    EXPECT_NEAR(pane->GetLower(), fitLower, 1e-6 * fitLower);
    EXPECT_NEAR(pane->GetUpper(), fitUpper, 1e-6 * fitUpper);
    ASSERT_NE(editor->GetRangeWindow(), nullptr);
    EXPECT_NEAR(editor->GetRangeWindow()->GetLower(), fitLower, 1e-6 * fitLower);
    EXPECT_NEAR(editor->GetRangeWindow()->GetUpper(), fitUpper, 1e-6 * fitUpper);
    EXPECT_DOUBLE_EQ(type.GetFitLower(), fitLower);
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RegisterInteractiveEditor(104, {});
    units::GasPressure.SetActiveUnit(unit);
}

} // namespace
