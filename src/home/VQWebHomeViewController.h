#pragma once
// The web home page (page ids 0x400006 and 0x400010). Its tab needs a stock
// or margin trade login.
//
// So far the page with its page type; the web view, bridge and requests
// come with the web home page.
#include "shell/QMBUIBaseIPadViewController.h"

class VQWebHomeViewController : public QMBUIBaseIPadViewController {
public:
    VQWebHomeViewController() = default;
};
