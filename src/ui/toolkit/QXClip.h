#pragma once
// Renderers that are not widgets fitted into the clipped UI: particle effects clipped to a
// soft-clipping panel (CustomUIClipper) and skeleton animations clipped by up to four enclosing
// panels (SkeletonUIDrawCall), through properties of their own material copies.
#include <array>
#include <string>
#include <string_view>

#include "engine/Assets.h"
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "widgets/Panel.h"
#include "widgets/SkeletonFigure.h"

namespace qx {

// A four-component shader vector. The engine's materials keep colours, so a vector is stored as
// the colour (x, y, z, w) under its property name.
struct ShaderVector {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(const ShaderVector&, const ShaderVector&) = default;
    static void Set(engine::Material& m, std::string_view property, ShaderVector v);
    static ShaderVector Get(const engine::Material& m, std::string_view property);
};

// The design size of the UI root above an object; the root of the widget toolkit implements it.
class IUIRootSize {
  public:
    virtual ~IUIRootSize() = default;
    virtual int manualWidth() const = 0;
    virtual int manualHeight() const = 0;
};

class CustomUIClipper : public engine::Behaviour {
  public:
    static constexpr const char* ShaderName = "Glint/Particles Additive Area Clip";

    engine::Ref<widgets::Panel> m_targetPanel;
    engine::Ref<engine::Shader> m_shader;
    int32_t currentScreenWidth = 0;
    int32_t currentScreenHeight = 0;

    // Gives every renderer at or below this object the area-clip shader and the clip area. Does
    // nothing before a soft-clipping panel was found, or for an area with a zero coordinate.
    void Clip();
    // (x min, y min, x max, y max) of the panel's clip region in world units.
    ShaderVector CalcClipArea();
    float ScreenWidth();
    float ScreenHeight();

  protected:
    void Start() override;
    void Update() override;
};

class SkeletonUIDrawCall : public engine::Behaviour {
  public:
    static const std::array<std::string, 4>& ClipRange();
    static const std::array<std::string, 4>& ClipArgs();

    engine::Ref<widgets::Panel> panel;
    int mClipCount = 0;
    engine::Ref<engine::Renderer> mRenderer;
    engine::Ref<engine::Material> mMaterial;
    // The figure whose drawing is clipped: the one on this object unless set.
    engine::Ref<widgets::SkeletonFigure> skeleton;

    // The clip pass that runs before the renderer draws: clip ranges of the clipping panels from
    // the nearest outwards, at most four.
    void OnWillRenderObject();
    void SetClipping(int index, ShaderVector cr, engine::Vector2 soft, float angle);

  protected:
    void Awake() override;
    // Drawing follows the frame's late update: the pass runs there while the renderer shows.
    void LateUpdate() override;
};

// The nearest panel above the panel's own object, or none.
engine::Ref<widgets::Panel> ParentPanel(const widgets::Panel& panel);
// Whether the panel hides what falls outside its region.
bool PanelClips(const widgets::Panel& panel);

void RegisterToolkitClipComponents();

}  // namespace qx
