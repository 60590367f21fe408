#pragma once
// The grey ("disabled") and shiny ("highlighted") looks of sprites, texture widgets and labels,
// and the grey copy of a sprite's material that MaterialGray gives it.
//
// The widget toolkit stand-in draws nothing and keeps no materials, so the material a widget
// draws with rides on a QXWidgetMaterial on the widget's object. On an atlas's object it holds
// the atlas's own sprite material; a sprite without one draws with its atlas's.
#include <string>

#include "engine/Assets.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx {

class QXWidgetMaterial : public engine::Behaviour {
  public:
    engine::Ref<engine::Material> material;
    // What a texture widget without a material is drawn with.
    engine::Ref<engine::Shader> shader;
    // Whether the grey look turned the label's colour gradient off, to turn it back on after.
    bool gradientOffByGray = false;

    void VisitFields(engine::FieldVisitor& v) override;
};

class QXWidgetLooks {
  public:
    // Whether a widget drawing with the material shows without colour.
    static bool DrawsGray(const engine::Ref<engine::Material>& m);
    // The atlas's sprite material, or none.
    static engine::Ref<engine::Material> AtlasMaterial(const widgets::Atlas* atlas);
    // What the sprite draws with: its own material, else its atlas's.
    static engine::Ref<engine::Material> SpriteMaterial(const widgets::Sprite& sprite);
    static void SetSpriteMaterial(widgets::Sprite& sprite, const engine::Ref<engine::Material>& m);
    static engine::Ref<engine::Material> WidgetMaterial(const widgets::Widget& widget);

    // Nothing for a missing sprite or one without atlas; with recursion every sprite below it too.
    static void SetSpriteGray(const engine::Ref<widgets::Sprite>& sprite, bool gray,
                              bool recursion = false);
    // The sprite on that object, then, with recursion, every child with recursion.
    static void SetSpriteGray(const engine::Ref<engine::Transform>& t, bool gray, bool recursion);
    // The children only (the object's own sprite stays); nothing without recursion.
    static void SetBatchSpriteGray(const engine::Ref<engine::GameObject>& o, bool gray,
                                   bool recursion);
    static void SetSpriteShinny(const engine::Ref<widgets::Sprite>& sprite, bool shinny);
    static void SetTextureGray(const engine::Ref<widgets::Texture>& widget, bool gray);
    // On the material itself: every widget sharing it turns shiny too.
    static void SetTextureShinny(const engine::Ref<widgets::Texture>& widget, bool shinny);
    static void SetLabelGray(const engine::Ref<widgets::Label>& label);
    static void SetLabelNomal(const engine::Ref<widgets::Label>& label);
};

// Greys the sprite on its object when it starts, with one grey copy per material name for the
// whole process.
class MaterialGray : public engine::Behaviour {
  public:
    void SpriteGray();

  protected:
    void Start() override { SpriteGray(); }
};

// Serves the click trigger's grey look (IWidgetLooks) from the helpers above.
void RegisterWidgetLooksService();

// Makes the components of this file known to templates by name. Safe to call again.
void RegisterToolkitMaterialComponents();

}  // namespace qx
