/*
 * Fills and lays out the customer panel of the home page and runs the chain of requests behind it.
 * Showing the panel sends the rights request; OnCommNotify sorts replies by action, and a usable
 * rights row goes into the shared g_dataDictionary and from there to the labels. With a stock
 * trade login the held-stock query follows, and its answer ends in OnReturnHomePage. Errors pass
 * through resolvedWhenReloadFailed, where loadTimes decides between trying again and moving on.
 * The first setFrame builds the subviews and later calls only move and refill them, so texts and
 * views may arrive in either order.
 */
#include "home/QMBUIHomePageLeftView.h"

#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/QMBLoginData.h"
#include "comm/ReplyCells.h"
#include "comm/TradeRequestRecords.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "core/QMBTextValue.h"
#include "home/CustomerInfoWords.h"
#include "home/QMBIMPopMsgDialog.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "chat/QMBIMLoginAndUserInfoData.h"
#include "platform/Paths.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// The rights request always names the fund account.
constexpr const char* kRightsAccountType = "ZJACCOUNT";
// The held-stock query asks for one page of this many rows.
// Cells a usable rights row has more than.
constexpr std::size_t kRightsRowMinCells = 12;

// InitData sets these keys to empty text, so a panel shown before its first rights reply has blank
// values and not those of an earlier customer.
constexpr const char* kDictKeys[] = {"username", "myrank",   "myservice", "mypoints",   "leftArrow",
                                    "rightArrow", "mymanager", "mymanagerphonenumber", "lastnetaddr", "lastlogintime"};
constexpr double kCaptionWidth = 96, kInfoRowHeight = 19;

platform::UIColor captionColor() { return platform::UIColor::colorWithRed(0.314, 0.153, 0.043, 1); }
platform::UIColor valueColor() { return platform::UIColor::colorWithRed(0.76, 0, 0, 1); }
// Falls back to the system font of the same size when the named font is not installed, so callers
// get a usable font either way.
platform::UIFont namedFont(const char* name, double size) {
    return platform::UIFont::fontWithName(name, size).value_or(platform::UIFont::systemFontOfSize(size));
}

// Texts of the login reply are GBK as the server sent them; these are only
// shown, so what does not decode shows as U+FFFD.
std::string loginFieldText(std::string_view raw) {
    if (raw.empty()) return {};
    return ChangeGBKToUTF8Lenient(raw.data(), static_cast<int>(raw.size()));
}

// Looks up with find and not operator[], so reading an unknown key adds no entry. A missing
// dictionary and a missing key both give empty text.
std::string dictText(const char* key) {
    if (!g_dataDictionary) return {};
    const auto found = g_dataDictionary->find(key);
    return found == g_dataDictionary->end() ? std::string() : found->second;
}

