#pragma once
// The second link of every page: turns the quote objects' reports into
// dispatcher messages, posts the show-page messages, keeps the page's quote
// message window on the quote connection, unwinds a trade login the server
// ended (OnNeedLoginout), and offers the user-stock sheet, the phone list
// and the firm's web site.
#include "core/QMBCMenuData.h"
#include "market/QuoteHost.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBMyMenuView.h"
#include "shell/QMBUIBaseTitleVC.h"

#include <cstdint>
#include <memory>
#include <string>

class QMBCMsgWnd;
class QMBTMenuViewData;

class QMBUIBaseViewController : public QMBUIBaseTitleVC,
                                public QMBBackMsgPage,
                                public platform::UIActionSheetDelegate,
                                public QMBMenuMessage {
public:
    QMBUIBaseViewController() = default;
    ~QMBUIBaseViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void OnReturnBack() override;
    // Back on the quote connection, then the page's stock shown and asked for again.
    virtual void OnReflush();

    // Show actions: each posts its message with the page's stock (or 0).
    void showSelfSelection();
    void OnShowPrice();
    void OnShowTread();
    void OnShowTech();
    void OnShowF10();
    void OnShowBuy();
    void OnShowSell();
    void OnShowBuySell();
    void OnShowIndexInfo() {}

    // The server ended the trade login: up to three pages back, then the
    // logout and a new login prompt.
    void OnNeedLoginout(int nCount);
    // Every message but MSG_CLICK_PRICE goes on to the dispatcher.
    void OnBackMsg(int nMsg, platform::MsgParam wParam, platform::MsgParam lParam) override;
    // The page's quote message window: its view's, when that is a quote view.
    virtual QMBCMsgWnd* GetMsgWnd();

    // The phone list: the button of a listed number dials it; anything
    // else (cancel included) does nothing.
    void actionSheet(platform::UIActionSheet* actionSheet, int clickedButtonIndex) override;
    // Opens "tel:" and the percent-escaped number.
    void OnMakePhoneCall(const std::string& number);
    // "拨打电话" with the hotline number (the setting "PhoneList").
    void OnShowPhoneList();
    // Opens the firm's mobile web site (the setting "MobileWebSite").
    void OnOpenNetView();
    // The user-stock sheet of m_pOptional (sheet id 1), its add or remove
    // item named by whether the page's stock is a user stock.
    void OnOptional();
    // A menu choice; the base only ends the user-stock sheet's open state.
    void OnMenu(int nMenuID, QMBTMenuViewData* pItem) override;
    void ChangeMouseFlag(bool bFlag) { m_cMouseDown = bFlag ? 1 : 0; }
    bool IsCannotTransform() const { return m_cOpenOptional || m_cLoading || m_cMouseDown; }
    void OnAddHQComm();
    void OnRemoveHQComm();

    std::int32_t m_msgtype = -1;
    std::uint8_t m_cTransToHor = 0;
    std::uint8_t m_cMouseDown = 0;
    std::uint8_t m_cOpenOptional = 0;
    std::uint8_t m_cLoading = 0;
    std::shared_ptr<QMBCMenuData> m_pOptional;
    std::shared_ptr<platform::UIToolbar> m_pToolbar;
    std::uint8_t m_btransform = 0;

    // The user-stock sheet last opened, while it is shown.
    std::weak_ptr<QMBMyMenuActionSheet> m_optionalSheet;
    // The phone list shown, if any.
    std::shared_ptr<platform::UIActionSheet> m_phoneSheet;
};
