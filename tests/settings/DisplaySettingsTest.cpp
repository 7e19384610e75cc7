// The display settings page over a fresh store: defaults, the bounds of
// stored values, what leaving the page writes, "还原设置", and the choice and
// colour flows driven through the page's own fields.
#include "core/FreshDocuments.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBufferArray_Kpe.h"
#include "platform/AlertPresenter.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIButton.h"
#include "settings/QMBSystermSettingViewController.h"
#include "shell/QMBTableCells.h"
#include "../ui/UITestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using platform::RecordingAlertPresenter;
using platform::UIButton;
using platform::UIControlEventTouchUpInside;
using platform::UIImage;
using platform::UITextField;
using platform::grabScreen;
using platform::grabView;
using platform::setAlertPresenter;

namespace {

class DisplaySettingsTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        setAlertPresenter(&alerts);
        docs = std::make_unique<FreshDocuments>();
        g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
        g_pDefStyle->InitStyle();
    }
    void TearDown() override {
        page.reset();
        setAlertPresenter(nullptr);
        docs.reset();
        UIKitTest::TearDown();
    }
    QMBCHqDataBufferArray_Kpe& store() { return *g_pDefStyle->m_pParam; }
    // The page shown in the window, its view loaded.
    void open() {
        page = std::make_shared<QMBSystermSettingViewController>();
        page->view()->setFrame(CGRectMake(0, 0, 320, 700));
        window->addSubview(page->view());
        page->SetViewSize(CGRectMake(0, 0, 320, 700));
        loop->runPending();
    }
    void leave() { page->viewDidDisappear(false); }
    // What a second reader of the file sees.
    static std::string onDisk(const char* key) {
        QMBCHqDataBufferArray_Kpe again;
        const char* v = again.GetValue(key);
        return v ? v : "";
    }
    UITextField* fieldOf(const std::string& caption) {
        QMBMyTableData* row = page->RowByName(caption);
        if (!row || !row->m_pView) return nullptr;
        for (const auto& sub : row->m_pView->subviews())
            if (auto* f = dynamic_cast<UITextField*>(sub.get())) return f;
        return nullptr;
    }
    QMBUIBaseSwitch* switchOf(const std::string& caption) {
        QMBMyTableData* row = page->RowByName(caption);
        if (!row || !row->m_pView) return nullptr;
        for (const auto& sub : row->m_pView->subviews())
            if (auto* s = dynamic_cast<QMBUIBaseSwitch*>(sub.get())) return s;
        return nullptr;
    }
    template <class T>
    T* shown() {
        for (const auto& sub : page->view()->subviews())
            if (auto* v = dynamic_cast<T*>(sub.get())) return v;
        return nullptr;
    }
    RecordingAlertPresenter alerts;
    std::unique_ptr<FreshDocuments> docs;
    std::shared_ptr<QMBSystermSettingViewController> page;
};

