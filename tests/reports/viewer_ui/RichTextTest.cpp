// The rich-text subset of text items and the text window's text output.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "reports/framework/CReportModel.h"
#include "reports/viewer_ui/CReportTextWin.h"
#include "reports/viewer_ui/RichTextRtf.h"
#include "support/QtTestApp.h"

namespace {

QTextCharFormat RtfFormatAt(QTextDocument& doc, int position)
{
    QTextCursor c(&doc);
    c.setPosition(position + 1);
    return c.charFormat();
}

} // namespace

TEST(RichText, ReaderKeepsTheSubsetAndSkipsWhatItDoesNotKnow)
{
    test::EnsureQtApp();
    QTextDocument doc;
    ASSERT_TRUE(ReadRtfInto("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                            "{\\*\\generator Someone;}\\viewkind4\\pard\\qc {\\b Bold}\\par\n"
                            "\\pard {\\i it}{\\ul u}{\\strike s}{\\fs40 big}{\\cf1 red}\\tab x\\'e9\\u181?m\\par "
                            "a\\{b\\}c}",
                            doc));
    ASSERT_EQ(doc.blockCount(), 3);
    EXPECT_EQ(doc.begin().text(), QStringLiteral("Bold"));
    EXPECT_TRUE(doc.begin().blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_EQ(doc.begin().next().text(), QStringLiteral("itusbigred\tx\u00e9\u00b5m"));
    EXPECT_EQ(doc.lastBlock().text(), QStringLiteral("a{b}c"));
    EXPECT_EQ(RtfFormatAt(doc, 0).fontWeight(), QFont::Bold);
    const int second = doc.begin().next().position();
    EXPECT_TRUE(RtfFormatAt(doc, second).fontItalic());
    EXPECT_TRUE(RtfFormatAt(doc, second + 2).fontUnderline());
    EXPECT_TRUE(RtfFormatAt(doc, second + 3).fontStrikeOut());
    EXPECT_DOUBLE_EQ(RtfFormatAt(doc, second + 4).fontPointSize(), 20.0);
    EXPECT_EQ(RtfFormatAt(doc, second + 7).foreground().color(), QColor(255, 0, 0));
    EXPECT_NE(RtfFormatAt(doc, second + 4).fontWeight(), QFont::Bold);
    // Not RTF: the document stays as it was.
    EXPECT_FALSE(ReadRtfInto("plain words", doc));
    EXPECT_EQ(doc.blockCount(), 3);
}

TEST(RichText, WrittenTextReadsBackWithItsFormatting)
{
    test::EnsureQtApp();
    QTextDocument doc;
    ASSERT_TRUE(ReadRtfInto("{\\rtf1\\pard\\qr {\\b\\i B\\u8364?}{\\cf1 x}\\par {\\fs30 \\\\ end}}", doc));
    const std::string rtf = WriteRtf(doc);
    for (const char c : rtf)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80u); // survives 8-bit storage
    QTextDocument back;
    ASSERT_TRUE(ReadRtfInto(rtf, back));
    ASSERT_EQ(back.blockCount(), 2);
    EXPECT_EQ(back.begin().text(), QStringLiteral("B\u20acx"));
    EXPECT_EQ(back.lastBlock().text(), QStringLiteral("\\ end"));
    EXPECT_TRUE(back.begin().blockFormat().alignment() & Qt::AlignRight);
    EXPECT_EQ(RtfFormatAt(back, 0).fontWeight(), QFont::Bold);
    EXPECT_TRUE(RtfFormatAt(back, 1).fontItalic());
    EXPECT_DOUBLE_EQ(RtfFormatAt(back, back.lastBlock().position()).fontPointSize(), 15.0);
}

