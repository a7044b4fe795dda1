// The user-defined report's options editor on real widgets: Add imports the
// chosen files into the library and trusts them, a slot takes a script from
// its combo, Remove switches the slot off again, OK writes back and Cancel
// leaves everything as it was. The picture is udr_editor.png.

#include "userreports_ui/CUDREditorDialog.h"

#include "forms/CFileSelector.h"
#include "forms/FileDialogColumns.h"
#include "forms/SFileSelectParams.h"
#include "platform/os/DataRoot.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "support/FakeMessagePresenter.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"
#include "reports/framework/CPressureRange.h"
#include "userreports/CUDRType.h"
#include "userreports/UDRTrust.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <fstream>

namespace {

void Click(ui::IWindow& window, unsigned id)
{
    ui::IControl* c = window.FindControl(id);
    ASSERT_NE(c, nullptr) << id;
    ASSERT_NE(c->GetListener(), nullptr) << id;
    c->GetListener()->OnControlClicked();
}

void Select(ui::IWindow& window, unsigned id, int index)
{
    ui::IControl* c = window.FindControl(id);
    ASSERT_NE(c, nullptr);
    c->SetCurSel(index);
    if (c->GetListener())
        c->GetListener()->OnControlSelChanged(index);
}

} // namespace

TEST(UDREditorDialog, AddChooseRemoveAndWriteBackOnOk)
{
    test::EnsureQtApp();
    test::TempDir root("udr-editor");
    const std::string previous = os::GetDataRoot();
    os::SetDataRootOverride(root.Path());
    std::ofstream(root.File("isotherm_plot.py")) << "import zul\nzul.graph('g')\n";
    std::ofstream(root.File("summary_table.py")) << "import zul\nzul.summary('s')\n";
    SetUDRScriptFileChooser([&](int, bool several) {
        EXPECT_TRUE(several);
        return std::vector<std::string>{root.File("isotherm_plot.py"), root.File("summary_table.py")};
    });

    SUDRState state;
    // Cancel: nothing changes, although the dialog imported a script.
    SetUDREditorShownHook([](ui::IWindow& window) {
        Click(window, 2591);
        window.EndModal(ui::kIdCancel);
    });
    EXPECT_FALSE(RunUDREditorDialog(state));
    EXPECT_EQ(state.scripts->GetCount(), 0u);

    // OK writes back what the dialog did.
    SetUDREditorShownHook([&](ui::IWindow& window) {
        Click(window, 2591);
        EXPECT_EQ(window.FindControl(2566)->GetItemCount(), 3) << "None and the two scripts";
        EXPECT_FALSE(window.FindControl(2551)->IsEnabled()) << "a slot without a script has its title off";
        Select(window, 2566, 2);
        window.FindControl(2551)->SetText(CStr(u"Summary of the run"));
        Select(window, 2565, 1);
        Select(window, 2597, 0);
        Click(window, 2594);
        EXPECT_EQ(window.FindControl(2565)->GetCurSel(), 0) << "the removed script's slot is off";
        EXPECT_FALSE(window.FindControl(2550)->IsEnabled());
        auto* widget = static_cast<QWidget*>(window.GetNativeHandle());
        if (widget) {
            widget->repaint();
            EXPECT_TRUE(
                widget->grab().save(QString::fromStdString(std::string(porosa_test::BuildDir()) + "/udr_editor.png")));
        }
        for (QPushButton* button : widget->findChildren<QPushButton*>())
            if (button->text() == "OK")
                button->click();
    });
    EXPECT_TRUE(RunUDREditorDialog(state));
    ASSERT_EQ(state.scripts->GetCount(), 1u);
    EXPECT_EQ(state.scripts->GetScripts().front().name.ToUtf8(), "summary_table");
    EXPECT_TRUE(IsUDRScriptTrusted(state.scripts->GetScripts().front().text)) << "imported scripts are trusted";
    EXPECT_EQ(state.configs[1]->enabled, 1);
    EXPECT_EQ(state.configs[1]->scriptId, state.scripts->GetScripts().front().id);
    EXPECT_EQ(state.configs[1]->title.ToUtf8(), "Summary of the run");
    EXPECT_EQ(state.configs[0]->enabled, 0);

    // Without a chooser put in its place, Add runs the program's file
    // dialog: "*.PY" files that exist, several at once, "Open" on its OK
    // button.
    SetUDRScriptFileChooser({});
    bool asked = false;
    CFileSelector::SetDialogRunner([&](CFileSelector& selector, std::vector<CStr>&) {
        const SFileSelectParams& params = selector.GetParams();
        asked = true;
        EXPECT_EQ(params.okLabel, CStr(2432));
        EXPECT_EQ(params.title, CStr(3055));
        EXPECT_TRUE(params.IsMultiSelect());
        EXPECT_TRUE(params.mustExist);
        // Beside the names: what each script says of itself and its
        // encoding, under the title "Script".
        EXPECT_EQ(selector.GetExtraColumns(), (std::vector<std::int32_t>{kFileColumnDescription, kFileColumnEncoding}));
        EXPECT_EQ(selector.GetExtraColumnTitle(), CStr(55780));
        return CFileSelector::kCancelled;
    });
    SetUDREditorShownHook([](ui::IWindow& window) {
        Click(window, 2591);
        window.EndModal(ui::kIdCancel);
    });
    EXPECT_FALSE(RunUDREditorDialog(state));
    EXPECT_TRUE(asked);
    CFileSelector::SetDialogRunner({});

    SetUDREditorShownHook({});
    os::SetDataRootOverride(previous);
}

