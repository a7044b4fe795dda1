/*
 * Shows a report text item in a rich text control and stores the user's edits in the item. The
 * item's text, alignment, font and options are pushed into the control by the On...Changed
 * methods, and edits come back through the document's contentsChanged signal to KeepEdits. Both
 * directions change the same document, so m_loading marks changes that come from the item, and
 * m_loadedRtf keeps the last known RTF so that unchanged rich text is not stored again. The
 * control handles its formatting keys and its own height, while output pages are drawn from a copy
 * of its document.
 */
#include "reports/viewer_ui/CReportTextWin.h"
#include "reports/viewer_ui/ContextMenu.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <cmath>

#include "reports/viewer/ReportFonts.h"
#include "reports/viewer_ui/CRSHeaderDialog.h"
#include "reports/viewer_ui/DrawnTextProbe.h"
#include "reports/viewer_ui/QtReportMetrics.h"
#include "reports/viewer_ui/RichTextRtf.h"

namespace {

QTextCharFormat TextWinCharFormat(const SReportFont& font)
{
    const SCharFormat cf = ToCharFormat(font);
    QTextCharFormat f;
    f.setFontFamilies({rview::ToQ(cf.face), QStringLiteral("DejaVu Sans")});
    // Twips are twentieths of a point, so 144 twips give 7.2 points. A height that is not positive
    // leaves the size out of the format.
    if (cf.heightTwips > 0)
        f.setFontPointSize(cf.heightTwips / 20.0);
    f.setFontWeight((cf.effects & SCharFormat::kEffectBold) ? QFont::Bold : QFont::Normal);
    f.setFontItalic((cf.effects & SCharFormat::kEffectItalic) != 0);
    f.setFontUnderline((cf.effects & SCharFormat::kEffectUnderline) != 0);
    f.setFontStrikeOut((cf.effects & SCharFormat::kEffectStrikeOut) != 0);
    f.setForeground(rview::ReportFontColor(font));
    return f;
}

// The report font record of a run of text: its own face, size, effects and
// colour (no style).
CReportFont TextWinFont(const QTextCharFormat& format)
{
    CReportFont font;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.front().isEmpty())
        font.face = rview::FromQ(families.front());
    // Hundredths of an inch from points.
    const double points = format.fontPointSize() > 0 ? format.fontPointSize() : 7.2;
    // 7.2 points become 10 hundredths and 12 points become 17 (16.67 rounded). A format without a
    // point size counts as 7.2 points.
    font.size = static_cast<std::int32_t>(std::lround(points * 100.0 / 72.0));
    font.style = 0;
    if (format.fontWeight() >= QFont::Bold)
        font.style |= CReportFont::kBold;
    if (format.fontItalic())
        font.style |= CReportFont::kItalic;
    if (format.fontUnderline())
        font.style |= CReportFont::kUnderline;
    if (format.fontStrikeOut())
        font.style |= CReportFont::kStrikeOut;
    // Text without a colour of its own is marked as automatic instead of being given a fixed
    // colour.
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor c = format.foreground().color();
        font.SetColor(MakeReportColor(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                                      static_cast<std::uint8_t>(c.blue())));
    } else {
        font.style |= CReportFont::kAutoColor;
    }
    font.useStyle = 0;
    return font;
}

// Hands each drawn line of a laid-out document to the text listener, given
// the document's width, so the item's headings and paragraphs are checked
// as table cells are.
void ProbeDocumentLines(const QPainter& painter, QTextDocument& doc, double width)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        // Worked out once for the paragraph, so each of its lines is reported with the same flag.
        const bool cut = BreaksInsideAWord(*layout);
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Line rectangles are relative to their paragraph; adding the layout's position turns
            // them into document coordinates. The box below spans the full document width, so the
            // listener can compare the room with what the glyphs take.
            const QRectF glyphs = line.naturalTextRect().translated(layout->position());
            const QRect box(0, static_cast<int>(glyphs.top()), static_cast<int>(width),
                            static_cast<int>(std::ceil(glyphs.height())));
            ProbeDrawnText(painter, block.text().mid(line.textStart(), line.textLength()), box, glyphs.toAlignedRect(),
                           cut);
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------

CRptRichEditCtrl::CRptRichEditCtrl(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    setTabChangesFocus(false);
    setFrameShape(QFrame::NoFrame);
    // Hiding the bars does not stop the text from scrolling: GetLineSpans therefore subtracts the
    // scroll position, and Escape sets it back to the top.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The default character format until the item's text is loaded.
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    f.setFontPointSize(7.2);
    setCurrentCharFormat(f);
}

