// The destination dialogs and sub-editors over real widgets: enabling by
// check box and radio group, the export variant's file types, the file
// name, Cancel, the settings written on OK, and the sub-editor inside the
// file dialog's own file-list form.

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/ProfileSettings.h"
#include "forms/CFileListForm.h"
#include "forms/CFileSelector.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVRadioField.h"
#include "platform/os/CIniFile.h"
#include "platform/ui/Windows.h"
#include "reports/framework_ui/CReportDestDlg.h"
#include "reports/framework_ui/CReportDestSubEditor.h"
#include "reports/framework_ui/CReportFileDestination.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

namespace {

// Drives the report and export destination dialogs, and the destination editor inside the
// file-list form, through real widgets. A test builds a CReportDest, hands its address to a
// dialog, clicks or types through the window's controls, and then compares the widgets with the
// CReportDest, which the dialog edits in place while it is open. Modeless dialogs are ended by
// OnCancel or OnOK and a ProcessEvents call; modal ones are operated from a zero-delay timer that
// fires inside Run. The settings file, the PDF-writer switch, the file subsystem and the row
// lister are shared by the whole process, so whatever a test changes there has to be put back.
const CStr kPrivate = CStr::FromUtf8(profile::kPrivate);

// Serializes through CReportDest::Write, so comparing two results covers whatever Write emits
// without naming the fields one by one.
std::string Bytes(const CReportDest& d)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    d.Write(os);
    return os.str();
}

// googletest builds a new fixture object for each test, so the temporary folder is not shared
// between tests; the settings and the PDF switch are, which is why they are reset on both sides of
// a test.
class DestinationDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because Qt needs its application object before a widget can be created.
        test::EnsureQtApp();
        ClearSettings();
        // The trailing slash lets the tests append a file name directly: folder + "run.XLS" is a
        // full path.
        folder = CStr::FromUtf8(dir.Path() + "/");
        // As in the program, whose report viewer brings a PDF writer.
        SetPdfLibraryPresent(true);
    }
    // Runs even when an ASSERT ended the test body early, so the next test in the process still
    // starts without a PDF writer and with empty settings.
    void TearDown() override
    {
        SetPdfLibraryPresent(false);
        ClearSettings();
        ui::ProcessEvents();
    }
    // With the sections gone, a read falls back to its default until a dialog stores something.
    // Static and separate from SetUp because one test also calls it between the rounds of its
    // loop.
    static void ClearSettings()
    {
        os::CIniFile& ini = os::GetSettingsFile();
        for (const std::string& section : ini.GetSections())
            ini.DeleteSection(section);
    }
    // The default of -100 stands for "key not stored": a test that expects -100 is checking that
    // the dialog wrote nothing.
    static std::int64_t Setting(const char16_t* key) { return profile::ReadInt(kPrivate, CStr(key), -100); }

    // The result is dereferenced unchecked by the callers, so the id must belong to the dialog
    // under test and its window must already exist: call this after CreateModeless, or from the
    // timer while Run is going.
    static ui::IControl* Control(CKVFormDialog& dlg, unsigned id) { return dlg.GetWnd()->FindControl(id); }
    static bool Enabled(CKVFormDialog& dlg, unsigned id) { return Control(dlg, id)->IsEnabled(); }
    // Plays the whole visit of a user to a field: focus in, new text, focus out. The tests look at
    // the destination and the error state only after the focus has left.
    static void TypeAndLeave(CKVFormDialog& dlg, unsigned id, const CStr& text)
    {
        ui::IControl* c = Control(dlg, id);
        c->SendFocus(true);
        c->ReplaceTextAsUser(text);
        c->SendFocus(false);
    }
    // Saves a picture of the dialog in the build folder under a fixed name. A failed save is
    // reported but does not stop the test, since the later checks do not need the picture.
    void SavePng(CKVFormDialog& dlg, const char* name)
    {
        EXPECT_TRUE(dlg.GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/" + name));
    }

    test::TempDir dir;
    CStr folder;
};