// Edit opens the script editor on the chosen script: its OK waits for a
// name, and what it gives back becomes the library's (the edited text is
// the user's own and trusted); a slot's Pressure Range button edits that
// slot's range; Undo puts back everything as it was when the editor opened;
// only OK writes back.
TEST(UDREditorDialog, EditAScriptAndASlotsRangeAndUndo)
{
    test::EnsureQtApp();
    test::TempDir root("udr-editor-edit");
    const std::string previous = os::GetDataRoot();
    os::SetDataRootOverride(root.Path());
    SUDRState state;
    const std::uint32_t id = state.scripts->Add(CStr(u"plot"), CStr(u"import zul\n"));
    state.configs[2]->enabled = 1;
    state.configs[2]->scriptId = id;
    const CStr edited(u"import zul\nzul.graph('edited')\n");
    int rangeEdits = 0;
    UDRSlotRangeEditor editRange = [&](CPressureRange& range, ui::IWindow*) {
        ++rangeEdits;
        range.SetMinimum(0.05);
        range.SetMaximum(0.3);
        return true;
    };

    SetUDRScriptEditorShownHook([&](ui::IWindow& script) {
        EXPECT_EQ(script.FindControl(2592)->GetText(), u"plot"_s);
        EXPECT_EQ(script.FindControl(2595)->GetText(), u"import zul\n"_s);
        script.FindControl(2592)->ReplaceTextAsUser(CStr(u"  "));
        EXPECT_FALSE(script.FindControl(ui::kIdOk)->IsEnabled()) << "a blank name cannot be taken";
        script.FindControl(2592)->ReplaceTextAsUser(CStr(u"edited plot"));
        EXPECT_TRUE(script.FindControl(ui::kIdOk)->IsEnabled());
        // The script shows in a fixed-pitch font as tall as the name's, and
        // Tab writes a tab into it (Python's indentation is by column). The
        // face is one the font database holds as fixed pitch, whatever the
        // platform's own fixed font resolves to; a machine whose database
        // holds none (setup installs one) cannot show one.
        auto* text = static_cast<QPlainTextEdit*>(script.FindControl(2595)->GetNativeHandle());
        auto* nameEdit = static_cast<QWidget*>(script.FindControl(2592)->GetNativeHandle());
        const QFontInfo shown(text->font());
        QStringList fixedFamilies; // those that resolve to a fixed-pitch face
        for (const QString& family : QFontDatabase::families())
            if (QFontInfo(QFont(family)).fixedPitch())
                fixedFamilies << family;
        RecordProperty("script_font", shown.family().toStdString());
        if (fixedFamilies.isEmpty())
            std::cout << "[ NOTE     ] the font database holds no fixed-pitch family; the script shows in "
                      << shown.family().toStdString() << std::endl;
        else
            EXPECT_TRUE(shown.fixedPitch())
                << "the script shows in " << shown.family().toStdString()
                << "; fixed-pitch families: " << fixedFamilies.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(shown.pixelSize(), QFontInfo(nameEdit->font()).pixelSize());
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QApplication::sendEvent(text, &tab);
        EXPECT_TRUE(text->toPlainText().endsWith(QLatin1Char('\t')));
        script.FindControl(2595)->SetText(edited);
        auto* widget = static_cast<QWidget*>(script.GetNativeHandle());
        widget->repaint();
        EXPECT_TRUE(widget->grab().save(
            QString::fromStdString(std::string(porosa_test::BuildDir()) + "/udr_script_editor.png")));
        script.FindControl(ui::kIdOk)->Click();
    });
    // First: edit, range, then Undo and OK: nothing changed.
    SetUDREditorShownHook([&](ui::IWindow& window) {
        EXPECT_FALSE(window.FindControl(2570)->IsEnabled()) << "a slot without a script has no range to edit";
        Select(window, 2597, 0);
        Click(window, 2596);
        EXPECT_EQ(window.FindControl(2597)->GetItemText(0), u"edited plot"_s);
        Click(window, 2572);
        Click(window, 2611);
        EXPECT_EQ(window.FindControl(2597)->GetItemText(0), u"plot"_s) << "Undo brings the old name back";
        window.FindControl(ui::kIdOk)->Click();
    });
    EXPECT_TRUE(RunUDREditorDialog(state, nullptr, editRange));
    EXPECT_EQ(rangeEdits, 1);
    EXPECT_EQ(state.scripts->GetName(id), u"plot"_s);
    EXPECT_EQ(state.scripts->GetText(id), u"import zul\n"_s);
    EXPECT_NE(state.configs[2]->range.GetMaximum(), 0.3) << "Undo put the slot's range back";

    // Then: edit and range, OK: both are the report type's.
    SetUDREditorShownHook([&](ui::IWindow& window) {
        Select(window, 2597, 0);
        Click(window, 2596);
        Click(window, 2572);
        auto* widget = static_cast<QWidget*>(window.GetNativeHandle());
        widget->repaint();
        EXPECT_TRUE(
            widget->grab().save(QString::fromStdString(std::string(porosa_test::BuildDir()) + "/udr_editor_edit.png")));
        window.FindControl(ui::kIdOk)->Click();
    });
    EXPECT_TRUE(RunUDREditorDialog(state, nullptr, editRange));
    EXPECT_EQ(state.scripts->GetName(id), u"edited plot"_s);
    EXPECT_EQ(state.scripts->GetText(id), edited);
    EXPECT_TRUE(IsUDRScriptTrusted(edited)) << "the user's own text runs without a question";
    EXPECT_DOUBLE_EQ(state.configs[2]->range.GetMinimum(), 0.05);
    EXPECT_DOUBLE_EQ(state.configs[2]->range.GetMaximum(), 0.3);
    EXPECT_EQ(state.configs[2]->scriptId, id);

    SetUDREditorShownHook({});
    SetUDRScriptEditorShownHook({});
    os::SetDataRootOverride(previous);
}

