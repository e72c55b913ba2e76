// The launch scene's controllers, SplashScript_qm and SplashScript_qms, and the progress bar
// they share with the loading scene's qm_Loading: fill a bar over WaitTime, then move on.
#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/ref.hpp"
#include "platform/routine.hpp"
#include "platform/ui.hpp"

namespace qm {

// The bar's label value: elapsed / waitTime as a whole percentage, an exact half going to the
// even neighbour (12.5 gives 12, 13.5 gives 14).
int percentOf(float elapsed, float waitTime);

// What the three scene controllers share: their fields, the scene-entry steps and the filling.
class ProgressBarScene : public Component {
public:
    std::string NextScene;
    float WaitTime = 0;
    Ref<Text> percentTxt;
    Ref<Image> fillImg;

    void LoadLevel();

protected:
    // Keeps the display awake and undoes a pause carried over from an earlier scene.
    void wakeScene();
    // Label and bar show the value from before each frame's increment; the routine ends
    // once the elapsed time reaches WaitTime, without drawing that last value.
    Routine fillBar();
    // Ends at once unless the engine holds LaterFiles still on their way (platform/later_files.hpp);
    // the bar stays full meanwhile.
    Routine laterFiles();
};

class SplashScript_qm : public ProgressBarScene {
    QM_COMPONENT(SplashScript_qm)
public:
    void start() override;
    Routine StartGame();
};

class SplashScript_qms : public ProgressBarScene {
    QM_COMPONENT(SplashScript_qms)
public:
    bool AdsInitilized = false;

    void start() override;
    Routine StartGame();
    void Adsinitialize();
};

}  // namespace qm
