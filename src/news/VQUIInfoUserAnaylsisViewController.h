#pragma once
// The base of a news page that shows article click counts and scores:
// queues of items whose counts are wanted and of clicked items, one-shot
// timers that call the hooks SendInfoClick and GetInfomation, the request
// texts of functions 20001 and 20002 (Action 25002) for those queues, and a
// map from article id to the counts of the last 20001 answer.
// No page is built on it yet.
#include "core/QMBCHqDataBuffer.h"
#include "news/VQInfoExternMsg.h"
#include "platform/RequesterKeys.h"
#include "platform/RunLoop.h"
#include "news/QMBUIZXIPadViewController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBCJyDataParse;
class QMBImforItem;
class VQDealInfoXML;

class VQUIInfoUserAnaylsisViewController : public QMBUIZXIPadViewController {
public:
    static constexpr int kTimerGetInfomation = 10;
    static constexpr int kTimerSendInfoClick = 11;
    static constexpr double kMinSeconds = 0.1;
    // Joined article ids of one count request stay below this many bytes.
    static constexpr std::size_t kArticleIdsLimit = 1024;
    // Ids this short are no article's.
    static constexpr std::size_t kShortId = 3;

    using ItemArray = std::vector<std::shared_ptr<QMBImforItem>>;

    VQUIInfoUserAnaylsisViewController();
    ~VQUIInfoUserAnaylsisViewController() override;

    void OnDealTimer(int nKind);
    // nKind 11 the click timer, 10 the count timer; others do nothing.
    void OpenAndCloseTimer(int nKind, bool bOpen, bool bRestart, double fSeconds);
    // Hooks for the page built on this one.
    virtual void SendInfoClick() {}
    virtual void GetInfomation() {}
    void OpenTimerSimple(int nKind);
    int AddClickedInfoItem(const std::shared_ptr<QMBImforItem>& item, bool bClean);
    int AddGetInfomationAy(const ItemArray& items, bool bClean);
    // The request texts, returned for the caller to send; none when no item
    // has an article id.
    std::optional<QMBCHqDataBuffer> GetInfomationRequestData(const ItemArray& items) const;
    std::optional<QMBCHqDataBuffer> SendInfoClickRequestData(const std::shared_ptr<QMBImforItem>& item) const;
    void OnDealCommNotify(const QMBCJyDataParse* reply);
    int DealXMLInfomationList(const VQDealInfoXML* reader);
    // Whether the map holds records; the page built on this one refreshes.
    virtual bool ResetShowInfomation();
    std::shared_ptr<VQInfoExternMsg> GetInfoExernMsgByID(const std::string& articleId) const;
    void NeedReloadDic();

    std::int32_t GetRequesterKey() const { return m_key.value(); }
    bool IsTimerRunning(int nKind) const;
    const ItemArray* m_ayGetInfomation() const { return m_getInfomation ? &*m_getInfomation : nullptr; }
    const ItemArray* m_aySendInfoClick() const { return m_sendInfoClick ? &*m_sendInfoClick : nullptr; }
    const std::map<std::string, std::shared_ptr<VQInfoExternMsg>>* m_dicInfomation() const {
        return m_infomation ? &*m_infomation : nullptr;
    }

private:
    platform::Timer* TimerOf(int nKind);

    platform::RequesterKey m_key{this};
    platform::Timer m_pSendInfoClickTimer;
    platform::Timer m_pGetInfomationTimer;
    std::optional<ItemArray> m_getInfomation;
    std::optional<ItemArray> m_sendInfoClick;
    std::optional<std::map<std::string, std::shared_ptr<VQInfoExternMsg>>> m_infomation;
};
