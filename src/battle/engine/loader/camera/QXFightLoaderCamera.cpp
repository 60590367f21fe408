// The fight loader's camera presets and team centre.
#include <algorithm>
#include <exception>

#include "battle/engine/loader/QXFightLoader.h"
#include "data/ConstDict.h"
#include "utility/QXJsonRecord.h"

namespace qx::battle {

QXFightLoader::CameraPreset QXFightLoader::GetCameraData(int32_t id) {
    if (!cameraDatas_) BuildCameraPresets();
    // The remainder keeps the sign: 10812 looks up 2 and -13 looks up -3.
    auto it = cameraDatas_->find(id % 10);
    return it == cameraDatas_->end() ? nullptr : it->second;
}

void QXFightLoader::BuildCameraPresets() {
    // The map is created before the texts are read, so a missing list still counts as built and is
    // not looked up again on the next call.
    cameraDatas_.emplace();
    auto& dict = ConstDict::Instance();
    const auto texts =
        dict.GetI32List(IsChildFight() ? kChildCameraPresetTexts : kCameraPresetTexts);
    if (!texts) return;
    for (const int32_t textId : *texts) {
        const std::string& text = dict.Get(textId);
        if (text.empty()) continue;
        // The ids of one list differ in their last digit; a repeat is not taken.
        if (cameraDatas_->contains(textId % 10)) continue;
        CameraPreset preset = utility::RecordFromJson<msg::QXFCameraAnimation>(text);
        cameraDatas_->emplace(textId % 10, std::move(preset));
    }
    // Thousandths become world units, so 1500 gives 1.5. Until the presets are built,
    // UpdateTeamCenter works with whatever offsets the members already hold.
    teamCenterXOffset_ = static_cast<float>(dict.GetI32(kTeamCenterXOffset, 0)) / 1000.0f;
    teamCenterZOffset_ = static_cast<float>(dict.GetI32(kTeamCenterZOffset, 0)) / 1000.0f;
}

void QXFightLoader::UpdateTeamCenter(engine::Vector3& center, engine::Vector3& size,
                                     int32_t teamId) {
    // The extents are members, so they start inverted on each call; otherwise the box of an
    // earlier team would leak into this one.
    minX_ = minY_ = minZ_ = kBoxStart;
    maxX_ = maxY_ = maxZ_ = -kBoxStart;
    if (const auto& roster = RoleRoster()) {
        for (const auto& role : roster->RoleSummaries()) {
            const bool team = teamId == 0 || teamId == 10 || role.teamId == teamId;
            if (!team || !role.alive || role.reinforcement || !role.general) continue;
            const auto& p = role.position;
            minX_ = std::min(minX_, p.x), maxX_ = std::max(maxX_, p.x);
            minY_ = std::min(minY_, p.y), maxY_ = std::max(maxY_, p.y);
            minZ_ = std::min(minZ_, p.z), maxZ_ = std::max(maxZ_, p.z);
        }
    }
    // Roles from x -2 to 4 give a centre of 1 plus the offset and a size of 6. With no role the
    // opposite extents cancel, so the centre is just the offsets.
    center = engine::Vector3((minX_ + maxX_) / 2 + teamCenterXOffset_, (minY_ + maxY_) / 2,
                             (minZ_ + maxZ_) / 2 + teamCenterZOffset_);
    size = engine::Vector3(maxX_ - minX_, maxY_ - minY_, maxZ_ - minZ_);
}

}  // namespace qx::battle
