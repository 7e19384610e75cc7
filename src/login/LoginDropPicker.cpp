/*
 * Runs a wheel of rows with an OK bar and hands the chosen row to the owner's callbacks. SetCombox
 * comes before showInView, because it creates the wheel and the bar that showInView lays out. A
 * touch on the backdrop just closes the panel, while OK closes it and starts the timer that calls
 * onChosen. The rows and the list id outlive closing, so the same picker can be shown again.
 */
#include "login/LoginDropPicker.h"

#include "platform/ui/UIButton.h"

namespace {

constexpr double kDeliverSeconds = 0.1;
constexpr double kBarHeight = 36;
constexpr double kRowHeight = 36;

// Takes the touches outside the panel and closes it.
class Backdrop : public platform::UIView {
public:
    std::function<void()> onTouch;
    void touchesEnded(const platform::UITouchSet&, platform::UIEvent*) override {
        if (onTouch) onTouch();
    }
};

}  // namespace

void LoginDropPicker::SetCombox(int nId, std::vector<std::string> rows, int nDefault) {
    m_id = nId;
    m_rows = std::move(rows);
    // The controls are built once; later calls only replace the rows and the id.
    if (!m_picker) {
        m_picker = platform::New<platform::UIPickerView>(CGRectMake(0, 0, 10, 10));
        m_picker->setDataSource(this);
        m_picker->setDelegate(this);
        addSubview(m_picker);
        m_ok = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
        m_ok->setTitle("确定", platform::UIControlStateNormal);
        m_ok->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
        m_ok->setBackgroundColor(platform::UIColor::colorWithRed(0xD5 / 255.0, 0x26 / 255.0, 0x09 / 255.0, 1));
        m_ok->addTarget(this, &LoginDropPicker::OnOK, platform::UIControlEventTouchUpInside);
        addSubview(m_ok);
        setBackgroundColor(platform::UIColor::colorWithWhite(0.93, 1));
        layer().setBorderWidth(1);
        layer().setBorderColor(platform::UIColor::grayColor());
    }
    // The wheel has to learn the new row count before a row is selected. With three rows a default
    // of 2 selects the last one, while 3 or -1 selects nothing here.
    m_picker->reloadAllComponents();
    if (nDefault >= 0 && nDefault < static_cast<int>(m_rows.size())) m_picker->selectRow(nDefault, 0, false);
}

void LoginDropPicker::showInView(platform::UIView* host, CGRect frame) {
    if (!host) return;
    setFrame(frame);
    m_picker->setFrame(CGRectMake(0, 0, frame.size.width, frame.size.height - kBarHeight));
    m_ok->setFrame(CGRectMake(0, frame.size.height - kBarHeight, frame.size.width, kBarHeight));
    auto backdrop = platform::New<Backdrop>(host->bounds());
    backdrop->setBackgroundColor(platform::UIColor::clearColor());
    backdrop->onTouch = [this] { close(); };
    m_backdrop = backdrop;
    // The backdrop goes in first so that the panel lies above it and gets its own touches.
    host->addSubview(m_backdrop);
    host->addSubview(this);
}

void LoginDropPicker::close() {
    if (m_backdrop) m_backdrop->removeFromSuperview();
    m_backdrop.reset();
    removeFromSuperview();
}

void LoginDropPicker::OnOK() {
    const int row = m_picker ? m_picker->selectedRowInComponent(0) : -1;
    // Closing takes the panel off its host, which may hold the last reference, so self keeps the
    // object alive here and, through the timer's block, until the choice is delivered.
    auto self = platform::retain(this);
    close();
    // With an empty list there is no valid row, and OK then closes without a report.
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    const std::string text = m_rows[static_cast<std::size_t>(row)];
    m_deliver.start(kDeliverSeconds, false, [self, row, text] {
        if (self->onChosen) self->onChosen(self->m_id, row, text);
    });
}

std::string LoginDropPicker::titleForRow(platform::UIPickerView*, int row, int) {
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(row)] : std::string();
}

void LoginDropPicker::didSelectRow(platform::UIPickerView*, int row, int) {
    if (onSelecting && row >= 0 && row < static_cast<int>(m_rows.size()))
        onSelecting(m_id, row, m_rows[static_cast<std::size_t>(row)]);
}
