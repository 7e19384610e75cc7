/*
 * Builds system alerts from a message, a delegate and button titles, and shows them at once. The
 * numbered functions fill in defaults and end in OrvMsgBox7; the owning and self-closing ones call
 * the builders themselves, because they set up the alert further before show. Raw C strings go
 * through decodeMessage first, so a null or undecodable one ends there.
 */
#include "platform/ui/OrvMsgBox.h"

#include "platform/ui/QMBUIAlertView.h"
#include "platform/TextCodec.h"

#include <cstring>

namespace {

std::optional<std::string> decodeMessage(const char* message) {
    if (!message) return std::nullopt;
    std::string_view bytes(message, std::strlen(message));
    if (!platform::isValidUtf8(bytes)) return std::nullopt;
    return std::string(bytes);
}

std::shared_ptr<QMBUIAlertView> build(const std::string& message, OrvDelegate* delegate, const std::string& cancel,
                                      int tag) {
    auto alert = QMBUIAlertView::create(kOrvMsgBoxTitle, message, delegate, cancel);
    alert->setTag(tag);
    return alert;
}

std::shared_ptr<QMBUIAlertView> buildWithButtons(const std::string& message, OrvDelegate* delegate,
                                                 const OrvTitleArray& titles, int alignment, int tag) {
    // None and empty differ once there is a delegate: none gives OK and Cancel, an empty list
    // gives OK alone. Titles {A, B, C} put A in the cancel button's place and add B and C after
    // it.
    const bool hasTitles = titles && !titles->empty();
    auto alert = build(message, delegate, hasTitles ? titles->front() : kOrvButtonOK, tag);
    if (delegate && !titles) alert->addButtonWithTitle(kOrvButtonCancel);
    if (hasTitles)
        for (size_t i = 1; i < titles->size(); ++i) alert->addButtonWithTitle((*titles)[i]);
    alert->setBodyAlignment(alignment);
    return alert;
}

}  // namespace

void OrvMsgBox7(const std::optional<std::string>& message, OrvDelegate* delegate, const OrvTitleArray& titles,
                int alignment, int tag) {
    if (!message) return;
    buildWithButtons(*message, delegate, titles, alignment, tag)->show();
}

void OrvMsgBoxOwning(const std::string& message, std::shared_ptr<OrvDelegate> delegate, const OrvTitleArray& titles,
                     int alignment, int tag) {
    // The raw pointer is taken here, before the move below empties the shared one.
    auto alert = buildWithButtons(message, delegate.get(), titles, alignment, tag);
    alert->setOwnedDelegate(std::move(delegate));
    alert->show();
}

void OrvMsgBox6(const std::optional<std::string>& message, OrvDelegate* delegate, int alignment, int tag) {
    OrvMsgBox7(message, delegate, std::nullopt, alignment, tag);
}

void OrvMsgBox5(const std::optional<std::string>& message, OrvDelegate* delegate, const OrvTitleArray& titles,
                int alignment) {
    OrvMsgBox7(message, delegate, titles, alignment, 0);
}

void OrvMsgBox4(const std::optional<std::string>& message, OrvDelegate* delegate, const OrvTitleArray& titles) {
    OrvMsgBox7(message, delegate, titles, 1, 0);
}

void OrvMsgBox3(const char* message, OrvDelegate* delegate, const OrvTitleArray& titles) {
    if (auto text = decodeMessage(message)) OrvMsgBox7(text, delegate, titles, 1, 0);
}

void OrvMsgBox2(const char* message, OrvDelegate* delegate) {
    auto text = decodeMessage(message);
    if (!text) return;
    // Both pairs are passed as explicit titles. Without them, buildWithButtons would give OK and
    // Cancel with a delegate, and OK alone without one.
    if (delegate)
        OrvMsgBox7(text, delegate, std::vector<std::string>{kOrvButtonYes, kOrvButtonNo}, 1, 0);
    else
        OrvMsgBox7(text, nullptr, std::vector<std::string>{kOrvButtonOK, kOrvButtonCancel}, 1, 0);
}

void OrvMsgBox(const char* message) {
    if (auto text = decodeMessage(message)) OrvMsgBox7(text, nullptr, std::nullopt, 1, 0);
}

void AfxOrvMsgBoxEx(const std::optional<std::string>& message, int alignment, std::uint32_t dismissWord) {
    if (!message) return;
    auto alert = build(*message, nullptr, kOrvButtonOK, 0);
    // Must come before show, which looks at the timer, the button count and the delegate to decide
    // whether touches pass through the alert.
    if ((dismissWord & 0xFF) != 0) alert->OpenAutoDismiss(static_cast<int>(dismissWord % 255));
    alert->setBodyAlignment(alignment);
    alert->show();
}
