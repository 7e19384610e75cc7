#include "core/QMBCOrvMapPtrToPtr.h"

// Instantiated once here so that every member of the template is compiled
// with the library's warnings, not only the ones callers happen to use.
template class QMBCOrvMapPtrToPtr<std::string>;
