/*
 * Gives CAttributeCache three callbacks that show a wait cursor and repaint during a refresh. Each
 * one looks for the application object when it runs, so the hooks do nothing in a process without
 * one.
 */
#include "forms/FileListingBusy.h"

#include "datafiles/CAttributeCache.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>

void InstallFileListingBusyIndicator()
{
    CAttributeCache::SRefreshHooks hooks;
    // Qt keeps override cursors on a stack, so each busyBegin needs exactly one busyEnd.
    hooks.busyBegin = [] {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    };
    hooks.busyEnd = [] {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::restoreOverrideCursor();
    };
    hooks.runPendingEvents = [] {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    CAttributeCache::SetRefreshHooks(std::move(hooks));
}
