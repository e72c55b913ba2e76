// The store notice: a kept canvas with a small dark band and one line of text.
#include "platform/store_notice.hpp"

#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace qm {

void showStoreNotice(Engine& engine, const std::string& text, double seconds) {
    SceneObject& root = engine.create(kStoreNoticeObject);
    engine.keepAcrossLoads(root);
    root.add<Canvas>().sortingOrder = 30000;  // over everything the game draws

    SceneObject& band = engine.create("Band", &root);
    band.setLocalPosition({0, 860, 0});  // near the top edge of the 1920-pixel screen
    auto& backing = band.add<Image>();
    backing.sprite = Sprite::roundRect(24);
    backing.type = Image::Type::Sliced;
    backing.size = {900, 84};
    backing.color = Color{0, 0, 0, 0.85f};
    backing.raycastTarget = false;

    auto& line = engine.create("Text", &band).add<Text>();
    line.text = text;
    line.fontSize = 40;
    line.size = {880, 84};

    // Looked up again when due: a scene reset may have removed it already.
    engine.postToMainLoopAfter(seconds, [&engine] {
        if (SceneObject* shown = engine.find(kStoreNoticeObject)) shown->destroy();
    });
}

}  // namespace qm