// Reads a whole bundled file in binary mode, so the bytes reach the caller unchanged. A file that
// cannot be opened gives empty text, the same result as an empty file.
std::string bundleText(const char* name) {
    std::ifstream in(platform::Paths::bundle() + "/" + name, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Null until InitData or the first usable rights reply creates it, which is why dictText checks
// the pointer. Writing here changes what the other left panels show at their next reload.
std::unique_ptr<std::map<std::string, std::string>> g_dataDictionary;

// Creates the two subviews on the first call, then copies barBgImage and title into them on each
// call. Set both fields before calling; a later change to them shows only after another setFrame.
void LeftWindowBar::setFrame(CGRect frame) {
    if (!imageView) {
        imageView = platform::New<platform::UIImageView>(CGRect{});
        imageView->setBackgroundColor(platform::UIColor::clearColor());
        titleLabel = platform::New<platform::UILabel>(CGRect{});
        titleLabel->setBackgroundColor(platform::UIColor::clearColor());
        titleLabel->setFont(namedFont("STHeitiSC-Medium", 17));
        titleLabel->setTextColor(platform::UIColor::whiteColor());
        addSubview(imageView);
        // Added after the image so that the title is drawn on top of it.
        addSubview(titleLabel);
    }
    imageView->setImage(barBgImage);
    titleLabel->setText(title);
    // Subviews are placed in the bar's own coordinates, so they take the frame's size but start at
    // 0,0 wherever the bar sits in its section.
    const CGRect bounds{{0, 0}, frame.size};
    imageView->setFrame(bounds);
    titleLabel->setFrame(bounds);
    platform::UIView::setFrame(frame);
}

// Puts the panel back to its state before any reply: blank texts, a zero failure count and an
// empty request record. The dictionary is cleared in place because it is shared.
void QMBUIHomePageLeftView::InitData() {
    QMBHomePageView::InitData();
    if (!g_dataDictionary) g_dataDictionary = std::make_unique<std::map<std::string, std::string>>();
    g_dataDictionary->clear();
    for (const char* key : kDictKeys) (*g_dataDictionary)[key] = "";
    requestStock = 0;
    loadTimes = 0;
    m_privilegeData = JYUserPrivilegeData{};
    m_privilegeData.m_nKey = GetRequesterKey();
}

// The connection choice comes before the request because OnRequestChiCang may have left it on 0,
// the trade side.
void QMBUIHomePageLeftView::viewDidAppear(bool animated) {
    setRequestZX(1);
    OnRequestPrivelege();
    QMBHomePageView::viewDidAppear(animated);
}

// Builds the request from the current login record and sends it. The requester key is taken anew
// each time, since OnCommNotify accepts only replies that carry this panel's key. When the builder
// returns 0 or less, the buffer is emptied and nothing is sent.
void QMBUIHomePageLeftView::OnRequestPrivelege() {
    m_strSending.Empty();
    m_privilegeData.m_nKey = GetRequesterKey();
    SetRecordField(m_privilegeData.m_account, RecordFieldText(loginData.fundAccount));
    SetRecordField(m_privilegeData.m_accountType, kRightsAccountType);
    SetRecordField(m_privilegeData.m_cellIndex, RecordFieldText(loginData.branchCode));
    if (QMBExchangeDealRequest::JYUserPrivilege(&m_privilegeData, &m_strSending) <= 0) {
        m_strSending.Empty();
        return;
    }
    OnSendDataState();
}

// Switches to the trade connection before writing the request. OnSendDataState runs only if the
// request could be written; the next good reply switches back to the information connection.
void QMBUIHomePageLeftView::OnRequestChiCang() {
    setRequestZX(0);
    if (QMBHomePageView::WriteHeldStockRequest(GetRequesterKey(), &m_strSending)) OnSendDataState();
}

// Entry point for replies. Those without a parse object or with another requester's key are
// ignored. A negative error number goes to the retry logic; other replies reset the state and are
// then handed on by action.
std::uint32_t QMBUIHomePageLeftView::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* parse = wParam.as<QMBCJyDataParse>();
    if (!parse || !parse->IsIphoneKey(GetRequesterKey())) return 0;
    const bool rights = parse->IsAction(kRightsAction);
    const bool heldStocks = parse->IsAction(kHeldStockAction);
    if (parse->GetErrorNo() < 0) {
        // Errors of other actions are dropped here, so they do not add to the failure count of the
        // two requests this panel makes.
        if (!rights && !heldStocks) return 0;
        const std::string message = ReplyShownText(*parse, "ErrorMessage");
        QMBCMacFilePath::WriteLog("获取权限错误:" + message);
        resolvedWhenReloadFailed(message, *parse);
        return 0;
    }
    OnRecvDataState();
    // This must precede the handlers below: a rights reply can lead straight to OnRequestChiCang,
    // which selects 0 for its own request. Setting 1 afterwards would undo that choice.
    setRequestZX(1);
    // Only good answers to the two requests of this panel clear the count; a good reply to another
    // action leaves it as it is.
    if (rights || heldStocks) loadTimes = 0;
    if (rights)
        dealPrivilegeReply(*parse);
    else if (heldStocks)
        dealHeldStockReply(*parse);
    return 0;
}

// Takes the profile out of row 1, updates dictionary, rights map and labels, and then goes on to
// the next request. A short or blank row skips the update but not the next step, so the page does
// not wait on it.
void QMBUIHomePageLeftView::dealPrivilegeReply(const QMBCJyDataParse& parse) {
    std::vector<std::string> cells;
    GetPrivelegeDataArray(cells, &parse);
    if (cells.size() > kRightsRowMinCells) {
        // Blank first and second cells count as rights not loaded. Only a log line is written, so
        // the earlier texts and rights map stay in force.
        if (cells[0].empty() && cells[1].empty()) {
            QMBCMacFilePath::WriteLog(kRightsNotLoaded);
        } else {
            // A reply can be handled without InitData having made the dictionary, so it is created
            // here if needed.
            if (!g_dataDictionary) g_dataDictionary = std::make_unique<std::map<std::string, std::string>>();
            auto& dict = *g_dataDictionary;
            // These two login fields take precedence over the reply: cells 11 and 10 are turned
            // into texts only when the login field is empty. With an empty fxdj and a cell 11 of
            // "2/5", the risk button shows 中风险.
            const std::string fxdj = loginFieldText(RecordFieldText(loginData.fxdj));
            const std::string holdTime = loginFieldText(RecordFieldText(loginData.holdTime));
            dict["username"] = loginFieldText(RecordFieldText(loginData.userName));
            dict["myrank"] = cells[3];
            dict["myservice"] = cells[12];
            dict["mypoints"] = cells[4];
            dict["leftArrow"] = fxdj.empty() ? RiskText(cells[11]) : fxdj;
            dict["rightArrow"] = holdTime.empty() ? HorizonText(cells[10]) : holdTime;
            dict["mymanager"] = cells[7];
            dict["mymanagerphonenumber"] = cells[9];
            QMBJumpToZXZhongXin::ResetZXMap(cells[kRightsCell]);
            reloadLeftViewData();
        }
    }
    // Outside the checks above on purpose of the flow: afterRights is also reached when the row
    // was too short or blank.
    afterRights();
}

// Picks the next step after the rights stage. With a stock trade login the controller is told only
// once the held-stock answer is in; otherwise it is told at once.
void QMBUIHomePageLeftView::afterRights() {
    if (!g_bIsLoginNotTrade && QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK)) {
        OnRequestChiCang();
        // The timer callback holds the panel weakly, so it does not keep it alive, and it does
        // nothing if the panel is gone when the time is up.
        platform::Weak<QMBUIHomePageLeftView> self(this);
        m_chatTimer.start(kChatRestartSeconds, false, [self] {
            if (QMBUIHomePageLeftView* view = self.get()) view->OnRequestIMInfo();
        });
    } else {
        OnReturnHomePage();
    }
}

