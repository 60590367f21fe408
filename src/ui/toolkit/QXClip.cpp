/*
 * Writes panel clip regions into material properties in two ways. CustomUIClipper turns its
 * panel's region into world units and gives it to the renderers below; Start only looks up panel
 * and shader, and Clip runs when called or when Update sees a new screen size. SkeletonUIDrawCall
 * climbs from its panel to the outer ones in each late update, unless its renderer is disabled,
 * and fills one numbered pair of properties per clipping panel, so moving panels are followed.
 */
#include "ui/toolkit/QXClip.h"

#include <cmath>

#include "base/Exception.h"
#include "engine/Camera.h"
#include "engine/ComponentTypes.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace qx {

using engine::Ref;

void ShaderVector::Set(engine::Material& m, std::string_view property, ShaderVector v) {
    m.SetColor(property, engine::Color(v.x, v.y, v.z, v.w));
}

ShaderVector ShaderVector::Get(const engine::Material& m, std::string_view property) {
    const auto c = m.GetColor(property);
    return {c.r, c.g, c.b, c.a};
}

bool PanelClips(const widgets::Panel& panel) {
    return panel.clipping == widgets::Clipping::SoftClip;
}

Ref<widgets::Panel> ParentPanel(const widgets::Panel& panel) {
    // Starting at the parent keeps the panel from being its own answer, so loops that climb with
    // this call come to an end.
    auto parent = panel.transform().parent();
    return parent ? parent->gameObject().GetComponentInParent<widgets::Panel>()
                  : Ref<widgets::Panel>();
}

void CustomUIClipper::Start() {
    m_targetPanel = gameObject().GetComponent<widgets::Panel>();
    // Recorded before the checks can return, so the first Update does not take the starting size
    // for a change.
    currentScreenWidth = engine::Screen::width();
    currentScreenHeight = engine::Screen::height();
    if (!m_targetPanel) {
        engine::Debug::LogException(
            ArgumentNullException("Can not find the right panel", "m_targetPanel"), this);
        return;
    }
    if (!PanelClips(*m_targetPanel)) {
        engine::Debug::LogException(InvalidOperationException("Don\u2018t need to clip"), this);
        return;
    }
    m_shader = engine::Shader::Find(ShaderName);
}

void CustomUIClipper::Update() {
    if (engine::Screen::width() == currentScreenWidth &&
        engine::Screen::height() == currentScreenHeight)
        return;
    currentScreenWidth = engine::Screen::width();
    currentScreenHeight = engine::Screen::height();
    Clip();
}

namespace {

Ref<IUIRootSize> RootOf(const engine::Component& c) {
    return c.gameObject().GetComponentInParent<IUIRootSize>();
}

}  // namespace

float CustomUIClipper::ScreenWidth() {
    auto root = RootOf(*this);
    const int design = root ? root->manualWidth() : 1280;
    return static_cast<float>(std::min(design, engine::Screen::width()));
}

float CustomUIClipper::ScreenHeight() {
    auto root = RootOf(*this);
    const int design = root ? root->manualHeight() : 720;
    return static_cast<float>(std::min(design, engine::Screen::height()));
}

ShaderVector CustomUIClipper::CalcClipArea() {
    if (!m_targetPanel) m_targetPanel = gameObject().GetComponent<widgets::Panel>();
    if (!m_targetPanel) return {};
    const auto& p = *m_targetPanel;
    const float cx = p.clipCenter.x + p.clipOffset.x, cy = p.clipCenter.y + p.clipOffset.y;
    const float cw = p.clipSize.x, ch = p.clipSize.y;
    auto root = RootOf(*this);
    const float a = root ? static_cast<float>(root->manualWidth()) : 1280.0f;
    const float b = root ? static_cast<float>(root->manualHeight()) : 720.0f;
    const engine::Vector3 pos = p.transform().position();
    const float w = ScreenWidth(), h = ScreenHeight();
    const float r = w / h;
    // Scale from UI units to world units, with two world units for the design height in s2. With
    // design and screen at 1280 x 720 both candidates are 0.00278, and a 400 x 200 region centred
    // on the origin runs from -0.556 to 0.556 in x and -0.278 to 0.278 in y. On a 960 x 720 screen
    // r is 1.33, below 1.78, and the smaller s1 of 0.00208 is taken.
    const float s1 = r * 2 / a, s2 = 2 / b;
    const float s = r < a / b ? std::min(s1, s2) : std::max(s1, s2);
    return {pos.x + (cx - cw / 2) * s, pos.y + (cy - ch / 2) * s, pos.x + (cx + cw / 2) * s,
            pos.y + (cy + ch / 2) * s};
}

