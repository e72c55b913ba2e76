// SceneLoader: the loading-screen package's loader as the level-selection scene holds it. It
// opens a scene behind the loading screen and adds the game's own steps to that load: an
// interstitial before every second load, and the rectangle banner cleared once it is done.
#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/routine.hpp"

namespace qm {

class SceneLoader : public Component {
    QM_COMPONENT(SceneLoader)
public:
    // Starts a load of `scene`; false when the loading screen refused it (busy, unknown name).
    bool LoadScene(const std::string& scene);

    void Interstitial_NetA_NetB();
    void netARewarded();

    bool loading() const { return loading_; }

private:
    bool loading_ = false;  // from LoadScene until the load has finished
};

// Steps 2 to 4 of a load: the every-second-load interstitial and its alternation counter.
Routine adAlternation(Ref<SceneLoader> loader);
// How long those steps will wait, from the counter as it stands: the loading bar's share.
double adAlternationSeconds();

}  // namespace qm
