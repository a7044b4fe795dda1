#pragma once
// A watcher of modal dialogs for the instrument suite's window tests: it
// runs an action on each modal dialog once it is open, from inside that
// dialog's own modal loop (it polls every 5 ms), and keeps their titles.

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtCore/QTimer>

#include <functional>
#include <string>
#include <vector>

namespace insttest {

// Runs `act` on the modal dialog once one is open, from inside its own
// modal loop (it polls every 5 ms); counts the dialogs it saw.
class CModalWatch {
public:
    explicit CModalWatch(std::function<void(QDialog&)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            ++seen;
            titles.push_back(dialog->windowTitle().toStdString());
            m_act(*dialog);
        });
        m_timer.start(5);
    }
    int seen = 0;
    std::vector<std::string> titles;

private:
    std::function<void(QDialog&)> m_act;
    QTimer m_timer;
    QDialog* m_last = nullptr;
};

} // namespace insttest
