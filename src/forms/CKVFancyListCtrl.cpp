/*
 * Runs a list box whose entries have their own colours and whose arrow keys are handled by the
 * field instead of the Qt widget. An event filter passes Up and Down to HandleKey, which changes
 * the selection or, with Ctrl, posts a move request that later reaches OnMoveEntry. Colours sit in
 * a vector parallel to the items, so both must be inserted and deleted at the same positions. A
 * shared alive flag drops requests that outlive the control.
 */
#include "forms/CKVFancyListCtrl.h"

#include "foundation/CFormat.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/Windows.h"

#include <algorithm>

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QObject>

#include <algorithm>
#include <iterator>

namespace {

int& ClassCounter()
{
    static int counter = 0;
    return counter;
}

// The keys that would move the list's current item or change its
// selection by themselves. The list takes none of them: its entries change
// places and its choice moves only as the field says (Up and Down).
bool IsListNavigationKey(int key)
{
    static constexpr int kKeys[] = {Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown,
                                    Qt::Key_Left, Qt::Key_Right, Qt::Key_Space};
    return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
}

// Routes the list's arrow keys to the field before the list sees them.
class CKeyFilter : public QObject {
public:
    explicit CKeyFilter(CKVFancyListField* field) : m_field(field) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* list = qobject_cast<QListWidget*>(watched);
        if (!list)
            return false;
        // Returning true keeps the key from the list. Home is swallowed, Alt+Home goes through,
        // and keys outside the table, such as letters, reach the list as usual.
        if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
            return IsListNavigationKey(key->key()) && !key->modifiers().testFlag(Qt::AltModifier);
        const int code = key->key() == Qt::Key_Up ? kKeyUp : kKeyDown;
        // Qt gives -1 as the current row when there is none; HandleKey then falls back on the
        // selection.
        return m_field->HandleKey(code, key->modifiers().testFlag(Qt::ControlModifier), list->currentRow());
    }

private:
    CKVFancyListField* m_field;
};

} // namespace

CKVFancyListField::CKVFancyListField(unsigned controlId, CKVFancyListCtrl* owner)
    : CKVListBoxField(controlId, 0x0001 /* unsorted, single selection */), m_ctrl(owner)
{
    m_style = 0;
}

// The pointer is stored as void*, so it needs the cast before deletion; QObject's virtual
// destructor then destroys the whole filter. Null is harmless here.
CKVFancyListField::~CKVFancyListField() { delete static_cast<QObject*>(m_filter); }

bool CKVFancyListField::Attach(CKVBaseView* view)
{
    if (m_control)
        return true;
    if (!CKVListBoxField::Attach(view))
        return false;
    if (auto* list = qobject_cast<QListWidget*>(static_cast<QWidget*>(m_control->GetNativeHandle()))) {
        auto* filter = new CKeyFilter(this);
        list->installEventFilter(filter);
        m_filter = filter;
    }
    // Entries added before there was a control could not be coloured, since ApplyColour returns
    // without one, so all of them are coloured now.
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        ApplyColour(i);
    return true;
}

void CKVFancyListField::Detach()
{
    // Qt drops a destroyed filter from the list by itself. Clearing the pointer keeps the
    // destructor from deleting it a second time and lets a later Attach install a new one.
    delete static_cast<QObject*>(m_filter);
    m_filter = nullptr;
    CKVListBoxField::Detach();
}

void CKVFancyListField::ResetContent()
{
    CKVListBoxField::ResetContent();
    m_colours.clear();
}

void CKVFancyListField::DeleteString(int index)
{
    // Later colours move down one place along with their items; an index outside the vector
    // removes no colour.
    if (index >= 0 && index < static_cast<int>(m_colours.size()))
        m_colours.erase(m_colours.begin() + index);
    CKVListBoxField::DeleteString(index);
}

void CKVFancyListField::InsertColour(int index, std::uint32_t colour)
{
    // A negative index or one past the end appends: with three colours, 7 becomes 3, while 1
    // pushes the second and third colours up one place.
    const int at = (index < 0 || index > static_cast<int>(m_colours.size())) ? static_cast<int>(m_colours.size()) : index;
    m_colours.insert(m_colours.begin() + at, colour);
}

