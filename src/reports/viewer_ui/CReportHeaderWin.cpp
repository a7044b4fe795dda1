/*
 * Gives each sub-item of a report header its own child window and stacks those windows from top to
 * bottom inside the header's rectangle, in hundredths of an inch. A change of the header item
 * leads through RebuildChildren, which keeps the windows that still fit, to LayoutChildren; a move
 * or resize goes to LayoutChildren alone. The children are frozen, so placing them alters their
 * own rectangles and not those of the sub-items. Page output and text export walk the same child
 * list in its order and skip what IsChildShown rejects. The header dialog writes to the items
 * first and then has everything laid out again.
 */
#include "reports/viewer_ui/CReportHeaderWin.h"
#include "reports/viewer_ui/ContextMenu.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>

#include "reports/viewer/TableText.h"
#include "reports/viewer_ui/CReportTextWin.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/CReportWindows.h"
#include "reports/viewer_ui/QtReportMetrics.h"

namespace {

// The system edge, taken as hundredths of an inch in the header's stacking.
constexpr std::int32_t kHeaderEdge = 2;
// The rectangle that moves a hidden child out of sight.
constexpr SReportRect kHeaderHiddenRect{32767, 0, 0, 0};

} // namespace

CReportHeaderWin::~CReportHeaderWin() { m_children.clear(); }

// Null while no item is attached or when the item is of another type, so callers test the result
// before using it.
CReportHeaderData* CReportHeaderWin::GetHeader() const { return dynamic_cast<CReportHeaderData*>(GetItem()); }

void CReportHeaderWin::CreateItemWindow(CReportDataItemBase* item, QWidget* parent)
{
    // The parent is kept as given because BindToParent puts the widget into the report window's
    // viewport: parentWidget() would then be that viewport, and a child bound to it would not find
    // its report window.
    m_parentWin = parent;
    CReportItemWin::CreateItemWindow(item, parent);
}

void CReportHeaderWin::OnItemChanged(std::int32_t kind)
{
    // Applies the change directly instead of through the base's OnItemChanged, so a header is
    // rebuilt at once even while its changes are held. When the item has gone, ApplyItemChange
    // clears the pointer and RebuildChildren returns early.
    ApplyItemChange(kind);
    RebuildChildren();
}

void CReportHeaderWin::OnItemRectChanged()
{
    CReportItemWin::OnItemRectChanged();
    LayoutChildren();
}

void CReportHeaderWin::OnItemMoved()
{
    CReportItemWin::OnItemMoved();
    // Children stand in report coordinates, not relative to the header, so a move must place them
    // all again: a header top going from 100 to 150 takes the first shown child from 102 to 152.
    LayoutChildren();
}

void CReportHeaderWin::OnItemResized()
{
    CReportItemWin::OnItemResized();
    LayoutChildren();
}

bool CReportHeaderWin::IsChildShown(const CReportDataItemBase* sub) const
{
    const CReportHeaderData* header = GetHeader();
    if (!header || !sub)
        return false;
    if (sub == header->GetTitleItem())
        return header->GetShowTitle();
    if (sub == header->GetLogo())
        return header->GetShowLogo();
    // The comment item needs no null test here, since it equals sub, which is not null.
    if (sub == header->GetCommentItem())
        return !header->GetCommentItem()->GetText().IsEmpty();
    return true;
}

void CReportHeaderWin::RebuildChildren()
{
    CReportHeaderData* header = GetHeader();
    if (!header)
        return;
    // Windows whose item has been detached go first, so the name search below cannot match one of
    // them.
    std::erase_if(m_children, [](const std::unique_ptr<CReportItemWin>& c) { return c->GetItem() == nullptr; });
    for (CReportDataItemBase* sub : header->GetSubItems()) {
        if (!sub)
            continue;
        // Children are matched by name, so sub-items need distinct names: a second one with the
        // same name would replace the first one's window.
        const auto same = [sub](const std::unique_ptr<CReportItemWin>& c) { return c->GetName() == sub->GetName(); };
        const auto it = std::find_if(m_children.begin(), m_children.end(), same);
        if (it != m_children.end() && (*it)->GetItem() == sub)
            continue;
        // Made before the old window is erased, so when no view exists for the kind the old window
        // stays.
        std::unique_ptr<CReportItemWin> child = CreateReportItemView(sub->GetKind(), sub->GetName());
        if (!child)
            continue;
        // Frozen while still without an item, which gives an empty rectangle; attaching the
        // sub-item then copies its rectangle in. From there on the layout moves the window without
        // writing to the sub-item.
        child->FreezeItemRect();
        if (it != m_children.end())
            m_children.erase(it);
        if (auto* table = dynamic_cast<CReportTableWin*>(child.get()))
            table->SetPartOfHeader(true);
        CReportItemWin* raw = child.get();
        m_children.push_back(std::move(child));
        raw->CreateItemWindow(sub, m_parentWin ? m_parentWin : parentWidget());
        raw->OnItemChanged(0);
    }
    // The header lies beneath its children.
    lower();
    LayoutChildren();
}

