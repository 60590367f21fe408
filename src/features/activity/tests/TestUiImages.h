#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Assets.h"
#include "framework/QXLoader.h"

namespace qx::features::activity::test {

// The screen host's loader serves no images; this one holds each UI image asked for until the
// test delivers it (or fails it), and hands everything else on.
class TestUiImages final : public IQXL {
  public:
    explicit TestUiImages(std::shared_ptr<IQXL> inner) : inner_(std::move(inner)) {}
    engine::Ref<engine::Object> Load(const std::type_info& type, int32_t id, QXLResType resType,
                                     engine::Vector3 position, engine::Quaternion rotation,
                                     engine::Transform* parent, engine::Ref<engine::Object> user,
                                     OnLoaded onLoaded, int32_t prority, bool firstPool,
                                     bool isWorldSpace) override {
        if (type != typeid(engine::Texture2D) || resType != QXLResType::TextureUIImage)
            return inner_ ? inner_->Load(type, id, resType, position, rotation, parent,
                                         std::move(user), std::move(onLoaded), prority, firstPool,
                                         isWorldSpace)
                          : engine::Ref<engine::Object>{};
        asked.emplace_back(id, prority);
        pending_.push_back(std::move(onLoaded));
        return {};
    }
    void Deliver(bool error = false) {
        auto due = std::move(pending_);
        pending_.clear();
        for (auto& done : due) {
            auto texture = engine::Texture2D::Create(256, 144);
            InvokeGuarded(
                done, error ? engine::Ref<engine::Object>{} : engine::Ref<engine::Object>(texture),
                error);
        }
    }
    // (image id, priority) of each load asked for.
    std::vector<std::pair<int32_t, int32_t>> asked;

  private:
    std::shared_ptr<IQXL> inner_;
    std::vector<IQXL::OnLoaded> pending_;
};

}  // namespace qx::features::activity::test
