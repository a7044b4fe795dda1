#pragma once
// A QApplication for the widget tests (offscreen), created once per run.
#include <QApplication>

namespace test {
inline void EnsureQtApp()
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "forms_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}
} // namespace test
