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
using platform::UIView;
using platform::grabScreen;
using platform::grabView;
using platform::setAlertPresenter;

namespace {

// Each test gets its own document folders and a style built on them, and creates the page only
// when it calls open(), so values put into store() before that call are what the page loads.
// Results are then read in three places: the page's rows, the live style, and the file as a second
// reader finds it.
class DisplaySettingsTest : public uitest::UIKitTest {
protected:
    // The folders come before the style because the style's store reads and writes its file in
    // them. The global style is replaced here for each test, so changes made by one test do not
    // reach the next.
    void SetUp() override {
        UIKitTest::SetUp();
        setAlertPresenter(&alerts);
        docs = std::make_unique<FreshDocuments>();
        g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
        g_pDefStyle->InitStyle();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the page goes while its folders still exist, and the presenter
        // is unregistered before the fixture that owns it is destroyed, since only a raw pointer
        // was handed over.
        page.reset();
        setAlertPresenter(nullptr);
        docs.reset();
        UIKitTest::TearDown();
    }
    // The style's own store, so it needs a live g_pDefStyle and must not be called once a test has
    // reset it.
    QMBCHqDataBufferArray_Kpe& store() { return *g_pDefStyle->m_pParam; }
    // The page shown in the window, its view loaded.
    void open() {
        page = std::make_shared<QMBSystermSettingViewController>();
        page->view()->setFrame(CGRectMake(0, 0, 320, 700));
        window->addSubview(page->view());
        page->SetViewSize(CGRectMake(0, 0, 320, 700));
        loop->runPending();
    }
    // Calls the lifecycle hook directly instead of removing the view, so the page and its rows can
    // still be inspected afterwards.
    void leave() { page->viewDidDisappear(false); }
    // What a second reader of the file sees.
    static std::string onDisk(const char* key) {
        // A newly built store has to get its values from the file, so a value held only in the
        // memory of store() would not show up here. A missing key comes back as an empty string,
        // because a std::string cannot be built from null.
        QMBCHqDataBufferArray_Kpe again;
        const char* v = again.GetValue(key);
        return v ? v : "";
    }
    // Finds the row by its caption and returns the first text field directly inside the row's
    // view; deeper views are not searched. Null means no such row, no view for it yet, or no field
    // in it, and tests that chain straight onto the result rely on the row being there.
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
    // Searches only the direct children of the page's view, which is where popups are added. Null
    // therefore also serves as the check that a popup has closed.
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
    // The three setting tables are filled even though the store is empty.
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
    // The text starts with the stored number, so this agrees with the "2" expected for
    // ReportSelType on disk below.
    EXPECT_EQ(page->m_strReportSelType, "2 选择背景");
    // The kind words carry the section, the kind and the position.
    EXPECT_EQ(page->m_ayFenshiKLine[3]->m_nFlag, 0x40080103u);
    // The low byte is the row's position and the byte above it differs per table: 0x40080103 ends
    // in 01 and 03, 0x10200 in 02 and 00, and 0x80010400 with 26 added in 04 and 1A.
    EXPECT_EQ(page->m_ayReportSetting[0]->m_nFlag, 0x10200u);
    EXPECT_EQ(page->m_ayColorSetting[26]->m_nFlag, 0x80010400u | 26u);

