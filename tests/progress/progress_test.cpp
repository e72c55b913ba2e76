// The progress store's shared getters and the sound service: defaults on a fresh install,
// one registered instance, music by screen, the switches, the star chain and the screens' sounds.
#include <gtest/gtest.h>

#include "platform/engine.hpp"
#include "progress/prefmanager.hpp"
#include "progress/sound_manager.hpp"
#include "screens/level_selection.hpp"
#include "screens/main_menu_manager.hpp"
#include "screens/ui_manager.hpp"
#include "support/frames.hpp"

namespace qm {
namespace {

// Checks that progress values come straight from the store and that the sound service turns the
// current screen, the stored switches and direct calls into the right clips. The service object is
// built on demand by services and then reached through the static instance of each class. What was
// played is read with takeSounds, which hands over the sounds since the last call, so tests empty
// it before the call they are checking. The registered scenes are empty, and loading one changes
// little more than the active scene's name.
class Progress : public ::testing::Test {
protected:
    Progress() {
        for (const char* name : {"MainMenu", "LevelSelection", "gameplay", "Loading"})
            engine.scenes().add(name, [](Engine&) {});
    }
    // The service object as the launch scene makes it: prefmanager, SoundManager, two sources.
    SceneObject& services() {
        // Filled in inside the build scope and returned after it has closed, so callers get a
        // fully wired object.
        SceneObject* made = nullptr;
        engine.buildScope([&] {
            SceneObject& o = engine.create("Services");
            // Without this the service object would go with its scene, and the tests that load
            // other scenes would lose it.
            engine.keepAcrossLoads(o);
            o.add<prefmanager>();
            auto& music = o.createChild("Music").add<AudioSource>();
            auto& fx = o.createChild("Effects").add<AudioSource>();
            auto& s = o.add<SoundManager>();
            s.MusicSource = Ref<AudioSource>(music);
            s.SoundSource = Ref<AudioSource>(fx);
            // Every clip here is named after its field, so the strings from takeSounds say
            // directly which field was played.
            s.Music = {"Music", "", 30};
            s.SelectionMusic = {"SelectionMusic", "", 30};
            s.GameplayMusic = {"GameplayMusic", "", 30};
            s.errormessage = {"errormessage", "", 0.3f};
            s.waterdropsound = {"waterdropsound", "", 1};
            s.starcollectsound = {"starcollectsound", "", 0.4f};
            s.starcollectsound1 = {"starcollectsound1", "", 0.4f};
            s.starcollectsound2 = {"starcollectsound2", "", 0.4f};
            made = &o;
        });
        return *made;
    }
    void frames(int n) { test::frames(engine, n); }
    Engine engine;
};

TEST_F(Progress, AFreshInstallReadsTheDefaultsAndWritesAreSeenAtOnce) {
    services();
    // The getters are called on the registered instance rather than on the object services
    // returned, so registration is covered too.
    prefmanager& p = *prefmanager::instance;
    EXPECT_EQ(p.Gethintvalue(), 5);
    EXPECT_EQ(p.Gettubevalue(), 5);
    EXPECT_EQ(p.Getcoinsvalue(), 0);
    EXPECT_EQ(p.Getlevelsvalue(), 1);
    EXPECT_EQ(p.Getmusicsvalue(), 1);
    EXPECT_EQ(p.Getsoundsvalue(), 1);
    EXPECT_EQ(p.Getvibrationsvalue(), 1);
    EXPECT_EQ(readInt(keys::unlockForStagePager), 0);  // the stage pager's own default
    EXPECT_EQ(readString(keys::bglockfile), "10000000");
    EXPECT_EQ(readString(keys::bottlelockfile), "10000000000");
    p.SetcoinsValue(120);
    EXPECT_EQ(p.Getcoinsvalue(), 120);
    EXPECT_EQ(engine.store().getInt("coinsvalue"), 120);
    // The store is cleared without telling prefmanager. Reading 0 right afterwards shows that the
    // getter holds no copy of the 120.
    engine.store().deleteAll();
    EXPECT_EQ(p.Getcoinsvalue(), 0);
}

TEST_F(Progress, TheFirstInstanceStaysRegisteredAcrossLoads) {
    services();
    frames(1);
    Ref<prefmanager> first = prefmanager::instance;
    Ref<SoundManager> firstSound = SoundManager::instance;
    SceneObject& again = services();  // a later scene brings its own copy
    // A Ref turns empty once its object is destroyed, so it can still be tested after the frame,
    // when the plain reference can no longer be used.
    Ref<SceneObject> copy(again);
    frames(1);
    EXPECT_EQ(prefmanager::instance, first);
    EXPECT_EQ(SoundManager::instance, firstSound);
    EXPECT_FALSE(copy);  // it removed its own object
    engine.scenes().load("MainMenu");
    frames(1);
    // Both first instances must outlive the load, not just stay registered until it.
    EXPECT_TRUE(first && firstSound);
}

TEST_F(Progress, MusicFollowsTheScreenAndTheSwitchesMuteWithoutRestarting) {
    services();
    struct Case {
        const char* scene;
        const char* clip;
    } cases[] = {{"MainMenu", "Music"},
                 {"LevelSelection", "SelectionMusic"},
                 {"gameplay", "GameplayMusic"},
                 {"Loading", "GameplayMusic"}};  // other scenes restart what the source holds
    // The order matters: "Loading" has no music of its own and expects "GameplayMusic" only
    // because the gameplay case ran just before it.
    for (const Case& c : cases) {
        engine.scenes().load(c.scene);
        frames(1);
        // Drops whatever the scene change itself started, so the list below holds only the clip
        // from playmusic.
        engine.takeSounds();
        SoundManager::instance->playmusic();
        EXPECT_EQ(engine.takeSounds(), std::vector<std::string>{c.clip}) << c.scene;
    }
    SoundManager& s = *SoundManager::instance;
    // Only an exact 1 counts as on, so 7 mutes just as 0 does. The source keeps playing in each
    // case, which lets the music resume where it is.
    for (int stored : {0, 7, 1}) {
        engine.store().setInt("musicvalue", stored);
        s.SetMusicSource();
        EXPECT_EQ(s.MusicSource->mute, stored != 1) << stored;
        EXPECT_TRUE(s.MusicSource->isPlaying());
    }
    // The stored switch is applied through SetSoundSource before the two effects are asked for,
    // and neither may be heard.
    engine.store().setInt("soundvalue", 0);
    s.SetSoundSource();
    s.errorSOund();
    s.PlaywaterdropSoundplay();
    EXPECT_TRUE(engine.takeSounds().empty());
    engine.store().setInt("vibrationvalue", 0);
    s.MakeVibaration();
    EXPECT_EQ(engine.device().takeVibrations(), 0);
}

TEST_F(Progress, TheStarChainPlaysThreeSoundsHalfASecondApart) {
    services();
    frames(1);
    engine.takeSounds();
    SoundManager::instance->playstarcollectsound();
    std::vector<std::pair<int, std::string>> heard;
    // Sounds are collected before each frame runs, so f is the number of frames since the call.
    // Half a second is 30 frames, which puts the three sounds at 0, 30 and 60; going on to 70
    // would also catch a fourth one close behind.
    for (int f = 0; f <= 70; ++f) {
        for (auto& s : engine.takeSounds()) heard.emplace_back(f, s);
        frames(1);
    }
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], (std::pair<int, std::string>{0, "starcollectsound"}));
    EXPECT_EQ(heard[1], (std::pair<int, std::string>{30, "starcollectsound1"}));
    EXPECT_EQ(heard[2], (std::pair<int, std::string>{60, "starcollectsound2"}));
}

