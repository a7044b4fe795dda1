// The thickness-curve export's surface-area dialog over real widgets
// (offscreen): the choice it opens on, the entered area's limits, the file
// OK writes (read back by the reference-table reader) and the sample
// statuses that refuse the export.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "forms/CKVRadioField.h"
#include "foundation/CFormat.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "reports/editors/ThicknessReferenceTable.h"
#include "reports/framework/GAD.h"
#include "reports/framework_ui/SurfaceAreaSelector.h"
#include "support/FakeMessagePresenter.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

namespace {

// Two adsorption points and one desorption point, D = 0.0015468.
constexpr double kDensityFactor = 0.0015468;

// Drives the surface-area dialog through its real controls and checks the file it leaves behind.
// SetUp builds one small data set and a target path; Source wraps the set's address with a sample
// status and two areas, and Open turns that into a modeless dialog. The tests then click, type or
// call CanAccept, which itself performs the export, and judge the outcome by control states,
// recorded messages and the target file. Every dialog is closed before its test ends, since it
// works on a set it does not own.
class SurfaceAreaSelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        CReportPointTable table;
        const double points[][2] = {{0.1, 5.0}, {0.2, 6.0}, {0.9, 20.0}};
        for (const auto& p : points) {
            SReportPoint row;
            row.values[SReportPoint::kRelative] = p[0];
            row.values[SReportPoint::kAdsorbed] = p[1];
            table.AddRow(row);
        }
        set.CopyPoints(table);
        // The first count covers the points at 0.1 and 0.2, which leaves 0.9 as the desorption
        // point that must not reach the file.
        set.SetCounts(2, 2);
        set.SetDensityConversionFactor(kDensityFactor);
        target = dir.Path() + "/curve.THK";
    }
    // Runs before the fixture's members are destroyed, so events still queued by a closed dialog
    // are handled while the set and directory exist.
    void TearDown() override { ui::ProcessEvents(); }

    // An area of 0 stands for one the sample does not have. Tests that need another set or a data
    // code change the returned copy.
    SThicknessExportSource Source(std::uint16_t status, double bet, double langmuir)
    {
        SThicknessExportSource s;
        s.samplePath = CFileSpec(u"/samples/a.SMP"_s);
        s.status = status;
        s.set = &set;
        s.betArea = bet;
        s.langmuirArea = langmuir;
        return s;
    }
    // The caller never deletes the result: it goes away through DestroyWindow or by accepting with
    // OK, and the pointer must not be used after either.
    SurfaceAreaSelector* Open(SThicknessExportSource source)
    {
        auto* dlg = new SurfaceAreaSelector(nullptr, std::move(source), CFileSpec(CStr::FromUtf8(target)));
        EXPECT_TRUE(dlg->CreateModeless(nullptr));
        return dlg;
    }
    static ui::IControl* Control(CKVFormDialog& dlg, unsigned id) { return dlg.GetWnd()->FindControl(id); }
    static bool Enabled(CKVFormDialog& dlg, unsigned id) { return Control(dlg, id)->IsEnabled(); }
    // The text is replaced while the field has focus and the focus is then taken away, as when a
    // user leaves it, so callers look at the buttons only after both steps.
    static void TypeAndLeave(CKVFormDialog& dlg, unsigned id, const CStr& text)
    {
        ui::IControl* c = Control(dlg, id);
        c->SendFocus(true);
        c->ReplaceTextAsUser(text);
        c->SendFocus(false);
    }
    std::vector<CKVPoint> ReadBack() const
    {
        std::ifstream is(target, std::ios::binary);
        return ReadThicknessTable(is, 1e6);
    }

    GAD set;
    test::TempDir dir;
    std::string target;
};

