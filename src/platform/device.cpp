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

Device& Device::get() { return Engine::current().device(); }

}  // namespace qm