TEST(TextWindow, TextOutputSeparatesParagraphsWhateverTheWidth)
{
    test::EnsureQtApp();
    CReportTypeData report(u"R");
    CReportTextData* item = report.AddText();
    item->SetText(u"hello\r\n\r\nworld");
    CReportTextWin win;
    win.SetScreenResolution(96, 96);
    win.AttachItem(item);
    win.OnItemChanged(0);
    for (int width : {40, 600}) {
        win.resize(width, 100);
        std::u16string out;
        win.WriteText(out);
        EXPECT_EQ(out, u"\r\nhello\r\nworld\r\n") << width;
    }
    // A rich text shows with its formatting; its text output is its words.
    item->SetRichText(u"{\\rtf1 {\\b one}\\par two}");
    win.OnItemChanged(0);
    std::u16string out;
    win.WriteText(out);
    EXPECT_EQ(out, u"\r\none\r\ntwo\r\n");
    win.DetachItem();
}

TEST(TextWindow, FormattingKeysToggleAndUniformModeKeepsTheSelection)
{
    test::EnsureQtApp();
    CRptRichEditCtrl edit;
    edit.setPlainText(QStringLiteral("alpha beta"));
    QTextCursor c = edit.textCursor();
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
    const auto press = [&edit](int key, Qt::KeyboardModifiers mods, bool repeat = false) {
        QKeyEvent e(QEvent::KeyPress, key, mods, QString(), repeat);
        QCoreApplication::sendEvent(&edit, &e);
    };
    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(edit.textCursor().charFormat().fontWeight(), QFont::Bold);
    // A held key does not toggle again.
    press(Qt::Key_B, Qt::ControlModifier, true);
    EXPECT_EQ(edit.textCursor().charFormat().fontWeight(), QFont::Bold);
    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_NE(edit.textCursor().charFormat().fontWeight(), QFont::Bold);
    // Tab puts nothing into the text.
    press(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("alpha beta"));

    edit.SetUniformFormat(true);
    press(Qt::Key_I, Qt::ControlModifier);
    QTextCursor all(edit.document());
    all.setPosition(8);
    EXPECT_TRUE(all.charFormat().fontItalic());
    EXPECT_EQ(edit.textCursor().selectionStart(), 0);
    EXPECT_EQ(edit.textCursor().selectionEnd(), 5);

    // With the height following the content, a larger font makes it taller.
    edit.resize(300, 10);
    edit.SetAutoHeight(true);
    const int before = edit.height();
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_GT(edit.height(), before);
}

// A read-only text (options bit 5 of a stored report) is shown as it is: no
// typed character, no formatting key, cut, paste or undo changes it; Ctrl+C
// still copies.
TEST(TextWindow, AReadOnlyTextTakesNoTypingOrFormattingKeyButCopies)
{
    test::EnsureQtApp();
    CRptRichEditCtrl edit;
    edit.setPlainText(QStringLiteral("alpha beta"));
    edit.setReadOnly(true);
    edit.chooseFont = [](CReportFont& font) {
        font.size = 30;
        return true;
    };
    QTextCursor c = edit.textCursor();
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    const QString shown = edit.toHtml();
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
    } keys[] = {
        {Qt::Key_Q, Qt::NoModifier, "q"},
        {Qt::Key_Delete, Qt::NoModifier, ""},
        {Qt::Key_B, Qt::ControlModifier, ""},
        {Qt::Key_I, Qt::ControlModifier, ""},
        {Qt::Key_U, Qt::ControlModifier, ""},
        {Qt::Key_R, Qt::ControlModifier, ""},
        {Qt::Key_E, Qt::ControlModifier, ""},
        {Qt::Key_F, Qt::ControlModifier, ""},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, ""},
        {Qt::Key_V, Qt::ControlModifier, ""},
        {Qt::Key_X, Qt::ControlModifier, ""},
        {Qt::Key_Z, Qt::ControlModifier, ""},
    };
    for (const auto& k : keys) {
        QKeyEvent e(QEvent::KeyPress, k.key, k.mods, QString::fromLatin1(k.text));
        QCoreApplication::sendEvent(&edit, &e);
        EXPECT_EQ(edit.toHtml(), shown) << "key " << k.key;
    }
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::sendEvent(&edit, &copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("alpha"));
}

