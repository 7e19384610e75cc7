// A whole time-share page of the test server's market drawn into an image:
// price and average curves over the symmetric price axis, volume bars by
// price move, the time axis, the cursor data box; compared with a
// reference picture. QMB_UPDATE_SCREENSHOTS=1 writes the reference afresh;
// look at it before committing it.
#include "ChartTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

QImage renderPage(int lowerMode) {
    charttest::ChartHome home;
    testserver::QuoteFeed feed(testserver::QuoteMarket::Small());
    while (feed.minute() < 200) feed.step();
    const testserver::Security* bank = feed.find(0x1101, "600000");
    EXPECT_NE(bank, nullptr);
    if (!bank) return {};
    charttest::TimeSharePage page(feed, *bank, QMBCOrvRectMake(0, 0, kWidth, kHeight), lowerMode, 0, 1200000);
    QImage image = page.render(kWidth, kHeight);
    if (const char* dump = std::getenv("QMB_DUMP_SCREENSHOTS"))
        image.save(QString::fromStdString(std::string(dump) + "/timeshare_" + std::to_string(lowerMode) + ".png"));
    return image;
}

}  // namespace

TEST(TimeSharePageScreenshotTest, PageMatchesTheReferencePicture) {
    bool written = false;
    const std::string failure = testsupport::compareWithReference(renderPage(0), "timeshare_page.png", &written);
    if (written) GTEST_SKIP() << "reference written";
    EXPECT_EQ(failure, "");
}

TEST(TimeSharePageScreenshotTest, PageWithVolumeRatioMatchesTheReferencePicture) {
    bool written = false;
    const std::string failure = testsupport::compareWithReference(renderPage(1), "timeshare_ratio.png", &written);
    if (written) GTEST_SKIP() << "reference written";
    EXPECT_EQ(failure, "");
}
