// The interactive editor bases on real widgets: the pane layout and the
// form's controls, the isotherm range window and what a dragged range
// stores, the context commands, the restricted user, the remembered size;
// and a picture of a BET-like editor shell.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <string>

#include "calc/CImportedPoreDataSet.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/QuantityTypes.h"
#include "platform/os/CIniFile.h"
#include "reports/editors_ui/CInteractiveReport.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/viewer/GraphAxisView.h"
#include "reports/framework/ReportGridDefaults.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/SurfaceAreaTestData.h"
#include "support/QtTestApp.h"
#include "support/TestPaths.h"

namespace {

// A BET-like editor shell over the real report types: the transform plot
// as a live range pane (0), a result table (1), and the isotherm range
// window of the interactive report (3). The hooks count their calls.
class ShellEditor : public QWidget, public CInteractiveReport {
public:
    // plainPane: pane 2 shows the same graph without a range, as the HK
    // editor's report graph.
    ShellEditor(CReportType* type, CIsothermReportType* isotherm, std::shared_ptr<GADList> sets, bool live = true,
                bool plainPane = false)
        : QWidget(nullptr), CInteractiveReport(type, isotherm, std::move(sets), this, this)
    {
        resize(1250, 800);
        label = new QLabel(QStringLiteral("Fit range"), this);
        label->setGeometry(10, 10, 120, 24);
        GetLayout().SetTemplateSize(400, 300);
        CreateRangeGraphPane(0, live);
        if (plainPane)
            CreateGraphPane(2, false);
        CreateTablePane(1, 0.6);
        Initialize(true);
        SetPaneRange(0, GetReportType()->GetPressureRange().GetMinimum(),
                     GetReportType()->GetPressureRange().GetMaximum());
    }
    ~ShellEditor() override
    {
        // The panes are children of this window: the base lets them go first.
    }
    void InitPaneGraph(int pane, CReportModel& model, CReportGraphData& graph) override
    {
        (void)pane;
        graph.SetName(CStr(u"BET transform"));
        graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"Relative Pressure (p/p°)"));
        graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"1/[Q(p°/p - 1)]"));
        x = model.AddDataSetColumn()->element.get();
        y = model.AddDataSetColumn()->element.get();
        graph.AddCurve(CStr(u"Transform"), x, 1, y, 2);
    }
    void FillPaneGraph(int pane, CReportGraphData& graph) override
    {
        (void)graph;
        ++fills[pane];
        x->Clear();
        y->Clear();
        const GAD* main = GetMainDataSet();
        for (std::size_t i = 0; main != nullptr && i < main->GetIsothermPoints().GetCount(); ++i) {
            const double p = main->GetIsothermPoints().GetValue(i, SReportPoint::kRelative);
            const double q = main->GetIsothermPoints().GetValue(i, SReportPoint::kAdsorbed);
            if (p <= 0 || p >= 0.35 || q <= 0)
                continue;
            x->AppendValue(p);
            y->AppendValue(1.0 / (q * (1.0 / p - 1.0)));
        }
    }
    void FillTable(CReportOptionsTable& table) override
    {
        const CPressureRange& r = GetReportType()->GetPressureRange();
        table.AddNumberRow(CStr(u"Lower bound"), 4, r.GetMinimum(), u"");
        table.AddNumberRow(CStr(u"Upper bound"), 4, r.GetMaximum(), u"");
    }
    void OnPaneRangeChanged(int pane, double lower, double upper) override
    {
        paneCalls.push_back({pane, lower, upper});
    }
    void resizeEvent(QResizeEvent*) override { LayoutPanes(width(), height()); }

    struct Call {
        int pane;
        double lower, upper;
    };
    std::vector<Call> paneCalls;
    int fills[4] = {0, 0, 0, 0};
    QLabel* label = nullptr;
    CDataSetColumn* x = nullptr;
    CDataSetColumn* y = nullptr;
};

class InteractiveEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        data.Add({{38, 1.9}, {76, 2.2}, {114, 2.45}, {152, 2.7}, {190, 2.95}, {228, 3.2}, {380, 4.1}, {608, 6.5}});
        sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
    }
    CBETReportType& Bet() { return data.sample->Own<CBETReportType>(103); }
    CLangmuirReportType& Langmuir() { return data.sample->Own<CLangmuirReportType>(104); }
    CIsothermReportType& Isotherm() { return data.sample->Own<CIsothermReportType>(102); }

    static void Drag(QWidget* w, int fromX, int toX, int y)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(fromX, y), w->mapToGlobal(QPointF(fromX, y)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(toX, y), w->mapToGlobal(QPointF(toX, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(toX, y), w->mapToGlobal(QPointF(toX, y)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }

    surfacearea_test::DataSets data;
    std::shared_ptr<GADList> sets;
};

std::string ArtefactDir()
{
    const std::string dir = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_editors_ui";
    QDir().mkpath(QString::fromStdString(dir));
    return dir;
}

} // namespace

TEST_F(InteractiveEditor, PanesTakeTheQuadrantsAndTheFormFollowsTheSplit)
{
    ShellEditor editor(&Bet(), &Isotherm(), sets);
    editor.LayoutPanes(1250, 800);
    EXPECT_EQ(editor.GetPaneWindow(0)->geometry(), QRect(0, 0, 800, 400));
    EXPECT_EQ(editor.GetPaneWindow(1)->geometry(), QRect(800, 0, 450, 400));
    EXPECT_EQ(editor.GetRangeWindow()->geometry(), QRect(800, 400, 450, 400));
    // The first layout moved the label by the whole split, this one by its change.
    EXPECT_EQ(editor.label->x(), 810);
    editor.LayoutPanes(1500, 800);
    EXPECT_EQ(editor.label->x(), 970);
    EXPECT_EQ(editor.GetPaneWindow(0)->width(), 960);
}

// The editor shrinks with the frame that shows it, down to its design size
// (never held at the largest size it was laid out for), and a top pane set
// to take its column takes the quadrant below it too.
TEST_F(InteractiveEditor, TheEditorShrinksToItsDesignSizeAndAFullColumnPaneTakesItsColumn)
{
    ShellEditor editor(&Bet(), &Isotherm(), sets);
    editor.LayoutPanes(1250, 800);
    EXPECT_EQ(editor.minimumSize(), QSize(400, 300));
    editor.resize(900, 500);
    EXPECT_EQ(editor.size(), QSize(900, 500));
    editor.LayoutPanes(900, 500);
    EXPECT_EQ(editor.GetPaneWindow(0)->geometry(), QRect(0, 0, 450, 250));
    editor.SetFullColumnPane(0);
    editor.LayoutPanes(900, 500);
    EXPECT_EQ(editor.GetPaneWindow(0)->geometry(), QRect(0, 0, 450, 500));
    EXPECT_EQ(editor.GetPaneWindow(1)->geometry(), QRect(450, 0, 450, 250));
}

// A form of the editor's own scrolls at the top left corner: as high as it
// asks up to the limit, as wide as it asks and its scroll bar; the layout
// takes that as the form's quadrant.
TEST_F(InteractiveEditor, AScrolledFormStandsTopLeftNoHigherThanItsLimit)
{
    struct SCase {
        int formHeight;
        int limit;
        bool scrolls;
    };
    for (const SCase& c : {SCase{900, 400, true}, SCase{200, 400, false}}) {
        SCOPED_TRACE(c.formHeight);
        ShellEditor editor(&Bet(), &Isotherm(), sets);
        auto* form = new QWidget;
        auto* column = new QVBoxLayout(form);
        auto* content = new QWidget(form);
        content->setFixedSize(300, c.formHeight);
        column->addWidget(content);
        const QSize hint = form->sizeHint();
        editor.PlaceScrolledForm(form, c.limit);
        auto* scroll = qobject_cast<QScrollArea*>(form->parentWidget()->parentWidget());
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->parentWidget(), &editor);
        const int height = c.scrolls ? c.limit : hint.height();
        EXPECT_EQ(scroll->geometry(),
                  QRect(0, 0, hint.width() + scroll->verticalScrollBar()->sizeHint().width(), height));
        EXPECT_EQ(form->size(), hint);
        EXPECT_EQ(scroll->frameShape(), QFrame::NoFrame);
        EXPECT_EQ(editor.GetLayout().TemplateWidth(), scroll->width());
        EXPECT_EQ(editor.GetLayout().TemplateHeight(), height);
    }
}