int CRptRichEditCtrl::GetContentHeight() const
{
    // Laid out for the current width now: the control itself lays out
    // lazily, and not at all while hidden.
    QTextDocument* doc = document();
    const int frame = 2 * frameWidth();
    const int width = this->width() - frame;
    // A text width of -1 means no wrapping. The lower limit of 1 keeps a control narrower than its
    // frame from passing a negative width and so turning wrapping off.
    doc->setTextWidth(lineWrapMode() == QTextEdit::NoWrap ? -1.0 : std::max(1, width));
    return static_cast<int>(doc->size().height() + 0.5) + frame;
}

void CRptRichEditCtrl::FitHeight()
{
    // The control is resized before the callback, so a listener finds it at its new height. An
    // unchanged height calls nobody, which keeps a listener that triggers another fit from going
    // round in circles.
    const int h = GetContentHeight();
    if (h != height()) {
        resize(width(), h);
        if (onHeightChanged)
            onHeightChanged(h);
    }
}

void CRptRichEditCtrl::AlignParagraphs(Qt::Alignment alignment)
{
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setAlignment(alignment);
    // Merging changes the alignment alone; margins, indents and other paragraph settings stay as
    // they are.
    all.mergeBlockFormat(block);
}

void CRptRichEditCtrl::SetAutoHeight(bool on)
{
    m_autoHeight = on;
    if (on)
        FitHeight();
}

void CRptRichEditCtrl::SetUniformFormat(bool on)
{
    // Only the step from off to on rewrites the text. OnOptionsChanged calls this on every item
    // change, and repeated calls with the same setting do nothing.
    if (on && !m_uniform) {
        // The format common to the text goes over all of it.
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        // QTextCursor::charFormat reads the character before the cursor position, which after
        // selecting the document is its end. The format found there replaces the formats of all
        // runs, so mixed bold or sizes are lost at this point.
        const QTextCharFormat common = all.charFormat();
        all.setCharFormat(common);
    }
    m_uniform = on;
}

void CRptRichEditCtrl::ApplyCharFormatToAll(const QTextCharFormat& format)
{
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.setCharFormat(format);
    // Sets the typing format as well, which matters for an empty text, where the selection above
    // covers no characters.
    setCurrentCharFormat(format);
}

void CRptRichEditCtrl::SetRtf(const std::string& rtf)
{
    if (rtf.empty())
        return;
    ReadRtfInto(rtf, *document());
}

std::string CRptRichEditCtrl::GetRtf() const { return WriteRtf(*document()); }

// The change function gets an empty format to fill in and the present format to decide from. Only
// the properties it sets are merged, so toggling bold leaves the size, colour and italics of each
// run alone. The decision is taken once from the format at the cursor, so a mixed selection ends
// up all bold or all normal.
void CRptRichEditCtrl::ChangeFormat(const std::function<void(QTextCharFormat&, const QTextCharFormat&)>& change)
{
    // textCursor() returns a copy: widening it to the word or the whole document does not move the
    // user's caret or selection.
    QTextCursor cursor = textCursor();
    if (m_uniform)
        cursor.select(QTextCursor::Document);
    else if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    QTextCharFormat f;
    change(f, cursor.charFormat());
    cursor.mergeCharFormat(f);
    // The copy's merge does not cover what is typed next, so the format is also merged into the
    // control's own cursor.
    mergeCurrentCharFormat(f);
}

