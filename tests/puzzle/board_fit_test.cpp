// The board on the screen: every board the shipped levels start with, and every board extra
// tubes make of it, at three screen shapes and with every skin, keeps each pour's source on the
// screen and under the HUD at every tilt a pour can reach, and its bottles 40 px over the banner; a
// real pour stays in that room, and its source and stream draw over every other bottle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "puzzle/board_layout.hpp"
#include "puzzle/bottle_controller.hpp"
#include "puzzle/bottle_skins.hpp"
#include "puzzle/effects.hpp"
#include "puzzle/level_container.hpp"
#include "scenes/game_scenes.hpp"
#include "services/ad_sdk.hpp"
#include "support/files.hpp"
#include "support/frames.hpp"

namespace qm {
namespace {

constexpr float kSlack = 0.5f;    // reference pixels: rounding, not a margin
constexpr float kLift = 1.25f;    // world units a selected bottle rises, at 60 frames a second
constexpr float kBannerGap = 40;  // reference pixels between the board and the banner

struct Screen {
    int width, height;
};
void PrintTo(const Screen& s, std::ostream* out) { *out << s.width << "x" << s.height; }

struct Box {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    void add(Vec2 p) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
    }
};

// Where the board may go, in world units: the screen, the HUD's lowest control, the banner.
struct Limits {
    Box screen;
    float hudBottom = 0, bannerTop = 0;
};

void lowestControl(const SceneObject& o, float& bottom) {
    for (const auto& c : o.components())
        if (auto* e = dynamic_cast<const UIElement*>(c.get())) {
            Rect r = e->screenRect();
            bottom = std::max(bottom, r.y + r.h);
        }
    for (const auto& child : o.children()) lowestControl(*child, bottom);
}

Limits limitsOf(Engine& e) {
    const Camera& cam = *Camera::main();
    const Vec2 size = e.input().screen().size();
    Limits l;
    Vec3 a = cam.screenToWorld({0, 0}), b = cam.screenToWorld(size);
    l.screen = {a.x, b.x, b.y, a.y};
    float hud = 0;  // screen pixels, y down
    lowestControl(*e.find("Canvas/Controls"), hud);
    l.hudBottom = cam.screenToWorld({0, hud}).y;
    l.bannerTop = cam.screenToWorld({0, size.y - BannerSize::smartBanner().referencePixels().y}).y;
    return l;
}

// The glass picture's corners on the bottle's own axes, at its scale.
std::vector<Vec2> glassCorners(const Bottlecontroller& b) {
    const auto& glass = *b.sceneObject().get<SpriteRenderer>();
    const Vec2 size = glass.drawSize(), pivot = glass.sprite.pivot;
    const float k = b.sceneObject().lossyScale().x;
    const float x0 = -pivot.x * size.x * k, x1 = (1 - pivot.x) * size.x * k;
    const float y0 = -pivot.y * size.y * k, y1 = (1 - pivot.y) * size.y * k;
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

Vec2 flat(Vec3 v) { return {v.x, v.y}; }

// A bottle as a pour uses it, read from the scene once.
struct Bottle {
    Vec2 home, leftLip, rightLip;  // world, at rest
    std::vector<Vec2> corners;
    std::array<float, 4> tilts{};  // ascending
};

Bottle bottleOf(const Bottlecontroller& b) {
    Bottle out;
    const Vec2 at = flat(b.sceneObject().position());
    out.home = flat(b.Orginalposition);
    out.leftLip = flat(b.leftrotationpoint->position()) - at + out.home;
    out.rightLip = flat(b.rightrotationpoint->position()) - at + out.home;
    out.corners = glassCorners(b);
    out.tilts = b.rotationvalues;
    std::sort(out.tilts.begin(), out.tilts.end());
    return out;
}

// The source of a pour into `target`, flown to the target's far lip and turned about its own
// lip from upright through each documented tilt (the side and lip rules of the pour), sampled
// a degree apart: the reach up to each tilt.
std::array<Box, 4> tiltedSource(const Bottle& source, const Bottle& target) {
    const bool fromRight = source.home.x > target.home.x;
    const Vec2 pivot = fromRight ? target.rightLip : target.leftLip;
    const Vec2 lip = (fromRight ? source.leftLip : source.rightLip) - source.home + pivot;
    const float turn = fromRight ? 1.0f : -1.0f;
    std::array<Box, 4> out;
    Box box;
    std::size_t next = 0;
    for (float a = 0;; a = std::min(a + 1, source.tilts[next])) {
        for (Vec2 c : source.corners) box.add(lip + rotateDeg(pivot + c - lip, turn * a));
        while (next < 4 && a >= source.tilts[next]) out[next++] = box;
        if (next == 4) break;
    }
    return out;
}

struct Tally {
    long pours = 0, offScreen = 0, intoHud = 0;
    long emptyingOff = 0;               // of offScreen: only the emptying pour's tilt, the largest, leaves
    float worstSide = 0, worstTop = 0;  // reference pixels past the edge, past the HUD
    long restingOut = 0;                // bottles at rest or lifted outside the room
    void add(const Tally& o) {
        pours += o.pours, offScreen += o.offScreen, intoHud += o.intoHud, emptyingOff += o.emptyingOff;
        restingOut += o.restingOut;
        worstSide = std::max(worstSide, o.worstSide), worstTop = std::max(worstTop, o.worstTop);
    }
};

// Every ordered pair of the board, at every tilt the skin documents.
Tally tally(Engine& e) {
    Tally t;
    const Limits l = limitsOf(e);
    const float unit = Camera::main()->pixelsPerUnit(), slack = kSlack / unit;
    std::vector<Bottle> all;
    for (Bottlecontroller* b : e.findObjectOfType<LevelContainer_qm>()->boardBottles())
        all.push_back(bottleOf(*b));
    for (const Bottle& b : all) {
        Box rest;
        for (Vec2 c : b.corners) rest.add(c + b.home);
        const bool out = rest.bottom < l.bannerTop + kBannerGap / unit - slack ||
                         rest.top + kLift > l.hudBottom + slack || rest.left < l.screen.left - slack ||
                         rest.right > l.screen.right + slack;
        t.restingOut += out ? 1 : 0;
    }
    for (const Bottle& s : all)
        for (const Bottle& d : all) {
            if (&s == &d) continue;
            ++t.pours;
            std::array<Box, 4> reach = tiltedSource(s, d);
            auto sideOff = [&](const Box& b) {
                return std::max({l.screen.left - b.left, b.right - l.screen.right, b.top - l.screen.top}) *
                       unit;
            };
            const float side = sideOff(reach[3]);
            t.worstSide = std::max(t.worstSide, side);
            if (side > kSlack) {
                ++t.offScreen;
                if (sideOff(reach[2]) <= kSlack) ++t.emptyingOff;
            }
            if (reach[3].top > l.hudBottom + slack) {
                ++t.intoHud;
                t.worstTop = std::max(t.worstTop, (reach[3].top - l.hudBottom) * unit);
            }
        }
    return t;
}

// The rows' bottle counts and spacing: boards alike in these are laid out alike.
std::string shapeKey(Engine& e) {
    std::string key;
    for (const auto& g : e.findObjectOfType<LevelContainer_qm>()->Grids) {
        int n = 0;
        for (const auto& s : g->children()) n += s->activeSelf() && s->childCount() > 0;
        key += std::to_string(n) + "/" + std::to_string(g->get<GridLayout>()->spacing.x) + " ";
    }
    return key;
}

std::unique_ptr<Engine> openGameplay(Screen screen, int skin, int level, const std::string& levels = {}) {
    EngineConfig cfg;
    cfg.assets = QM_ASSETS_DIR;
    auto e = std::make_unique<Engine>(std::move(cfg));
    e->input().setScreen({screen.width, screen.height});
    setUpGame(*e, levels);
    e->store().setInt("levelvalue1", level);
    e->store().setInt("bottlevalue", skin);
    e->loadSceneNow("gameplay");
    test::frames(*e, 12);  // past the bottles' second record of their resting position
    return e;
}

std::string percent(long part, long whole) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(2) << (whole ? 100.0 * part / whole : 0.0) << "%";
    return s.str();
}

class ShippedBoards : public ::testing::TestWithParam<Screen> {};

TEST_P(ShippedBoards, EveryShippedBoardKeepsEveryPourOnScreenAndUnderTheHud) {
    const Screen screen = GetParam();
    // The first level of each bottle count the catalogue starts with, and how many levels do.
    const auto doc = nlohmann::json::parse(test::slurp(std::string(QM_ASSETS_DIR) + "/levels.json"));
    std::map<int, std::pair<int, int>> counts;  // bottles -> first level, levels
    for (std::size_t i = 0; i < doc["Levels"].size(); ++i) {
        auto& c = counts[static_cast<int>(doc["Levels"][i]["Bottles"].size())];
        if (c.second++ == 0) c.first = static_cast<int>(i) + 1;
    }
    const auto& skins = shippedSkins(QM_ASSETS_DIR);
    Tally built, tubes;
    long weighted = 0, weightedOff = 0;
    for (std::size_t skin = 0; skin < skins.size(); ++skin) {
        Tally perSkin;
        std::set<std::string> seen;  // boards extra tubes made, once each
        for (auto [bottles, first] : counts) {
            SCOPED_TRACE(skins[skin].name + ", " + std::to_string(bottles) + " bottles, " +
                         std::to_string(screen.height) + " high");
            auto e = openGameplay(screen, static_cast<int>(skin), first.first);
            Tally one = tally(*e);
            weighted += one.pours * first.second;
            weightedOff += one.offScreen * first.second;
            built.add(one);
            perSkin.add(one);
            // Extra tubes up to a full board; each one lays the board out anew.
            auto* board = e->findObjectOfType<LevelContainer_qm>();
            while (board->TotalBottles < 16) {
                board->Addcube();
                test::frames(*e, 8);
                if (!seen.insert(shapeKey(*e)).second) continue;
                Tally more = tally(*e);
                tubes.add(more);
                perSkin.add(more);
            }
        }
        std::cout << std::setw(14) << skins[skin].name << " " << screen.height << ": "
                  << percent(perSkin.offScreen, perSkin.pours) << " of pours off screen ("
                  << perSkin.emptyingOff << " only at the emptying tilt), worst " << perSkin.worstSide
                  << " px; " << percent(perSkin.intoHud, perSkin.pours) << " into the HUD, worst "
                  << perSkin.worstTop << " px\n";
    }
    std::cout << "as built: " << percent(built.offScreen, built.pours) << " of " << built.pours
              << " pour layouts leave the screen (" << percent(weightedOff, weighted)
              << " weighted by shipped levels), " << percent(built.intoHud, built.pours)
              << " reach into the HUD; resting bottles out of the room: " << built.restingOut << "\n";
    std::cout << "with extra tubes: " << percent(tubes.offScreen, tubes.pours) << " of " << tubes.pours
              << " leave the screen, " << percent(tubes.intoHud, tubes.pours)
              << " reach into the HUD; resting bottles out of the room: " << tubes.restingOut << "\n";
    for (const Tally* t : {&built, &tubes}) {
        EXPECT_EQ(t->offScreen, 0) << "worst " << t->worstSide << " px";
        EXPECT_EQ(t->intoHud, 0) << "worst " << t->worstTop << " px";
        EXPECT_EQ(t->restingOut, 0);
    }
}

// The drawing order of the world pass: sorting order, then creation order.
std::vector<Component*> drawOrder(Engine& e) {
    std::vector<std::pair<int, Component*>> items;
    for (Component* c : e.findObjectsOfType<Component>()) {
        if (auto* s = dynamic_cast<SpriteRenderer*>(c)) items.push_back({s->sortingOrder, c});
        if (auto* l = dynamic_cast<LineRenderer*>(c)) items.push_back({l->sortingOrder, c});
    }
    std::stable_sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Component*> out;
    for (auto& [order, c] : items) out.push_back(c);
    return out;
}

// The bottle a sprite belongs to; none for a seal's short effects, which may fly over anything.
const Bottlecontroller* bottleOwning(const Component& c) {
    for (const SceneObject* o = &c.sceneObject(); o; o = o->parent()) {
        if (o->get<ParticleBurst>() || o->get<GlowPulse>()) return nullptr;
        if (auto* b = o->get<Bottlecontroller>()) return b;
    }
    return nullptr;
}

// Each frame of one pour: the real source inside the room, and its sprites and the stream
// drawn after every sprite of every other bottle.
void watchPour(Engine& e, Bottlecontroller& source, Bottlecontroller& target, int& streamFrames) {
    auto tap = [&](Bottlecontroller& b) {
        Vec2 at = Camera::main()->worldToScreen(b.sceneObject().get<BoxCollider2D>()->worldCenter());
        e.input().push({PointerEvent::Kind::Down, at});
        e.input().push({PointerEvent::Kind::Up, at});
        test::frames(e, 1);
    };
    tap(source);
    test::frames(e, 6);
    tap(target);
    ASSERT_TRUE(source.inPour());
    const Limits l = limitsOf(e);
    const float unit = Camera::main()->pixelsPerUnit(), slack = kSlack / unit;
    const auto* stream = e.find("WaterLine")->get<LineRenderer>();
    int outside = 0, under = 0, streamUnder = 0;  // frames that went wrong
    float worst = 0;                              // reference pixels out of the room
    for (int frame = 0; source.inPour() && frame < 600; ++frame) {
        const SceneObject& o = source.sceneObject();
        bool out = false;
        for (Vec2 c : glassCorners(source)) {
            Vec2 p = flat(o.position()) + rotateDeg(c, o.rotation());
            float past = std::max({l.screen.left - p.x, p.x - l.screen.right, p.y - l.hudBottom});
            worst = std::max(worst, past * unit);
            out = out || past > slack;
        }
        outside += out;
        std::vector<Component*> order = drawOrder(e);
        std::size_t lastOther = 0, firstSource = order.size(), streamAt = order.size();
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Bottlecontroller* owner = bottleOwning(*order[i]);
            if (owner == &source)
                firstSource = std::min(firstSource, i);
            else if (owner)
                lastOther = i;
            if (order[i] == stream) streamAt = i;
        }
        under += firstSource < lastOther;
        if (stream->enabled()) {
            ++streamFrames;
            streamUnder += streamAt < lastOther;
        }
        test::frames(e, 1);
    }
    EXPECT_FALSE(source.inPour());
    EXPECT_EQ(outside, 0) << "up to " << worst << " px out of the room";
    EXPECT_EQ(under, 0) << "frames with the source under another bottle";
    EXPECT_EQ(streamUnder, 0) << "frames with the stream under another bottle";
}

