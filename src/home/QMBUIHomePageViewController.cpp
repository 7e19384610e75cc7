/*
 * Keeps the home page's panels in place and turns a tapped menu title into an action. Page
 * rectangles are copied from constants into position fields, which layoutViews and the three slide
 * methods turn into frames; the slides also track what is hidden in the is...Hidden flags. Titles
 * reach DealMenu, which finds the row in the global table, may swap its column, and acts on the
 * row's kind. viewDidLoad must run before a slide or a menu has anything to work on, since it
 * builds the panels, the toggles and the table. The login record is shared too: web addresses and
 * the ordering centre read it at the moment of use.
 */
#include "home/QMBUIHomePageViewController.h"

#include "core/FirmSites.h"
#include "core/QMBServerListDeal.h"
#include "home/QMBUIHomePageLeftView.h"
#include "news/QMBJumpToZXMenuSite.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBStringFunctions.h"
#include "home/QMBHomePageDZDPromptDlg.h"
#include "home/QMBHomepageInfoContentDialog.h"
#include "home/QMBHomepageTopMenuView.h"
#include "home/QMBUIHomePageCenterView.h"
#include "home/QMBUIHomePageTopView.h"
#include "news/QMBImforItem.h"
#include "news/QMBInfoPrivilegeData.h"
#include "home/ordercenter/VQPLUserInfo.h"
#include "platform/Paths.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIView.h"
#include "shell/ShellGlobals.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

std::unique_ptr<QMBFixedZXMap> g_dicFixedZXMap;

namespace {

// Kinds of the table's rows.
constexpr std::int32_t kNone = -1, kNews = 0, kWebAddress = 1, kWebPath = 2, kStatement = 3, kOrderCentre = 4,
                       kNothing = 5, kBranchMap = 6, kFundColumn = 7;
// Where a web row's address comes from: nothing (the child site is the
// whole text) or one of the site settings.
enum class Site { None, StockSearch, InvestSchool, AssetManage };

// The title is the lookup key, so it must match the menu text exactly. What child means depends on
// the kind: a news site code, a web path, or a page id in hexadecimal text. Rows that leave out
// the last field get Site::None and so no prefix.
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
// titles apart. The ordering-centre rows carry the centre's page id of the
// same title.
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
    {"汀舸服务定制", kOrderCentre, "0x0300", "0x0301", ""},
    {"汀罗服务定制", kOrderCentre, "0x0300", "0x0302", ""},
    {"汀萌服务定制", kOrderCentre, "0x0300", "0x0303", ""},
    {"汀策服务定制", kOrderCentre, "0x0300", "0x0304", ""},
    {"岚舟俱乐部", kOrderCentre, "0x0300", "0x0305", ""},
    {"服务组合定制", kOrderCentre, "0x0400", "0x0400", ""},
    {"策略类", kOrderCentre, "0x0500", "0x0501", ""},
    {"组合类", kOrderCentre, "0x0500", "0x0502", ""},
    {"资讯类", kOrderCentre, "0x0500", "0x0503", ""},
    {"工具类", kOrderCentre, "0x0500", "0x0504", ""},
    {"短信类", kOrderCentre, "0x0500", "0x0505", ""},
    {"服务类", kOrderCentre, "0x0500", "0x0506", ""},
    {"我定制的服务", kOrderCentre, "0x0600", "0x0600", ""},
    {"我预约的服务", kOrderCentre, "0x0700", "0x0700", ""},
    {"我适合的产品", kWebPath, "我适合的产品", "/do/main/riskproducts?", ""},
    {"重新测试", kWebPath, "重新测试", "/do/main/survey?rType=jsp&", ""},
    {"兑换礼品", kWebPath, "兑换礼品", "/do/main/messageproduct?", ""},
};
// A row added or removed must change this number as well. The check counts rows only; it does not
// notice two rows with the same title.
static_assert(std::size(kFixedRows) == 78);

// Reads the settings afresh on each call, yet ResetFixedZXMap stores the result inside the rows. A
// site setting that changes later therefore reaches the menu only after the table is filled again.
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

// The drop-down lists: per top-bar title, per first-level entry its title
// and its second-level titles.
struct TopMenu {
    // Must equal the top bar's button title character for character, because TopMenuList compares
    // the two strings.
    const char* title;
    std::vector<std::vector<std::string>> entries;
};

