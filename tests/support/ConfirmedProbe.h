#pragma once
// What a confirmed-request service holds, for the tests: the text of the
// request waiting in its slot, which the program itself cannot read, and
// the key it goes under.
#include "probes/MoneyRequestProbe.h"
#include "shell/QMBConfirmedRequests.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace testsupport {

// The text waiting in the service's slot, empty for none.
inline std::string waitingText(const QMBConfirmedRequests& service) {
    return QMBMoneyRequestProbe::Text(service.WaitingRequest());
}

// The key of the request waiting in the service's slot, 0 for none. A money
// request goes under a key of its own, never its screen's (screenKey): a
// failure says so.
inline std::int32_t waitingKey(const QMBConfirmedRequests& service, std::int32_t screenKey) {
    const QMBMoneyRequest* request = service.WaitingRequest();
    if (!request) {
        ADD_FAILURE() << "no request waits";
        return 0;
    }
    EXPECT_GT(request->Key(), 0);
    EXPECT_NE(request->Key(), screenKey) << "a money request goes under a key of its own";
    return request->Key();
}

}  // namespace testsupport
