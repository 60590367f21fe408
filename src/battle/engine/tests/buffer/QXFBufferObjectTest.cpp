// Buffers on battle roles over real frames: the buffer objects with their effects and motions,
// and the role's operations that start, cancel, sync, clear and filter them.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/engine/buffer/QXFBufferObject.h"
#include "battle/engine/effect/QXFParticle.h"
#include "battle/engine/loader/grid/QXFWorldRoot.h"
#include "battle/engine/tables/QXFActionMgr.h"
#include "battle/engine/tests/HeldLoader.h"
#include "battle/engine/tests/role/RoleTestSupport.h"
#include "battlerecords/QXFActionData.h"
#include "battlerecords/QXFActionPiece.h"
#include "battlerecords/QXFBufferParticle.h"
#include "battlerecords/QXFBufferTrigger.h"
#include "battlerecords/QXFMotion.h"
#include "framework/QXLoader.h"
#include "testing/LogCapture.h"

namespace qx::battle::roletest {
namespace {

// Effect templates built in code: each a scene object with its effect component, delivered at
// once or when the test says; ids listed in `broken` report an error.
class EffectLoader final : public battletest::HeldLoader {
  public:
    // The base loader expects TemplateParticle on each request, so a buffer that asks for another
    // kind of resource fails the test.
    EffectLoader() : HeldLoader(QXLResType::TemplateParticle, &Make) {}

  private:
    static Ref<engine::GameObject> Make(int32_t id) {
        auto go = engine::GameObject::Create("effect" + std::to_string(id));
        go->AddComponent<QXFParticle>()->deathtimer = 0;
        return go;
    }
};

// The default position 30001 is the element id under which SetUp registers the mount, so an effect
// hangs there unless its row says otherwise.
std::shared_ptr<msg::QXFBufferParticle> Effect(int32_t templateId, int32_t position = 30001) {
    return std::make_shared<msg::QXFBufferParticle>(templateId, position);
}

using EffectList = std::vector<std::shared_ptr<msg::QXFBufferParticle>>;

std::shared_ptr<msg::QXFMotion> PlayMotion(int32_t id) {
    auto m = std::make_shared<msg::QXFMotion>();
    m->set_Id(id);
    return m;
}

// Make names an object "effect" plus its template id, so this list shows both which effects a
// buffer holds and their order.
std::vector<std::string> Names(const std::vector<Ref<QXFParticle>>& effects) {
    std::vector<std::string> names;
    for (const auto& e : effects) names.push_back(e->gameObject().name());
    return names;
}

// One role with three known motions, a mount point for effects and a button that writes what the
// role tells it into the journal. Tests install their own buffer rows, then drive the role and the
// frames.
class QXFBufferObjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QXLoader::Loader() = loader_;
        unit_ = MakeRole("general", {501, 502, 503});
        role_ = unit_.role;
        // The ids let a test tell from currentMotionId() what was played: 501 serves as a buffer's
        // start motion, 502 as its finish motion.
        role_->Data()->SetData(
            Config(5, {Motion(501, QXFMotionState::Attack), Motion(502, QXFMotionState::Hurt),
                       Motion(503, QXFMotionState::Win)}));
        mount_ = engine::GameObject::Create("mount");
        mount_->transform().SetParent(&unit_.root->transform(), false);
        unit_.table->SetElement(30001, mount_);
        button_ = engine::GameObject::Create("button")->AddComponent<RecordingListener>();
        button_->name = "button";
        button_->journal = &journal_;
        role_->Data()->SetSkillListener(Ref<QXFRoleSkillListener>(button_.Get()));
        // Connecting the button may already write entries; the tests compare the whole journal, so
        // it has to start empty.
        journal_.clear();
    }
    // The loader is held in a global slot, so it is taken out again before the next test.
    void TearDown() override { QXLoader::Loader() = nullptr; }