void CRptRichEditCtrl::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = (mods & Qt::ControlModifier) != 0;
    if (ctrl) {
        // Held keys do not repeat a format toggle; no other Ctrl key
        // reaches the control.
        event->accept();
        if (event->isAutoRepeat())
            return;
        // A read-only text is shown as it is: of its keys only the copy
        // works (formatting, cut, paste and undo would change what is
        // printed and written).
        if (isReadOnly() && event->key() != Qt::Key_C && event->key() != Qt::Key_Insert)
            return;
        bool heightMayChange = false;
        const bool keypad = (mods & Qt::KeypadModifier) != 0;
        switch (event->key()) {
        case Qt::Key_C:
        case Qt::Key_Insert:
            copy();
            break;
        case Qt::Key_B:
            ChangeFormat([](QTextCharFormat& f, const QTextCharFormat& now) {
                f.setFontWeight(now.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
            });
            heightMayChange = true;
            break;
        case Qt::Key_I:
            ChangeFormat([](QTextCharFormat& f, const QTextCharFormat& now) { f.setFontItalic(!now.fontItalic()); });
            break;
        case Qt::Key_U:
            ChangeFormat(
                [](QTextCharFormat& f, const QTextCharFormat& now) { f.setFontUnderline(!now.fontUnderline()); });
            heightMayChange = true;
            break;
        case Qt::Key_E:
        case Qt::Key_L:
        case Qt::Key_R: {
            QTextCursor cursor = textCursor();
            if (m_uniform)
                cursor.select(QTextCursor::Document);
            // The alignment goes to every paragraph the cursor touches: the caret's own, those of
            // the selection, or the whole text in uniform mode.
            QTextBlockFormat block;
            block.setAlignment(event->key() == Qt::Key_E   ? Qt::AlignHCenter
                               : event->key() == Qt::Key_R ? Qt::AlignRight
                                                           : Qt::AlignLeft);
            cursor.mergeBlockFormat(block);
            break;
        }
        case Qt::Key_F: {
            // The font of the word at the caret (or of the selection, or of
            // the whole text in uniform mode) in the font dialog.
            if (!chooseFont)
                break;
            QTextCursor cursor = textCursor();
            if (m_uniform)
                cursor.select(QTextCursor::Document);
            else if (!cursor.hasSelection())
                cursor.select(QTextCursor::WordUnderCursor);
            CReportFont font = TextWinFont(cursor.charFormat());
            if (chooseFont(font)) {
                const QTextCharFormat chosen = TextWinCharFormat(font);
                // TextWinCharFormat also sets weight, italic, underline and strike-out when they
                // are off, so clearing bold in the dialog really clears it in the text.
                ChangeFormat([&chosen](QTextCharFormat& f, const QTextCharFormat&) { f = chosen; });
                heightMayChange = true;
            }
            // The focus returns to the text after a cancelled dialog too.
            setFocus(Qt::OtherFocusReason);
            break;
        }
        case Qt::Key_V:
            paste();
            break;
        case Qt::Key_X:
            cut();
            break;
        case Qt::Key_Z:
            if (document()->isUndoAvailable())
                undo();
            break;
        case Qt::Key_Plus:
        case Qt::Key_Minus:
            // The size grows with either plus key but shrinks only with the keypad's minus; Ctrl
            // and the main minus key do nothing.
            if (!keypad && event->key() == Qt::Key_Minus)
                break;
            // 72 twips = 3.6 points per step.
            ChangeFormat([up = event->key() == Qt::Key_Plus](QTextCharFormat& f, const QTextCharFormat& now) {
                const double size = now.fontPointSize() > 0 ? now.fontPointSize() : 7.2;
                // From 7.2 points one step up gives 10.8 and one step down 3.6; a second step down
                // would reach 0 and stops at 1. The new size is the same for the whole selection,
                // whatever sizes it held.
                f.setFontPointSize(std::max(1.0, size + (up ? 3.6 : -3.6)));
            });
            heightMayChange = true;
            break;
        default:
            break;
        }
        // Fitted once here, after the format change is in the document, since the height is
        // measured from the finished layout.
        if (heightMayChange && m_autoHeight)
            FitHeight();
        return;
    }
    if (event->key() == Qt::Key_F9 && (mods & Qt::ShiftModifier) != 0) {
        // The keyboard way to the menu has no pointer position, so the menu opens at the control's
        // top left corner.
        if (onContextMenu)
            onContextMenu(mapToGlobal(QPoint(0, 0)));
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (m_autoHeight)
            FitHeight();
        if (parentWidget())
            parentWidget()->setFocus(Qt::OtherFocusReason);
        moveCursor(QTextCursor::Start);
        // Moving the caret only scrolls until it is visible, which leaves
        // the document's top margin cut off; show the text from its top.
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
        return;
    }
    // Tab moves nothing into the text.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // An ignored key event goes on to the parent widget, the item window. QTextEdit itself
        // would type a tab character here, because tabChangesFocus is off.
        event->ignore();
        return;
    }
    QTextEdit::keyPressEvent(event);
    // The base class has already changed the text, so the height is measured with the new
    // character in it.
    if (m_autoHeight)
        FitHeight();
}

void CRptRichEditCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // Takes the place of QTextEdit's standard menu; without a callback no menu appears.
    if (onContextMenu)
        onContextMenu(event->globalPos());
}

void CRptRichEditCtrl::focusOutEvent(QFocusEvent* event)
{
    // The cursor is a copy and must be set back to take effect. Clearing the selection keeps the
    // position, so the caret is still where the user left it.
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    setTextCursor(cursor);
    QTextEdit::focusOutEvent(event);
}

// ---------------------------------------------------------------------------

CReportTextWin::CReportTextWin() : CReportItemWin(CReportDataItemBase::kText), m_edit(new CRptRichEditCtrl(this))
{
    // Focus given to the item window lands in the text control, which then receives the keys.
    setFocusProxy(m_edit);
    m_edit->setPlainText(QStringLiteral("My Rich Edit Window"));
    editFont = [this](CReportFont& font) { return EditReportFont(font, this); };
    // editFont is looked up on each call, so replacing it later changes both Ctrl+F and the menu's
    // font command.
    m_edit->chooseFont = [this](CReportFont& font) { return editFont && editFont(font); };
    // The signal also fires for changes made by code and for formatting alone; KeepEdits sorts out
    // which of them are edits.
    connect(m_edit->document(), &QTextDocument::contentsChanged, this, [this]() { KeepEdits(); });
    // Only selectable text items have a menu.
    m_edit->onContextMenu = [this](const QPoint& at) {
        if (!IsSelectable())
            return;
        QMenu menu(this);
        // Command and caption text: Align Left, Centre, Align Right, Font...,
        // Copy.
        const std::pair<int, int> entries[] = {
            {34009, 51713}, {34010, 51706}, {34011, 51714}, {34012, 51715}, {34013, 51711}};
        // The id stored with each action is the one OnMenuCommand switches on, so a new entry
        // needs a case there. A result of 0 runs no command.
        for (const auto& [id, text] : entries)
            menu.addAction(rview::ToQ(CStr(text)))->setData(id);
        if (const unsigned command = rview::RunContextMenu(menu, runMenu, at); command != 0)
            OnMenuCommand(static_cast<int>(command));
    };
}

// Null when no item is attached or the item is not a text item, so callers must check the result.
CReportTextData* CReportTextWin::GetText() const { return dynamic_cast<CReportTextData*>(GetItem()); }

// Every kind of change, even a plain move, reloads the whole text. The order matters: loading
// replaces the paragraphs, so alignment and font have to be applied afterwards, and the options
// come last because growing to fit must measure the text in its final font.
void CReportTextWin::OnItemChanged(std::int32_t kind)
{
    ApplyItemChange(kind);
    OnTextChanged();
    OnAlignmentChanged();
    OnFontChanged();
    OnOptionsChanged();
}

void CReportTextWin::CreateItemWindow(CReportDataItemBase* item, QWidget* parent)
{
    CReportItemWin::CreateItemWindow(item, parent);
    const int e = EdgeSize();
    // The base class has attached the item and sized the window by now, which the frame band and
    // the width depend on. The control gets its width before the options are applied, so that a
    // growing text is measured at the right wrap width.
    m_edit->setGeometry(e, e, std::max(0, width() - 2 * e), std::max(0, height() - 2 * e));
    OnTextChanged();
    OnAlignmentChanged();
    OnFontChanged();
    OnOptionsChanged();
}

void CReportTextWin::OnTextChanged()
{
    const CReportTextData* item = GetText();
    if (!item)
        return;
    m_loading = true;
    // The guard clears the flag on every way out. If it stayed set, KeepEdits would drop all later
    // typing.
    const auto loaded = qScopeGuard([this]() { m_loading = false; });
    if (item->GetPlain()) {
        m_edit->setPlainText(rview::ToQ(item->GetText()));
        m_edit->ApplyCharFormatToAll(TextWinCharFormat(item->GetFont()));
    } else {
        m_edit->SetRtf(item->GetText().ToAnsi());
        // The comparison text is written from the document, not taken from the item, because the
        // same content can be spelled differently in RTF. Comparing with the item's string could
        // make a mere rewrite look like an edit.
        m_loadedRtf = m_edit->GetRtf();
    }
}