// How far the board could still grow: the least room, in reference pixels, between any pour's
// reach or resting bottle and the edge it must keep inside (the screen's sides and top and the
// HUD's lowest control, each with the layout's margin; 40 px over the banner).
float leastRoom(Engine& e) {
    Limits l = limitsOf(e);
    const float unit = Camera::main()->pixelsPerUnit();
    const float margin = e.findObjectOfType<BoardLayout>()->margin / unit;
    l.screen.left += margin, l.screen.right -= margin, l.screen.top -= margin, l.hudBottom -= margin;
    float least = 1e9f;
    std::vector<Bottle> all;
    for (Bottlecontroller* b : e.findObjectOfType<LevelContainer_qm>()->boardBottles())
        all.push_back(bottleOf(*b));
    for (const Bottle& b : all) {
        Box rest;
        for (Vec2 c : b.corners) rest.add(c + b.home);
        least = std::min({least, rest.bottom - (l.bannerTop + kBannerGap / unit),
                          l.hudBottom - (rest.top + kLift), rest.left - l.screen.left,
                          l.screen.right - rest.right});
    }
    for (const Bottle& src : all)
        for (const Bottle& d : all) {
            if (&src == &d) continue;
            const Box r = tiltedSource(src, d)[3];
            least = std::min({least, r.left - l.screen.left, l.screen.right - r.right, l.hudBottom - r.top});
        }
    return least * unit;
}