TEST_F(DestinationDialogTest, CheckBoxAndRadioGroupEnableTheFieldsTheyGovern)
{
    CReportDest dest;
    dest.SetPath(folder + u"*.XLS"_s);
    dest.SetFileType(kFileSpreadsheet);
    // The third argument chooses the check box (true) or the file name field (false); the fourth,
    // when true, stands for several files, which leaves the name empty and disabled. The dialog
    // works on dest itself, so it has to be closed before dest goes out of scope.
    auto* dlg = new CReportDestDlg(nullptr, &dest, true, false);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    const SDestControlIds& ids = GetReportDestIds();

    // One expected row per step. The screen button stands for the whole radio group, as the box
    // enables or disables the group together.
    struct SState {
        const char* step;
        bool radio, copies, folder, type;
    };
    auto expect = [&](const SState& s) {
        EXPECT_EQ(Enabled(*dlg, ids.screen), s.radio) << s.step;
        EXPECT_EQ(Enabled(*dlg, ids.copies), s.copies) << s.step;
        EXPECT_EQ(Enabled(*dlg, ids.folder), s.folder) << s.step;
        EXPECT_EQ(Enabled(*dlg, ids.fileType), s.type) << s.step;
    };
    // The steps build on each other, each starting from the state the click before it left, so
    // they cannot be reordered without changing the expected rows.
    expect({"unchecked", false, false, false, false});
    Control(*dlg, ids.check)->Click();
    expect({"checked, screen", true, false, false, false});
    Control(*dlg, ids.printer)->Click();
    expect({"printer", true, true, false, false});
    // The click reaches the destination at once, before any OK; that is why Cancel has to restore
    // it.
    EXPECT_EQ(dest.GetDestination(), kDestPrinter);
    Control(*dlg, ids.file)->Click();
    expect({"file", true, false, true, true});
    SavePng(*dlg, "report_destination_dialog.png");
    Control(*dlg, ids.check)->Click();
    expect({"unchecked again", false, false, false, false});
    EXPECT_EQ(dest.GetReportFlag(), 0);
    dlg->OnCancel();
    ui::ProcessEvents();
}

// Picking File (and a file name in error) neither grows nor moves the
// dialog: OK stays where the mouse left it. The file rows are there,
// disabled, while the destination is the screen.
TEST_F(DestinationDialogTest, PickingFileNeitherGrowsTheDialogNorMovesItsOk)
{
    for (const bool exportDialog : {false, true}) {
        const char* name = exportDialog ? "export destination" : "report destination";
        CReportDest dest;
        dest.SetPath(folder + u"run.XLS"_s);
        dest.SetFileType(kFileSpreadsheet);
        // Two typed owners because Run is called on the concrete dialog, while the checks share
        // the base pointer dlg. Both are declared after dest, so the dialog is destroyed before
        // the destination it points to.
        std::unique_ptr<CReportDestDlg> report;
        std::unique_ptr<CExportDestDlg> exporting;
        CKVFormDialog* dlg = nullptr;
        if (exportDialog)
            dlg = (exporting = std::make_unique<CExportDestDlg>(nullptr, &dest, false)).get();
        else
            dlg = (report = std::make_unique<CReportDestDlg>(nullptr, &dest, false, false)).get();
        const SDestControlIds& ids = exportDialog ? GetExportDestIds() : GetReportDestIds();
        bool looked = false;
        // Looked at while the dialog runs as the program runs it (modal).
        QTimer::singleShot(0, [&]() {
            // Lets pending layout and show events finish first; otherwise the size and position
            // taken below could be those of a half-laid-out window.
            ui::ProcessEvents();
            auto* top = static_cast<QWidget*>(dlg->GetWnd()->GetNativeHandle());
            auto* ok = static_cast<QWidget*>(Control(*dlg, ui::kIdOk)->GetNativeHandle());
            const QSize before = top->size();
            // Measured relative to the dialog's own window, so where the desktop places the window
            // does not matter, only where OK sits inside it.
            const QPoint okBefore = ok->mapTo(top, QPoint(0, 0));
            EXPECT_TRUE(Control(*dlg, kIdDestFileName)->IsVisible()) << name;
            EXPECT_FALSE(Enabled(*dlg, kIdDestFileName)) << name;
            Control(*dlg, ids.file)->Click();
            ui::ProcessEvents();
            EXPECT_TRUE(Enabled(*dlg, kIdDestFileName)) << name;
            EXPECT_EQ(top->size(), before) << name << ": File grew the dialog";
            EXPECT_EQ(ok->mapTo(top, QPoint(0, 0)), okBefore) << name << ": File moved OK";
            // The wildcard puts the name field in error, the second occasion on which the layout
            // could shift.
            TypeAndLeave(*dlg, kIdDestFileName, u"run*"_s);
            ui::ProcessEvents();
            EXPECT_EQ(top->size(), before) << name << ": the name's error grew the dialog";
            EXPECT_EQ(ok->mapTo(top, QPoint(0, 0)), okBefore) << name << ": the name's error moved OK";
            SavePng(*dlg, exportDialog ? "export_destination_file.png" : "report_destination_file.png");
            looked = true;
            // Ends the modal loop; without it Run below would not return.
            dlg->OnCancel();
        });
        if (exportDialog)
            exporting->Run();
        else
            report->Run();
        // The checks sit in the timer's lambda, so a Run that returned before it fired would
        // otherwise pass without having checked anything.
        EXPECT_TRUE(looked) << name;
    }
}

