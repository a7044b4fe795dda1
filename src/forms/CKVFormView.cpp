/*
 * Places forms inside a frame window as views. CKVFormView builds its window from a dialog
 * template, while CKVView starts with a plain window and lays its fields out in a row.
 * Constructors only make the window; the fields are set up in OnInitialUpdate. When a view's
 * window gets the focus, the view makes itself the frame's active one before it calls
 * FocusCurrentField. EnsureTabFields adds a tiny tab stop for each end of the tab order, and focus
 * landing on one moves the frame to the previous or next view.
 */
#include "forms/CKVFormView.h"

#include "forms/CKVField.h"
#include "forms/CKVTabField.h"
#include "forms/CKVViewFrame.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/Windows.h"

#include <algorithm>

namespace {

// A view's own size limits override the frame's where they are set; a zero
// extent means "no limit of its own" for that direction.
void ApplySizeLimits(const ui::SSize& ownMin, const ui::SSize& ownMax, ui::SSize& minSize, ui::SSize& maxSize)
{
    // Each extent is replaced by itself, even by a smaller value. An own minimum of 300 by 0
    // against a frame's 200 by 150 gives 300 by 150.
    if (ownMin.cx)
        minSize.cx = ownMin.cx;
    if (ownMin.cy)
        minSize.cy = ownMin.cy;
    if (ownMax.cx)
        maxSize.cx = ownMax.cx;
    if (ownMax.cy)
        maxSize.cy = ownMax.cy;
}

// Text number of "a form could not be measured".
constexpr int kTextTemplateSizeFailed = 1771;

} // namespace

CKVTabField::CKVTabField(CKVBaseView* view, CKVFrameInterface* frameInterface, unsigned controlId)
    : CKVField(controlId), m_frameInterface(frameInterface)
{
    // Set directly rather than through Attach, so the owner is known even while the view has no
    // window.
    m_owner = view;
    ui::IWindow* w = view ? view->GetWnd() : nullptr;
    if (w && !w->FindControl(controlId)) {
        // The tab stop is one unit wide and high, in a corner of the view: with a client area of
        // 400 by 300, the trailing one covers 399,299 to 400,300.
        const ui::SRect r = w->GetClientRect();
        const ui::SRect at = controlId == kLeadingTabFieldId ? ui::SRect{0, 0, 1, 1}
                                                             : ui::SRect{r.right - 1, r.bottom - 1, r.right, r.bottom};
        // The leading field stands first in the view's tab order and the
        // trailing one last, so Shift+Tab from the first control and Tab
        // from the last one reach them and the frame moves to another view.
        if (ui::IControl* c = w->CreateControl(ui::EControlKind::TabStop, controlId, u"TAB"_s, at))
            w->PlaceInTabOrder(c, controlId == kLeadingTabFieldId);
    }
}

bool CKVTabField::Attach(CKVBaseView* view)
{
    if (m_control)
        return true;
    return CKVField::Attach(view) && Subclass();
}

void CKVTabField::OnControlFocusIn()
{
    // Replaces the base handler without calling OnSetFocus, so a tab field does not register as
    // the view's focused field; the focus is passed on to a neighbouring view.
    CKVViewFrame* frame = m_frameInterface ? m_frameInterface->GetFrame() : nullptr;
    if (!frame)
        return;
    if (m_controlId == kTrailingTabFieldId)
        frame->ActivateNextView();
    else
        frame->ActivatePreviousView();
}

// --- CKVFormView ---

bool GetDialogTemplateSize(int templateId, ui::SSize& size)
{
    if (ui::MeasureTemplate(templateId, size))
        return true;
    // The size is zeroed on failure, so callers that ignore the result, as the CKVFormView
    // constructor does, still get a defined value.
    CUserMessage::PostNoticeOnceId(kTextTemplateSizeFailed);
    size = ui::SSize{};
    return false;
}

CKVFormView::CKVFormView(CKVViewFrame* frame, int templateId, const ui::SRect& rect, bool keepTemplateScrolling)
    : CKVBaseView(templateId), CKVFrameInterface(frame), m_rect(rect)
{
    // An empty rectangle asks for the template's own size. If that cannot be measured, the
    // rectangle stays empty and the Move below is skipped.
    if (m_rect.Width() == 0 && m_rect.Height() == 0) {
        ui::SSize size;
        GetDialogTemplateSize(templateId, size);
        m_rect = ui::SRect{0, 0, size.cx, size.cy};
    }
    m_window = ui::CreateFormViewWindow(templateId, frame ? frame->GetWindow() : nullptr);
    if (m_window) {
        m_window->SetListener(this);
        if (m_rect.Width() > 0 && m_rect.Height() > 0)
            m_window->Move(m_rect);
        if (frame)
            frame->SetStatusText(CStr());
    }
}

