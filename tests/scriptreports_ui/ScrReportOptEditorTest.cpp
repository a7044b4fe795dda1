// The report list's editors on real widgets (offscreen): the report
// options editor's list with its buttons and Ctrl+arrow moves, appending
// the reports of another options file, and the modal list of check marks
// whose Cancel leaves every mark as it was.

#include "sample/SampleFixture.h"
#include "support/FakeMessagePresenter.h"
#include "support/QtTestApp.h"

#include "forms/CContainer.h"
#include "forms/CFileSelector.h"
#include "sample/CScrSample.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "scriptreports/CScrReportOptList.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptSummary.h"
#include "scriptreports_ui/CScrReportOptEditor.h"
#include "scriptreports_ui/ScrReportWindows.h"
#include "scripttest/CScrAnalysisCond.h"
#include "scripttest/CScrReportOpt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

std::string StoredTitles(const CScrReportOpt& options)
{
    CScrRptList list(options.GetFlavour());
    ReadScrRptListBody(list, options.GetReportList());
    std::string titles;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        titles += (i ? "," : "") + list.GetAt(i)->GetTitle().ToUtf8();
    return titles;
}

std::string ListOfDataReports(std::initializer_list<const char16_t*> titles)
{
    std::vector<std::unique_ptr<CScrRptData>> reports;
    std::vector<const CScrRpt*> pointers;
    for (const char16_t* t : titles) {
        reports.push_back(std::make_unique<CScrRptData>(0));
        reports.back()->SetTitle(CStr(t));
        pointers.push_back(reports.back().get());
    }
    return WriteScrReportList(pointers);
}

bool ClickOptDialogButton(const QString& caption)
{
    QWidget* dialog = QApplication::activeModalWidget();
    for (QAbstractButton* b : dialog ? dialog->findChildren<QAbstractButton*>() : QList<QAbstractButton*>())
        if (b->text().remove('&') == caption) {
            b->click();
            return true;
        }
    return false;
}

class ScrReportOptEditor : public test::SampleFixture {
protected:
    void SetUp() override
    {
        SampleFixture::SetUp();
        test::EnsureQtApp();
        InstallScrReportListReader();
        InstallScrReportOptEditors();
        InstallScrReportWindows();
    }
    void TearDown() override
    {
        SetScrReportListReader(nullptr);
        CScrReportOpt::SetEditorOpener({});
        CScrReportOpt::SetListDialogRunner({});
        SampleFixture::TearDown();
    }
};

TEST_F(ScrReportOptEditor, ListButtonsKeysAndAppendEditTheSection)
{
    // Another options file with three reports to append.
    const CFileSpec three = Path("three.SRO");
    {
        CScrReportOpt other(0, &m_manager, three, accessvalue::kEdit);
        other.GetReportList().SetBody(1, ListOfDataReports({u"X", u"Y", u"Z"}));
        ASSERT_TRUE(other.SaveAs(CFileSpec()));
    }
    CScrReportOpt options(0, &m_manager, Path("edit.SRO"), accessvalue::kEdit);
    options.GetReportList().SetBody(1, ListOfDataReports({u"A", u"B"}));

    CContainer frame(u"edit.SRO"_s);
    ASSERT_EQ(options.OpenEditor(&frame), 1);
    auto* editor = dynamic_cast<CScrReportOptEditor*>(frame.GetViews().front());
    ASSERT_NE(editor, nullptr);
    CScrRptListSubEdit& sub = *editor->GetListEditor();
    CScrRptListField& field = *sub.GetListField();
    ASSERT_EQ(field.GetItemCount(), 3) << "two reports and the closing line";
    ui::IWindow* w = editor->GetWnd();
    ASSERT_NE(w, nullptr);

    // The closing line current: Edit adds a data report at the end (its
    // editor confirmed), and the edit button answers for a report only.
    field.SetSelection(2, true);
    sub.UpdateButtons();
    EXPECT_FALSE(w->FindControl(CScrRptListSubEdit::kDelete)->IsEnabled());
    QTimer::singleShot(0, [] { EXPECT_TRUE(ClickOptDialogButton("OK")); });
    sub.EditReport();
    EXPECT_EQ(StoredTitles(options), "A,B,Report");
    EXPECT_TRUE(editor->IsModified());

    // A log report at line 1, the first cannot move up, Ctrl+Down moves.
    field.SetSelection(1, true);
    sub.AddLogReport();
    EXPECT_EQ(StoredTitles(options), "A,Sample Log,B,Report");
    field.SetSelection(0, true);
    EXPECT_FALSE(sub.MoveUp());
    auto* list = qobject_cast<QListWidget*>(static_cast<QWidget*>(w->FindControl(CScrRptListSubEdit::kList)->GetNativeHandle()));
    ASSERT_NE(list, nullptr);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
    QApplication::sendEvent(list, &down);
    EXPECT_EQ(StoredTitles(options), "Sample Log,A,B,Report");
    EXPECT_EQ(field.GetSelection(), 1) << "the moved report stays current";

    // Three reports of another file go in, in order, at the current line.
    EXPECT_TRUE(editor->AppendReports(three));
    EXPECT_EQ(StoredTitles(options), "Sample Log,X,Y,Z,A,B,Report");

    // Unchecking a report changes the section's selected count at once.
    EXPECT_EQ(options.GetSelectedReportCount(), 7);
    field.SetCheckAndNotify(0, false);
    EXPECT_EQ(options.GetSelectedReportCount(), 6);

    // Clear answered No keeps the list; Delete removes the current report.
    test::CFakeMessagePresenter messages;
    messages.answers.push_back(kAnswerNo);
    sub.ClearReports();
    EXPECT_EQ(options.GetReportCount(), 7);
    field.SetSelection(6, true);
    sub.DeleteReport();
    EXPECT_EQ(StoredTitles(options), "Sample Log,X,Y,Z,A,B");
    EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/scr_report_list_editor_unit.png"));
    // Clear answered Yes empties the list (the closing line stays).
    messages.answers.push_back(kAnswerYes);
    sub.ClearReports();
    EXPECT_EQ(options.GetReportCount(), 0);
    EXPECT_EQ(field.GetItemCount(), 1);
    // Closed while the section it edits still lives (its window would
    // otherwise go in a later test's event loop and reach a dead section).
    editor->DestroyWindow();
}

