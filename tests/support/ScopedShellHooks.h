#pragma once
// Keeps the shell hooks of the test main (every subsystem's makers) away
// from a fixture's own: the hooks as they were when it was made come back
// when it goes, or earlier at restore().
#include "shell/ShellHooks.h"

namespace testsupport {

class ScopedShellHooks {
public:
    ScopedShellHooks() : m_saved(GetShellHooks()) {}
    ~ScopedShellHooks() { restore(); }
    ScopedShellHooks(const ScopedShellHooks&) = delete;
    ScopedShellHooks& operator=(const ScopedShellHooks&) = delete;

    void restore() { GetShellHooks() = m_saved; }

private:
    ShellHooks m_saved;
};

}  // namespace testsupport
