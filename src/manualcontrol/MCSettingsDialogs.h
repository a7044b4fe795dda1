#pragma once
// The element settings dialogs as the headless elements ask for them: the
// window library installs the servo-valve and heater dialogs at start;
// without them (headless) a settings command changes and sends nothing.

#include <functional>

// The servo valve's settings: target in base pressure units (clamped to 0
// to 925 before the dialog opens) and the mode (analysis dialog only).
struct SMCServoSettings {
    double target = 0.0;
    int mode = 1;
    bool degas = false;
};
// The heater's settings: the port number shown in the title (the heater's
// index), target temperature in degrees Celsius (20 to 450) and ramp rate
// in degrees per minute (0.1 to 10).
struct SMCHeaterSettings {
    int port = 0;
    double target = 0.0;
    double ramp = 10.0;
};

// Each returns true when the user confirmed (the settings then hold the
// chosen values).
using MCServoDialog = std::function<bool(SMCServoSettings& settings)>;
using MCHeaterDialog = std::function<bool(SMCHeaterSettings& settings)>;
void SetMCServoDialog(MCServoDialog dialog);
void SetMCHeaterDialog(MCHeaterDialog dialog);
bool RunMCServoDialog(SMCServoSettings& settings);
bool RunMCHeaterDialog(SMCHeaterSettings& settings);
