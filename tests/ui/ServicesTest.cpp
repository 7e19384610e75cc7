// The services around the kit: opening addresses (recorded; phone numbers
// never dialled), device facts behind a hook, images by name from the bundle
// (Chinese names too) or faked at a size, and device rotation.
#include "UITestSupport.h"
#include "platform/NotificationCenter.h"
#include "platform/graphics/QtGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"

#include <QImage>

#include <cstdlib>
#include <fstream>

using platform::DeviceFacts;
using platform::Notification;
using platform::UIApplication;
using platform::UIApplicationDidChangeStatusBarOrientationNotification;
using platform::UIDevice;
using platform::UIDeviceBatteryStateCharging;
using platform::UIDeviceOrientationDidChangeNotification;
using platform::UIDeviceOrientationFaceUp;
using platform::UIDeviceOrientationLandscapeLeft;
using platform::UIDeviceOrientationPortrait;
using platform::UIImage;
using platform::UIInterfaceOrientationPortrait;
using platform::UIUserInterfaceIdiomPad;
using platform::UIViewController;
using platform::notificationCenter;
using uitest::UIKitTest;

// The shared application is given a handler that notes what it is passed, so three things can be
// compared for each address: the result of openURL, whether the handler saw it, and the list that
// openedURLs keeps.
TEST_F(UIKitTest, OpeningAnAddressRecordsItAndNeverDialsAPhoneNumber) {
    UIApplication& app = UIApplication::sharedApplication();
    std::vector<std::string> handed;
    app.setOpenURLHandler([&](const std::string& url) {
        handed.push_back(url);
        return true;
    });
    struct Case {
        const char* url;
        bool opened;
        bool handedOn;
    };
    // An address can count as opened without reaching the handler: tel and sms return true but
    // stop short of it. The empty string and the text that is no address return false and reach
    // nothing.
    const Case cases[] = {
        {"tel:95555", true, false},
        {"sms:10086", true, false},
        {"https://m.example.invalid/", true, true},
        {"mailto:service@example.invalid", true, true},
        {"", false, false},
        {"not a url", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app.openURL(c.url), c.opened) << c.url;
        // Looking at the last entry is enough because no address occurs twice in the table. For
        // "sms:10086" the list is still empty; for "not a url" its last entry is the mailto
        // address.
        const bool wasHanded = !handed.empty() && handed.back() == c.url;
        EXPECT_EQ(wasHanded, c.handedOn) << c.url;
    }
    // The record holds the two phone addresses too, in the order of the calls, and leaves out the
    // two that were refused.
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"tel:95555", "sms:10086", "https://m.example.invalid/",
                                                          "mailto:service@example.invalid"}));
    // This handler captures nothing and takes the place of the one that refers to the local list,
    // so that list is no longer referred to when the test ends. Its false comes back as the result
    // of openURL.
    app.setOpenURLHandler([](const std::string&) { return false; });
    EXPECT_FALSE(app.openURL("https://declined.example.invalid/"));
}

TEST_F(UIKitTest, DeviceFactsComeFromTheHookAndBatteryOnlyWhileMonitored) {
    UIDevice& device = UIDevice::currentDevice();
    device.setFactsProvider([] {
        DeviceFacts facts;
        facts.batteryLevel = 0.42;
        facts.batteryState = UIDeviceBatteryStateCharging;
        facts.model = "iPad";
        return facts;
    });
    EXPECT_EQ(device.model(), "iPad");
    // The hook already reports 0.42 here; callers get -1 until monitoring is switched on.
    EXPECT_EQ(device.batteryLevel(), -1.0) << "not monitored";
    device.setBatteryMonitoringEnabled(true);
    EXPECT_EQ(device.batteryLevel(), 0.42);
    EXPECT_EQ(device.batteryState(), UIDeviceBatteryStateCharging);
    // The device object is shared, so monitoring and the hook are both undone before the test
    // ends.
    device.setBatteryMonitoringEnabled(false);
    device.setFactsProvider(nullptr);
    const DeviceFacts machine = UIDevice::readMachineFacts();
    // The machine running the tests may or may not have a battery, so either -1 or a fraction from
    // 0 to 1 is accepted.
    EXPECT_TRUE(machine.batteryLevel == -1.0 || (machine.batteryLevel >= 0 && machine.batteryLevel <= 1));
    EXPECT_EQ(device.userInterfaceIdiom(), UIUserInterfaceIdiomPad);
}

