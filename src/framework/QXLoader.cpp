/*
 * Builds combined resource ids and lets a serving loader answer requests for game objects before
 * an inner loader sees them. Load asks Serve first, places what it returns and reports it through
 * the callback; anything Serve does not supply goes to the inner loader with its arguments
 * unchanged. Loader() holds the one shared loader that callers install and use.
 */
#include "framework/QXLoader.h"

#include <limits>

#include "base/StaticReset.h"

namespace qx {

std::string QXLResTypeName(QXLResType type) {
    switch (type) {
        case QXLResType::None:
            return "None";
        case QXLResType::TemplateRole:
            return "TemplateRole";
        case QXLResType::TemplateParticle:
            return "TemplateParticle";
        case QXLResType::TemplateScene:
            return "TemplateScene";
        case QXLResType::Template2DBoneAnimation:
            return "Template2DBoneAnimation";
        case QXLResType::TemplateUIScene:
            return "TemplateUIScene";
        case QXLResType::TemplateUIComponent:
            return "TemplateUIComponent";
        case QXLResType::TemplateUIAtlas:
            return "TemplateUIAtlas";
        case QXLResType::TemplateTiledMap:
            return "TemplateTiledMap";
        case QXLResType::TemplateUIParticle:
            return "TemplateUIParticle";
        case QXLResType::Audio:
            return "Audio";
        case QXLResType::TextureRoleHalfImage:
            return "TextureRoleHalfImage";
        case QXLResType::TextureRoleIcon:
            return "TextureRoleIcon";
        case QXLResType::TextureUIImage:
            return "TextureUIImage";
        case QXLResType::DepAsset:
            return "DepAsset";
    }
    return std::to_string(static_cast<int32_t>(type));
}

int64_t QXLOp::GetResId(int32_t id, QXLResType resType) {
    // Widened to 64 bits before the multiplication, so the product is not limited to 32 bits. The
    // result is type * RID_BASE + id: type 0 with id 7 gives 7, and type 1 gives RID_BASE + 7.
    const int64_t type = static_cast<int32_t>(resType);
    int64_t rid = 0;
    if (__builtin_mul_overflow(type, RID_BASE, &rid) ||
        __builtin_add_overflow(rid, int64_t{id}, &rid)) {
        throw ArgumentOutOfRangeException(
            "The resource type " + std::to_string(type) + " does not fit a combined resource id",
            "resType");
    }
    return rid;
}

engine::Ref<engine::Object> QXLServingLoader::Load(
    const std::type_info& type, int32_t id, QXLResType resType, engine::Vector3 position,
    engine::Quaternion rotation, engine::Transform* parent, engine::Ref<engine::Object> user,
    OnLoaded onLoaded, int32_t prority, bool firstPool, bool isWorldSpace) {
    // Serve is asked only when the requested type is exactly GameObject; other types go directly
    // to the inner loader.
    auto made = type == typeid(engine::GameObject) ? Serve(id, resType, parent)
                                                   : engine::Ref<engine::GameObject>{};
    if (!made) {
        // With no inner loader the request ends here: the result is empty and onLoaded is not
        // called.
        if (!inner_) return {};
        return inner_->Load(type, id, resType, position, rotation, parent, std::move(user),
                            std::move(onLoaded), prority, firstPool, isWorldSpace);
    }
    if (isWorldSpace) {
        made->transform().set_position(position);
        made->transform().set_rotation(rotation);
    } else {
        made->transform().set_localPosition(position);
        made->transform().set_localRotation(rotation);
    }
    // The callback runs inside Load, after the object has been placed, so it may rely on the final
    // position and rotation. The served object reaches the caller only through this callback,
    // since the return value is empty.
    InvokeGuarded(onLoaded, engine::Ref<engine::Object>(made), false);
    return {};
}

// Returns a reference so that assigning to it installs a loader. The pointer is null until then,
// and again after a static reset.
std::shared_ptr<IQXL>& QXLoader::Loader() {
    struct Holder {
        std::shared_ptr<IQXL> loader;
        Holder() {
            RegisterStaticReset([this] { loader.reset(); });
        }
    };
    static Holder h;
    return h.loader;
}

}  // namespace qx