TEST_F(DestinationDialogTest, ExportVariantOffersNoReportDocumentAndAnUnknownDestinationOpensAsScreen)
{
    // Starts from two values the export dialog does not take: the report document type and a
    // destination number, 3, that opens as the screen.
    CReportDest dest;
    dest.SetFileType(kFileReport);
    dest.SetDestination(3);
    dest.SetPath(folder + u"*.REP"_s);
    auto* dlg = new CExportDestDlg(nullptr, &dest, false);
    dlg->GetExportKindList()->AddItem(CStr(1809), 0, true);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    // The report document type turns into the spreadsheet type even though SetUp made the PDF
    // writer present. The table-data type in the next test falls back to PDF under the same
    // conditions, so the two replacements differ.
    EXPECT_EQ(dest.GetFileType(), kFileSpreadsheet);
    EXPECT_EQ(dest.GetDestination(), kDestScreen);
    CKVComboBoxField* types = dlg->GetExportEditor()->GetFileTypeList();
    for (int i = 0; i < types->GetItemCount(); ++i)
        EXPECT_NE(types->GetItemData(i), kFileReport);
    // Compares the text the user sees with the stored type checked above, as the list could show a
    // row other than the one the destination holds.
    EXPECT_EQ(Control(*dlg, GetExportDestIds().fileType)->GetItemText(Control(*dlg, GetExportDestIds().fileType)->GetCurSel()),
              CStr(1806));
    SavePng(*dlg, "export_destination_dialog.png");
    dlg->OnCancel();
    ui::ProcessEvents();
}

// A destination whose type the list does not offer (a never-saved one is
// PDF, not offered without a PDF writer; a table-data type is offered by no
// dialog) opens on the first type offered: kept, the list showed no choice.
TEST_F(DestinationDialogTest, AFileTypeTheListDoesNotOfferOpensOnAnOfferedOne)
{
    // stored is the type the destination has before the dialog opens, opened the one it must have
    // after. In the first case a report destination holds PDF with no writer present, so it opens
    // as a spreadsheet; in the third the writer is present and PDF stays.
    struct SCase {
        bool report;
        bool pdfWriter;
        std::uint16_t stored;
        std::uint16_t opened;
    };
    const SCase cases[] = {
        {true, false, kFilePdf, kFileSpreadsheet}, {false, false, kFilePdf, kFileSpreadsheet},
        {true, true, kFilePdf, kFilePdf},          {false, true, kFilePdf, kFilePdf},
        {false, true, kFileTableData, kFilePdf},   {true, false, kFileText, kFileText},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.report ? "report" : "export") << " writer " << c.pdfWriter << " type "
                                        << c.stored);
        // Set before the dialog is built, so that the list is made up with this case's writer.
        // TearDown switches it off again after the last case.
        SetPdfLibraryPresent(c.pdfWriter);
        CReportDest dest;
        dest.SetFileType(c.stored);
        dest.SetPath(folder + u"*.XLS"_s);
        // Both variants are reduced to the common dialog and sub-editor types, so the checks after
        // the branch are written once.
        CKVFormDialog* dlg = nullptr;
        CReportDestSubEditor* editor = nullptr;
        if (c.report) {
            auto* d = new CReportDestDlg(nullptr, &dest, true, false);
            ASSERT_TRUE(d->CreateModeless(nullptr));
            dlg = d;
            editor = d->GetReportEditor();
        } else {
            auto* d = new CExportDestDlg(nullptr, &dest, false);
            d->GetExportKindList()->AddItem(CStr(1809), 0, true);
            ASSERT_TRUE(d->CreateModeless(nullptr));
            dlg = d;
            editor = d->GetExportEditor();
        }
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(dest.GetFileType(), c.opened);
        ui::IControl* list = Control(*dlg, editor->GetIds().fileType);
        // Stops here when nothing is selected, because the next check uses the selection as a row
        // index.
        ASSERT_GE(list->GetCurSel(), 0) << "the file type box shows no choice";
        EXPECT_EQ(list->GetItemText(list->GetCurSel()), CStr(GetReportFileTypeTextId(c.opened)));
        dlg->OnCancel();
        ui::ProcessEvents();
    }
}