void CustomUIClipper::Clip() {
    // Without the area-clip shader (no soft-clipping panel) no material is touched.
    if (!m_shader) return;
    const ShaderVector area = CalcClipArea();
    // This also catches the all-zero result that CalcClipArea returns without a panel.
    if (area.x == 0 || area.y == 0 || area.z == 0 || area.w == 0) return;
    for (auto& renderer : gameObject().GetComponentsInChildren<engine::Renderer>(false)) {
        for (const auto& m : renderer->materials()) {
            if (!m) continue;
            if (!m->shader() || m->shader()->name() != ShaderName) m->set_shader(m_shader);
            ShaderVector::Set(*m, "_Area", area);
        }
    }
}

const std::array<std::string, 4>& SkeletonUIDrawCall::ClipRange() {
    // The fourth name ends in 4, as the toolkit's own draw calls name it.
    static const std::array<std::string, 4> ids{"_ClipRange0", "_ClipRange1", "_ClipRange2",
                                                "_ClipRange4"};
    return ids;
}

const std::array<std::string, 4>& SkeletonUIDrawCall::ClipArgs() {
    static const std::array<std::string, 4> ids{"_ClipArgs0", "_ClipArgs1", "_ClipArgs2",
                                                "_ClipArgs3"};
    return ids;
}

namespace {

int ClipCount(Ref<widgets::Panel> p) {
    int n = 0;
    for (; p; p = ParentPanel(*p))
        if (PanelClips(*p)) ++n;
    return n;
}

float Wrap180(float degrees) {
    // fmod keeps the sign, so the remainder lies between -360 and 360 and one correction is
    // enough: 350 becomes -10, -190 becomes 170, and 180 stays.
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees < -180) degrees += 360;
    return degrees;
}

}  // namespace

void SkeletonUIDrawCall::Awake() {
    // Each lookup fills only an empty field, so a skeleton, material or panel set beforehand is
    // kept.
    if (!skeleton) skeleton = gameObject().GetComponent<widgets::SkeletonFigure>();
    if (!mMaterial) {
        mRenderer = gameObject().GetComponent<engine::Renderer>();
        if (mRenderer && !mRenderer->materials().empty()) mMaterial = mRenderer->materials()[0];
    }
    if (!panel) {
        panel = gameObject().GetComponentInParent<widgets::Panel>();
        if (panel) mClipCount = ClipCount(panel);
    }
}

void SkeletonUIDrawCall::LateUpdate() {
    if (mRenderer && !mRenderer->enabled()) return;
    OnWillRenderObject();
}

void SkeletonUIDrawCall::OnWillRenderObject() {
    if (!panel || !mMaterial) return;
    int i = 0;
    for (auto p = panel; p; p = ParentPanel(*p)) {
        // The slot number grows only for clipping panels, so the slots have no gaps and 0 belongs
        // to the nearest one; SetClipping ignores the fifth and later.
        if (!PanelClips(*p)) continue;
        ShaderVector cr{p->clipCenter.x + p->clipOffset.x, p->clipCenter.y + p->clipOffset.y,
                        p->clipSize.x / 2, p->clipSize.y / 2};
        float angle = 0;
        if (p != panel) {
            const auto pos = p->transform().InverseTransformPoint(panel->transform().position());
            const auto a = p->transform().eulerAngles(), b = panel->transform().eulerAngles();
            const float dx = Wrap180(a.x - b.x), dy = Wrap180(a.y - b.y);
            if (std::abs(dx) > 0.001f || std::abs(dy) > 0.001f)
                engine::Debug::LogWarning(
                    "Panel can only be clipped properly if X and Y rotation is left at 0", this);
            angle = Wrap180(a.z - b.z);
            // The region of an outer panel is restated from the position of the object's own
            // panel: a centre at 100 with the own panel at 30 gives 70.
            cr.x -= pos.x;
            cr.y -= pos.y;
        }
        SetClipping(i++, cr, p->clipSoftness, angle);
    }
}

void SkeletonUIDrawCall::SetClipping(int index, ShaderVector cr, engine::Vector2 soft,
                                     float angle) {
    if (index < 0 || index >= 4 || !mMaterial) return;
    const auto k = static_cast<size_t>(index);
    // Offset and scale are chosen so that position * scale + offset is -1 and 1 at the edges:
    // centre 100 and half-width 50 give offset -2 and scale 0.02, so 150 maps to 1 and 50 to -1.
    ShaderVector::Set(*mMaterial, ClipRange()[k], {-cr.x / cr.z, -cr.y / cr.w, 1 / cr.z, 1 / cr.w});
    const float rad = -angle * 0.017453292f;
    // Half-size over softness, 200 over 10 giving 20; a softness of 0 gets 1000 instead of a
    // division by zero.
    ShaderVector::Set(*mMaterial, ClipArgs()[k],
                      {soft.x > 0 ? cr.z / soft.x : 1000.0f, soft.y > 0 ? cr.w / soft.y : 1000.0f,
                       std::sin(rad), std::cos(rad)});
}

void RegisterToolkitClipComponents() {
    engine::ComponentTypes::Register<CustomUIClipper>("CustomUIClipper");
    engine::ComponentTypes::Register<SkeletonUIDrawCall>("SkeletonUIDrawCall");
}

}  // namespace qx