TEST_F(SurfaceAreaSelectorTest, WithoutBETItOpensOnLangmuirAndEnablesOnlyTheChosenRow)
{
    SurfaceAreaSelector* dlg = Open(Source(1, 0.0, 150.0));
    using S = SurfaceAreaSelector;
    EXPECT_EQ(dlg->GetChoice(), EThicknessArea::kLangmuir);
    EXPECT_FALSE(Enabled(*dlg, S::kChoiceBET));
    EXPECT_TRUE(Enabled(*dlg, S::kChoiceLangmuir));
    EXPECT_TRUE(Enabled(*dlg, S::kChoiceEntered));
    EXPECT_EQ(Control(*dlg, S::kBETText)->GetText(), CStr(u"--"));
    // Looks for the digits only, so the rest of the displayed text may vary.
    EXPECT_NE(Control(*dlg, S::kLangmuirText)->GetText().Str().find(u"150"), std::u16string::npos);
    EXPECT_TRUE(Enabled(*dlg, S::kLangmuirText));
    EXPECT_FALSE(Enabled(*dlg, S::kEnteredArea));
    EXPECT_DOUBLE_EQ(dlg->GetChosenArea(), 150.0);
    EXPECT_TRUE(dlg->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/thickness_export_dialog.png"));

    // Choosing the entered row moves the enabled value to it.
    Control(*dlg, S::kChoiceEntered)->Click();
    EXPECT_EQ(dlg->GetChoice(), EThicknessArea::kEntered);
    EXPECT_TRUE(Enabled(*dlg, S::kEnteredArea));
    EXPECT_FALSE(Enabled(*dlg, S::kLangmuirText));
    dlg->DestroyWindow();

    // Neither area: only the entered row.
    dlg = Open(Source(1, 0.0, 0.0));
    EXPECT_EQ(dlg->GetChoice(), EThicknessArea::kEntered);
    EXPECT_FALSE(Enabled(*dlg, S::kChoiceBET));
    EXPECT_FALSE(Enabled(*dlg, S::kChoiceLangmuir));
    EXPECT_TRUE(Enabled(*dlg, S::kEnteredArea));
    dlg->DestroyWindow();
}

TEST_F(SurfaceAreaSelectorTest, EnteredZeroIsRefusedAndOkWritesTheThicknessOfEachAdsorptionPoint)
{
    test::CFakeMessagePresenter messages;
    // A BET area is on offer here, so the entered row has to be clicked before its field is the
    // one in use.
    SurfaceAreaSelector* dlg = Open(Source(1, 80.0, 0.0));
    using S = SurfaceAreaSelector;
    Control(*dlg, S::kChoiceEntered)->Click();
    TypeAndLeave(*dlg, S::kEnteredArea, u"0"_s);
    EXPECT_FALSE(Enabled(*dlg, ui::kIdOk)) << "an area of 0 gives no thickness";
    EXPECT_FALSE(dlg->CanAccept());
    EXPECT_FALSE(CFileSpec(CStr::FromUtf8(target)).FileExists());

    TypeAndLeave(*dlg, S::kEnteredArea, u"50"_s);
    ASSERT_TRUE(Enabled(*dlg, ui::kIdOk));
    // From here on only the file and the recorded messages are examined, because dlg no longer
    // points to a live dialog.
    Control(*dlg, ui::kIdOk)->Click(); // ends the dialog (and deletes it)
    ui::ProcessEvents();
    const std::vector<CKVPoint> rows = ReadBack();
    // Stops the test on a wrong count, since both rows are indexed below.
    ASSERT_EQ(rows.size(), 2u) << "the desorption point is not part of the curve";
    // t = Va x D x 1e4 / S: 5 x 0.0015468 x 1e4 / 50 = 1.5468; 6 x ... = 1.85616.
    EXPECT_DOUBLE_EQ(rows[0].x, 0.1);
    EXPECT_NEAR(rows[0].y, 1.5468, 1e-9);
    EXPECT_DOUBLE_EQ(rows[1].x, 0.2);
    EXPECT_NEAR(rows[1].y, 1.85616, 1e-9);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(SurfaceAreaSelectorTest, OnlyMeasuredOrEnteredIsothermsExportAndARefusalKeepsTheDialogOpen)
{
    struct SCase {
        std::uint16_t status;
        bool exported;
    };
    // Statuses match as whole values, not as bits: 1 and 2 each export, but 3, which is both bits
    // together, is refused.
    const SCase cases[] = {{1, true}, {2, true}, {4, true}, {0, false}, {3, false}, {8, false}, {64, false}};
    for (const SCase& c : cases) {
        // Removes the file of the case before; otherwise status 0, which follows the exported
        // status 4, would still find one.
        std::remove(target.c_str());
        // A new presenter for each case keeps an earlier refusal's message from counting for this
        // one.
        test::CFakeMessagePresenter messages;
        SurfaceAreaSelector* dlg = Open(Source(c.status, 100.0, 0.0));
        EXPECT_EQ(dlg->CanAccept(), c.exported) << c.status;
        EXPECT_EQ(CFileSpec(CStr::FromUtf8(target)).FileExists(), c.exported) << c.status;
        EXPECT_EQ(messages.Showed((FormatFromResource(7361) % CStr(u"/samples/a.SMP")).Str()), !c.exported) << c.status;
        // CanAccept leaves the dialog open whether or not it exported, so each case closes its
        // own.
        dlg->DestroyWindow();
    }

    // A data set without adsorption points: message 7361, nothing written.
    test::CFakeMessagePresenter messages;
    GAD empty;
    SThicknessExportSource source = Source(1, 100.0, 0.0);
    // The set is replaced while status and area stay acceptable, so the lack of points is the only
    // ground for refusal.
    source.set = &empty;
    SurfaceAreaSelector* dlg = Open(std::move(source));
    EXPECT_EQ(dlg->Export(), EThicknessExport::kNoAdsorptionPoints);
    EXPECT_TRUE(messages.Showed((FormatFromResource(7361) % CStr(u"/samples/a.SMP")).Str()));
    EXPECT_FALSE(CFileSpec(CStr::FromUtf8(target)).FileExists());
    dlg->DestroyWindow();
}

// An isotherm the collected data could not reduce is refused with the
// reason, nothing is written and the dialog stays open.
TEST_F(SurfaceAreaSelectorTest, AnIsothermThatCouldNotBeReducedIsNotExported)
{
    test::CFakeMessagePresenter messages;
    SThicknessExportSource source = Source(1, 100.0, 0.0);
    // Status 1 with a BET area of 100 exports in the test above, so this code alone causes the
    // refusal.
    source.dataCode = 1;
    SurfaceAreaSelector* dlg = Open(std::move(source));
    EXPECT_FALSE(dlg->CanAccept());
    EXPECT_FALSE(CFileSpec(CStr::FromUtf8(target)).FileExists());
    // Its first line names the sample; the collected data's reason follows.
    const CStr message = (FormatFromResource(53001) % CStr(u"/samples/a.SMP") % CStr()).Str();
    // The reason is formatted as empty text above, so only the part before the first line break is
    // compared.
    EXPECT_TRUE(messages.Showed(message.Left(message.Find(CStr(u"\n")))));
    dlg->DestroyWindow();
}

} // namespace
