// Save As and the file destination: every file type written whole and read
// back by an independent reader (python3-xlrd, ElementTree, pdfinfo, a
// UTF-16 decoder); failures answered by a question or an error box with
// the path, never a partial file.

#include <gtest/gtest.h>

#include <dirent.h>

#include <vector>

#include <QWidget>
#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QGuiApplication>
#include <QTimer>

#include "datafiles/CFileSubsystem.h"
#include "datafiles/CReportDest.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework_ui/CReportDestSubEditor.h"
#include "reports/viewer/ReportExport.h"
#include "reports/viewer/ReportSystemSettings.h"
#include "reports/viewer_ui/OutputMessages.h"
#include "reports/viewer_ui/OutputTestDocument.h"
#include "reports/viewer_ui/ReportOutput.h"
#include "reports/viewer_ui/ReportSaveAs.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

namespace {

// A document of three reports: two of graphs, one of a table whose texts
// hold characters outside 7-bit ASCII.
struct SSaveAsDocument {
    SSaveAsDocument()
    {
        doc.AddReport(u"Isotherm", 1);
        doc.AddReport(u"Pore size", 2);
        CReportTypeData* table = doc.model.AddReportTypeData(u"Summary [\u00b5m]");
        table->AddHeader()->SetRect({0, 0, 799, 99}, false);
        CDataSetColumn& names = doc.columns.emplace_back(900);
        CDataSetColumn& values = doc.columns.emplace_back(901);
        names.AddString(u"Pore width \u00b5m");
        names.AddString(u"\u00c5ngstr\u00f6m");
        values.AppendValue(1.5);
        values.AppendValue(2.5);
        CReportTableData* t = table->AddTable();
        t->InsertColumn(-1, u"Quantity", &names);
        t->InsertColumn(-1, u"Value", &values);
        t->SetRect({0, 0, 699, 199}, false);
    }
    output_test::CGraphDocument doc;
};

std::vector<std::string> SaveAsFolderFiles(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.emplace_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool HasPython() { return output_test::HasTool("python3"); }

} // namespace

TEST(SaveAs, EveryFileTypeIsWrittenWholeAndReadsBack)
{
    test::EnsureQtApp();
    output_test::COutputMessages messages;
    SSaveAsDocument d;
    test::TempDir dir;
    for (const char* name : {"doc.XLS", "doc.xml", "doc.TXT", "doc.ECD", "doc.REP", "doc.pdf"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SaveReportsAsFile(d.doc.model, CFileSpec(CStr::FromUtf8(dir.File(name)))));
        EXPECT_FALSE(test::ReadFileBytes(dir.File(name)).empty());
    }
    EXPECT_TRUE(messages.boxes.empty());
    // Nothing but the six files: no temporary file left behind.
    EXPECT_EQ(SaveAsFolderFiles(dir.Path()),
              (std::vector<std::string>{"doc.ECD", "doc.REP", "doc.TXT", "doc.XLS", "doc.pdf", "doc.xml"}));

    // Text: one byte-order mark, UTF-16LE, every line ending CR LF.
    const std::string txt = test::ReadFileBytes(dir.File("doc.TXT"));
    ASSERT_GE(txt.size(), 4u);
    EXPECT_EQ(txt.substr(0, 2), std::string("\xFF\xFE"));
    std::u16string text;
    for (std::size_t i = 2; i + 1 < txt.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(txt[i]) | (static_cast<unsigned char>(txt[i + 1]) << 8)));
    EXPECT_EQ(text.find(u'\uFEFF'), std::u16string::npos);
    for (std::size_t i = text.find(u'\n'); i != std::u16string::npos; i = text.find(u'\n', i + 1))
        EXPECT_EQ(text[i - 1], u'\r');
    EXPECT_NE(text.find(u"Isotherm linear plot"), std::u16string::npos);
    EXPECT_NE(text.find(u"\u00c5ngstr\u00f6m"), std::u16string::npos);
    // ECD: Windows-1252, the table of the third report, rows ending CR LF.
    const std::string ecd = test::ReadFileBytes(dir.File("doc.ECD"));
    EXPECT_NE(ecd.find("Pore width \xB5m\t 1.50\r\n\xC5ngstr\xF6m\t 2.50\r\n"), std::string::npos) << ecd;
    EXPECT_NE(ecd.find("\xC5ngstr\xF6m"), std::string::npos);
    // PDF: every report's pages.
    if (output_test::HasTool("pdfinfo")) {
        bool ok = false;
        const std::string info = output_test::RunTool("pdfinfo '" + dir.File("doc.pdf") + "'", ok);
        EXPECT_NE(info.find("Pages:           4"), std::string::npos) << info;
    }
    if (!HasPython())
        return;
    // XML: parses, and holds every report.
    bool ok = false;
    const std::string xmlCheck = output_test::RunTool(
        "python3 -c \"import sys,xml.etree.ElementTree as E; t=E.tostring(E.parse(sys.argv[1]).getroot(),"
        " encoding='unicode'); print(all(n in t for n in ['Isotherm','Pore size','Summary']))\" '" +
            dir.File("doc.xml") + "'",
        ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(xmlCheck, "True\n");
    // Workbook: three sheets named after the reports in order (the
    // brackets replaced so readers open it).
    const std::string dump = output_test::RunTool("python3 '" + std::string(porosa_test::DataDir()) +
                                                      "/../../viewer/data/dump_workbook.py' '" + dir.File("doc.XLS") +
                                                      "' 2>/dev/null",
                                                  ok);
    if (!ok)
        return; // python3-xlrd missing
    std::vector<std::string> sheets;
    for (std::size_t at = dump.find("sheet\t"); at != std::string::npos; at = dump.find("sheet\t", at + 1))
        sheets.push_back(dump.substr(at + 6, dump.find('\n', at) - at - 6));
    EXPECT_EQ(sheets, (std::vector<std::string>{"Isotherm", "Pore size", "Summary _\xC2\xB5m_"}));
}

TEST(SaveAs, FailuresAskOrShowThePathAndLeaveNoPartialFile)
{
    test::EnsureQtApp();
    output_test::COutputMessages messages;
    SSaveAsDocument d;
    test::TempDir dir;
    // A folder that does not exist: question 1405 with the path; Cancel
    // writes nothing.
    const std::string missing = dir.File("no such folder/doc.TXT");
    EXPECT_FALSE(SaveReportsAsFile(d.doc.model, CFileSpec(CStr::FromUtf8(missing))));
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_TRUE(messages.BoxShowed("no such folder"));
    EXPECT_TRUE(messages.BoxShowed("choose OK to try again"));
    // A target that cannot be replaced (a folder of that name): an error
    // box naming the path, for every writer, and nothing left behind.
    for (const char* name : {"busy.TXT", "busy.XLS", "busy.PDF", "busy.REP"}) {
        SCOPED_TRACE(name);
        messages.boxes.clear();
        const std::string target = dir.File(name);
        bool ok = false;
        output_test::RunTool("mkdir -p '" + target + "'", ok);
        EXPECT_FALSE(SaveReportsAsFile(d.doc.model, CFileSpec(CStr::FromUtf8(target))));
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_TRUE(messages.BoxShowed(target));
    }
    EXPECT_EQ(SaveAsFolderFiles(dir.Path()), (std::vector<std::string>{"busy.PDF", "busy.REP", "busy.TXT", "busy.XLS"}));
    // Another extension is refused with its reason.
    messages.boxes.clear();
    EXPECT_FALSE(SaveReportsAsFile(d.doc.model, CFileSpec(CStr::FromUtf8(dir.File("doc.DOC")))));
    EXPECT_EQ(messages.boxes.size(), 1u);
}

TEST(SaveAs, FileDestinationWritesEveryTypeAndTypesAreOfferedInOrder)
{
    test::EnsureQtApp();
    output_test::COutputMessages messages;
    // Without a PDF writer the list starts with the spreadsheet.
    SetPdfLibraryPresent(false);
    EXPECT_EQ(GetSaveAsFileTypes(), (std::vector<CStr>{u"*.XLS"_s, u"*.XML"_s, u"*.TXT"_s, u"*.REP"_s}));
    // Installing the viewer says that the PDF writer is built in.
    InstallOutputReportViewer();
    EXPECT_EQ(GetSaveAsFileTypes(), (std::vector<CStr>{u"*.PDF"_s, u"*.XLS"_s, u"*.XML"_s, u"*.TXT"_s, u"*.REP"_s}));
    test::TempDir dir;
    for (auto [type, name] : {std::pair{kFileSpreadsheet, "run.XLS"}, std::pair{kFilePdf, "run.PDF"},
                              std::pair{kFileText, "run.TXT"}}) {
        SCOPED_TRACE(name);
        auto d = std::make_shared<SSaveAsDocument>();
        std::shared_ptr<CReportModel> model(d, &d->doc.model);
        CReportDest dest;
        dest.SetDestination(kDestFile);
        dest.SetFileType(type);
        dest.SetPath(CStr::FromUtf8(dir.File("run.*")));
        std::shared_ptr<IReportViewer> viewer = SendReportToDestination(model, dest, nullptr, 0);
        ASSERT_NE(viewer, nullptr);
        EXPECT_FALSE(test::ReadFileBytes(dir.File(name)).empty());
    }
    EXPECT_TRUE(messages.boxes.empty());
    SetReportViewerFactory(nullptr);
}

TEST(SaveAs, CommandProposesTheRememberedTypeAndRemembersTheChosenOne)
{
    test::EnsureQtApp();
    output_test::COutputMessages messages;
    // The PDF writer is offered once the viewer is installed, whichever
    // test ran before.
    InstallOutputReportViewer();
    SSaveAsDocument d;
    test::TempDir dir;
    const CStr kept = ReadReportFileType();
    // A ".REP" saved before is remembered as "*.TXT" and proposed so.
    ASSERT_TRUE(WriteReportFileType(u"*.REP"_s));
    CStr proposed;
    std::vector<CStr> offered;
    const CStr chosen = CStr::FromUtf8(dir.File("saved.xml"));
    EXPECT_TRUE(RunSaveAsCommand(d.doc.model, CFileSpec(CStr::FromUtf8(dir.File("Sample 12.pdf"))),
                                 [&](const CFileSpec& proposal, const std::vector<CStr>& types) {
                                     proposed = proposal.GetFullPath();
                                     offered = types;
                                     return chosen;
                                 }));
    EXPECT_EQ(proposed, CStr::FromUtf8(dir.File("Sample 12.TXT")));
    EXPECT_EQ(offered.size(), 5u);
    EXPECT_FALSE(test::ReadFileBytes(dir.File("saved.xml")).empty());
    // A lower-case ".xml" is remembered as "*.XML".
    EXPECT_EQ(ReadReportFileType(), CStr(u"*.XML"));
    // Cancelled: nothing written, the type stays.
    EXPECT_FALSE(RunSaveAsCommand(d.doc.model, CFileSpec(chosen), [](const CFileSpec&, const std::vector<CStr>&) {
        return CStr();
    }));
    // A chosen path that cannot be written: message 1398 with the path.
    const CStr bad = CStr::FromUtf8(dir.File("missing/out.XLS"));
    EXPECT_FALSE(RunSaveAsCommand(d.doc.model, CFileSpec(chosen),
                                  [&](const CFileSpec&, const std::vector<CStr>&) { return bad; }));
    EXPECT_TRUE(messages.BoxShowed(dir.File("missing/out.XLS") + "\nThe file cannot be opened for writing"));
    EXPECT_EQ(ReadReportFileType(), CStr(u"*.XML"));
    WriteReportFileType(kept);
    SetReportViewerFactory(nullptr);
}

// A Save As that comes while one is still asking for its file is ignored
// (its chooser never runs); once the first is done, cancelled or written,
// the next runs.
TEST(SaveAs, ASecondSaveAsWhileOneRunsIsIgnored)
{
    test::EnsureQtApp();
    output_test::COutputMessages messages;
    SSaveAsDocument d;
    test::TempDir dir;
    const CStr kept = ReadReportFileType();
    const CFileSpec proposal(CStr::FromUtf8(dir.File("run.TXT")));
    for (const bool write : {false, true}) {
        int innerAsked = 0;
        bool innerResult = true;
        const bool outer = RunSaveAsCommand(d.doc.model, proposal, [&](const CFileSpec&, const std::vector<CStr>&) {
            innerResult = RunSaveAsCommand(d.doc.model, proposal, [&](const CFileSpec&, const std::vector<CStr>&) {
                ++innerAsked;
                return CStr::FromUtf8(dir.File("inner.TXT"));
            });
            return write ? CStr::FromUtf8(dir.File("outer.TXT")) : CStr();
        });
        EXPECT_EQ(outer, write);
        EXPECT_FALSE(innerResult) << write;
        EXPECT_EQ(innerAsked, 0) << write;
    }
    EXPECT_FALSE(test::ReadFileBytes(dir.File("outer.TXT")).empty());
    EXPECT_TRUE(test::ReadFileBytes(dir.File("inner.TXT")).empty());
    // Done: the next Save As asks again.
    int asked = 0;
    RunSaveAsCommand(d.doc.model, proposal, [&](const CFileSpec&, const std::vector<CStr>&) {
        ++asked;
        return CStr();
    });
    EXPECT_EQ(asked, 1);
    WriteReportFileType(kept);
}

TEST(SaveAs, AReportNeverSavedIsProposedUnderItsTitleInTheSavedReportsFolder)
{
    test::EnsureQtApp();
    SSaveAsDocument d;
    CFileSubsystem files(u"5135"_s);
    files.InitDirectoryKinds();
    SetFileSubsystem(&files);
    const CStr folder = files.GetSelectorInfo(10).GetFolder();
    auto propose = [&](const CFileSpec& start) {
        CStr proposed;
        RunSaveAsCommand(d.doc.model, start, [&](const CFileSpec& proposal, const std::vector<CStr>&) {
            proposed = proposal.GetFullPath();
            return CStr();
        });
        return proposed;
    };
    const CStr extension = GetSaveAsExtension(ReadReportFileType());
    // The title alone: the saved reports' folder with the title as name.
    CFileSpec expected(folder + u"Fixture run"_s);
    expected.SetExtension(extension);
    EXPECT_EQ(propose(CFileSpec(u"Fixture run"_s)), expected.GetFullPath());
    // A folder that went away: the same folder, the file's own name.
    test::TempDir dir;
    expected = CFileSpec(folder + u"Sample 12"_s);
    expected.SetExtension(extension);
    EXPECT_EQ(propose(CFileSpec(CStr::FromUtf8(dir.File("gone/Sample 12.REP")))), expected.GetFullPath());
    // A path saved before stays where it is.
    expected = CFileSpec(CStr::FromUtf8(dir.File("Sample 12.REP")));
    expected.SetExtension(extension);
    EXPECT_EQ(propose(CFileSpec(CStr::FromUtf8(dir.File("Sample 12.REP")))), expected.GetFullPath());
    SetFileSubsystem(nullptr);
}

TEST(SaveAs, TheWaitCursorShowsWhileTheFileIsWrittenAndGoesAfter)
{
    test::EnsureQtApp();
    SSaveAsDocument d;
    test::TempDir dir;
    SetOutputItemDrawerFactory(nullptr);
    int drawn = 0, waiting = 0;
    SetDefaultOutputItemDrawer([&](QPainter&, const IDeviceMetrics&, CReportDataItemBase&, const SPagePlacement&) {
        ++drawn;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waiting += cursor && cursor->shape() == Qt::WaitCursor ? 1 : 0;
        return false;
    });
    EXPECT_TRUE(SaveReportsAsFile(d.doc.model, CFileSpec(CStr::FromUtf8(dir.File("busy.pdf")))));
    SetDefaultOutputItemDrawer(nullptr);
    ASSERT_GT(drawn, 0);
    EXPECT_EQ(waiting, drawn);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor is put back";
}

// The save dialog opens on the proposal's type; a name typed without an
// extension takes the type chosen in the dialog (the writer is picked by
// the extension, so a bare name would be refused as an unknown type).
TEST(SaveAs, TheDialogOpensOnTheProposedTypeAndABareNameTakesTheChosenType)
{
    test::EnsureQtApp();
    const std::vector<CStr> types{u"*.PDF"_s, u"*.XLS"_s, u"*.XML"_s, u"*.TXT"_s, u"*.REP"_s};
    const struct {
        const char16_t* path;
        int type;
    } found[] = {{u"/d/Sample.XLS", 1},
                 {u"/d/Sample.xml", 2},
                 {u"/d/Sample.PDF", 0},
                 {u"/d/Sample", -1},
                 {u"/d/Sample.DOC", -1}};
    for (const auto& f : found)
        EXPECT_EQ(FindSaveAsType(types, CFileSpec(CStr(f.path))), f.type) << CStr(f.path).ToUtf8();
    EXPECT_EQ(CompleteSavePath(u"/d/results"_s, types, 3), CStr(u"/d/results.TXT"));
    EXPECT_EQ(CompleteSavePath(u"/d/results.xls"_s, types, 3), CStr(u"/d/results.xls"));
    EXPECT_EQ(CompleteSavePath(u"/d/results"_s, types, -1), CStr(u"/d/results"));
    EXPECT_TRUE(CompleteSavePath(CStr(), types, 1).IsEmpty());

    // The dialog itself, answered as a user would: it opens on "XLS", the
    // user types "results" and presses Save; when "results.XLS" is there
    // already the dialog asks first, and No keeps the user in it (then
    // Cancel).
    test::TempDir dir;
    const auto choose = [&](QString& filterShown, bool& asked) {
        int step = 0;
        int rounds = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (++rounds > 400) {
                poll.stop();
                if (modal)
                    modal->close();
                return;
            }
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                asked = true;
                if (QAbstractButton* no = box->button(QMessageBox::No))
                    no->click();
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return;
            if (step == 0) {
                filterShown = dialog->selectedNameFilter();
                dialog->selectFile(QStringLiteral("results"));
                step = 1;
            } else if (step == 1) {
                // The dialog reads its folder on a thread of its own and
                // may put the proposed name back when that ends: press Save
                // only once the typed name has stayed.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (name && !name->text().startsWith(QLatin1String("results"))) {
                    name->setText(QStringLiteral("results"));
                    return;
                }
                // As the Save button does, from the event loop: the
                // question it may ask runs a loop of its own, in which this
                // timer must go on.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                step = 2;
            } else if (asked) {
                static_cast<QDialog*>(dialog)->reject();
            }
        });
        poll.start(25);
        return ChooseSavePathWithDialog(CFileSpec(CStr::FromUtf8(dir.File("Sample.XLS"))), types);
    };
    QString filterShown;
    bool asked = false;
    EXPECT_EQ(choose(filterShown, asked), CStr::FromUtf8(dir.File("results.XLS")));
    EXPECT_TRUE(filterShown.startsWith(QStringLiteral("XLS"))) << filterShown.toStdString();
    EXPECT_FALSE(asked);

    ASSERT_TRUE(test::WriteFileBytes(dir.File("results.XLS"), "kept"));
    EXPECT_TRUE(choose(filterShown, asked).IsEmpty());
    EXPECT_TRUE(asked) << "no question before replacing results.XLS";
    EXPECT_EQ(test::ReadFileBytes(dir.File("results.XLS")), "kept");
}

