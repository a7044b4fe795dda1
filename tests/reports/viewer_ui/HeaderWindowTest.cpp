// The header window's children, its dialog and what the dialog's OK
// applies; copying the header.

#include "ViewerUiFixture.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

#include <sstream>
#include <vector>

#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"
#include "reports/viewer_ui/CRSHeaderDialog.h"
#include "reports/viewer_ui/CReportHeaderWin.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/QtReportMetrics.h"
#include "support/TempDir.h"

namespace {

// Exercises the report header window in two ways: inside a report window that shows only the
// header, and through its dialog alone. The fixture makes a document in a temporary directory,
// hands its first report to an 800 by 300 window and takes the header window from that. Tests then
// change the header's data or pass dialog values to ApplyHeaderDialog, and compare the sub-item
// windows' rectangles with the stored data. The dialog tests need no report, and callbacks stand
// in for the file and font choosers.
struct SHeaderWinFixture {
    // Members are destroyed in reverse order, so the window goes before the document whose report
    // it was given, and the directory goes last.
    test::TempDir dir;
    std::shared_ptr<CReportModel> doc;
    std::unique_ptr<CReportTypeWin> win;
    CReportHeaderWin* header = nullptr;

    SHeaderWinFixture()
    {
        // Qt requires the application object to exist before any widget is constructed.
        test::EnsureQtApp();
        doc = viewerui_test::MakeFixtureDocument(dir.Path());
        win = std::make_unique<CReportTypeWin>(CReportTypeWin::kHeaderOnly);
        win->resize(800, 300);
        win->SetReport(doc->GetReportAt(0));
        // The cast gives null if the window is of another type, which is why the tests assert on
        // header before using it.
        header = dynamic_cast<CReportHeaderWin*>(win->GetHeaderWindow());
    }
    // Sub-item windows are looked up by item name, not by pointer.
    CReportItemWin* Child(const CReportDataItemBase* sub) const { return header->FindChild(sub->GetName()); }
};

} // namespace

TEST(HeaderWindow, HidingTheLogoMovesTheRestUp)
{
    SHeaderWinFixture f;
    ASSERT_NE(f.header, nullptr);
    CReportHeaderData* data = f.header->GetHeader();
    const std::int32_t titleTop = f.Child(data->GetTitleItem())->GetItemRect().top;
    data->SetShowLogo(false);
    // The flag was set on the data directly, so the test notifies the window itself before reading
    // the title's position again.
    f.header->OnItemChanged(0);
    const std::int32_t movedTop = f.Child(data->GetTitleItem())->GetItemRect().top;
    // The title starts at the top of the header plus the edge.
    EXPECT_EQ(movedTop, f.header->GetItemRect().top + 2);
    EXPECT_LT(movedTop, titleTop);
    EXPECT_FALSE(f.Child(data->GetLogo())->isVisible());
    // The empty comment is hidden and leaves the text form.
    EXPECT_FALSE(f.Child(data->GetCommentItem())->isVisible());
}

TEST(HeaderWindow, DialogOkSizesTheLogoAndKeepsAHiddenTitle)
{
    SHeaderWinFixture f;
    ASSERT_NE(f.header, nullptr);
    CReportHeaderData* data = f.header->GetHeader();
    SHeaderDialogValues v = f.header->GetHeaderDialogValues();
    EXPECT_TRUE(v.showLogo);
    EXPECT_EQ(v.title, CStr(u"Isotherm Report"));
    EXPECT_NEAR(v.logoWidth, 1.6, 0.1);
    v.logoWidth = 2.0;
    v.logoHeight = 0.25;
    v.logoPath = CStr();
    // Taken before the dialog values are applied, to compare with the font afterwards.
    const CReportFont font = data->GetTitleItem()->GetFont();
    v.showTitle = false;
    v.title = u"changed";
    f.header->ApplyHeaderDialog(v);
    const SReportRect logo = f.Child(data->GetLogo())->GetItemRect();
    // 2.0 by 0.25 inches (within the pixel rounding), centred in the header.
    EXPECT_NEAR(logo.Width(), 201, 6);
    EXPECT_NEAR(logo.Height(), 26, 3);
    const SReportRect h = f.header->GetItemRect();
    EXPECT_NEAR((logo.left + logo.right) / 2, (h.left + h.right) / 2, 3);
    // The stored rectangle is exact, in hundredths of an inch: 2.0 by 0.25 gives 525 - 325 = 200
    // and 50 - 25 = 25, centred on 425. Counting both edges gives the 201 and 26 expected of the
    // window's rectangle above.
    EXPECT_EQ(data->GetLogo()->GetRect(), (SReportRect{325, 25, 525, 50}));
    // A title turned off keeps its text and font.
    EXPECT_FALSE(data->GetShowTitle());
    EXPECT_EQ(data->GetTitleItem()->GetText(), CStr(u"Isotherm Report"));
    EXPECT_EQ(data->GetTitleItem()->GetFont(), font);
    // The logo file stays when the path was left empty.
    EXPECT_FALSE(data->GetLogo()->GetPath().IsEmpty());
}