// A full library offers no Add; Replace takes one file in place of the
// chosen script: every slot that used it moves to the new text (switched on
// as it was), which keeps the old name, and the old entry is gone.
TEST(UDREditorDialog, AFullLibraryHasNoAddAndReplaceMovesItsSlotsToTheNewText)
{
    test::EnsureQtApp();
    test::TempDir root("udr-editor-replace");
    const std::string previous = os::GetDataRoot();
    os::SetDataRootOverride(root.Path());
    std::ofstream(root.File("newer.py")) << "import zul\nzul.graph('newer')\n";
    SetUDRScriptFileChooser([&](int caption, bool several) {
        EXPECT_EQ(caption, 3056);
        EXPECT_FALSE(several) << "one file replaces one script";
        return std::vector<std::string>{root.File("newer.py")};
    });
    SUDRState state;
    for (int i = 1; i <= 10; ++i)
        state.scripts->Add(CStr::FromUtf8("s" + std::to_string(i)), CStr::FromUtf8("x = " + std::to_string(i)));
    for (const auto& [slot, id] : {std::pair{0, 3u}, std::pair{3, 3u}, std::pair{1, 4u}}) {
        state.configs[static_cast<std::size_t>(slot)]->enabled = 1;
        state.configs[static_cast<std::size_t>(slot)]->scriptId = id;
    }

    SetUDREditorShownHook([](ui::IWindow& window) {
        EXPECT_FALSE(window.FindControl(2591)->IsEnabled()) << "ten scripts fill the library";
        Select(window, 2597, 2);
        Click(window, 2593);
        EXPECT_EQ(window.FindControl(2597)->GetItemCount(), 10);
        EXPECT_FALSE(window.FindControl(2591)->IsEnabled()) << "still full after a replace";
        EXPECT_EQ(window.FindControl(2565)->GetItemText(window.FindControl(2565)->GetCurSel()), u"s3"_s);
        window.FindControl(ui::kIdOk)->Click();
    });
    EXPECT_TRUE(RunUDREditorDialog(state));
    EXPECT_FALSE(state.scripts->Contains(3));
    EXPECT_EQ(state.scripts->GetCount(), 10u);
    const std::uint32_t newer = state.configs[0]->scriptId;
    EXPECT_EQ(newer, 11u) << "a new id, never the freed one";
    EXPECT_EQ(state.configs[3]->scriptId, newer);
    EXPECT_EQ(state.configs[1]->scriptId, 4u) << "a slot of another script stays";
    EXPECT_EQ(state.configs[0]->enabled, 1);
    EXPECT_EQ(state.configs[3]->enabled, 1);
    EXPECT_EQ(state.scripts->GetName(newer), u"s3"_s) << "the new text keeps the old name";
    EXPECT_EQ(state.scripts->GetText(newer), u"import zul\r\nzul.graph('newer')\r\n"_s);

    SetUDREditorShownHook({});
    SetUDRScriptFileChooser({});
    os::SetDataRootOverride(previous);
}