TEST_F(ScrReportOptEditor, MoveUpKeepsTheMovedReportCurrent)
{
    CScrReportOpt options(0, &m_manager, Path("up.SRO"), accessvalue::kEdit);
    options.GetReportList().SetBody(1, ListOfDataReports({u"A", u"B", u"C"}));
    CContainer frame(u"up.SRO"_s);
    ASSERT_EQ(options.OpenEditor(&frame), 1);
    auto* editor = dynamic_cast<CScrReportOptEditor*>(frame.GetViews().front());
    ASSERT_NE(editor, nullptr);
    CScrRptListSubEdit& sub = *editor->GetListEditor();
    CScrRptListField& field = *sub.GetListField();
    field.SetSelection(2, true);
    ASSERT_TRUE(sub.MoveUp());
    EXPECT_EQ(StoredTitles(options), "A,C,B");
    EXPECT_EQ(field.GetSelection(), 1) << "the moved report stays current";
    ASSERT_TRUE(sub.MoveUp());
    EXPECT_EQ(StoredTitles(options), "C,A,B");
    EXPECT_EQ(field.GetSelection(), 0);
    editor->DestroyWindow();
}

TEST_F(ScrReportOptEditor, CheckMarkListCancelKeepsEveryMark)
{
    CScrReportOpt options(0, &m_manager, Path("marks.SRO"), accessvalue::kEdit);
    const std::string stored = ListOfDataReports({u"A", u"B"});
    options.GetReportList().SetBody(1, stored);
    for (const bool confirm : {false, true}) {
        CScrReportOptListDialog dialog(nullptr, options);
        bool driven = false;
        QTimer::singleShot(0, [&]() {
            CScrRptListField* field = dialog.GetListField();
            ASSERT_EQ(field->GetItemCount(), 2) << "no closing line: only marks are changed here";
            field->SetCheckAndNotify(0, false);
            driven = ClickOptDialogButton(confirm ? "OK" : "Cancel");
        });
        EXPECT_EQ(dialog.RunModal(), confirm);
        EXPECT_TRUE(driven);
        if (!confirm) {
            EXPECT_EQ(options.GetReportList().GetBody(), stored) << "Cancel leaves the list as stored";
        }
    }
    EXPECT_EQ(options.GetSelectedReportCount(), 1);
}