TEST_F(DisplaySettingsTest, EmptyStoreShowsDefaultsAndLeavingWritesThem) {
    open();
    EXPECT_EQ(page->m_ayFenshiKLine.size(), 8u);
    EXPECT_EQ(page->m_ayReportSetting.size(), 4u);
    EXPECT_EQ(page->m_ayColorSetting.size(), 27u);
    EXPECT_EQ(page->m_ayFontSize.size(), 21u);
    EXPECT_EQ(fieldOf("标题字体大小")->text(), "16");
    EXPECT_EQ(fieldOf("通用字体大小")->text(), "15");
    EXPECT_EQ(fieldOf("综合排名请求个数")->text(), "9");
    EXPECT_EQ(fieldOf("综合排名请求分钟数")->text(), "5");
    EXPECT_TRUE(switchOf("开启主推")->isOn());
    EXPECT_FALSE(switchOf("K线复权")->isOn());
    EXPECT_FALSE(switchOf("升序")->isOn());
    EXPECT_EQ(page->m_strReportSelType, "2 选择背景");
    // The kind words carry the section, the kind and the position.
    EXPECT_EQ(page->m_ayFenshiKLine[3]->m_nFlag, 0x40080103u);
    EXPECT_EQ(page->m_ayReportSetting[0]->m_nFlag, 0x10200u);
    EXPECT_EQ(page->m_ayColorSetting[26]->m_nFlag, 0x80010400u | 26u);

    leave();
    const struct {
        const char* key;
        const char* value;
    } written[] = {
        {"Keyboard", "1"},       {"PRICE", "1"},           {"RATE", "0"},          {"CLOCK", "1"},
        {"WANTANA", "1"},        {"VOLUME", "1"},          {"FONTSIZE", "16"},     {"CommFontSize", "15"},
        {"DrawVerScale", "1"},   {"ChuQuan", "0"},         {"DebugInfo", "0"},     {"AutoPush", "1"},
        {"ASCENDING", "0"},      {"ReportFontSize", "16"}, {"ReportSelType", "2"}, {"REPORTPOSITON", "1"},
        {"REPORTSPLIT", "1"},    {"SpacialNumber", "9"},   {"SpacialMinute", "5"}, {"DOWNCOLOR", "0,180,0"},
        {"UPCOLOR", "255,0,0"},  {"COMPANYCOLOR", "255,192,0"}, {"FENSHIPRICE", "255,255,255"},
        {"TotalHand", "0,255,255"}, {"AVG4", "0,255,128"},
    };
    for (const auto& w : written) EXPECT_EQ(onDisk(w.key), w.value) << w.key;
    EXPECT_EQ(store().GetReportCode(), 0xF4F4F4);
    EXPECT_EQ(store().GetReportSelected(), 0x00A0D2);
    // The style was rebuilt from what was written.
    EXPECT_EQ(g_pDefStyle->m_DownColor, 0x00B400);
}

TEST_F(DisplaySettingsTest, StoredValuesAreBoundedOnLoad) {
    store().SetValue("FONTSIZE", 0);
    store().SetValue("ReportFontSize", 5);
    store().SetValue("CommFontSize", 13);
    store().SetValue("UPCOLOR", "300,0,0");
    store().SetValue("TECHTEXT", "1,2,3");
    store().SetValue("ReportSelType", 7);
    open();
    EXPECT_EQ(fieldOf("标题字体大小")->text(), "16");
    EXPECT_EQ(fieldOf("绘制字体大小")->text(), "8");
    EXPECT_EQ(fieldOf("通用字体大小")->text(), "13");
    EXPECT_EQ(*std::get<std::int32_t*>(page->RowByName("上涨")->m_nType), 0xFF0000);
    EXPECT_EQ(*std::get<std::int32_t*>(page->RowByName("日线图内文本")->m_nType), 0x010203);
    EXPECT_EQ(page->m_nReportSelType, 1);
    EXPECT_EQ(page->m_strReportSelType, "1 选择框");

    // The list opens on the stored value; "8" is in no list position but its own.
    fieldOf("通用字体大小")->becomeFirstResponder();
    auto* picker = shown<VQUIDropPickerView>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectIndex(), 3);
    EXPECT_EQ(QMBSystermSettingViewController::FindDefaultCombox(page->m_ayFontSize, "31"), -1);
}

TEST_F(DisplaySettingsTest, ChoiceFromTheListIsStoredOnLeaving) {
    open();
    UITextField* field = fieldOf("综合排名请求个数");
    EXPECT_FALSE(field->becomeFirstResponder());  // never edits as text
    auto* picker = shown<VQUIDropPickerView>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectIndex(), 1);
    page->OnComboxSel(picker->droplistID(), 2, "12");
    EXPECT_EQ(field->text(), "12");
    leave();
    EXPECT_EQ(onDisk("SpacialNumber"), "12");
}

TEST_F(DisplaySettingsTest, TurningPushOffReachesStoreAndStyle) {
    open();
    ASSERT_EQ(g_pDefStyle->m_nAutoPush, 1);
    QMBUIBaseSwitch* sw = switchOf("开启主推");
    sw->setOn(false, true);
    finishAnimations();
    loop->advance(0.5);
    EXPECT_EQ(page->m_nAutoPush, 0);
    QMBUIBaseSwitch* price = switchOf("显示左边价");
    price->setOn(false, true);
    finishAnimations();
    loop->advance(0.5);
    leave();
    EXPECT_EQ(onDisk("AutoPush"), "0");
    EXPECT_EQ(onDisk("PRICE"), "0");
    EXPECT_EQ(g_pDefStyle->m_nAutoPush, 0);
}