    // Empty lists are not set at all, so such a row has its template fields absent rather than
    // present and empty.
    std::shared_ptr<msg::QXFBuffer> Row(int32_t id, EffectList templates = {},
                                        EffectList finish = {}) {
        auto b = Buffer(id);
        if (!templates.empty()) b->set_Templates(std::make_shared<EffectList>(templates));
        if (!finish.empty()) b->set_FinishTemplates(std::make_shared<EffectList>(finish));
        return b;
    }
    // Checks with EXPECT, since ASSERT cannot be used in a function that returns a value; the null
    // result keeps front() from being called on an empty list.
    Ref<QXFBufferObject> Only() {
        EXPECT_EQ(role_->buffers().size(), 1u);
        return role_->buffers().empty() ? Ref<QXFBufferObject>() : role_->buffers().front();
    }

    std::shared_ptr<EffectLoader> loader_ = std::make_shared<EffectLoader>();
    RoleObjects unit_;
    Ref<QXFAIRole> role_;
    Ref<engine::GameObject> mount_;
    Ref<RecordingListener> button_;
    Journal journal_;
};

TEST_F(QXFBufferObjectTest,
       EffectsLoadFromTheFrameAfterActivationInLoadOrderAndTheMotionPlaysOnce) {
    auto row = Row(10, {Effect(31), Effect(32)});
    auto world = Effect(33);
    world->set_IsWorld(true);
    row->get_Templates()->push_back(world);
    row->set_Motion(PlayMotion(501));
    auto tables = InstallBuffers({row});
    // Set before activation, so that the requests wait and the test can choose the order of
    // arrival.
    loader_->hold = true;

    role_->ActiveBuffer(10, QXFBufferType::Normal);
    auto buffer = Only();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->transform().parent(), Ref<engine::Transform>(&role_->transform()));
    // Activating only creates the buffer object; its effects are requested in the next frame.
    EXPECT_TRUE(loader_->asked.empty());
    Frames(1);
    EXPECT_EQ(loader_->asked, std::vector<int32_t>({31, 32, 33}));
    EXPECT_EQ(role_->currentMotionId(), 501);
    // The loads finish in any order; the buffer keeps them in the order they came.
    loader_->Deliver(2);
    // With requests 0, 1, 2 for effects 31, 32, 33, the deliveries 2, 0, 1 must give the list 33,
    // 31, 32.
    loader_->Deliver(0);
    loader_->Deliver(1);
    EXPECT_EQ(Names(buffer->particles()),
              std::vector<std::string>({"effect33", "effect31", "effect32"}));
    auto effects = buffer->particles();
    // Effect 33 is marked as a world effect and goes under the world root, while 31 and 32 go
    // under the role's mount point.
    EXPECT_EQ(effects[0]->transform().parent(), QXFWorldRoot::Root());
    EXPECT_EQ(effects[1]->transform().parent(), Ref<engine::Transform>(&mount_->transform()));
    // Further frames must not request the effects again: the count stays at three.
    Frames(3);
    EXPECT_EQ(loader_->asked.size(), 3u);
}

TEST_F(QXFBufferObjectTest, AnEffectWithADurationGoesBackWhileTheBufferStays) {
    auto timed = Effect(31);
    // The duration of 1500 must outlast the 15th frame after activation and be over by the 17th:
    // one frame to load, then 14, then 2.
    timed->set_Duration(1500);
    auto tables = InstallBuffers({Row(10, {timed, Effect(32)})});
    role_->ActiveBuffer(10, QXFBufferType::Normal);
    Frames(1);
    // A copy of the list, so index 0 can still be asked about after the buffer has dropped that
    // effect from its own list. The reference turns false once the object is destroyed.
    auto effects = Only()->particles();
    ASSERT_EQ(effects.size(), 2u);
    Frames(14);
    EXPECT_TRUE(effects[0]);
    Frames(2);
    // Without a pool an effect given back unloads itself.
    EXPECT_FALSE(effects[0]);
    EXPECT_TRUE(effects[1]);
    EXPECT_EQ(Names(Only()->particles()), std::vector<std::string>({"effect32"}));
}

