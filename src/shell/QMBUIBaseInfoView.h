#pragma once
// The information panels of the quote screens. Each hosts a news title list
// page (made by the page factory as "QMBUIInformationViewController") and
// keeps it on the panel's stock; the page requests its list when it is told
// that it appeared.
//
// QMBUIBaseInfoView hosts the page in a navigation controller of its own:
// the stock's information ("F10", infoType 0) or general news ("资讯", 1).
// QMBUIBaseInfoViewEx hosts it directly as the latest news ("最新资讯") and
// draws "暂无数据" under it.
#include "shell/QMBUIBaseHQView.h"
#include "shell/ShellPages.h"

#include <memory>
#include <string>

class QMBUIBaseInformationViewController;
class QMBUIBaseNavController;

// Gives the page the panel's stock by the panel's type: general news asks
// for no stock; a stock's news asks for its code and name. With a menu id
// rule (the latest news) the column follows the type too.
void QMBInfoPageTakeStock(QMBUIBaseInformationViewController* page, const StockUserInfo* pStock, int infoType,
                          bool bSetMenuID);

class QMBUIBaseInfoView : public QMBUIBaseHQView {
public:
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    void setInfoType(int nType);
    int infoType() const { return m_infoType; }
    // Builds the hosted page once.
    void NewDispObject(CGRect rect, int bRefresh) override;
    void RequestData(const StockUserInfo* pStock) override;
    void SetStock(const StockUserInfo* pStock) override;

    QMBUIBaseNavController* pNavVC() const { return m_nav.get(); }
    QMBUIBaseInformationViewController* pInfoVC() const { return m_page.get(); }

private:
    std::shared_ptr<QMBUIBaseNavController> m_nav;
    std::shared_ptr<QMBUIBaseInformationViewController> m_page;
    int m_infoType = 0;
};

class QMBUIBaseInfoViewEx : public QMBUIBaseHQView, public QMBInfoMenuDelegate {
public:
    static constexpr const char* kNoData = "暂无数据";

    void initWithFrame(CGRect frame) override;
    void drawRect(CGRect rect) override;
    void setFrame(CGRect frame) override;
    void setInfoType(int nType);
    int infoType() const { return m_infoType; }
    void NewDispObject(CGRect rect, int bRefresh) override;
    void RequestData(const StockUserInfo* pStock) override;
    void SetStock(const StockUserInfo* pStock) override;
    // Passes the page's menu message on to the panel's delegate.
    void sendMenuMessage(const std::string& message, const std::string& menuID) override;

    QMBInfoMenuDelegate* infoDelegate() const { return m_delegate.get(); }
    void setInfoDelegate(QMBInfoMenuDelegate* delegate) { m_delegate = delegate; }
    QMBUIBaseInformationViewController* pInfoVC() const { return m_page.get(); }

private:
    std::shared_ptr<QMBUIBaseInformationViewController> m_page;
    int m_infoType = 0;
    platform::Weak<QMBInfoMenuDelegate> m_delegate;
};