TEST_F(DisplaySettingsTest, RestoreWritesDefaultsAndRebuildsStyleAtOnce) {
    store().SetValue("UPCOLOR", "1,1,1");
    store().SetValue("FONTSIZE", 22);
    store().SetValue("MARKET", 3);  // not the page's: cleared with the section
    g_pDefStyle->InitStyle();
    open();
    EXPECT_EQ(fieldOf("标题字体大小")->text(), "22");
    auto* button = dynamic_cast<UIButton*>(page->tableView()->viewWithTag(QMBSystermSettingViewController::kRestoreButtonTag));
    ASSERT_NE(button, nullptr);
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].content.message, "已经还原到默认设置！！");
    EXPECT_EQ(onDisk("UPCOLOR"), "255,0,0");
    EXPECT_EQ(onDisk("FONTSIZE"), "16");
    EXPECT_EQ(onDisk("MARKET"), "");
    EXPECT_EQ(g_pDefStyle->m_UpColor, 0xFF0000);
    EXPECT_EQ(fieldOf("标题字体大小")->text(), "16");
}

TEST_F(DisplaySettingsTest, ColourRowsTakeTheChosenColourCancelKeepsIt) {
    open();
    for (const char* caption : {"上涨", "分时价格线"}) {
        UITextField* swatch = fieldOf(caption);
        const std::int32_t before = *std::get<std::int32_t*>(page->RowByName(caption)->m_nType);
        // Cancelled: nothing changes.
        EXPECT_FALSE(swatch->becomeFirstResponder());
        auto* popup = shown<VQUIDropColorsetView>();
        ASSERT_NE(popup, nullptr) << caption;
        EXPECT_EQ(page->pSubView->m_LabelMsg->text(), caption);
        EXPECT_EQ(page->pSubView->color(), before);
        page->pSubView->setRGBValue(0x123456, true);
        popup->OnCancel();
        loop->advance(0.2);
        EXPECT_EQ(*std::get<std::int32_t*>(page->RowByName(caption)->m_nType), before) << caption;
        // Confirmed: the row and its swatch take the colour.
        swatch->becomeFirstResponder();
        popup = shown<VQUIDropColorsetView>();
        ASSERT_NE(popup, nullptr);
        page->pSubView->setRGBValue(0x123456, true);
        popup->OnOK();
        EXPECT_EQ(*std::get<std::int32_t*>(page->RowByName(caption)->m_nType), 0x123456) << caption;
        ASSERT_TRUE(swatch->backgroundColor().has_value());
        EXPECT_EQ(shown<VQUIDropColorsetView>(), nullptr);
    }
    leave();
    EXPECT_EQ(onDisk("UPCOLOR"), "18,52,86");
    EXPECT_EQ(onDisk("FENSHIPRICE"), "18,52,86");
}

TEST_F(DisplaySettingsTest, WithoutStyleNothingIsLoadedOrSaved) {
    g_pDefStyle.reset();
    open();
    EXPECT_EQ(fieldOf("标题字体大小")->text(), "16");
    leave();  // must not crash or write
    EXPECT_EQ(onDisk("FONTSIZE"), "");
}

TEST_F(DisplaySettingsTest, Screenshot) {
    docs = std::make_unique<FreshDocuments>(FreshDocuments::Bundle::Shipped);
    g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
    g_pDefStyle->InitStyle();
    page = std::make_shared<QMBSystermSettingViewController>();
    page->view()->setFrame(CGRectMake(0, 0, 320, 768));
    window->addSubview(page->view());
    loop->runPending();
    QImage picture = grabView(page->view());
    EXPECT_FALSE(picture.isNull());
    testsupport::saveScreenshot(picture, "display_settings.png");
    fieldOf("上涨")->becomeFirstResponder();
    loop->runPending();
    testsupport::saveScreenshot(grabScreen(), "colour_editor_popup.png");
}

}  // namespace

namespace {

TEST(DisplaySettingsBundle, HeaderButtonPictureIsShipped) {
    FreshDocuments shipped(FreshDocuments::Bundle::Shipped);
    const std::shared_ptr<UIImage> image = UIImage::imageNamed("QMBSysSettingButton.png");
    ASSERT_NE(image, nullptr);
    EXPECT_GT(image->size().width, 0);
}

}  // namespace