TEST_F(DestinationDialogTest, FileNameLosesATypedExtensionAndSeveralFilesLeaveItEmpty)
{
    {
        CReportDest dest;
        dest.SetDestination(kDestFile);
        dest.SetFileType(kFileSpreadsheet);
        dest.SetPath(folder + u"old.XLS"_s);
        auto* dlg = new CReportDestDlg(nullptr, &dest, false, false);
        ASSERT_TRUE(dlg->CreateModeless(nullptr));
        // The field shows the bare name: the extension is left to the file type list.
        EXPECT_EQ(Control(*dlg, kIdDestFileName)->GetText(), u"old"_s);
        TypeAndLeave(*dlg, kIdDestFileName, u"run7.xls"_s);
        // The typed ".xls" is dropped and the type's own extension put on: "run7.xls" becomes
        // "run7.XLS", not "run7.xls.XLS".
        EXPECT_EQ(dest.GetPath(), folder + u"run7.XLS"_s);
        EXPECT_FALSE(dlg->GetReportEditor()->GetFileNameField()->HasError());
        // A name with a wildcard names no single file: OK is refused.
        TypeAndLeave(*dlg, kIdDestFileName, u"run*"_s);
        EXPECT_TRUE(dlg->GetReportEditor()->GetFileNameField()->HasError());
        EXPECT_TRUE(dlg->HasErrors());
        SavePng(*dlg, "report_destination_file_name.png");
        dlg->OnCancel();
        ui::ProcessEvents();
        // Cancel returns to the path the dialog opened with, undoing the accepted "run7.XLS" as
        // well as the refused "run*".
        EXPECT_EQ(dest.GetPath(), folder + u"old.XLS"_s);
    }
    CReportDest dest;
    dest.SetDestination(kDestFile);
    dest.SetPath(folder + u"named.PDF"_s);
    // With several files one name cannot serve them all, so the last argument, true, hides even
    // the name the path already has: "named.PDF" is not shown.
    auto* dlg = new CReportDestDlg(nullptr, &dest, false, true);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    EXPECT_TRUE(Control(*dlg, kIdDestFileName)->GetText().IsEmpty());
    EXPECT_FALSE(Enabled(*dlg, kIdDestFileName));
    dlg->OnCancel();
    ui::ProcessEvents();
}

// The file's extension follows the file type: a destination whose name
// has another extension takes the type's when the dialog opens, and the
// type the user picks in the list replaces it, the name staying.
TEST_F(DestinationDialogTest, ThePathsExtensionFollowsTheFileType)
{
    CReportDest dest;
    dest.SetDestination(kDestFile);
    // Type and extension disagree on purpose: a spreadsheet destination with a path ending in
    // ".PDF".
    dest.SetFileType(kFileSpreadsheet);
    dest.SetPath(folder + u"run7.PDF"_s);
    auto* dlg = new CReportDestDlg(nullptr, &dest, false, false);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    // The type wins as soon as the dialog opens, before the user has touched a field.
    EXPECT_EQ(dest.GetPath(), folder + u"run7.XLS"_s);
    ui::IControl* types = Control(*dlg, GetReportDestIds().fileType);
    const struct {
        std::uint16_t type;
        const char16_t* path;
    } picks[] = {{kFileText, u"run7.TXT"}, {kFileXml, u"run7.XML"}, {kFileReport, u"run7.REP"}};
    for (const auto& pick : picks) {
        // The row is looked up by its item data, so the test does not depend on the order of the
        // list; -1 remains when the type is not offered.
        int index = -1;
        CKVComboBoxField* list = dlg->GetReportEditor()->GetFileTypeList();
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItemData(i) == pick.type)
                index = i;
        ASSERT_GE(index, 0) << pick.type;
        types->SetCurSel(index);
        // The listener is called by hand after the selection is set, to deliver the change as a
        // user's pick would.
        types->GetListener()->OnControlSelChanged(index);
        EXPECT_EQ(dest.GetFileType(), pick.type);
        EXPECT_EQ(dest.GetPath(), folder + CStr(pick.path)) << pick.type;
    }
    dlg->OnCancel();
    ui::ProcessEvents();
    EXPECT_EQ(dest.GetPath(), folder + u"run7.PDF"_s) << "Cancel gives the opening path back";
}

