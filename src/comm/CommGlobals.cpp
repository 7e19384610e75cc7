#include "comm/CommGlobals.h"

bool g_bUseCMWap = false;
