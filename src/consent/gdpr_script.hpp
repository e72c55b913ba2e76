// GDPRScript: the consent dialog. It shows until the player answers once, either way, and
// stores the answer; the ad loaders read it before each request.
#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/ref.hpp"
#include "platform/scene_object.hpp"

namespace qm {

class GDPRScript : public Component {
    QM_COMPONENT(GDPRScript)
public:
    Ref<SceneObject> GDPR;  // the dialog panel, shown or hidden as a whole

    void start() override;

    void OnAcceptclick();
    void OnRejectclick();
    void OnPrivacyClick();

    // Only a plain https address is handed to the device; anything else is refused.
    static bool isSafeAddress(const std::string& address);
};

}  // namespace qm