TEST_F(InteractiveEditor, OneDataSetSwitchesOverlaysOffAndInteractiveModeLastsTheEditorsLife)
{
    Bet().SetOverlaySamples(true);
    Bet().SetOverlayImportedData(true);
    {
        ShellEditor editor(&Bet(), &Isotherm(), sets);
        EXPECT_FALSE(Bet().GetOverlaySamples());
        EXPECT_FALSE(Bet().GetOverlayImportedData());
        EXPECT_TRUE(Bet().IsInteractive());
        EXPECT_TRUE(Isotherm().IsInteractive());
    }
    EXPECT_FALSE(Bet().IsInteractive());
    EXPECT_FALSE(Isotherm().IsInteractive());
}

// The overlay of imported pore data is a pore-size report's only: such an
// editor keeps the stored switch while the sample's options hold imported
// data, every other opening switches it off.
TEST_F(InteractiveEditor, ImportedDataOverlayStaysOnlyForAPoreSizeReportWithImportedData)
{
    // Stand-ins by report id: the rule depends on the id alone.
    class ById : public CLangmuirReportType {
    public:
        explicit ById(std::uint16_t id) : m_id(id) {}
        std::uint16_t GetReportId() const override { return m_id; }

    private:
        std::uint16_t m_id;
    };
    struct SCase {
        std::uint16_t id;
        bool imported;
        bool kept;
    };
    const SCase cases[] = {{106, true, true},   {107, true, true},  {125, true, true},
                           {106, false, false}, {103, true, false}, {104, true, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE("report " + std::to_string(c.id) + (c.imported ? " with" : " without") + " imported data");
        CImportedPoreDataSetList& imported = data.sample->options.GetImportedPoreDataSets();
        imported.SetDefaults();
        if (c.imported)
            imported.Append(CImportedPoreDataSet());
        ById type(c.id);
        type.SetOverlayImportedData(true);
        ShellEditor editor(&type, &Isotherm(), sets);
        EXPECT_EQ(type.GetOverlayImportedData(), c.kept);
    }
    data.sample->options.GetImportedPoreDataSets().SetDefaults();
}

// A desorption pore-size editor (BJH 107, Dollimore-Heal 121) leaves points
// out of the desorption branch: a point marked on its isotherm is the
// desorption branch's, and the adsorption branch keeps all its points.
TEST_F(InteractiveEditor, DesorptionEditorsLeaveOutPointsOfTheDesorptionBranch)
{
    class ById : public CLangmuirReportType {
    public:
        explicit ById(std::uint16_t id) : m_id(id) {}
        std::uint16_t GetReportId() const override { return m_id; }

    private:
        std::uint16_t m_id;
    };
    // Five points up, three down.
    GAD& set = data.Add(
        {{76, 2.2}, {190, 2.95}, {380, 4.1}, {608, 6.5}, {722, 9.0}, {570, 8.0}, {380, 6.0}, {190, 3.5}});
    set.SetCounts(5, 3);
    auto both = std::make_shared<GADList>(false);
    both->Add(&set);
    for (const std::uint16_t id : {std::uint16_t{107}, std::uint16_t{121}, std::uint16_t{106}}) {
        SCOPED_TRACE("report " + std::to_string(id));
        const bool desorption = id != 106;
        ById type(id);
        ShellEditor editor(&type, &Isotherm(), both);
        ASSERT_EQ(editor.GetPointSelections().size(), desorption ? 3u : 5u) << "the branch the editor shows";
        std::vector<std::uint16_t> marked(editor.GetPointSelections().size(), 0);
        marked[1] = 1;
        editor.OnReportRangeChanged(CInteractiveReport::kRangeWindowId, true, 0.05, 0.9, marked);
        std::vector<std::uint16_t> ads, des;
        set.GetPointSelections(true, id, ads);
        set.GetPointSelections(false, id, des);
        ASSERT_EQ(ads.size(), 5u);
        ASSERT_EQ(des.size(), 3u);
        EXPECT_EQ(ads[1], desorption ? 0 : 1);
        EXPECT_EQ(des[1], desorption ? 1 : 0);
    }
}

TEST_F(InteractiveEditor, DraggedRangeOnTheIsothermIsStoredAndRedrawn)
{
    ShellEditor editor(&Bet(), &Isotherm(), sets);
    editor.LayoutPanes(1250, 800);
    const int fillsBefore = editor.fills[0];
    CReportGraphRangeWin* range = editor.GetRangeWindow();
    range->GetGraph()->SetFlagBits(CReportGraphRangeWin::kMouseFlag, true);
    range->OnGraphChanged();
    // Each handle dragged from where it stands: the low one to 0.1, the
    // high one to 0.25.
    auto dragHandle = [&](double from, double to) {
        int a = 0, b = 0;
        ASSERT_TRUE(range->ValueToX(from, a));
        ASSERT_TRUE(range->ValueToX(to, b));
        Drag(range, a, b, range->height() / 2);
    };
    dragHandle(range->GetLower(), 0.1);
    dragHandle(range->GetUpper(), 0.25);
    EXPECT_NEAR(Bet().GetPressureRange().GetMinimum(), 0.1, 0.01);
    EXPECT_NEAR(Bet().GetPressureRange().GetMaximum(), 0.25, 0.01);
    EXPECT_TRUE(Bet().GetPressureRange().IsRelative());
    EXPECT_GT(editor.fills[0], fillsBefore);
    EXPECT_TRUE(editor.IsModified());
    // Dragged past the right end: pinned to the axis end.
    int high = 0;
    ASSERT_TRUE(range->ValueToX(range->GetUpper(), high));
    Drag(range, high, range->width() + 200, range->height() / 2);
    int end = 0;
    EXPECT_TRUE(range->ValueToX(range->GetUpper(), end));
}

TEST_F(InteractiveEditor, LangmuirRangeIsStoredAsBaseAbsolutePressures)
{
    ShellEditor editor(&Langmuir(), &Isotherm(), sets);
    EXPECT_TRUE(editor.GetFlags().absolutePressure);
    const TFormatter<double>& abs = DPressureAbs::GetStaticFormatter();
    editor.OnRangeChanged(CInteractiveReport::kRangeWindowId, true, abs.ToDisplay(50.0), abs.ToDisplay(300.0));
    EXPECT_NEAR(Langmuir().GetPressureRange().GetMinimum(), 50.0, 1e-9);
    EXPECT_NEAR(Langmuir().GetPressureRange().GetMaximum(), 300.0, 1e-9);
    EXPECT_FALSE(Langmuir().GetPressureRange().IsRelative());
}

TEST_F(InteractiveEditor, PanesThatAreNotLiveWaitForTheRelease)
{
    ShellEditor editor(&Bet(), &Isotherm(), sets, false);
    editor.OnRangeChanged(0, false, 0.1, 0.2);
    EXPECT_TRUE(editor.paneCalls.empty());
    editor.OnRangeChanged(0, true, 0.1, 0.2);
    ASSERT_EQ(editor.paneCalls.size(), 1u);
    EXPECT_EQ(editor.paneCalls[0].pane, 0);
}

TEST_F(InteractiveEditor, ContextCommands)
{
    ShellEditor editor(&Bet(), &Isotherm(), sets);
    CReportOptionsBase* options = editor.GetMainReportOptions();
    ASSERT_NE(options, nullptr);
    const bool selected = options->IsReportSelected(103);
    EXPECT_TRUE(editor.OnMenuCommand(0x00010000u | 34026u)); // a notification: swallowed
    EXPECT_EQ(options->IsReportSelected(103), selected);
    EXPECT_FALSE(editor.OnMenuCommand(34031));
    EXPECT_TRUE(editor.OnMenuCommand(34026));
    EXPECT_NE(options->IsReportSelected(103), selected);

    // The menu of the range window lists the entries with their ticks.
    CReportGraphRangeWin* range = editor.GetRangeWindow();
    QStringList captions;
    unsigned overlay = 0;
    range->runMenu = [&](QMenu& menu) -> unsigned {
        for (QAction* action : menu.actions())
            if (!action->isSeparator())
                captions << action->text();
        return overlay = 34025;
    };
    const bool before = Bet().GetOverlaySamples();
    range->ShowContextMenu(QPoint(0, 0));
    // The editor's three entries, then the graph's own.
    EXPECT_EQ(captions.indexOf(QStringLiteral("Autoscale")), 3) << captions.join(QStringLiteral(", ")).toStdString();
    EXPECT_NE(Bet().GetOverlaySamples(), before);

    // Both overlay switches are saved with the sample: switching one is a
    // change to save.
    for (const unsigned command : {34025u, 34029u}) {
        ShellEditor fresh(&Bet(), &Isotherm(), sets);
        ASSERT_FALSE(fresh.IsModified());
        EXPECT_TRUE(fresh.OnMenuCommand(command));
        EXPECT_TRUE(fresh.IsModified()) << command;
    }
}

// Which context commands make the view again: a change that alters the
// data sets shown (overlays present, imported data present, a new choice)
// rebuilds; a cancelled choice changes nothing, and a switch with nothing
// to overlay only marks the change.
TEST_F(InteractiveEditor, ContextCommandsRebuildOnlyWhenTheShownDataChange)
{
    class BjhLike : public CLangmuirReportType {
    public:
        std::uint16_t GetReportId() const override { return 106; }
    };
    struct SCase {
        const char* name;
        unsigned command;
        bool overlayFile;  // the options list an overlay file
        bool importedData; // the options hold imported pore data
        bool hookAnswer;   // what the picker or paste hook answers
        bool modified;
        bool rebuilt;
    };
    const SCase cases[] = {
        {"overlays, none listed", 34025, false, false, true, true, false},
        {"overlays, one listed", 34025, true, false, true, true, true},
        {"pick cancelled", 34027, true, false, false, false, false},
        {"pick confirmed", 34027, true, false, true, true, true},
        {"imported overlay, none held", 34029, false, false, true, true, false},
        {"imported overlay, one held", 34029, false, true, true, true, true},
        {"paste failed", 34028, false, false, false, false, false},
        {"edit cancelled", 34030, false, true, false, false, false},
        {"edit confirmed", 34030, false, true, true, true, true},
    };
    CGasAdsReportOpt& options = data.sample->options;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        options.GetOverlayList().SetName(0, c.overlayFile ? CStr(u"/data/OVERLAY.SMP") : CStr());
        options.GetImportedPoreDataSets().SetDefaults();
        if (c.importedData)
            options.GetImportedPoreDataSets().Append(CImportedPoreDataSet());
        BjhLike type;
        ShellEditor editor(&type, &Isotherm(), sets);
        int rebuilds = 0;
        editor.rebuildView = [&] { ++rebuilds; };
        editor.selectOverlayFiles = [&] { return c.hookAnswer; };
        editor.pasteImportedData = [&] { return c.hookAnswer; };
        editor.editImportedData = [&] { return c.hookAnswer; };
        ASSERT_FALSE(editor.IsModified());
        EXPECT_TRUE(editor.OnMenuCommand(c.command));
        EXPECT_EQ(editor.IsModified(), c.modified);
        EXPECT_EQ(rebuilds, c.rebuilt ? 1 : 0);
        if (c.command == 34027 && c.hookAnswer)
            EXPECT_TRUE(type.GetOverlaySamples()) << "a confirmed choice with files listed shows them";
    }
    options.GetOverlayList().SetName(0, CStr());
    options.GetImportedPoreDataSets().SetDefaults();
}

