#pragma once

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "widgets/Widget.h"

namespace widgets {

// A named image of an atlas and its size in pixels; x, y is its top-left corner in the atlas
// texture (y down), the paddings the transparent border trimmed off around it, and for sliced
// sprites the borders that keep their size while the middle stretches.
struct SpriteData {
    std::string name;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int paddingLeft = 0;
    int paddingRight = 0;
    int paddingTop = 0;
    int paddingBottom = 0;
    int borderLeft = 0;
    int borderRight = 0;
    int borderTop = 0;
    int borderBottom = 0;
};

// A set of named sprites on one texture.
class Atlas : public engine::Behaviour {
  public:
    std::vector<SpriteData> sprites;
    engine::Ref<engine::Texture2D> texture;

    const SpriteData* GetSprite(std::string_view name) const;
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    // Joins the atlas library while awake (widgets/AtlasLibrary.h).
    void Awake() override;
    void OnDestroy() override;
};

enum class SpriteType { Simple, Sliced, Tiled, Filled };
enum class FillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A sprite of an atlas, drawn whole or filled part way.
class Sprite : public Widget {
  public:
    // The atlas set, else the first atlas of the library that holds the sprite name.
    engine::Ref<Atlas> atlas() const;
    // The atlas set on this sprite, none when it draws from the library's.
    const engine::Ref<Atlas>& ownAtlas() const { return atlas_; }
    void set_atlas(engine::Ref<Atlas> a);
    const std::string& spriteName() const { return spriteName_; }
    void set_spriteName(std::string name);
    SpriteType type() const { return type_; }
    void set_type(SpriteType t);
    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void set_fillAmount(float f);
    FillDirection fillDirection = FillDirection::Horizontal;
    bool invert = false;

    // Whether the atlas (set or found) holds the sprite named.
    bool isValid() const;
    // Sprite id 0 is the game's "no picture": a slot set to it shows nothing on purpose, and no
    // atlas holds it.
    static constexpr const char* kNoPicture = "0";
    bool namesNoPicture() const { return spriteName_ == kNoPicture; }
    // Takes the sprite's own size.
    void MakePixelPerfect();

    const char* Kind() const override { return "Sprite"; }
    std::string DumpState() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    engine::Ref<Atlas> atlas_;
    std::string spriteName_;
    SpriteType type_ = SpriteType::Simple;
    float fillAmount_ = 1;
};

// The part of a texture a widget shows, in fractions of the texture (0,0 bottom left).
struct UVRect {
    float x = 0, y = 0, width = 1, height = 1;
    friend bool operator==(const UVRect&, const UVRect&) = default;
};

// A whole texture, outside any atlas (photos, downloaded pictures).
class Texture : public Widget {
  public:
    const UVRect& uvRect() const { return uvRect_; }
    void set_uvRect(UVRect r);
    engine::Ref<engine::Texture2D> mainTexture() const { return texture_; }
    void set_mainTexture(engine::Ref<engine::Texture2D> t);
    void MakePixelPerfect();

    const char* Kind() const override { return "Texture"; }
    std::string DumpState() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    engine::Ref<engine::Texture2D> texture_;
    UVRect uvRect_;
};

}  // namespace widgets
