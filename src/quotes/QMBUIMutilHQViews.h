#pragma once
// The chart area of the quote list pages: a 65-pixel title bar with the
// stock's name and code and a row of draggable page titles, and below it up
// to three quote panels of the same stock side by side. Dragging a title
// onto a panel changes its page, swiping cycles a panel through K-line,
// time-share and price, tapping a title opens its full page. The class also
// owns the view factory of the single-stock screens and the fixed index
// records.
#include "shell/QMBUIBaseHQView.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class UIButton;
class UIImageView;
class UILabel;
class UITouch;
}  // namespace platform

class QMBUIHQTitlebarItem;

// What the owning page answers (each optional: the defaults do nothing).
class QMBUIMutilHQViewsDelegate : public virtual platform::Trackable {
public:
    virtual bool AnswersOpenViewController() const { return false; }
    virtual void OpenViewController(QMBUIHQTitlebarItem* item) { (void)item; }
    virtual bool AnswersSetStockAndSendPush() const { return false; }
    virtual void SetStock(const StockUserInfo* pStock, bool bSendPush) {
        (void)pStock;
        (void)bSendPush;
    }
};

// One draggable page title of the title bar; its page type is its tag - 4096.
class QMBUIHQTitlebarItem : public QMBUIBaseView {
public:
    QMBUIHQTitlebarItem();
    int itemPageType() const { return tag() - 4096; }
    void setDrawRect(CGRect rect);
    void setMovingPoint(CGPoint point);
    void setSelected(bool bSelected);
    void setMoving(bool bMoving);
    // Back to rest at the home rectangle (in a 0.4 s animation when asked).
    void ClearsState(bool bAnimated);
    void DrawInRect(CGPoint point, bool bSelected);
    void DrawInPoint(CGPoint point);
    void Draw() { setNeedsDisplay(); }
    void drawRect(CGRect rect) override;
    void DrawInPoint(CGPoint point, bool bSelected);
    void DrawTitle(CGRect rect, const platform::UIColor* color);

    std::function<void()> action;
    std::string title;
    int defaultWidth = 66;
    std::shared_ptr<platform::UIImage> selectedImage, hightImage, unselectedImage;
    platform::UIColor selectedColor, unselectedColor;
    CGRect drawRect_ = CGRectZero;  // the home rectangle
    CGPoint movingPoint = CGPointZero;
    bool selected = false;
    bool moving = false;
    int canMove = 0;
};

class QMBUIMutilHQViews : public QMBUIBaseHQView, public QMBUIBaseHQViewDelegate {
public:
    static constexpr double kTitleHeight = 65;
    static constexpr double kPanelHeight = 275;
    static constexpr int kSlots = 10;
    static constexpr int kGroups = 8;

    QMBUIMutilHQViews();
    ~QMBUIMutilHQViews() override;

    // The quote view of a page type (1..17) built for the rectangle's size,
    // or none.
    static std::shared_ptr<QMBUIBaseHQView> GetBaseView(int nPageType, CGRect rect, QMBUIBaseHQViewDelegate* delegate);
    // The 48-byte record of the Shanghai (0) or Shenzhen (non-zero) index.
    static std::unique_ptr<StockUserInfo> GetFixedStockUserInfo(int nShenzhen);
    // Company data and information need the system login unless the firm
    // waives it: true when they may open now.
    static bool InfoPagesAllowed();
    // Presents the system login page for an information page type (not
    // animated, 0.2 s; nothing is replayed after the login).
    static void AskSystermLogin(int nPageType);

    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    void LoadPageInfo(CGRect rect);
    void CreateButtonList();
    void ResetButtonList(CGRect rect);
    void ChangeShowButton();
    void SetStock(const StockUserInfo* pStock, bool bRequestData);
    using QMBUIBaseHQView::SetStock;
    // The auto-push codes of the price, time-share and index panels.
    void GetStockList(std::vector<CodeInfo>* list);
    std::int32_t GetPreActiveDate() const { return m_pHisTrendView ? m_pHisTrendView->GetPreActiveDate() : -1; }
    std::int32_t GetNextActiveDate() const { return m_pHisTrendView ? m_pHisTrendView->GetNextActiveDate() : -1; }
    void SetHisTrendView(QMBUIBaseHQView* view) { m_pHisTrendView = view; }
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool QMBUIBaseHQViewMoving(QMBUIBaseHQView* view, int dir) override;

    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesCancelled(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    // Kinds 0 began, 1 moved, 2 ended (a drop), kTouchCancelled (no drop).
    static constexpr int kTouchCancelled = 3;
    void OnMuiltPointMove(const platform::UITouchSet& touches, int nKind);
    QMBUIHQTitlebarItem* GetTitleItem(CGPoint point) const;
    void DealDownAndDrapEnd(QMBUIHQTitlebarItem* item, CGPoint point);
    void ReleaseMiltTouch();
    void drawRect(CGRect rect) override { (void)rect; }

    QMBUIBaseHQView* panel(int i) const { return m_panels[static_cast<std::size_t>(i)].get(); }
    const std::vector<std::shared_ptr<QMBUIHQTitlebarItem>>& ayButtonList() const { return m_items; }
    platform::UIButton* btnMore() const { return m_more.get(); }
    platform::UILabel* lblName() const { return m_name.get(); }
    platform::UILabel* lblCode() const { return m_code.get(); }
    platform::UIView* titleView() const { return m_titleView.get(); }
    // The width of what the page lays over this view's left edge (a left
    // menu's toggle band): the name and code labels start that much further
    // right, clear of it.
    void setNameInset(double inset);

    QMBUIMutilHQViewsDelegate* m_pDelegate = nullptr;
    std::uint8_t m_bShowLastChart = 0;
    int m_bInitButton = 0;
    int m_nShowButton = 0;
    int m_nMaxShowCount = 4;

private:
    std::shared_ptr<QMBUIHQTitlebarItem> GetTitleBarItem(int nKind, const std::string& title, int tag);
    void replacePanel(int slot, std::shared_ptr<QMBUIBaseHQView> view);
    int slotOf(const QMBUIBaseHQView* view) const;

    std::array<std::shared_ptr<QMBUIBaseHQView>, 3> m_panels;
    std::vector<std::shared_ptr<QMBUIHQTitlebarItem>> m_items;
    std::shared_ptr<platform::UIView> m_titleView;
    std::shared_ptr<platform::UIImageView> m_titleBack;
    std::shared_ptr<platform::UILabel> m_name, m_code;
    double m_nameInset = 0;
    std::shared_ptr<platform::UIButton> m_more;
    // Slot k: the touch followed (by its id) and the title it drags.
    std::array<int, kSlots> m_touchIds{};
    std::array<QMBUIHQTitlebarItem*, kSlots> m_dragged{};
    QMBUIBaseHQView* m_pHisTrendView = nullptr;
};