// Only the header's top, left and right are used, never its bottom, which lets FitToContent derive
// the bottom from the result. With the top at 0, a title 20 high takes 2 to 23, a table 30 high
// then takes 29 to 60, y ends at 66 and the answer is 68.
std::int32_t CReportHeaderWin::LayoutChildren()
{
    CReportHeaderData* header = GetHeader();
    if (!header)
        return 0;
    const SReportRect h = GetItemRect();
    std::int32_t y = h.top + kHeaderEdge;
    for (const std::unique_ptr<CReportItemWin>& child : m_children) {
        CReportDataItemBase* sub = child->GetItem();
        if (!sub)
            continue;
        if (!IsChildShown(sub)) {
            // A hidden child leaves y alone, so the next one closes the gap.
            child->SetItemRect(kHeaderHiddenRect, true);
            child->hide();
            continue;
        }
        child->show();
        child->raise();
        SReportRect r;
        if (sub == header->GetTitleItem()) {
            child->FitToContent();
            // The height comes from the title item's rectangle, not from the window's frozen one.
            r = {h.left + kHeaderEdge, y, h.right - kHeaderEdge, y + (sub->GetRect().bottom - sub->GetRect().top) + 1};
        } else if (sub == header->GetLogo()) {
            child->FitToContent();
            const SReportRect own = child->GetItemRect();
            const std::int32_t width = own.right - own.left;
            const std::int32_t height = sub->GetRect().bottom - sub->GetRect().top;
            // Centres the logo by its window's width: in a header from 0 to 800 a logo 200 wide
            // starts at 300 and ends at 501.
            const std::int32_t left = (h.right + own.left - own.right - h.left) / 2 + h.left;
            r = {left, y, left + width + 1, y + height + 1};
        } else {
            child->FitToContent();
            const SReportRect own = child->GetItemRect();
            r = {h.left + kHeaderEdge, y, h.right - kHeaderEdge, y + (own.bottom - own.top) + 1};
        }
        child->SetItemRect(r, true);
        y = r.bottom + 6;
    }
    return kHeaderEdge + y - h.top;
}

CReportItemWin* CReportHeaderWin::FindChild(const CStr& name) const
{
    for (const auto& c : m_children)
        if (c->GetName() == name)
            return c.get();
    return nullptr;
}

void CReportHeaderWin::FitToContent()
{
    if (!GetItem())
        return;
    SReportRect r = GetItemRect();
    r.bottom = r.top + LayoutChildren();
    // Set without notification, since the children have just been laid out and a notice would lay
    // them out again.
    SetItemRect(r, false);
}

void CReportHeaderWin::PaintContent(QPainter& painter)
{
    painter.fillRect(QRect(0, 0, width(), height()), palette().color(QPalette::Base));
}

void CReportHeaderWin::DrawPage(QPainter& painter, const IDeviceMetrics& device, const SPagePlacement& placement)
{
    const int dx = device.PixelsPerInchX();
    const int dy = device.PixelsPerInchY();
    // Children keep their distance from the header in device pixels: with the header at 100 and
    // its destination at 400, a child at 104 is drawn at 404.
    const SDeviceRect own = ItemToDeviceRect(GetItemRect(), dx, dy, 0);
    for (const auto& child : m_children) {
        CReportDataItemBase* sub = child->GetItem();
        if (!sub || !IsChildShown(sub))
            continue;
        SDeviceRect r = ItemToDeviceRect(child->GetItemRect(), dx, dy, 0);
        r.left += placement.dest.left - own.left;
        r.right += placement.dest.left - own.left;
        r.top += placement.dest.top - own.top;
        r.bottom += placement.dest.top - own.top;
        SPagePlacement p{placement.page, 0, 0, r, true};
        if (auto* table = dynamic_cast<CReportTableData*>(sub))
            p.endPart = CalcTableLayout(*table, device).Lines();
        child->DrawPage(painter, device, p);
    }
}

void CReportHeaderWin::WriteText(std::u16string& out) const
{
    for (const auto& child : m_children) {
        CReportDataItemBase* sub = child->GetItem();
        if (!sub || !IsChildShown(sub))
            continue;
        // Text windows and tables write text; a child of another sort, such as the logo, adds
        // nothing.
        if (auto* text = dynamic_cast<CReportTextWin*>(child.get()))
            text->WriteText(out);
        else if (auto* table = dynamic_cast<CReportTableData*>(sub))
            WriteTableText(*table, out);
    }
}

void CReportHeaderWin::OnMenuCommand(int command)
{
    if (command == 34017)
        EditHeader();
    if (command == 34018) {
        std::u16string text;
        WriteText(text);
        QGuiApplication::clipboard()->setText(rview::ToQ(CStr(text)));
    }
    TakeFocus();
}

