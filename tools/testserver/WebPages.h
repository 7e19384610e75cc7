#pragma once
// The web pages of the information tab: the pages the bundled settings'
// "WebInfoList" names and the advertisement page, served to GETs under
// "/webinfo/", and the firm's mobile web site ("MobileWebSite") under
// "/site/". The pages link to one another (one link opens a new window),
// so that following links can be seen. Test data of the loopback server only.
#include "StockWebPages.h"
#include "TestServer.h"

#include <memory>
#include <string>
#include <vector>

namespace testserver {

namespace web {

inline constexpr char kFolder[] = "/webinfo/";
inline constexpr char kAdPage[] = "/webinfo/ad.html";
inline constexpr char kSitePage[] = "/site/index.html";
// The fund shop's fund page on the firm's web site.
inline constexpr char kFundPage[] = "/vqzq/jjzl/index.jsp";
inline constexpr char kFundPageTitle[] = "基金资料";
std::string fundPageHtml();

// One page: its path and title.
struct PageEntry {
    std::string path;
    std::string title;
};
// Every page served, the advertisement page last.
const std::vector<PageEntry>& pages();
// The answer to a GET of the target (path and query): the page, or 404;
// the stock pages' answers (StockWebPages.h) with their controls.
WebAnswer answer(const std::string& target, WebControls* controls = nullptr);

}  // namespace web

// Also serves the stock page's web lists (StockWebPages.h); the controls
// script their mishaps.
std::shared_ptr<WebControls> installWebPages(TestServer& server);

}  // namespace testserver