// Built once, on the first call, and then shared. An entry with one title, such as "财讯精选", is
// itself a command; in longer entries the first title is the heading of the ones after it. Each
// command needs a row of the same title in kFixedRows, otherwise DealMenu answers the tap with
// kInvalidItem. Headings such as "每日视点" have no row.
const std::vector<TopMenu>& topMenus() {
    static const std::vector<TopMenu> menus = {
        {"朔禾研究",
         {{"岚舟·汀盈", "汀盈1号", "汀盈2号"},
          {"每日视点", "投资晨报", "收盘综述"},
          {"朔禾策略", "策略周报", "临时策略报告", "宏观专题报告"},
          {"朔禾投资组合", "汀衡1号", "汀衡2号", "汀衡3号", "基金周报"}}},
        {"资讯中心",
         {{"持仓股资讯", "公司公告", "新闻信息", "公司研究", "行业研究"},
          {"自选股资讯", "公司公告", "新闻信息", "公司研究", "行业研究"},
          {"交易备忘", "今日提示", "今日公告", "新股提示"},
          {"财讯精选"},
          {"热点聚焦"},
          {"金融谍报在线"},
          {"高层内参", "首席证券内参", "中国首席财经", "每日A股参考", "金融机构内参", "高层决策参考", "首席银行内参"},
          {"证券特情", "证券特情资讯", "趋势策略资讯", "个股精选资讯", "板块联动资讯"},
          {"国际资讯", "环球财经资讯", "每日国际参考", "香港股市参考"},
          {"精华周刊", "点睛周刊", "首席证券周刊", "首席财经周刊"}}},
        {"投资工具",
         {{"电子账单", "查看电子账单", "设置账单参数"},
          {"个股透视"},
          {"个股全搜索"},
          {"大行研报搜索"},
          {"其它工具", "最近营业部"}}},
        {"投资学堂", {{"岚舟投资学苑"}}},
        {"资产管理", {{"资产管理主页"}}},
        {"岚舟商城",
         {{"岚舟币介绍", "岚舟币计划", "岚舟币获取", "兑换流程", "免责条款"},
          {"岚舟币兑换", "短信服务兑换"},
          {"我兑换的服务", "短信服务"},
          {"我的岚舟币"},
          {"帮助指南"}}},
        {"定制中心",
         {{"服务介绍"},
          {"服务套餐定制", "汀舸服务定制", "汀罗服务定制", "汀萌服务定制", "汀策服务定制", "岚舟俱乐部"},
          {"服务组合定制"},
          {"单项服务定制", "策略类", "组合类", "资讯类", "工具类", "短信类", "服务类"},
          {"我定制的服务"},
          {"我预约的服务"}}},
    };
    return menus;
}

// The news titles that exist for both columns.
bool isColumnNewsTitle(const std::string& title) {
    // The own-stock rows with a trailing blank do not match here, so ChicangAndZiXuan hands them
    // back as they are.
    return title == "公司公告" || title == "新闻信息" || title == "公司研究" || title == "行业研究";
}

// Page and panel rectangles (x, y, width, height in points).
struct HomeRects {
    double pageWidth, pageHeight;
    CGRect top, centre, left, branchMap;
    double topToggleX;
};
constexpr HomeRects kPortraitRects{768, 1011, {{0, 0}, {768, 120}}, {{0, 120}, {768, 619}},
                                   {{0, 739}, {768, 272}}, {{0, 120}, {768, 891}}, 368};
constexpr HomeRects kLandscapeRects{1024, 755, {{0, 0}, {1024, 100}}, {{199, 100}, {825, 655}},
                                    {{0, 100}, {199, 655}}, {{0, 100}, {1024, 655}}, 316};
constexpr double kToggleLong = 36, kToggleShort = 20;
// The ordering centre's package search (the no-rights dialog's order button).
constexpr int kPackageSearchMenuId = 0x700;
// A branch list cached in the Documents folder by earlier versions; the
// bundled one is the list.
constexpr const char* kCachedBranchFile = "BusinessDepInfo1.xml";
constexpr const char* kCachedBranchFileDeleted = "============本地缓存的营业部配置文件已经删除！============";
constexpr double kLeftToggleY = 234, kBottomToggleX = 368;
// A hidden bottom strip leaves this much of the left panel in view.
constexpr double kBottomStripKept = 70;
// The extra height the centre takes while the bottom strip is hidden.
constexpr double kBottomHiddenExtra = 221;

