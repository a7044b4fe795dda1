#include "platform/ui/ControlOptions.h"

#include <QLineEdit>
#include <QWidget>

namespace ui {

bool SetPasswordEcho(IControl* control)
{
    auto* edit = control ? qobject_cast<QLineEdit*>(static_cast<QWidget*>(control->GetNativeHandle())) : nullptr;
    if (!edit)
        return false;
    edit->setEchoMode(QLineEdit::Password);
    return true;
}

bool HasPasswordEcho(const IControl* control)
{
    auto* edit = control ? qobject_cast<QLineEdit*>(static_cast<QWidget*>(control->GetNativeHandle())) : nullptr;
    return edit && edit->echoMode() == QLineEdit::Password;
}

} // namespace ui
