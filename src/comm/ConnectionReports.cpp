/*
 * Hands out the installed receiver, which must outlive its installation because only its address
 * is kept.
 */
#include "comm/ConnectionReports.h"

namespace {
ConnectionReports* g_receiver = nullptr;
}  // namespace

ConnectionReports& connectionReports() {
    static ConnectionReports ignoring;
    return g_receiver ? *g_receiver : ignoring;
}

void setConnectionReports(ConnectionReports* receiver) { g_receiver = receiver; }