// Login fields are fixed-size character arrays. strnlen stops at the array's end, so a field
// filled to its last byte, with no terminating zero, is still read within its bounds.
std::string loginText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }
// A macro because sizeof has to see the array member itself; passed to a function, the field would
// decay to a pointer and its size would be lost.
#define QMB_LOGIN_TEXT(name) loginText(loginData.name, sizeof(loginData.name))

}  // namespace


// Afterwards GetFixedZXMapObj returns null for every title until ResetFixedZXMap makes the table
// again.
void ResetHomePageGlobals() {
    g_dicFixedZXMap.reset();
    g_dataDictionary.reset();
}

// Clears the whole login record. The static WebPathAddress reads the same record, so it does not
// belong to one page: making a page wipes the values for all its readers, and they must be filled
// in after this.
QMBUIHomePageViewController::QMBUIHomePageViewController() {
    std::memset(&loginData, 0, sizeof(loginData));
    ordercenterVC = std::make_shared<VQPLOrderCenterViewController>();
}
QMBUIHomePageViewController::~QMBUIHomePageViewController() = default;

bool QMBUIHomePageViewController::ResetFixedZXMap() {
    if (!g_dicFixedZXMap) g_dicFixedZXMap = std::make_unique<QMBFixedZXMap>();
    g_dicFixedZXMap->RemoveAll();
    for (const FixedRow& row : kFixedRows) {
        // With Site::None the prefix is empty and the child stays as written, for example
        // "zixuan10001". With a site the setting comes first and the path follows. If the setting
        // is empty only the bare path is stored, which DealMenu recognises by the missing "http"
        // and does not open.
        const std::string child = siteSetting(row.site) + row.child;
        g_dicFixedZXMap->Set(row.title, QMBJumpToZXMenuSite::GetJumpMenuSite(row.kind, row.parent, child, row.vqid));
    }
    return g_dicFixedZXMap->Count() > 0;
}

std::shared_ptr<QMBJumpToZXMenuSite> QMBUIHomePageViewController::GetFixedZXMapObj(const std::string& title) {
    if (!g_dicFixedZXMap || g_dicFixedZXMap->Count() == 0 || title.empty()) return nullptr;
    return g_dicFixedZXMap->Get(title);
}

std::vector<std::vector<std::string>> QMBUIHomePageViewController::TopMenuList(const std::string& title) {
    for (const TopMenu& menu : topMenus())
        if (title == menu.title) return menu.entries;
    return {};
}

// The drop-down shows the same four news titles under both columns, and the plain title finds the
// held-stock row. For "公司公告" under "自选股资讯", parent "chicang1000" becomes "zixuan1000" and child
// "chicang10001" becomes "zixuan10001". Only these two strings are rewritten. A null row passes
// straight through, so the caller still has to check for it.
std::shared_ptr<QMBJumpToZXMenuSite> QMBUIHomePageViewController::ChicangAndZiXuan(
    const std::string& title, const std::string& column, const std::shared_ptr<QMBJumpToZXMenuSite>& row) {
    if (!row || !isColumnNewsTitle(title)) return row;
    std::string from, to;
    if (column == "自选股资讯") {
        from = "chicang", to = "zixuan";
    } else if (column == "持仓股资讯") {
        from = "zixuan", to = "chicang";
    } else {
        return row;
    }
    auto copy = std::make_shared<QMBJumpToZXMenuSite>(*row);
    copy->parentSite = QMBReplaceAll(copy->parentSite, from, to);
    copy->childSite = QMBReplaceAll(copy->childSite, from, to);
    return copy;
}

// Static, so it needs no page, but it takes the customer's values from the login record at the
// time of the call. The table therefore stores only the path, and DealMenu builds the address anew
// for each tap.
std::string QMBUIHomePageViewController::WebPathAddress(const std::string& path) {
    return FirmAddress::Build(FirmSites::Current(), FirmSite::Web, path,
                              {{"callid", "ZZ"},
                               {"acctype", QMB_LOGIN_TEXT(accountKind)},
                               {"custid", QMB_LOGIN_TEXT(userCode)},
                               {"operway", "d"},
                               {"orgid", QMB_LOGIN_TEXT(khBranch)},
                               {"token", QMB_LOGIN_TEXT(osKey), true}});
}

// ---- life cycle ----

std::int32_t QMBUIHomePageViewController::CurrentOrientation() {
    const CGRect bounds = view()->bounds();
    // A square view counts as landscape, since only a strictly greater height gives 1.
    return bounds.size.height > bounds.size.width ? 1 : 3;
}