// A restricted user can neither drag the range nor zoom, and no pane
// opens its context menu; otherwise every pane has its menu and zoom band,
// a pane without a range (pane 2) without handles or point marks.
TEST_F(InteractiveEditor, RestrictedUserCannotDragTheRange)
{
    CFileSubsystem files(u"5135"_s);
    SetFileSubsystem(&files);
    for (const bool restricted : {true, false}) {
        SCOPED_TRACE(restricted ? "restricted" : "not restricted");
        files.SetRestricted(restricted);
        ShellEditor editor(&Bet(), &Isotherm(), sets, true, true);
        editor.LayoutPanes(1250, 800);
        CReportGraphRangeWin* range = editor.GetRangeWindow();
        auto* plain = dynamic_cast<CReportGraphRangeWin*>(editor.GetPaneWindow(2));
        ASSERT_NE(plain, nullptr);
        EXPECT_FALSE(plain->AreHandlesEnabled());
        EXPECT_FALSE(plain->IsMarkingEnabled());
        for (CReportGraphRangeWin* window : {range, plain}) {
            EXPECT_EQ(window->AcceptsMouse(), !restricted);
            int menus = 0;
            window->runMenu = [&menus](QMenu&) {
                ++menus;
                return 0u;
            };
            const int y = window->height() / 2;
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(60, y), window->mapToGlobal(QPointF(60, y)),
                              Qt::RightButton, Qt::RightButton, Qt::NoModifier);
            QApplication::sendEvent(window, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(60, y), window->mapToGlobal(QPointF(60, y)),
                                Qt::RightButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(window, &release);
            EXPECT_EQ(menus, restricted ? 0 : 1) << (window == range ? "isotherm" : "plain pane");
        }
        if (restricted) {
            const double lower = Bet().GetPressureRange().GetMinimum();
            Drag(range, 10, range->width() - 10, range->height() / 2);
            EXPECT_EQ(Bet().GetPressureRange().GetMinimum(), lower);
            // Nor does a band zoom the plain pane.
            const QPointF from(plain->width() / 3, plain->height() / 3), to(plain->width() / 2, plain->height() / 2);
            QMouseEvent press(QEvent::MouseButtonPress, from, plain->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(plain, &press);
            QMouseEvent move(QEvent::MouseMove, to, plain->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(plain, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, to, plain->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(plain, &release);
            EXPECT_NE(editor.GetPaneGraph(2)->FindAxis(1)->autoMax, 0) << "a restricted user zoomed a pane";
        }
    }
    files.SetRestricted(false);
    SetFileSubsystem(nullptr);
}

TEST_F(InteractiveEditor, HorvathKawazooAndDftShowTheIsothermOnALogAxis)
{
    // A stand-in report type of id 108 is enough: the axis depends on the id.
    class Hk : public CLangmuirReportType {
    public:
        std::uint16_t GetReportId() const override { return 108; }
    } hk;
    ShellEditor editor(&hk, &Isotherm(), sets);
    const CRSGraphAxisData* axis = editor.GetRangeGraph().FindAxis(1);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->linear, 0);
    EXPECT_DOUBLE_EQ(axis->minimum, 1e-10);
    EXPECT_DOUBLE_EQ(axis->maximum, 1.0);
}

// The editor's graphs take the program's graph-grid settings as the printed
// report's do: by orientation, and on the isotherm of a pore-size editor by
// its logarithmic scale. Here a log axis gets minor lines, a linear one not.
TEST_F(InteractiveEditor, GraphsTakeTheProgramsGridSettingsForTheirScale)
{
    SetReportGridDefaults([](CRSGraphAxisData& axis, bool horizontal) {
        axis.majorGrid = horizontal ? 2 : 1;
        axis.minorGrid = axis.linear != 0 ? 0 : 2;
    });
    struct Unset {
        ~Unset() { SetReportGridDefaults(nullptr); }
    } unset;
    class Hk : public CLangmuirReportType {
    public:
        std::uint16_t GetReportId() const override { return 108; }
    } hk;
    struct Axis {
        const char* what;
        const CRSGraphAxisData* axis;
        int major, minor;
    };
    ShellEditor bet(&Bet(), &Isotherm(), sets);
    ShellEditor pore(&hk, &Isotherm(), sets);
    ASSERT_NE(bet.GetPaneGraph(0), nullptr);
    const Axis axes[] = {
        {"transform x", bet.GetPaneGraph(0)->FindAxis(1), 2, 0},
        {"transform y", bet.GetPaneGraph(0)->FindAxis(2), 1, 0},
        {"isotherm x", bet.GetRangeGraph().FindAxis(1), 2, 0},
        {"pore-size isotherm x (log)", pore.GetRangeGraph().FindAxis(1), 2, 2},
    };
    for (const Axis& a : axes) {
        ASSERT_NE(a.axis, nullptr) << a.what;
        EXPECT_EQ(a.axis->majorGrid, a.major) << a.what;
        EXPECT_EQ(a.axis->minorGrid, a.minor) << a.what;
    }
    pore.resize(1250, 800);
    pore.LayoutPanes(1250, 800);
    pore.Refresh();
    EXPECT_TRUE(pore.grab().toImage().save(QString::fromStdString(ArtefactDir() + "/interactive-editor-grid.png")));
}

// The axis dialog's choice on a pane is kept in the report type and given
// to the next view of it: the automatic minimum and the automatic maximum
// each as itself, whichever one the user switched off.
TEST_F(InteractiveEditor, AKeptAxisChoiceKeepsItsAutomaticMinimumAndMaximumEachAsItself)
{
    const struct {
        std::uint8_t autoMin, autoMax;
    } cases[] = {{0, 1}, {1, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.autoMin) + std::to_string(c.autoMax));
        {
            ShellEditor first(&Bet(), &Isotherm(), sets);
            ASSERT_NE(first.GetPaneGraph(0), nullptr);
            CRSGraphAxisData axis = *first.GetPaneGraph(0)->FindAxis(1);
            axis.autoMin = c.autoMin;
            axis.autoMax = c.autoMax;
            axis.minimum = 0.05;
            axis.maximum = 0.3;
            first.KeepAxisChoice(0, axis);
        }
        ShellEditor next(&Bet(), &Isotherm(), sets);
        const CRSGraphAxisData* shown = next.GetPaneGraph(0)->FindAxis(1);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->autoMin, c.autoMin);
        EXPECT_EQ(shown->autoMax, c.autoMax);
        EXPECT_DOUBLE_EQ(shown->minimum, 0.05);
        EXPECT_DOUBLE_EQ(shown->maximum, 0.3);
    }
}

