// The hierarchy's remembered answers (each object's activeInHierarchy and world values, the
// UI's drawing order) against the same answers worked out afresh, through every kind of change
// that moves them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "support/frames.hpp"

namespace qm {
namespace {

// Climbs from the object itself to its root, reading only each link's own activeSelf flag, so one
// inactive ancestor makes the answer false. It never asks activeInHierarchy, which is the value it
// is there to check.
bool walkedActive(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (!p->activeSelf()) return false;
    return true;
}

// Visits the object first and then its children, depth first. Activity plays no part, so objects
// under an inactive parent are visited and compared too.
void eachObject(const SceneObject& o, const std::function<void(const SceneObject&)>& f) {
    f(o);
    for (const auto& ch : o.children()) eachObject(*ch, f);
}

// Two canvases, one with a nested canvas and a list of items under a panel.
struct Scene {
    Engine engine;
    // Plain pointers to objects made through the engine. Once a change destroys an object, its
    // pointer here must not be used again.
    SceneObject *back, *front, *panel, *nested;
    std::vector<SceneObject*> items;

    Scene() {
        back = &engine.create("Back");
        back->add<Canvas>().sortingOrder = 1;
        back->add<Image>();
        front = &engine.create("Front");
        front->add<Canvas>().sortingOrder = 2;
        panel = &front->createChild("Panel");
        panel->add<Image>();
        for (int i = 0; i < 6; ++i) {
            SceneObject& item = panel->createChild("Item" + std::to_string(i));
            item.add<Image>();
            item.createChild("Label").add<Text>().text = std::to_string(i);
            items.push_back(&item);
        }
        nested = &panel->createChild("Nested");
        // The nested canvas starts with an order below that of the front canvas around it, 0
        // against 2, and a later change raises it to 9.
        nested->add<Canvas>().sortingOrder = 0;
        nested->add<Text>();
    }