void QMBUIHomePageLeftView::dealHeldStockReply(const QMBCJyDataParse& parse) {
    // No value means the codes could not be taken from the reply, which raises the alert. An empty
    // string is still a value and is stored, replacing the earlier codes.
    const std::optional<std::string> codes = HeldStockCodes(parse);
    // Without them the centre still starts, without held stocks.
    if (!codes) OrvMsgBox(kHeldStockFailed);
    else StoreHeldStocks(*codes);
    OnReturnHomePage();
}

// The delegate is held weakly; if it is gone the call does nothing.
void QMBUIHomePageLeftView::OnReturnHomePage() {
    if (QMBUIHomePageControllerDelegate* d = delegate.get()) d->LeftDataRequestReturn();
}

// Appends to the array without clearing it, so pass an empty one if indexes are to match the
// reply's cells. Result 1 does not prove that cells were added; the caller checks the size.
int QMBUIHomePageLeftView::GetPrivelegeDataArray(std::vector<std::string>& array, const QMBCJyDataParse* pParse) {
    if (!pParse || pParse->m_ayRetGrid.size() < 2) return 0;
    const QMBJyGridRow& row = pParse->m_ayRetGrid[1];
    // The same limit as in dealPrivilegeReply, which reads up to cells[12]: 13 cells are just
    // enough, 12 are not.
    if (row.size() <= kRightsRowMinCells) return 1;
    for (const QMBCHqDataBuffer& cell : row) array.push_back(replycells::text(cell));
    return 1;
}

