#pragma once
// The grey ("disabled") and shiny ("highlighted") looks of widgets: material copies whose shader
// properties differ, with a cache that lets a sprite switch back and forth without new copies.
// The widget toolkit's sprites, texture widgets and labels call these with their materials.
#include <string>

#include "engine/Assets.h"

namespace qx::utility {

class QXWidgetUtils {
  public:
    static constexpr const char* ShaderPropertyGrayAmount = "_Gray_Amount";
    static constexpr const char* ShaderPropertyEnableShinny = "_Enable_Shinny";
    using MaterialRef = engine::Ref<engine::Material>;

    static int GetRand(int min, int max);
    static void AddRefMat(int sourceInstanceId, bool gray, bool shinny,
                          const MaterialRef& material);
    // Newest entry first; a dead entry found on the way is dropped (at most one per look-up).
    static MaterialRef FindRefMat(int sourceInstanceId, bool gray, bool shinny);

    // The material an atlas sprite draws with after switching its grey look, from the material
    // it draws with now and the atlas's own sprite material. Copies made from the atlas material
    // are cached both ways, so switching back returns the atlas material itself.
    static MaterialRef SpriteGrayLook(const MaterialRef& current, const MaterialRef& atlasMaterial,
                                      bool gray);
    static MaterialRef SpriteShinnyLook(const MaterialRef& current,
                                        const MaterialRef& atlasMaterial, bool shinny);

    // A texture widget's look without the cache: answers the material to draw with and whether it
    // changed (the widget then leaves its panel and is redrawn). Without a material, one is made
    // from the widget's shader.
    struct TextureLook {
        MaterialRef material;
        bool changed = false;
    };
    static TextureLook TextureGrayLook(const MaterialRef& current,
                                       const engine::Ref<engine::Shader>& shader, bool gray);
    // Sets the property on the current material itself (shared by every widget using it).
    static TextureLook TextureShinnyLook(const MaterialRef& current,
                                         const engine::Ref<engine::Shader>& shader, bool shinny);

    // A label's colour state for the grey look.
    struct LabelLook {
        bool applyGradient = false;
        bool gradientOffByGray = false;
        engine::Color color = engine::Color::white();
    };
    static void SetLabelGray(LabelLook& label);
    static void SetLabelNomal(LabelLook& label);
};

}  // namespace qx::utility