    // Asks both answers (so the caches fill), then compares them with fresh ones.
    void expectFresh(const std::string& after) {
        SCOPED_TRACE(after);
        for (const auto& r : engine.roots())
            eachObject(*r, [&](const SceneObject& o) {
                EXPECT_EQ(o.activeInHierarchy(), walkedActive(o)) << o.path();
            });
        // The remembered order is compared before drawOrder is asked, so this line sees what the
        // last change left behind.
        EXPECT_EQ(ui::cachedDrawOrder(engine), ui::drawOrderUncached(engine));
        EXPECT_EQ(ui::drawOrder(engine), ui::drawOrderUncached(engine));
    }
};

TEST(HierarchyCache, CachedAnswersFollowEveryChange) {
    Scene s;
    // Fills the caches before the first change. Without it, "panel off" would meet empty caches,
    // and a missed invalidation there could pass unseen.
    s.expectFresh("building");
    struct Change {
        const char* name;
        std::function<void(Scene&)> apply;
    };
    // The order matters, as each change acts on what the earlier ones left. Item 1 is switched off
    // while the panel is off, so "panel on" must bring back its siblings but not item 1. The
    // destructions come last because the other changes still use those pointers.
    const std::vector<Change> changes = {
        {"panel off", [](Scene& s) { s.panel->setActive(false); }},
        {"item off under an inactive panel", [](Scene& s) { s.items[1]->setActive(false); }},
        {"panel on", [](Scene& s) { s.panel->setActive(true); }},
        {"item moved to the back canvas", [](Scene& s) { s.items[2]->setParent(s.back); }},
        {"inactive item moved to the root", [](Scene& s) { s.items[1]->setParent(nullptr); }},
        {"inactive item moved back", [](Scene& s) { s.items[1]->setParent(s.panel); }},
        {"front off", [](Scene& s) { s.front->setActive(false); }},
        {"child made under an inactive root", [](Scene& s) { s.panel->createChild("Late").add<Image>(); }},
        {"front on", [](Scene& s) { s.front->setActive(true); }},
        {"image disabled", [](Scene& s) { s.items[3]->get<Image>()->setEnabled(false); }},
        {"canvas disabled", [](Scene& s) { s.nested->get<Canvas>()->setEnabled(false); }},
        {"canvas enabled", [](Scene& s) { s.nested->get<Canvas>()->setEnabled(true); }},
        {"sorting order swapped", [](Scene& s) { s.back->get<Canvas>()->sortingOrder = 3; }},
        {"nested canvas on top", [](Scene& s) { s.nested->get<Canvas>()->sortingOrder = 9; }},
        {"canvas added to an item", [](Scene& s) { s.items[4]->add<Canvas>().sortingOrder = -1; }},
        {"item destroyed",
         [](Scene& s) {
             // A frame runs between the destroy and the comparison, so both answers are taken
             // after the engine has stepped.
             s.items[5]->destroy();
             test::frames(s.engine, 1);
         }},
        {"panel destroyed",
         [](Scene& s) {
             // By now the panel holds items 0, 1, 3 and 4, the nested canvas and "Late". Item 2
             // was moved to the back canvas, so it stands outside the branch being destroyed.
             s.panel->destroy();
             test::frames(s.engine, 1);
         }},
    };
    for (const Change& c : changes) {
        c.apply(s);
        s.expectFresh(c.name);
    }
}

// World values worked out afresh, link by link, as the remembered ones must equal.
Vec3 freshPosition(const SceneObject& o) {
    // Goes up one link only and leaves the rest to the parent's transformPoint, unlike the
    // rotation and scale below, which recurse to the root.
    return o.parent() ? o.parent()->transformPoint(o.localPosition()) : o.localPosition();
}
// Angles simply add up from the root down, with no wrapping: a root at 30, a panel at 0 and an
// item at -75 give -45.
float freshRotation(const SceneObject& o) {
    return o.parent() ? freshRotation(*o.parent()) + o.localRotation() : o.localRotation();
}
// Scales multiply axis by axis, whatever the rotations between: a panel at {2, 0.5, 1} under an
// unscaled root gives an unscaled item {2, 0.5, 1}.
Vec3 freshScale(const SceneObject& o) {
    if (!o.parent()) return o.localScale();
    Vec3 p = freshScale(*o.parent()), l = o.localScale();
    return {p.x * l.x, p.y * l.y, p.z * l.z};
}

TEST(HierarchyCache, RememberedWorldValuesFollowEveryMove) {
    Scene s;
    auto expectFresh = [&](const std::string& after) {
        SCOPED_TRACE(after);
        for (const auto& r : s.engine.roots())
            eachObject(*r, [&](const SceneObject& o) {
                Vec3 p = o.position(), fp = freshPosition(o), sc = o.lossyScale(), fs = freshScale(o);
                EXPECT_TRUE(p.x == fp.x && p.y == fp.y && p.z == fp.z) << o.path();
                EXPECT_EQ(o.rotation(), freshRotation(o)) << o.path();
                EXPECT_TRUE(sc.x == fs.x && sc.y == fs.y && sc.z == fs.z) << o.path();
            });
    };
    expectFresh("building");
    struct Change {
        const char* name;
        std::function<void(Scene&)> apply;
    };
    const std::vector<Change> changes = {
        {"root moved",
         [](Scene& s) {
             s.front->setLocalPosition({10, -20, 0});
         }},
        {"root turned", [](Scene& s) { s.front->setLocalRotation(30); }},
        {"panel scaled",
         [](Scene& s) {
             s.panel->setLocalScale({2, 0.5f, 1});
         }},
        {"item placed in the world",
         [](Scene& s) {
             s.items[0]->setPosition({5, 5, 0});
         }},
        {"item turned in the world", [](Scene& s) { s.items[1]->setRotation(-45); }},
        {"item turned about a point",
         [](Scene& s) {
             s.items[2]->rotateAround({0, 0, 0}, 90);
         }},
        {"item moved to another parent", [](Scene& s) { s.items[3]->setParent(s.back); }},
        {"item moved, its local values kept", [](Scene& s) { s.items[4]->setParent(s.nested, false); }},
        {"same position again",
         [](Scene& s) {
             s.front->setLocalPosition({10, -20, 0});
         }},
        {"panel moved under a turned root",
         [](Scene& s) {
             s.panel->setLocalPosition({-3, 7, 1});
         }},
    };
    for (const Change& c : changes) {
        c.apply(s);
        expectFresh(c.name);
    }
}

// A second engine, made where a first one was, starts from its own hierarchy.
TEST(HierarchyCache, NewEngineIsNotTakenForAnOldOne) {
    // Each scene is gone before the next is made, so a new engine may land at the old one's
    // address. Rounds switch off 0, 1 and 2 items, so answers left over from the round before
    // would differ from the fresh ones.
    for (int round = 0; round < 3; ++round) {
        auto s = std::make_unique<Scene>();
        for (int i = 0; i < round; ++i) s->items[static_cast<std::size_t>(i)]->setActive(false);
        s->expectFresh("round " + std::to_string(round));
    }
}

}  // namespace
}  // namespace qm
