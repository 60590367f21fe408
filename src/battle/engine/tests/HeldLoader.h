#pragma once
// A loader of one resource kind whose scene objects are made in code: delivered at once, or
// while `hold` is set kept until the test delivers them, in the order it says; ids listed in
// `broken` report an error instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "framework/QXLoader.h"

namespace qx::battle::battletest {

class HeldLoader : public IQXL {
  public:
    using Make = std::function<engine::Ref<engine::GameObject>(int32_t id)>;
    struct Request {
        int32_t id;
        engine::Transform* parent;
        OnLoaded onLoaded;
    };
    bool hold = false;
    std::vector<int32_t> broken;
    std::vector<Request> held;
    std::vector<int32_t> asked;

    HeldLoader(QXLResType kind, Make make) : kind_(kind), make_(std::move(make)) {}

    engine::Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType type,
                                     engine::Vector3, engine::Quaternion, engine::Transform* parent,
                                     engine::Ref<engine::Object>, OnLoaded onLoaded, int32_t, bool,
                                     bool) override {
        EXPECT_EQ(type, kind_);
        asked.push_back(id);
        if (hold)
            held.push_back({id, parent, std::move(onLoaded)});
        else
            Deliver({id, parent, std::move(onLoaded)});
        return {};
    }
    // The held request at index i of the order in which they were asked (each once).
    void Deliver(size_t i) {
        auto& r = held.at(i);
        if (!r.onLoaded) return;
        auto call = std::move(r.onLoaded);
        r.onLoaded = nullptr;
        Deliver({r.id, r.parent, std::move(call)});
    }
    void DeliverAll() {
        for (size_t i = 0; i < held.size(); ++i) Deliver(i);
    }

  private:
    void Deliver(const Request& r) const {
        if (std::find(broken.begin(), broken.end(), r.id) != broken.end()) {
            InvokeGuarded(r.onLoaded, engine::Ref<engine::Object>(), true);
            return;
        }
        auto made = make_(r.id);
        if (r.parent) made->transform().SetParent(r.parent, false);
        InvokeGuarded(r.onLoaded, engine::Ref<engine::Object>(made), false);
    }

    QXLResType kind_;
    Make make_;
};

}  // namespace qx::battle::battletest