TEST(HeaderWindow, DialogControlsFollowTheirCheckBoxes)
{
    test::EnsureQtApp();
    SHeaderDialogValues start;
    start.showTitle = false;
    start.title = u"Report";
    auto* dialog = new CRSHeaderDialog(nullptr, start);
    CStr browsed = u"/images/logo.emf";
    // Stands in for the file chooser, so that clicking Browse returns a path at once. The path is
    // captured by reference and must outlive the clicks.
    dialog->selectImageFile = [&browsed]() { return browsed; };
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    ui::IWindow* w = dialog->GetWnd();
    EXPECT_FALSE(w->FindControl(CRSHeaderDialog::kTitle)->IsEnabled());
    EXPECT_FALSE(w->FindControl(CRSHeaderDialog::kFont)->IsEnabled());
    EXPECT_TRUE(w->FindControl(CRSHeaderDialog::kLogoPath)->IsEnabled());
    // The title started switched off, so one click turns it on and enables its text field.
    w->FindControl(CRSHeaderDialog::kShowTitle)->Click();
    EXPECT_TRUE(w->FindControl(CRSHeaderDialog::kTitle)->IsEnabled());
    w->FindControl(CRSHeaderDialog::kShowLogo)->Click();
    EXPECT_FALSE(w->FindControl(CRSHeaderDialog::kWidth)->IsEnabled());
    EXPECT_FALSE(w->FindControl(CRSHeaderDialog::kBrowse)->IsEnabled());
    // Browse was disabled along with the logo, so the logo is switched on again before Browse is
    // clicked.
    w->FindControl(CRSHeaderDialog::kShowLogo)->Click();
    w->FindControl(CRSHeaderDialog::kBrowse)->Click();
    EXPECT_EQ(w->FindControl(CRSHeaderDialog::kLogoPath)->GetText(), browsed);
    // One click has turned the title on, and two clicks have brought the logo back to its initial
    // state.
    EXPECT_TRUE(dialog->GetValues().showTitle);
    EXPECT_TRUE(dialog->GetValues().showLogo);
    EXPECT_EQ(dialog->GetValues().logoPath, browsed);
    dialog->DestroyWindow();
    // Handles events still pending from closing the dialog before the test ends.
    ui::ProcessEvents();
}

TEST(HeaderWindow, CopyPutsTheShownSubItemsTextOnTheClipboard)
{
    SHeaderWinFixture f;
    ASSERT_NE(f.header, nullptr);
    f.header->OnMenuCommand(34018);
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("Isotherm Report")));
    EXPECT_TRUE(text.contains(QStringLiteral("Porosa 1.0")));
    EXPECT_TRUE(text.contains(QStringLiteral("J. Smith")));
    // The order means something only because both texts were found above: indexOf gives -1 for a
    // missing text, which would also compare as less.
    EXPECT_LT(text.indexOf(QStringLiteral("Isotherm Report")), text.indexOf(QStringLiteral("J. Smith")));
}

TEST(HeaderWindow, ShiftF9OpensTheMenuOfASelectableHeaderOnly)
{
    SHeaderWinFixture f;
    ASSERT_NE(f.header, nullptr);
    CReportHeaderData* item = f.header->GetHeader();
    ASSERT_NE(item, nullptr);
    std::vector<QString> shown;
    // Replaces the menu's display: it records the entries offered and answers with the command id
    // of Copy, as if the user had picked it.
    f.header->runMenu = [&](QMenu& menu) {
        for (QAction* action : menu.actions())
            shown.push_back(action->text());
        return 34018u; // Copy
    };
    // Emptied first, so that text left by an earlier copy cannot satisfy the check below.
    QGuiApplication::clipboard()->clear();
    // This flag bit is what makes the header selectable. The bitwise operation yields an int,
    // hence the cast back to the flags' 8 bits.
    item->SetFlags(static_cast<std::uint8_t>(item->GetFlags() | CReportDataItemBase::kFlagEditable));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F9, Qt::ShiftModifier);
    // sendEvent delivers directly and returns after handling, so the header needs no keyboard
    // focus and the recorded entries can be checked at once.
    QCoreApplication::sendEvent(f.header, &press);
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("Edit Header..."), QStringLiteral("Copy")}));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Isotherm Report")));
    // F9 alone, or a header that cannot be selected, opens nothing.
    shown.clear();
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    QCoreApplication::sendEvent(f.header, &plain);
    item->SetFlags(static_cast<std::uint8_t>(item->GetFlags() & ~CReportDataItemBase::kFlagEditable));
    // The same Shift+F9 event as before, so the cleared flag is the only difference from the case
    // that opened the menu.
    QCoreApplication::sendEvent(f.header, &press);
    EXPECT_TRUE(shown.empty());
}