// The largest board, the most played one (level 950's fourteen bottles), level 12's six and the
// first level's three are as large as the room lets them be at each shape: some pour or bottle
// comes within a few pixels of an edge it must keep inside, no pour or bottle is past one, and
// the fourteen, which their pours' width holds back, stand close together to grow.
class BoardSizes : public ::testing::TestWithParam<Screen> {};

TEST_P(BoardSizes, EachBoardIsAsLargeAsItsRoomAllows) {
    const Screen screen = GetParam();
    for (int level : {950, 12, 1}) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto e = openGameplay(screen, 0, level);
        const float least = leastRoom(*e);
        const auto bottles = e->findObjectOfType<LevelContainer_qm>()->boardBottles();
        float left = 1e9f, right = -1e9f, tall = 0;
        for (Bottlecontroller* b : bottles) {
            const Bottle one = bottleOf(*b);
            Box rest;
            for (Vec2 c : one.corners) rest.add(c + one.home);
            left = std::min(left, rest.left), right = std::max(right, rest.right),
            tall = rest.top - rest.bottom;
        }
        const float unit = Camera::main()->pixelsPerUnit();
        const float scale = e->findObjectOfType<BoardLayout>()->scale;
        std::cout << screen.width << "x" << screen.height << " level " << level << ": " << bottles.size()
                  << " bottles, " << std::lround((right - left) * unit) << " px across ("
                  << std::lround(100 * (right - left) * unit / screen.width) << "%), bottles "
                  << std::lround(tall * unit) << " px tall, scale " << scale << ", least room " << least
                  << " px\n";
        EXPECT_GE(least, -kSlack) << "nothing past its edge";
        if (level == 950) {  // held back by its pours' width: its bottles close up to grow
            const Bottle a = bottleOf(*bottles[0]), b = bottleOf(*bottles[1]);
            const float glass = a.corners[1].x - a.corners[0].x;
            EXPECT_LT((b.home.x - a.home.x - glass) * unit, 16 * scale) << "a narrow gap between the glasses";
        }
        // At the largest scale small boards stop growing; otherwise something sits at an edge.
        if (scale < e->findObjectOfType<BoardLayout>()->maxScale - 1e-3f)
            EXPECT_LT(least, 0.03f * tall * unit) << "the board could be larger";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardSizes,
                         ::testing::Values(Screen{1080, 1920}, Screen{1080, 2340}, Screen{1080, 2337}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// A window that changes shape mid-level gets its board placed anew, and back again exactly.
TEST(BoardFit, AReshapedWindowPlacesTheBoardAnew) {
    const std::string levels = std::string(QM_TEST_DATA) + "/puzzle/board_fit.json";
    auto e = openGameplay({1080, 1920}, 0, 1, levels);
    BoardLayout& layout = *e->findObjectOfType<BoardLayout>();
    const float designed = layout.scale;
    const Bounds designedRoom = layout.room();
    // Fourteen bottles are as wide as the designed screen allows: only more width lets them grow.
    e->input().setScreen({1920, 1080});
    test::frames(*e, 2);
    EXPECT_GT(layout.room().width(), designedRoom.width() + 1);
    // (Its height holds it back there: the portrait board already closes its bottles up to grow.)
    EXPECT_GT(layout.scale, designed + 0.02f) << "a landscape window gives the board more width";
    e->input().setScreen({1080, 1920});
    test::frames(*e, 2);
    EXPECT_FLOAT_EQ(layout.scale, designed);
    EXPECT_FLOAT_EQ(layout.room().top, designedRoom.top);
}

TEST(BoardFit, APourIntoEitherRowStaysInTheRoomAndDrawsOverEveryOtherBottle) {
    const std::string levels = std::string(QM_TEST_DATA) + "/puzzle/board_fit.json";
    struct Case {
        int level;  // 1: the upper row holds the singles, 2: the lower row, 3: a seal comes first
        int from, to;
    } cases[] = {{1, 0, 7}, {1, 3, 10}, {1, 6, 13}, {1, 2, 12}, {2, 7, 0}, {2, 13, 6}, {2, 10, 1}, {3, 0, 9}};
    for (Screen screen : {Screen{1080, 1920}, Screen{1080, 2400}})
        for (int skin : {0, 1, 4, 6}) {  // Classic, Round Flask, Potion, Heart Jar
            int streamFrames = 0;
            for (const Case& c : cases) {
                SCOPED_TRACE("skin " + std::to_string(skin) + ", " + std::to_string(screen.height) +
                             " high, " + std::to_string(c.from) + " into " + std::to_string(c.to));
                auto e = openGameplay(screen, skin, c.level, levels);
                auto bottles = e->findObjectOfType<LevelContainer_qm>()->boardBottles();
                ASSERT_EQ(bottles.size(), 14u);
                if (c.level == 3) {  // a sealed bottle's cap is on the board too
                    int ignored = 0;
                    watchPour(*e, *bottles[8], *bottles[7], ignored);
                    ASSERT_TRUE(bottles[7]->filled);
                }
                watchPour(*e, *bottles[static_cast<std::size_t>(c.from)],
                          *bottles[static_cast<std::size_t>(c.to)], streamFrames);
            }
            EXPECT_GT(streamFrames, 0);  // the order of the stream was seen, not only the bottles'
        }
}

// The designed phone, a long one, and the browser's 390x844 in reference pixels.
INSTANTIATE_TEST_SUITE_P(Screens, ShippedBoards,
                         ::testing::Values(Screen{1080, 1920}, Screen{1080, 2400}, Screen{1080, 2337}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace qm