void CReportTextWin::KeepEdits()
{
    CReportTextData* item = GetText();
    if (!item || m_loading)
        return;
    // A plain item keeps its one font, so only its characters are stored;
    // a rich item keeps the formatting typed with the keys as well.
    if (item->GetPlain()) {
        // Stored line ends are CR LF, as the report writes them.
        const CStr shown = rview::FromQ(m_edit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
        // A change of formatting alone also ends up here; as the characters are equal, nothing is
        // stored for a plain item.
        if (shown != item->GetText())
            item->KeepEditedText(shown);
        return;
    }
    std::string rtf = m_edit->GetRtf();
    if (rtf == m_loadedRtf)
        return;
    // Updated before the item is told, so that a call coming back here during the store finds
    // equal texts and stops.
    m_loadedRtf = rtf;
    item->KeepEditedText(CStr::FromAnsi(rtf));
}

void CReportTextWin::OnFontChanged()
{
    const CReportTextData* item = GetText();
    m_loading = true;
    const auto loaded = qScopeGuard([this]() { m_loading = false; });
    // A rich item carries its fonts in its runs, so the item's single font is applied to plain
    // items only.
    if (item && item->GetPlain())
        m_edit->ApplyCharFormatToAll(TextWinCharFormat(item->GetFont()));
}

void CReportTextWin::OnAlignmentChanged()
{
    const CReportTextData* item = GetText();
    if (!item)
        return;
    // The item's alignment is the item's own state, not an edit to keep.
    m_loading = true;
    const auto loaded = qScopeGuard([this]() {
        m_loading = false;
        // Aligning alters the RTF of a rich text. Taking the result as the new comparison text
        // keeps the next signal from mistaking the item's alignment for a user's edit.
        if (const CReportTextData* t = GetText(); t && !t->GetPlain())
            m_loadedRtf = m_edit->GetRtf();
    });
    switch (item->GetOptions() & CReportTextData::kAlignMask) {
    case CReportTextData::kAlignLeft:
        m_edit->AlignParagraphs(Qt::AlignLeft);
        break;
    case CReportTextData::kAlignCenter:
        m_edit->AlignParagraphs(Qt::AlignHCenter);
        break;
    case CReportTextData::kAlignRight:
        m_edit->AlignParagraphs(Qt::AlignRight);
        break;
    // With no known alignment in the options, the paragraphs keep the alignment they were loaded
    // with.
    default:
        break;
    }
}

void CReportTextWin::OnOptionsChanged()
{
    const CReportTextData* item = GetText();
    if (!item)
        return;
    const std::uint8_t o = item->GetOptions();
    m_loading = true;
    const auto loaded = qScopeGuard([this]() {
        m_loading = false;
        // The uniform format below may rewrite the runs, so the comparison text is renewed here as
        // well.
        if (const CReportTextData* t = GetText(); t && !t->GetPlain())
            m_loadedRtf = m_edit->GetRtf();
    });
    // Wrapping is off only for horizontal scrolling without vertical; with both options or
    // neither, the text wraps at the control's width.
    m_edit->setLineWrapMode((o & CReportTextData::kAutoHScroll) && !(o & CReportTextData::kAutoVScroll)
                                ? QTextEdit::NoWrap
                                : QTextEdit::WidgetWidth);
    m_edit->setReadOnly((o & CReportTextData::kReadOnly) != 0);
    m_edit->SetUniformFormat((o & CReportTextData::kUniformFormat) != 0);
    // Kept last: the wrap mode and the uniform format both change how high the text is, and
    // switching this on fits the height at once.
    m_edit->SetAutoHeight((o & CReportTextData::kGrowToFit) != 0);
}

void CReportTextWin::FitToContent()
{
    if (!GetText())
        return;
    // The width goes first because the height depends on where lines wrap. With a frame band of 2,
    // a window 300 wide gives a control 296 wide, and a content height of 80 makes the window 84
    // high.
    m_edit->resize(std::max(1, width() - 2 * EdgeSize()), m_edit->height());
    SetDisplayHeight(m_edit->GetContentHeight() + 2 * EdgeSize(), false);
}

std::vector<SLineSpan> CReportTextWin::GetLineSpans() const
{
    QTextDocument* doc = m_edit->document();
    // The lines as the control lays them out for its width.
    doc->setTextWidth(
        m_edit->lineWrapMode() == QTextEdit::NoWrap ? -1.0 : std::max(1, m_edit->width() - 2 * m_edit->frameWidth()));
    // Mapping from the viewport to this window includes the frame band; subtracting the scroll
    // position then gives the place where the document's top lies, which may be above the window.
    const QPoint origin = m_edit->viewport()->mapTo(this, QPoint(0, 0));
    const int top = origin.y() - m_edit->verticalScrollBar()->value();
    std::vector<SLineSpan> spans;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        const QPointF at = layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            // Spans are rounded outwards so that no part of a line falls outside its band: with
            // the document's top at 2, a line from 4.3 to 16.8 gives 6 to 19. Neighbouring spans
            // may therefore overlap by a pixel.
            const QRectF line = layout->lineAt(i).rect().translated(at);
            spans.push_back(
                {top + static_cast<int>(std::floor(line.top())), top + static_cast<int>(std::ceil(line.bottom()))});
        }
    }
    if (spans.empty())
        return CReportItemWin::GetLineSpans();
    return spans;
}