// Counts failures of both requests in one counter. A first rights error gives loadTimes 1 and
// sends the request again; a second gives 2, which resets the count, shows the message and moves
// on. A first held-stock error is not sent again: the controller is told at once and the count
// stays at 1 until a good reply.
void QMBUIHomePageLeftView::resolvedWhenReloadFailed(const std::string& message, const QMBCJyDataParse& parse) {
    ++loadTimes;
    if (loadTimes > 1) {
        // The error branch of OnCommNotify returns before its own OnRecvDataState call, so giving
        // up has to make that call here.
        OnRecvDataState();
        // Reset so that the next request starts with its full number of tries.
        loadTimes = 0;
        if (!parse.IsAction(kRightsAction)) {
            // Given up: the centre still starts.
            OnReturnHomePage();
            return;
        }
        // The customer hears once why the panel stays as it was; the held
        // stocks and the news windows do not wait on the refusal.
        OrvMsgBox(CustomerInfoRefusedText(message).c_str());
        afterRights();
        return;
    }
    if (parse.IsAction(kRightsAction))
        OnRequestPrivelege();
    else if (parse.IsAction(kHeldStockAction))
        OnReturnHomePage();
}

void QMBUIHomePageLeftView::getLoginData(QMBLoginDataRecord* pRecord) {
    if (!pRecord) return;
    // Zeroed first, so the fields not copied below read as zero and not as leftovers of the
    // caller's memory.
    std::memset(pRecord, 0, sizeof(*pRecord));
    // Each copy takes the full size of the target field, not the text length, so the matching
    // loginData field must be at least that large.
    std::memcpy(pRecord->loginAccount, loginData.loginAccount, sizeof(pRecord->loginAccount));
    std::memcpy(pRecord->accountType, loginData.accountType, sizeof(pRecord->accountType));
    std::memcpy(pRecord->branchCode, loginData.branchCode, sizeof(pRecord->branchCode));
    std::memcpy(pRecord->heldStocks, loginData.heldStocks, sizeof(pRecord->heldStocks));
}

// The level is the number before the slash: "3/5" gives 3 and so 高风险. Without a slash, or with a
// number outside 1 to 3, the text is empty, and reloadLeftViewData then disables the products
// button.
std::string QMBUIHomePageLeftView::RiskText(const std::string& cell) {
    const std::size_t slash = cell.find('/');
    if (slash == std::string::npos) return {};
    switch (QMBTextIntValue(cell.substr(0, slash))) {
        case 1: return "低风险";
        case 2: return "中风险";
        case 3: return "高风险";
        default: return {};
    }
}

// Uses only the leading digits: "1" and "1x" both give 中线, while "12" is read as 12 and gives no
// text. A filled cell without a leading digit counts as 0 and gives 短线; an empty cell gives empty
// text.
std::string QMBUIHomePageLeftView::HorizonText(const std::string& cell) {
    if (cell.empty()) return {};
    // The cast to unsigned char in the loop matters because isdigit is undefined for negative
    // values, which bytes of Chinese text can be where char is signed.
    std::size_t digits = 0;
    while (digits < cell.size() && std::isdigit(static_cast<unsigned char>(cell[digits]))) ++digits;
    switch (digits == 0 ? 0 : QMBTextIntValue(cell.substr(0, digits))) {
        case 0: return "短线";
        case 1: return "中线";
        case 2: return "长线";
        default: return {};
    }
}

