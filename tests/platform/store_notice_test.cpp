// Tests for the store notice: shown over every scene, kept across loads, gone after its time.
#include "platform/store_notice.hpp"

#include <gtest/gtest.h>

#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "support/frames.hpp"

namespace qm {
namespace {

TEST(StoreNoticeTest, ShowsOverTheScenesAcrossALoadAndGoesAfterItsTime) {
    Engine engine;
    engine.scenes().add("First", [](Engine& e) { e.create("Canvas").add<Canvas>().sortingOrder = 500; });
    engine.scenes().add("Second", [](Engine& e) { e.create("Canvas").add<Canvas>().sortingOrder = 900; });
    engine.loadSceneNow("First");
    showStoreNotice(engine, "Progress will not be saved", 2);

    auto shownText = [&]() -> std::string {
        SceneObject* notice = engine.find(std::string(kStoreNoticeObject) + "/Band/Text");
        return notice && notice->activeInHierarchy() && notice->get<Text>() ? notice->get<Text>()->text : "";
    };
    test::frames(engine, 1);
    EXPECT_EQ(shownText(), "Progress will not be saved");
    engine.scenes().load("Second");
    test::frames(engine, 60);  // one second: the load has happened
    ASSERT_NE(engine.find("Canvas"), nullptr);
    EXPECT_EQ(shownText(), "Progress will not be saved");
    const Canvas* canvas = engine.find(kStoreNoticeObject)->get<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->sortingOrder, engine.find("Canvas")->get<Canvas>()->sortingOrder);
    // It never takes a press meant for the game beneath it.
    const SceneObject* band = engine.find(std::string(kStoreNoticeObject) + "/Band");
    EXPECT_FALSE(band->get<Image>()->raycastTarget);

    test::frames(engine, 70);  // past two seconds
    EXPECT_EQ(engine.find(kStoreNoticeObject), nullptr);
}

}  // namespace
}  // namespace qm