TEST(HeaderWindow, ItsChildrenStayInFrontOfItAfterEveryLayout)
{
    SHeaderWinFixture f;
    ASSERT_NE(f.header, nullptr);
    CReportHeaderData* data = f.header->GetHeader();
    // Whatever brought the header forward, the next layout (here a resize,
    // which rebuilds nothing) puts it back beneath the sub-items it frames,
    // so they are seen and clicked.
    f.header->raise();
    f.header->OnItemResized();
    // The casts give both pointers one type, which a braced list in a range-for needs.
    for (const CReportDataItemBase* sub : {static_cast<const CReportDataItemBase*>(data->GetTitleItem()),
                                           static_cast<const CReportDataItemBase*>(data->GetTitleTable())}) {
        QWidget* child = f.Child(sub);
        ASSERT_NE(child, nullptr);
        // isHidden tells the child's own state, so it works without the report window being shown.
        // childAt below passes over hidden widgets.
        ASSERT_FALSE(child->isHidden());
        QWidget* hit = child->parentWidget()->childAt(child->geometry().center());
        // childAt returns the deepest widget at the point, so a widget inside the child counts as
        // well as the child itself.
        EXPECT_TRUE(hit == child || child->isAncestorOf(hit)) << sub->GetName().ToUtf8();
    }
}

TEST(HeaderWindow, TheFontButtonEditsTheTitleFontTheDialogGivesBack)
{
    test::EnsureQtApp();
    SHeaderDialogValues start;
    start.font.size = 13;
    auto* dialog = new CRSHeaderDialog(nullptr, start);
    int asked = 0;
    // Stands in for the font chooser: it receives the dialog's current font by reference, changes
    // size 13 to 20 and returns true to accept.
    dialog->editFont = [&asked](CReportFont& font) {
        ++asked;
        EXPECT_EQ(font.size, 13);
        font.size = 20;
        return true;
    };
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    dialog->GetWnd()->FindControl(CRSHeaderDialog::kFont)->Click();
    // Also proves that the callback ran; otherwise its own check of size 13 would never have been
    // made.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dialog->GetValues().font.size, 20);
    dialog->DestroyWindow();
    ui::ProcessEvents();
}

// What the header dialog sets (title shown and its text, logo size, a
// hidden logo) is saved with the report and laid out alike when it reopens.
TEST(HeaderWindow, DialogChangesSurviveSavingAndReopeningTheReport)
{
    for (const bool logo : {true, false}) {
        SHeaderWinFixture f;
        ASSERT_NE(f.header, nullptr);
        SHeaderDialogValues v = f.header->GetHeaderDialogValues();
        v.showLogo = logo;
        v.logoWidth = 2.0;
        v.logoHeight = 0.25;
        v.logoPath = CStr();
        v.title = u"Edited title";
        f.header->ApplyHeaderDialog(v);
        std::u16string edited;
        f.header->WriteText(edited);
        // Makes sure the edit took effect before saving, since two unedited texts would also match
        // after reopening.
        ASSERT_NE(edited.find(u"Edited title"), std::u16string::npos) << logo;

        std::stringstream stored;
        ASSERT_TRUE(f.doc->WriteBinary(stored));
        // Declared before the second window so that it outlives it, as that window shows one of
        // its reports.
        CReportModel reopened;
        ASSERT_TRUE(reopened.ReadBinary(stored)) << logo;
        CReportTypeWin again(CReportTypeWin::kHeaderOnly);
        // The same size as the fixture's window, so that the two layouts can be compared directly.
        again.resize(800, 300);
        again.SetReport(reopened.GetReportAt(0));
        auto* header = dynamic_cast<CReportHeaderWin*>(again.GetHeaderWindow());
        ASSERT_NE(header, nullptr);
        std::u16string back;
        header->WriteText(back);
        EXPECT_EQ(back, edited) << logo;
        CReportHeaderData* data = header->GetHeader();
        EXPECT_EQ(data->GetShowLogo(), logo);
        const CReportDataItemBase* title = data->GetTitleItem();
        // Compared with the title in the first window, which is still open, so the expected place
        // follows the logo being shown or hidden.
        EXPECT_EQ(header->FindChild(title->GetName())->GetItemRect(),
                  f.Child(f.header->GetHeader()->GetTitleItem())->GetItemRect())
            << logo;
        if (logo)
            EXPECT_EQ(data->GetLogo()->GetRect(), (SReportRect{325, 25, 525, 50}));
    }
}
