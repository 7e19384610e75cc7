/*
 * Holds the single hook table, built on first use, and makes pages from it by name.
 */
#include "shell/ShellHooks.h"

ShellHooks& GetShellHooks() {
    static ShellHooks hooks;
    return hooks;
}

ShellPage MakeNamedShellPage(const std::string& name) {
    const auto& makers = GetShellHooks().makePage;
    const auto it = makers.find(name);
    // A name registered with an empty function counts as missing; calling it would throw.
    return it != makers.end() && it->second ? it->second() : nullptr;
}
