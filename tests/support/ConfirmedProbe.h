#pragma once
// What a confirmed-request service holds, for the tests: the text of the
// request waiting in its slot, which the program itself cannot read.
#include "probes/MoneyRequestProbe.h"
#include "shell/QMBConfirmedRequests.h"

#include <string>

namespace testsupport {

// The text waiting in the service's slot, empty for none.
inline std::string waitingText(const QMBConfirmedRequests& service) {
    return QMBMoneyRequestProbe::Text(service.WaitingRequest());
}

}  // namespace testsupport
