#pragma once
// The chat page of the tab bar (page id 0x400001): contacts beside the talk
// area. Its tab needs a stock trade login.
//
// So far the page with its page type; the contact list and talk area come
// with the chat.
#include "shell/QMBUIBaseIPadViewController.h"

class VQUIIMViewController : public QMBUIBaseIPadViewController {
public:
    VQUIIMViewController() = default;
};