void QMBUIHomePageViewController::setToggleImage(platform::UIButton* button, const char* image) {
    if (button) button->setImage(platform::UIImage::imageNamed(image), platform::UIControlStateNormal);
}

void QMBUIHomePageViewController::viewDidLoad() {
    QMBMyTimerViewController::viewDidLoad();
    view()->setBackgroundColor(platform::UIColor::colorWithRed(0.93, 0.91, 0.86, 1));
    // The position fields must be filled before the panels are made, because the frames below are
    // taken from them. The panels and toggles are still null at this point, and the method skips
    // them.
    initPositionsWithInterfaceOrientation(CurrentOrientation());
    leftView = platform::New<QMBUIHomePageLeftView>(CGRect{{leftX, leftY}, {leftWidth, leftHeight}});
    centerView = platform::New<QMBUIHomePageCenterView>(CGRect{});
    topView = platform::New<QMBUIHomePageTopView>(CGRect{});
    // Orientation and delegate are set before the real frames. The top bar creates and lays out
    // its subviews inside setFrame, so it has to know the orientation by then.
    for (QMBHomePageView* panel : {static_cast<QMBHomePageView*>(leftView.get()), static_cast<QMBHomePageView*>(centerView.get()),
                                   static_cast<QMBHomePageView*>(topView.get())}) {
        panel->interfaceOrientation = interfaceOrientation;
        panel->delegate = this;
    }
    leftView->setFrame({{leftX, leftY}, {leftWidth, leftHeight}});
    centerView->setFrame({{centerX, centerY}, {centerWidth, centerHeight}});
    topView->setFrame({{topX, topY}, {topWidth, topHeight}});
    view()->addSubview(leftView);
    view()->addSubview(centerView);
    view()->addSubview(topView);
    centerView->setSubviewsDelegate(this);

    auto line = platform::New<platform::UIView>(CGRect{{0, 0}, {rootViewWidth, 1}});
    line->setBackgroundColor(platform::UIColor::darkGrayColor());
    centerView->addSubview(line);

    // The toggles are children of the centre panel, so their frames are in its coordinates and
    // they travel with it during a slide. The button's action is a member function of this page.
    auto makeToggle = [this](CGRect frame, const char* image, void (QMBUIHomePageViewController::*action)()) {
        auto button = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
        button->setFrame(frame);
        setToggleImage(button.get(), image);
        button->addTarget(this, action, platform::UIControlEventTouchUpInside);
        centerView->addSubview(button);
        return button;
    };
    hiddenTopBtn = makeToggle({{topHiddenBtnX, 0}, {kToggleLong, kToggleShort}}, "QMBHomepageDragUpBtn.png",
                              &QMBUIHomePageViewController::hideTopView);
    hiddenLeftBtn = makeToggle({{0, kLeftToggleY}, {kToggleShort, kToggleLong}}, "QMBHomepageDragLeftBtn.png",
                               &QMBUIHomePageViewController::hideLeftView);
    hiddenBottomBtn = makeToggle({{kBottomToggleX, centerHeight - kToggleShort}, {kToggleLong, kToggleShort}},
                                 "QMBHomepageBottonDragDown.png", &QMBUIHomePageViewController::hideBottomView);
    // The second call is needed because the toggles did not exist during the first one. It hides
    // the left toggle in portrait and the bottom toggle in landscape.
    initPositionsWithInterfaceOrientation(interfaceOrientation);

    ResetFixedZXMap();
    zxJumper = std::make_unique<QMBJumpToZXZhongXin>();

    zjyybView = MakeZjyybSubView(view(), this);
    zjyybView->setFrame({{zjyybViewX, zjyybViewY}, {zjyybViewWidth, zjyybViewHeight}});
}

