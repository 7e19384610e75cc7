#pragma once
// The plan pages in the trading workspace against the loopback test
// server: the demo account logged in on the server's trading day, the
// workspace shown, menu entries tapped, confirmations answered and the
// server's answers awaited.
#include "funds/FundWorkspaceTestSupport.h"
#include "funds/VQJJExtendDingTouApplyView.h"
#include "funds/VQJJExtendDingTouQueryView.h"
#include "testserver/FundPlanScript.h"
#include "testserver/FundScript.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstddef>
#include <string>

namespace fundtest {

class FundPlanLoopbackTest : public FundWorkspaceTest {
protected:
    void SetUp() override {
        FundWorkspaceTest::SetUp();
        // The server's trading day: 2026-12-15, 10:00 in Beijing.
        loop->setWallClock(static_cast<double>(
            QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone("Asia/Shanghai")).toSecsSinceEpoch()));
    }

    // The newest confirmation answered with button, then the next alert's
    // words (the server's answer); a note in brackets when either is missing.
    std::string confirmAndAnswer(int button = 0) {
        if (!comm.alerts.last()) return "(no confirmation)";
        const std::size_t before = comm.alerts.alerts().size();
        comm.alerts.pressLast(button);
        if (!testsupport::processEventsAndClockUntil([&] { return comm.alerts.alerts().size() > before; }))
            return "(no answer)";
        return comm.alerts.last()->content.message;
    }
    // The toolbar button of a list.
    CGPoint buttonPoint(QMBUIBaseSearchView& list, const std::string& title) {
        if (platform::UIView* button = listButton(list, title)) return centreOf(button);
        ADD_FAILURE() << "no button " << title;
        return CGPointZero;
    }
};

}  // namespace fundtest
