/*
 * Holds atlases of named sprites and the widgets that show one of those sprites or a whole
 * texture. An Atlas is in the AtlasLibrary from Awake to OnDestroy, which lets a Sprite without
 * its own atlas find one by sprite name. Setters return early when the value is unchanged, so
 * MarkAsChanged is called only for real changes.
 */
#include "widgets/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/Fields.h"
#include "widgets/AtlasLibrary.h"

namespace widgets {

// Returns the first match, or null. The pointer goes into sprites and holds only until that list
// changes.
const SpriteData* Atlas::GetSprite(std::string_view name) const {
    auto it = std::find_if(sprites.begin(), sprites.end(),
                           [&](const SpriteData& s) { return s.name == name; });
    return it == sprites.end() ? nullptr : &*it;
}

void Atlas::Awake() { AtlasLibrary::Add(*this); }

void Atlas::OnDestroy() { AtlasLibrary::Remove(*this); }

void Atlas::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.StructList("sprites", sprites, [](engine::FieldVisitor& e, SpriteData& s) {
        e.Field("name", s.name);
        e.Field("width", s.width);
        e.Field("height", s.height);
        e.Field("x", s.x);
        e.Field("y", s.y);
        e.Field("paddingLeft", s.paddingLeft);
        e.Field("paddingRight", s.paddingRight);
        e.Field("paddingTop", s.paddingTop);
        e.Field("paddingBottom", s.paddingBottom);
        e.Field("borderLeft", s.borderLeft);
        e.Field("borderRight", s.borderRight);
        e.Field("borderTop", s.borderTop);
        e.Field("borderBottom", s.borderBottom);
    });
    v.Field("texture", texture);
}

void Sprite::set_atlas(engine::Ref<Atlas> a) {
    // Compares the sprite's own atlas, not one found in the library, so setting the library's
    // atlas explicitly still counts as a change.
    if (a == atlas_) return;
    atlas_ = std::move(a);
    MarkAsChanged();
}

void Sprite::set_spriteName(std::string name) {
    if (name == spriteName_) return;
    spriteName_ = std::move(name);
    MarkAsChanged();
}

void Sprite::set_type(SpriteType t) {
    if (t == type_) return;
    type_ = t;
    MarkAsChanged();
}

void Sprite::set_fillAmount(float f) {
    // Clamped before the comparison, so setting 1.5 on a full sprite is no change.
    f = std::clamp(f, 0.0f, 1.0f);
    if (f == fillAmount_) return;
    fillAmount_ = f;
    MarkAsChanged();
}

engine::Ref<Atlas> Sprite::atlas() const {
    // A sprite naming no atlas of its own (or one since destroyed) is drawn from the library's.
    if (atlas_) return atlas_;
    // The result is not stored: each call searches again, so the answer follows the current sprite
    // name and the atlases then in the library.
    return AtlasLibrary::Find(spriteName_);
}

bool Sprite::isValid() const {
    const auto a = atlas();
    return a && a->GetSprite(spriteName_) != nullptr;
}

void Sprite::MakePixelPerfect() {
    const auto a = atlas();
    const SpriteData* s = a ? a->GetSprite(spriteName_) : nullptr;
    // An unknown sprite leaves the widget's size as it was.
    if (!s) return;
    set_width(s->width);
    set_height(s->height);
}

std::string Sprite::DumpState() {
    // No name is no image asked for (as texture=none), not one that is missing.
    std::string out = spriteName_.empty() ? "sprite=none" : "sprite=\"" + spriteName_ + "\"";
    // The name "0" prints without "missing", since no atlas is expected to hold it; any other name
    // that no atlas resolves gets the mark.
    if (!spriteName_.empty() && !namesNoPicture() && !isValid()) out += " missing";
    if (type_ == SpriteType::Filled) {
        out += " fill=" + std::to_string(std::lround(fillAmount_ * 100)) + "%";
    }
    return out;
}

void Sprite::VisitFields(engine::FieldVisitor& v) {
    Widget::VisitFields(v);
    v.Field("atlas", atlas_);
    v.Field("spriteName", spriteName_);
    v.Field("type", type_);
    v.Field("fillAmount", fillAmount_);
    v.Field("fillDirection", fillDirection);
    v.Field("invert", invert);
    // The visitor works on the field itself and so bypasses set_fillAmount; a value of 1.5 written
    // by it is brought back to 1 here.
    fillAmount_ = std::clamp(fillAmount_, 0.0f, 1.0f);
}

void Texture::set_mainTexture(engine::Ref<engine::Texture2D> t) {
    if (t == texture_) return;
    texture_ = std::move(t);
    MarkAsChanged();
}

void Texture::set_uvRect(UVRect r) {
    if (r == uvRect_) return;
    uvRect_ = r;
    MarkAsChanged();
}

// Takes the size of the full texture, whatever part uvRect_ selects.
void Texture::MakePixelPerfect() {
    if (!texture_) return;
    set_width(texture_->width());
    set_height(texture_->height());
}

std::string Texture::DumpState() {
    return texture_ ? "texture=\"" + texture_->name() + "\"" : "texture=none";
}

void Texture::VisitFields(engine::FieldVisitor& v) {
    Widget::VisitFields(v);
    v.Field("mainTexture", texture_);
}

}  // namespace widgets