// The three screens bind the same four sound controls by name; each plays its clip once on
// the effects source.
TEST_F(Progress, EachScreenPlaysItsSoundControlsCalledByName) {
    SoundManager& s = *services().get<SoundManager>();
    s.Popsound = {"Popsound", "", 0.2f};
    s.Popsound2 = {"Popsound2", "", 0.2f};
    s.PlayClip = {"PlayClip", "", 0.2f};
    s.ButtonSound = {"ButtonSound", "", 0.2f};
    std::vector<Component*> screens;
    engine.buildScope([&] {
        SceneObject& holder = engine.create("Screens");
        holder.setActive(false);  // their own start-up is not what is tested here
        // Kept as Component pointers because the controls are looked up by name through typeInfo,
        // with no need for the concrete type.
        screens = {&holder.add<MainMenuManager_qm>(), &holder.add<levelSelection_qm>(),
                   &holder.add<UIManager_qm>()};
    });
    frames(1);
    engine.takeSounds();
    const std::pair<const char*, const char*> controls[] = {{"PLayPopUpSound", "Popsound"},
                                                            {"PLayPopUpSound2", "Popsound2"},
                                                            {"PLaySelectSound", "PlayClip"},
                                                            {"ButtonSelectSound", "ButtonSound"}};
    for (Component* screen : screens) {
        for (const auto& [op, clip] : controls) {
            // The lookup is by string, so a renamed or unregistered method gives null. The
            // assertion stops the test before the call goes through it.
            const OpInfo* info = screen->typeInfo().findOp(op);
            ASSERT_NE(info, nullptr) << screen->typeName() << " " << op;
            info->call(*screen, 0);
            EXPECT_EQ(engine.takeSounds(), std::vector<std::string>{clip}) << screen->typeName() << " " << op;
        }
    }
}

}  // namespace
}  // namespace qm
