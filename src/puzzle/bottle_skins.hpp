// The bottle skins: authored in assets/skins.json, each one a bottle template (glass, liquid
// mask, lips, collider, seal cap and tuning) that the board instantiates.
#pragma once
#include <array>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/curve.hpp"
#include "platform/render.hpp"
#include "platform/scene_object.hpp"
#include "puzzle/level_container.hpp"

namespace qm {

struct BottleSkin {
    std::string name;
    Sprite glass;       // drawn over the liquid
    Sprite mask;        // the liquid's shape
    Vec2 maskOffset{};  // from the bottle's pivot, world units
    std::string shader = "Liquid";
    Vec2 colliderOffset{}, colliderSize{1, 1};
    Vec2 leftLip{}, rightLip{};  // the mouth's corners, from the pivot
    Sprite cap;                  // shown when sealed
    Vec2 capOffset{};
    Sprite icon;  // the shop's picture of the skin
    // The picture's layers, bottom first: each one's colour, its middle (shares of the picture's
    // width and of its height from the bottom) and the largest symbol it holds (share of the width).
    struct IconLayer {
        Color colour;
        Vec2 at;
        float size = 0;
    };
    std::vector<IconLayer> iconLayers;
    float timetorotate = 1, movingspeed = 1;
    std::array<float, 5> fillamounts{};
    std::array<float, 4> rotationvalues{};
    Curve ScaleandrotateMultiplayer, fillamountcurve, rotationspeedmultiplayer;
};

struct SkinError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws SkinError naming the skin and the field at fault.
std::vector<BottleSkin> loadSkins(const std::filesystem::path& file);
// The skins of assets/skins.json, loaded once per process.
const std::vector<BottleSkin>& shippedSkins(const std::filesystem::path& assets);

// The pictures the shipped skins draw (under sprites/, without ".png"); throws as shippedSkins.
std::vector<std::string> skinPictures(const std::filesystem::path& assets);

// A template making an empty bottle of this skin.
Prefab bottlePrefab(const BottleSkin& skin);
// The skin's glass on `bottle` over a "Liquid" child that draws its mask with the skin's liquid
// painter, at rest; returns the liquid's renderer. The board's bottles and the splash's share it.
SpriteRenderer& addGlassAndLiquid(SceneObject& bottle, const BottleSkin& skin);
std::shared_ptr<const BottleEditor> bottleEditorOf(const std::vector<BottleSkin>& skins);

}  // namespace qm