// A destination that names no folder (the defaults' bare "*.PDF") starts in
// the samples' folder and keeps it; a name that is still a pattern is no
// file name: the field starts empty.
TEST_F(DestinationDialogTest, ADestinationWithoutAFolderStartsInTheSamplesFolder)
{
    // A local subsystem whose selector entry 1 points at the test's folder; this is the folder the
    // dialog is expected to fall back on.
    CFileSubsystem files(u"5135");
    files.InitDirectoryKinds();
    files.GetSelectorInfo(1).SetFolder(folder);
    SetFileSubsystem(&files);
    CReportDest dest;
    dest.SetDestination(kDestFile);
    dest.SetFileType(kFileSpreadsheet);
    dest.SetPath(u"*.XLS"_s);
    auto* dlg = new CReportDestDlg(nullptr, &dest, false, false);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    EXPECT_EQ(dest.GetFileSpec().GetFolder(), folder);
    EXPECT_EQ(Control(*dlg, GetReportDestIds().folder)->GetText(), folder);
    EXPECT_TRUE(Control(*dlg, kIdDestFileName)->GetText().IsEmpty());
    dlg->OnCancel();
    ui::ProcessEvents();
    // Unregisters the local object before it goes out of scope; otherwise the process-wide pointer
    // would refer to a destroyed subsystem.
    SetFileSubsystem(nullptr);
}

// A file destination must name one file in a folder that exists. A folder
// that does not exist or holds a wildcard is refused where it is typed (and
// blocks OK); a name with a wildcard marks the name field. A refused folder
// is never taken: the destination keeps the last good folder, never a top
// folder left over from parsing the text.
TEST_F(DestinationDialogTest, OnlyOneFileInAnExistingFolderIsTaken)
{
    // folderRefused is checked right after the folder is typed, nameMarked after the name. A
    // refused folder does not mark the name, and a wildcard name does not depend on the folder
    // having been typed.
    const struct {
        const char* what;
        CStr folderTyped; // empty: the folder the destination opened with
        CStr name;
        bool folderRefused, nameMarked;
    } cases[] = {
        {"existing folder, plain name", CStr(), u"run7"_s, false, false},
        {"folder that does not exist", folder + u"absent/"_s, u"run7"_s, true, false},
        {"wildcard inside the folder", folder + u"a*b/"_s, u"run7"_s, true, false},
        {"wildcard name", CStr(), u"run?"_s, false, true},
    };
    const SDestControlIds& ids = GetReportDestIds();
    for (const auto& c : cases) {
        CReportDest dest;
        dest.SetDestination(kDestFile);
        dest.SetPath(folder + u"old.PDF"_s);
        auto* dlg = new CReportDestDlg(nullptr, &dest, false, false);
        ASSERT_TRUE(dlg->CreateModeless(nullptr));
        if (!c.folderTyped.IsEmpty()) {
            TypeAndLeave(*dlg, ids.folder, c.folderTyped);
            // Checked before the name is typed, so an error seen here can only come from the
            // folder.
            EXPECT_EQ(dlg->HasErrors(), c.folderRefused) << c.what;
        }
        TypeAndLeave(*dlg, kIdDestFileName, c.name);
        EXPECT_EQ(dlg->GetReportEditor()->GetFileNameField()->HasError(), c.nameMarked) << c.what;
        // Checked in the destination and in the field: after "absent/" is refused, both must read
        // the opening folder again, even though a good name was typed afterwards.
        EXPECT_EQ(dest.GetFileSpec().GetFolder(), folder) << c.what;
        EXPECT_EQ(Control(*dlg, ids.folder)->GetText(), folder) << c.what;
        dlg->OnCancel();
        ui::ProcessEvents();
    }
}