TEST(TextWindow, CommandsSetTheItemsFontAndCopyTheWholeText)
{
    test::EnsureQtApp();
    CReportTypeData report(u"R");
    CReportTextData* item = report.AddText();
    item->SetText(u"one two");
    CReportTextWin win;
    win.SetScreenResolution(96, 96);
    win.AttachItem(item);
    win.OnItemChanged(0);
    win.editFont = [](CReportFont& font) {
        font.useStyle = 0;
        font.size = 20;
        return true;
    };
    win.OnMenuCommand(34012);
    EXPECT_EQ(item->GetFont().size, 20);
    EXPECT_EQ(item->GetFont().useStyle, 0);
    win.OnMenuCommand(34011);
    EXPECT_EQ(item->GetOptions() & CReportTextData::kAlignMask, CReportTextData::kAlignRight);
    // Copy without a selection takes the whole text; the caret stays.
    QTextCursor caret = win.GetControl()->textCursor();
    caret.setPosition(3);
    win.GetControl()->setTextCursor(caret);
    win.OnMenuCommand(34013);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one two"));
    EXPECT_EQ(win.GetControl()->textCursor().position(), 3);
    EXPECT_FALSE(win.GetControl()->textCursor().hasSelection());
    win.DetachItem();
}

TEST(TextWindow, CtrlFRestylesTheWordAtTheCaretAndShiftF9OpensTheMenu)
{
    test::EnsureQtApp();
    CReportTypeData report(u"R");
    CReportTextData* item = report.AddText();
    item->SetText(u"alpha beta gamma");
    item->SetFlags(static_cast<std::uint8_t>(item->GetFlags() | CReportDataItemBase::kFlagEditable));
    CReportTextWin win;
    win.SetScreenResolution(96, 96);
    win.AttachItem(item);
    win.OnItemChanged(0);
    const CReportFont itemFont = item->GetFont();
    CRptRichEditCtrl* edit = win.GetControl();
    auto press = [edit](int key, Qt::KeyboardModifiers mods) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(edit, &e);
    };
    auto formatAt = [edit](int position) {
        QTextCursor c(edit->document());
        c.setPosition(position + 1);
        return c.charFormat();
    };

    // Ctrl+F with the caret inside "beta": the dialog starts from that
    // word's own font, and the choice (bold, 25/100 inch = 18 pt, blue)
    // restyles that word only; the item keeps its font.
    std::optional<CReportFont> offered;
    win.editFont = [&offered](CReportFont& font) {
        offered = font;
        font.size = 25;
        font.style = CReportFont::kBold;
        font.SetColor(MakeReportColor(0, 0, 255));
        return true;
    };
    QTextCursor caret = edit->textCursor();
    caret.setPosition(8);
    edit->setTextCursor(caret);
    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ(offered->useStyle, 0);
    EXPECT_EQ(offered->style & CReportFont::kBold, 0);
    for (int at : {6, 9}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(formatAt(at).fontWeight(), QFont::Bold);
        EXPECT_DOUBLE_EQ(formatAt(at).fontPointSize(), 18.0);
        EXPECT_EQ(formatAt(at).foreground().color(), QColor(0, 0, 255));
    }
    for (int at : {0, 4, 11, 15}) {
        SCOPED_TRACE(at);
        EXPECT_NE(formatAt(at).fontWeight(), QFont::Bold);
    }
    EXPECT_EQ(item->GetFont(), itemFont);
    // Cancel changes nothing.
    win.editFont = [](CReportFont& font) {
        font.style = CReportFont::kItalic;
        return false;
    };
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(formatAt(7).fontItalic());

    // Shift+F9 opens the text's menu; its Align Right reaches the item.
    std::vector<QString> shown;
    win.runMenu = [&shown](QMenu& menu) {
        for (QAction* action : menu.actions())
            shown.push_back(action->text());
        return 34011u;
    };
    press(Qt::Key_F9, Qt::ShiftModifier);
    EXPECT_EQ(shown,
              (std::vector<QString>{QStringLiteral("Align Left"), QStringLiteral("Centre"),
                                    QStringLiteral("Align Right"), QStringLiteral("Font..."), QStringLiteral("Copy")}));
    EXPECT_EQ(item->GetOptions() & CReportTextData::kAlignMask, CReportTextData::kAlignRight);
    // A text that cannot be selected has no menu.
    shown.clear();
    item->SetFlags(static_cast<std::uint8_t>(item->GetFlags() & ~CReportDataItemBase::kFlagEditable));
    press(Qt::Key_F9, Qt::ShiftModifier);
    EXPECT_TRUE(shown.empty());
    win.DetachItem();
}

