// The bundle ships the pictures the news centre's columns and cards name,
// at the sizes they are shown: dark ones under the first column's light
// grey text and behind the page, a selection the white text shows on, a
// shadow that darkens towards the card, and an icon pair per first-level
// menu; and the article page's logo is a GIF that decodes.
#include "../ui/UITestSupport.h"
#include "news/QMBUIVQPLInfoColumnViews.h"
#include "platform/Paths.h"

#include <QImage>

#include <string>
#include <vector>

using platform::New;

namespace {

QImage bundlePicture(const std::string& name) {
    return QImage(QString::fromStdString(platform::Paths::bundle() + "/" + name));
}

// The mean grey (0 to 255) of the picture's pixels, each weighted by its opacity.
double meanGrey(const QImage& picture) {
    double sum = 0;
    double weight = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            sum += qGray(p) * qAlpha(p);
            weight += qAlpha(p);
        }
    return weight > 0 ? sum / weight : -1;
}

using InfoColumnsPicturesTest = uitest::UIKitTest;

}  // namespace

TEST_F(InfoColumnsPicturesTest, TheColumnsAndCardsPicturesAreShippedAtTheirSizes) {
    struct Row {
        const char* name;
        int width, height;  // 0: any
        double greyAtMost;  // of the opaque part
    };
    const Row rows[] = {
        {"menu_bg.png", 230, 50, 90},
        {"QMBGrayCellBack.png", 230, 50, 90},
        {"菜单底线.png", 230, 49, 90},
        {"左菜单竖线.png", 2, 0, 90},
        {"资讯选中背景.png", 0, 0, 128},
        {"QMBAccessButtonB.png", 40, 40, 255},
        {"QMBAccessButtonF.png", 40, 40, 255},
        {"资讯阴影.png", 30, 898, 40},
        {"背景_大.png", 1024, 768, 90},
        {"背景_大竖.png", 768, 1024, 90},
        {"logo.gif", 40, 40, 255},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QImage picture = bundlePicture(row.name);
        ASSERT_FALSE(picture.isNull());
        if (row.width) {
            EXPECT_EQ(picture.width(), row.width);
        }
        if (row.height) {
            EXPECT_EQ(picture.height(), row.height);
        }
        const double grey = meanGrey(picture);
        EXPECT_GE(grey, 0) << "not all clear";
        EXPECT_LE(grey, row.greyAtMost);
    }
    // The shadow darkens from clear at its far side to the card's edge.
    const QImage shadow = bundlePicture("资讯阴影.png");
    EXPECT_EQ(qAlpha(shadow.pixel(0, 400)), 0);
    EXPECT_GT(qAlpha(shadow.pixel(29, 400)), 80);
    EXPECT_GT(qAlpha(shadow.pixel(29, 400)), qAlpha(shadow.pixel(15, 400)));
    // The selected accessory is light on the selection, the other darker on white.
    EXPECT_GT(meanGrey(bundlePicture("QMBAccessButtonF.png")), 200);
    EXPECT_LT(meanGrey(bundlePicture("QMBAccessButtonB.png")), 180);
}

TEST_F(InfoColumnsPicturesTest, EveryFirstLevelMenuHasAnIconPair) {
    auto left = New<QMBUIVQPLInfoLeftView>(CGRectMake(0, 0, 230, 642));
    ASSERT_EQ(left->m_unselectedImages.size(), left->Images.size());
    ASSERT_EQ(left->m_selectedImages.size(), left->Images.size());
    ASSERT_FALSE(left->Images.empty());
    for (std::size_t i = 0; i < left->Images.size(); ++i) {
        SCOPED_TRACE(left->Images[i]);
        const QImage plain = bundlePicture(left->m_unselectedImages[i]);
        const QImage selected = bundlePicture(left->m_selectedImages[i]);
        ASSERT_FALSE(plain.isNull()) << left->m_unselectedImages[i];
        ASSERT_FALSE(selected.isNull()) << left->m_selectedImages[i];
        EXPECT_EQ(plain.size(), QSize(32, 32));
        EXPECT_EQ(selected.size(), QSize(32, 32));
        // Light on the dark column, and the selected one looks different.
        EXPECT_GT(meanGrey(plain), 150);
        EXPECT_NE(plain.convertToFormat(QImage::Format_ARGB32), selected.convertToFormat(QImage::Format_ARGB32));
    }
}
