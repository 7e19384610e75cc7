#pragma once
// Views on the information connection under a real window: a recording
// information dispatcher, a 1024×768 key window, and the connection coming
// up or answering. Subclasses drop their views before calling TearDown.
#include "ManagerTestSupport.h"
#include "RequestTextSupport.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

#include <memory>
#include <string>
#include <utility>

namespace reqtest {

class InfoWindowTest : public RequestTextTest {
protected:
    void SetUp() override {
        RequestTextTest::SetUp();
        platform::UIAnimationService::shared().reset();
        info = recordInfo();
        window = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        platform::UIAnimationService::shared().reset();
        platform::UIApplication::sharedApplication().resetForTesting();
        RequestTextTest::TearDown();
    }

    // The information connection comes up: waiting views send.
    void connected() { mgrtest::connectionUp(*info); }
    void offer(std::string payload) { mgrtest::offerRecord(*info, std::move(payload)); }

    RecordingDispatcher* info = nullptr;
    std::shared_ptr<platform::UIWindow> window;
};

}  // namespace reqtest
