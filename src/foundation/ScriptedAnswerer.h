#pragma once
// A scripted run has nobody at the program to click a box. While an
// answerer is installed every box and every notice the program log's window
// would show (CLogUI::Show) goes to it instead of the screen, whatever
// presenter is installed: it answers a box (kAnswerYes, kAnswerNo or
// kAnswerCancel); what it answers to a notice is not used. An empty
// function removes it.

#include "foundation/CStr.h"
#include "foundation/EMessageKind.h"

#include <functional>

using FScriptedAnswerer = std::function<int(const CStr& text, EMessageKind kind)>;
void SetScriptedAnswerer(FScriptedAnswerer answerer);
bool HasScriptedAnswerer();
