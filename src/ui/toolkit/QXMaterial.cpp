/*
 * Finds and changes the material a widget draws with, and from it the grey and shiny looks. A look
 * change for a sprite or texture reads the current material, lets QXWidgetUtils work out the
 * wanted one, and on a difference stores it in the slot on the widget's object, sets drawnGray to
 * match and marks the widget changed. Labels take another path: their look is a colour and a
 * gradient switch, and the slot remembers only whether grey turned the gradient off. MaterialGray
 * keeps its own table of grey copies but stores them through the same sprite setter.
 */
#include "ui/toolkit/QXMaterial.h"

#include <map>

#include "base/StaticReset.h"
#include "engine/ComponentTypes.h"
#include "engine/Debug.h"
#include "engine/Fields.h"
#include "framework/QXServices.h"
#include "ui/framework/QXTriggerSeams.h"
#include "utility/QXShaderHandler.h"
#include "utility/QXWidgetUtils.h"

namespace qx {

using engine::Material;
using engine::Ref;
using utility::QXWidgetUtils;

void QXWidgetMaterial::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("material", material);
    v.Field("shader", shader);
    v.Field("gradientOffByGray", gradientOffByGray);
}

namespace {

// Looks without creating, so that asking for a material never adds a component; MakeSlot is kept
// for the paths that write.
Ref<QXWidgetMaterial> SlotOf(const engine::Component& c) {
    return c.gameObject().GetComponent<QXWidgetMaterial>();
}

Ref<QXWidgetMaterial> MakeSlot(const engine::Component& c) {
    return c.gameObject().GetOrAddComponent<QXWidgetMaterial>();
}

}  // namespace

Ref<Material> QXWidgetLooks::AtlasMaterial(const widgets::Atlas* atlas) {
    if (!atlas) return {};
    auto slot = SlotOf(*atlas);
    return slot ? slot->material : Ref<Material>();
}

Ref<Material> QXWidgetLooks::SpriteMaterial(const widgets::Sprite& sprite) {
    auto slot = SlotOf(sprite);
    // A slot can exist with an empty material, so its presence alone is not enough to skip the
    // atlas.
    if (slot && slot->material) return slot->material;
    return AtlasMaterial(sprite.atlas().Get());
}

// The shader amount is a float read as a switch from 0.5 up: the 1 that MaterialGray writes counts
// as grey, 0 does not, and no material counts as coloured.
bool QXWidgetLooks::DrawsGray(const Ref<Material>& m) {
    return m && m->GetFloat(QXWidgetUtils::ShaderPropertyGrayAmount) >= 0.5f;
}

void QXWidgetLooks::SetSpriteMaterial(widgets::Sprite& sprite, const Ref<Material>& m) {
    // Compares with what the sprite effectively draws with. A sprite without a material of its own
    // that is handed its atlas's material therefore returns here and gets no slot.
    if (SpriteMaterial(sprite) == m) return;
    MakeSlot(sprite)->material = m;
    sprite.set_drawnGray(DrawsGray(m));
    sprite.MarkAsChanged();
}

// Sprites need their own path because they fall back to their atlas; for other widgets an empty
// result means that the slot is missing or holds nothing.
Ref<Material> QXWidgetLooks::WidgetMaterial(const widgets::Widget& widget) {
    if (auto* sprite = dynamic_cast<const widgets::Sprite*>(&widget))
        return SpriteMaterial(*sprite);
    auto slot = SlotOf(widget);
    return slot ? slot->material : Ref<Material>();
}

void QXWidgetLooks::SetSpriteGray(const Ref<widgets::Sprite>& sprite, bool gray, bool recursion) {
    // This return comes before the recursion, so a sprite without an atlas also leaves everything
    // below it untouched when called through this overload.
    if (!sprite || !sprite->atlas()) return;
    const auto base = AtlasMaterial(sprite->atlas().Get());
    const auto current = SpriteMaterial(*sprite);
    if (current) {
        const auto look = QXWidgetUtils::SpriteGrayLook(current, base, gray);
        if (look != current) SetSpriteMaterial(*sprite, look);
    } else if (sprite->drawnGray() != gray) {
        // An atlas without a material of its own (the content's): no copy to switch to, but the
        // sprite is drawn without its colour all the same.
        sprite->set_drawnGray(gray);
        sprite->MarkAsChanged();
    }
    // Runs even if this sprite already had the wanted look, since its children may differ. The
    // children are transforms, so the walk goes on in the Transform overload, which passes through
    // objects that carry no sprite.
    if (recursion)
        for (const auto& child : sprite->transform().children()) SetSpriteGray(child, gray, true);
}

void QXWidgetLooks::SetSpriteGray(const Ref<engine::Transform>& t, bool gray, bool recursion) {
    if (!t) return;
    // Recursion is off here because the loop below walks the children itself. With it on, both
    // calls would descend, doubling the visits at each level: an object three levels down, under
    // sprites with atlases, would be handled 8 times.
    SetSpriteGray(t->gameObject().GetComponent<widgets::Sprite>(), gray, false);
    if (recursion)
        for (const auto& child : t->children()) SetSpriteGray(child, gray, true);
}

void QXWidgetLooks::SetBatchSpriteGray(const Ref<engine::GameObject>& o, bool gray,
                                       bool recursion) {
    if (!o || !recursion) return;
    for (const auto& child : o->transform().children()) SetSpriteGray(child, gray, true);
}

