#pragma once
// The scripted steps of the windowed program that need the model's
// libraries (CStartSteps in the shell reaches neither the analysis nor the
// report windows): "analyse" runs Unit 1 > Standard Analysis with a sample
// on port 1 as the analysis window does and waits until it finished ("start"
// does not wait; without a sample the window's offer after a run cut short
// is taken);
// "pdf=PATH" writes the last report window's reports as a PDF file.

void InstallModelStartSteps();
void RemoveModelStartSteps();