    // Nothing has been edited, so whatever is found on disk after this was written from the
    // defaults alone.
    leave();
    // Switches are stored as "0" or "1", sizes and counts as plain decimals, and colours as
    // decimal red, green and blue parted by commas.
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
    // These must be set before open(), as the bounds are applied while the page loads. The values
    // mix ones out of range (0, 5, 300, 7) with valid ones (13 and "1,2,3") that have to come
    // through unchanged.
    store().SetValue("FONTSIZE", 0);
    store().SetValue("ReportFontSize", 5);
    store().SetValue("CommFontSize", 13);
    store().SetValue("UPCOLOR", "300,0,0");
    store().SetValue("TECHTEXT", "1,2,3");
    store().SetValue("ReportSelType", 7);
    open();
    // The two low sizes end differently: 0 gives the default 16, while 5 is raised to 8.
    EXPECT_EQ(fieldOf("标题字体大小")->text(), "16");
    EXPECT_EQ(fieldOf("绘制字体大小")->text(), "8");
    EXPECT_EQ(fieldOf("通用字体大小")->text(), "13");
    // The row holds a pointer to the page's own colour value, so dereferencing it reads the
    // current setting. std::get throws if the row's variant holds another type. The red expected
    // here is both the default and what 300 held to 255 would give.
    EXPECT_EQ(*std::get<std::int32_t*>(page->RowByName("上涨")->m_nType), 0xFF0000);
    EXPECT_EQ(*std::get<std::int32_t*>(page->RowByName("日线图内文本")->m_nType), 0x010203);
    // An out-of-range 7 becomes 1, not the 2 that an empty store gives.
    EXPECT_EQ(page->m_nReportSelType, 1);
    EXPECT_EQ(page->m_strReportSelType, "1 选择框");

    // The list opens on the stored value; "8" is in no list position but its own.
    fieldOf("通用字体大小")->becomeFirstResponder();
    auto* picker = shown<VQUIDropPickerView>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectIndex(), 3);
    // A text that is not in the list gives -1, not the nearest entry.
    EXPECT_EQ(QMBSystermSettingViewController::FindDefaultCombox(page->m_ayFontSize, "31"), -1);
}

TEST_F(DisplaySettingsTest, ChoiceFromTheListIsStoredOnLeaving) {
    open();
    UITextField* field = fieldOf("综合排名请求个数");
    // The false result is how the page refuses text editing; the same call has opened the list
    // that is looked up next.
    EXPECT_FALSE(field->becomeFirstResponder());  // never edits as text
    auto* picker = shown<VQUIDropPickerView>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectIndex(), 1);
    // Stands in for a tap on the third entry: the list's id, the index counted from zero, and the
    // chosen text. The field shows the choice at once, and the disk is checked after leave().
    page->OnComboxSel(picker->droplistID(), 2, "12");
    EXPECT_EQ(field->text(), "12");
    leave();
    EXPECT_EQ(onDisk("SpacialNumber"), "12");
}

TEST_F(DisplaySettingsTest, TurningPushOffReachesStoreAndStyle) {
    open();
    ASSERT_EQ(g_pDefStyle->m_nAutoPush, 1);
    QMBUIBaseSwitch* sw = switchOf("开启主推");
    // The change is animated, so the animations are finished and the loop moved on half a second
    // before the page's value is read.
    sw->setOn(false, true);
    finishAnimations();
    loop->advance(0.5);
    EXPECT_EQ(page->m_nAutoPush, 0);
    QMBUIBaseSwitch* price = switchOf("显示左边价");
    price->setOn(false, true);
    finishAnimations();
    loop->advance(0.5);
    // Leaving both writes the file and rebuilds the style, which is why the style's push flag is
    // checked only after this.
    leave();
    EXPECT_EQ(onDisk("AutoPush"), "0");
    EXPECT_EQ(onDisk("PRICE"), "0");
    EXPECT_EQ(g_pDefStyle->m_nAutoPush, 0);
}

TEST_F(DisplaySettingsTest, RestoreWritesDefaultsAndRebuildsStyleAtOnce) {
    store().SetValue("UPCOLOR", "1,1,1");
    store().SetValue("FONTSIZE", 22);
    store().SetValue("MARKET", 3);  // not the page's: cleared with the section
    // Rebuilds the style from the odd values first. Without this it would still hold the default
    // red, and the check of m_UpColor at the end would pass even if restoring left the style
    // alone.
    g_pDefStyle->InitStyle();
    open();
    EXPECT_EQ(fieldOf("标题字体大小")->text(), "22");
    auto* button = dynamic_cast<UIButton*>(page->tableView()->viewWithTag(QMBSystermSettingViewController::kRestoreButtonTag));
    ASSERT_NE(button, nullptr);
    // Sending the touch event, not calling a handler, also covers the button's connection to the
    // page. leave() is not called in this test, so the values found on disk come from the restore
    // itself.
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].content.message, "已经还原到默认设置！！");
    EXPECT_EQ(onDisk("UPCOLOR"), "255,0,0");
    EXPECT_EQ(onDisk("FONTSIZE"), "16");
    EXPECT_EQ(onDisk("MARKET"), "");
    EXPECT_EQ(g_pDefStyle->m_UpColor, 0xFF0000);
    // The field is looked up again by caption, so the check holds even if restoring rebuilt the
    // rows.
    EXPECT_EQ(fieldOf("标题字体大小")->text(), "16");
}