void QXWidgetLooks::SetSpriteShinny(const Ref<widgets::Sprite>& sprite, bool shinny) {
    if (!sprite || !sprite->atlas()) {
        if (sprite)
            engine::Debug::LogError("SetSpriteShinny Error " + sprite->ToString(), sprite.Get());
        return;
    }
    const auto base = AtlasMaterial(sprite->atlas().Get());
    const auto current = SpriteMaterial(*sprite);
    // Unlike grey, shiny has no flag on the sprite to fall back on, so without a material there is
    // nothing to change.
    if (!current) return;
    const auto look = QXWidgetUtils::SpriteShinnyLook(current, base, shinny);
    if (look != current) SetSpriteMaterial(*sprite, look);
}

namespace {

// Shared by the grey and shiny paths. The flag is worked out from the new material rather than
// from the request, so it stays in step with whichever look was applied.
void ApplyTextureLook(widgets::Texture& widget, const QXWidgetUtils::TextureLook& look) {
    if (!look.changed) return;
    MakeSlot(widget)->material = look.material;
    widget.set_drawnGray(QXWidgetLooks::DrawsGray(look.material));
    widget.MarkAsChanged();
}

// A texture widget without a shader of its own draws with the plain UI shader: greyed before its
// picture has come, it is made its grey material from that one and shows grey once it has.
Ref<engine::Shader> ShaderOf(const widgets::Texture& widget) {
    auto slot = SlotOf(widget);
    if (slot && slot->shader) return slot->shader;
    return utility::ShaderHandler::FindShader(utility::ShaderHandler::ShaderNames[0]);
}

}  // namespace

void QXWidgetLooks::SetTextureGray(const Ref<widgets::Texture>& widget, bool gray) {
    if (!widget) return;
    // May be empty for a texture that has only a shader; the look is then worked out from the
    // shader alone.
    const auto current = WidgetMaterial(*widget);
    const auto shader = ShaderOf(*widget);
    if (!current && !shader) return;  // nothing to draw with, nothing to grey
    ApplyTextureLook(*widget, QXWidgetUtils::TextureGrayLook(current, shader, gray));
}

void QXWidgetLooks::SetTextureShinny(const Ref<widgets::Texture>& widget, bool shinny) {
    if (!widget) return;
    const auto current = WidgetMaterial(*widget);
    const auto shader = ShaderOf(*widget);
    if (!current && !shader) return;
    ApplyTextureLook(*widget, QXWidgetUtils::TextureShinnyLook(current, shader, shinny));
}

namespace {

// Copies the label's gradient state and the remembered flag into a LabelLook, lets the helper
// change it, and writes the result back. The label's present colour is not read, so the colour set
// at the end is the one the look holds.
void ApplyLabel(widgets::Label& label, bool gray) {
    auto slot = SlotOf(label);
    QXWidgetUtils::LabelLook look;
    look.applyGradient = label.applyGradient();
    if (slot) look.gradientOffByGray = slot->gradientOffByGray;
    if (gray)
        QXWidgetUtils::SetLabelGray(look);
    else
        QXWidgetUtils::SetLabelNomal(look);
    label.set_applyGradient(look.applyGradient);
    // An existing slot is always written, so that a flag going back to false is stored too. A new
    // slot is made only when there is a true flag to remember, which keeps plain labels free of
    // the component.
    if (slot || look.gradientOffByGray) {
        auto s = slot ? slot : MakeSlot(label);
        s->gradientOffByGray = look.gradientOffByGray;
    }
    label.set_color(look.color);
}

}  // namespace

void QXWidgetLooks::SetLabelGray(const Ref<widgets::Label>& label) {
    if (label) ApplyLabel(*label, true);
}

void QXWidgetLooks::SetLabelNomal(const Ref<widgets::Label>& label) {
    if (label) ApplyLabel(*label, false);
}

namespace {

std::map<std::string, Ref<Material>>& GrayMaterials() {
    static std::map<std::string, Ref<Material>> dict;
    // Static like the map, so the clearing hook is registered once, on the first call, however
    // often the table is fetched.
    static StaticResetRegistration reset([] { dict.clear(); });
    return dict;
}

}  // namespace

void MaterialGray::SpriteGray() {
    auto sprite = gameObject().GetComponent<widgets::Sprite>();
    if (!sprite) return;
    const auto current = QXWidgetLooks::SpriteMaterial(*sprite);
    if (!current) return;
    auto& dict = GrayMaterials();
    // Sprites whose materials have the same name share one entry: the first to start makes the
    // copy, the later ones reuse it.
    const std::string key = current->name();
    auto it = dict.find(key);
    // A copy the engine has since destroyed is made again.
    if (it == dict.end() || !it->second) {
        // The amount is set on a copy because other sprites may draw with the same material and
        // must keep their colour.
        auto copy = Material::Create(*current);
        copy->SetFloat(QXWidgetUtils::ShaderPropertyGrayAmount, 1);
        // A plain insert would keep the dead entry under this key; insert_or_assign replaces it
        // and returns the iterator used below.
        it = dict.insert_or_assign(key, copy).first;
    }
    // With the amount at 1 the setter also turns drawnGray on, so the flag needs no separate step
    // here.
    QXWidgetLooks::SetSpriteMaterial(*sprite, it->second);
}

namespace {

class WidgetLooksService final : public IWidgetLooks {
  public:
    void SetSpriteGray(widgets::Sprite& sprite, bool gray, bool recursion) override {
        QXWidgetLooks::SetSpriteGray(Ref<widgets::Sprite>(&sprite), gray, recursion);
    }
};

}  // namespace

void RegisterWidgetLooksService() {
    QXServices::Instance().Regist<IWidgetLooks>(std::make_shared<WidgetLooksService>());
}

void RegisterToolkitMaterialComponents() {
    engine::ComponentTypes::Register<QXWidgetMaterial>("QXWidgetMaterial");
    engine::ComponentTypes::Register<MaterialGray>("MaterialGray");
}

}  // namespace qx