// Fills the fields, switches the toggles' visibility and passes the orientation to the panels, but
// moves no panel itself; layoutViews has to follow for the new rectangles to show. Values 1 and 2
// are the portrait orientations, and any other value takes the landscape rectangles.
void QMBUIHomePageViewController::initPositionsWithInterfaceOrientation(std::int32_t orientation) {
    interfaceOrientation = orientation;
    const bool portrait = orientation == 1 || orientation == 2;
    const HomeRects& r = portrait ? kPortraitRects : kLandscapeRects;
    rootViewWidth = r.pageWidth, rootViewHeight = r.pageHeight;
    topX = r.top.origin.x, topY = r.top.origin.y, topWidth = r.top.size.width, topHeight = r.top.size.height;
    leftX = r.left.origin.x, leftY = r.left.origin.y, leftWidth = r.left.size.width, leftHeight = r.left.size.height;
    centerX = r.centre.origin.x, centerY = r.centre.origin.y;
    centerWidth = r.centre.size.width, centerHeight = r.centre.size.height;
    zjyybViewX = r.branchMap.origin.x, zjyybViewY = r.branchMap.origin.y;
    zjyybViewWidth = r.branchMap.size.width, zjyybViewHeight = r.branchMap.size.height;
    topHiddenBtnX = r.topToggleX;
    if (hiddenLeftBtn) hiddenLeftBtn->setHidden(portrait);
    if (hiddenBottomBtn) hiddenBottomBtn->setHidden(!portrait);
    for (QMBHomePageView* panel : {static_cast<QMBHomePageView*>(leftView.get()), static_cast<QMBHomePageView*>(centerView.get()),
                                   static_cast<QMBHomePageView*>(topView.get())})
        if (panel) panel->setInterfaceOrientation(orientation);
}

void QMBUIHomePageViewController::layoutViews() {
    // topView stands for everything viewDidLoad makes: the other panels and the toggles are used
    // below without a check of their own. A rotation before the view is loaded ends here.
    if (!topView) return;
    topView->setFrame({{topX, topY}, {topWidth, topHeight}});
    leftView->setFrame({{leftX, leftY}, {leftWidth, leftHeight}});
    centerView->setFrame({{centerX, centerY}, {centerWidth, centerHeight}});
    hiddenBottomBtn->setFrame({{kBottomToggleX, centerHeight - kToggleShort}, {kToggleLong, kToggleShort}});
    // Subtracting centerX puts the toggle in the middle of the page, not of the centre panel. In
    // landscape (825 - 199 - 36) / 2 = 295; adding the panel's offset of 199 and half the button,
    // 18, gives 512, half of 1024.
    hiddenTopBtn->setFrame({{(centerWidth - centerX - kToggleLong) * 0.5, 0}, {kToggleLong, kToggleShort}});
    if (zjyybView) zjyybView->setFrame({{zjyybViewX, zjyybViewY}, {zjyybViewWidth, zjyybViewHeight}});
}

void QMBUIHomePageViewController::viewWillAppear(bool animated) {
    QMBMyTimerViewController::viewWillAppear(animated);
    if (platform::UINavigationController* nav = navigationController()) nav->setNavigationBarHidden(true);
}

void QMBUIHomePageViewController::viewDidAppear(bool animated) {
    QMBMyTimerViewController::viewDidAppear(animated);
    if (leftView) leftView->viewDidAppear(animated);
    if (centerView) centerView->viewDidAppear(animated);
    // The orientation is taken again from the view's bounds each time the page appears, so a turn
    // made while another page was in front is caught up with here.
    initPositionsWithInterfaceOrientation(CurrentOrientation());
    layoutViews();
}

void QMBUIHomePageViewController::viewDidDisappear(bool animated) {
    QMBMyTimerViewController::viewDidDisappear(animated);
    // Without a stock login the base class is still told, but the two panels are not.
    if (!QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK)) return;
    if (leftView) leftView->viewDidDisappear(animated);
    if (centerView) centerView->viewDidDisappear(animated);
}

void QMBUIHomePageViewController::willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                                           double duration) {
    QMBMyTimerViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
    initPositionsWithInterfaceOrientation(static_cast<std::int32_t>(orientation));
    layoutViews();
    // The ordering centre is made with the page, so it gets the rotation whether or not it is on
    // screen.
    if (ordercenterVC) ordercenterVC->willAnimateRotationToInterfaceOrientation(orientation, duration);
}

// ---- slides ----

void QMBUIHomePageViewController::slideDone() {
    // Top and bottom slides change the centre's height. While the left panel is hidden, the wide
    // layout has to be redone for the height the slide ended with.
    if (isLeftHidden && centerView) centerView->layoutWide(centerView->frame().size.height);
}

