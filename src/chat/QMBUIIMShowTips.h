#pragma once
// The chat's unread badge: a strip with the chat icon and the text
// "你有%@条未读信息" with the number of system messages waiting in the chat
// engine, the number drawn again in red. While flashing is on it looks at
// the engine every 0.5 s: while messages wait, the icon alternates between
// its two pictures at each look; when none wait the count is 0 and the icon
// rests. It holds the engine without owning it.
//
// In landscape the icon and text start 12 points further right than in
// portrait, over the landscape background.
#include "platform/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseTradeView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QMBIMLoginAndUserInfoData;

class QMBUIIMShowTips : public QMBUIBaseTradeView {
public:
    static constexpr const char* kTipsFormat = "你有%@条未读信息";
    static constexpr const char* kIconImage = "IM对话图标.png";
    static constexpr const char* kIconFlashImage = "IM对话图标Ex.png";
    static constexpr const char* kPortraitBackground = "IM信息背景_竖版.png";
    static constexpr const char* kLandscapeBackground = "IM信息背景_横版.png";
    static constexpr double kFlashSeconds = 0.5;
    static constexpr double kFontSize = 16;
    // The icon's size when it has no picture.
    static constexpr double kIconWidth = 30, kIconHeight = 26;
    static constexpr double kLandscapeIconX = 12;

    QMBUIIMShowTips();
    ~QMBUIIMShowTips() override;

    void setPIMData(QMBIMLoginAndUserInfoData* pIMData);
    QMBIMLoginAndUserInfoData* pIMData() const { return m_pIMData.get(); }
    // Blinking on or off; the same value again changes nothing.
    void setShowFlash(bool showFlash);
    bool showFlash() const { return m_showFlash; }
    void setDeviceLandscape(bool landscape);
    bool deviceLandscape() const { return m_deviceLandscape; }
    // One blink step: the count of the engine and the icon of the step.
    void FlashMsgTips();
    void drawRect(CGRect rect) override;

    // "0" while none was set.
    std::string msgCount() const { return m_msgCount.value_or("0"); }
    void setMsgCount(const std::string& count) { m_msgCount = count; }
    // The named pictures when none was set.
    std::shared_ptr<platform::UIImage> imgTips() const;
    void setImgTips(std::shared_ptr<platform::UIImage> image) { m_imgTips = std::move(image); }
    std::shared_ptr<platform::UIImage> imgBG() const;
    void setImgBG(std::shared_ptr<platform::UIImage> image) { m_imgBG = std::move(image); }
    // Blink steps since messages began to wait.
    std::int32_t showTimes() const { return m_showTimes; }
    bool isFlashTimerRunning() const { return timerFlashTips.isValid(); }

    // The text shown for a count.
    static std::string TipsText(const std::string& count);

private:
    platform::Weak<QMBIMLoginAndUserInfoData> m_pIMData;
    bool m_showFlash = false;
    bool m_deviceLandscape = false;
    std::optional<std::string> m_msgCount;
    std::shared_ptr<platform::UIImage> m_imgTips;
    std::shared_ptr<platform::UIImage> m_imgBG;
    platform::Timer timerFlashTips;
    std::int32_t m_showTimes = 0;
};
