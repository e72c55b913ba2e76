// Device services, recorded and forwarded to the front end's hooks.
#include "platform/device.hpp"

#include "platform/engine.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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

bool Device::systemReducesMotion() const {
    if (reducesMotion_ >= 0) return reducesMotion_ == 1;
#ifdef __EMSCRIPTEN__
    return EM_ASM_INT({
               return typeof matchMedia == "function" &&
                              matchMedia("(prefers-reduced-motion: reduce)").matches
                          ? 1
                          : 0;
           }) == 1;
#else
    return false;
#endif
}

Device& Device::get() { return Engine::current().device(); }

}  // namespace qm