CKVFormView::~CKVFormView()
{
    if (m_window) {
        m_window->SetListener(nullptr);
        UnsubclassFields();
    }
}

ui::SSize CKVFormView::GetTemplateSize() const
{
    ui::SSize size;
    // Posts no notice on failure, unlike GetDialogTemplateSize.
    ui::MeasureTemplate(GetTemplateId(), size);
    return size;
}

void CKVFormView::FillMinMaxInfo(ui::SSize& minSize, ui::SSize& maxSize)
{
    ApplySizeLimits(m_minSize, m_maxSize, minSize, maxSize);
}

ui::IWindow* CKVFormView::GetWnd() const
{
    return m_window && m_window->Exists() ? m_window.get() : nullptr;
}

bool CKVFormView::HasFields() const
{
    // The two tab fields are added by the view itself and do not make it a form with content.
    for (const auto& e : m_fields)
        if (e.field && e.field->GetControlId() != kLeadingTabFieldId &&
            e.field->GetControlId() != kTrailingTabFieldId)
            return true;
    return false;
}

void CKVFormView::SetStatusText(const CStr& text)
{
    CKVBaseView::SetStatusText(text);
    if (m_frame)
        m_frame->SetStatusText(text);
}

void CKVFormView::OnFieldError(CKVField*)
{
    if (m_frame)
        m_frame->OnViewErrorState(HasErrors());
}

void CKVFormView::OnFieldErrorCleared(CKVField*)
{
    // Passes on the state of the whole view, not of the one field: while a second field still has
    // an error, the frame is told that errors remain.
    if (m_frame)
        m_frame->OnViewErrorState(HasErrors());
}

void CKVFormView::EnsureTabFields()
{
    // Looking up the ids first makes repeated calls harmless. The leading field goes to the front
    // of the list and the trailing one to its end.
    if (!FindField(kLeadingTabFieldId))
        InsertField(new CKVTabField(this, this, kLeadingTabFieldId), 0);
    if (!FindField(kTrailingTabFieldId)) {
        SFieldEntry e;
        e.field = new CKVTabField(this, this, kTrailingTabFieldId);
        m_fields.push_back(e);
    }
}

void CKVFormView::OnInitialUpdate()
{
    if (m_initialised)
        return;
    // Set before the call, so a nested call during initialisation returns at once.
    m_initialised = true;
    InitializeFields();
}

void CKVFormView::OnWindowFocusIn()
{
    if (m_frame)
        m_frame->SetActiveView(this);
    FocusCurrentField();
}

void CKVFormView::DestroyWindow()
{
    if (!GetWnd())
        return;
    m_window->Close();  // reports OnWindowDestroyed
}

void CKVFormView::OnWindowDestroyed()
{
    if (m_closedOnce)
        return;
    // Set before Close, so a second report arriving meanwhile is ignored. Close runs while the
    // fields are still bound to their controls.
    m_closedOnce = true;
    Close();
    UnsubclassFields();
}

// --- CKVView ---

CKVView::CKVView(CKVViewFrame* frame, const ui::SRect& rect, int resourceId)
    : CKVBaseView(resourceId), CKVFrameInterface(frame)
{
    ui::SRect r = rect;
    ui::IWindow* fw = frame ? frame->GetWindow() : nullptr;
    // An empty rectangle means the whole client area of the frame; without a frame window it stays
    // empty.
    if (r.Width() == 0 && r.Height() == 0 && fw)
        r = fw->GetClientRect();
    m_window = ui::CreatePlainWindow(fw, r);
    if (m_window)
        m_window->SetListener(this);
}

CKVView::~CKVView()
{
    if (m_window) {
        m_window->SetListener(nullptr);
        UnsubclassFields();
    }
}

ui::IWindow* CKVView::GetWnd() const
{
    return m_window && m_window->Exists() ? m_window.get() : nullptr;
}

void CKVView::FillMinMaxInfo(ui::SSize& minSize, ui::SSize& maxSize)
{
    ApplySizeLimits(m_minSize, m_maxSize, minSize, maxSize);
}

void CKVView::AddLayoutField(CKVField* field, int placement)
{
    if (!field)
        return;
    // An id can stand in the row only once; a second field with the same id is not added.
    for (const auto& e : m_layout)
        if (e.field->GetControlId() == field->GetControlId())
            return;
    CKVField* listed = AddField(field);
    if (listed != field)
        return;
    if (GetWnd())
        field->Attach(this);
    if (placement == lpRight) {
        // Inserts before the first right-placed entry, or at the end if there is none. Adding A, B
        // and C in turn stores C, B, A; LayoutFields then puts C at the right edge and A furthest
        // in.
        auto it = std::find_if(m_layout.begin(), m_layout.end(), [](const SLayoutEntry& e) { return e.placement == lpRight; });
        m_layout.insert(it, SLayoutEntry{field, placement});
    } else {
        m_layout.push_back(SLayoutEntry{field, placement});
    }
    CheckAllControlSizes();
}

