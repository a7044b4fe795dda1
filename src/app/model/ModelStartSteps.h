#pragma once
// The scripted steps of the windowed program that need the model's
// libraries (CStartSteps in the shell reaches neither the analysis nor the
// report windows): "analyse" runs Unit 1 > Standard Analysis with a sample
// on port 1 as the analysis window does and waits until it finished ("start"
// does not wait; without a sample the window's offer after a run cut short
// is taken);
// "pdf=PATH" writes the last report window's reports as a PDF file.

#include <string>

namespace os {
class IEventLoop;
}

void InstallModelStartSteps();
// The "analyse" (wait) and "start" steps themselves: true, or false with why
// (unit 1 not started, or its start failed; the analysis window not
// opened; the sample not taken; the analysis not started, not finished,
// or unit 1 gone under it).
bool RunStandardAnalysisStep(const std::string& samplePath, bool wait, os::IEventLoop& loop, std::string& why);
void RemoveModelStartSteps();
