// The output list of the BJH, Horvath-Kawazoe and MP options forms on real
// widgets: a tick sets the item's switch and marks the form modified, and
// Edit (on the selected item) and a double click open the item's editor.

#include <gtest/gtest.h>

#include "PoreSizeEditorHost.h"

#include <functional>
#include <memory>
#include <string>

#include "forms/CKVCheckListBoxField.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/CMPMethodReportType.h"
#include "reports/poresize_ui/CBJHEditor.h"
#include "reports/poresize_ui/CHKEditor.h"
#include "reports/poresize_ui/CMPEditor.h"
#include "support/QtTestApp.h"

namespace outputlist {

struct SOutputListCase {
    std::string name;
    // Makes the form on the host; switchOf reads the stored switch of list
    // item n, open asks the form for item n's editor, refill fills the list
    // again.
    std::function<std::unique_ptr<CPoreSizeEditor>(CContainer* host)> make;
    std::function<int(CPoreSizeEditor& form, int item)> switchOf;
    std::function<Editor*(CPoreSizeEditor& form, int item)> open;
    std::function<void(CPoreSizeEditor& form)> refill;
    int editItem;   // opened through Edit
    int doubleItem; // opened by a double click
};

} // namespace outputlist

using outputlist::SOutputListCase;

TEST(PoreSizeOutputList, ATickSetsTheItemsSwitchAndEditOrADoubleClickOpensItsEditor)
{
    test::EnsureQtApp();
    CBJHAdReportType bjh;
    CHKReportType hk;
    CMPMethodReportType mp;
    const SOutputListCase cases[] = {
        {"BJH",
         [&](CContainer* host) { return std::make_unique<CBJHEditor>(CBJHEditor::TemplateFor(bjh), host, &bjh); },
         [&](CPoreSizeEditor&, int n) { return int(bjh.itemSwitches[static_cast<std::size_t>(n)]); },
         [](CPoreSizeEditor& f, int n) { return static_cast<CBJHEditor&>(f).OpenOutputEditor(n); },
         [](CPoreSizeEditor& f) { static_cast<CBJHEditor&>(f).FillOutputList(); }, 4, 2},
        {"HK", [&](CContainer* host) { return std::make_unique<CHKEditor>(host, &hk); },
         [&](CPoreSizeEditor& f, int n) {
             return int(hk.reportSwitches[static_cast<CHKEditor&>(f).GetListPlots()[static_cast<std::size_t>(n)]]);
         },
         [](CPoreSizeEditor& f, int n) { return static_cast<CHKEditor&>(f).OpenOutputEditor(n); },
         [](CPoreSizeEditor& f) { static_cast<CHKEditor&>(f).FillOutputList(); }, 1, 2},
        {"MP", [&](CContainer* host) { return std::make_unique<CMPEditor>(host, &mp); },
         [&](CPoreSizeEditor&, int n) { return int(mp.itemSwitches[static_cast<std::size_t>(n)]); },
         [](CPoreSizeEditor& f, int n) { return static_cast<CMPEditor&>(f).OpenOutputEditor(n); },
         [](CPoreSizeEditor& f) { static_cast<CMPEditor&>(f).FillOutputList(); }, 2, 1},
    };
    for (const SOutputListCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPoreSizeEditorHost host{CStr::FromUtf8(c.name)};
        std::unique_ptr<CPoreSizeEditor> form = c.make(&host);
        CKVCheckListBoxField* list = form->GetOutputList();
        ASSERT_NE(list, nullptr);
        ASSERT_FALSE(form->IsModified());

        // Item 1 turned over, whichever way it stood.
        const bool ticked = !list->IsItemChecked(1);
        list->SetCheckAndNotify(1, ticked);
        EXPECT_EQ(c.switchOf(*form, 1), ticked ? 1 : 0);
        EXPECT_TRUE(form->IsModified());

        // Filled again, the list keeps its selection and its ticks.
        list->SetSelection(c.editItem, true);
        c.refill(*form);
        EXPECT_EQ(list->GetSelection(), c.editItem);
        EXPECT_EQ(list->IsItemChecked(1), ticked);

        // Edit opens the selected item's editor; asked again, it is the open one.
        ui::IControl* edit = form->GetWnd()->FindControl(11011);
        ASSERT_NE(edit, nullptr);
        edit->Click();
        ASSERT_EQ(host.children.size(), 1u);
        Editor* edited = c.open(*form, c.editItem);
        ASSERT_NE(edited, nullptr);
        EXPECT_EQ(host.FindChildIndex(edited->GetTemplateId()), 0);
        EXPECT_EQ(host.children.size(), 1u) << "Edit opened the selected item, not another";

        // A double click opens the item clicked.
        list->OnControlDoubleClicked(c.doubleItem);
        ASSERT_EQ(host.children.size(), 2u);
        Editor* clicked = c.open(*form, c.doubleItem);
        ASSERT_NE(clicked, nullptr);
        EXPECT_EQ(host.FindChildIndex(clicked->GetTemplateId()), 1);
    }
}

namespace {

// The MP form with its output list filled with n items, as a form whose
// list shrinks (fewer plots shown) fills it.
class CShrinkingListForm : public CMPEditor {
public:
    using CMPEditor::CMPEditor;
    void FillWith(int n)
    {
        RefillOutputList([n](CKVCheckListBoxField& list) {
            for (int i = 0; i < n; ++i)
                list.AddIndexedItem(CStr::FromUtf8("item " + std::to_string(i)), i, false);
        });
    }
};

} // namespace

// Filled again with fewer items, the output list keeps its selection where
// it still reaches and otherwise selects its last item: Edit never opens an
// item that is not there.
TEST(PoreSizeOutputList, ARefillShorterKeepsTheSelectionInsideTheList)
{
    test::EnsureQtApp();
    CMPMethodReportType mp;
    CPoreSizeEditorHost host{CStr(u"MP")};
    CShrinkingListForm form(&host, &mp);
    CKVCheckListBoxField* list = form.GetOutputList();
    ASSERT_NE(list, nullptr);
    const struct {
        int selected, refilledWith, kept;
    } cases[] = {{4, 2, 1}, {4, 5, 4}, {1, 3, 1}, {0, 3, 0}, {0, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.selected) + " of 5, refilled with " + std::to_string(c.refilledWith));
        form.FillWith(5);
        list->SetSelection(c.selected, true);
        ASSERT_EQ(list->GetSelection(), c.selected);
        form.FillWith(c.refilledWith);
        EXPECT_EQ(list->GetItemCount(), c.refilledWith);
        EXPECT_EQ(list->GetSelection(), c.kept);
    }
}
