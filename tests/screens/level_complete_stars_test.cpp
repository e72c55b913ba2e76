// The level-complete card's stars on the real gameplay scene: hidden when the card opens, each
// lands with its own star sound, half a second apart, pops past full size and comes to rest.
#include <array>

#include "scene_fixture.hpp"
#include "screens/level_complete_reward.hpp"
#include "screens/ui_manager.hpp"

namespace qm::testing {
namespace {

// Opens the small gameplay scene and reads each star's scale and rotation straight from its object
// on the card. A star at scale 0 counts as hidden, anything above as landed. Both tests open the
// card through LevelCompelete and then step frames by hand, so times are counted in frames: half a
// second is 30.
class Stars : public SceneTest {
protected:
    void SetUp() override {
        prepare = [](Store& s) { s.setInt("levelvalue1", 2); };  // no tutorial
        open("gameplay", "gameplay/small.json");
    }
    float scale(int i) { return object(kCard + "Star" + std::to_string(i)).localScale().x; }
    float turn(int i) { return object(kCard + "Star" + std::to_string(i)).localRotation(); }
    const std::string kCard = "Canvas/LevelComplete/Card/";
    const std::array<std::string, 3> kSounds = {"starcollectsound", "starcollectsound1", "starcollectsound2"};
};

TEST_F(Stars, EachStarLandsInTheFrameOfItsSoundHalfASecondApart) {
    UIManager_qm::instance->LevelCompelete();
    std::array<int, 3> landed{-1, -1, -1}, heard{-1, -1, -1};
    std::array<float, 3> widest{};
    // Turn 0 is sampled before any frame runs, so the first star must land within LevelCompelete
    // itself. The others are due at 30 and 60, and going on to 80 leaves the last one 20 frames to
    // pop and settle.
    for (int f = 0; f <= 80; ++f) {
        // A sound heard again would overwrite its frame here and break the match with landed.
        for (const std::string& s : engine->takeSounds())
            for (int i = 0; i < 3; ++i)
                if (s == kSounds[i]) heard[i] = f;
        for (int i = 0; i < 3; ++i) {
            if (landed[i] < 0 && scale(i) > 0) landed[i] = f;
            if (landed[i] < 0) {
                EXPECT_EQ(scale(i), 0) << "star " << i << " hidden before it lands";
            }
            widest[i] = std::max(widest[i], scale(i));
        }
        frames(1);
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("star " + std::to_string(i));
        EXPECT_EQ(landed[i], 30 * i);
        EXPECT_EQ(heard[i], landed[i]) << "with its own sound";
        EXPECT_GT(widest[i], 1.1f) << "it pops";
        EXPECT_LT(widest[i], 1.3f);
        EXPECT_EQ(scale(i), 1) << "and rests at its authored size";
        EXPECT_EQ(turn(i), 0);
    }
}

TEST_F(Stars, ShowingTheCardAgainLandsThemAgainFromNothing) {
    UIManager_qm::instance->LevelCompelete();
    frames(40);  // two stars down, the third still to come
    object("Canvas/LevelComplete").setActive(false);
    // With the 40 before them, these frames pass frame 60, when the first showing would have
    // landed its third star.
    frames(40);
    UIManager_qm::instance->LevelCompelete();
    EXPECT_GT(scale(0), 0);
    EXPECT_EQ(scale(1), 0);
    EXPECT_EQ(scale(2), 0);
    frames(30);
    EXPECT_GT(scale(1), 0);
    EXPECT_EQ(scale(2), 0) << "the first showing's chain was dropped";
    frames(30);
    EXPECT_EQ(part<LevelCompleteStars>(kCard).landed, 3);
}

}  // namespace
}  // namespace qm::testing