TEST_F(QXFBufferObjectTest, TheSourceFilterHidesAndShowsBuffersAndTheirEffects) {
    auto own = Row(10, {Effect(31)});
    own->set_SrcType(1);
    auto other = Row(11, {Effect(32)});
    other->set_SrcType(2);
    auto tables = InstallBuffers({own, other});
    // The filter is set before activation: buffer 10 has source 1 and starts hidden, buffer 11 has
    // source 2 and starts shown.
    role_->SetBufferSrcType(2);
    role_->ActiveBuffer(10, QXFBufferType::Normal);
    role_->ActiveBuffer(11, QXFBufferType::Normal);
    Frames(1);
    auto first = role_->buffers()[0]->particles();
    auto second = role_->buffers()[1]->particles();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // Activated hidden, its effect loads hidden.
    EXPECT_FALSE(first[0]->gameObject().activeSelf());
    EXPECT_TRUE(second[0]->gameObject().activeSelf());
    // Filter 0 lets both sources through, so the effect loaded while hidden is switched on without
    // a new load.
    role_->SetBufferSrcType(0);
    EXPECT_TRUE(first[0]->gameObject().activeSelf());
    // This switch works apart from the source filter: with filter 0 still set, both effects go
    // off.
    role_->SetBufferVisiable(false);
    EXPECT_FALSE(first[0]->gameObject().activeSelf());
    EXPECT_FALSE(second[0]->gameObject().activeSelf());
}

TEST_F(QXFBufferObjectTest, CancellingPlaysTheFinishAndFinishEffectsOnlyWhenShown) {
    auto row = Row(10, {Effect(31)}, {Effect(41)});
    row->set_FinishMotion(PlayMotion(502));
    auto tables = InstallBuffers({row});

    // Hidden: the finish motion plays, no finish effect is made.
    role_->SetBufferSrcType(9);
    // Source 1 against filter 9 does not match, so the buffer is hidden from the start.
    row->set_SrcType(1);
    role_->ActiveBuffer(10, QXFBufferType::Normal);
    Frames(1);
    // Both references are taken before the cancel, to see afterwards that the buffer and its
    // effect are really gone and not merely unlisted.
    auto hidden = Only();
    auto effect = hidden->particles().at(0);
    role_->CancelBuffer(10);
    EXPECT_TRUE(role_->buffers().empty());
    EXPECT_EQ(role_->currentMotionId(), 502);
    // Template 41 was not requested, so the finish effect is skipped before loading rather than
    // loaded and hidden.
    EXPECT_EQ(loader_->asked, std::vector<int32_t>({31}));
    // The role drops the buffer from its list at once; the objects are checked only after a frame
    // has passed.
    Frames(1);
    EXPECT_FALSE(hidden);
    EXPECT_FALSE(effect);

    // Shown: the finish effect sits under the mount point and outlives the buffer object.
    role_->SetBufferSrcType(0);
    role_->Idle(0);
    role_->ActiveBuffer(10, QXFBufferType::Normal);
    Frames(1);
    auto shown = Only();
    role_->CancelBuffer(10);
    Frames(1);
    EXPECT_FALSE(shown);
    // The first 31 is from the hidden round; the second round loads 31 again and its cancel adds
    // 41.
    EXPECT_EQ(loader_->asked, std::vector<int32_t>({31, 31, 41}));
    // The finish effect is looked up under the mount because it must not hang on the buffer
    // object, which is already destroyed here.
    auto finish = mount_->transform().Find("effect41");
    ASSERT_TRUE(finish);
    EXPECT_TRUE(finish->gameObject().activeSelf());
}

