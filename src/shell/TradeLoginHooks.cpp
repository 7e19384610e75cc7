/*
 * Holds the one hook set, built on the first call and shared by every caller.
 */
#include "shell/TradeLoginHooks.h"

TradeLoginHooks& GetTradeLoginHooks() {
    static TradeLoginHooks hooks;
    return hooks;
}
