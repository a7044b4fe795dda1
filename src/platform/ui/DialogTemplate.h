#pragma once
// Dialog templates written in code.
//
// A template lists its controls (id, kind, caption by text number or text,
// the group box it sits in); the window layer lays them out in a tidy form
// layout, so no template carries pixel coordinates. A control marked
// sameRow goes on the row of the control before it (label, field, unit).

#include "foundation/CStr.h"
#include "platform/ui/UiTypes.h"

#include <vector>

namespace ui {

struct SControlTemplate {
    unsigned id = 0;
    EControlKind kind = EControlKind::Static;
    int captionText = 0;       // resource text number; 0: caption below
    CStr caption;              // used when captionText is 0
    unsigned group = 0;        // id of the group box it sits in; 0: none
    bool sameRow = false;      // on the row of the control before it
    int widthChars = 0;        // preferred width in average characters; 0: natural
    bool tabStop = true;
    bool hidden = false;
    bool disabled = false;
    bool wrap = false; // a static whose text wraps at the dialog's width (a row of its own)
    bool foot = false; // a button of the row at the foot, which stays when the fields scroll
    bool editable = false; // a combo whose text the user may type as well as choose from its list

    CStr GetCaption() const { return captionText != 0 ? CStr(captionText) : caption; }
};

struct SDialogTemplate {
    int id = 0;
    int captionText = 0;
    CStr caption;
    std::vector<SControlTemplate> controls;
    // Buttons with these ids go into the button row at the bottom.
    bool buttonRow = true;

    CStr GetCaption() const { return captionText != 0 ? CStr(captionText) : caption; }
    const SControlTemplate* Find(unsigned controlId) const;
};

// Process-wide template table. Registering an id twice replaces the entry.
void RegisterDialogTemplate(const SDialogTemplate& dialogTemplate);
const SDialogTemplate* FindDialogTemplate(int id);
// The ids of every template registered so far, ascending (templates of a
// part are registered when the part is first used).
std::vector<int> RegisteredDialogTemplateIds();

// A small builder: Tmpl(1234, 500).Static(100, 501).Edit(101).Ok().Cancel().
class CTemplateBuilder {
public:
    CTemplateBuilder(int id, int captionText = 0, const CStr& caption = CStr());
    CTemplateBuilder& Add(EControlKind kind, unsigned id, int captionText = 0, const CStr& caption = CStr(),
                          bool sameRow = false);
    CTemplateBuilder& Static(unsigned id, int captionText = 0, const CStr& caption = CStr());
    CTemplateBuilder& Edit(unsigned id, bool sameRow = true);
    CTemplateBuilder& Unit(unsigned id);  // a static on the row before
    CTemplateBuilder& Button(unsigned id, int captionText = 0, const CStr& caption = CStr());
    CTemplateBuilder& Check(unsigned id, int captionText = 0, const CStr& caption = CStr());
    CTemplateBuilder& Radio(unsigned id, int captionText = 0, const CStr& caption = CStr());
    CTemplateBuilder& Group(unsigned id, int captionText = 0, const CStr& caption = CStr());
    CTemplateBuilder& InGroup(unsigned groupId);  // the last control sits in that group
    CTemplateBuilder& Wrap();                     // the last control's text wraps
    CTemplateBuilder& Width(int chars);           // the last control's preferred width
    CTemplateBuilder& Foot();                     // the last button goes into the row at the foot
    CTemplateBuilder& Editable();                 // the last combo takes typed text too
    CTemplateBuilder& Ok(unsigned id = kIdOk);
    CTemplateBuilder& Cancel();
    const SDialogTemplate& Get() const { return m_t; }
    void Register() const { RegisterDialogTemplate(m_t); }

private:
    SDialogTemplate m_t;
};

} // namespace ui
