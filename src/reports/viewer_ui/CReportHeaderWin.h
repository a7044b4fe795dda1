#pragma once
// The report header's window: it draws nothing of its own but makes one
// ordinary item window per sub-item of the header block (logo, title text,
// title table, further tables, notes, comment) as siblings in the report
// window, stacks them inside its rectangle (a hidden logo or title text and
// an empty comment are moved out of sight), and forwards output pages and
// text to them. Printing writes "Page n of t" into its page cell.

#include <functional>
#include <memory>
#include <vector>

#include "reports/framework/CReportHeaderData.h"
#include "reports/viewer_ui/CRSHeaderDialog.h"
#include "reports/viewer_ui/CReportItemWin.h"

class QMenu;

class CReportHeaderWin : public CReportItemWin {
public:
    CReportHeaderWin() : CReportItemWin(CReportDataItemBase::kHeader) {}
    ~CReportHeaderWin() override;

    CReportHeaderData* GetHeader() const;
    void CreateItemWindow(CReportDataItemBase* item, QWidget* parent) override;
    void OnItemChanged(std::int32_t kind) override;
    // Its lines are those of its children, which stand beside it.
    std::vector<SLineSpan> GetLineSpans() const override { return {}; }
    void OnItemRectChanged() override;
    void OnItemMoved() override;
    void OnItemResized() override;
    void FitToContent() override;
    void DrawPage(QPainter& painter, const IDeviceMetrics& device, const SPagePlacement& placement) override;
    // The text form of the shown sub-items, in order.
    void WriteText(std::u16string& out) const;

    void RebuildChildren();
    // Stacks the children; answers the height in hundredths of an inch.
    std::int32_t LayoutChildren();
    CReportItemWin* FindChild(const CStr& name) const;
    std::size_t GetChildCount() const { return m_children.size(); }
    CReportItemWin* GetChild(std::size_t i) const { return i < m_children.size() ? m_children[i].get() : nullptr; }

    // Commands: 34017 edits the header in its dialog, 34018 copies the
    // header's text form.
    void OnMenuCommand(int command);

    // The header dialog: what it starts from, and what its OK applies (the
    // show flags, the title text and font, the logo file and size, centred
    // at 4.25 inches), then the header and the report window lay out again.
    SHeaderDialogValues GetHeaderDialogValues() const;
    void ApplyHeaderDialog(const SHeaderDialogValues& values);
    void EditHeader();

    // The context menu (Edit Header..., Copy) at a point of the window, on
    // a selectable header only: the right button, the Menu key and
    // Shift+F9 (at the window's corner) open it.
    void ShowContextMenu(const QPoint& at);
    // Runs the menu and answers the chosen command, 0 for none; tests
    // replace it.
    std::function<unsigned(QMenu&)> runMenu;

protected:
    void PaintContent(QPainter& painter) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Whether the child of the sub-item is shown (a hidden logo or title
    // text, an empty comment are not).
    bool IsChildShown(const CReportDataItemBase* sub) const;

    std::vector<std::unique_ptr<CReportItemWin>> m_children;
    QWidget* m_parentWin = nullptr;
};
