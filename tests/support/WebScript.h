#pragma once
// A script run in a web view, its answer waited for on the event loop (the
// engine's own signal), the guard only ending a hung run.
#include "platform/ui/UIWebView.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testsupport {

// The script's answer as text; "" and a failure when none comes within the
// guard.
inline std::string runScript(platform::UIWebView& web, const std::string& script,
                             double guardSeconds = kGuardSeconds) {
    // Shared: an answer after the guard lands in a record still alive.
    struct Answer {
        std::string text;
        bool done = false;
    };
    auto answer = std::make_shared<Answer>();
    web.evaluateJavaScript(script, [answer](const std::string& r) {
        answer->text = r;
        answer->done = true;
    });
    EXPECT_TRUE(processEventsUntil([&] { return answer->done; }, guardSeconds)) << script;
    return answer->text;
}

}  // namespace testsupport
