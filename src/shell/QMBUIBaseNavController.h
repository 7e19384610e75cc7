#pragma once
// The navigation controller of every page of the shell.
//
// So far only the platform's navigation controller under this name; the
// bar style, the landscape-only rule and the pops that take popped pages
// off their connections come with the page bases.
#include "platform/ui/UINavigationController.h"

#include <memory>

class QMBUIBaseNavController : public platform::UINavigationController {
public:
    QMBUIBaseNavController() = default;
    explicit QMBUIBaseNavController(const std::shared_ptr<platform::UIViewController>& root)
        : platform::UINavigationController(root) {}
};
