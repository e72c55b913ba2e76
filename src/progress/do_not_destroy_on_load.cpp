// The kept object: the first one is marked to survive scene loads, a copy logs and goes.
#include "progress/do_not_destroy_on_load.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace qm {

Ref<donotdestroyonload> donotdestroyonload::d;

void donotdestroyonload::describe(TypeBuilder<donotdestroyonload>&) {}
QM_REGISTER(donotdestroyonload);

void donotdestroyonload::awake() {
    if (!d) {
        d = Ref<donotdestroyonload>(this);
        engine().keepAcrossLoads(sceneObject());
    } else if (d.get() != this) {
        debugLog("Occur");
        sceneObject().destroy();
    }
}

}  // namespace qm