TEST_F(UIKitTest, ImagesAreReadByNameFromTheBundleAndFakesStandInAtTheirSize) {
    testsupport::TempDir bundle;
    QImage picture(12, 7, QImage::Format_ARGB32);
    picture.fill(Qt::darkRed);
    ASSERT_TRUE(picture.save(QString::fromStdString(bundle.file("头部背景.png"))));
    const char* saved = std::getenv("QMB_BUNDLE");
    // The value is copied because the pointer from getenv may no longer hold the old text once
    // setenv changes the same variable.
    const std::string previous = saved ? saved : "";
    setenv("QMB_BUNDLE", bundle.path().c_str(), 1);
    auto byFullName = UIImage::imageNamed("头部背景.png");
    auto byStem = UIImage::imageNamed("头部背景");
    auto missing = UIImage::imageNamed("QMBNoSuchPicture.png");
    // The name has just been looked up and missed, so this also shows that an earlier miss does
    // not keep a later fake from being found.
    UIImage::setFakeImage("QMBNoSuchPicture.png", CGSizeMake(1024, 62));
    auto faked = UIImage::imageNamed("QMBNoSuchPicture.png");
    UIImage::setMissingImage("头部背景.png");
    auto hidden = UIImage::imageNamed("头部背景.png");
    auto hiddenStem = UIImage::imageNamed("头部背景");
    // One call drops both the faked size and the missing mark, which is why the bundle's picture
    // can be read again on the next line.
    UIImage::clearFakeImages();
    auto shownAgain = UIImage::imageNamed("头部背景.png");
    // The variable is restored before the checks, since a failing ASSERT leaves the test at once
    // and would otherwise leave it pointing at the temporary bundle.
    setenv("QMB_BUNDLE", previous.c_str(), 1);
    EXPECT_EQ(hidden, nullptr) << "a name marked missing hides the bundle's file";
    EXPECT_NE(hiddenStem, nullptr) << "only the name marked is hidden";
    // These comparisons are between the returned pointers, not the pixels: the same picture object
    // is expected after the mark is lifted.
    EXPECT_EQ(shownAgain, byFullName);
    ASSERT_NE(byFullName, nullptr);
    EXPECT_EQ(byFullName->size(), CGSizeMake(12, 7));
    EXPECT_EQ(byStem, byFullName) << "a name without extension finds the .png";
    EXPECT_EQ(missing, nullptr);
    ASSERT_NE(faked, nullptr);
    EXPECT_EQ(faked->size(), CGSizeMake(1024, 62));
    UIImage::clearFakeImages();
    EXPECT_EQ(UIImage::imageNamed("QMBNoSuchPicture.png"), nullptr);
}

