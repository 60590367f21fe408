/*
 * Checks how formations and fights are turned into effect pools of the right size and into sound
 * bundles that stay loaded. Fake sources stand in for the stores and tables the cache manager
 * asks: a formation names generals, these lead to skills and buffers, and those to effects and
 * sounds. Effects show up in PoolMgr, sounds in StaticObjs(), where the manager's own cache user
 * is the owner that keeps them from being unloaded. Pools exist as soon as a call returns, but
 * bundles arrive over later frames, so tests step the loop before looking at sounds or filled
 * pools.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "BundleFixture.h"
#include "data/ConstDict.h"
#include "data/tests/EmptyConstData.h"
#include "framework/PoolMgr.h"
#include "protocol/FightFriendDataResponse.h"
#include "protocol/FightRoleData.h"
#include "update/CacheMgr.h"
#include "update/QXLABSLoader.h"

namespace qx::bundletest {
namespace {

using com::tolvo::messages::FightFriendDataResponse;
using com::tolvo::messages::FightRoleData;
using com::tolvo::messages::NewPlayerEmbattleSequenceResponse;
using com::tolvo::messages::RpgFightResponse;

// The stores and tables of the other subsystems, as the cache manager asks them.
struct FakeSources : ICacheSources {
    NewPlayerEmbattleSequenceResponse formation;  // handed over when the manager listens
    // Both are keyed by general. A general without an entry gives no list at all, which is
    // distinct from an empty one.
    std::map<int32_t, std::vector<int32_t>> skills, buffers;
    // These are full resource ids, as Effect() returns them, whereas the effects and sounds below
    // are plain ids keyed by general and skill.
    std::map<int32_t, std::vector<int64_t>> bufferIds;
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> effects, sounds;
    bool limit = false;
    // queries counts the calls of GeneralI32List alone. Tests use it as evidence that the manager
    // rebuilt its set, even when the result would look the same.
    int listens = 0, unlistens = 0, queries = 0;

    void Listen(CacheMgr& mgr) override {
        ++listens;
        // The formation is handed over inside Listen, so when Regist() returns the first set has
        // already been built and its pools can be checked without stepping frames.
        mgr.UpdateEmbattle(formation, CacheMgr::PVE);
    }
    void Unlisten(CacheMgr&) override { ++unlistens; }
    std::optional<std::vector<int32_t>> GeneralI32List(int32_t general,
                                                       int32_t attribute) override {
        ++queries;
        // Any attribute other than the skill list is answered from the buffers.
        auto& from = attribute == CacheMgr::Attr_fight_skill_ids ? skills : buffers;
        auto it = from.find(general);
        if (it == from.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::vector<int64_t>> BufferCacheIds(int32_t buffer) override {
        auto it = bufferIds.find(buffer);
        if (it == bufferIds.end()) return std::nullopt;
        return it->second;
    }
    std::vector<int32_t> EffectIds(int32_t general, int32_t skill) override {
        auto it = effects.find({general, skill});
        return it == effects.end() ? std::vector<int32_t>{} : it->second;
    }
    std::vector<int32_t> AudioIds(int32_t general, int32_t skill) override {
        auto it = sounds.find({general, skill});
        return it == sounds.end() ? std::vector<int32_t>{} : it->second;
    }
    bool IsLimitMemory() override { return limit; }
};

// Integer maps of the constant dictionary; nothing else is asked.
struct FakeConstants : data::test::EmptyConstData {
    std::map<int32_t, std::shared_ptr<I32Dict>> maps;
    // Counted before the lookup, so a read of a missing map counts as well.
    int reads = 0;
    std::shared_ptr<I32Dict> GetI32Dict(int32_t id) override {
        ++reads;
        auto it = maps.find(id);
        return it == maps.end() ? nullptr : it->second;
    }
};

// The resource type is part of the id, so tests name effects and sounds by small numbers and
// convert them here, for file names and pools alike.
int64_t Effect(int32_t id) { return QXLOp::GetResId(id, QXLResType::TemplateParticle); }
int64_t Sound(int32_t id) { return QXLOp::GetResId(id, QXLResType::Audio); }

// Sites are numbered from 0 in the order given: {1, 3} puts general 1 on site 0 and general 3 on
// site 1. An empty list gives an empty map, not a null one.
NewPlayerEmbattleSequenceResponse Formation(std::vector<int32_t> generals) {
    NewPlayerEmbattleSequenceResponse f;
    auto sites = std::make_shared<OrderedMap<int32_t, int32_t>>();
    int32_t site = 0;
    for (int32_t g : generals) sites->insert_or_assign(site++, g);
    f.set_General_site(sites);
    return f;
}

class CacheMgrTest : public BundleFixture {
  protected:
    void SetUp() override {
        // The base comes first: it creates the streaming folder the bundles below are written to
        // and sets the paths that Init() reads.
        BundleFixture::SetUp();
        QXLoader::Loader() = std::make_shared<QXLABSLoader>();
        // The fakes have to be registered before a test first uses the cache manager, which gets
        // its data through these services.
        QXServices::Instance().Regist<ICacheSources>(sources);
        QXServices::Instance().Regist<IConstData>(constants);
        // For id 5 the pieces join to {"name": "Effect5"}. Ids outside these two lists have no
        // file; the pinned set test uses sound 77 for that reason.
        for (int32_t e : {4, 5, 6, 9, 101})
            WriteTemplate(streaming, FileOf(Effect(e)),
                          R"({"name": "Effect)" + std::to_string(e) + R"("})");
        for (int32_t s : {7, 8}) WriteText(streaming, FileOf(Sound(s)), "sound");
        ASSERT_TRUE(Init());
    }
    // The pool of an effect: capacity, maximum and instances made in advance.
    static std::vector<int> PoolOf(int64_t rid) {
        auto pool = PoolMgr::GetPool(rid);
        // A missing pool gives an empty list, so a comparison with three numbers fails with a
        // readable message instead of crashing on a null pool.
        if (!pool) return {};
        return {pool->Capacity(), pool->MaxCapacity(), pool->PreloadCount()};
    }
    bool Holds(const std::shared_ptr<ABSTaskItem4>& record) {
        // The owner list is null once a record has been disposed, so it is tested before the loop.
        if (!record || !record->References()) return false;
        // Looks for the cache manager's own user among the live owners. That the record is loaded
        // would not be enough, since an unowned bundle can be unloaded at any time.
        for (const auto& r : *record->References())
            if (r && r.InstanceId() == CacheMgr::Instance().CacheUser().InstanceId()) return true;
        return false;
    }
    std::shared_ptr<FakeSources> sources = std::make_shared<FakeSources>();
    std::shared_ptr<FakeConstants> constants = std::make_shared<FakeConstants>();
};

TEST_F(CacheMgrTest, AFormationPoolsItsEffectsByUseAndHoldsEachSoundOnce) {
    sources->formation = Formation({1});
    sources->skills[1] = {10, 11};
    // Effect 5 is used by both skills and effect 6 by one. The pool is sized by use: capacity and
    // preload equal the count and the maximum is twice that, so 5 gets {2, 4, 2} and 6 gets {1, 2,
    // 1}. Sound 7 is also named twice but is held once, as a sound needs no copies.
    sources->effects[{1, 10}] = {5};
    sources->effects[{1, 11}] = {5, 6};
    sources->sounds[{1, 10}] = {7};
    sources->sounds[{1, 11}] = {7};
    auto& mgr = CacheMgr::Instance();
    mgr.Regist();
    // A second registration is ignored; otherwise the sources would be listened to twice and each
    // change handled twice.
    mgr.Regist();
    EXPECT_EQ(sources->listens, 1);
    EXPECT_EQ(mgr.EmbattleGeneralIds(), std::vector<int32_t>{1});
    EXPECT_EQ(PoolOf(Effect(5)), (std::vector<int>{2, 4, 2}));
    EXPECT_EQ(PoolOf(Effect(6)), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(mgr.LinkPoolIds(), (std::vector<int64_t>{Effect(5), Effect(6)}));

    ASSERT_TRUE(StepUntil([&] { return mgr.StaticObjs().size() == 1; }));
    auto sound = mgr.StaticObjs().at(Sound(7));
    EXPECT_TRUE(Holds(sound));
    // Forces the unloading of unused bundles: the sound survives because the cache user owns it,
    // not because it is recent.
    ABSMgr4::Instance().UnloadUnusedBundle(true);
    EXPECT_TRUE(ABSMgr4::Instance().LoadedAssetBundle().contains(FileOf(Sound(7))));
}

TEST_F(CacheMgrTest, AFormationChangeUnloadsDroppedPoolsResizesKeptOnesAndKeepsSounds) {
    sources->formation = Formation({1});
    sources->skills[1] = {10};
    sources->effects[{1, 10}] = {5, 6};
    sources->sounds[{1, 10}] = {7};
    auto& mgr = CacheMgr::Instance();
    mgr.Regist();
    // Waits until the pool of effect 5 really holds an instance. Without this, the later check for
    // an empty pool would pass even if nothing had been unloaded.
    ASSERT_TRUE(StepUntil([&] {
        auto five = PoolMgr::GetPool(Effect(5));
        return mgr.StaticObjs().size() == 1 && five && five->Cached() == 1;
    }));
    auto kept = PoolMgr::GetPool(Effect(6));
    auto dropped = PoolMgr::GetPool(Effect(5));

    // General 2 uses effect 6 twice and no sound at all.
    sources->skills[2] = {12, 13};
    // Effect 6 goes from one use to two, so its pool has to grow from 1 to 2. It must remain the
    // same pool object, as code holding it would otherwise be left with a stale one.
    sources->effects[{2, 12}] = {6};
    sources->effects[{2, 13}] = {6};
    mgr.UpdateEmbattle(Formation({2}), CacheMgr::PVE);
    EXPECT_EQ(mgr.LinkPoolIds(), std::vector<int64_t>{Effect(6)});
    EXPECT_EQ(PoolMgr::GetPool(Effect(6)), kept);
    EXPECT_EQ(kept->Capacity(), 2);
    EXPECT_EQ(mgr.StaticObjs().size(), 1u);  // a set without sounds keeps the held ones
    // The dropped pool is emptied over later frames, not within the call, so the test keeps its
    // own pointer and steps until nothing is cached.
    ASSERT_TRUE(StepUntil([&] { return dropped->Cached() == 0; }, 400));

    // A set with another sound lets the first go.
    auto seven = mgr.StaticObjs().at(Sound(7));
    sources->sounds[{2, 12}] = {8};
    mgr.UpdateEmbattle(Formation({2}), CacheMgr::PVE);
    // The old sound is released within the call, while the new one appears only after its bundle
    // has loaded. In between, neither is held.
    EXPECT_FALSE(mgr.StaticObjs().contains(Sound(7)));
    EXPECT_FALSE(Holds(seven));
    ASSERT_TRUE(StepUntil([&] { return mgr.StaticObjs().contains(Sound(8)); }));
}

TEST_F(CacheMgrTest, OnlyTheFormationsGeneralsLookAndSkillChangesRebuild) {
    sources->formation = Formation({1, 3});
    auto& mgr = CacheMgr::Instance();
    mgr.Regist();
    // Registration already queries the sources, so the comparisons start from here and not from 0.
    const int afterRegist = sources->queries;
    // The first two rows must not rebuild: general 99 is not in the formation, and attribute 35
    // does not affect which resources are needed. The other rows pair a general of the formation
    // with a skill, buffer or look attribute.
    struct Case {
        int32_t general;
        int32_t attribute;
        bool rebuilds;
    } cases[] = {
        {99, CacheMgr::Attr_fight_skill_ids, false}, {1, 35, false},
        {1, CacheMgr::Attr_fight_skill_ids, true},   {3, CacheMgr::Attr_image, true},
        {3, CacheMgr::Attr_solider_image, true},     {1, CacheMgr::Attr_fight_buffer_ids, true}};
    int queries = afterRegist;
    for (const auto& c : cases) {
        mgr.UpdateGeneralAttribute(c.general, c.attribute);
        EXPECT_EQ(sources->queries > queries, c.rebuilds) << c.general << " " << c.attribute;
        // The baseline moves along with each row, so a rebuild in one case can't pass for one in
        // the next.
        queries = sources->queries;
    }
    sources->limit = true;
    mgr.UpdateGeneralAttribute(1, CacheMgr::Attr_fight_skill_ids);
    // On low memory the formation is still remembered, though nothing is gathered for it: the ids
    // become {4} while the number of queries stays the same.
    mgr.UpdateEmbattle(Formation({4}), CacheMgr::PVE);
    EXPECT_EQ(sources->queries, queries);
    EXPECT_EQ(mgr.EmbattleGeneralIds(), std::vector<int32_t>{4});
}

TEST_F(CacheMgrTest, AFightReplayCountsEachResourceByItsFirstParticipant) {
    // Effect 9 is used three times by the first role and five times by the second. The first
    // participant to bring a resource fixes its count, so the pool gets 3, and neither the larger
    // 5 nor the sum 8.
    sources->effects[{1, 20}] = {9, 9, 9};
    sources->effects[{2, 22}] = {9, 9, 9, 9, 9};
    sources->effects[{3, 23}] = {4};
    sources->bufferIds[50] = {Effect(6), Effect(6)};
    auto response = std::make_shared<RpgFightResponse>();
    auto roles = std::make_shared<std::vector<std::shared_ptr<FightRoleData>>>();
    auto a = std::make_shared<FightRoleData>(1);
    a->set_MotionIds(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{20}));
    // Buffer 50 leads to effect 6 twice and so to a pool of 2. Buffer 51 is unknown to the sources
    // and adds nothing.
    a->set_Equipment_buff(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{50, 51}));
    auto b = std::make_shared<FightRoleData>(2);
    b->set_MotionIds(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{22}));
    roles->push_back(a);
    roles->push_back(b);
    response->set_FightRoleDataList(roles);
    auto friends =
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<FightFriendDataResponse>>>();
    auto f = std::make_shared<FightFriendDataResponse>();
    // For a friend the image takes the place of the general id: image 3 with motion 23 finds
    // effect 4.
    f->set_Image(3);
    f->set_Motion_id_list(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{23}));
    friends->insert_or_assign(1, f);
    response->set_AttackerFriend(friends);

    bool finished = false;
    CacheMgr::Instance().Cache(response, [&] { finished = true; });
    EXPECT_TRUE(finished);  // once the pools are set up, not when they are full
    EXPECT_EQ(PoolOf(Effect(9)), (std::vector<int>{3, 6, 3}));
    EXPECT_EQ(PoolOf(Effect(6)), (std::vector<int>{2, 4, 2}));
    EXPECT_EQ(PoolOf(Effect(4)), (std::vector<int>{1, 2, 1}));

    // On a device low on memory nothing is gathered and onFinish comes at once.
    const auto links = CacheMgr::Instance().LinkPoolIds();
    sources->limit = true;
    // Gives the first role an effect that has no pool yet, so a gathering that ran despite the
    // limit would show up as a new pool.
    sources->effects[{1, 20}] = {5};
    finished = false;
    CacheMgr::Instance().Cache(response, [&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_FALSE(PoolMgr::GetPool(Effect(5)));
    EXPECT_EQ(CacheMgr::Instance().LinkPoolIds(), links);
}

TEST_F(CacheMgrTest, FixedResourcesJoinEverySetAndAreReadOnce) {
    constants->maps[CacheMgr::FixedResConst] = std::make_shared<IConstData::I32Dict>(
        IConstData::I32Dict{{101, static_cast<int32_t>(QXLResType::TemplateParticle)}});
    auto& mgr = CacheMgr::Instance();
    mgr.Regist();
    EXPECT_EQ(PoolOf(Effect(101)), (std::vector<int>{1, 2, 1}));
    // An empty formation and a response without any lists both still yield the fixed effect. Three
    // sets are built in this test, yet the constants are read once because the result is kept.
    mgr.UpdateEmbattle(Formation({}), CacheMgr::PVE);
    mgr.Cache(std::make_shared<RpgFightResponse>(), nullptr);
    EXPECT_EQ(constants->reads, 1);
    EXPECT_EQ(mgr.LinkPoolIds(), std::vector<int64_t>{Effect(101)});
}

TEST_F(CacheMgrTest, APinnedSetIsHeldForGoodAndFinishesAlsoWhenABundleFails) {
    // Sound 77 has no bundle file. Its failure is logged but must still count as done, or the
    // finish callback would wait forever.
    auto set = std::make_shared<CacheMgr::ResSet>(CacheMgr::ResSet{
        {5, QXLResType::TemplateParticle}, {7, QXLResType::Audio}, {77, QXLResType::Audio}});
    int finished = 0;
    auto& mgr = CacheMgr::Instance();
    mgr.Cache(
        set, [&] { ++finished; }, 0);
    ASSERT_TRUE(StepUntil([&] { return finished == 1; }));
    EXPECT_TRUE(log->Contains(LogLevel::Error, std::to_string(Sound(77))));
    auto& bundles = ABSMgr4::Instance();
    for (int64_t rid : {Effect(5), Sound(7)}) {
        auto it = bundles.LoadedAssetBundle().find(FileOf(rid));
        ASSERT_NE(it, bundles.LoadedAssetBundle().end());
        EXPECT_TRUE(Holds(it->second));
    }
    bundles.UnloadUnusedBundle(true);
    // The two bundles that loaded survive the forced unloading, and the failed one leaves no entry
    // behind.
    EXPECT_EQ(bundles.LoadedAssetBundle().size(), 2u);

    // An empty set and a null set have nothing to wait for, and their callbacks are not called:
    // finished stays at 1. Callers must not rely on the callback to continue in these cases.
    mgr.Cache(
        std::make_shared<CacheMgr::ResSet>(), [&] { ++finished; }, 0);
    mgr.Cache(
        nullptr, [&] { ++finished; }, 0);
    // Leaves time for a late callback, so the count is not read too early.
    Checks(3);
    EXPECT_EQ(finished, 1);
}

TEST_F(CacheMgrTest, AResetForgetsTheFormationAndTheLinksButNotThePoolsOrSounds) {
    sources->formation = Formation({1});
    sources->skills[1] = {10};
    sources->effects[{1, 10}] = {5};
    sources->sounds[{1, 10}] = {7};
    auto& mgr = CacheMgr::Instance();
    mgr.Regist();
    ASSERT_TRUE(StepUntil([&] { return mgr.StaticObjs().size() == 1; }));
    // Cleared so that the one error message counted below is the one Debug() writes besides
    // returning its text.
    log->messages.clear();
    EXPECT_EQ(mgr.Debug(), "-->Pool =[" + std::to_string(Effect(5)) +
                               "]\n-----------------------------\n-->StaticObj =[" +
                               std::to_string(Sound(7)) + "]\n");
    EXPECT_EQ(log->Texts(LogLevel::Error).size(), 1u);

    // The reset forgets the registration without telling the sources: the single Unlisten counted
    // at the end comes from Unregist(). Pools and sounds are left alone, so what is already loaded
    // can be used again.
    mgr.OnSingletonReset();
    EXPECT_FALSE(mgr.IsRegisted());
    EXPECT_TRUE(mgr.EmbattleGeneralIds().empty());
    EXPECT_TRUE(mgr.LinkPoolIds().empty());
    EXPECT_TRUE(PoolMgr::GetPool(Effect(5)));
    EXPECT_EQ(mgr.StaticObjs().size(), 1u);
    // Registration works again after a reset and listens a second time, which also brings the
    // formation back.
    mgr.Regist();
    EXPECT_EQ(sources->listens, 2);
    mgr.Unregist();
    EXPECT_EQ(sources->unlistens, 1);
    EXPECT_FALSE(mgr.IsRegisted());
}

}  // namespace
}  // namespace qx::bundletest