// The printer takes 1 to 10 copies: a count outside is refused where it is
// typed (OK blocked) and the destination keeps its count.
TEST_F(DestinationDialogTest, CopiesRunFromOneToTen)
{
    // The last column is the count the destination must hold afterwards. It opens with 2, which
    // none of the cases types, so a 2 after typing 11 or 0 shows that the refused value was not
    // stored.
    const struct {
        CStr typed;
        bool refused;
        std::int16_t copies;
    } cases[] = {{u"1"_s, false, 1}, {u"10"_s, false, 10}, {u"11"_s, true, 2}, {u"0"_s, true, 2}};
    const SDestControlIds& ids = GetReportDestIds();
    for (const auto& c : cases) {
        CReportDest dest;
        dest.SetDestination(kDestPrinter);
        dest.SetCopies(2);
        auto* dlg = new CReportDestDlg(nullptr, &dest, false, false);
        ASSERT_TRUE(dlg->CreateModeless(nullptr));
        TypeAndLeave(*dlg, ids.copies, c.typed);
        EXPECT_EQ(dlg->HasErrors(), c.refused) << c.typed.ToUtf8();
        EXPECT_EQ(dest.GetCopies(), c.copies) << c.typed.ToUtf8();
        dlg->OnCancel();
        ui::ProcessEvents();
    }
}

TEST_F(DestinationDialogTest, CancelLeavesBothDestinationsExactlyAsTheyWere)
{
    CReportDest report;
    report.SetPath(folder + u"r.XML"_s);
    report.SetFileType(kFileXml);
    CReportDest exportDest;
    exportDest.SetPath(folder + u"e.TXT"_s);
    exportDest.SetFileType(kFileText);
    // Taken before the dialog is built, because opening alone can already change a destination,
    // for example its file type or extension.
    const std::string reportBefore = Bytes(report);
    const std::string exportBefore = Bytes(exportDest);

    // This constructor puts both destinations in one form. Each half has its own set of control
    // ids, so the report's file button and the export's printer button can be clicked
    // independently.
    auto* dlg = new CReportDestDlg(nullptr, &report, &exportDest);
    dlg->GetExportKindList()->AddItem(CStr(8112), 0, true);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    const SDestControlIds& r = GetReportDestIds();
    const SDestControlIds& e = GetExportDestIds();
    Control(*dlg, r.check)->Click();
    Control(*dlg, r.file)->Click();
    Control(*dlg, e.check)->Click();
    Control(*dlg, e.printer)->Click();
    EXPECT_TRUE(Enabled(*dlg, kIdExportKind));
    // Makes sure the clicks did change the report destination; otherwise the comparison after
    // Cancel would hold without Cancel restoring anything.
    EXPECT_NE(Bytes(report), reportBefore);
    SavePng(*dlg, "report_and_export_destination_dialog.png");
    dlg->OnCancel();
    ui::ProcessEvents();
    EXPECT_EQ(Bytes(report), reportBefore);
    EXPECT_EQ(Bytes(exportDest), exportBefore);
}

// The first dialog is accepted with the settings' own values, the second with another destination.
// Both start from an unset settings file, since the first must write nothing.
TEST_F(DestinationDialogTest, AcceptingWritesTheDefaultsOnlyWhenTheyChanged)
{
    {
        // The settings' own values (none stored: screen and PDF): nothing written.
        CReportDest dest;
        dest.SetPath(folder + u"*.PDF"_s);
        auto* dlg = new CReportDestDlg(nullptr, &dest, true, false);
        ASSERT_TRUE(dlg->CreateModeless(nullptr));
        Control(*dlg, GetReportDestIds().check)->Click();
        dlg->OnOK();
        ui::ProcessEvents();
        EXPECT_EQ(Setting(u"ReportDestination"), -100);
        EXPECT_EQ(Setting(u"ReportFileType"), -100);
    }
    CReportDest dest;
    dest.SetPath(folder + u"*.PDF"_s);
    auto* dlg = new CReportDestDlg(nullptr, &dest, true, false);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    Control(*dlg, GetReportDestIds().check)->Click();
    Control(*dlg, GetReportDestIds().printer)->Click();
    dlg->OnOK();
    ui::ProcessEvents();
    EXPECT_EQ(Setting(u"ReportDestination"), kDestPrinter);
    // Both keys are written although only the destination was changed: the file type is still the
    // PDF it opened with.
    EXPECT_EQ(Setting(u"ReportFileType"), kFilePdf);
    // The next destination starts from them.
    EXPECT_EQ(CReportDest().GetDestination(), kDestPrinter);
}

