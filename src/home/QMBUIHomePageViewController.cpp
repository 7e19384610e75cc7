#include "home/QMBUIHomePageViewController.h"

#include "core/FirmSites.h"
#include "core/QMBServerListDeal.h"
#include "home/QMBUIHomePageLeftView.h"
#include "news/QMBJumpToZXMenuSite.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "platform/ui/UIView.h"

std::unique_ptr<QMBFixedZXMap> g_dicFixedZXMap;

namespace {

// Kinds of the table's rows.
constexpr std::int32_t kNews = 0, kWebAddress = 1, kWebPath = 2, kStatement = 3, kOrderCentre = 4, kBranchMap = 6;
// Where a web row's address comes from: nothing (the child site is the
// whole text) or one of the site settings.
enum class Site { None, StockSearch, InvestSchool, AssetManage };

struct FixedRow {
    const char* title;
    std::int32_t kind;
    const char* parent;
    const char* child;
    const char* vqid;  // "" for none
    Site site = Site::None;
};

// The home menu table in the order its rows are added. Rows 2 to 5 are the
// own-stock variants of the held-stock rows; a trailing blank keeps their
// titles apart.
constexpr FixedRow kFixedRows[] = {
    {"自选股资讯", kNews, "zixuan1000", "", ""},
    {"公司公告 ", kNews, "zixuan1000", "zixuan10001", "1003"},
    {"新闻信息 ", kNews, "zixuan1000", "zixuan10002", "1004"},
    {"公司研究 ", kNews, "zixuan1000", "zixuan10004", "2003"},
    {"行业研究 ", kNews, "zixuan1000", "zixuan10005", "2004"},
    {"持仓股资讯", kNews, "chicang1000", "", ""},
    {"公司公告", kNews, "chicang1000", "chicang10001", "1001"},
    {"新闻信息", kNews, "chicang1000", "chicang10002", "1002"},
    {"公司研究", kNews, "chicang1000", "chicang10004", "2001"},
    {"行业研究", kNews, "chicang1000", "chicang10005", "2002"},
    {"汀盈1号", kNews, "D", "D0", "3122"},
    {"汀盈2号", kNews, "D", "D1", "3123"},
    {"投资晨报", kNews, "8", "80", "1005"},
    {"收盘综述", kNews, "8", "81", "1006"},
    {"今日提示", kNews, "2", "20", "1029"},
    {"今日公告", kNews, "2", "21", "1030"},
    {"新股提示", kNews, "2", "22", "1031"},
    {"策略周报", kNews, "8", "82", "1007"},
    {"临时策略报告", kNews, "8", "83", "2006"},
    {"宏观专题报告", kNews, "8", "84", "1008"},
    {"汀衡1号", kNews, "7", "70", "1010"},
    {"汀衡2号", kNews, "7", "71", "2007"},
    {"汀衡3号", kNews, "7", "72", "2008"},
    {"基金周报", kNews, "7", "73", "1011"},
    {"岚舟人生理财月刊", kNews, "9", "90", "1014"},
    {"财讯精选", kNews, "1", "10", "1016"},
    {"热点聚焦", kNews, "1", "11", "1028"},
    {"金融谍报在线", kNews, "1", "12", "2015"},
    {"高层决策参考", kNews, "3", "30", "4001"},
    {"首席证券内参", kNews, "3", "31", "3005"},
    {"中国首席财经", kNews, "3", "32", "2011"},
    {"金融机构内参", kNews, "3", "33", "2012"},
    {"每日A股参考", kNews, "3", "34", "1015"},
    {"首席银行内参", kNews, "3", "35", "2013"},
    {"证券特情资讯", kNews, "4", "40", "2014"},
    {"趋势策略资讯", kNews, "4", "41", "1017"},
    {"个股精选资讯", kNews, "4", "42", "3006"},
    {"板块联动资讯", kNews, "4", "43", "1018"},
    {"环球财经资讯", kNews, "5", "50", "1019"},
    {"每日国际参考", kNews, "5", "51", "1020"},
    {"香港股市参考", kNews, "5", "52", "1021"},
    {"点睛周刊", kNews, "6", "60", "1032"},
    {"首席证券周刊", kNews, "6", "61", "3009"},
    {"首席财经周刊", kNews, "6", "62", "2017"},
    {"个股透视", kNews, "A", "A0", "2005"},
    {"个股全搜索", kWebAddress, "A1", "/StockInfo/SOSite/index.html", "1022", Site::StockSearch},
    {"大行研报搜索", kWebAddress, "A2", "/StockInfo/report.htm", "3007", Site::StockSearch},
    {"最近营业部", kBranchMap, "A2", "", "3007"},
    {"查看电子账单", kStatement, "A3", "A30", "3002"},
    {"设置账单参数", kWebPath, "A3", "/do/main/mysetting?rType=jsp&", ""},
    {"岚舟投资学苑", kWebAddress, "CO", "/customize/nwc_755_newvlms_default/login/login.aspx", "3010",
     Site::InvestSchool},
    {"资产管理主页", kWebAddress, "资产管理主页", "/vqzqs/index.htm", "", Site::AssetManage},
    {"岚舟币计划", kWebPath, "岚舟币介绍", "/do/main/static/lzindex?", ""},
    {"岚舟币获取", kWebPath, "岚舟币介绍", "/do/main/static/lzgain?", ""},
    {"兑换流程", kWebPath, "岚舟币介绍", "/do/main/static/lzchange?", ""},
    {"免责条款", kWebPath, "岚舟币介绍", "/do/main/static/lzterm?", ""},
    {"短信服务兑换", kWebPath, "岚舟币兑换", "/do/main/messageproduct?", ""},
    {"短信服务", kWebPath, "我兑换的服务", "/do/main/messageproduct_mine?", ""},
    {"我的岚舟币", kWebPath, "我的岚舟币", "/do/main/mycurrency?", ""},
    {"帮助指南", kWebPath, "帮助指南", "/do/main/static/lzhelp?", ""},
    {"服务介绍", kOrderCentre, "0x0100", "0x0100", ""},
    {"汀舸服务定制", kOrderCentre, "0x0200", "0x0201", ""},
    {"汀罗服务定制", kOrderCentre, "0x0200", "0x0202", ""},
    {"汀萌服务定制", kOrderCentre, "0x0200", "0x0203", ""},
    {"汀策服务定制", kOrderCentre, "0x0200", "0x0204", ""},
    {"岚舟俱乐部", kOrderCentre, "0x0200", "0x0205", ""},
    {"服务组合定制", kOrderCentre, "0x0300", "0x0300", ""},
    {"策略类", kOrderCentre, "0x0400", "0x0401", ""},
    {"组合类", kOrderCentre, "0x0400", "0x0402", ""},
    {"资讯类", kOrderCentre, "0x0400", "0x0403", ""},
    {"工具类", kOrderCentre, "0x0400", "0x0404", ""},
    {"短信类", kOrderCentre, "0x0400", "0x0405", ""},
    {"服务类", kOrderCentre, "0x0400", "0x0406", ""},
    {"我定制的服务", kOrderCentre, "0x0500", "0x0500", ""},
    {"我预约的服务", kOrderCentre, "0x0600", "0x0600", ""},
    {"我适合的产品", kWebPath, "我适合的产品", "/do/main/riskproducts?", ""},
    {"重新测试", kWebPath, "重新测试", "/do/main/survey?rType=jsp&", ""},
    {"兑换礼品", kWebPath, "兑换礼品", "/do/main/messageproduct?", ""},
};
static_assert(std::size(kFixedRows) == 78);

std::string siteSetting(Site site) {
    const FirmSites sites = FirmSites::Current();
    switch (site) {
        case Site::None: return {};
        case Site::StockSearch: return sites.stockSearchSite;
        case Site::InvestSchool: return sites.investSchoolSite;
        case Site::AssetManage: return sites.assetManageSite;
    }
    return {};
}

// Page heights and the left panel's place (x, y, width, height in points).
constexpr CGRect kLeftLandscape{{0, 100}, {199, 655}};
constexpr CGRect kLeftPortrait{{0, 739}, {768, 272}};
constexpr std::int32_t kLandscape = 3;

}  // namespace