// Gives the caption look as the default. Value labels start from it too and then get their own
// colour and font in buildViews.
std::shared_ptr<platform::UILabel> QMBUIHomePageLeftView::createLabelWith(const std::string& text) {
    auto label = platform::New<platform::UILabel>(CGRect{});
    label->setBackgroundColor(platform::UIColor::clearColor());
    label->setText(text);
    label->setTextColor(captionColor());
    label->setFont(namedFont("Verdana", 13));
    return label;
}

// Runs once, from the first setFrame. Subviews start with empty frames and get their places in
// layoutViews. The background goes in first so that the rest is drawn over it.
void QMBUIHomePageLeftView::buildViews() {
    bg = platform::New<platform::UIImageView>(CGRect{});
    addSubview(bg);
    // The view and bar are passed by reference, so the lambda fills the member pointers that
    // layoutViews later uses.
    auto section = [this](const char* title, std::shared_ptr<platform::UIView>& view, std::shared_ptr<LeftWindowBar>& bar) {
        view = platform::New<platform::UIView>(CGRect{});
        bar = platform::New<LeftWindowBar>(CGRect{});
        bar->title = title;
        view->addSubview(bar);
        addSubview(view);
    };
    section("  我的信息", myInfoView, myInfoBar);
    section("  我的风险偏好", myPreferenceView, myPreferenceBar);
    section("  我的客户经理", myManagerView, myManagerBar);

    // The order must match the values array in layoutViews, which pairs caption and value by
    // index. A seventh caption without a seventh value would read past that array.
    for (const char* caption : {"尊敬的", "我的级别: ", "我的服务: ", "我的岚舟币: ", "上次登录IP: ", "上次登录时间: "}) {
        myInfoCaptions.push_back(createLabelWith(caption));
        myInfoView->addSubview(myInfoCaptions.back());
    }
    auto value = [this](const char* font, double size) {
        auto label = createLabelWith("");
        label->setTextColor(valueColor());
        label->setFont(namedFont(font, size));
        myInfoView->addSubview(label);
        return label;
    };
    usernameLabel = value("Verdana", 13);
    myRankLabel = value("Verdana-Bold", 13);
    myServiceLabel = value("Verdana-Bold", 13);
    myPointsLabel = value("Verdana-Bold", 13);
    myLastNetAddr = value("Verdana-Bold", 12);
    myLastLoginTime = value("Verdana-Bold", 8);
    // The time text is long for its column, so the label may shrink the font to fit.
    myLastLoginTime->setAdjustsFontSizeToFitWidth(true);

    auto button = [this](const std::string& title, const char* image, int tag, platform::UIView* parent) {
        auto b = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
        b->setTitle(title, platform::UIControlStateNormal);
        if (image) b->setBackgroundImage(platform::UIImage::imageNamed(image), platform::UIControlStateNormal);
        b->titleLabel()->setFont(namedFont("STHeitiSC-Medium", 13));
        b->setTitleColor(captionColor(), platform::UIControlStateNormal);
        b->setTag(tag);
        b->addTarget(this, &QMBUIHomePageLeftView::buttonClicked, platform::UIControlEventTouchUpInside);
        parent->addSubview(b);
        return b;
    };
    changePresentBtn = button("兑换礼品", "QMBHomepageLeftBtn.png", kTagPresent, myInfoView.get());
    leftArrowBtn = button("", "QMBHomepageLeftArrowLeft.png", kTagRiskLevel, myPreferenceView.get());
    rightArrowBtn = button("", "QMBHomepageLeftArrowRight.png", kTagHorizon, myPreferenceView.get());
    // The two arrow buttons only display the risk and horizon texts. They are disabled so they
    // take no taps, and their colour is therefore set for the disabled state.
    leftArrowBtn->setEnabled(false);
    rightArrowBtn->setEnabled(false);
    leftArrowBtn->setTitleColor(valueColor(), platform::UIControlStateDisabled);
    rightArrowBtn->setTitleColor(valueColor(), platform::UIControlStateDisabled);
    // The titles of these two buttons and of changePresentBtn are also their commands:
    // buttonClicked passes the title to DealMenu, so rewording one changes what is requested.
    leftBtn = button("我适合的产品", "QMBHomepageLeftBtn.png", kTagProducts, myPreferenceView.get());
    rightBtn = button("重新测试", "QMBHomepageLeftBtn.png", kTagRetest, myPreferenceView.get());

    managerImageView = platform::New<platform::UIImageView>(CGRect{});
    managerImageView->setImage(platform::UIImage::imageNamed("QMBHomepageLeftManager.png"));
    myManagerView->addSubview(managerImageView);
    managerNameLabel = createLabelWith("");
    managerPhoneNumberLabel = createLabelWith("");
    myManagerView->addSubview(managerNameLabel);
    myManagerView->addSubview(managerPhoneNumberLabel);

    adviseBtn = button("", "QMBHomepageLeftAdviseBtn.png", kTagAdvise, this);
    securityBtn = button("", "QMBHomepageLeftSecurityBtn.png", kTagSecurity, this);
    // The notice buttons get a text title only when their picture could not be loaded, so they can
    // still be told apart.
    if (!adviseBtn->currentBackgroundImage()) adviseBtn->setTitle("风险提示", platform::UIControlStateNormal);
    if (!securityBtn->currentBackgroundImage()) securityBtn->setTitle("安全提示", platform::UIControlStateNormal);

    myIMMsgView = platform::New<QMBUIIMShowTips>(CGRect{});
    myIMMsgView->setBackgroundColor(platform::UIColor::clearColor());
    addSubview(myIMMsgView);
    // A button without image or title, added after the badge and given the same frame, so it lies
    // over the badge and takes its taps.
    showIMMsg = button("", nullptr, kTagChat, this);

    // The one chat engine: made here unless the web home page made it.
    myIMMsgView->setPIMData(QMBIMLoginAndUserInfoData::CreateCommHandle());
    myIMMsgView->setShowFlash(true);

    auto splitter = [this](const char* image) {
        auto view = platform::New<platform::UIImageView>(CGRect{});
        view->setImage(platform::UIImage::imageNamed(image));
        addSubview(view);
        return view;
    };
    // Splitters for both orientations are made at once; layoutViews hides those that do not fit
    // the current one.
    splitterHP = splitter("QMBHomepageLeftSplitter.png");
    splitterLeftSP = splitter("QMBHomepageLongSplitter_SP.png");
    splitterRightLongSP = splitter("QMBHomepageLongSplitter_SP.png");
    splitterRightShortSP = splitter("QMBHomepageShortSplitter_SP.png");
    splitterMiddleSP = splitter("QMBHomepageMIddleSplitter_SP.png");
}

