#pragma once
// The connections' side of the core runtime's link (core/QMBCommLink.h):
// what the configuration and the server lists announce sets the hosts and
// ports, the OpenAutoRegist mode, the trade cipher key and the session
// record; the end of the stock trade login closes the trade connection.

// Installs the link; the program calls it at start-up, before the
// configuration is read. Installing again changes nothing.
void InstallCommLink();
