#pragma once
// The trading workspace page: the tab page of stock (page types 256 and
// 512), futures (1024), Hong Kong (2048) and margin (0x1000000) trading.
//
// So far the page with its page type, as the tab factory makes it and the
// login gating reads it; the workspace itself comes with the trading core.
#include "shell/QMBUIBaseIPadViewController.h"

class QMBUIBaseJYClientList : public QMBUIBaseIPadViewController {
public:
    QMBUIBaseJYClientList() = default;
};