// A slot whose switch and script disagree (switched on with a script the
// library no longer has, or off with one it has) opens as "None" with its
// row off, and OK stores it switched off without a script; a consistent
// slot keeps its script.
TEST(UDREditorDialog, ASlotThatDisagreesWithTheLibraryOpensAsNone)
{
    test::EnsureQtApp();
    SUDRState state;
    const std::uint32_t kept = state.scripts->Add(u"plot"_s, u"import zul\n"_s);
    struct SSlot {
        std::int16_t enabled;
        std::uint32_t scriptId;
        int shown; // the combo's entry
        std::uint32_t stored;
    };
    const SSlot slots[] = {{1, kept + 7, 0, 0}, {0, kept, 0, 0}, {1, kept, 1, kept}};
    for (unsigned i = 0; i < 3; ++i) {
        state.configs[i]->enabled = slots[i].enabled;
        state.configs[i]->scriptId = slots[i].scriptId;
    }
    SetUDREditorShownHook([&](ui::IWindow& window) {
        for (unsigned i = 0; i < 3; ++i) {
            EXPECT_EQ(window.FindControl(2565 + i)->GetCurSel(), slots[i].shown) << i;
            EXPECT_EQ(window.FindControl(2565 + i)->GetItemText(0), CStr(2841)) << i;
            EXPECT_EQ(window.FindControl(2550 + i)->IsEnabled(), slots[i].stored != 0) << i;
        }
        window.FindControl(ui::kIdOk)->Click();
    });
    EXPECT_TRUE(RunUDREditorDialog(state));
    SetUDREditorShownHook({});
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(state.configs[i]->scriptId, slots[i].stored) << i;
        EXPECT_EQ(state.configs[i]->enabled, slots[i].stored != 0 ? 1 : 0) << i;
    }
}

