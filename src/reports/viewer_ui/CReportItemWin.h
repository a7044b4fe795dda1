#pragma once
// The part every report item window shares (text, table, graph, image,
// header): the link to the item it shows, the item's rectangle in
// hundredths of an inch turned into screen pixels (and a fixed-rectangle
// mode for windows the report window sizes itself), held change
// notifications, the layout links to neighbouring items, the hover and
// focus frame of selectable items and the ring of focusable windows that
// Tab walks.
//
// Item windows are made by kind through CreateReportItemView; a kind's
// window can be replaced by registering a factory (the graph window plugs
// in this way). Output pages are drawn by DrawPage with a placement that
// the headless pagination computed.

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/ReportLink.h"
#include "reports/viewer/ItemPagination.h"
#include "reports/viewer/ReportPane.h"

class QPainter;
class CReportTypeWin;

// A member of a circular ring of focusable items: Tab and Shift+Tab walk
// it; one member holds the focus mark.
class CFocusItem {
public:
    CFocusItem() = default;
    CFocusItem(const CFocusItem&) = delete;
    CFocusItem& operator=(const CFocusItem&) = delete;
    virtual ~CFocusItem();

    virtual bool CanTakeFocus() const { return false; }
    // Takes the ring's focus mark from every other member (when it can).
    virtual void TakeFocus();
    virtual void LoseFocus() { m_focused = false; }
    // Splices the ring of other in behind this member.
    void JoinRing(CFocusItem& other);
    // Leaves the ring (a ring of one afterwards).
    void LeaveRing();
    void FocusNext();
    void FocusPrevious();
    bool HasFocusMark() const { return m_focused; }
    CFocusItem* Next() const { return m_next; }
    CFocusItem* Previous() const { return m_prev; }

private:
    void Walk(bool forward);

    CFocusItem* m_prev = this;
    CFocusItem* m_next = this;
    bool m_focused = false;
};

class CReportItemWin;

// Side-by-side and below relations of an item window to others.
struct SItemLink {
    enum : int { kNone = 4, kRightOf = 1, kBelow = 3 };
    CReportItemWin* leftNeighbour = nullptr;
    CReportItemWin* rightFollower = nullptr;
    CReportItemWin* anchor = nullptr;
    CReportItemWin* followerBelow = nullptr;
    int horizontal = kNone;
    int vertical = kNone;
    bool HasLink() const { return horizontal != kNone || vertical != kNone; }
};

class CReportItemWin : public QWidget, public CLinkView, public CFocusItem {
public:
    explicit CReportItemWin(std::int32_t kind);
    ~CReportItemWin() override;

    std::int32_t GetKind() const { return m_kind; }
    CReportDataItemBase* GetItem() const { return m_item; }
    const CStr& GetName() const { return m_name; }
    void SetName(const CStr& name) { m_name = name; }
    CReportTypeWin* GetReportWindow() const { return m_reportWin; }

    // The item link.
    virtual void AttachItem(CReportDataItemBase* item);
    void DetachItem();
    void Detach() override;
    void OnLinkNotify(std::uint32_t code) override { OnItemChanged(static_cast<std::int32_t>(code)); }

    // Change kinds: 0 and 3 rectangle, 1 moved, 2 resized, 5 content.
    virtual void OnItemChanged(std::int32_t kind);
    void ApplyItemChange(std::int32_t kind);
    // Holds change notifications (each kind queued once) until released.
    void SuspendChanges(bool hold);
    bool AreChangesHeld() const { return m_changes.IsHeld(); }
    virtual void InvalidateItem() { update(); }
    virtual void OnItemRectChanged() { PlaceWindow(true, true); }
    virtual void OnItemMoved() { PlaceWindow(true, false); }
    virtual void OnItemResized() { PlaceWindow(false, true); }

    // Binds to the parent (remembered when it is a report window), reads
    // the screen resolution, attaches the item and shows the window at its
    // display rectangle.
    virtual void CreateItemWindow(CReportDataItemBase* item, QWidget* parent);
    virtual void FitToContent() {}
    virtual bool FollowsWindowWidth() const { return false; }
    // The bands of the window that each show one line (pixels of the
    // window): a pane edge between two bands cuts no text. The whole
    // window is one band unless the kind knows its lines.
    virtual std::vector<SLineSpan> GetLineSpans() const { return {{0, height()}}; }
    // The part of the window the report window shows (pixels of the window).
    virtual void SetVisibleArea(int topClip, int visibleHeight, int leftClip, int visibleWidth);
    void SetScreenResolution(int x, int y);
    int ScreenResolutionX() const { return m_sx; }
    int ScreenResolutionY() const { return m_sy; }
    void SetVerticalOffset(std::int32_t hundredths);
    std::int32_t GetVerticalOffset() const { return m_verticalOffset; }

    // Rectangles (hundredths of an inch, inclusive; display pixels with
    // right and bottom exclusive).
    SReportRect GetItemRect() const;
    SPixelRect GetDisplayRect() const;
    void SetItemRect(const SReportRect& r, bool notify);
    void SetItemPosition(std::int32_t x, std::int32_t y, bool notify);
    void SetItemSize(std::int32_t w, std::int32_t h, bool notify);
    void SetDisplayRect(const SPixelRect& r, bool notify);
    void SetDisplayPosition(int x, int y, bool notify);
    void SetDisplaySize(int w, int h, bool notify);
    void SetDisplayHeight(int h, bool notify);
    void FreezeItemRect();
    void ReleaseItemRect();
    bool IsFixed() const { return m_fixed; }

    SItemLink& Link() { return m_link; }

    // Draws the item's share of an output page into its placement.
    virtual void DrawPage(QPainter& painter, const IDeviceMetrics& device, const SPagePlacement& placement);

    bool CanTakeFocus() const override;
    void TakeFocus() override;
    void LoseFocus() override;
    bool IsSelectable() const;
    // The frame band of a selectable item (pixels on every side).
    int EdgeSize() const { return IsSelectable() ? 2 : 0; }

protected:
    // Draws the content into the client part (inside the frame band).
    virtual void PaintContent(QPainter& painter) { (void)painter; }
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Tab walks the ring of focusable items, not Qt's focus chain.
    bool focusNextPrevChild(bool) override { return false; }
    // Moves and sizes the window to its display rectangle less the report
    // window's scroll position.
    void PlaceWindow(bool move, bool size);
    void BindToParent(CReportDataItemBase* item, QWidget* parent);

private:
    // Click focus only for an item that can be selected.
    void SyncFocusPolicy();

    std::int32_t m_kind;
    CReportDataItemBase* m_item = nullptr;
    CStr m_name;
    CReportTypeWin* m_reportWin = nullptr;
    int m_sx = 0, m_sy = 0;
    CHeldChanges m_changes;
    bool m_fixed = false;
    SPixelRect m_fixedRect;
    std::int32_t m_verticalOffset = 0;
    bool m_hovered = false;
    bool m_focusFrame = false;
    SItemLink m_link;
};

// The window object for an item kind (0 text, 1 table, 2 graph, 3 image, 4
// header) named as given; null for another kind. The window itself is made
// by CreateItemWindow.
std::unique_ptr<CReportItemWin> CreateReportItemView(std::int32_t kind, const CStr& name);

// Replaces the window of an item kind (an empty factory restores the
// built-in one). Until a graph window is registered, a graph shows as an
// empty framed window that follows the report window's width.
using FReportItemViewFactory = std::function<std::unique_ptr<CReportItemWin>()>;
void RegisterReportItemView(std::int32_t kind, FReportItemViewFactory factory);
