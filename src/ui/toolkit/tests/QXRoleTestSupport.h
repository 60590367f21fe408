#pragma once
// A loader that holds each request until the test answers it.
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/QXLoader.h"

namespace qx::toolkittest {

struct HeldLoader : IQXL {
    struct Request {
        int32_t id;
        QXLResType type;
        engine::Ref<engine::Object> user;
        int32_t prority;
        bool firstPool;
        OnLoaded onLoaded;
    };
    std::vector<Request> requests;
    engine::Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType type,
                                     engine::Vector3, engine::Quaternion, engine::Transform*,
                                     engine::Ref<engine::Object> user, OnLoaded onLoaded,
                                     int32_t prority, bool firstPool, bool) override {
        requests.push_back({id, type, std::move(user), prority, firstPool, std::move(onLoaded)});
        return {};
    }
    void Answer(size_t i, const engine::Ref<engine::Object>& made, bool error) {
        InvokeGuarded(requests.at(i).onLoaded, made, error);
    }
};

}  // namespace qx::toolkittest