TEST_F(DisplaySettingsTest, ColourRowsTakeTheChosenColourCancelKeepsIt) {
    open();
    for (const char* caption : {"上涨", "分时价格线"}) {
        UITextField* swatch = fieldOf(caption);
        // Copied by value, because the pointer leads to the live setting that the popup may
        // change.
        const std::int32_t before = *std::get<std::int32_t*>(page->RowByName(caption)->m_nType);
        // Cancelled: nothing changes.
        EXPECT_FALSE(swatch->becomeFirstResponder());
        auto* popup = shown<VQUIDropColorsetView>();
        ASSERT_NE(popup, nullptr) << caption;
        EXPECT_EQ(page->pSubView->m_LabelMsg->text(), caption);
        EXPECT_EQ(page->pSubView->color(), before);
        // Puts a new colour into the editor before cancelling, so the test shows that a pending
        // choice is dropped, not merely that an untouched one stays.
        page->pSubView->setRGBValue(0x123456, true);
        popup->OnCancel();
        // Gives the cancelled popup time to go away, so that the next lookup finds the newly
        // opened one.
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
    // 0x123456 split into bytes is 0x12, 0x34 and 0x56, which are 18, 52 and 86 in decimal.
    EXPECT_EQ(onDisk("UPCOLOR"), "18,52,86");
    EXPECT_EQ(onDisk("FENSHIPRICE"), "18,52,86");
}

TEST_F(DisplaySettingsTest, WithoutStyleNothingIsLoadedOrSaved) {
    // From here on store() cannot be used; onDisk() still works because it builds its own store.
    // The 16 shown below is the page's own default, as there is no style to load from.
    g_pDefStyle.reset();
    open();
    EXPECT_EQ(fieldOf("标题字体大小")->text(), "16");
    leave();  // must not crash or write
    EXPECT_EQ(onDisk("FONTSIZE"), "");
}

// The page as the program shows it: the shipped pictures and the stored
// style, 320 points wide and as tall as the screen.
class DisplaySettingsPictureTest : public DisplaySettingsTest {
protected:
    // The base SetUp has already made folders and a style, and both are replaced. The style must
    // be built again after the folders change so that it reads from the new ones. The page is
    // created here too, so these tests do not call open().
    void SetUp() override {
        DisplaySettingsTest::SetUp();
        docs.reset();  // hands the folders back before the shipped bundle's home takes them
        docs = std::make_unique<FreshDocuments>(FreshDocuments::Bundle::Shipped);
        g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
        g_pDefStyle->InitStyle();
        page = std::make_shared<QMBSystermSettingViewController>();
        page->view()->setFrame(CGRectMake(0, 0, 320, 768));
        window->addSubview(page->view());
        loop->runPending();
    }
    // A row's or header's place on the page.
    CGRect onPage(CGRect inTable) const { return page->tableView()->convertRectToView(inTable, page->view()); }
    // The table reports rectangles in its own coordinates, while the picture is taken of the
    // page's view, so each one is converted before pixels are looked up.
    CGRect rowOnPage(int section, int row) const { return onPage(page->tableView()->rectForRowAtIndexPath({section, row})); }
};

// What the page's picture is for: under each red section title every row's
// caption, and beside it its switch on the side of its stored state or its
// figure; "还原设置" on its button.
TEST_F(DisplaySettingsPictureTest, ThePageShowsEachSettingAsStored) {
    const QImage picture = grabView(page->view());
    testsupport::saveScreenshot(picture, "display_settings.png");
    using testsupport::pixelsLike;
    const QColor caption(0x3D, 0x3D, 0x3D), figure(0x67, 0x67, 0x67), title(0x90, 0x2F, 0x2B);
    const QColor onHalf(40, 150, 230), offHalf(110, 110, 116), knob(222, 222, 224);
    EXPECT_TRUE(testsupport::coloursAlike(testsupport::colourAt(picture, CGPointMake(160, 740)), QColor(0xF5, 0xF5, 0xF5), 2))
        << "the page's own grey below the table";
    for (int section : {0, 1}) {
        SCOPED_TRACE(section);
        const CGRect header = onPage(page->tableView()->rectForHeaderInSection(section));
        EXPECT_GT(pixelsLike(picture, CGRectMake(20, header.origin.y, 200, header.size.height), title, 24), 150)
            << "the section's title in its red at " << testsupport::rectText(header);
    }
    const CGRect restore = onPage(page->tableView()->rectForHeaderInSection(0));
    EXPECT_GT(pixelsLike(picture, CGRectMake(153, restore.origin.y + 3, 133, 38), Qt::black, 64), 60)
        << "\"还原设置\" written on the button";
    // The area is 133 by 38, or 5054 pixels, so 1500 light ones require a good part of the
    // button's picture and leave room for the lettering.
    EXPECT_GT(pixelsLike(picture, CGRectMake(153, restore.origin.y + 3, 133, 38), knob, 24), 1500)
        << "on the button's light picture";
    // One expected row: where it sits in the table, its caption, and what its control should show.
    struct Row {
        int section, row;
        const char* caption;
        const char* shows;  // "ON", "OFF", or the figure
    };
    const Row rows[] = {
        {0, 0, "显示左边价", "ON"}, {0, 1, "显示时钟", "ON"},    {0, 2, "显示技术指标", "ON"},
        {0, 3, "标题字体大小", "16"}, {0, 4, "通用字体大小", "15"}, {0, 5, "左边刻度:外部/内部", "ON"},
        {0, 6, "K线复权", "OFF"},     {0, 7, "开启主推", "ON"},     {1, 0, "升序", "OFF"},
        {1, 1, "绘制字体大小", "16"}, {1, 2, "综合排名请求个数", "9"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.caption);
        // The first row of a section has its content 5 points lower than the other rows, so a
        // first row whose cell starts at 100 is examined from 105.
        const CGRect cell = rowOnPage(r.section, r.row);
        // The caption's and the control's places, as the cell lays them out.
        const double top = r.row == 0 ? cell.origin.y + 5 : cell.origin.y;
        EXPECT_GT(pixelsLike(picture, CGRectMake(20, top, 156, 43), caption, 24), 40) << "the caption is written";
        const std::string shows = r.shows;
        if (shows == "ON" || shows == "OFF") {
            const bool on = shows == "ON";
            ASSERT_TRUE(switchOf(r.caption));
            EXPECT_EQ(switchOf(r.caption)->isOn(), on) << "the stored state";
            // The switch is examined as two halves with a gap of 8 points between them. When on,
            // the colour is on the left and the knob on the right; when off they swap. Each half
            // covers 1560 pixels, and more than 780 must match.
            const CGRect left = CGRectMake(180, top + 8, 52, 30), right = CGRectMake(240, top + 8, 52, 30);
            const int area = 52 * 30;
            EXPECT_GT(pixelsLike(picture, on ? left : right, on ? onHalf : offHalf, 12), area / 2)
                << "the coloured half says " << shows;
            EXPECT_GT(pixelsLike(picture, on ? right : left, knob, 12), area / 2) << "the knob over the other half";
        } else {
            ASSERT_TRUE(fieldOf(r.caption));
            EXPECT_EQ(fieldOf(r.caption)->text(), shows);
            // The box around all pixels in the figure's colour shows both that digits were drawn
            // and that nothing else was. At 12 points a character, "16" must stay under 24 wide
            // and "9" under 12.
            const CGRect digits = testsupport::boundsLike(picture, CGRectMake(176, top, 120, 43), figure, 40);
            EXPECT_GT(digits.size.height, 8) << "the figure is written: " << testsupport::rectText(digits);
            EXPECT_LT(digits.size.width, 12.0 * shows.size()) << "and nothing else: " << testsupport::rectText(digits);
        }
    }
}

// The colour editor opened from the "上涨" row: its title under the popup's
// bar, the row's red in the swatch, and the popup's "确定".
TEST_F(DisplaySettingsPictureTest, TheColourEditorOpensOverThePageWithTheRowsColour) {
    // Checked first because the swatch test below expects this same red.
    ASSERT_EQ(*std::get<std::int32_t*>(page->RowByName("上涨")->m_nType), 0xFF0000);
    fieldOf("上涨")->becomeFirstResponder();
    loop->runPending();
    auto* popup = shown<VQUIDropColorsetView>();
    ASSERT_TRUE(popup && page->pSubView);
    const QImage picture = grabScreen();
    testsupport::saveScreenshot(picture, "colour_editor_popup.png");
    // The picture is of the whole screen, so each view's bounds are converted with a null target,
    // which gives window coordinates.
    const auto inWindow = [](UIView* v) { return v->convertRectToView(v->bounds(), nullptr); };
    UIView* titleBar = popup->viewWithTag(VQUIBaseDroplistView::kTitleTag);
    UIView* toolBar = popup->viewWithTag(VQUIBaseDroplistView::kToolTag);
    ASSERT_TRUE(titleBar && toolBar);
    const CGRect bar = inWindow(titleBar);
    const CGRect title = testsupport::boundsLike(picture, bar, Qt::white, 32);
    EXPECT_GT(title.size.width, 25) << "\"上涨\" in white on the bar: " << testsupport::rectText(title);
    EXPECT_NEAR(CGRectGetMidX(title), CGRectGetMidX(bar), 4) << "centred";
    // Sampled 8 points in from the left edge, away from the centred title, so the bar is measured
    // and not the lettering.
    const QColor barColour = testsupport::colourAt(picture, CGPointMake(bar.origin.x + 8, CGRectGetMidY(bar)));
    EXPECT_LT(barColour.lightness(), 100) << "a dark bar: " << testsupport::colourText(barColour);
    const CGRect swatch = inWindow(page->pSubView->m_ImageView.get());
    // The swatch is inset by 2 points so that its edge pixels do not count; inside that, not a
    // single pixel may differ from the red.
    EXPECT_EQ(testsupport::pixelsUnlike(picture, CGRectInset(swatch, 2, 2), QColor(0xFF, 0, 0), 2), 0)
        << "the row's red fills the swatch at " << testsupport::rectText(swatch);
    EXPECT_GT(testsupport::pixelsLike(picture, inWindow(page->pSubView->m_LabelMsg.get()), Qt::white, 48), 20)
        << "the row's caption over the swatch";
    const CGRect tool = inWindow(toolBar);
    const CGRect ok = testsupport::boundsLike(picture, tool, Qt::black, 64);
    EXPECT_GT(ok.size.width, 25) << "\"确定\" on the popup's bar: " << testsupport::rectText(ok);
    EXPECT_NEAR(CGRectGetMidX(ok), CGRectGetMidX(tool), 4);
}

}  // namespace

namespace {

// Needs no page or style, only the shipped bundle, which has to stay in place while the picture is
// looked up by name. The width check also turns down an image object that holds no picture.
TEST(DisplaySettingsBundle, HeaderButtonPictureIsShipped) {
    FreshDocuments shipped(FreshDocuments::Bundle::Shipped);
    const std::shared_ptr<UIImage> image = UIImage::imageNamed("QMBSysSettingButton.png");
    ASSERT_NE(image, nullptr);
    EXPECT_GT(image->size().width, 0);
}

}  // namespace
