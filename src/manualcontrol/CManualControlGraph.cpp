/*
 * Runs a schematic without its window: it clones elements from a layout, tracks which one is
 * selected, and turns mouse, key and menu input into calls on that element. The selection is an
 * index into the element list, while the focus order and the redraw queue hold plain pointers to
 * the same elements, so both must be emptied before the elements are deleted. Selection changes
 * pass through SetFocusedElement, which moves the mark, flushes the queue and then tells the
 * observers. The mark appears only while the focus is shown and the view has the keyboard focus,
 * so code that changes either flag removes the mark first and adds it again afterwards.
 */
#include "manualcontrol/CManualControlGraph.h"

#include <algorithm>

// ---- observer --------------------------------------------------------------

CManualControlObserver::~CManualControlObserver()
{
    if (m_view)
        m_view->RemoveObserver(this);
}

void CManualControlObserver::Attach(CManualControlGraph* view)
{
    // Leaving the old view first keeps the observer registered with one view at most. Passing null
    // just detaches.
    if (m_view)
        m_view->RemoveObserver(this);
    m_view = view;
    if (view)
        view->AddObserver(this);
}

// Forgets the view so that the observer's own destructor does not call into a deleted graph. An
// override should call this version too, since m_view is private.
void CManualControlObserver::OnViewDestroyed(CManualControlGraph* view)
{
    if (view)
        view->RemoveObserver(this);
    m_view = nullptr;
}

// ---- graph ---------------------------------------------------------------

CManualControlGraph::CManualControlGraph(IMCViewHost* host) : m_host(host) {}

CManualControlGraph::~CManualControlGraph()
{
    // Every observer still attached removes itself.
    const std::set<CManualControlObserver*> observers = m_observers;
    // Walks a copy, because each observer erases itself from m_observers during the call.
    for (CManualControlObserver* o : observers)
        o->OnViewDestroyed(this);
    m_focusOrder.clear();
    m_pending.clear();
    m_elements.clear();
}

void CManualControlGraph::BuildFromLayout(const std::vector<std::string>& layout,
                                          const std::vector<CMCControl*>& prototypes)
{
    // The selection and the pointer lists are dropped before the elements they refer to. Observers
    // are not told of this reset.
    m_focusIndex = -1;
    m_pending.clear();
    m_focusOrder.clear();
    m_elements.clear();
    for (std::size_t row = 0; row < layout.size(); ++row) {
        const std::string& line = layout[row];
        for (std::size_t col = 0; col < line.size(); ++col) {
            const char key = line[col];
            if (key == ' ' || key == '-')
                continue;
            CMCControl* prototype = nullptr;
            for (CMCControl* p : prototypes) {
                if (p && p->GetKeyChar() == key) {
                    prototype = p;
                    break;
                }
            }
            if (!prototype)
                continue;
            // Taken before the index character moves col on, so the element sits at its key's
            // cell. A key in column 10 of row 4 lands at x = 80, y = 32; with an index character
            // in column 11, the scan goes on at column 12.
            const int x = static_cast<int>(col) * 8;
            const int y = static_cast<int>(row) * 8;
            char indexChar = 0;
            // A key at the end of its line gets index character 0. Any following character is
            // taken, even a blank or '-'.
            if (prototype->TakesIndexChar() && col + 1 < line.size())
                indexChar = line[++col];
            if (std::unique_ptr<CMCControl> element = prototype->CloneAt(x, y, indexChar))
                m_elements.push_back(std::move(element));
        }
    }
    // Stable, so elements of equal drawing order stay in layout order, row by row and left to
    // right. Sorting must be finished before any index is handed out, since indices are positions
    // in this list.
    std::stable_sort(m_elements.begin(), m_elements.end(),
                     [](const auto& a, const auto& b) { return a->GetDrawOrder() < b->GetDrawOrder(); });
    for (const auto& e : m_elements)
        if (e->IsClickable())
            m_focusOrder.push_back(e.get());
    // Elements of equal tab order keep their drawing order.
    std::stable_sort(m_focusOrder.begin(), m_focusOrder.end(),
                     [](const CMCControl* a, const CMCControl* b) { return a->GetTabOrder() < b->GetTabOrder(); });
}

