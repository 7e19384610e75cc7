#pragma once
// The base of the home page's panels: a request view whose requests go over
// the information connection unless it switches, the orientation it lays
// itself out for, and the home page controller as its delegate.
//
// A subclass builds its subviews in setFrame while isAllViewsinitialized is
// still 0 (the base's setFrame sets it afterwards) and from then on only
// lays them out again.
//
// The class operation parseLoginData fills the login record of the last
// trade login (loginData, comm/QMBLoginData.h) from the trade login reply;
// the login screens reach it through their hook (shell/TradeLoginHooks.h).
#include "platform/CGGeometry.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseTradeView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QMBCJyDataParse;
class QMBImforItem;
class QMBInfoPrivilegeData;
struct QMBLoginDataRecord;

// What the panels ask of the home page controller; the defaults do nothing.
class QMBUIHomePageControllerDelegate : public virtual platform::Trackable {
public:
    // A URL, or the HTML text of a page, in the centre panel's web view.
    virtual void showWebViewInCenterWith(const std::string& text) { (void)text; }
    // The drop-down menu of the top-bar button with that title, at the point.
    virtual void showTopMenu(CGPoint point, const std::string& title) {
        (void)point;
        (void)title;
    }
    virtual void hideTopMenu() {}
    // Carries out the menu item of the title.
    virtual void DealMenu(const std::string& title) { (void)title; }
    // The same for an entry of the drop-down, with the first-level entry it
    // was tapped under (the held-stock or own-stock column of the news rows).
    virtual void DealMenu(const std::string& title, const std::string& column) {
        (void)column;
        DealMenu(title);
    }
    // The left panel has the rights and held stocks; the centre may start.
    virtual void LeftDataRequestReturn() {}
    // The news item in a content dialog.
    virtual void OpenInfoWebView(QMBImforItem* item) { (void)item; }
    // The no-rights dialog for a column's rights record, or (PopDialogTitle)
    // for a menu title's row.
    virtual void PopDialog(const std::shared_ptr<QMBInfoPrivilegeData>& record) { (void)record; }
    virtual void PopDialogTitle(const std::string& title) { (void)title; }
    // The nearest-branch map.
    virtual void DealZjyybBtnClick() {}
    // The fund column.
    virtual void DealJjzlBtnClick() {}
};

class QMBHomePageView : public QMBUIBaseTradeView {
public:
    QMBHomePageView() = default;

    // The base's, then the information connection (the panel joins its
    // dispatcher when it appears, not before).
    void InitData() override;
    // The base's, then the subviews count as made.
    void setFrame(CGRect frame) override;
    // Records the orientation, then setFrame / initWithFrame.
    void setFrame(CGRect frame, std::int32_t orientation);
    void initWithFrame(CGRect frame, std::int32_t orientation);
    using QMBUIBaseTradeView::initWithFrame;
    // The orientation recorded is 3 or 4 (1 and 2 are portrait).
    bool isDeviceLandscape() const { return interfaceOrientation == 3 || interfaceOrientation == 4; }
    void setInterfaceOrientation(std::int32_t orientation) { interfaceOrientation = orientation; }

    // Fills the record from a trade login reply: every reply field of the
    // record is emptied first, then "Token", "oskey", "FXDJ", "ErrorNo",
    // "HsString", "UserCode", "KHBranch", "FundAccount", "UserName" and
    // "holdtime" are copied in when the reply has them, and the account kind
    // is derived from the record's accountType (AccountKindOf). A value that
    // does not fit its field leaves the field empty and the debug log names
    // the field (never the value). Nothing happens without a reply or record.
    static void parseLoginData(const QMBCJyDataParse* pParse, QMBLoginDataRecord* pRecord);
    // The one-character account kind of an account-type key, letter case
    // ignored: "ZJACCOUNT" Z, "SHACCOUNT" 1, "SZACCOUNT" 0, "SHBACCOUNT" 3,
    // "SZBACCOUNT" 2, "SBACCOUNT" 6, "SBBACCOUNT" 7; empty for any other.
    static const char* AccountKindOf(std::string_view accountType);
    // The stock codes of a holdings reply (Action 117), each followed by ",",
    // from the column its "StockIndex" names, rows from 1 on; whole codes only,
    // as many as the login record's heldStocks holds. None when "StockIndex"
    // is missing, empty or negative.
    static std::optional<std::string> HeldStockCodes(const QMBCJyDataParse& reply);
    // The login record's held stocks replaced by codes.
    static void StoreHeldStocks(const std::string& codes);
    // The holdings request (Action 117, the first 20 rows) under a requester
    // key into out; false, with out emptied, when it cannot be written.
    static bool WriteHeldStockRequest(std::int32_t key, QMBCHqDataBuffer* out);

    std::uint8_t isAllViewsinitialized = 0;
    std::int32_t interfaceOrientation = 0;
    platform::Weak<QMBUIHomePageControllerDelegate> delegate;
};
