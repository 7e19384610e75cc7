#pragma once
// The process-wide state of the core runtime, put back as a new process has
// it: configuration, server lists and login state, display style, the kept
// folder paths, the saved device identifier and where console lines go. The
// layers above call it from their own reset; tests reach it through
// ResetGlobalObjects.
void ResetCoreGlobals();
