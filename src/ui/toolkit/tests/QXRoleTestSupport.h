/*
 * Provides fakes for tests of the role displays. HeldLoader queues load requests, and the test
 * decides by index when and how each is answered, so success, failure and late arrival can all be
 * played out. FakeRole and FakeTank are components to add to an object; they record the calls made
 * on them for the test to compare. FakeRole also keeps the events of its motions, so a test can
 * end a motion by hand with StopMotion.
 */
#pragma once
// A loader that holds each request until the test answers it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/ConstDict.h"
#include "framework/QXLoader.h"
#include "ui/toolkit/utils/Utils.h"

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
    // Answered requests stay in the list, so an index remains valid and a second load is at 1 even
    // after the first was answered. Position, rotation and parent are not recorded.
    std::vector<Request> requests;
    engine::Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType type,
                                     engine::Vector3, engine::Quaternion, engine::Transform*,
                                     engine::Ref<engine::Object> user, OnLoaded onLoaded,
                                     int32_t prority, bool firstPool, bool) override {
        requests.push_back({id, type, std::move(user), prority, firstPool, std::move(onLoaded)});
        // Empty, so the code under test has to wait for its callback.
        return {};
    }
    void Answer(size_t i, const engine::Ref<engine::Object>& made, bool error) {
        // The object and the error flag are chosen separately by the test. An index without a
        // request makes at() throw.
        InvokeGuarded(requests.at(i).onLoaded, made, error);
    }
};

// A constant dictionary whose player profile link opens screen 61001 for the player's id.
inline std::shared_ptr<com::tolvo::messages::ConstStringDict> PlayerInfoGotoDict() {
    auto dict = std::make_shared<com::tolvo::messages::ConstStringDict>("1");
    auto texts = std::make_shared<OrderedMap<int32_t, std::string>>();
    // The placeholder stands without quotes, so an id of 5 put in its place would read as the
    // number in "extraId":5.
    texts->insert_or_assign(Utils::PlayerInfoGoto, R"({"Items":[{"sid":61001,"extraId":{0}}]})");
    dict->set_StrDicts(texts);
    return dict;
}

}  // namespace qx::toolkittest

#include <memory>

#include "engine/Behaviour.h"
#include "ui/toolkit/QXRoleSeams.h"

namespace qx::toolkittest {

// A battle role that records what the displays ask of it.
class FakeRole : public engine::Behaviour, public IQXFAIRole {
  public:
    struct Motion {
        QXFMotionState state;
        int32_t motionId;  // 0 for a motion by state
        bool isIdle;
        float animSpeed;
        bool setEvent;
        // Kept alive here so that StopMotion can fire it after the call that started the motion
        // has returned.
        std::shared_ptr<QXFActionEvent> event;
    };
    std::vector<Motion> motions;
    std::vector<std::vector<int32_t>> buffers;
    std::vector<int32_t> sortingOrders;
    int pushes = 0;
    int bodyReleases = 0;

    void PlayMotion(QXFMotionState state, std::shared_ptr<QXFActionEvent> event, bool isIdle,
                    float animSpeed, bool setEvent) override {
        motions.push_back({state, 0, isIdle, animSpeed, setEvent, std::move(event)});
    }
    void PlayMotionId(int32_t motionId, std::shared_ptr<QXFActionEvent> event, bool isIdle,
                      float animSpeed, bool setEvent) override {
        motions.push_back(
            {QXFMotionState::None, motionId, isIdle, animSpeed, setEvent, std::move(event)});
    }
    void HandleBuffer(const std::vector<int32_t>& ids, QXFBufferType type) override {
        // Another buffer type fails the test, but the ids are recorded all the same.
        EXPECT_EQ(type, QXFBufferType::Normal);
        buffers.push_back(ids);
    }
    void PoolPush() override { ++pushes; }
    void SetSortingOrder(int32_t order) override { sortingOrders.push_back(order); }
    void ReleaseBody() override { ++bodyReleases; }
    // The latest motion stops.
    void StopMotion() {
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_FALSE(motions.empty());
        // The motion stays recorded, so calling again fires the same event, which the tests use to
        // check that a callback runs once.
        QXFActionEventExtension::CallStopMotion(motions.back().event,
                                                engine::Ref<IQXFAIRole>(this));
    }
};

// A war machine's animation component.
class FakeTank : public engine::Behaviour, public ITankAction {
  public:
    int attacks = 0;
    int deaths = 0;
    // Holds the last speed set and no history: 0 can mean not yet started or stopped again, so
    // tests check at several moments.
    float wheelSpeed = 0;
    float trackSpeed = 0;
    void Attack() override { ++attacks; }
    void Die() override { ++deaths; }
    void SetWheelSpeed(float speed) override { wheelSpeed = speed; }
    void SetTrackSpeed(float speed) override { trackSpeed = speed; }
};

}  // namespace qx::toolkittest
