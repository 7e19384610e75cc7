#pragma once
// The host object of a program that embeds the client: it receives the
// quote texts of the code-table loader's host data interface and the
// results of user-stock changes asked for by a web page. The embedding
// program installs it as g_hostDelegate; the client never sets it itself,
// and while it is unset the texts go to the debug log only.
#include <map>
#include <string>
#include <vector>

// Who calls the host.
enum class QMBHostSender {
    QuoteWindow,      // the quote message window's list operations
    CodeTableLoader,  // the code-table loader's host data interface
};

// One entry: the callback code and ["sessionid", callback code, text].
using QMBHostParams = std::map<std::string, std::vector<std::string>>;

class QMBHostDelegate {
public:
    virtual ~QMBHostDelegate() = default;
    virtual void callback(QMBHostSender sender, const QMBHostParams& params) = 0;
};

extern QMBHostDelegate* g_hostDelegate;
