// showrewardedvideoad: lets a button outside the gameplay panel start one of that panel's
// rewarded actions.
#pragma once
#include "platform/component.hpp"

namespace qm {

class showrewardedvideoad : public Component {
    QM_COMPONENT(showrewardedvideoad)
public:
    void OnShowrewardedad(int n);
};

}  // namespace qm
