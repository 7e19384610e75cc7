#pragma once
// The application's folders. Every call reads the environment afresh, so a
// test can point them at a temporary folder at any time. Paths never end in
// "/" (except the root itself).
#include <string>

namespace platform::Paths {

// $QMB_DOCUMENTS, else $XDG_DATA_HOME/qmbclient/Documents (XDG_DATA_HOME
// defaults to ~/.local/share). Created when missing.
std::string documents();
// The folder that holds documents().
std::string home();
// home()/Library, created when missing.
std::string library();
// $QMB_TMP, else home()/tmp; created owner-only (0700) when missing.
std::string temporary();
// $QMB_BUNDLE, else the folder "bundle" beside the running program. Not created.
std::string bundle();
// The folder of the running program's own file, symlinks resolved, however
// it was started (by a link, a relative path or a name found on PATH);
// empty when the system does not say.
std::string programFolder();

}  // namespace platform::Paths