CMCControl* CManualControlGraph::GetElement(int index) const
{
    return index >= 0 && index < GetElementCount() ? m_elements[static_cast<std::size_t>(index)].get() : nullptr;
}

int CManualControlGraph::IndexOf(const CMCControl* element) const
{
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i].get() == element)
            return static_cast<int>(i);
    return -1;
}

int CManualControlGraph::ElementAt(int x, int y) const
{
    int best = -1;
    int bestDistance = 0;
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        const CMCControl& e = *m_elements[i];
        if (!e.IsVisible() || !e.IsClickable() || !e.HitTest(x, y))
            continue;
        // The smallest distance to the left edge wins: with left edges at 40 and 72, a point at x
        // = 80 gives 40 and 8, so the second is hit.
        const int distance = x - e.GetX();
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

int CManualControlGraph::FindNeighbour(int index, bool forward) const
{
    const CMCControl* start = GetElement(index);
    if (!start || !start->IsClickable() || !start->IsVisible())
        return -1;
    const auto it = std::find(m_focusOrder.begin(), m_focusOrder.end(), start);
    if (it == m_focusOrder.end())
        return -1;
    const int n = static_cast<int>(m_focusOrder.size());
    int place = static_cast<int>(it - m_focusOrder.begin());
    int wraps = 0;
    while (true) {
        place += forward ? 1 : -1;
        // Running off either end continues at the other; a third time gives up, which bounds the
        // loop even if nothing qualifies.
        if (place >= n || place < 0) {
            if (++wraps > 2)
                return -1;
            place = forward ? 0 : n - 1;
        }
        const CMCControl* e = m_focusOrder[static_cast<std::size_t>(place)];
        // The starting element is passed over only while it carries the focus flag. If it is the
        // sole candidate, the result is -1 with the mark on, but the element itself with the mark
        // off.
        if (e->IsVisible() && e->IsClickable() && !e->IsFocused())
            return IndexOf(e);
        if (e == start && wraps >= 2)
            return -1;
    }
}

// Tests ShowsMark(), so it has to run before m_focusShown, m_hasKeyboardFocus or m_focusIndex
// changes; afterwards it could miss the marked element.
void CManualControlGraph::RemoveMark()
{
    CMCControl* e = GetElement(m_focusIndex);
    if (!e || !ShowsMark())
        return;
    e->ClearFocused();
    Invalidate(e);
}

void CManualControlGraph::AddMark()
{
    CMCControl* e = GetElement(m_focusIndex);
    if (!e || !ShowsMark())
        return;
    e->SetFocused();
    Invalidate(e);
}

void CManualControlGraph::SelectElement(int index)
{
    const CMCControl* e = GetElement(index);
    if (e && e->IsVisible() && e->IsClickable())
        SetFocusedElement(m_focusIndex, index);
}

void CManualControlGraph::SetFocusedElement(int current, int next)
{
    if (current == m_focusIndex)
        RemoveMark();
    else if (CMCControl* e = GetElement(current); e && ShowsMark()) {
        e->ClearFocused();
        Invalidate(e);
    }
    // An invalid next index, such as the -1 of a failed neighbour search, clears the selection.
    m_focusIndex = GetElement(next) ? next : -1;
    AddMark();
    FlushRedraw();
    // An observer may detach itself or others while being told. The copy keeps the loop valid, and
    // the check against the live set skips those that have gone meanwhile.
    const std::set<CManualControlObserver*> observers = m_observers;
    for (CManualControlObserver* o : observers)
        if (m_observers.count(o))
            o->OnFocusChanged(m_focusIndex);
}

// Switching off hides the mark but keeps the selection, so switching on again marks the same
// element. With nothing selected, switching on picks the first usable element.
void CManualControlGraph::ShowFocus(bool on)
{
    RemoveMark();
    m_focusShown = on;
    if (on) {
        if (m_host)
            m_host->ActivateInFrame();
        if (m_focusIndex < 0)
            FocusFirst();
    }
    AddMark();
    FlushRedraw();
}

void CManualControlGraph::EnableControl(bool on)
{
    for (const auto& e : m_elements)
        e->SetControlTint(on);
    m_controlEnabled = on;
    if (m_host)
        m_host->InvalidateAll();
}

void CManualControlGraph::TakeFocus()
{
    RemoveMark();
    m_hasKeyboardFocus = true;
    AddMark();
    FlushRedraw();
    if (m_host)
        m_host->TakeKeyboardFocus();
}

// Changes nothing, not even the keyboard focus, when no element is both visible and clickable.
void CManualControlGraph::FocusFirst()
{
    for (CMCControl* e : m_focusOrder) {
        if (e->IsVisible() && e->IsClickable()) {
            SetFocusedElement(m_focusIndex, IndexOf(e));
            TakeFocus();
            return;
        }
    }
}

void CManualControlGraph::FocusLast()
{
    for (auto it = m_focusOrder.rbegin(); it != m_focusOrder.rend(); ++it) {
        if ((*it)->IsVisible() && (*it)->IsClickable()) {
            SetFocusedElement(m_focusIndex, IndexOf(*it));
            TakeFocus();
            return;
        }
    }
}

void CManualControlGraph::Invalidate(CMCControl* element)
{
    // The queue holds plain pointers, valid because BuildFromLayout and the destructor empty it
    // before deleting elements.
    if (element && std::find(m_pending.begin(), m_pending.end(), element) == m_pending.end())
        m_pending.push_back(element);
}

void CManualControlGraph::FlushRedraw()
{
    if (m_pending.empty())
        return;
    if (m_host) {
        for (CMCControl* e : m_pending) {
            SMCRect r = e->GetPaintRect();
            // Room for the dotted focus mark of elements that do not draw their own.
            r.left -= 2;
            r.top -= 2;
            r.right += 2;
            r.bottom += 2;
            m_host->InvalidateRect(r);
        }
    }
    // Emptied even without a host, so changes queued while there is no window are not delivered
    // later.
    m_pending.clear();
}

void CManualControlGraph::DrawAll(IMCCanvas& canvas)
{
    for (const auto& e : m_elements) {
        if (e->IsVisible())
            e->Draw(canvas);
        else
            e->Erase(canvas);
    }
    // Drawn a second time, after all the others, so that neighbours cannot cover its mark.
    CMCControl* selected = GetElement(m_focusIndex);
    if (selected && ShowsMark() && selected->IsVisible()) {
        selected->SetFocused();
        selected->Draw(canvas);
        if (!selected->DrawsOwnFocus()) {
            // A dotted rectangle 2 pixels outside the element.
            const SMCRect r = selected->GetRect();
            // Each dot is a line whose two ends coincide. For left = 16 and right = 40 the dots
            // run from x = 14 to 40 in steps of 2, and the right-hand column stands at x = 41.
            for (int x = r.left - 2; x < r.right + 2; x += 2) {
                canvas.Line(x, r.top - 2, x, r.top - 2, mccolour::kBlack);
                canvas.Line(x, r.bottom + 1, x, r.bottom + 1, mccolour::kBlack);
            }
            for (int y = r.top - 2; y < r.bottom + 2; y += 2) {
                canvas.Line(r.left - 2, y, r.left - 2, y, mccolour::kBlack);
                canvas.Line(r.right + 1, y, r.right + 1, y, mccolour::kBlack);
            }
        }
    }
}

void CManualControlGraph::DrawIn(IMCCanvas& canvas, const SMCRect& area)
{
    for (const auto& e : m_elements) {
        if (!e->GetPaintRect().Intersects(area))
            continue;
        if (e->IsVisible())
            e->Draw(canvas);
        else
            e->Erase(canvas);
    }
}

void CManualControlGraph::OnMouseMove(int x, int y)
{
    if (!m_controlEnabled || !m_host)
        return;
    // A miss gives index -1, for which GetElement returns null, and so cursor 0.
    const CMCControl* e = GetElement(ElementAt(x, y));
    m_host->SetCursor(e ? e->GetCursorId() : 0);
}

void CManualControlGraph::OnLButtonDown(int x, int y)
{
    const int hit = ElementAt(x, y);
    if (hit < 0)
        return;
    TakeFocus();
    SetFocusedElement(m_focusIndex, hit);
}

void CManualControlGraph::OnLButtonDblClk(int x, int y)
{
    const int hit = ElementAt(x, y);
    if (hit < 0)
        return;
    // The click selects even while manual control is disabled; only the default action needs it
    // enabled.
    SetFocusedElement(m_focusIndex, hit);
    if (m_controlEnabled)
        if (CMCControl* e = GetElement(hit))
            e->DoDefaultAction();
}

void CManualControlGraph::OnRButtonUp(int x, int y)
{
    const int hit = ElementAt(x, y);
    if (hit < 0)
        return;
    // Selects first, because OpenContextMenu works on the selected element and uses the point only
    // to place the menu.
    SetFocusedElement(m_focusIndex, hit);
    OpenContextMenu(x, y);
}

void CManualControlGraph::OpenContextMenu(int x, int y)
{
    CMCControl* e = GetElement(m_focusIndex);
    if (!e || !m_controlEnabled)
        return;
    TakeFocus();
    if (e->GetMenuId() == 0 || !m_host)
        return;
    std::vector<SMCMenuItem> items = LoadElementMenu(e->GetMenuId());
    // The element can mark entries as removed for its present state; they are filtered out before
    // the popup, and a menu left empty is not shown.
    e->PrepareMenu(items);
    items.erase(std::remove_if(items.begin(), items.end(), [](const SMCMenuItem& i) { return i.removed; }),
                items.end());
    if (items.empty())
        return;
    const unsigned command = m_host->TrackMenu(items, x, y);
    if (command != 0)
        OnMenuCommand(command);
}

bool CManualControlGraph::OnMenuCommand(unsigned commandId)
{
    // Returns true in every case, even when the id is too large or nothing is selected.
    if (commandId < 65536)
        if (CMCControl* e = GetElement(m_focusIndex))
            e->OnCommand(commandId);
    return true;
}

void CManualControlGraph::OnKeyDown(const SMCKey& key)
{
    CMCControl* selected = GetElement(m_focusIndex);
    if (!selected)
        return;
    const bool plain = !key.alt && !key.ctrl;
    // Space and the arrows act only without modifiers; with Shift, Ctrl or Alt they fall through
    // to the element's own key handling at the end.
    if (plain && !key.shift) {
        switch (key.code) {
        case kMCKeySpace:
            if (m_controlEnabled)
                selected->DoDefaultAction();
            // Space is used up here even while manual control is disabled.
            return;
        case kMCKeyLeft:
        case kMCKeyUp:
            SetFocusedElement(m_focusIndex, PreviousElement(m_focusIndex));
            return;
        case kMCKeyRight:
        case kMCKeyDown:
            SetFocusedElement(m_focusIndex, NextElement(m_focusIndex));
            return;
        default:
            break;
        }
    }
    if (plain && key.code == kMCKeyTab) {
        // The neighbour is looked up before the selection moves, while the current element still
        // carries its focus flag and is passed over.
        const int next = key.shift ? PreviousElement(m_focusIndex) : NextElement(m_focusIndex);
        SetFocusedElement(m_focusIndex, next);
        // Tab wraps inside the schematic as long as another element can take the focus; only when
        // the search fails does the focus go to the neighbouring view.
        if (next < 0 && m_host)
            m_host->MoveFocusToNextView(key.shift);
        return;
    }
    if (plain && key.shift && key.code == kMCKeyF9) {
        OpenContextMenu(selected->GetX(), selected->GetY());
        return;
    }
    // Other keys reach the element only while manual control is enabled; otherwise they just bring
    // the keyboard focus here.
    if (m_controlEnabled)
        selected->OnKey(key);
    else
        TakeFocus();
}

CStr CManualControlGraph::WithUnit(CStr reading, const CStr& unit)
{
    if (!unit.IsEmpty()) {
        reading.AppendChar(u' ');
        reading.Append(unit);
    }
    return reading;
}