TEST_F(InteractiveEditor, UnchangedFrameSizeWritesNothing)
{
    os::CIniFile& ini = os::GetSettingsFile();
    ini.DeleteKey("private", "PhysiReportSize");
    {
        ShellEditor editor(&Bet(), &Isotherm(), sets);
        EXPECT_EQ(editor.GetWindowSize()->GetInitialSize(), (SInteractiveSize{950, 700}));
    }
    EXPECT_FALSE(ini.HasKey("private", "PhysiReportSize"));
    {
        ShellEditor editor(&Bet(), &Isotherm(), sets);
        editor.OnFrameResized(1200, 820);
    }
    EXPECT_EQ(ini.GetString("private", "PhysiReportSize"), "1200 820");
    ini.DeleteKey("private", "PhysiReportSize");
}

TEST_F(InteractiveEditor, TheWindowOpensAtTheRememberedSizeElseTheDefault)
{
    os::CIniFile& ini = os::GetSettingsFile();
    const struct {
        const char* stored; // null: nothing remembered
        QSize opened;
    } cases[] = {{nullptr, QSize(950, 700)}, {"1200 820", QSize(1200, 820)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        ini.DeleteKey("private", "PhysiReportSize");
        if (c.stored)
            ini.WriteString("private", "PhysiReportSize", c.stored);
        ShellEditor editor(&Bet(), &Isotherm(), sets);
        QWidget window;
        editor.ResizeToInitialSize(window);
        EXPECT_EQ(window.size(), c.opened);
    }
    ini.DeleteKey("private", "PhysiReportSize");
}

TEST_F(InteractiveEditor, ShellPicture)
{
    ShellEditor editor(&Bet(), &Isotherm(), sets);
    editor.resize(1250, 800);
    editor.LayoutPanes(1250, 800);
    editor.Refresh();
    editor.ShowPaneError(CStr(u"No points in the range"), CStr(u"Error"), 2);
    const QImage image = editor.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QString::fromStdString(ArtefactDir() + "/interactive-editor-shell.png")));
    EXPECT_TRUE(editor.IsPaneErrorShown(2));
    editor.HidePaneError(2);
    EXPECT_FALSE(editor.IsPaneErrorShown(2));
}