// What Add says about the files it read: characters beyond ASCII come in
// after a notice; a UTF-8 mark over bytes that are not UTF-8, or a
// big-endian mark, stops the whole import with its message, the good file
// chosen with it included; a file that cannot be opened is passed over
// without a word. Cancelling the script editor changes nothing.
TEST(UDREditorDialog, AnImportSaysWhyItStoppedAndAnEditCancelledKeepsTheScript)
{
    test::EnsureQtApp();
    test::TempDir root("udr-editor-import");
    const std::string previous = os::GetDataRoot();
    os::SetDataRootOverride(root.Path());
    test::CFakeMessagePresenter boxes;
    std::ofstream(root.File("good.py")) << "x = 1\n";
    const struct {
        const char* what;
        std::string bytes; // empty: the second file is not there
        int box;           // 0: no box
        int added;
    } cases[] = {
        {"plain text behind a UTF-8 mark", "\xEF\xBB\xBFx = 2\n", 0, 2},
        {"an accented letter behind a UTF-8 mark", "\xEF\xBB\xBFx = '\xC3\xA9'\n", 3051, 2},
        {"not UTF-8 behind a UTF-8 mark", "\xEF\xBB\xBFx = '\xC3('\n", 3050, 0},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0x", 4), 3052, 0},
        {"UTF-32 big-endian", std::string("\0\0\xFE\xFF\0\0\0x", 8), 3052, 0},
        {"a file that is not there", "", 0, 1},
    };
    SetUDRScriptFileChooser([&](int, bool) {
        return std::vector<std::string>{root.File("good.py"), root.File("other.py")};
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(root.File("other.py"));
        if (!c.bytes.empty())
            std::ofstream(root.File("other.py"), std::ios::binary) << c.bytes;
        boxes.boxes.clear();
        SUDRState state;
        int listed = -1;
        SetUDREditorShownHook([&](ui::IWindow& window) {
            Click(window, 2591);
            listed = window.FindControl(2597)->GetItemCount();
            window.FindControl(ui::kIdOk)->Click();
        });
        EXPECT_TRUE(RunUDREditorDialog(state));
        EXPECT_EQ(listed, c.added);
        EXPECT_EQ(static_cast<int>(state.scripts->GetCount()), c.added);
        ASSERT_EQ(boxes.boxes.size(), c.box != 0 ? 1u : 0u);
        if (c.box != 0)
            EXPECT_EQ(boxes.boxes.front().text, CStr(c.box));
    }

    SUDRState state;
    const std::uint32_t id = state.scripts->Add(u"plot"_s, u"import zul\n"_s);
    SetUDRScriptEditorShownHook([](ui::IWindow& script) {
        script.FindControl(2592)->ReplaceTextAsUser(u"renamed"_s);
        script.FindControl(2595)->SetText(u"x = 2\n"_s);
        script.EndModal(ui::kIdCancel);
    });
    SetUDREditorShownHook([](ui::IWindow& window) {
        Select(window, 2597, 0);
        Click(window, 2596);
        EXPECT_EQ(window.FindControl(2597)->GetItemText(0), u"plot"_s);
        window.FindControl(ui::kIdOk)->Click();
    });
    EXPECT_TRUE(RunUDREditorDialog(state));
    EXPECT_EQ(state.scripts->GetName(id), u"plot"_s);
    EXPECT_EQ(state.scripts->GetText(id), u"import zul\n"_s);

    SetUDREditorShownHook({});
    SetUDRScriptEditorShownHook({});
    SetUDRScriptFileChooser({});
    os::SetDataRootOverride(previous);
}