SHeaderDialogValues CReportHeaderWin::GetHeaderDialogValues() const
{
    SHeaderDialogValues v;
    const CReportHeaderData* header = GetHeader();
    if (!header)
        return v;
    v.showTitle = header->GetShowTitle();
    v.showLogo = header->GetShowLogo();
    CReportItemWin* titleWin = header->GetTitleItem() ? FindChild(header->GetTitleItem()->GetName()) : nullptr;
    // The title's own font is offered only while the title is shown; otherwise the dialog starts
    // from a default. The text below is filled in even for a hidden title, so showing it again
    // brings it back.
    if (v.showTitle && titleWin) {
        v.font = header->GetTitleItem()->GetFont();
    } else {
        v.font = CReportFont::Styled(1);
        v.font.face = u"Microsoft Sans Serif";
        v.font.size = 13;
    }
    if (titleWin)
        v.title = header->GetTitleItem()->GetText();
    if (header->GetLogo()) {
        v.logoPath = header->GetLogo()->GetPath();
        if (CReportItemWin* logoWin = FindChild(header->GetLogo()->GetName()); logoWin && v.showLogo) {
            const SReportRect r = logoWin->GetItemRect();
            // Hundredths to inches, so 150 becomes 1.5; an inverted rectangle gives 0 instead of a
            // negative size.
            v.logoHeight = std::max(0.0, r.Height() / 100.0);
            v.logoWidth = std::max(0.0, r.Width() / 100.0);
        }
    }
    return v;
}

void CReportHeaderWin::ApplyHeaderDialog(const SHeaderDialogValues& v)
{
    CReportHeaderData* header = GetHeader();
    if (!header)
        return;
    header->SetShowTitle(v.showTitle);
    // Text and font are applied only when the title is to be shown; hiding it leaves the item's
    // title as it was.
    if (v.showTitle && header->GetTitleItem()) {
        header->GetTitleItem()->SetText(v.title);
        header->GetTitleItem()->SetFont(v.font);
        if (CReportItemWin* titleWin = FindChild(header->GetTitleItem()->GetName()))
            titleWin->SetItemRect({75, 25, 775, 50}, true);
    }
    header->SetShowLogo(v.showLogo);
    if (v.showLogo && header->GetLogo()) {
        if (CReportItemWin* logoWin = FindChild(header->GetLogo()->GetName())) {
            // An empty path keeps the present image.
            if (!v.logoPath.IsEmpty()) {
                header->GetLogo()->SetImageFile(v.logoPath);
                logoWin->OnItemChanged(5);
            }
            // The logo item takes the size too: the header's layout takes
            // a logo's height from its item, so the window's rectangle alone
            // would lose the chosen height at the next layout.
            header->SetLogoSize(v.logoHeight, v.logoWidth);
            // Centred at 4.25 inches, below its previous top.
            const std::int32_t top = logoWin->GetItemRect().top;
            // Half the width in hundredths, cut to a whole number: 2 inches gives 100 and a logo
            // from 325 to 525, 1.25 inches gives 62 and one from 363 to 487.
            const auto half = static_cast<std::int32_t>(v.logoWidth * 50.0);
            logoWin->SetItemRect({425 - half, top, 425 + half, top + static_cast<std::int32_t>(v.logoHeight * 100.0)},
                                 true);
        }
    }
    // Comes after all item changes, so one rebuild covers them. The report window follows because
    // a new header height shifts what stands below it.
    OnItemChanged(0);
    if (CReportTypeWin* report = GetReportWindow())
        report->Layout(0);
}

// Cancelling the dialog changes nothing; either way the header takes the focus back.
void CReportHeaderWin::EditHeader()
{
    if (!GetHeader())
        return;
    CRSHeaderDialog dialog(nullptr, GetHeaderDialogValues());
    if (dialog.RunModal())
        ApplyHeaderDialog(dialog.GetValues());
    TakeFocus();
}

void CReportHeaderWin::ShowContextMenu(const QPoint& at)
{
    if (!IsSelectable())
        return;
    constexpr int kMenuEditHeader = 51712, kMenuCopy = 51711;
    QMenu menu(this);
    // The action's data carries the command number that OnMenuCommand tests; the constant serves
    // only for the label.
    menu.addAction(rview::ToQ(CStr(kMenuEditHeader)))->setData(34017);
    menu.addAction(rview::ToQ(CStr(kMenuCopy)))->setData(34018);
    if (const unsigned command = rview::RunContextMenu(menu, runMenu, mapToGlobal(at)); command != 0)
        OnMenuCommand(static_cast<int>(command));
}

void CReportHeaderWin::contextMenuEvent(QContextMenuEvent* event)
{
    ShowContextMenu(event->pos());
}

void CReportHeaderWin::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F9 && (event->modifiers() & Qt::ShiftModifier) != 0 && IsSelectable()) {
        ShowContextMenu(QPoint(0, 0));
        return;
    }
    // Other keys go to the base, which scrolls the report or walks the focus ring.
    CReportItemWin::keyPressEvent(event);
}