TEST_F(InteractiveEditor, CtrlClickOnAnIsothermPointTogglesItsSelection)
{
    ShellEditor editor(&Bet(), &Isotherm(), sets);
    editor.LayoutPanes(1250, 800);
    CReportGraphRangeWin* range = editor.GetRangeWindow();
    range->OnGraphChanged();
    range->RenderImage();
    const CRSGraphCurveData* curve = range->GetGraph()->GetCurveAt(0);
    ASSERT_NE(curve, nullptr);
    const double x = curve->slots[0].bound->Values().at(2);
    const double y = curve->slots[1].bound->Values().at(2);
    int px = 0;
    ASSERT_TRUE(range->ValueToX(x, px));
    const CRSGraphAxisView* yView = nullptr;
    for (const CRSGraphAxisView* v : range->GetPainter().GetAxisViews())
        if (v->IsVertical() && yView == nullptr)
            yView = v;
    ASSERT_NE(yView, nullptr);
    bool inside = false;
    const int py = yView->ValueToPixelChecked(y, inside);
    ASSERT_TRUE(inside);
    EXPECT_TRUE(range->MarkPointAt(QPoint(px + 3, py - 2)));
    ASSERT_GT(editor.GetPointSelections().size(), 2u);
    EXPECT_EQ(editor.GetPointSelections()[2], 1) << "the point is left out";
    EXPECT_TRUE(range->MarkPointAt(QPoint(px, py)));
    EXPECT_EQ(editor.GetPointSelections()[2], 0) << "a second Ctrl+click takes it back";
}
