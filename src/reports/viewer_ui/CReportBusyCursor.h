#pragma once
// CReportBusyCursor: the wait cursor for as long as a report's output is
// being made (a copy of a long table or a large graph, a file of many
// pages), so the user sees the program is busy and not stuck. Taken back
// when it goes, before any message is shown. Does nothing without a window
// system (the headless job).

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

class CReportBusyCursor {
public:
    CReportBusyCursor() : m_on(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CReportBusyCursor()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    CReportBusyCursor(const CReportBusyCursor&) = delete;
    CReportBusyCursor& operator=(const CReportBusyCursor&) = delete;

private:
    bool m_on;
};
