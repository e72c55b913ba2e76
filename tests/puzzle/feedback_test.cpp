// What the player is shown besides the rules: a bottle that refuses a pour shakes and comes
// back to its place, a seal throws out a burst that goes away by itself, and none of it moves
// the frames at which a pour, a seal and the completion happen.
#include <cmath>
#include <map>

#include "gameplay_fixture.hpp"
#include "puzzle/board_layout.hpp"
#include "puzzle/effects.hpp"
#include "screens/level_complete_reward.hpp"
#include "screens/ui_manager.hpp"

namespace qm::testing {
namespace {

class Feedback : public Gameplay {
protected:
    // Level `level` once every bottle has recorded where its slot puts it.
    void openSettled(int level) {
        open(level);
        seconds(0.2);
    }
    // The refused pour of level 2: [red] (bottle 3) onto [green, blue, blue] (bottle 1).
    void refusePour() {
        openSettled(2);
        tap(bottle(3));
        tap(bottle(1));
    }
    float sideways(Bottlecontroller& b, Vec3 home) { return b.sceneObject().position().x - home.x; }
};

TEST_F(Feedback, ARefusedPourShakesTheTappedBottleSidewaysAndPutsItBackExactly) {
    openSettled(2);
    Bottlecontroller& source = bottle(3);
    Bottlecontroller& target = bottle(1);
    const Vec3 home = target.sceneObject().position();
    tap(source);
    tap(target);
    ASSERT_FALSE(source.Selected);
    float widest = 0;
    int swings = 0;
    float last = 0;
    for (int f = 0; f < 18; ++f) {  // 0.3 s
        float dx = sideways(target, home);
        EXPECT_EQ(target.sceneObject().position().y, home.y) << "frame " << f;
        widest = std::max(widest, std::fabs(dx));
        if (dx * last < 0) ++swings;
        if (dx != 0) last = dx;
        frames(1);
    }
    EXPECT_GT(widest, 0.06f) << "a shake the player sees";
    EXPECT_LT(widest, 0.2f) << "and not a jump out of its slot";
    EXPECT_GE(swings, 3) << "back and forth, not one push";
    frames(2);
    EXPECT_EQ(target.sceneObject().position(), home);
    EXPECT_EQ(source.sceneObject().position(), source.Orginalposition) << "the source dropped back as ever";
    EXPECT_EQ(layers(1).size(), 3u);
}

TEST_F(Feedback, ALegalPourShakesNothing) {
    openSettled(2);
    Bottlecontroller& target = bottle(4);  // empty
    const Vec3 home = target.sceneObject().position();
    tap(bottle(1));
    tap(target);
    for (int f = 0; f < 30; ++f) {
        EXPECT_EQ(target.sceneObject().position(), home) << "frame " << f;
        frames(1);
    }
}

// The shake gives way to whatever moves the bottle next, from its resting place.
TEST_F(Feedback, AShakingBottleThatIsLiftedOrPouredIntoLeavesTheShakeAtOnce) {
    {
        SCOPED_TRACE("lifted by the next tap");
        refusePour();
        Bottlecontroller& shaken = bottle(1);
        const Vec3 rest = shaken.Orginalposition;
        frames(2);
        ASSERT_NE(shaken.sceneObject().position().x, rest.x) << "shaking when tapped";
        tap(shaken);
        ASSERT_TRUE(shaken.Selected);
        for (int f = 0; f < 20; ++f) {
            EXPECT_EQ(shaken.sceneObject().position().x, rest.x) << "frame " << f;
            frames(1);
        }
        tap(shaken);  // and dropped again
        frames(5);
        EXPECT_EQ(shaken.sceneObject().position(), rest);
        engine.reset();
    }
    {
        SCOPED_TRACE("poured into");
        openSettled(2);
        Bottlecontroller& red = bottle(3);  // [red]
        tap(bottle(1));                     // a blue top onto it: refused
        tap(red);
        const Vec3 rest = red.Orginalposition;
        frames(2);
        ASSERT_NE(red.sceneObject().position().x, rest.x);
        Bottlecontroller& source = bottle(0);  // [blue, red]
        tap(source);
        tap(red);
        ASSERT_TRUE(source.inPour());
        EXPECT_EQ(red.sceneObject().position(), rest);
        // From the left, to the target's left lip where it stands at rest.
        EXPECT_EQ(source.endposition, red.leftrotationpoint->position());
        settle();
        EXPECT_EQ(red.sceneObject().position(), rest);
        EXPECT_EQ(layers(3).size(), 2u);
    }
}

TEST_F(Feedback, ASealThrowsABurstOfItsColourThatRemovesItself) {
    open(1);
    board().tutorial->setActive(false);
    Bottlecontroller& sealed = bottle(0);
    const int children = sealed.sceneObject().childCount();
    tap(bottle(1));
    tap(sealed);
    for (int f = 0; f < 120 && !sealed.filled; ++f) frames(1);
    ASSERT_TRUE(sealed.filled);
    auto bursts = engine->findObjectsOfType<ParticleBurst>();
    ASSERT_EQ(bursts.size(), 1u);
    ParticleBurst& burst = *bursts[0];
    EXPECT_EQ(burst.sceneObject().parent(), &sealed.sceneObject());
    EXPECT_EQ(burst.sceneObject().localPosition(), sealed.filledCapAnim->localPosition()) << "out of the cap";
    EXPECT_GE(burst.dotCount(), 6);
    EXPECT_LE(burst.dotCount(), 16);
    EXPECT_EQ(engine->findObjectsOfType<GlowPulse>().size(), 1u);

    std::vector<SpriteRenderer*> dots;
    burst.sceneObject().getAllInChildren(dots);
    ASSERT_EQ(static_cast<int>(dots.size()), burst.dotCount());
    frames(12);  // 0.2 s: flying out, still to be seen
    const Color colour = sealed.bottlecolors[0];
    for (SpriteRenderer* d : dots) {
        EXPECT_EQ((Color{d->color.r, d->color.g, d->color.b, 1}), colour);
        EXPECT_GT(d->color.a, 0.5f);
        Vec3 p = d->sceneObject().localPosition();
        EXPECT_GT(std::hypot(p.x, p.y), 0.1f) << "away from the cap";
    }
    ASSERT_EQ(engine->findObjectsOfType<GlassGlint>().size(), 1u);
    EXPECT_EQ(engine->findObjectsOfType<GlassGlint>()[0]->sceneObject().parent(), &sealed.sceneObject());
    frames(24);  // 0.6 s after the seal: still playing out
    EXPECT_FALSE(engine->findObjectsOfType<ParticleBurst>().empty());
    frames(12);  // 0.8 s
    EXPECT_TRUE(engine->findObjectsOfType<ParticleBurst>().empty());
    EXPECT_TRUE(engine->findObjectsOfType<GlowPulse>().empty());
    EXPECT_TRUE(engine->findObjectsOfType<GlassGlint>().empty());
    EXPECT_EQ(sealed.sceneObject().childCount(), children) << "nothing left behind";
}

// The frames at which a pour's phases, its seal and the completion happen, counted from the
// tap that names the target (level 1: [red] onto [red, red, red], the level's only seal); with
// reduced motion the same, and the stars land at their full size.
TEST_F(Feedback, PourSealAndCompletionKeepTheirFrames) {
    for (int reduced : {0, 1}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        prepare = [reduced](Store& s) {
            s.setInt("unlock", 1);
            s.setInt("reducemotionvalue", reduced);
        };
        open(1);
        board().tutorial->setActive(false);
        Bottlecontroller& source = bottle(1);
        Bottlecontroller& target = bottle(0);
        tap(source);
        sounds();
        std::map<std::string, int> at;
        auto mark = [&](const std::string& what, int f) { at.emplace(what, f); };
        tap(target);
        for (int f = 0; f <= 180; ++f) {
            for (const std::string& s : sounds()) mark(s, f);
            if (source.sceneObject().rotation() != 0) mark("tilting", f);
            if (target.filled) mark("sealed", f);
            if (at.count("tilting") && !source.inPour()) mark("home", f);
            if (UIManager_qm::instance->LevelComplete->activeSelf()) {
                mark("panel", f);
                if (auto* stars = engine->findObjectOfType<LevelCompleteStars>();
                    stars && stars->landed > 0) {
                    const float s = stars->stars[0]->localScale().x;
                    if (reduced) EXPECT_EQ(s, 1.0f) << "frame " << f;
                    if (!at.count("star pop") && s != 1.0f) mark("star pop", f);
                }
            }
            frames(1);
        }
        EXPECT_EQ(at.count("star pop"), reduced ? 0u : 1u);
        const std::map<std::string, int> expected = {
            {"waterdropsound", 17},
            {"tilting", 18},
            {"sealed", 56},
            {"confettiparticle", 56},
            {"levelcompeletesound", 56},
            {"home", 104},
            {"panel", 116},
            {"starcollectsound", 116},
            {"starcollectsound1", 146},
            {"starcollectsound2", 176},
        };
        for (const auto& [what, frame] : expected) EXPECT_EQ(at[what], frame) << what;
    }
}

// A pour's liquid moves for the eye only: the surface it fills sways while the stream lands and
// is level again before the source is home; the source's own surface never sways; the stream's
// splash runs exactly while it flows; nothing is left moving.
TEST_F(Feedback, ThePouredSurfaceSwaysWhileFilledAndSettlesBeforeTheSourceIsHome) {
    openSettled(2);
    Bottlecontroller& source = bottle(1);
    Bottlecontroller& target = bottle(4);  // empty
    const auto* stream = engine->find("WaterLine")->get<LineRenderer>();
    const auto* layout = engine->findObjectOfType<BoardLayout>();
    tap(source);
    tap(target);
    float strongest = 0;
    int flowing = 0, splashing = 0, swayAfterSettle = 0, sourceSways = 0;
    int stopped = -1, home = -1, offFor = 0;
    for (int f = 0; f < 300 && home < 0; ++f) {
        const PaintMotion& m = target.bottlemaskobject->motion;
        strongest = std::max(strongest, m.amount);
        if (stream->enabled()) {
            ++flowing;
            splashing += stream->motion.amount > 0;
        } else if (flowing > 0 && stopped < 0) {
            stopped = f;
        }
        // The pour's routines run at the end of a frame, so the motion follows a frame later.
        offFor = stream->enabled() ? 0 : offFor + 1;
        EXPECT_TRUE(offFor < 2 || stream->motion.still()) << "frame " << f;
        if (stopped >= 0 && f > stopped + static_cast<int>(PourMotion::kSettle * 60) + 1 && !m.still())
            ++swayAfterSettle;
        sourceSways += !source.bottlemaskobject->motion.still();
        if (!source.inPour()) home = f;
        frames(1);
    }
    ASSERT_GT(flowing, 2);
    ASSERT_GE(stopped, 0);
    EXPECT_GE(splashing, flowing - 1) << "the splash runs from the stream's second frame";
    EXPECT_GT(strongest, 0.3f) << "a sway the player sees";
    EXPECT_EQ(swayAfterSettle, 0);
    EXPECT_EQ(sourceSways, 0);
    EXPECT_GT(home, stopped + static_cast<int>(PourMotion::kSettle * 60)) << "settled within the pour";
    EXPECT_TRUE(target.bottlemaskobject->motion.still());
    EXPECT_FALSE(layout->wantsFrames()) << "nothing keeps the frames running";
}

// Reduce motion, stored or the system's: no shake, sway, splash, burst or glint; the glow and
// the cap stay, the cap in place at once.
TEST_F(Feedback, ReducedMotionLeavesOutTheDecorationsOfMotion) {
    struct Case {
        int stored;  // -1: nothing stored
        bool system, reduced;
    } cases[] = {{-1, false, false}, {-1, true, true}, {1, false, true}, {0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + ", system " + (c.system ? "on" : "off"));
        prepare = [&](Store& s) {
            if (c.stored >= 0) s.setInt("reducemotionvalue", c.stored);
        };
        openSettled(2);
        engine->device().setSystemReducesMotion(c.system);
        tap(bottle(3));  // [red] onto [green, blue, blue]: refused
        tap(bottle(1));
        bool shook = false;
        for (int f = 0; f < 20; ++f, frames(1))
            shook = shook || bottle(1).sceneObject().position().x != bottle(1).Orginalposition.x;
        EXPECT_EQ(shook, !c.reduced);

        openSettled(2);
        engine->device().setSystemReducesMotion(c.system);
        tap(bottle(1));
        tap(bottle(4));
        bool swayed = false, splashed = false;
        for (int f = 0; f < 200; ++f, frames(1)) {
            swayed = swayed || !bottle(4).bottlemaskobject->motion.still();
            splashed = splashed || !engine->find("WaterLine")->get<LineRenderer>()->motion.still();
        }
        EXPECT_EQ(swayed, !c.reduced);
        EXPECT_EQ(splashed, !c.reduced);
        EXPECT_EQ(layers(4).size(), 2u) << "the pour itself as ever";

        open(1);
        engine->device().setSystemReducesMotion(c.system);
        board().tutorial->setActive(false);
        Bottlecontroller& sealed = bottle(0);
        const float capRest = sealed.filledCapAnim->localPosition().y;
        tap(bottle(1));
        tap(sealed);
        for (int f = 0; f < 120 && !sealed.filled; ++f) frames(1);
        ASSERT_TRUE(sealed.filled);
        EXPECT_EQ(engine->findObjectsOfType<ParticleBurst>().empty(), c.reduced);
        EXPECT_EQ(engine->findObjectsOfType<GlassGlint>().empty(), c.reduced);
        EXPECT_EQ(engine->findObjectsOfType<GlowPulse>().size(), 1u);
        frames(1);
        const float capY = sealed.filledCapAnim->localPosition().y;
        if (c.reduced)
            EXPECT_EQ(capY, capRest) << "in place at once";
        else
            EXPECT_GT(capY, capRest) << "dropping onto the neck";
        frames(40);
        EXPECT_EQ(sealed.filledCapAnim->localPosition().y, capRest) << "settled";
    }
}

}  // namespace
}  // namespace qm::testing