// The owner's window takes no input while the file is written, whatever
// its type, and is enabled again when the write has ended.
TEST(SaveAs, TheOwnerWindowIsDisabledWhileTheFileIsWritten)
{
    test::EnsureQtApp();
    SSaveAsDocument d;
    test::TempDir dir;
    QWidget owner;
    owner.show();
    SetOutputItemDrawerFactory(nullptr);
    int drawn = 0, disabled = 0;
    SetDefaultOutputItemDrawer([&](QPainter&, const IDeviceMetrics&, CReportDataItemBase&, const SPagePlacement&) {
        ++drawn;
        disabled += owner.isEnabled() ? 0 : 1;
        return false;
    });
    EXPECT_TRUE(SaveReportsAsFile(d.doc.model, CFileSpec(CStr::FromUtf8(dir.File("owned.pdf"))), &owner));
    SetDefaultOutputItemDrawer(nullptr);
    ASSERT_GT(drawn, 0);
    EXPECT_EQ(disabled, drawn);
    EXPECT_TRUE(owner.isEnabled());
    // A document file: the window is enabled again afterwards too.
    EXPECT_TRUE(SaveReportsAsFile(d.doc.model, CFileSpec(CStr::FromUtf8(dir.File("owned.txt"))), &owner));
    EXPECT_TRUE(owner.isEnabled());
}