// Changes only y and height of frames read from the views, so the x and width set by hideLeftView
// survive. Hiding in portrait moves the centre from y 120 to 0 and grows it from 619 to 739,
// leaving its lower edge at 739.
void QMBUIHomePageViewController::hideTopView() {
    hideTopMenu();
    if (!topView) return;
    platform::UIView::beginAnimations(kSlideAnimation);
    platform::UIView::setAnimationDuration(kSlideSeconds);
    // The callback runs when the animation ends, by which time the page may be gone. The weak
    // reference then yields null and nothing is called.
    platform::Weak<QMBUIHomePageViewController> self(this);
    platform::UIView::setAnimationDidStop([self](const std::string&, bool) {
        if (auto* page = self.get()) page->slideDone();
    });
    // In landscape the left panel stands beside the centre and must move and grow with it, from y
    // 100 and height 655 to y 0 and height 755. In portrait it lies below the centre and stays
    // put.
    const bool landscape = rootViewWidth > 768;
    CGRect top = topView->frame(), centre = centerView->frame(), left = leftView->frame();
    if (!isTopHidden) {
        top.origin.y = -topHeight;
        centre.origin.y = centerY - topHeight;
        centre.size.height = centerHeight + topHeight;
        if (landscape) left.origin.y = leftY - topHeight, left.size.height = leftHeight + topHeight;
        setToggleImage(hiddenTopBtn.get(), "QMBHomepageDragdownBtn.png");
        isTopHidden = 1;
    } else {
        top.origin.y = 0;
        centre.origin.y = centerY;
        centre.size.height = centerHeight;
        if (landscape) left.origin.y = leftY, left.size.height = leftHeight;
        setToggleImage(hiddenTopBtn.get(), "QMBHomepageDragUpBtn.png");
        isTopHidden = 0;
    }
    if (isBottomHidden) centre.size.height += kBottomHiddenExtra;
    topView->setFrame(top);
    centerView->setFrame(centre);
    leftView->setFrame(left);
    CGRect bottom = hiddenBottomBtn->frame();
    // The toggle's y is relative to the centre panel, so it must follow each height change to stay
    // on the panel's lower edge.
    bottom.origin.y = centre.size.height - kToggleShort;
    hiddenBottomBtn->setFrame(bottom);
    platform::UIView::commitAnimations();
}

void QMBUIHomePageViewController::hideLeftView() {
    hideTopMenu();
    if (!leftView) return;
    platform::UIView::beginAnimations(kSlideAnimation);
    platform::UIView::setAnimationDuration(kSlideSeconds);
    // Needs no step at the end: the wide layout is done below, inside the animation block, because
    // the centre's final height is already known.
    platform::UIView::setAnimationDidStop(nullptr);
    CGRect left = leftView->frame(), centre = centerView->frame();
    if (!isLeftHidden) {
        // In landscape the left panel goes to x -199, while the centre moves from 199 to 0 and
        // widens from 825 to 1024. Both offsets use the same leftWidth, so the two panels stay
        // edge to edge.
        left.origin.x = -leftWidth;
        centre.origin.x = centerX - leftWidth;
        centre.size.width = centerWidth + leftWidth;
        setToggleImage(hiddenLeftBtn.get(), "QMBHomepageDragRightBtn.png");
        isLeftHidden = 1;
    } else {
        left.origin.x = leftX;
        centre.origin.x = centerX;
        centre.size.width = centerWidth;
        setToggleImage(hiddenLeftBtn.get(), "QMBHomepageDragLeftBtn.png");
        isLeftHidden = 0;
    }
    leftView->setFrame(left);
    centerView->setFrame(centre);
    // Uses the frame just set, not the fields. With the panel hidden, (1024 - 0 - 36) / 2 = 494,
    // which is the same spot on the page as 199 + 295 with it shown.
    hiddenTopBtn->setFrame({{(centre.size.width - centre.origin.x - kToggleLong) * 0.5, 0}, {kToggleLong, kToggleShort}});
    if (isLeftHidden) centerView->layoutWide(centre.size.height);
    platform::UIView::commitAnimations();
}

// In portrait the left panel is the strip at the bottom of the page, so this slides leftView down.
// The toggle for it is hidden in landscape.
void QMBUIHomePageViewController::hideBottomView() {
    hideTopMenu();
    if (!leftView) return;
    platform::UIView::beginAnimations(kSlideAnimation);
    platform::UIView::setAnimationDuration(kSlideSeconds);
    platform::Weak<QMBUIHomePageViewController> self(this);
    platform::UIView::setAnimationDidStop([self](const std::string&, bool) {
        if (auto* page = self.get()) page->slideDone();
    });
    CGRect left = leftView->frame(), centre = centerView->frame();
    if (!isBottomHidden) {
        // 272 - 70 = 202. It is added to the current frames, which keeps the height gained from a
        // hidden top bar. The strip moves to 739 + 202 = 941, and the centre ends there in both
        // cases: 120 + 821 with the bar, 0 + 941 without it.
        const double d = std::trunc(leftHeight - kBottomStripKept);
        left.origin.y += d;
        centre.size.height += d;
        setToggleImage(hiddenBottomBtn.get(), "QMBHomepageBottonDragUp.png");
        isBottomHidden = 1;
    } else {
        left.origin.y = leftY;
        // Height is worked out from the fields again, plus the bar's own height if it is hidden:
        // 619 + 120 = 739. Hiding changes only the bar's y, so its frame still gives the full
        // height.
        centre.size.height = centerHeight + (isTopHidden ? topView->frame().size.height : 0);
        setToggleImage(hiddenBottomBtn.get(), "QMBHomepageBottonDragDown.png");
        isBottomHidden = 0;
    }
    leftView->setFrame(left);
    centerView->setFrame(centre);
    CGRect bottom = hiddenBottomBtn->frame();
    bottom.origin.y = centre.size.height - kToggleShort;
    hiddenBottomBtn->setFrame(bottom);
    platform::UIView::commitAnimations();
}

