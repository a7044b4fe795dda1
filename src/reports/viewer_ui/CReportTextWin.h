#pragma once
// The text item window: a rich-text control (CRptRichEditCtrl, over
// QTextEdit) inside the item window. The control has a default character
// format, formatting keys (Ctrl+B, I, U, E, L, R, plus and minus on the
// keypad, C, V, X, Z), an optional height that follows its content and a
// uniform-formatting mode in which the keys act on the whole text. The
// window loads the item's text (plain, or RTF with plain-text flag 0),
// font, alignment and options into it; what the user types is kept by the
// item, so a saved and reopened report shows what was printed.

#include <QtWidgets/QTextEdit>

#include <functional>
#include <string>

#include "reports/framework/CReportDataItemBase.h"
#include "reports/viewer_ui/CReportItemWin.h"

class QMenu;

class CRptRichEditCtrl : public QTextEdit {
public:
    explicit CRptRichEditCtrl(QWidget* parent = nullptr);

    // Pixels the content takes (lines plus the frame).
    int GetContentHeight() const;
    void FitHeight();
    void AlignParagraphs(Qt::Alignment alignment);
    void SetAutoHeight(bool on);
    void SetUniformFormat(bool on);
    bool IsUniformFormat() const { return m_uniform; }
    void ApplyCharFormatToAll(const QTextCharFormat& format);
    // Loads an RTF text (an empty text leaves the control as it is).
    void SetRtf(const std::string& rtf);
    // The content as RTF.
    std::string GetRtf() const;

    // Told after the height may have changed (with auto height on).
    std::function<void(int)> onHeightChanged;
    // The owner's context menu at a point of the control (none: no menu);
    // the right button, the Menu key and Shift+F9 (at the control's corner)
    // open it.
    std::function<void(const QPoint&)> onContextMenu;
    // Ctrl+F's font dialog on the font of the word at the caret or of the
    // selection (a report font record of its own, not a style); true when
    // the user chose. The owner sets it; without it Ctrl+F does nothing.
    std::function<bool(CReportFont&)> chooseFont;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ChangeFormat(const std::function<void(QTextCharFormat&, const QTextCharFormat&)>& change);

    bool m_uniform = false;
    bool m_autoHeight = false;
};

class CReportTextWin : public CReportItemWin {
public:
    CReportTextWin();

    CReportTextData* GetText() const;
    CRptRichEditCtrl* GetControl() const { return m_edit; }

    // Creates the control's window and loads the item into it at once, so
    // the first fitting measures the item's text.
    void CreateItemWindow(CReportDataItemBase* item, QWidget* parent) override;
    void OnItemChanged(std::int32_t kind) override;
    void FitToContent() override;
    // Each laid-out line of the control's text.
    std::vector<SLineSpan> GetLineSpans() const override;
    void DrawPage(QPainter& painter, const IDeviceMetrics& device, const SPagePlacement& placement) override;
    // CR LF, the control's paragraphs (empty ones left out) each but the
    // first after CR LF, then CR LF: paragraphs never run together, whatever
    // the window width.
    void WriteText(std::u16string& out) const;

    void OnTextChanged();
    void OnFontChanged();
    void OnAlignmentChanged();
    void OnOptionsChanged();

    // Commands: 34009 to 34011 align left, centre, right; 34012 the item's
    // font; 34013 copy. Ctrl+F in the control restyles the word at the caret
    // or the selection only, shown but not stored in the item.
    void OnMenuCommand(int command);
    // The font command's dialog, also Ctrl+F's in the control (tests
    // replace it).
    std::function<bool(CReportFont&)> editFont;
    // Runs the context menu and answers the chosen command, 0 for none;
    // tests replace it.
    std::function<unsigned(QMenu&)> runMenu;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void KeepEdits();

    CRptRichEditCtrl* m_edit;
    // The rich text of the item as loaded: only a real change is stored back.
    std::string m_loadedRtf;
    // Set while the item's own state is put into the control.
    bool m_loading = false;
};