// Landscape stacks the sections in a column 199 wide, starting at 0, 184 and 314, each where the
// one above ends. Portrait sets them side by side, each 256 wide, at 0, 256 and 512.
void QMBUIHomePageLeftView::layoutViews() {
    const bool landscape = isDeviceLandscape();
    bg->setImage(platform::UIImage::imageNamed(landscape ? "QMBHomepageLeftBG.png" : "QMBHomepageLeftBG_SP.png"));
    bg->setFrame({{0, 0}, frame().size});
    const auto barImage = platform::UIImage::imageNamed(landscape ? "QMBHomepageLeftBarBG.png" : "QMBHomepageLeftBarBG_SP.png");
    // Without the bar picture a fixed size is used, so the rows placed below the bar keep sensible
    // positions.
    const CGSize barSize = barImage ? barImage->size() : (landscape ? CGSize{199, 30} : CGSize{236, 30});
    const CGPoint barAt = landscape ? CGPoint{0, 0} : CGPoint{10, 10};
    for (const auto& bar : {myInfoBar, myPreferenceBar, myManagerBar}) {
        // Must be set before setFrame, which is what copies the image into the bar.
        bar->barBgImage = barImage;
        bar->setFrame({barAt, barSize});
    }
    myInfoView->setFrame(landscape ? CGRect{{0, 0}, {199, 184}} : CGRect{{0, 0}, {256, 211}});
    myPreferenceView->setFrame(landscape ? CGRect{{0, 184}, {199, 130}} : CGRect{{256, 0}, {256, 140}});
    myManagerView->setFrame(landscape ? CGRect{{0, 314}, {199, 105}} : CGRect{{512, 0}, {256, 140}});

    // Information rows under the bar.
    const double x = landscape ? 8 : 18;
    // With a bar 30 high the landscape rows start at 0 + 30 + 4 = 34. The sixth starts at 34 + 5 *
    // 19 = 129 and ends at 148, above the gift button at 155.
    const double top = barAt.y + barSize.height + 4;
    // What the caption leaves free, less a margin of 4: in landscape 199 - 8 - 96 - 4 = 91, in
    // portrait 256 - 18 - 96 - 4 = 138.
    const double valueWidth = myInfoView->frame().size.width - x - kCaptionWidth - 4;
    const std::shared_ptr<platform::UILabel> values[] = {usernameLabel, myRankLabel, myServiceLabel,
                                                         myPointsLabel, myLastNetAddr, myLastLoginTime};
    for (std::size_t i = 0; i < myInfoCaptions.size(); ++i) {
        const double y = top + kInfoRowHeight * static_cast<double>(i);
        myInfoCaptions[i]->setFrame({{x, y}, {kCaptionWidth, kInfoRowHeight}});
        values[i]->setFrame({{x + kCaptionWidth, y}, {valueWidth, kInfoRowHeight}});
    }
    changePresentBtn->setFrame(landscape ? CGRect{{52, 155}, {94, 28}} : CGRect{{73, 169}, {94, 28}});

    const double py = barAt.y + barSize.height;
    // Two buttons of width half with a gap of 7 share a row. In landscape the second starts at 8 +
    // 88 + 7 = 103 and ends at 191, inside the 199 wide section.
    const double half = landscape ? 88 : 108, px = landscape ? 8 : 16;
    leftArrowBtn->setFrame({{px, py + 8}, {half, 30}});
    rightArrowBtn->setFrame({{px + half + 7, py + 8}, {half, 30}});
    leftBtn->setFrame({{px, py + 50}, {half, 28}});
    rightBtn->setFrame({{px + half + 7, py + 50}, {half, 28}});

    managerImageView->setFrame({{px, py + 8}, {50, 60}});
    managerNameLabel->setFrame({{px + 60, py + 12}, {myManagerView->frame().size.width - px - 68, 20}});
    managerPhoneNumberLabel->setFrame({{px + 60, py + 38}, {myManagerView->frame().size.width - px - 68, 20}});

    const CGRect badge = landscape ? CGRect{{0, 420}, {199, 38}} : CGRect{{268, 150}, {100, 41}};
    myIMMsgView->setFrame(badge);
    myIMMsgView->setDeviceLandscape(landscape);
    showIMMsg->setFrame(badge);
    adviseBtn->setFrame(landscape ? CGRect{{8, 470}, {184, 41}} : CGRect{{384, 150}, {184, 41}});
    securityBtn->setFrame(landscape ? CGRect{{8, 520}, {184, 41}} : CGRect{{574, 150}, {184, 41}});

    splitterHP->setFrame({{0, 421}, {199, 2}});
    splitterLeftSP->setFrame({{256, 10}, {2, 186}});
    splitterRightLongSP->setFrame({{512, 10}, {2, 120}});
    splitterRightShortSP->setFrame({{512, 155}, {2, 51}});
    splitterMiddleSP->setFrame({{266, 140}, {492, 2}});
    splitterHP->setHidden(!landscape);
    for (const auto& view : {splitterLeftSP, splitterRightLongSP, splitterRightShortSP, splitterMiddleSP})
        view->setHidden(landscape);
}

