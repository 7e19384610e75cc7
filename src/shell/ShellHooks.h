#pragma once
// What the shell asks of the subsystems above it (login, trading, bank
// transfers, news, chat, home), whose classes it cannot name: they install
// their part here at start-up (each subsystem's Install...ShellHooks), and the
// shell calls what is installed. Missing hooks leave their step out: no page
// of that kind is made, no object created, no class recognised.
#include "platform/CGGeometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class UIView;
class UIViewController;
}  // namespace platform
class QMBPageInfoItem;
class QMBUIBaseView;
class QMBQuoteView;
class QMBUIBaseHQView;
class VantleAppDelegate;
struct StockUserInfo;

using ShellPage = std::shared_ptr<platform::UIViewController>;

struct ShellHooks {
    // The launch login screen, with the application delegate as its delegate.
    std::function<ShellPage(VantleAppDelegate* pDelegate)> makeLaunchViewController;
    // The speed test of the first launch.
    std::function<ShellPage()> makeFirstSpeedTestViewController;

    // The tab pages by page id (pageid:: in shell/PageIds.h): the root page of
    // the tab for the page item.
    std::map<std::uint32_t, std::function<ShellPage(const QMBPageInfoItem& item)>> makeTabPage;

    // The page factory by interface file name (pagename:: in shell/PageIds.h):
    // the pages the dispatcher opens. A name without a maker is a page not built yet.
    std::map<std::string, std::function<ShellPage()>> makePage;
    // The order panel in the frame (a QMBUIBaseBuySaleView, a QMBOrderPanel).
    std::function<std::shared_ptr<QMBUIBaseView>(CGRect frame)> makeOrderPanel;
    // The trading workspace's page factory: the trade screen of the page id
    // in the frame, with its page type set; none for an id it does not make.
    std::function<std::shared_ptr<QMBUIBaseView>(std::uint32_t nPageID, CGRect frame)> makeTradeScreen;
    // Whether a pop-over over the trading workspace, while the trade page
    // nPageType is shown, takes the fixed trade pop-over size.
    std::function<bool(std::int32_t nPageType)> takesTradePopoverSize;
    // The trading workspace's mini chart: the quote view of the page type (21
    // the K-line view, 22 the time-share view) with its window made over the
    // rectangle, not yet on the quote connection; none for another type.
    std::function<std::shared_ptr<QMBUIBaseHQView>(int nPageType, CGRect frame)> makeTradeChart;
    // A new record of the fixed default security of the quote pages.
    std::function<std::unique_ptr<StockUserInfo>()> fixedStockUserInfo;
    // The intraday information list of the single-stock page in the frame
    // (a QMBUIStockInfoView, a QMBStockInfoList).
    std::function<std::shared_ptr<platform::UIView>(CGRect frame)> makeStockInfoList;
    // A web information list of the single-stock page in the frame (a
    // QMBUIWebInfoView, a QMBWebInfoList).
    std::function<std::shared_ptr<platform::UIView>(CGRect frame)> makeWebInfoList;
    // Shows the home page's information content dialog for the article id,
    // under the title (a QMBHomepageInfoContentDialog, which asks for it).
    std::function<void(const std::string& articleID, const std::string& title)> showInfoContentDialog;
    // The right button strip of the quote pages (a QMBUIRightChartView).
    std::function<std::shared_ptr<platform::UIView>()> makeRightChartView;
    // The process-wide bottom marquee strip in the rectangle (a QMBMarqueeStrip view).
    std::function<std::shared_ptr<platform::UIView>(CGRect rect)> makeScrollerNews;
    // The quote view on top of the page now shown, or none; without this hook
    // the top page's view when it is a QMBUIBaseHQView.
    std::function<QMBQuoteView*()> topQuoteView;
    // Tells the chat engine, when there is one, that the trade login changed.
    std::function<void(int nFlag)> chatTradeLoginOut;

    // Start-up objects, created in the global objects' fixed order: the chat
    // contact list, and the two bank-transfer models.
    std::function<void()> createChatContactList;
    std::function<void()> createBankTransferModels;

    // The page id that a tab's root page other than an iPad page stands for
    // (the chat split page for the chat page), so its tab is gated as that
    // page's; none for any other page.
    std::function<std::optional<std::uint32_t>(const platform::UIViewController* pPage)> pageTypeOfPage;
    // Whether the page is the edition home page.
    std::function<bool(const platform::UIViewController* pPage)> isHomePage;
    // When the page is the video page, pauses its film and answers true.
    std::function<bool(platform::UIViewController* pPage)> pauseVideoPage;
    // The name the login's table of account kinds gives a kind's code
    // ("上海A股" for "SHACCOUNT"); none for a code it does not hold.
    std::function<std::optional<std::string>(std::string_view code)> accountKindName;

    // Each puts the process-wide objects of a subsystem back as a new
    // process has them; run first by the shell's part of ResetGlobalObjects.
    std::vector<std::function<void()>> resetGlobals;
};

ShellHooks& GetShellHooks();

// A page of the factory by its interface file name; none while that page is
// not built.
ShellPage MakeNamedShellPage(const std::string& name);
