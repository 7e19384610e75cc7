#pragma once
// The console log: plain lines for whoever watches the program run (stderr
// by default). It is not the debug log of the data folder and is never
// switched off; callers never pass passwords, tokens, keys or request texts.
#include <functional>
#include <string_view>

namespace platform {

void ConsoleLog(std::string_view line);

// Where console lines go; an empty sink restores stderr. Tests install one
// to read what was logged.
using ConsoleSink = std::function<void(std::string_view line)>;
void SetConsoleSink(ConsoleSink sink);

// Qt's own notes for developers, its debug and info messages (the web
// engine's start-up parameters, for one), go to the sink, the program's
// debug log, each as its category, ": " and its text; its warnings and
// errors keep Qt's handling, on the console. An empty sink gives Qt back
// all of its handling.
void RouteQtDeveloperNotes(ConsoleSink sink);

}  // namespace platform
