#pragma once
// A titled list of information items from the firm's web server, for the
// single-stock page: the list page ("titles.php?catid=14") gives the items,
// choosing one fetches its text ("infos.php?itemid=" and the item's id),
// which goes to the delegate as an HTML page or, without a delegate, into an
// alert. The server's address is the bundle setting "ServerURL" of the section
// "StockWebInfo". Fetches run on the run loop with a time-out under the
// loading overlay; a failed one gives an empty list (or opens nothing) and a
// debug-log line. The stock is kept, but the addresses do not depend on it.
#include "news/QMBWebInfoData.h"
#include "platform/HttpClient.h"
#include "platform/RunLoop.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseHQView.h"
#include "shell/ShellPages.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class UILabel;
class UIImageView;
}  // namespace platform

class QMBUIWebInfoView : public QMBUIBaseHQView,
                         public QMBWebInfoList,
                         public platform::UITableViewDataSource,
                         public platform::UITableViewDelegate {
public:
    static constexpr const char* kSettingSection = "StockWebInfo";
    static constexpr const char* kSettingServer = "ServerURL";
    static constexpr const char* kListPage = "titles.php?catid=14";
    static constexpr const char* kTextPage = "infos.php?itemid=";
    static constexpr double kTitleHeight = 36;
    static constexpr double kLoadDelay = 0.01;
    static constexpr double kFetchSeconds = 15;
    static constexpr int kTitleImageTag = 4369;
    static constexpr const char* kCellIdentifier = "CellIdentifier";

    using TextCompletion = std::function<void(const std::optional<std::string>& text)>;

    QMBUIWebInfoView() = default;
    ~QMBUIWebInfoView() override;

    // No title, the list and text addresses on the configured server, no delegate.
    void InitData();
    void initWithFrame(CGRect frame) override;
    // The base's, then the title bar and the table for the new size.
    void setFrame(CGRect frame) override;
    // The title bar (36 high) and the table below it, made once, framed each time.
    void LoadTableView(CGRect rect);
    void setWebTitle(const std::optional<std::string>& title) override;
    const std::string& webTitle() const override { return m_webTitle; }

    // Fetches the address as text under the overlay; the completion gets
    // the text, "" at once for an address that is not http(s), none when
    // the fetch failed (refused, an error status, the time-out, the
    // overlay's cancel). A newer fetch of the same kind abandons this one.
    // Answers the request's id, 0 when it completed at once.
    platform::HttpRequestId RequestURLData(const std::string& url, TextCompletion completion);
    // One piece of the list page as an item, or none.
    static std::shared_ptr<QMBWebInfoData> CreateWebInfoData(const std::string& text);
    // The item as an HTML page; empty for none.
    static std::string CreateHTMLData(const QMBWebInfoData* pData);
    // Keeps the stock and loads the list 0.01 s later.
    void RequestData(const StockUserInfo* pStock) override;
    // Empties the list and fetches it again.
    void LoadURLRequest();

    int numberOfSectionsInTableView(platform::UITableView* tableView) override;
    double heightForRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;

    // Fetches the item's text and shows it (delegate or alert).
    void RequestContentText(const std::shared_ptr<QMBWebInfoData>& pData);

    // The overlay's cancel also abandons the fetch under it.
    void OnDealCancel() override;

    void setWebInfoDelegate(QMBUIWebInfoViewDelegate* pDelegate) override { m_pDelegate = pDelegate; }
    QMBUIWebInfoViewDelegate* delegate() const { return m_pDelegate.get(); }
    platform::UILabel* webTitleView() const { return m_titleView.get(); }
    platform::UITableView* tvWebInfoView() const { return m_table.get(); }
    const std::vector<std::shared_ptr<QMBWebInfoData>>& ayWebInfoData() const { return m_items; }

    std::string webURLString;
    std::string webTextURLString;
    std::int32_t m_nSelectIndex = -1;

private:
    // Drops the fetch of the id (no completion) and clears the id.
    void abandon(platform::HttpRequestId& id);
    void showContent(const QMBWebInfoData& chosen, const std::string& content);

    std::string m_webTitle;
    platform::Weak<QMBUIWebInfoViewDelegate> m_pDelegate;
    std::shared_ptr<platform::UILabel> m_titleView;
    std::shared_ptr<platform::UIImageView> m_titleImage;
    std::shared_ptr<platform::UITableView> m_table;
    std::vector<std::shared_ptr<QMBWebInfoData>> m_items;
    platform::Timer m_loadTimer;
    platform::HttpRequestId m_listRequest = 0;
    platform::HttpRequestId m_textRequest = 0;
    std::map<platform::HttpRequestId, TextCompletion> m_pending;
    platform::Lifetime m_life;
};

// The server base address of the lists from the settings (with a closing
// "/"), or empty when the settings name none.
std::string QMBWebInfoServer();
