/*
 * Each constructor pushes a cursor on Qt's override stack and its destructor pops the top one, so
 * nested objects must end in reverse order.
 */
#include "platform/ui/WaitCursor.h"

#include "platform/ui/Windows.h"

#include <QApplication>
#include <QCursor>

namespace ui {

CWaitCursor::CWaitCursor()
{
    if (!HasApplication())
        return;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_shown = true;
}

CWaitCursor::~CWaitCursor()
{
    // Popping without a push of its own would remove an outer object's cursor.
    if (m_shown)
        QApplication::restoreOverrideCursor();
}

CAskingPointer::CAskingPointer()
{
    // With no override up, pushing an arrow would hide the widgets' own cursors, such as an edit's
    // text beam.
    if (!HasApplication() || QApplication::overrideCursor() == nullptr)
        return;
    QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    m_shown = true;
}

CAskingPointer::~CAskingPointer()
{
    if (m_shown)
        QApplication::restoreOverrideCursor();
}

} // namespace ui
