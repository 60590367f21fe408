#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Assets.h"
#include "framework/QXLoader.h"

namespace qx::testing {

// The screen host's loader serves no images: this one holds each texture of one resource kind
// asked for until the test delivers it (or fails it), and hands every other load on.
class HeldImages final : public IQXL {
  public:
    HeldImages(std::shared_ptr<IQXL> inner, QXLResType kind, int width, int height)
        : inner_(std::move(inner)), kind_(kind), width_(width), height_(height) {}
    engine::Ref<engine::Object> Load(const std::type_info& type, int32_t id, QXLResType resType,
                                     engine::Vector3 position, engine::Quaternion rotation,
                                     engine::Transform* parent, engine::Ref<engine::Object> user,
                                     OnLoaded onLoaded, int32_t prority, bool firstPool,
                                     bool isWorldSpace) override {
        if (type != typeid(engine::Texture2D) || resType != kind_)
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
            auto texture = engine::Texture2D::Create(width_, height_);
            InvokeGuarded(
                done, error ? engine::Ref<engine::Object>{} : engine::Ref<engine::Object>(texture),
                error);
        }
    }
    // The image ids asked for, in order.
    std::vector<int32_t> Ids() const {
        std::vector<int32_t> ids;
        for (const auto& [id, priority] : asked) ids.push_back(id);
        return ids;
    }
    // (image id, priority) of each load asked for.
    std::vector<std::pair<int32_t, int32_t>> asked;

  private:
    std::shared_ptr<IQXL> inner_;
    QXLResType kind_;
    int width_, height_;
    std::vector<IQXL::OnLoaded> pending_;
};

}  // namespace qx::testing