// The analysis's export half: its check box governs the export kind and
// the radio group, and by the chosen button the folder and file type; the
// report half stays as its own box leaves it.
TEST_F(DestinationDialogTest, TheExportCheckBoxGovernsTheExportKindAndItsDestination)
{
    CReportDest report;
    report.SetPath(folder + u"*.PDF"_s);
    CReportDest exported;
    exported.SetPath(folder + u"*.XLS"_s);
    exported.SetFileType(kFileSpreadsheet);
    exported.SetDestination(kDestFile);
    auto* dlg = new CReportDestDlg(nullptr, &report, &exported);
    dlg->GetExportKindList()->AddItem(CStr(8112), 0, true);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    const SDestControlIds& ids = GetExportDestIds();
    // Read in the order export kind, radio group, folder, file type. The destination opens as a
    // file, so all four go on and off together with the check box.
    const auto state = [&] {
        return std::array<bool, 4>{Enabled(*dlg, kIdExportKind), Enabled(*dlg, ids.screen), Enabled(*dlg, ids.folder),
                                   Enabled(*dlg, ids.fileType)};
    };
    EXPECT_EQ(state(), (std::array<bool, 4>{false, false, false, false})) << "unchecked";
    Control(*dlg, ids.check)->Click();
    EXPECT_EQ(exported.GetExportFlag(), 1);
    EXPECT_EQ(state(), (std::array<bool, 4>{true, true, true, true})) << "checked, file";
    EXPECT_FALSE(Enabled(*dlg, GetReportDestIds().screen)) << "the report half keeps its own box";
    Control(*dlg, ids.check)->Click();
    EXPECT_EQ(state(), (std::array<bool, 4>{false, false, false, false})) << "unchecked again";
    dlg->OnCancel();
    ui::ProcessEvents();
}

// The analysis's two destinations: the report destination is measured
// against the export destination as it opened, not against the settings:
// a report destination at the settings' values is written when the export
// goes elsewhere, and nothing is written when both go alike.
TEST_F(DestinationDialogTest, TheTwoDestinationFormMeasuresTheReportAgainstTheExport)
{
    for (const bool exportAlike : {true, false}) {
        SCOPED_TRACE(exportAlike);
        // Each round needs unset keys, because -100 is the only sign that nothing was written.
        ClearSettings();
        CReportDest report; // the settings' values: screen, PDF
        report.SetPath(folder + u"*.PDF"_s);
        CReportDest exported;
        exported.SetPath(folder + (exportAlike ? u"*.PDF"_s : u"*.TXT"_s));
        exported.SetFileType(exportAlike ? kFilePdf : kFileText);
        auto* dlg = new CReportDestDlg(nullptr, &report, &exported);
        ASSERT_TRUE(dlg->CreateModeless(nullptr));
        dlg->OnOK();
        ui::ProcessEvents();
        // When both halves are screen and PDF nothing is stored. When the export is text, the
        // report's screen and PDF are stored even though they equal the defaults, because they now
        // differ from the export's values.
        EXPECT_EQ(Setting(u"ReportDestination"), exportAlike ? -100 : kDestScreen);
        EXPECT_EQ(Setting(u"ReportFileType"), exportAlike ? -100 : kFilePdf);
    }
}

