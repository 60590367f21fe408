#pragma once

#include <cstdint>
#include <string>

#include "base/Exception.h"

namespace qx {

enum class QXLResType : int32_t {
    None = 0,
    TemplateRole = 10,
    TemplateParticle = 11,
    TemplateScene = 12,
    Template2DBoneAnimation = 13,
    TemplateUIScene = 15,
    TemplateUIComponent = 16,
    TemplateUIAtlas = 17,
    TemplateTiledMap = 18,
    TemplateUIParticle = 19,
    Audio = 20,
    TextureRoleHalfImage = 31,
    TextureRoleIcon = 32,
    TextureUIImage = 33,
    DepAsset = 40,
};
// The type's name, or its number for a value that names none.
std::string QXLResTypeName(QXLResType type);

// The combined resource id: type x 10^17 + id.
struct QXLOp {
    static constexpr int64_t RID_BASE = 100000000000000000LL;

    // A type whose product leaves the 64-bit range (above 92, or below -92) is refused.
    static int64_t GetResId(int32_t id, QXLResType resType);
    static QXLResType GetResType(int64_t rid) { return static_cast<QXLResType>(rid / RID_BASE); }
    static int32_t GetBaseId(int64_t rid) { return static_cast<int32_t>(rid % RID_BASE); }
};

}  // namespace qx
