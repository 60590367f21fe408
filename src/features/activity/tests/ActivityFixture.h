#pragma once
// The activity screens as the client runs them: the built content, the real screen stack,
// answers from the dev world taken through the response parser, and the requests as they leave.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/activity/ActivityAreas.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/devserver/ActivityWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::activity::test {

class ActivityFixture : public shell::test::FeatureScreenFixture {
  protected:
    void RegisterFeature() override { RegisterAll(); }
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        // The screens are the captain's, at his level.
        world.OnPlayer("Captain", {"Captain", devserver::LoginRoad::kCaptainLevel, 0});
    }
    std::vector<int32_t> Templates() const override {
        return {97201,
                6701001,
                97202,
                670100201,
                97203,
                670100501,
                300100,
                300200,
                ResourceTemplateContrl::TemplateId,
                ItemData6::TemplateId};
    }

    // One answer as the client takes it, then a few frames.
    static void Route(int16_t type, const std::string& bytes) { RouteBodies({{type, bytes}}); }
    // What the client sent, as (type, request), each answered by the dev world.
    std::vector<std::pair<int16_t, std::shared_ptr<thrift::Record>>> Serve() {
        std::vector<std::pair<int16_t, std::shared_ptr<thrift::Record>>> sent;
        for (const auto& rw : FeatureScreenFixture::Serve(world, "Captain", 1))
            sent.emplace_back(rw->requestType, rw->request);
        return sent;
    }
    static bool Shown(IQXRefData& t, int32_t id) {
        auto tr = t.GetEngineElementTransform(id);
        return tr && tr->gameObject().activeInHierarchy();
    }

    devserver::ActivityWorld world;
};

}  // namespace qx::features::activity::test
