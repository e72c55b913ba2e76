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
