/*
 * Keeps one replaceable callback per settings dialog and passes each request on to it; while none
 * is installed, a request returns false and leaves the settings untouched.
 */
#include "manualcontrol/MCSettingsDialogs.h"

#include <utility>

namespace {
MCServoDialog& ServoDialog()
{
    // Built on first use, so even a static initializer elsewhere can install a dialog.
    static MCServoDialog dialog;
    return dialog;
}
MCHeaterDialog& HeaterDialog()
{
    static MCHeaterDialog dialog;
    return dialog;
}
} // namespace

void SetMCServoDialog(MCServoDialog dialog) { ServoDialog() = std::move(dialog); }
void SetMCHeaterDialog(MCHeaterDialog dialog) { HeaterDialog() = std::move(dialog); }

bool RunMCServoDialog(SMCServoSettings& settings)
{
    return ServoDialog() ? ServoDialog()(settings) : false;
}

bool RunMCHeaterDialog(SMCHeaterSettings& settings)
{
    return HeaterDialog() ? HeaterDialog()(settings) : false;
}