TEST_F(QXFBufferObjectTest, AnEffectArrivingAfterItsBufferEndedGoesBackAndAFailedOneIsSkipped) {
    auto tables = InstallBuffers({Row(10, {Effect(31), Effect(32), Effect(33)})});
    // Request 1 will answer with a null object and the error flag, which the buffer must pass over
    // without adding an entry.
    loader_->broken = {32};
    loader_->hold = true;
    role_->ActiveBuffer(10, QXFBufferType::Normal);
    Frames(1);
    loader_->Deliver(0);
    loader_->Deliver(1);
    EXPECT_EQ(Names(Only()->particles()), std::vector<std::string>({"effect31"}));
    role_->CancelBuffer(10);
    // The third effect arrives after the cancel but before the next frame, so its callback reaches
    // a buffer that has already ended.
    loader_->Deliver(2);
    Frames(1);
    // Nothing is left under the role.
    EXPECT_FALSE(mount_->transform().Find("effect31"));
    EXPECT_FALSE(mount_->transform().Find("effect33"));
}

TEST_F(QXFBufferObjectTest, DestroyingAllBuffersTakesTheEffectsAtOnceWithoutFinish) {
    auto row = Row(10, {Effect(31)}, {Effect(41)});
    row->set_FinishMotion(PlayMotion(502));
    auto tables = InstallBuffers({row});
    role_->ActiveBuffer(10, QXFBufferType::Self);
    Frames(1);
    auto buffer = Only();
    auto effect = buffer->particles().at(0);
    // Unlike CancelBuffer, this plays no finish motion and loads no finish template, even though
    // the row has both and the buffer is shown.
    role_->DestroyAllBuff();
    Frames(1);
    EXPECT_TRUE(role_->buffers().empty());
    EXPECT_FALSE(effect);
    EXPECT_TRUE(buffer);  // the object itself stays
    EXPECT_NE(role_->currentMotionId(), 502);
    EXPECT_EQ(loader_->asked, std::vector<int32_t>({31}));
}

TEST_F(QXFBufferObjectTest, SyncingAKindCancelsWhatIsMissingAndStartsWhatItLacks) {
    using T = QXFBufferType;
    // Buffer 9 is the one that locks skills, so its coming and going can be read from the button's
    // journal.
    auto lock = Buffer(9);
    lock->set_LockSkill(true);
    auto tables = InstallBuffers({Buffer(4), Buffer(5), Buffer(7), lock});
    role_->ActiveBuffer(5, T::Normal);
    role_->ActiveBuffer(9, T::Normal);
    role_->ActiveBuffer(7, T::Self);
    // The third entry is the Self buffer 7; the reference later shows that this very object
    // survived a sync of another kind.
    auto self7 = role_->buffers()[2];
    // The list is compared only with buffers of the given kind: 7 runs under Self, which does not
    // count, so Normal gets one of its own.
    role_->HandleBuffer({5, 7}, T::Normal);
    // 9 cancelled, 7 started under Normal beside the Self 7, 5 untouched.
    EXPECT_EQ(role_->BufferIds(T::Normal), std::vector<int32_t>({5, 7}));
    EXPECT_EQ(role_->BufferIds(T::All), std::vector<int32_t>({5, 7, 7}));
    EXPECT_TRUE(self7);
    // Exactly one entry: starting 9 through ActiveBuffer wrote nothing, and the lock state is
    // reported by the sync, which has just cancelled 9.
    EXPECT_EQ(journal_, Journal({"button: button lock no"}));

    // A listed id twice starts twice; an id the table lacks is skipped and tried again later.
    role_->HandleBuffer({4, 4, 8}, T::Op);
    EXPECT_EQ(role_->BufferIds(T::Op), std::vector<int32_t>({4, 4}));
    // Under Self the 7 is missing from the list and goes, while 4 and the locking 9 start, so this
    // sync reports the lock.
    role_->HandleBuffer({4, 9}, T::Self);
    EXPECT_EQ(role_->BufferIds(T::Self), std::vector<int32_t>({4, 9}));
    EXPECT_EQ(journal_.back(), "button: button lock yes");

    // An empty list clears its kind only; clearing leaves the lock to the next sync.
    role_->HandleBuffer({}, T::Normal);
    // The two 4s under Op come first, then the 4 and 9 under Self; only the Normal 5 and 7 are
    // gone.
    EXPECT_EQ(role_->BufferIds(T::All), std::vector<int32_t>({4, 4, 4, 9}));
    role_->ClearBuffer(T::Self);
    EXPECT_EQ(journal_.back(), "button: button lock yes");
    // With kind All the empty list removes the two 4s left under Op, and being a sync it also
    // reports the unlock that ClearBuffer left out.
    role_->HandleBuffer({}, T::All);
    EXPECT_TRUE(role_->buffers().empty());
    EXPECT_EQ(journal_.back(), "button: button lock no");
}

