// The yardstick of the start-up benchmark: a bare Qt Widgets window of the
// client's size, built with the same flags and started the same way, that
// reports its first paint as the client does under QMB_FIRST_PAINT=quit.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::black);
        if (m_reported) return;
        m_reported = true;
        QTimer::singleShot(0, [] {
            std::fputs("first painted window\n", stdout);
            std::fflush(stdout);
            QApplication::quit();
        });
    }

private:
    bool m_reported = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.setFixedSize(kWidth, kHeight);
    window.show();
    return app.exec();
}