std::uint32_t CKVFancyListField::GetItemColour(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_colours.size()))
        return 0;
    return m_colours[static_cast<std::size_t>(index)];
}

void CKVFancyListField::ApplyColour(int index)
{
    if (!m_control)
        return;
    auto* list = qobject_cast<QListWidget*>(static_cast<QWidget*>(m_control->GetNativeHandle()));
    if (!list || !list->item(index))
        return;
    const std::uint32_t c = GetItemColour(index);
    // Red is in the lowest byte, so 0x00FF8000 becomes red 0, green 128, blue 255.
    list->item(index)->setForeground(QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                            static_cast<int>((c >> 16) & 0xFF)));
}

int CKVFancyListField::InsertControlString(int index, const CStr& text)
{
    // The colour is looked up at the position the base returns, so it must already be in the
    // vector by then.
    const int at = CKVListBoxField::InsertControlString(index, text);
    ApplyColour(at);
    return at;
}

int CKVFancyListField::AddControlString(const CStr& text)
{
    const int at = CKVListBoxField::AddControlString(text);
    ApplyColour(at);
    return at;
}

void CKVFancyListField::ClearSelection() { CKVListBoxField::ClearSelection(); }

bool CKVFancyListField::HandleKey(int key, bool ctrl, int caretIndex)
{
    const int count = GetItemCount();
    // A list without a current row (none chosen yet, or just refilled) goes
    // from its chosen entry; with none chosen either, Down takes the first
    // entry and nothing is moved.
    const int at = caretIndex >= 0 ? caretIndex : m_selection;
    if (key == kKeyUp) {
        // Covers the top entry as well as no entry at all (-1): the key counts as handled and
        // nothing moves.
        if (at <= 0)
            return true;
        if (ctrl) {
            m_ctrl->PostMoveRequest(kKeyUp, at);
        } else {
            ClearSelection();
            // Starts from m_selection if that is at least 1 after the clearing, otherwise from the
            // caret: 3 leads to 2, and 0 with the caret on 4 leads to 3. The target cannot be
            // negative, since at is at least 1 here.
            SetSelection((m_selection >= 1 ? m_selection : at) - 1, true);
        }
    } else if (key == kKeyDown) {
        // An empty list ends here too, because -1 >= 0 - 1.
        if (at >= count - 1)
            return true;
        if (ctrl) {
            if (at >= 0)
                m_ctrl->PostMoveRequest(kKeyDown, at);
        } else {
            ClearSelection();
            // The minimum keeps the target within the list: with five entries, a selection of 4
            // while the caret is on 2 gives min(4, 3) + 1 = 4, and a selection of -1 gives 0.
            SetSelection(std::min(m_selection, count - 2) + 1, true);
        }
    }
    return true;
}

CKVFancyListCtrl::CKVFancyListCtrl(CKVBaseView* view, unsigned controlId)
    : CSubEditor(view), m_alive(std::make_shared<bool>(true))
{
    CFormat name(u"CKVFancyListCtrl%d");
    // The counter only grows, so each control gets a new number in its name, even after earlier
    // ones are destroyed.
    name % ++ClassCounter();
    m_className = name.Str();
    m_list = new CKVFancyListField(controlId, this);
    AddField(m_list);
}

CKVFancyListCtrl::~CKVFancyListCtrl() { *m_alive = false; }

int CKVFancyListCtrl::InsertItem(int index, const CStr& text, std::int32_t data, bool selected, std::uint32_t colour)
{
    // The colour goes in first: if the insertion reaches InsertControlString, that reads the
    // vector at once and would otherwise pick up a neighbour's colour or black.
    m_list->InsertColour(index, colour);
    return m_list->InsertItem(index, text, data, selected);
}

void CKVFancyListCtrl::PostMoveRequest(int key, int index)
{
    // The task captures a raw this, so it may run only while m_alive holds. The index dates from
    // the key press, and the list may have changed since, so OnMoveEntry has to check it.
    ui::PostTask(os::WhileAlive(std::weak_ptr<bool>(m_alive), [this, key, index]() { OnMoveEntry(key, index); }));
}
