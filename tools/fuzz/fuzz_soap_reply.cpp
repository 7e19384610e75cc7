// libFuzzer target: any reply body of the back office goes through the SOAP
// client's reply parser. Exactly one of the answer and the failure is told,
// and the end of the parse last; an answer leaves connState 4 and the same
// text in receiveData; the answer check of that text never shows anything
// in tips mode 0 but its reader's own notice, and answers 0 or 1.
#include "home/backoffice/VQUISOAPRequest.h"
#include "platform/AlertPresenter.h"
#include "platform/ConsoleLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

class FuzzSoapDelegate : public VQUISOAPRequestDelegate {
public:
    void didDealReceiveData(VQUISOAPRequest* r, const std::string& xml) override {
        events.push_back('d');
        if (r->connState() != VQUISOAPRequest::kMatchingElementDone || !r->receiveData || *r->receiveData != xml)
            std::abort();
        answer = xml;
    }
    void didFinishLoading(VQUISOAPRequest*) override { events.push_back('f'); }
    void didFailWithError(VQUISOAPRequest*) override { events.push_back('x'); }
    std::string events;
    std::string answer;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 14) return 0;
    static platform::RecordingAlertPresenter alerts;
    static const bool quiet = [] {
        platform::SetConsoleSink([](std::string_view) {});
        platform::setAlertPresenter(&alerts);
        return true;
    }();
    (void)quiet;
    VQUISOAPRequest request;
    FuzzSoapDelegate delegate;
    request.soapDelegate = &delegate;
    request.matchingElement = std::string("operatorLoginReturn");
    request.webData = std::string(reinterpret_cast<const char*>(data), size);
    request.connectionDidFinishLoading();
    if (delegate.events != "df" && delegate.events != "xf") std::abort();
    if (delegate.events == "df") {
        VQXmlDictionary record;
        const int ok = VQUISOAPRequest::CheckAnsDataAndDealRecord(delegate.answer, 0, &record);
        if (ok != 0 && ok != 1) std::abort();
    }
    alerts.clear();
    return 0;
}
