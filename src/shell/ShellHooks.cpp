#include "shell/ShellHooks.h"

ShellHooks& GetShellHooks() {
    static ShellHooks hooks;
    return hooks;
}