void CReportTextWin::resizeEvent(QResizeEvent* event)
{
    CReportItemWin::resizeEvent(event);
    const int e = EdgeSize();
    // A window narrower than its two bands gives a width of 0: 3 pixels less 4 would be -1.
    m_edit->setGeometry(e, e, std::max(0, width() - 2 * e), std::max(0, height() - 2 * e));
}

// Paragraphs "A", an empty one and "B" are written as a line end, A, a line end, B and a line end:
// empty lines are dropped. An empty text still writes the opening and closing line ends.
void CReportTextWin::WriteText(std::u16string& out) const
{
    out += u"\r\n";
    bool first = true;
    for (QTextBlock block = m_edit->document()->begin(); block.isValid(); block = block.next()) {
        // Line breaks inside a paragraph count as lines of their own.
        const QStringList lines = block.text().split(QChar(QChar::LineSeparator));
        for (const QString& line : lines) {
            if (line.isEmpty())
                continue;
            if (!first)
                out += u"\r\n";
            out += rview::FromQ(line).Str();
            first = false;
        }
    }
    out += u"\r\n";
}

void CReportTextWin::DrawPage(QPainter& painter, const IDeviceMetrics& device, const SPagePlacement& placement)
{
    if (!GetText())
        return;
    const QRect dest = rview::ToQRect(placement.dest);
    // The control's text laid out as on the screen, scaled to the device:
    // four screen pixels down, as the window's frame.
    const double sx = static_cast<double>(device.PixelsPerInchX()) / std::max(1, ScreenResolutionX());
    const double sy = static_cast<double>(device.PixelsPerInchY()) / std::max(1, ScreenResolutionY());
    // A copy is laid out for the page, because setting the text width on the control's own
    // document would rewrap the text on the screen.
    std::unique_ptr<QTextDocument> doc(m_edit->document()->clone());
    doc->setTextWidth(dest.width() / sx);
    painter.save();
    painter.translate(dest.left(), dest.top() + 4 * sy);
    painter.scale(sx, sy);
    doc->drawContents(&painter, QRectF(0, 0, dest.width() / sx, dest.height() / sy));
    // Runs before the painter is restored, as the line rectangles are in document coordinates and
    // need the same shift and scale as the drawing.
    if (HasDrawnTextProbe())
        ProbeDocumentLines(painter, *doc, dest.width() / sx);
    painter.restore();
}

void CReportTextWin::OnMenuCommand(int command)
{
    CReportTextData* item = GetText();
    if (!item)
        return;
    switch (command) {
    case 34009:
        // The item is changed first, since OnAlignmentChanged reads the alignment back from its
        // options.
        item->AlignLeft();
        OnAlignmentChanged();
        break;
    case 34010:
        item->AlignCenter();
        OnAlignmentChanged();
        break;
    case 34011:
        item->AlignRight();
        OnAlignmentChanged();
        break;
    case 34012: {
        // The dialog works on a copy, so cancelling leaves the item's font untouched.
        CReportFont font = item->GetFont();
        if (editFont && editFont(font))
            item->SetFont(font);
        break;
    }
    case 34013: {
        // With nothing selected the whole text is copied and the caret
        // stays where it was.
        QTextCursor cursor = m_edit->textCursor();
        // A selection fragment's plain text has ordinary line feeds, whereas
        // QTextCursor::selectedText would put Unicode paragraph separators on the clipboard.
        const QString text = cursor.hasSelection() ? cursor.selection().toPlainText() : m_edit->toPlainText();
        QGuiApplication::clipboard()->setText(text);
        break;
    }
    default:
        break;
    }
    TakeFocus();
}
