#pragma once
// A QApplication for the widget tests (offscreen), created once per run.
// Header-only so that the shared test main stays free of Qt Widgets: only
// the suites that include this header link against it.
#include <QtWidgets/QApplication>

namespace test {
inline void EnsureQtApp()
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "porosa_widget_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}
} // namespace test