// Pictures decoded ahead on other threads are the pictures imageNamed
// would read: the same pixels, the same misses, and fakes still win.
TEST_F(UIKitTest, PicturesDecodedAheadAreThoseImageNamedWouldRead) {
    testsupport::TempDir bundle;
    QImage picture(16, 9, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 200, 30, 128));
    picture.setPixel(3, 4, qRgba(250, 0, 0, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(bundle.file("ahead.png"))));
    // The same pixels are saved under a second name that is not decoded ahead, so "plain" takes
    // the ordinary way and serves as the measure for "ahead".
    ASSERT_TRUE(picture.save(QString::fromStdString(bundle.file("plain.png"))));
    QImage solidPicture(16, 9, QImage::Format_ARGB32);
    solidPicture.fill(qRgba(10, 200, 30, 255));
    ASSERT_TRUE(solidPicture.save(QString::fromStdString(bundle.file("solid.png"))));
    {
        // The inner block closes the stream, so the bad bytes are on disk before the preload reads
        // them.
        std::ofstream bad(bundle.file("broken.png"), std::ios::binary);
        bad << "not a picture";
    }
    const char* saved = std::getenv("QMB_BUNDLE");
    const std::string previous = saved ? saved : "";
    setenv("QMB_BUNDLE", bundle.path().c_str(), 1);
    UIImage::preloadNamed({"ahead", "solid", "broken.png", "QMBNoSuchPicture", "faked.png", ""});
    // The fake is set after the preload was asked for a file the bundle does not have; that miss
    // must not win over it.
    UIImage::setFakeImage("faked.png", CGSizeMake(5, 5));
    const auto ahead = UIImage::imageNamed("ahead");
    const auto plain = UIImage::imageNamed("plain");
    const auto broken = UIImage::imageNamed("broken.png");
    const auto missing = UIImage::imageNamed("QMBNoSuchPicture");
    const auto faked = UIImage::imageNamed("faked.png");
    const auto again = UIImage::imageNamed("ahead.png");
    const auto solid = UIImage::imageNamed("solid");
    setenv("QMB_BUNDLE", previous.c_str(), 1);
    ASSERT_NE(ahead, nullptr);
    ASSERT_NE(plain, nullptr);
    // QImage compares contents here, so the half clear fill and the one red pixel at 3, 4 must
    // both come out alike.
    EXPECT_EQ(ahead->impl().image, plain->impl().image);
    EXPECT_EQ(again, ahead) << "the decoded picture is kept like any other";
    // Its opacity is found ahead too, and is the picture's own.
    EXPECT_FALSE(ahead->isOpaque());
    ASSERT_NE(solid, nullptr);
    EXPECT_TRUE(solid->isOpaque());
    EXPECT_EQ(broken, nullptr);
    EXPECT_EQ(missing, nullptr);
    ASSERT_NE(faked, nullptr);
    EXPECT_EQ(faked->size(), CGSizeMake(5, 5));
}

TEST_F(UIKitTest, APictureIsOpaqueOnlyWhenEveryPixelIs) {
    struct Case {
        const char* what;
        QImage::Format format;
        QRgb fill;
        int clearX;  // -1: no pixel made see-through
        bool opaque;
    };
    const Case cases[] = {
        {"opaque with alpha", QImage::Format_ARGB32_Premultiplied, qRgb(1, 2, 3), -1, true},
        {"no alpha at all", QImage::Format_RGB32, qRgb(1, 2, 3), -1, true},
        {"one clear pixel, last of a row", QImage::Format_ARGB32, qRgb(1, 2, 3), 40, false},
        {"one clear pixel, first", QImage::Format_ARGB32_Premultiplied, qRgb(1, 2, 3), 0, false},
        {"nearly opaque everywhere", QImage::Format_ARGB32, qRgba(9, 9, 9, 254), -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage picture(41, 7, c.format);
        picture.fill(c.fill);
        // The clear pixel goes in the last of the 7 rows. With a width of 41, x = 40 is the final
        // pixel of the whole picture, which a check that stops short of the end would miss.
        if (c.clearX >= 0) picture.setPixel(c.clearX, 6, qRgba(0, 0, 0, 0));
        EXPECT_EQ(platform::graphics::makeImage(picture)->isOpaque(), c.opaque);
    }
}

TEST_F(UIKitTest, TurningTheDevicePostsTheChangesAndTheWindowFollowsWhenAllowed) {
    auto page = std::make_shared<UIViewController>();
    window->setRootViewController(page);
    std::vector<std::string> posts;
    notificationCenter().addObserver(this, "", [&](const Notification& n) { posts.push_back(n.name); });
    UIDevice::currentDevice().setOrientation(UIDeviceOrientationPortrait);
    UIDevice::currentDevice().setOrientation(UIDeviceOrientationFaceUp);
    notificationCenter().removeObserver(this);
    // Turning to portrait posts the device change first and the status bar change second. Face up
    // adds only a device change, which makes three posts.
    EXPECT_EQ(posts, (std::vector<std::string>{UIDeviceOrientationDidChangeNotification,
                                               UIApplicationDidChangeStatusBarOrientationNotification,
                                               UIDeviceOrientationDidChangeNotification}));
    EXPECT_EQ(UIApplication::sharedApplication().statusBarOrientation(), UIInterfaceOrientationPortrait)
        << "face up leaves the interface as it was";
    EXPECT_EQ(window->frame().size, CGSizeMake(768, 1024));
    // The observer is gone by now, so this turn adds nothing to the list; only the swapped window
    // size is checked.
    UIDevice::currentDevice().setOrientation(UIDeviceOrientationLandscapeLeft);
    EXPECT_EQ(window->frame().size, CGSizeMake(1024, 768));
}
