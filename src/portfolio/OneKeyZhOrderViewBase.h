#pragma once
// What the one-key buy and sell views share: the portfolio and price-level
// boxes with their pickers, the list and trade buttons, the portfolio quote
// list that brings the chosen level's price of every stock, the
// confirmation and the order run (122, then one 110 per stock, each after
// the answer to the one before). The quote prices are matched to the stocks
// by code. The page that holds a view gives it a page id of the stock
// trading range, which the trade-login gate wants.
//
// The orders are made from the list when the confirmation opens and held
// with it (the view's confirmed-request service): "确定" runs those, however
// the grid changed meanwhile, and nothing when the trade login ended or
// changed or the view went out of sight in between (the service says why).
//
// A run's requests go out under the run's own key (not the view's, which
// the sell view's position queries keep), and an answer is taken only under
// that key and for the action the run awaits; a run that ends gives its key
// back. Each request of a run waits kReplySeconds for its answer. A run ends
// early when the trade connection goes, when an answer does not come in
// time, or when the view goes out of sight (it then hears no answer); the
// user is told which order's fate is unknown and how many were not sent.
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPickerView.h"
#include "platform/ui/UITextField.h"
#include "portfolio/OneKeyUnionDataDefine.h"
#include "portfolio/OneKeyZhBaseTradeView.h"
#include "portfolio/OneKeyZhOrderSequence.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OneKeyZhOrderViewBase : public OneKeyZhBaseTradeView,
                              public platform::UIPickerViewDataSource,
                              public platform::UIPickerViewDelegate,
                              public platform::UITextFieldDelegate {
public:
    static constexpr const char* kUnionName = "朔禾组合";
    static constexpr const char* kNoPortfolioText = "请选择策略";
    static constexpr const char* kNoPriceText = "请择选价格";
    // How long a request of the order run waits for its answer.
    static constexpr double kReplySeconds = 30;

    // side 0 buys (price-level list 0), 1 sells (list 1).
    explicit OneKeyZhOrderViewBase(int side);
    ~OneKeyZhOrderViewBase() override;

    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    void setTitle(const std::string& title);
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::uint32_t OnRequestData(platform::MsgParam, CommNotifyInfo*) override { return 0; }
    std::uint32_t OnDealResult(platform::MsgParam, CommNotifyInfo*) { return 0; }
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // The loading overlay covers the whole view; its bar is the full width,
    // 10 points high, 54 points above the bottom edge.
    void InitProgressView(CGRect rect) override;
    void InitBarRect(CGRect rect) override;
    CGRect ProgressBarRect() const { return m_barRect; }

    int numberOfComponentsInPickerView(platform::UIPickerView*) override { return 1; }
    int numberOfRowsInComponent(platform::UIPickerView* pickerView, int component) override;
    std::string titleForRow(platform::UIPickerView* pickerView, int row, int component) override;
    void didSelectRow(platform::UIPickerView* pickerView, int row, int component) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;

    // The price the quote list brought for the code; empty when none.
    std::string QuotePriceOf(const std::string& code) const;
    const VQUnionStockInfo* ChosenPortfolio() const;
    platform::UIButton* tradeButton() const { return m_trade.get(); }
    // A quantity text read as a float and cut toward zero; 0 when it does
    // not fit 32 bits.
    static std::int32_t WholeAmount(const std::string& text);

    std::shared_ptr<platform::UIImageView> bg, zhNameBackImage, priceBackImage;
    std::shared_ptr<platform::UILabel> lblTitle, lblZhName, lblZhNameValue, lblPriceTitle, lblPriceValue;
    std::shared_ptr<platform::UIPickerView> zhNamePickerView, pricePickerView;
    std::shared_ptr<platform::UIButton> btnList;
    std::shared_ptr<VQUIUnionViewReport> unionView;
    OneKeyUnionDataDefine unionDataObj;

    char bInit = 0;
    int m_nZhSelRow = -1, m_nPriceSelRow = -1, m_nSelPickerView = 0;
    int selectNameFlag = 0, selectPriceFlag = 0;
    int unionStockCount = 0, sendStockIndex = 0;
    std::string nameTemp;
    const VQUnionStockList* unionOverInfo = nullptr;
    OneKeyZhOrderSequence sequence;
    int m_nOrdersSent = 0;

protected:
    virtual void initControls();
    virtual void adjustView(CGRect frame);
    // The portfolio picked anew (not the one listed): the rows without quotes.
    virtual void OnPortfolioChanged(const VQUnionStockInfo& record) = 0;
    virtual void OnBothChosen() {}
    // The orders of the list; false with the message when one cannot be made.
    virtual bool MakeOrders(std::vector<OneKeyOrder>* orders, std::string* problem) = 0;
    // A run of the orders a confirmation held starts now.
    virtual void OnRunConfirmed() {}
    // Another reply of this view (the sell view's positions).
    virtual void OnOtherReply(const QMBCJyDataParse&) {}
    // The order grid that shares the quote view's place.
    virtual platform::UIView* OrderGrid() const { return nullptr; }
    // The quote view in front, the order grid hidden: one of them shows at a time.
    void ShowQuotes();
    // The order grid in place of the quote list, under the two pickers.
    void ShowOrderGrid();
    // The quote view set to the chosen portfolio and level, its request timer restarted.
    void RestartQuotes();
    // The orders of the list made and held, then the confirmation
    // "确定…股票组合：<name>?" of the format; "确定" runs them. A list that
    // cannot make them says why and asks nothing.
    void Confirm(const char* format);
    // The run of the orders a confirmation held.
    void StartRun(std::vector<OneKeyOrder> orders);
    // The shareholder-account query; the run starts with its answer.
    void SendAccountQuery();
    void SendNextOrder();
    // The answer the run awaited: the accounts, or the order's.
    std::uint32_t OnRunReply(const QMBCJyDataParse& reply);
    void FinishRun();
    // The run cut short for the reason, told to the user.
    void StopRun(const char* why);
    // The run over: no more waiting.
    void EndRun();
    // The request just sent waits kReplySeconds for its answer.
    void AwaitReply();
    // The trade button: enabled when an order list stands and no keyboard
    // is up (the sell view follows the keyboard).
    void SetTradeEnabled(bool ready);
    void SetKeyboardShown(bool shown);
    static std::shared_ptr<platform::UILabel> createLabelWith(const std::string& text);

    std::shared_ptr<platform::UIButton> m_trade;
    int m_side;

private:
    platform::Timer m_replyTimer;
    CGRect m_barRect = CGRectZero;
    bool m_bTradeReady = false;
    bool m_bKeyboardShown = false;
};
