/*
 * Gathers items in two queues, delays work on them with two timers, builds request texts and keeps
 * the answered counts. A timer that fires goes through OnDealTimer to an overridable hook; the two
 * text builders work on the items passed to them, not on the queues, and leave sending to their
 * caller. A reply enters at OnDealCommNotify, is parsed there and goes on to
 * DealXMLInfomationList, which refills the map that GetInfoExernMsgByID reads.
 */
#include "news/VQUIInfoUserAnaylsisViewController.h"

#include "comm/InfoRequestRecords.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/VQDealInfoXML.h"
#include "platform/ui/OrvMsgBox.h"
#include "news/InfoClickScoreText.h"
#include "news/QMBImforItem.h"

#include <algorithm>
#include <cstring>

VQUIInfoUserAnaylsisViewController::VQUIInfoUserAnaylsisViewController() = default;

// The timer callbacks capture this, so both timers are stopped before the members go.
VQUIInfoUserAnaylsisViewController::~VQUIInfoUserAnaylsisViewController() {
    OpenAndCloseTimer(kTimerSendInfoClick, false, false, 0);
    OpenAndCloseTimer(kTimerGetInfomation, false, false, 0);
}

platform::Timer* VQUIInfoUserAnaylsisViewController::TimerOf(int nKind) {
    if (nKind == kTimerSendInfoClick) return &m_pSendInfoClickTimer;
    if (nKind == kTimerGetInfomation) return &m_pGetInfomationTimer;
    return nullptr;
}

bool VQUIInfoUserAnaylsisViewController::IsTimerRunning(int nKind) const {
    if (nKind == kTimerSendInfoClick) return m_pSendInfoClickTimer.isValid();
    if (nKind == kTimerGetInfomation) return m_pGetInfomationTimer.isValid();
    return false;
}

// The timer is invalidated before its hook runs, so the hook can open the same timer again even
// without bRestart.
void VQUIInfoUserAnaylsisViewController::OnDealTimer(int nKind) {
    if (nKind == kTimerSendInfoClick) {
        m_pSendInfoClickTimer.invalidate();
        SendInfoClick();
    } else if (nKind == kTimerGetInfomation) {
        m_pGetInfomationTimer.invalidate();
        GetInfomation();
    }
}

void VQUIInfoUserAnaylsisViewController::OpenAndCloseTimer(int nKind, bool bOpen, bool bRestart, double fSeconds) {
    platform::Timer* timer = TimerOf(nKind);
    if (!timer) return;
    if (bRestart) timer->invalidate();
    if (!bOpen) {
        timer->invalidate();
        return;
    }
    if (timer->isValid()) return;
    timer->start(std::max(fSeconds, kMinSeconds), false, [this, nKind] { OnDealTimer(nKind); });
}

void VQUIInfoUserAnaylsisViewController::OpenTimerSimple(int nKind) { OpenAndCloseTimer(nKind, true, true, 0); }

// The queue comes into being on the first call, until which m_aySendInfoClick() gives null. With
// bClean the new item ends up alone in it. A null item is queued as it is.
int VQUIInfoUserAnaylsisViewController::AddClickedInfoItem(const std::shared_ptr<QMBImforItem>& item, bool bClean) {
    if (!m_sendInfoClick) m_sendInfoClick.emplace();
    if (bClean) m_sendInfoClick->clear();
    m_sendInfoClick->push_back(item);
    return 1;
}

int VQUIInfoUserAnaylsisViewController::AddGetInfomationAy(const ItemArray& items, bool bClean) {
    if (!m_getInfomation) m_getInfomation.emplace();
    if (bClean) m_getInfomation->clear();
    m_getInfomation->insert(m_getInfomation->end(), items.begin(), items.end());
    return 1;
}

std::optional<QMBCHqDataBuffer> VQUIInfoUserAnaylsisViewController::GetInfomationRequestData(
    const ItemArray& items) const {
    std::string joined;
    for (const std::shared_ptr<QMBImforItem>& item : items) {
        if (!item) continue;
        const std::string id = item->GetInfoUID();
        if (id.size() <= kShortId) continue;
        // The 1 stands for the separator. With 1000 bytes joined, an id of 22 bytes still fits
        // (1023), while one of 23 makes 1024 and ends the loop; later items are then left out too,
        // even shorter ones.
        if (joined.size() + id.size() + 1 >= kArticleIdsLimit) break;
        if (!joined.empty()) joined += '|';
        joined += id;
    }
    if (joined.empty()) return std::nullopt;
    GetInfoExtendMsgData data{};
    data.m_nKey = GetRequesterKey();
    infoscore::copyCut(data.m_funcId, infoscore::kFuncGetInfomation);
    infoscore::copyCut(data.m_articleId, joined);
    QMBCHqDataBuffer text;
    if (QMBExchangeDealRequest::GetInfoExtendMsgData(&data, &text) <= 0) return std::nullopt;
    return text;
}

