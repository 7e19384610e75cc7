#pragma once
// The 200-pixel information panel under the main chart of the single-stock
// page: a 160-pixel strip of tab buttons on the left and, right of it, the
// intraday information list. A security with a bid and ask panel gets four
// stock tabs (announcements, news, company research, industry research);
// any other gets three market tabs (selected finance news, macro strategy,
// stock strategy). The panel chooses the menu, the column heads and the
// stock; the list asks for the items and shows them.
#include "shell/QMBUIBaseView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class UIButton;
class UIImage;
class UIImageView;
}  // namespace platform
class QMBStockInfoList;

class VQUIStockInfoExtendView : public QMBUIBaseView {
public:
    static constexpr double kStripWidth = 160;
    static constexpr double kHeight = 200;
    static constexpr double kButtonHeight = 36;
    static constexpr std::uint32_t kBackColor = 0x191919;

    // One tab: its title, menu id, menu site and column heads.
    struct Tab {
        const char* title;
        const char* menuID;
        int site;
        std::vector<std::string> heads;
    };
    // The tabs of stocks (four) and of markets (three), by tag.
    static const std::vector<Tab>& StockTabs();
    static const std::vector<Tab>& MarketTabs();

    ~VQUIStockInfoExtendView() override;
    void setFrame(CGRect frame) override;

    // Ignored for a null record or one of the stored code; else stored.
    void SetStock(const StockUserInfo* pStock) override;
    StockUserInfo* GetStock() override { return &m_pStock; }

    void onClickFirstButton();
    void OnButtonSwitchClicked(platform::UIButton* button);
    void RequestStockInfo(int nTag);
    void RequestIndexInfo(int nTag);
    // 1 stock tabs, 0 market tabs, from the next layout on.
    void setShowMaiMai(std::uint8_t flag) { m_showMaiMai = flag; }
    std::uint8_t showMaiMai() const { return m_showMaiMai; }

    platform::UIView* infoButtonView() const { return m_strip.get(); }
    platform::UIButton* button(int tag) const { return m_buttons[static_cast<std::size_t>(tag)].get(); }
    platform::UIImageView* splitView() const { return m_split.get(); }
    platform::UIImageView* frameImage(int i) const { return m_frame[static_cast<std::size_t>(i)].get(); }
    // The information list, or none when no list can be made.
    platform::UIView* infoView() const { return m_listView.get(); }
    QMBStockInfoList* infoList() const { return m_list; }
    // The tag of the tab shown selected.
    int selectedTab() const { return m_selected; }

    // Over the list while the information needs the system login: a tap
    // asks for it.
    static constexpr const char* kLoginHint = "登录后查看盘中资讯";
    void ShowLoginHint(bool shown);
    platform::UIButton* loginHint() const { return m_loginHint.get(); }

private:
    void layoutButtons();
    void layoutFrameImages();
    // Shows the tab of the tag selected and every other visible one not.
    void selectTab(int nTag);
    void request(const std::vector<Tab>& tabs, int nTag, bool bWithStock);
    void OnLoginHint();
    std::shared_ptr<platform::UIButton> m_loginHint;

    StockUserInfo m_pStock{};
    bool m_hasStock = false;
    std::uint8_t m_showMaiMai = 1;
    int m_selected = 0;
    std::shared_ptr<platform::UIView> m_strip;
    // Top-left, top, left, bottom-left and bottom frame images.
    std::array<std::shared_ptr<platform::UIImageView>, 5> m_frame;
    std::shared_ptr<platform::UIImageView> m_split;
    std::array<std::shared_ptr<platform::UIButton>, 4> m_buttons;
    std::shared_ptr<platform::UIImage> m_selectImage, m_unselectImage;
    bool m_imagesLoaded = false;
    std::shared_ptr<platform::UIView> m_listView;
    QMBStockInfoList* m_list = nullptr;
    bool m_listTried = false;
};
