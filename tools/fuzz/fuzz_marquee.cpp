// libFuzzer target: any reply of the information server taken by the news
// marquee (Action 80, headlines or index comments, or an error whose
// message is scrolled), then scrolled tick by tick and drawn. The text is
// UTF-8, and what shows is always the text from a whole character on.
// Input: byte 0 is the number of scroll ticks; the reply follows,
// addressed to the marquee.
#include "FuzzReplySupport.h"
#include "FuzzScreenSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "core/QMBServerListDeal.h"
#include "news/QMBUIScrollerNews.h"
#include "platform/TextCodec.h"
#include "platform/ui/QtViews.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void checkShown(const QMBUIScrollerNews& marquee) {
    const std::string& text = marquee.nsShowMsg();
    const std::string& shown = marquee.nsNewMsg();
    if (!platform::isValidUtf8(text)) std::abort();
    if (shown.size() > text.size() || text.compare(text.size() - shown.size(), shown.size(), shown) != 0)
        std::abort();
    if (!shown.empty() && (static_cast<unsigned char>(shown[0]) & 0xC0) == 0x80) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzscreen::Harness& h = fuzzscreen::harness();
    static const bool connections = [] {
        QMBServerListDeal::InitAllState(0);
        QMBCCommDataManager::InitAllComm();
        return true;
    }();
    (void)connections;
    if (size < 1 || size > 1 << 14) return 0;
    QMBCJyDataParse reply;
    if (!fuzzreply::parseAsReply(data + 1, size - 1, reply)) return 0;
    QMBUIScrollerNews::ResetShared();
    {
        const auto marquee = platform::New<QMBUIScrollerNews>(CGRectMake(0, 0, 600, 26));
        marquee->viewDidAppear(false);
        marquee->StarScroll(1, 0);
        fuzzscreen::addressTo(reply, marquee->GetRequesterKey());
        marquee->OnCommNotify(platform::MsgParam(&reply), nullptr);
        checkShown(*marquee);
        for (int tick = 0; tick < data[0]; ++tick) {
            h.loop.advance(QMBUIScrollerNews::kScrollSeconds);
            checkShown(*marquee);
        }
        platform::grabView(marquee.get());
        marquee->StarScroll(0, 1);
        marquee->viewDidDisappear(false);
    }
    h.settle();
    return 0;
}