TEST_F(QXFBufferObjectTest, ActionDataStartAndCancelBuffersOnTheRoleAndItsTarget) {
    auto tables = InstallBuffers({Buffer(5), Buffer(6)});
    auto target = MakeRole("target", {});
    // This id ties the pieces together: the fight record names target 2 and the role finder
    // answers 2 with this role.
    target.role->Data()->InstanceId = 2;
    auto directory = std::make_shared<RoleDirectory>();
    directory->roles = {{2, target.role}};
    QXServices::Instance().Regist<IQXFRoleFinder>(directory);

    // Wraps one buffer trigger in an action datum; the callback sets only the fields a case needs
    // and the others stay unset.
    auto trigger = [](std::function<void(msg::QXFBufferTrigger&)> fill) {
        auto d = std::make_shared<msg::QXFActionData>(0);
        auto t = std::make_shared<msg::QXFBufferTrigger>();
        fill(*t);
        d->set_Buffer(t);
        return d;
    };
    // One piece with two data: the first starts 5 on the acting role and 6 on the target, the
    // second cancels 5 again on the acting role.
    auto action = std::make_shared<msg::QXFAction>(50);
    auto piece = std::make_shared<msg::QXFActionPiece>(
        std::make_shared<std::vector<std::shared_ptr<msg::QXFActionData>>>(
            std::vector<std::shared_ptr<msg::QXFActionData>>{
                trigger([](auto& t) {
                    t.set_ActiveAttackerBID(5);
                    t.set_ActiveTargetBID(6);
                }),
                trigger([](auto& t) { t.set_CancelAttackerBID(5); })}));
    piece->set_Duration(100);
    action->set_Items(std::make_shared<std::vector<std::shared_ptr<msg::QXFActionPiece>>>(
        std::vector<std::shared_ptr<msg::QXFActionPiece>>{piece}));

    // Without a target the target's part is skipped with a reason.
    testing::LogCapture log;
    role_->ActiveAction(action, 1, nullptr, nullptr);
    // Buffer 5 was started and cancelled within the same call, so an empty list is the expected
    // result here and does not mean that the data were skipped.
    EXPECT_TRUE(role_->buffers().empty());
    EXPECT_NE(log.All().find("no target for buffer 6"), std::string::npos);

    // With the fight's harm queued, the piece aims at its target.
    auto fight = std::make_shared<msg::FightActionResponse>(1);
    auto aim = std::make_shared<msg::AttackTarget>(2);
    aim->set_HarmTargetList(std::make_shared<std::vector<HarmRecord>>(
        std::vector<HarmRecord>{std::make_shared<msg::HarmTargetResponse>(2)}));
    fight->set_AttackTargetList(std::make_shared<std::vector<std::shared_ptr<msg::AttackTarget>>>(
        std::vector<std::shared_ptr<msg::AttackTarget>>{aim}));
    // Has to come before ActiveAction with the same action and fight, as the harm must be queued
    // when the piece runs.
    role_->PreprocessHarm(*action, *fight);
    role_->ActiveAction(action, 1, nullptr, fight);
    EXPECT_TRUE(role_->buffers().empty());
    // The target holds 6 alone: the attacker's 5 must not reach it.
    EXPECT_EQ(target.role->BufferIds(QXFBufferType::Normal), std::vector<int32_t>({6}));
}

}  // namespace
}  // namespace qx::battle::roletest
