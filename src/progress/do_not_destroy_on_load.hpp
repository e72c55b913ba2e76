// donotdestroyonload: marks the one scene object carried across every scene load; a later
// copy (its scene loaded again) removes itself.
#pragma once
#include "platform/component.hpp"
#include "platform/ref.hpp"

namespace qm {

class donotdestroyonload : public Component {
    QM_COMPONENT(donotdestroyonload)
public:
    static Ref<donotdestroyonload> d;

    void awake() override;
};

}  // namespace qm