std::optional<QMBCHqDataBuffer> VQUIInfoUserAnaylsisViewController::SendInfoClickRequestData(
    const std::shared_ptr<QMBImforItem>& item) const {
    // The validity of the id is tested before it is read; an id of up to three bytes gives no
    // request either.
    if (!item || !item->m_nsInfoUID.IsValid()) return std::nullopt;
    const std::string id = item->GetInfoUID();
    if (id.size() <= kShortId) return std::nullopt;
    SendInfoClickedData data{};
    data.m_nKey = GetRequesterKey();
    infoscore::copyCut(data.m_funcId, infoscore::kFuncSendClicked);
    infoscore::copyCut(data.m_articleId, id);
    QMBCHqDataBuffer text;
    if (QMBExchangeDealRequest::SendInfoClickedData(&data, &text) <= 0) return std::nullopt;
    return text;
}

// A null reply is passed over silently, while an empty grid or a failed parse tells the user. A
// failed parse can show two boxes, the parser's own alert first.
void VQUIInfoUserAnaylsisViewController::OnDealCommNotify(const QMBCJyDataParse* reply) {
    if (!reply) return;
    const std::string_view grid = infoscore::gridText(*reply);
    if (grid.empty()) {
        OrvMsgBox(infoscore::kNoData);
        return;
    }
    VQDealInfoXML reader;
    if (!reader.DealParserXMLData(grid, 0)) {
        if (reader.parseErrorSeen) OrvMsgBox(VQDealInfoXML::kParseErrorAlert);
        OrvMsgBox(infoscore::kPageParseFailed);
        return;
    }
    DealXMLInfomationList(&reader);
}

// Returns 0 for a null reader, a missing list or lists of unequal length, and 1 otherwise, also
// after the alert for an unknown function. Answers to a sent click or score leave the map as it
// is.
int VQUIInfoUserAnaylsisViewController::DealXMLInfomationList(const VQDealInfoXML* reader) {
    if (!reader) return 0;
    if (reader->IsFuncSendClicked() || reader->IsFuncSendScore()) return 1;
    if (!reader->IsFuncGetInfomation()) {
        OrvMsgBox(infoscore::kUnknownFunction);
        return 1;
    }
    if (!m_infomation) m_infomation.emplace();
    // Old records go before the new lists are checked, so a count answer that fails the checks
    // below leaves the map empty.
    m_infomation->clear();
    const std::optional<infoscore::CountLists> lists = infoscore::countLists(*reader);
    if (!lists) {
        OrvMsgBox(infoscore::kMissingItem);
        return 0;
    }
    if (lists->ids.size() != lists->clicks.size() || lists->ids.size() != lists->scores.size()) {
        OrvMsgBox(infoscore::kUnequalItems);
        return 0;
    }
    // The three lists are matched by position, which is why their lengths had to agree. When an id
    // occurs twice, the later entry wins.
    for (std::size_t i = 0; i < lists->ids.size(); ++i)
        (*m_infomation)[lists->ids[i]] =
            std::make_shared<VQInfoExternMsg>(lists->ids[i], lists->clicks[i], lists->scores[i]);
    ResetShowInfomation();
    return 1;
}

bool VQUIInfoUserAnaylsisViewController::ResetShowInfomation() { return m_infomation && !m_infomation->empty(); }

// The caller shares ownership of the record, so it stays valid after the map is cleared or
// refilled. An empty or unknown id gives null.
std::shared_ptr<VQInfoExternMsg> VQUIInfoUserAnaylsisViewController::GetInfoExernMsgByID(
    const std::string& articleId) const {
    if (!m_infomation || m_infomation->empty() || articleId.empty()) return nullptr;
    const auto found = m_infomation->find(articleId);
    return found == m_infomation->end() ? nullptr : found->second;
}

// Empties the map but does not remove it: m_dicInfomation() stays non-null while lookups find
// nothing until the next count answer.
void VQUIInfoUserAnaylsisViewController::NeedReloadDic() {
    if (m_infomation) m_infomation->clear();
}
