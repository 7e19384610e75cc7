#pragma once
// Checks of the server addresses and ports that reach the client from a
// server's list or from the user: a host is a dotted IPv4 address, an IPv6
// address in brackets, or a host name of letters, digits and hyphens in dot-
// separated labels; a port is a decimal number from 1 to 65535.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

bool IsValidServerHost(std::string_view host);
bool IsValidServerPort(std::string_view port);
// A list entry: a host, optionally ":port".
bool IsValidServerEntry(std::string_view entry);
// The entries of a server list text (lists split by "|", entries ended by
// "&"; empty entries skipped); none when any entry is not valid.
std::optional<std::vector<std::string>> CheckedServerList(std::string_view text);