TEST_F(DestinationDialogTest, FileListFormCarriesTheDestinationSubEditor)
{
    const CStr lists = ProgramFolder() + u"destlists/"_s;
    std::filesystem::create_directories(lists.ToUtf8());
    test::WriteFileBytes((lists + u"a.SMP"_s).ToUtf8(), "x");
    // Replaces the form's listing with one fixed row, so the test does not depend on how
    // attributes are read from the file on disk. The lister is process-wide and stays until it is
    // reset.
    CFileListForm::SetRowLister([](const CFileSpec&, std::vector<SFileAttributeRow>& rows,
                                   const std::vector<SFileGroupEntry>&, const std::vector<SFileGroupEntry>&) {
        SFileAttributeRow r;
        r.fileName = u"a.SMP"_s;
        rows = {r};
    });
    SFileSelectParams params(11);
    params.nameField = true;
    params.destination = true;
    CFileSelector sel(params, CFileSpec(lists + u"a.SMP"_s));
    CReportDest start;
    start.SetPath(folder + u"*.XML"_s);
    start.SetFileType(kFileXml);
    // The selector takes ownership of a CReportFileDestination made from start; the result is
    // therefore read back from the selector after Run, not from start.
    sel.SetDestination(std::make_unique<CReportFileDestination>(start));
    QTimer::singleShot(0, [&]() {
        // Fetched inside the lambda, because the form to look at is the one Run has opened.
        CFileListForm* form = sel.GetActiveForm();
        ASSERT_NE(form, nullptr);
        ASSERT_NE(dynamic_cast<CReportDestSubEditor*>(form->GetDestinationEditor()), nullptr);
        form->GetWnd()->FindControl(GetReportDestIds().printer)->Click();
        ui::IControl* copies = form->GetWnd()->FindControl(GetReportDestIds().copies);
        copies->SendFocus(true);
        copies->ReplaceTextAsUser(u"3"_s);
        copies->SendFocus(false);
        EXPECT_TRUE(form->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/file_list_with_destination.png"));
        // Accepts the form through its own OK button, which ends Run and makes it return true.
        form->GetWnd()->FindControl(kAltOkId)->Click();
    });
    const bool ok = sel.Run();
    // Reset before the ASSERT below, which would leave the function and the stub in place for
    // later tests.
    CFileListForm::SetRowLister(nullptr);
    ASSERT_TRUE(ok);
    auto* chosen = dynamic_cast<CReportFileDestination*>(sel.GetDestination());
    ASSERT_NE(chosen, nullptr);
    // The outer GetDestination gives the CReportDest the wrapper holds; the inner one gives its
    // kind, here the printer.
    EXPECT_EQ(chosen->GetDestination().GetDestination(), kDestPrinter);
    EXPECT_EQ(chosen->GetDestination().GetCopies(), 3);
}

} // namespace

// Enter presses OK whichever choice has the focus: the one the dialog
// opens with, a destination button or the report check box.
TEST_F(DestinationDialogTest, EnterPressesOk)
{
    const SDestControlIds& ids = GetReportDestIds();
    for (const bool withCheck : {true, false}) {
        // Id 0 means "leave the focus where the dialog put it". Without the check box its id is
        // replaced by 0, so that round tries the opening focus twice rather than asking for a
        // control the dialog lacks.
        for (unsigned id : {0u, ids.screen, ids.file, withCheck ? ids.check : 0u}) {
            SCOPED_TRACE(testing::Message()
                         << (withCheck ? "with the check box" : "with the file name") << ", focus on " << id);
            CReportDest dest;
            dest.SetPath(folder + u"*.PDF"_s);
            CReportDestDlg dlg(nullptr, &dest, withCheck, false);
            bool pressed = false;
            QTimer::singleShot(0, [&]() {
                ui::ProcessEvents();
                auto* top = static_cast<QWidget*>(dlg.GetWnd()->GetNativeHandle());
                if (id != 0)
                    static_cast<QWidget*>(Control(dlg, id)->GetNativeHandle())->setFocus();
                ui::ProcessEvents();
                QWidget* focus = QApplication::focusWidget();
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                // Delivered directly to the focused widget, or to the dialog itself when nothing
                // has the focus. sendEvent returns only after the key has been handled, so the
                // visibility check below sees its effect.
                QApplication::sendEvent(focus ? focus : top, &press);
                pressed = true;
                ui::ProcessEvents();
                if (top->isVisible()) {
                    ADD_FAILURE() << "Enter on " << (focus ? focus->metaObject()->className() : "nothing")
                                  << " left the dialog open";
                    // Closes a dialog that ignored Enter, so the failure is reported instead of
                    // leaving the test waiting in Run.
                    dlg.OnCancel();
                }
            });
            // True only when the dialog was accepted, so an Enter that merely closed it as Cancel
            // does would fail here.
            EXPECT_TRUE(dlg.Run());
            EXPECT_TRUE(pressed);
        }
    }
}
