#pragma once
// Libraries of the program's own that are loaded the first time they are
// needed, not at start: the parts of the kit on Qt WebEngine, Qt Multimedia
// and Qt Positioning, whose Qt libraries (and theirs) would otherwise be
// linked before the first window. In the normal build they lie beside the
// file that holds the layers: the program's own file, links resolved, or
// the platform's library in a program linked to the layers' libraries. The
// static builds link their code in and never load one.
#include <string>

namespace platform {

// The function named symbol of the library fileName beside the layers,
// the library loaded on the first call and kept to the end; null when it
// cannot be loaded or has no such function, and problem (if given) says why.
void* lateLibraryFunction(const std::string& fileName, const char* symbol, std::string* problem = nullptr);

}  // namespace platform
