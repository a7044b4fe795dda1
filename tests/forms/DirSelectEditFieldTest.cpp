// The folder field: a missing folder is an error shown in red; browsing
// takes the chosen folder and commits it; typing reports event 12; the
// field shows its whole folder, up to a long path, with the path as tip.

#include "FormTestView.h"
#include "forms/CFileSelector.h"
#include "forms/CKVDirSelectEditField.h"
#include "support/TempDir.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the folder field through a test form whose control 401 is bound to a folder string that
// the test owns. The form comes up in a fixed order: add the field, open the template, initialize
// the fields, and from then on the test can reach the control. One test moves the field between a
// missing and an existing folder by program, by typing and by browsing, and watches the events and
// the bound string. The other measures paths of several lengths against the width of the laid-out
// edit box.
TEST(DirSelectEditField, MissingFolderIsRedAndBrowsingCommits)
{
    test::TempDir root;
    CStr folder = CStr::FromUtf8(root.Path() + "/");
    test::CFormTestView view;
    auto* field = new CKVDirSelectEditField(401, &folder);
    view.AddField(field);
    std::vector<int> events;
    field->AddCallback(evValueCommitted, &events, [&](zEvent*) { events.push_back(evValueCommitted); return 1; });
    field->AddCallback(evTextChanging, &events, [&](zEvent*) { events.push_back(evTextChanging); return 1; });

    ui::CTemplateBuilder b(9401, 0, u"Folder"_s);
    b.Static(400, 0, u"Folder"_s).Edit(401).Ok().Cancel();
    ASSERT_TRUE(view.Open(b.Get()));
    view.InitializeFields();
    ui::IControl* c = view.GetWnd()->FindControl(401);
    EXPECT_EQ(field->GetErrorKind(), 0);
    EXPECT_EQ(c->GetText(), folder);

    field->SetFolderText(CStr::FromUtf8(root.Path() + "/missing/"));
    EXPECT_EQ(field->GetErrorKind(), feKind8);
    EXPECT_EQ(c->GetColour(), ui::EControlColour::Error);
    EXPECT_TRUE(view.HasErrors());

    c->ReplaceTextAsUser(CStr::FromUtf8(root.Path()));
    // Typing reports the change without a commit. The list also shows that SetFolderText above
    // raised neither event.
    EXPECT_EQ(events, std::vector<int>{evTextChanging});
    EXPECT_EQ(field->GetErrorKind(), 0);

    // The runner stands in for the dialog and is shared by the selectors, so it is taken out again
    // after browsing; it holds references to this test's locals.
    CFileSelector::SetDialogRunner([&](CFileSelector& sel, std::vector<CStr>& out) {
        EXPECT_TRUE(sel.GetParams().IsFolderType());
        out = {CStr::FromUtf8(root.Path() + "/")};
        return CFileSelector::kChosen;
    });
    // The bound string is changed behind the field's back, so UpdateControl must carry it over
    // before browsing replaces it.
    folder = CStr::FromUtf8(root.Path() + "/missing/");
    field->UpdateControl();
    ASSERT_TRUE(field->OnBrowse());
    CFileSelector::SetDialogRunner(nullptr);
    EXPECT_EQ(folder, CStr::FromUtf8(root.Path() + "/"));
    EXPECT_EQ(field->GetErrorKind(), 0);
    EXPECT_EQ(events.back(), evValueCommitted);
}

TEST(DirSelectEditField, TheFieldShowsItsWholeFolderUpToALongPathAndTheWholePathAsItsTip)
{
    const struct {
        int chars;  // characters of the path
        bool whole; // shown whole
    } cases[] = {{12, true}, {70, true}, {140, false}};
    for (const auto& c : cases) {
        std::string path = "/lab/";
        while (static_cast<int>(path.size()) < c.chars - 1)
            path += "WIDE-FOLDER-";
        // Cutting one short and adding the slash gives exactly the wanted length: for 12, the 17
        // characters built are cut to 11, giving "/lab/WIDE-F/".
        path = path.substr(0, static_cast<std::size_t>(c.chars - 1)) + "/";
        CStr folder = CStr::FromUtf8(path);
        test::CFormTestView view;
        view.AddField(new CKVDirSelectEditField(401, &folder));
        ui::CTemplateBuilder b(9402, 0, u"Folder"_s);
        b.Static(400, 0, u"Folder:"_s).Edit(401).Ok().Cancel();
        ASSERT_TRUE(view.Open(b.Get()));
        view.InitializeFields();
        view.GetWnd()->Relayout();
        auto* edit = static_cast<QWidget*>(view.GetWnd()->GetNativeHandle())->findChild<QLineEdit*>("401");
        ASSERT_NE(edit, nullptr);
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        // The text's width in the edit's own font, plus the frame on both sides and four spare
        // pixels, so the result follows the platform's font and style.
        const int needs = QFontMetrics(edit->font()).horizontalAdvance(edit->text()) + 2 * frame + 4;
        EXPECT_EQ(needs <= edit->width(), c.whole) << c.chars << " characters: " << needs << " in " << edit->width();
        EXPECT_EQ(view.GetWnd()->FindControl(401)->GetToolTip(), folder) << c.chars;
    }
}

} // namespace