void ResetHomePageGlobals() { g_dicFixedZXMap.reset(); }

QMBUIHomePageViewController::QMBUIHomePageViewController() = default;
QMBUIHomePageViewController::~QMBUIHomePageViewController() = default;

bool QMBUIHomePageViewController::ResetFixedZXMap() {
    if (!g_dicFixedZXMap) g_dicFixedZXMap = std::make_unique<QMBFixedZXMap>();
    g_dicFixedZXMap->RemoveAll();
    for (const FixedRow& row : kFixedRows) {
        const std::string child = siteSetting(row.site) + row.child;
        g_dicFixedZXMap->Set(row.title, QMBJumpToZXMenuSite::GetJumpMenuSite(row.kind, row.parent, child, row.vqid));
    }
    return g_dicFixedZXMap->Count() > 0;
}

std::shared_ptr<QMBJumpToZXMenuSite> QMBUIHomePageViewController::GetFixedZXMapObj(const std::string& title) {
    if (!g_dicFixedZXMap || g_dicFixedZXMap->Count() == 0 || title.empty()) return nullptr;
    return g_dicFixedZXMap->Get(title);
}

CGRect QMBUIHomePageViewController::LeftViewRect(std::int32_t orientation) {
    return orientation == 1 || orientation == 2 ? kLeftPortrait : kLeftLandscape;
}

void QMBUIHomePageViewController::viewDidLoad() {
    QMBMyTimerViewController::viewDidLoad();
    const CGRect bounds = view()->bounds();
    const std::int32_t orientation = bounds.size.height > bounds.size.width ? 1 : kLandscape;
    leftView = platform::New<QMBUIHomePageLeftView>(LeftViewRect(orientation));
    leftView->interfaceOrientation = orientation;
    leftView->delegate = this;
    view()->addSubview(leftView);
    ResetFixedZXMap();
    zxJumper = std::make_unique<QMBJumpToZXZhongXin>();
}

void QMBUIHomePageViewController::viewWillAppear(bool animated) {
    QMBMyTimerViewController::viewWillAppear(animated);
    if (platform::UINavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
}

void QMBUIHomePageViewController::viewDidAppear(bool animated) {
    QMBMyTimerViewController::viewDidAppear(animated);
    if (leftView) leftView->viewDidAppear(animated);
}

void QMBUIHomePageViewController::viewDidDisappear(bool animated) {
    QMBMyTimerViewController::viewDidDisappear(animated);
    if (leftView && QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK)) leftView->viewDidDisappear(animated);
}
