#pragma once
// The input records of the trade login, paged query and order requests,
// which the trade screens fill. The request writer below defines them, as it
// reads their fields.
#include "comm/TradeRequestRecords.h"