// The base call comes first because layoutViews reads frame() for the background. Building must
// precede layout, which uses the subview pointers unchecked.
void QMBUIHomePageLeftView::setFrame(CGRect frame) {
    QMBHomePageView::setFrame(frame);
    if (!bg) buildViews();
    layoutViews();
    reloadLeftViewData();
    StopProcessBar();
}

void QMBUIHomePageLeftView::reloadLeftViewData() {
    // A reply may come before the first setFrame has made the labels. The texts then wait in the
    // dictionary, and setFrame calls this method again.
    if (!usernameLabel) return;
    usernameLabel->setText(dictText("username"));
    myRankLabel->setText(dictText("myrank"));
    myServiceLabel->setText(dictText("myservice"));
    myPointsLabel->setText(dictText("mypoints"));
    const std::string risk = dictText("leftArrow");
    leftArrowBtn->setTitle(risk, platform::UIControlStateNormal);
    rightArrowBtn->setTitle(dictText("rightArrow"), platform::UIControlStateNormal);
    // Suitable products depend on a known risk level, so the button works only when there is a
    // risk text.
    leftBtn->setEnabled(!risk.empty());
    managerNameLabel->setText(dictText("mymanager"));
    managerPhoneNumberLabel->setText(dictText("mymanagerphonenumber"));
    // Address and time of the last login come from globals and not from the dictionary, so a
    // rights reply does not change them.
    myLastNetAddr->setText(g_nsLastNetAddr);
    myLastLoginTime->setText(g_nsLastLoginTime);
}

