// Device services, recorded and forwarded to the front end's hooks.
#include "platform/device.hpp"

#include "platform/engine.hpp"

namespace qm {

void Device::vibrate() {
    ++vibrations_;
    if (onVibrate) onVibrate();
}

void Device::openAddress(const std::string& address) {
    opened_.push_back(address);
    if (onOpenAddress) onOpenAddress(address);
}

void Device::askText(const std::string& question, const std::string& start,
                     std::function<void(const TypedText&)> answer) {
    answer_ = std::move(answer);
    if (onAskText) onAskText(question, start);
}

void Device::endText() {
    if (!answer_) return;
    answer_ = nullptr;
    if (onEndText) onEndText();
}

void Device::typeText(const TypedText& typed) {
    if (!answer_) return;
    // The answer may ask again or end the question itself.
    auto answer = answer_;
    if (typed.state != TypedText::State::Typing) {
        answer_ = nullptr;
        if (onEndText) onEndText();
    }
    answer(typed);
}

void Device::copyText(const std::string& text) {
    copied_ = text;
    if (onCopyText) onCopyText(text);
}

Device& Device::get() { return Engine::current().device(); }

}  // namespace qm
