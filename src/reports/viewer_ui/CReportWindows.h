#pragma once
// The item windows of tables and images, and the stand-in of a graph (an
// empty framed window that follows the report window's width) until a
// graph window is registered.

#include <QtGui/QImage>

#include <functional>
#include <memory>
#include <vector>

#include "reports/framework/CReportImageData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/viewer/TableColumnWalk.h"
#include "reports/viewer/TableLayout.h"
#include "reports/viewer_ui/CReportItemWin.h"

class QMenu;

// The built-in window of an item kind (0 to 4), null for another.
std::unique_ptr<CReportItemWin> CreateBuiltInItemView(std::int32_t kind);

class CReportTableWin : public CReportItemWin {
public:
    CReportTableWin() : CReportItemWin(CReportDataItemBase::kTable) {}

    CReportTableData* GetTable() const;
    void AttachItem(CReportDataItemBase* item) override;
    void OnItemChanged(std::int32_t kind) override;
    void FitToContent() override;
    // The title, the headings and each line of rows, as drawn unscrolled.
    std::vector<SLineSpan> GetLineSpans() const override;
    void SetVisibleArea(int topClip, int visibleHeight, int leftClip, int visibleWidth) override;
    void DrawPage(QPainter& painter, const IDeviceMetrics& device, const SPagePlacement& placement) override;
    // Lays the table out for the screen.
    void CalcLayout();
    const STableLayout& GetLayout() const { return m_layout; }
    // A table of the header block keeps its place when empty, without the
    // note that a table holds no rows.
    void SetPartOfHeader(bool on) { m_partOfHeader = on; }

    // ---- column selection and the context menu (selectable tables)
    // One column of one block is selected (column -1: none); clicks select,
    // the arrows walk over shown columns across blocks, the focus selects
    // the first column and losing it clears the selection.
    void SelectColumn(int column, int block);
    STableSelection GetSelection() const { return m_selection; }
    STableSelection ColumnAtX(int x) const;
    std::pair<int, int> GetColumnExtent(int column, int block) const;
    void ShowContextMenu(const QPoint& at);
    void FillContextMenu(QMenu& menu);
    // Runs a table command (34000..34016, 1244 + i hide, 1345 + i show);
    // false for another.
    bool OnCommand(unsigned command);
    // The text of a text column's row (the header window's page number).
    CStr GetTextCell(int row, int column) const;
    void SetTextCell(int row, int column, const CStr& text);

    // The dialogs and the menu; tests replace them. Each answers whether
    // the user accepted.
    std::function<bool(CStr&)> editColumnName;
    std::function<bool(double&)> editColumnWidth; // inches
    std::function<bool(CStr&, CReportFont&)> editTitle;
    std::function<bool(CReportFont&)> editFont;
    std::function<unsigned(QMenu&)> runMenu;

protected:
    void PaintContent(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void DrawTitle(QPainter& painter, const IDeviceMetrics& device, const QRect& rect);
    // Block i starts at row first + i * stride; a page's blocks share out
    // its lines (stride n), the window's the whole table's (stride Lines).
    // highlight: the selected column's heading in the selection colours
    // (the screen; pages are drawn without).
    void DrawHeadings(QPainter& painter, const IDeviceMetrics& device, int x, int y, int first, int stride,
                      bool highlight);
    // n lines from row first of block 0.
    void DrawRows(QPainter& painter, const IDeviceMetrics& device, int x, int y, int first, int n, int stride,
                  bool opaque);

    std::vector<int> ColumnWidths() const;
    std::vector<bool> ShownColumns() const;
    void RefreshTable();

    STableLayout m_layout;
    int m_visibleTop = 0;
    int m_visibleHeight = 0;
    bool m_partOfHeader = false;
    STableSelection m_selection;
};

// Pictures of image items: bitmaps (embedded or files) through Qt's
// readers; a file Qt cannot read is played as an enhanced metafile
// (reports/viewer/EmfPlayer.h: the basic drawing records, stretched over the
// item's rectangle on the screen and on printed pages alike); a file the
// player refuses too shows as a framed empty rectangle, with one log line
// per file.
class CReportImageWin : public CReportItemWin {
public:
    CReportImageWin() : CReportItemWin(CReportDataItemBase::kImage) {}
    ~CReportImageWin() override;

    void OnItemChanged(std::int32_t kind) override;
    void DrawPage(QPainter& painter, const IDeviceMetrics& device, const SPagePlacement& placement) override;
    // Stretches the picture over the rectangle.
    void DrawImage(QPainter& painter, const QRect& rect);
    // The right button (or Shift+F9): another picture file for the item.
    void ChooseImageFile();
    // The file choice (tests replace it); empty: nothing changes.
    std::function<CStr()> selectImageFile;

protected:
    void PaintContent(QPainter& painter) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ReleaseHeld();
    bool m_held = false;
    CStr m_heldPath;
};

// The picture of an image item (empty when it has none or Qt cannot read it).
QImage LoadReportImage(CReportImageData& image);

// The shared pictures of files, loaded once per path for every window that
// shows them; the use count drops as windows let go.
void AcquireReportPicture(const CStr& path);
const QImage* FindReportPicture(const CStr& path);
// The bytes of a shared picture that is a metafile the player accepts.
const std::vector<std::uint8_t>* FindReportMetafile(const CStr& path);
void ReleaseReportPicture(const CStr& path);
int GetReportPictureUses(const CStr& path);

class CReportGraphStandInWin : public CReportItemWin {
public:
    CReportGraphStandInWin() : CReportItemWin(CReportDataItemBase::kGraph) {}
    bool FollowsWindowWidth() const override { return true; }
    // Keeps the graph's place on a page, framed.
    void DrawPage(QPainter& painter, const IDeviceMetrics& device, const SPagePlacement& placement) override;

protected:
    void PaintContent(QPainter& painter) override;
};
