#include "progress/reduce_motion.hpp"

#include "platform/engine.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"

namespace qm {

bool motionReduced() {
    const int stored = readInt(keys::reducemotionvalue);
    if (stored == 0 || stored == 1) return stored == 1;
    return Engine::current().device().systemReducesMotion();
}

int toggleReducedMotion() {
    const int next = motionReduced() ? 0 : 1;
    writeInt(keys::reducemotionvalue.name, next);
    return next;
}

}  // namespace qm
