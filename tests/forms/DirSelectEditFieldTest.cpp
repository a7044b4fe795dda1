// The folder field: a missing folder is an error shown in red; browsing
// takes the chosen folder and commits it; typing reports event 12.

#include "FormTestView.h"
#include "forms/CFileSelector.h"
#include "forms/CKVDirSelectEditField.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(events, std::vector<int>{evTextChanging});
    EXPECT_EQ(field->GetErrorKind(), 0);

    CFileSelector::SetDialogRunner([&](CFileSelector& sel, std::vector<CStr>& out) {
        EXPECT_TRUE(sel.GetParams().IsFolderType());
        out = {CStr::FromUtf8(root.Path() + "/")};
        return CFileSelector::kChosen;
    });
    folder = CStr::FromUtf8(root.Path() + "/missing/");
    field->UpdateControl();
    ASSERT_TRUE(field->OnBrowse());
    CFileSelector::SetDialogRunner(nullptr);
    EXPECT_EQ(folder, CStr::FromUtf8(root.Path() + "/"));
    EXPECT_EQ(field->GetErrorKind(), 0);
    EXPECT_EQ(events.back(), evValueCommitted);
}

} // namespace