// Load and append offer report-options files and script-test files (and
// one filter combining them); a script-test file gives its report set.
TEST_F(ScrReportOptEditor, LoadAndAppendTakeTheReportSetOfAScriptTestFile)
{
    const CFileSpec testPath = Path("run.SVT");
    {
        auto sample = CreateScrSample(0, &m_manager, testPath, accessvalue::kEdit);
        ASSERT_TRUE(sample->IsComplete());
        sample->GetReportOptions()->GetReportList().SetBody(1, ListOfDataReports({u"P", u"Q"}));
        ASSERT_TRUE(sample->Save(sample->GetSubsetFile()));
    }
    CScrReportOpt options(0, &m_manager, Path("take.SRO"), accessvalue::kEdit);
    options.GetReportList().SetBody(1, ListOfDataReports({u"A"}));
    CContainer frame(u"take.SRO"_s);
    ASSERT_EQ(options.OpenEditor(&frame), 1);
    auto* editor = dynamic_cast<CScrReportOptEditor*>(frame.GetViews().front());
    ASSERT_NE(editor, nullptr);

    std::vector<std::vector<CStr>> offered;
    CFileSelector::SetDialogRunner([&](CFileSelector& selector, std::vector<CStr>& chosen) {
        std::vector<CStr> patterns;
        for (const SFileFilterEntry& e : selector.GetFilters().GetEntries())
            patterns.push_back(e.pattern);
        offered.push_back(patterns);
        chosen = {testPath.GetFullPath()};
        return CFileSelector::kChosen;
    });
    editor->GetListEditor()->GetListField()->SetSelection(1, true);
    EXPECT_TRUE(editor->OnAppendReports());
    EXPECT_EQ(StoredTitles(options), "A,P,Q") << "appended at the closing line";
    EXPECT_TRUE(editor->OnLoadOptions());
    EXPECT_EQ(StoredTitles(options), "P,Q") << "loading replaces the set";
    CFileSelector::SetDialogRunner(nullptr);

    // A file without report options: the load fails and the set stays.
    {
        CScrAnalysisCond script(0, &m_manager, Path("script.SAC"), accessvalue::kEdit);
        ASSERT_TRUE(script.SaveAs(CFileSpec()));
    }
    {
        test::CFakeMessagePresenter messages;
        EXPECT_FALSE(editor->LoadOptions(Path("script.SAC")));
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_GE(messages.boxes[0].text.Find(u"script.SAC"_s), 0) << "the message names the file";
    }
    EXPECT_EQ(StoredTitles(options), "P,Q") << "a file that could not be read takes nothing away";
    EXPECT_EQ(editor->GetListEditor()->GetListField()->GetItemCount(), 3) << "the list shows the kept set";

    ASSERT_EQ(offered.size(), 2u);
    for (const std::vector<CStr>& patterns : offered) {
        ASSERT_EQ(patterns.size(), 3u) << "the combined filter, then each kind";
        EXPECT_EQ(patterns[0], u"*.SRO; *.SVT"_s);
        EXPECT_EQ(patterns[1], u"*.SRO"_s);
        EXPECT_EQ(patterns[2], u"*.SVT"_s);
    }
    editor->DestroyWindow();
}

// Save As writes the edited set into a file of its own that reads back with
// the same reports while the editor still holds it, and goes on saving
// there; a file that cannot be written says so and leaves the editor marked
// modified, since nothing of the edit was kept.
TEST_F(ScrReportOptEditor, SaveAsWritesTheSetOrSaysItCouldNot)
{
    CScrReportOpt options(0, &m_manager, Path("mine.SRO"), accessvalue::kEdit);
    options.SetDescription(u"Kept set"_s);
    options.GetReportList().SetBody(1, ListOfDataReports({u"A", u"B"}));
    CContainer frame(u"mine.SRO"_s);
    ASSERT_EQ(options.OpenEditor(&frame), 1);
    auto* editor = dynamic_cast<CScrReportOptEditor*>(frame.GetViews().front());
    ASSERT_NE(editor, nullptr);

    // The description is edited to at most 41 characters.
    EXPECT_EQ(editor->GetWnd()->FindControl(1512)->GetTextLimit(), 41);

    ASSERT_TRUE(editor->SaveOptionsAs(Path("copy.SRO")));
    {
        CScrReportOpt copy(0, &m_manager, Path("copy.SRO"), accessvalue::kRead);
        ASSERT_NE(copy.GetSubsetFile(), nullptr);
        EXPECT_EQ(copy.GetDescription(), u"Kept set"_s);
        EXPECT_EQ(StoredTitles(copy), "A,B");
    }
    ASSERT_TRUE(options.SaveAs(CFileSpec())) << "saved again where it now lives";
    {
        CScrReportOpt copy(0, &m_manager, Path("copy.SRO"), accessvalue::kRead);
        EXPECT_EQ(StoredTitles(copy), "A,B");
    }

    editor->SetModified(false);
    test::CFakeMessagePresenter messages;
    EXPECT_FALSE(editor->SaveOptionsAs(Path("no-such-folder/copy.SRO")));
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, CStr(2062));
    EXPECT_TRUE(editor->IsModified());
    editor->DestroyWindow();
}

} // namespace
