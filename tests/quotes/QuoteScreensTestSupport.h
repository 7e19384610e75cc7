#pragma once
// Shared by the quote screens' tests: a system login page that keeps what
// it was given, made in place of the real one by the page factory.
#include "core/QMBUIMessage.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/ShellPages.h"

#include <memory>

namespace quotetest {

class LoginPage : public QMBUIBaseIPadViewController, public QMBSystermLoginPage {
public:
    void setM_nLoginType(int) override {}
    void setM_pMsg(std::unique_ptr<QMBUIMessage> pMsg) override { msg = std::move(pMsg); }
    void setM_fTimeSpace(float f) override { delay = f; }
    std::unique_ptr<QMBUIMessage> msg;
    float delay = 0;
};

}  // namespace quotetest
