// What covers a screen while something else runs, as the player sees it on the authored scenes:
// the loading screen that opens a level from the grid, and the rewarded-video countdown over
// the level-complete card.
#include <algorithm>

#include "ads/ads_manager_wrapper.hpp"
#include "platform/curve.hpp"
#include "scene_fixture.hpp"
#include "screens/level_complete_reward.hpp"
#include "screens/ui_manager.hpp"
#include "services/ad_network.hpp"
#include "services/loading_screen.hpp"
#include "services/services.hpp"

namespace qm::testing {
namespace {

const std::string kScreen = "Canvas/LevelComplete", kCard = kScreen + "/Card/";
const std::string kCountdown = "AdsManager/RewardPanel", kPanel = kCountdown + "/";

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class Overlays : public SceneTest {
protected:
    // The element a press at `at` reaches: the topmost drawn one that catches presses.
    UIElement* pressedAt(Vec2 at) {
        auto order = ui::drawOrder(*engine);
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if ((*it)->raycastTarget && (*it)->screenRect().contains(at)) return *it;
        return nullptr;
    }
    // A finger down and up at `at`, then one frame.
    void touch(Vec2 at) {
        engine->input().push({PointerEvent::Kind::Down, at});
        engine->input().push({PointerEvent::Kind::Up, at});
        frames(1);
    }
    // Drawn texts that read as a loading caption and are not wholly faded out.
    int loadingCaptions() {
        int n = 0;
        for (UIElement* e : ui::drawOrder(*engine))
            if (auto* t = dynamic_cast<Text*>(e); t && t->text.starts_with("Loading") && t->color.a > 0.01f)
                ++n;
        return n;
    }
    Rect rect(const std::string& path) { return part<Image>(path).screenRect(); }
};

TEST_F(Overlays, ALevelOpensBehindOneCaptionAndABarThatFillsThroughTheWholeWait) {
    // Without and with the every-second-load interstitial, whose pauses are most of the wait.
    for (int adsShow : {0, 1}) {
        SCOPED_TRACE("Ads_Show " + std::to_string(adsShow));
        prepare = [adsShow](Store& s) { s.setInt("Ads_Show", adsShow); };
        open("LevelSelection", "gameplay/small.json");
        ASSERT_TRUE(object("Canvas/Scroll/SpawnArea").child(0)->get<Button>()->click());
        frames(1);
        ASSERT_TRUE(shown("Canvas/LoadingOverlay"));

        std::vector<float> shownProgress;
        int fadedInAt = -1, frame = 0, notOneCaption = -1;
        for (; scene() == "levelselection" && frame < 600; ++frame) {
            if (notOneCaption < 0 && loadingCaptions() != 1) notOneCaption = frame;
            auto& view = part<LoadingScreenView>("LoadingScreen");
            if (fadedInAt < 0 && view.opacity >= 1) fadedInAt = frame;
            shownProgress.push_back(view.progress);
            frames(1);
        }
        ASSERT_EQ(scene(), "gameplay");
        EXPECT_EQ(notOneCaption, -1) << "the first frame without exactly one caption";
        ASSERT_GE(fadedInAt, 0);
        EXPECT_NEAR(frame / 60.0, 0.4 + 0.5 + 3.5 * adsShow, 3 / 60.0) << "the documented waits stay";

        // The frame that asked for the new scene was drawn over the old one with the bar full.
        auto& view = part<LoadingScreenView>("LoadingScreen");
        EXPECT_EQ(view.progress, 1);
        EXPECT_EQ(view.opacity, 1);
        EXPECT_EQ(rect("LoadingScreen/Bar/Fill").w, rect("LoadingScreen/Bar").w);
        EXPECT_TRUE(std::is_sorted(shownProgress.begin(), shownProgress.end()));
        // Once the screen has faded in, the bar moves on every frame until it is full.
        for (std::size_t i = static_cast<std::size_t>(fadedInAt) + 1; i < shownProgress.size(); ++i)
            ASSERT_GT(shownProgress[i], shownProgress[i - 1]) << "stood still at frame " << i;
        frames(1);
        EXPECT_EQ(loadingCaptions(), 1) << "the caption fades out over the new scene";
    }
}

TEST_F(Overlays, TheCountdownIsADialogOverTheDimmedCardWhoseTimersRunOn) {
    struct Shape {
        int width, height;
    } shapes[] = {{1080, 1920}, {1080, 2400}, {1920, 1080}};
    for (Shape shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        prepare = [](Store& s) { s.setInt("levelvalue1", 2); };  // no tutorial
        open("gameplay", "gameplay/small.json");
        engine->input().setScreen({shape.width, shape.height});
        AdsManagerWrapper::Instance->initialize(true);
        seconds(3);
        ASSERT_TRUE(AdsManagerWrapper::Instance->IsRewardedInterAvailable());

        UIManager_qm::instance->LevelCompelete();
        auto& stars = part<LevelCompleteStars>(kScreen + "/Card");
        int waited = 0;
        for (; !shown(kCountdown) && waited < 120; ++waited) frames(1);
        ASSERT_NEAR(waited / 60.0, 1.0, 2.5 / 60) << "the card's own offer, a second after it showed";
        frames(24);  // the last star has popped and rests

        // The dim lies over the whole window and the card; the card's body is under the panel's
        // own card, its title and stars above it, and the panel clears the rectangle banner.
        Vec2 window = engine->input().screen().size();
        EXPECT_TRUE(inside({0, 0, window.x, window.y}, rect(kPanel + "Dim")));
        Rect dialog = rect(kPanel + "Card");
        for (const char* body :
             {"Hint", "RewardPanel/Bar/Slider", "RewardPanel/Claim", "RewardPanel/Collect"})
            EXPECT_TRUE(inside(engine->find(kCard + body)->get<UIElement>()->screenRect(), dialog)) << body;
        for (const char* head : {"TitleStrip", "Star0", "Star1", "Star2"})
            EXPECT_FALSE(overlaps(rect(kCard + head), dialog)) << head;
        ASSERT_NE(engine->find("AdBanner"), nullptr);
        EXPECT_LT(dialog.y + dialog.h, rect("AdBanner").y);

        // A finger on the card meets the countdown: its dim where the card shows, its own card
        // over the card's buttons. No coins, no freeze, no scene change.
        const int coins = stored("coinsvalue", 0);
        EXPECT_EQ(pressedAt(rect(kCard + "TitleStrip").center()), &part<Image>(kPanel + "Dim"));
        for (const char* button : {"RewardPanel/Claim", "RewardPanel/Collect"}) {
            Vec2 at = part<Button>(kCard + button).screenRect().center();
            EXPECT_EQ(pressedAt(at), &part<Image>(kPanel + "Card")) << button;
            touch(at);
        }
        EXPECT_EQ(stored("coinsvalue", 0), coins);
        EXPECT_TRUE(part<Animation>(kCard + "RewardPanel/Bar/Slider").enabled()) << "the bar still sweeps";
        EXPECT_EQ(scene(), "gameplay");

        // The card stays shown under the countdown: its stars keep landing, none lands again,
        // and its one offer of this showing is not made a second time.
        int opened = 0, mostLanded = 0;
        bool wasShown = true, panelWasShown = true, landedAgain = false;
        for (int f = 0; f < 60 * 8; ++f) {
            frames(1);
            wasShown = wasShown && object(kScreen).activeSelf();
            landedAgain = landedAgain || stars.landed < mostLanded;
            mostLanded = std::max(mostLanded, stars.landed);
            bool panelShown = shown(kCountdown);
            if (panelShown && !panelWasShown) ++opened;
            panelWasShown = panelShown;
            if (engine->find("AdFullScreen")) Services::of(*engine).network().closeOnScreen();
        }
        EXPECT_TRUE(wasShown);
        EXPECT_FALSE(landedAgain);
        EXPECT_EQ(mostLanded, 3);
        EXPECT_EQ(opened, 0);
        EXPECT_FALSE(panelWasShown) << "the countdown ran out and closed";
    }
}

}  // namespace
}  // namespace qm::testing