// ---- delegate operations ----

void QMBUIHomePageViewController::showWebViewInCenterWith(const std::string& text) {
    if (centerView) centerView->showWebView(text);
    // The branch map covers the same area as the centre panel and would hide the web view.
    if (zjyybView) {
        zjyybView->setHidden(true);
        view()->sendSubviewToBack(zjyybView.get());
    }
}

// One menu view serves all seven buttons: hideTopMenu only takes it out of its parent, and the
// next call fills it with the new list and adds it again. It is brought to the front because it
// opens over the panels.
void QMBUIHomePageViewController::showTopMenu(CGPoint point, const std::string& title) {
    if (!topMenu) {
        topMenu = platform::New<QMBHomepageTopMenuView>(CGRect{});
        topMenu->delegate = this;
        topMenu->setMenuData(TopMenuList(title));
        view()->addSubview(topMenu);
    } else {
        if (!topMenu->superview()) view()->addSubview(topMenu);
        topMenu->setMenuData(TopMenuList(title));
        topMenu->cleanArrays();
    }
    topMenu->setFrame({point, {294, 315}});
    view()->bringSubviewToFront(topMenu.get());
}

void QMBUIHomePageViewController::hideTopMenu() {
    if (topMenu && topMenu->superview()) topMenu->removeFromSuperview();
}

void QMBUIHomePageViewController::DealMenu(const std::string& title) { DealMenu(title, std::string()); }

// Column is the first-level entry the title was tapped under; the one-argument form passes an
// empty one, so the four shared news titles then mean the held-stock rows.
void QMBUIHomePageViewController::DealMenu(const std::string& title, const std::string& column) {
    QMBCMacFilePath::WriteLog("点击名称:" + title);
    hideTopMenu();
    // The drop-down has just been closed here and not by the bar, so the bar's flag must go back
    // to 1 or its next tap would count as the closing one.
    if (topView) topView->isShowMenu = 1;
    const std::shared_ptr<QMBJumpToZXMenuSite> row = ChicangAndZiXuan(title, column, GetFixedZXMapObj(title));
    if (!row) {
        OrvMsgBox(kInvalidItem);
        return;
    }
    switch (row->menuType) {
        case kNone:
            QMBCMacFilePath::WriteLog("未知功能菜单，请确认此项功能：" + title);
            return;
        case kNews:
            // The right is checked on the row after the column swap, so held-stock and own-stock
            // news are judged by their own site codes. A refusal opens the no-rights dialog for
            // that same site.
            if (QMBJumpToZXZhongXin::IsCanReadZXBySite(row->childSite)) {
                if (zxJumper) zxJumper->JumpToZXByMenuSite(row.get());
            } else {
                PopDialog(QMBJumpToZXZhongXin::GetPrivilegeBySite(row->childSite));
            }
            return;
        case kWebAddress:
            // Only a full address: without its site setting the row holds a bare path.
            if (row->childSite.rfind("http", 0) == 0) showWebViewInCenterWith(row->childSite);
            return;
        case kWebPath:
            showWebViewInCenterWith(WebPathAddress(row->childSite));
            return;
        case kStatement:
            ShowStatementDialog();
            return;
        case kOrderCentre:
            // Base 16 accepts the "0x" prefix: "0x0301" gives 769. Text that is not a number would
            // give 0.
            OpenOrderCentre(false, static_cast<int>(std::strtol(row->childSite.c_str(), nullptr, 16)), std::string());
            return;
        case kNothing:
            return;
        case kBranchMap:
            DealZjyybBtnClick();
            return;
        case kFundColumn:
            DealJjzlBtnClick();
            return;
        default: {
            std::string message = kUnknownKind;
            // kUnknownKind must keep its "%@": without it find returns npos and replace throws
            // std::out_of_range.
            message.replace(message.find("%@"), 2, title);
            OrvMsgBox(message.c_str());
            return;
        }
    }
}