void CKVView::LayoutFields()
{
    ui::IWindow* w = GetWnd();
    if (!w || m_layout.empty())
        return;
    // A frame shown as an icon keeps its row as it was; the row is laid
    // out again when the frame is shown again (OnFrameRestored).
    if (m_frame && m_frame->IsMinimized())
        return;
    const ui::SRect client = w->GetClientRect();
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    struct SItem {
        ui::IControl* c;
        int placement;
        int width, height;
    };
    std::vector<SItem> items;
    int total = 0;
    bool justified = false;
    for (const auto& e : m_layout) {
        // Fields without a control take no room, and hidden ones take none when
        // m_layoutSkipsHidden is set.
        ui::IControl* c = e.field->GetWnd();
        if (!c || (m_layoutSkipsHidden && !c->IsVisible()))
            continue;
        // A row that gives hidden fields' room away lays out captions whose
        // length changes with the state: each button keeps its caption whole.
        if (m_layoutSkipsHidden &&
            (c->GetKind() == ui::EControlKind::PushButton || c->GetKind() == ui::EControlKind::DefPushButton))
            c->WidenToText(0);
        // Read after the widening above, so the total counts the width the button really has.
        const ui::SRect r = c->GetRect();
        items.push_back({c, e.placement, r.Width(), r.Height()});
        total += r.Width();
        justified = justified || e.placement == lpJustified;
    }
    if (items.empty())
        return;
    int left = client.left + 10;
    int right = client.right - 10;
    // Shares out what is left after margins of 10 on both sides. Three controls of 80 in a width
    // of 400 give (400 - 240 - 20) / 2 = 70, so they start at 10, 160 and 310 and the last ends at
    // 390. A single control has no gap to share, and the other branch avoids a division by zero.
    int gap = items.size() >= 2 ? (client.Width() - total - 20) / static_cast<int>(items.size() - 1)
                                : client.Width() - total - 20;
    // One justified field is enough to keep the wide gap for the whole row; otherwise 70 becomes
    // 10 and the rest stays free.
    if ((!justified || client.Width() < total + 20) && gap > 10)
        gap = 10;
    // Too little room: the fields touch rather than overlap.
    if (gap < 0)
        gap = 0;
    const int mid = client.Height() / 2;
    // Right-placed fields are laid from the right edge inwards in list
    // order; the list holds them newest first, so the one added first
    // stands leftmost.
    for (auto& it : items) {
        if (it.placement != lpRight)
            continue;
        const int top = mid - it.height / 2;
        it.c->SetRect(ui::SRect{right - it.width, top, right, top + it.height});
        right -= it.width + gap;
    }
    for (auto& it : items) {
        if (it.placement == lpRight)
            continue;
        // Centres each control by its own height: in a client height of 40, one of 23 gets top 20
        // - 11 = 9 and ends at 32.
        const int top = mid - it.height / 2;
        it.c->SetRect(ui::SRect{left, top, left + it.width, top + it.height});
        left += it.width + gap;
    }
}

int CKVView::GetLeastRowWidth() const
{
    // Counts the same controls as LayoutFields and has to follow it if its margins or gap change.
    // Three controls of 80 need 240 + 20 + 20 = 280.
    int total = 0;
    int count = 0;
    for (const auto& e : m_layout) {
        ui::IControl* c = e.field->GetWnd();
        if (!c || (m_layoutSkipsHidden && !c->IsVisible()))
            continue;
        total += c->GetRect().Width();
        ++count;
    }
    // The margins and gaps LayoutFields leaves.
    return count == 0 ? 0 : total + 20 + 10 * (count - 1);
}

void CKVView::EnsureTabFields()
{
    if (!FindField(kLeadingTabFieldId)) {
        auto* f = new CKVTabField(this, this, kLeadingTabFieldId);
        InsertField(f, 0);
        // A field added once the window exists is bound at once, as in AddLayoutField.
        if (GetWnd())
            f->Attach(this);
    }
    if (!FindField(kTrailingTabFieldId)) {
        SFieldEntry e;
        e.field = new CKVTabField(this, this, kTrailingTabFieldId);
        m_fields.push_back(e);
        if (GetWnd())
            e.field->Attach(this);
    }
}

void CKVView::OnInitialUpdate()
{
    // Comes first because LayoutFields passes over fields that have no control yet.
    InitializeFields();
    LayoutFields();
}

void CKVView::OnWindowDestroyed()
{
    UnsubclassFields();
}

void CKVView::OnWindowFocusIn()
{
    if (m_frame)
        m_frame->SetActiveView(this);
    FocusCurrentField();
}
