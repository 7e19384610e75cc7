/*
 * Shows each alert as a frame with a title, a message and a row or stack of buttons, and keeps it
 * in a map under a rising id. A button click and a dismiss from outside both end in close, which
 * takes the frame down and forgets the entry. The click alone carries a button index on to the
 * caller's handler.
 */
#include "platform/ui/QtAlertPresenter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {
namespace {
constexpr int kPanelWidth = 300;
// Two buttons sit side by side, more are stacked, as the platform lays them out.
constexpr int kMaxButtonsInRow = 2;

Qt::Alignment toQt(int alignment) {
    switch (alignment) {
    case 0: return Qt::AlignLeft | Qt::AlignVCenter;
    case 2: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignHCenter | Qt::AlignVCenter;
    }
}
}  // namespace

QtAlertPresenter::QtAlertPresenter(QWidget* host) : m_host(host) {}

QtAlertPresenter::~QtAlertPresenter() {
    // A panel pointer reads null when the host has already deleted its children.
    for (auto& [id, open] : m_open)
        if (open.panel) open.panel->deleteLater();
}

AlertId QtAlertPresenter::show(const AlertContent& content, ButtonHandler onButton) {
    AlertId id = m_nextId++;
    auto* panel = new QFrame(m_host);
    panel->setObjectName("alert");
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    panel->setProperty("alertTag", content.tag);
    panel->setStyleSheet("QFrame#alert { background: #f4f4f4; border: 1px solid #888; border-radius: 8px; }");

    auto* layout = new QVBoxLayout(panel);
    auto* title = new QLabel(QString::fromStdString(content.title), panel);
    title->setObjectName("alertTitle");
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    auto* message = new QLabel(QString::fromStdString(content.message), panel);
    message->setObjectName("alertMessage");
    message->setWordWrap(true);
    message->setAlignment(toQt(content.alignment));
    layout->addWidget(message);

    const int count = static_cast<int>(content.buttons.size());
    QBoxLayout* buttons = count <= kMaxButtonsInRow ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                                    : static_cast<QBoxLayout*>(new QVBoxLayout);
    for (int i = 0; i < count; ++i) {
        auto* button = new QPushButton(QString::fromStdString(content.buttons[i]), panel);
        button->setObjectName(QString("alertButton%1").arg(i));
        // The panel is the connection's context, so the connection goes when the panel does.
        QObject::connect(button, &QPushButton::clicked, panel, [this, id, i] { close(id, i); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    // Width first: the height of the wrapped message depends on it, and the centring below needs
    // the final size. In a host 1024 wide the panel lands at x = (1024 - 300) / 2 = 362.
    panel->setFixedWidth(kPanelWidth);
    panel->adjustSize();
    if (m_host) {
        panel->move((m_host->width() - panel->width()) / 2, (m_host->height() - panel->height()) / 2);
    } else {
        panel->setWindowTitle(QString::fromStdString(content.title));
    }
    m_open.emplace(id, Open{panel, std::move(onButton)});
    panel->show();
    panel->raise();
    return id;
}

void QtAlertPresenter::close(AlertId id, int buttonIndex) {
    auto it = m_open.find(id);
    if (it == m_open.end()) return;
    ButtonHandler handler = std::move(it->second.onButton);
    if (it->second.panel) {
        it->second.panel->hide();
        // The click that led here may still be running inside one of the panel's buttons, so
        // deletion waits for the event loop.
        it->second.panel->deleteLater();
    }
    // The entry goes before the handler runs, so a dismiss of this id from inside the handler
    // finds nothing to close. The index -1, which dismiss passes, calls no handler.
    m_open.erase(it);
    if (handler && buttonIndex >= 0) handler(buttonIndex);
}

void QtAlertPresenter::dismiss(AlertId id) { close(id, -1); }

bool QtAlertPresenter::isShown(AlertId id) const { return m_open.count(id) != 0; }

QWidget* QtAlertPresenter::panel(AlertId id) const {
    auto it = m_open.find(id);
    return it == m_open.end() ? nullptr : it->second.panel.data();
}

}  // namespace platform