void QMBUIHomePageViewController::LeftDataRequestReturn() {
    if (!centerView) return;
    // The name is read from the label on the left panel, so the label must be filled before this
    // call. If the panel or label is missing the centre gets an empty name.
    centerView->setCurKHName(leftUserName());
    centerView->OnSendDataState();
}

void QMBUIHomePageViewController::OpenInfoWebView(QMBImforItem* item) {
    if (!item) return;
    auto dialog = platform::New<QMBHomepageInfoContentDialog>();
    dialog->SetMenuID(item->m_nIndex, item->m_newscontent);
    dialog->show();
}

std::string QMBUIHomePageViewController::leftUserName() const {
    return leftView && leftView->usernameLabel ? leftView->usernameLabel->text() : std::string();
}

void QMBUIHomePageViewController::DealZjyybBtnClick() {
    if (zjyybView) ShowZjyybSubView(*zjyybView);
}

void QMBUIHomePageViewController::PopDialog(const std::shared_ptr<QMBInfoPrivilegeData>& record) {
    ShowNoRightsDialog(record, leftUserName());
}

void QMBUIHomePageViewController::PopDialogTitle(const std::string& title) {
    const std::shared_ptr<QMBJumpToZXMenuSite> row = GetFixedZXMapObj(title);
    // An unknown title still opens the dialog, with a null record. Its order button then does
    // nothing, because GotoOrderCenter ignores null.
    PopDialog(row ? QMBJumpToZXMenuSite::GetPrivilegeData(row.get()) : nullptr);
}

void QMBUIHomePageViewController::GotoOrderCenter(const std::shared_ptr<QMBInfoPrivilegeData>& record) {
    if (!record) return;
    OpenOrderCentre(true, kPackageSearchMenuId, record->menuVQID);
}

// The controls are created on the first opening only, and before SwitchPage. The customer data is
// built from the login record on each opening, so a change of login is picked up. The menu id
// 0x700 is also that of the "我预约的服务" row; the search flag tells the two uses apart.
void QMBUIHomePageViewController::OpenOrderCentre(bool search, int menuId, const std::string& products) {
    if (!ordercenterVC) return;
    if (!ordercenterVC->bInitAllControls) ordercenterVC->initAllControls();
    ordercenterVC->setDelegate(this);
    ordercenterVC->SwitchPage(search, menuId, VQPLUserInfo::FromLoginData(loginData, products));
    if (platform::UINavigationController* nav = g_navigationController.get()) nav->pushViewController(ordercenterVC, false);
}

void QMBUIHomePageViewController::QuitOrderCenter() {
    if (platform::UINavigationController* nav = g_navigationController.get()) nav->popViewControllerAnimated(false);
}

// The map is hidden, not destroyed, so DealZjyybBtnClick can show it again. A null map skips this
// part, but the cached file is removed all the same.
void QMBUIHomePageViewController::QuitZjyyb(ZjyybSubView* map) {
    if (map) {
        view()->sendSubviewToBack(map);
        map->setHidden(true);
    }
    std::error_code error;
    // The error_code form does not throw on a file-system error. It returns true only if a file
    // was really deleted, so a missing file, the usual case after the first time, logs nothing.
    if (std::filesystem::remove(platform::Paths::documents() + "/" + kCachedBranchFile, error))
        QMBCMacFilePath::WriteLog(kCachedBranchFileDeleted);
}

void QMBUIHomePageViewController::ShowNoRightsDialog(const std::shared_ptr<QMBInfoPrivilegeData>& record,
                                                     const std::string& userName) {
    // Each call makes a new dialog, and the page's reference to the previous one is replaced.
    privilegeDlg = QMBHomepageNoPrivilegeDialog::initWithUserName(userName);
    privilegeDlg->setPrivilegeData(userName, record);
    privilegeDlg->delegate = static_cast<QMBHomepageNoPrivilegeDialogDelegate*>(this);
    privilegeDlg->show();
}

void QMBUIHomePageViewController::ShowStatementDialog() {
    // The dialog keeps itself while it shows.
    platform::New<QMBHomePageDZDPromptDlg>()->show();
}
