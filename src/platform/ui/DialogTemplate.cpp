/*
 * Builds dialog templates control by control and keeps registered ones in a process-wide map by
 * id. The builder's chained methods either append a control through Add or change the one appended
 * last, so a modifier such as InGroup or Wrap must come right after its control. Registering
 * stores a copy: later calls on the builder do not reach the table until it is registered again.
 */
#include "platform/ui/DialogTemplate.h"

#include <map>

namespace ui {

namespace {
std::map<int, SDialogTemplate>& Table()
{
    // Built on first use, so templates may be registered while other static objects are still
    // being initialised.
    static std::map<int, SDialogTemplate> table;
    return table;
}
} // namespace

const SControlTemplate* SDialogTemplate::Find(unsigned controlId) const
{
    // The first match wins, so later controls with the same id cannot be reached here. The pointer
    // points into controls and holds only until that vector changes.
    for (const auto& c : controls)
        if (c.id == controlId)
            return &c;
    return nullptr;
}

void RegisterDialogTemplate(const SDialogTemplate& dialogTemplate)
{
    // Replacing an id assigns over its entry: a pointer from FindDialogTemplate stays valid and
    // shows the new content, but control pointers obtained from it through Find do not survive.
    Table()[dialogTemplate.id] = dialogTemplate;
}

const SDialogTemplate* FindDialogTemplate(int id)
{
    auto it = Table().find(id);
    return it == Table().end() ? nullptr : &it->second;
}

std::vector<int> RegisteredDialogTemplateIds()
{
    std::vector<int> ids;
    for (const auto& [id, entry] : Table())
        ids.push_back(id);
    return ids;
}

CTemplateBuilder::CTemplateBuilder(int id, int captionText, const CStr& caption)
{
    m_t.id = id;
    m_t.captionText = captionText;
    m_t.caption = caption;
}

CTemplateBuilder& CTemplateBuilder::Add(EControlKind kind, unsigned id, int captionText, const CStr& caption,
                                        bool sameRow)
{
    SControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.captionText = captionText;
    c.caption = caption;
    c.sameRow = sameRow;
    // Labels and group boxes take no input, so the Tab key passes them by.
    c.tabStop = kind != EControlKind::Static && kind != EControlKind::GroupBox;
    m_t.controls.push_back(c);
    return *this;
}

CTemplateBuilder& CTemplateBuilder::Static(unsigned id, int captionText, const CStr& caption)
{
    return Add(EControlKind::Static, id, captionText, caption);
}
CTemplateBuilder& CTemplateBuilder::Edit(unsigned id, bool sameRow)
{
    // The first control has no row to join, so sameRow, true by default, is dropped for it.
    return Add(EControlKind::Edit, id, 0, CStr(), sameRow && !m_t.controls.empty());
}
CTemplateBuilder& CTemplateBuilder::Unit(unsigned id)
{
    return Add(EControlKind::Static, id, 0, CStr(), !m_t.controls.empty());
}
CTemplateBuilder& CTemplateBuilder::Button(unsigned id, int captionText, const CStr& caption)
{
    return Add(EControlKind::PushButton, id, captionText, caption);
}
CTemplateBuilder& CTemplateBuilder::Check(unsigned id, int captionText, const CStr& caption)
{
    return Add(EControlKind::CheckBox, id, captionText, caption);
}
CTemplateBuilder& CTemplateBuilder::Radio(unsigned id, int captionText, const CStr& caption)
{
    return Add(EControlKind::RadioButton, id, captionText, caption);
}
CTemplateBuilder& CTemplateBuilder::Group(unsigned id, int captionText, const CStr& caption)
{
    return Add(EControlKind::GroupBox, id, captionText, caption);
}
CTemplateBuilder& CTemplateBuilder::InGroup(unsigned groupId)
{
    // Without a control there is nothing to change, and back() on an empty vector is undefined.
    if (!m_t.controls.empty())
        m_t.controls.back().group = groupId;
    return *this;
}
CTemplateBuilder& CTemplateBuilder::Wrap()
{
    if (!m_t.controls.empty())
        m_t.controls.back().wrap = true;
    return *this;
}
CTemplateBuilder& CTemplateBuilder::Foot()
{
    if (!m_t.controls.empty())
        m_t.controls.back().foot = true;
    return *this;
}

CTemplateBuilder& CTemplateBuilder::Editable()
{
    // Any other kind is left unchanged. No method here is specific to combos, so one is appended
    // through Add.
    if (!m_t.controls.empty() && m_t.controls.back().kind == EControlKind::ComboBox)
        m_t.controls.back().editable = true;
    return *this;
}

CTemplateBuilder& CTemplateBuilder::Width(int chars)
{
    if (!m_t.controls.empty())
        m_t.controls.back().widthChars = chars;
    return *this;
}
CTemplateBuilder& CTemplateBuilder::Ok(unsigned id)
{
    // The text number 0 makes GetCaption use the literal caption.
    return Add(EControlKind::DefPushButton, id, 0, u"OK"_s);
}
CTemplateBuilder& CTemplateBuilder::Cancel()
{
    return Add(EControlKind::PushButton, kIdCancel, 0, u"Cancel"_s);
}

} // namespace ui