// A rich text keeps the formatting it was stored with when the item's font
// changes (the font is applied to the whole of a plain text only), so a
// report's formatted note is not flattened by a style change.
TEST(TextWindow, ARichTextKeepsItsFormattingWhenTheItemFontChanges)
{
    test::EnsureQtApp();
    CReportTypeData report(u"R");
    CReportTextData* item = report.AddText();
    item->SetRichText(u"{\\rtf1 {\\b one} two}");
    CReportTextWin win;
    win.SetScreenResolution(96, 96);
    win.AttachItem(item);
    win.OnItemChanged(0);
    CReportFont font = item->GetFont();
    font.useStyle = 0;
    font.size = 30;
    font.style = 0;
    item->SetFont(font);
    win.OnItemChanged(0);
    QTextDocument* doc = win.GetControl()->document();
    EXPECT_EQ(RtfFormatAt(*doc, 0).fontWeight(), QFont::Bold) << "\"one\" stays bold";
    EXPECT_NE(RtfFormatAt(*doc, 4).fontWeight(), QFont::Bold);
    // A plain text takes the item's font throughout.
    item->SetText(u"plain words");
    win.OnItemChanged(0);
    item->SetFont(CReportFont::Styled(5)); // a bold style
    win.OnItemChanged(0);
    EXPECT_EQ(RtfFormatAt(*doc, 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(RtfFormatAt(*doc, 7).fontWeight(), QFont::Bold);
    win.DetachItem();
}

// What the user types or formats in a text window is what the item keeps,
// so a report saved and reopened shows what was printed; merely showing an
// item (its text, font, alignment and options) changes nothing in it.
TEST(TextWindow, TypedAndFormattedTextIsKeptByTheItemAndReopens)
{
    test::EnsureQtApp();
    struct SCase {
        const char* name;
        bool rich;
        const char16_t* text;
    };
    for (const SCase& c :
         {SCase{"plain", false, u"hello\r\n\r\nworld"}, SCase{"rich", true, u"{\\rtf1 {\\b one}\\par two}"}}) {
        CReportTypeData report(u"R");
        CReportTextData* item = report.AddText();
        if (c.rich)
            item->SetRichText(c.text);
        else
            item->SetText(c.text);
        item->AlignCenter();
        CReportTextWin win;
        win.SetScreenResolution(96, 96);
        win.AttachItem(item);
        win.OnItemChanged(0);
        win.OnItemChanged(0);
        EXPECT_EQ(item->GetText(), CStr(c.text)) << c.name << ": showing rewrote the item";

        CRptRichEditCtrl* edit = win.GetControl();
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(0);
        edit->setTextCursor(cursor);
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("Z"));
        QCoreApplication::sendEvent(edit, &typed);
        // The last character, not bold before.
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        QKeyEvent bold(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier);
        QCoreApplication::sendEvent(edit, &bold);
        std::u16string shown;
        win.WriteText(shown);
        win.DetachItem();

        // Stored and read back as a saved report is, then shown anew.
        std::stringstream stored;
        item->WriteBinary(stored);
        CReportTypeData reopenedReport(u"R");
        CReportTextData* reopened = reopenedReport.AddText();
        ASSERT_TRUE(reopened->ReadBinary(stored)) << c.name;
        CReportTextWin again;
        again.SetScreenResolution(96, 96);
        again.AttachItem(reopened);
        again.OnItemChanged(0);
        std::u16string back;
        again.WriteText(back);
        EXPECT_EQ(back, shown) << c.name;
        EXPECT_EQ(back.substr(0, 3), u"\r\nZ") << c.name;
        QTextDocument* doc = again.GetControl()->document();
        // A rich text keeps the key's bold; a plain one keeps its one font.
        EXPECT_EQ(RtfFormatAt(*doc, doc->characterCount() - 2).fontWeight() == QFont::Bold, c.rich) << c.name;
        if (!c.rich)
            EXPECT_EQ(reopened->GetText(), CStr(u"Zhello\r\n\r\nworld"));
        again.DetachItem();
    }
}

// The Ctrl keys that move the caret or select in other editors (Ctrl+Home,
// Ctrl+End, Ctrl+arrows, Ctrl+A) do nothing here: the selection and the
// text stay as they were.
TEST(TextWindow, CtrlMovementAndSelectAllKeysDoNothing)
{
    test::EnsureQtApp();
    CRptRichEditCtrl edit;
    edit.setPlainText(QStringLiteral("alpha beta\ngamma"));
    const struct {
        int key;
        const char* name;
    } keys[] = {{Qt::Key_Home, "Home"}, {Qt::Key_End, "End"},   {Qt::Key_Left, "Left"}, {Qt::Key_Right, "Right"},
                {Qt::Key_Up, "Up"},     {Qt::Key_Down, "Down"}, {Qt::Key_A, "A"}};
    for (const auto& k : keys) {
        QTextCursor c = edit.textCursor();
        c.setPosition(6);
        c.setPosition(8, QTextCursor::KeepAnchor);
        edit.setTextCursor(c);
        QKeyEvent e(QEvent::KeyPress, k.key, Qt::ControlModifier);
        QCoreApplication::sendEvent(&edit, &e);
        EXPECT_EQ(edit.textCursor().anchor(), 6) << "Ctrl+" << k.name;
        EXPECT_EQ(edit.textCursor().position(), 8) << "Ctrl+" << k.name;
        EXPECT_EQ(edit.toPlainText(), QStringLiteral("alpha beta\ngamma")) << "Ctrl+" << k.name;
    }
}

// Escape leaves the text: the keyboard focus goes to the window holding it,
// the text is shown from its first line again, and a text whose height
// follows its content is fitted to it.
TEST(TextWindow, EscapeHandsTheFocusBackAndShowsTheFirstLine)
{
    test::EnsureQtApp();
    for (const bool autoHeight : {false, true}) {
        QWidget parent;
        parent.resize(400, 600);
        auto* edit = new CRptRichEditCtrl(&parent);
        QString text;
        for (int i = 0; i < 40; ++i)
            text += QStringLiteral("line %1\n").arg(i);
        edit->setPlainText(text);
        edit->resize(300, 60);
        parent.show();
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        if (autoHeight) {
            edit->SetAutoHeight(true);
            edit->resize(300, 60); // shrunk by hand, as a drag would
        } else {
            ASSERT_GT(edit->verticalScrollBar()->value(), 0);
        }
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &esc);
        EXPECT_EQ(parent.focusWidget(), &parent) << autoHeight;
        EXPECT_EQ(edit->verticalScrollBar()->value(), 0) << autoHeight;
        EXPECT_EQ(edit->textCursor().position(), 0) << autoHeight;
        if (autoHeight)
            EXPECT_EQ(edit->height(), edit->GetContentHeight());
        else
            EXPECT_EQ(edit->height(), 60);
    }
}
