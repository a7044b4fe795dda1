// The suite mixes tests of the real event loop with widget tests: the
// application object is made once, before any test, as a widget
// application, so a loop test cannot leave a plain one behind that no
// window could open on.
#include "support/QtTestApp.h"

#include <gtest/gtest.h>

namespace {

class CWidgetApplication : public ::testing::Environment {
public:
    void SetUp() override { test::EnsureQtApp(); }
};

[[maybe_unused]] ::testing::Environment* const g_widgetApplication =
    ::testing::AddGlobalTestEnvironment(new CWidgetApplication);

} // namespace