// Tags with their own action are handled by case; the rest fall to default, where the button's
// title tells the delegate what to open.
void QMBUIHomePageLeftView::buttonClicked(platform::UIButton* button) {
    if (!button) return;
    QMBUIHomePageControllerDelegate* d = delegate.get();
    switch (button->tag()) {
        case kTagRiskLevel:
        case kTagHorizon:
            return;
        case kTagAdvise:
            if (d) d->showWebViewInCenterWith(bundleText("ipad风险提示页.html"));
            return;
        case kTagSecurity:
            if (d) d->showWebViewInCenterWith(bundleText("ipad提示页.html"));
            return;
        case kTagChat:
            ShowChatPopup();
            return;
        default:
            if (d) d->DealMenu(button->currentTitle());
            return;
    }
}

void QMBUIHomePageLeftView::ShowChatPopup() {
    QMBIMLoginAndUserInfoData* engine = g_pIMCommHandle.get();
    // This check also guards the read of m_ayShowMsg[0] below, which needs at least one waiting
    // message.
    if (!engine || !engine->HaveSystemMsg()) return;
    // The dialog keeps itself until it is closed.
    auto popup = platform::New<QMBIMPopMsgDialog>();
    popup->setPData(engine);
    popup->ShowMessage(engine->m_ayShowMsg[0]);
    popup->show();
}

void QMBUIHomePageLeftView::OnRequestIMInfo() {
    // The engine is made in buildViews or elsewhere, so it may still be null when this is called;
    // then nothing is started.
    if (g_pIMCommHandle) g_pIMCommHandle->BeginTimer(1, 1);
}

// A touch on the panel closes the drop-down menu of the top bar, which the panel reaches only
// through the delegate.
void QMBUIHomePageLeftView::touchesEnded(const platform::UITouchSet&, platform::UIEvent*) {
    if (QMBUIHomePageControllerDelegate* d = delegate.get()) d->hideTopMenu();
}
