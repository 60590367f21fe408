// The dev server's gear world: the bag and technique lists it answers with, the warning for what
// it does not model, the dragon soul fed from the captain's bag and the mount pushes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Formation.h"
#include "protocol/QX8_ArtificeRequest.h"
#include "protocol/QX8_ArtificeResponse.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_FormationAllResponse.h"
#include "protocol/QX8_FormationRequset.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_LoongSoulRequest.h"
#include "protocol/QX8_LoongSoulResponse.h"
#include "protocol/QX8_LoongSoulTraitResponse.h"
#include "protocol/QX8_MountsAllResponse.h"
#include "protocol/QX8_MountsRequest.h"
#include "protocol/QX8_MountsSkinResponse.h"
#include "protocol/QX8_NobilityAllResponse.h"
#include "protocol/QX8_NobilityRequest.h"
#include "protocol/QX8_NobilityResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_WuQiAllResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiIndexResponse.h"
#include "protocol/QX8_WuQiRequest.h"
#include "protocol/RenownInfo.h"
#include "protocol/WarningResponse.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/GearWorld.h"
#include "testing/devserver/GeneralsWorld.h"
#include "thrift/Protocol.h"

namespace qx::devserver {
namespace {

namespace msg = com::tolvo::messages;

using Records = std::vector<std::pair<int16_t, std::string>>;

// Sends one request as the role Captain, with the body serialized as it would travel, and returns
// the records handed to the callback. The result stays empty if the callback does not run; read,
// when given, receives the return value of OnRequest.
Records Ask(GearWorld& world, int16_t type, const thrift::Record& request, bool* read = nullptr) {
    ParsedRequest parsed;
    parsed.type = type;
    parsed.body = thrift::Serialize(request);
    Records got;
    const bool ok = world.OnRequest("Captain", parsed, [&](const Records& r) { got = r; });
    if (read) *read = ok;
    return got;
}

// The bytes do not say which record they hold, so T has to be chosen from the record number that
// came with them.
template <class T>
T Body(const std::string& bytes) {
    T record;
    thrift::Deserialize(record, bytes.data(), bytes.size());
    return record;
}

// The first bag listing is the baseline. One world takes the whole run of refused requests, and
// the listing is asked for again at the end to show that none of them added or removed an entry.
TEST(GearWorldTest, ListsTheSeededBagAndTechniquesAndRefusesTheRest) {
    GearWorld world;
    msg::QX8_WuQiRequest bag;
    // Kind 7 lists the bag; the same request is sent again at the end.
    bag.set_ReqType(7);
    auto answer = Ask(world, GearWorld::kEquipRequest, bag);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].first, GearWorld::kEquipResponse);
    auto list = Body<msg::QX8_WuQiAllResponse>(answer[0].second);
    EXPECT_EQ(list.get_RespType(), 7);
    ASSERT_TRUE(list.get_BagList());
    EXPECT_FALSE(list.get_BagList()->empty());
    for (const auto& e : *list.get_BagList()) EXPECT_TRUE(e->get_Detail()) << "every entry";

    msg::QX8_ArtificeRequest techniques;
    techniques.set_ReqType(0);
    answer = Ask(world, GearWorld::kTechniqueRequest, techniques);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].first, GearWorld::kTechniqueResponse);
    auto tree = Body<msg::QX8_ArtificeResponse>(answer[0].second);
    ASSERT_TRUE(tree.get_ArtificeList());
    EXPECT_EQ(tree.get_ArtificeList()->size(), 2u);

    // Two equipment kinds the world does not serve: they still get one answer, a warning, instead
    // of silence.
    for (int8_t kind : {10, 14}) {
        msg::QX8_WuQiRequest other;
        other.set_ReqType(kind);
        answer = Ask(world, GearWorld::kEquipRequest, other);
        ASSERT_EQ(answer.size(), 1u);
        // 27 is the record number of a warning, so the body is decoded as WarningResponse.
        EXPECT_EQ(answer[0].first, 27);
        EXPECT_EQ(Body<msg::WarningResponse>(answer[0].second).get_WarningContent(),
                  std::optional<std::string>(GearWorld::kNotServed));
    }
    // Gem requests that name no gem or socket of the role.
    struct Refusal {
        int8_t kind;
        int32_t instance, index;
        const char* warning;
    };
    // For kind 9, instances 0 and 5301 fail on the piece itself, while 5201 gets past that check
    // and fails on index 3. For kind 12, instance 11 with index 0 fails on the socket and instance
    // 10 with index 1 on the piece. The exact text is compared because the record number alone
    // would not tell the two reasons apart.
    for (const auto& r :
         {Refusal{9, 0, 1, "That piece is not in your bag."},
          Refusal{9, 5301, 1, "That piece is not in your bag."},
          Refusal{9, 5201, 3, GearWorld::kNoSocket}, Refusal{12, 11, 0, GearWorld::kNoSocket},
          Refusal{12, 10, 1, "That piece is not in your bag."}}) {
        msg::QX8_WuQiRequest gem;
        gem.set_ReqType(r.kind);
        gem.set_Instance_id(r.instance);
        gem.set_Index(r.index);
        answer = Ask(world, GearWorld::kEquipRequest, gem);
        ASSERT_EQ(answer.size(), 1u) << int(r.kind) << " " << r.instance;
        EXPECT_EQ(answer[0].first, 27);
        EXPECT_EQ(Body<msg::WarningResponse>(answer[0].second).get_WarningContent(),
                  std::optional<std::string>(r.warning))
            << int(r.kind) << " " << r.instance;
    }
    // The bag is as it was.
    answer = Ask(world, GearWorld::kEquipRequest, bag);
    // The sizes are compared, not the contents of the entries.
    EXPECT_EQ(Body<msg::QX8_WuQiAllResponse>(answer[0].second).get_BagList()->size(),
              list.get_BagList()->size());
}

// The steps build on one another in a single world: piece 5010 is taken off, the same request is
// repeated, and then the slots and the bag are read to see both ends of the move.
TEST(GearWorldTest, TakingOffMovesTheWornPieceToTheBagOnceAndListsTheSlotsAfter) {
    GearWorld world;
    msg::QX8_WuQiRequest off;
    off.set_ReqType(2);
    off.set_Instance_id(5010);
    auto answer = Ask(world, GearWorld::kEquipRequest, off);
    ASSERT_EQ(answer.size(), 1u);
    // Checked with ASSERT because the bytes are decoded as an equipment answer next.
    ASSERT_EQ(answer[0].first, GearWorld::kEquipResponse);
    auto taken = Body<msg::QX8_WuQiAllResponse>(answer[0].second);
    EXPECT_EQ(taken.get_RespType(), 2);
    ASSERT_TRUE(taken.get_BagResponse());
    EXPECT_EQ(taken.get_BagResponse()->get_Instance_id(), 5010);
    // Nothing is worn there any more: refused.
    answer = Ask(world, GearWorld::kEquipRequest, off);
    ASSERT_EQ(answer.size(), 1u);
    // The request is identical to the first, so the refusal shows that the first one cleared the
    // slot and that a repeat cannot put a second copy in the bag.
    EXPECT_EQ(answer[0].first, 27);

    msg::QX8_WuQiRequest slots;
    // Kind 0 lists the slots.
    slots.set_ReqType(0);
    answer = Ask(world, GearWorld::kEquipRequest, slots);
    auto list = Body<msg::QX8_WuQiAllResponse>(answer[0].second);
    ASSERT_TRUE(list.get_IndexList());
    // Empty slots are listed too: the count is eight although no slot holds a piece any more. It
    // also means that 5010 was the one piece worn at the start.
    EXPECT_EQ(list.get_IndexList()->size(), 8u);
    for (const auto& slot : *list.get_IndexList())
        EXPECT_FALSE(slot->get_Wuqi()) << slot->get_Index();
    msg::QX8_WuQiRequest bag;
    bag.set_ReqType(7);
    answer = Ask(world, GearWorld::kEquipRequest, bag);
    const auto after = Body<msg::QX8_WuQiAllResponse>(answer[0].second);
    ASSERT_TRUE(after.get_BagList());
    // Looking at the back of the list fixes the order as well: a piece taken off goes to the end
    // of the bag.
    EXPECT_EQ(after.get_BagList()->back()->get_Instance_id(), 5010) << "the piece is in the bag";
}

// The refusals share one world, so a request that wrongly added renown would show up in the
// reading at the end.
TEST(GearWorldTest, TechniqueRequestsTheWorldCannotServeAreRefusedAndChangeNothing) {
    GearWorld world;
    struct Refusal {
        int8_t kind;
        int32_t id, child, part;
        const char* warning;
    };
    // Kind 2 is refused because the renown of a new world is not full. Kind 3 lacks its material
    // for ids 1 and 2, but id 9 gets the not-served warning instead, as does kind 6 as a whole.
    for (const auto& r : {Refusal{2, 0, 0, 0, GearWorld::kRenownNotFull},
                          Refusal{3, 1, 11, 51001, GearWorld::kNoMaterial},
                          Refusal{3, 2, 21, 52001, GearWorld::kNoMaterial},
                          Refusal{3, 9, 11, 51002, GearWorld::kNotServed},
                          Refusal{4, 2, 0, 0, GearWorld::kNoMaterial},
                          Refusal{6, 0, 0, 0, GearWorld::kNotServed}}) {
        msg::QX8_ArtificeRequest ask;
        ask.set_ReqType(r.kind);
        ask.set_Id(r.id);
        ask.set_ChildId(r.child);
        ask.set_PartId(r.part);
        auto answer = Ask(world, GearWorld::kTechniqueRequest, ask);
        ASSERT_EQ(answer.size(), 1u) << int(r.kind) << " " << r.id;
        EXPECT_EQ(answer[0].first, 27);
        EXPECT_EQ(Body<msg::WarningResponse>(answer[0].second).get_WarningContent(),
                  std::optional<std::string>(r.warning))
            << int(r.kind) << " " << r.id;
    }
    // The renown is as it was.
    msg::QX8_ArtificeRequest renown;
    // Kind 1 reads the renown without changing it.
    renown.set_ReqType(1);
    auto answer = Ask(world, GearWorld::kTechniqueRequest, renown);
    ASSERT_EQ(answer.size(), 1u);
    const auto info = Body<msg::QX8_ArtificeResponse>(answer[0].second).get_RenownInfo();
    ASSERT_TRUE(info);
    // No reading was taken beforehand, so the starting values are written out: level 1 with no
    // experience.
    EXPECT_EQ(info->get_Level(), 1);
    EXPECT_EQ(info->get_Exp(), 0);
}

// Breaking down: the whole list or nothing, each entry's quality in money.
TEST(GearWorldTest, DecomposeDeletesTheListedEntriesOrRefusesTheWholeList) {
    struct Case {
        std::vector<int32_t> ids;
        bool served;
    };
    // The refused lists are an empty one, one that mixes a held entry with the unknown 9999, and
    // one that names 5001 twice, which would otherwise be paid for twice. The last list names two
    // different held entries and is served.
    for (const auto& c : {Case{{}, false}, Case{{5001, 9999}, false}, Case{{5001, 5001}, false},
                          Case{{5001, 5002}, true}}) {
        // A new world for each case, so both 5001 and 5002 are in the bag whenever a list is
        // tried.
        GearWorld world;
        msg::QX8_WuQiRequest r;
        r.set_ReqType(3);
        r.set_Decompose_list(std::make_shared<std::vector<int32_t>>(c.ids));
        auto answer = Ask(world, GearWorld::kEquipRequest, r);
        msg::QX8_WuQiRequest bag;
        bag.set_ReqType(7);
        // The bag is read after the request in both outcomes, since a refusal is judged by what is
        // left as much as by its warning.
        const auto after =
            Body<msg::QX8_WuQiAllResponse>(Ask(world, GearWorld::kEquipRequest, bag)[0].second);
        // Counts how many of the two entries remain, each match adding 1. If {5001, 9999} were
        // carried out halfway this would be 1 instead of 2.
        size_t left = 0;
        for (const auto& e : *after.get_BagList())
            left += e->get_Instance_id() == 5001 || e->get_Instance_id() == 5002;
        if (!c.served) {
            ASSERT_EQ(answer.size(), 1u);
            EXPECT_EQ(answer[0].first, 27);
            EXPECT_EQ(left, 2u) << "nothing is half broken down";
            continue;
        }
        // Reached by the served list alone: the deletion comes first and the money second.
        ASSERT_EQ(answer.size(), 2u);
        const auto deleted = Body<msg::QX8_WuQiAllResponse>(answer[0].second);
        EXPECT_EQ(deleted.get_RespType(), 3);
        ASSERT_TRUE(deleted.get_DeleteList());
        // The deleted ids come back in the order they were listed.
        EXPECT_EQ(*deleted.get_DeleteList(), (std::vector<int32_t>{5001, 5002}));
        EXPECT_EQ(answer[1].first, 38) << "the money after it";
        EXPECT_EQ(left, 0u);
    }
}

// Walks one world from its first rank to the last, then reads the state, collects the salary twice
// and finally tries to feed the soul. The order matters, because the top-rank checks rely on the
// loop having used up the promotions.
TEST(GearWorldTest, RanksRiseForTheirMoneyUpToTheLastAndTheSalaryPaysOnce) {
    GearWorld world;
    auto ask = [&](int8_t kind) {
        msg::QX8_NobilityRequest r;
        r.set_ReqType(kind);
        r.set_Id(0);
        return Ask(world, GearWorld::kNobilityRequest, r);
    };
    // Gives the text of a lone warning record and nullopt for other answers, so nullopt means the
    // request was not refused.
    auto warning = [](const Records& answer) {
        return answer.size() == 1 && answer[0].first == 27
                   ? Body<msg::WarningResponse>(answer[0].second).get_WarningContent()
                   : std::nullopt;
    };
    // Two promotions a rank: Knight, Baron, then Count, the last, whose promotion is refused.
    const int promotions = GearWorld::kRankExp * (GearWorld::kRankCount - 1);
    for (int i = 0; i < promotions; ++i) {
        auto answer = ask(1);
        // Two records also show that the starting money covers the whole climb, as a refusal would
        // be a single warning.
        ASSERT_EQ(answer.size(), 2u) << "the ranks, then the money: " << i;
        EXPECT_FALSE(warning(answer));
    }
    // One promotion more than the loop made, so the limit is met exactly here and not earlier.
    EXPECT_EQ(warning(ask(1)), std::optional<std::string>(GearWorld::kTopRank));
    auto info = ask(0);
    ASSERT_EQ(info.size(), 1u);
    const auto all = Body<msg::QX8_NobilityAllResponse>(info[0].second);
    ASSERT_TRUE(all.get_NobilityList());
    // Kind 0 reads the ranks; at the top just the current one is listed.
    ASSERT_EQ(all.get_NobilityList()->size(), 1u) << "no next rank after the last";
    EXPECT_EQ(all.get_NobilityList()->at(0)->get_Name(), std::optional<std::string>("Count"));
    EXPECT_FALSE(all.get_NobilityList()->at(0)->get_UpgradeList()) << "the last has no cost";

    // The same request is sent twice: the first pays, the second is refused and brings no money
    // record.
    EXPECT_EQ(ask(2).size(), 2u) << "paid: the state, then the money";
    EXPECT_EQ(warning(ask(2)), std::optional<std::string>(GearWorld::kSalaryPaid));

    // Without the captain's bag there is nothing to feed the dragon soul.
    msg::QX8_LoongSoulRequest feed;
    // This world was built without a GeneralsWorld, and feeding then ends in the ordinary no-soul
    // warning.
    feed.set_ReqType(1);
    feed.set_ListIds(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{5001}));
    EXPECT_EQ(warning(Ask(world, GearWorld::kSoulRequest, feed)),
              std::optional<std::string>(GearWorld::kNoSoul));
}

// A warning counts as a refusal when it is the sole record; an answer of several records gives
// nullopt even if one of them is a warning.
std::optional<std::string> Warning(const Records& answer) {
    return answer.size() == 1 && answer[0].first == 27
               ? Body<msg::WarningResponse>(answer[0].second).get_WarningContent()
               : std::nullopt;
}

// Feeding takes whole soul stacks of the listed items from the captain's bag (the generals'
// world's), each giving its item's experience per piece: the answer first, then each stack gone.
TEST(GearWorldTest, FeedingTheDragonSoulSpendsTheListedSoulStacksOfTheCaptainsBag) {
    // Declared before the gear world, which is given its address, so that it is destroyed after
    // it.
    GeneralsWorld generals;
    GearWorld world(&generals);
    // The captain starts with the world's two soul items, of generals he holds; set aside here so
    // the stacks below are the bag's only souls.
    std::vector<int32_t> seeded;
    generals.WithCaptainBag([&](msg::QX8_PlayerBagResponse& bag) {
        // The predicate runs once per stack, which lets it note the icon of each soul stack it
        // removes while other stacks stay.
        std::erase_if(*bag.get_PlayerBag(), [&](const std::shared_ptr<msg::QX8_BagResponse>& s) {
            const auto& d = s->get_ItemDetail();
            if (!d || d->get_SingleGoodsType() != GearWorld::kSoulGoods) return false;
            EXPECT_GT(d->get_Exp(), 0);
            seeded.push_back(d->get_IconID());
            return true;
        });
    });
    // Guards the setup: if the seeded souls change, this fails here instead of upsetting the sums
    // below.
    EXPECT_EQ(seeded, (std::vector<int32_t>{1001, 1002}));
    // The count belongs to the stack, the goods type and the experience per piece to the item
    // detail, so a stack is worth nums times exp.
    auto stack = [](int32_t instance, int32_t item, int32_t nums, int8_t goods, int32_t exp) {
        auto s =
            std::make_shared<msg::QX8_BagResponse>(instance, 90001, item, 1, nums, instance, 0, 0);
        auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
        detail->set_ItemId(item);
        detail->set_SingleGoodsType(goods);
        detail->set_Exp(exp);
        s->set_ItemDetail(detail);
        return s;
    };
    generals.WithCaptainBag([&](msg::QX8_PlayerBagResponse& bag) {
        // The two soul stacks are worth 2 x 30 = 60 and 1 x 45 = 45. The third has goods type 1
        // and would add 4 x 30 = 120 if it were wrongly counted.
        for (auto s : {stack(901, 5001, 2, GearWorld::kSoulGoods, 30),
                       stack(902, 5002, 1, GearWorld::kSoulGoods, 45), stack(903, 5003, 4, 1, 30)})
            bag.get_PlayerBag()->push_back(s);
    });
    auto feed = [&](std::vector<int32_t> ids) {
        msg::QX8_LoongSoulRequest r;
        r.set_ReqType(1);
        r.set_ListIds(std::make_shared<std::vector<int32_t>>(std::move(ids)));
        return Ask(world, GearWorld::kSoulRequest, r);
    };
    // 2 x 30 + 45: one level of 100 and 5 over; the stack of another goods type stays.
    const auto fed = feed({5001, 5002, 5003, 7777});
    // One soul answer and one record for each of the two stacks spent.
    ASSERT_EQ(fed.size(), 3u);
    ASSERT_EQ(fed[0].first, GearWorld::kSoulResponse);
    const auto soul = Body<msg::QX8_LoongSoulResponse>(fed[0].second);
    EXPECT_EQ(soul.get_RespType(), 1);
    EXPECT_EQ(soul.get_Level(), 1);
    EXPECT_EQ(soul.get_Exp(), 5);
    ASSERT_TRUE(soul.get_AttributeMap());
    std::vector<int32_t> gone;
    for (size_t i = 1; i < fed.size(); ++i) {
        // 310 is the item update record; a count of 0 tells the client that the stack is gone.
        ASSERT_EQ(fed[i].first, 310);
        const auto count = Body<msg::QX8_PlayerBagItemUpdateResponse>(fed[i].second);
        EXPECT_EQ(count.get_Nums(), 0);
        gone.push_back(count.get_Instance_id());
    }
    // These are instance ids, 901 and 902, where the request named items 5001 and 5002.
    EXPECT_EQ(gone, (std::vector<int32_t>{901, 902}));
    std::vector<int32_t> left;
    // The records above are what the client is told; this reads the bag itself to see that it
    // agrees.
    generals.WithCaptainBag([&](msg::QX8_PlayerBagResponse& bag) {
        for (const auto& s : *bag.get_PlayerBag()) left.push_back(s->get_InstanceID());
    });
    EXPECT_EQ(std::count(left.begin(), left.end(), 901) + std::count(left.begin(), left.end(), 902),
              0);
    EXPECT_EQ(std::count(left.begin(), left.end(), 903), 1);

    // Fed already, or nothing of the list: refused, the soul unchanged.
    EXPECT_EQ(Warning(feed({5001})), std::optional<std::string>(GearWorld::kNoSoul));
    EXPECT_EQ(Warning(feed({})), std::optional<std::string>(GearWorld::kNoSoul));
    msg::QX8_LoongSoulRequest state;
    // Kind 0 reads the soul without feeding it, and the experience is still the 5 left over from
    // 105.
    state.set_ReqType(0);
    const auto now = Ask(world, GearWorld::kSoulRequest, state);
    ASSERT_EQ(now.size(), 1u);
    const auto shown = Body<msg::QX8_LoongSoulResponse>(now[0].second);
    EXPECT_EQ(shown.get_Exp(), 5);
    // The panel's filter choices come with the state, each naming its button's picture.
    std::vector<int32_t> traits;
    ASSERT_TRUE(shown.get_TraitList());
    for (const auto& t : *shown.get_TraitList()) {
        traits.push_back(t->get_Trait());
        // Trait 9, for example, must carry the text potential-9.
        EXPECT_EQ(t->get_Desc().value_or(""), "potential-" + std::to_string(t->get_Trait()));
    }
    EXPECT_EQ(traits, (std::vector<int32_t>{9, 10, 11, 12, 13, 14}));
}

// Unlocking a skin pushes the new-skin tip's record after the answer and the money; reaching the
// last mount brings the cannon, pushed for its tip and listed with the skins from then on.
TEST(GearWorldTest, ANewSkinAndTheLastMountsCannonArePushedForTheirTips) {
    GearWorld world;
    auto ask = [&](int8_t kind, int32_t id) {
        msg::QX8_MountsRequest r;
        r.set_ReqType(kind);
        r.set_Mounts_id(id);
        return Ask(world, GearWorld::kMountRequest, r);
    };
    // Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    auto push = [](const std::pair<int16_t, std::string>& record) {
        EXPECT_EQ(record.first, GearWorld::kMountResponse);
        return Body<msg::QX8_MountsAllResponse>(record.second);
    };
    // Kind 3 unlocks the skin with the given id.
    const auto unlocked = ask(3, 3);
    ASSERT_EQ(unlocked.size(), 3u) << "the skin, the money, the push";
    const auto tip = push(unlocked[2]);
    // The push has the same record number as an ordinary mount answer, so the response type is
    // what tells them apart.
    EXPECT_EQ(tip.get_RespType(), GearWorld::kNewSkinPush);
    ASSERT_TRUE(tip.get_SkinResponse());
    EXPECT_EQ(tip.get_SkinResponse()->get_Mounts_skin_id(), 3);
    EXPECT_EQ(tip.get_SkinResponse()->get_Name(), std::optional<std::string>("Gold Barding"));

    std::vector<size_t> sizes;
    std::optional<msg::QX8_MountsAllResponse> cannon;
    // Each mount but the last takes kMountExp requests of kind 1, with the ids running upward from
    // 101. The answer sizes are collected so that the check after the loop covers the whole climb
    // at once.
    for (int32_t step = 0; step < GearWorld::kMountCount - 1; ++step)
        for (int32_t i = 0; i < GearWorld::kMountExp; ++i) {
            const auto answer = ask(1, 101 + step);
            sizes.push_back(answer.size());
            // A third record is the push; the sizes compared below prove that it came once, on the
            // final request.
            if (answer.size() == 3) cannon = push(answer[2]);
        }
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 2, 2, 2, 2, 3})) << "only the last mount's step";
    ASSERT_TRUE(cannon);
    EXPECT_EQ(cannon->get_RespType(), GearWorld::kNewCannonPush);
    ASSERT_TRUE(cannon->get_SkinResponse());
    EXPECT_EQ(cannon->get_SkinResponse()->get_Mounts_skin_id(), GearWorld::kCannonSkin);
    EXPECT_EQ(cannon->get_SkinResponse()->get_State(), 1) << "owned";
    // Kind 2 lists the skins, and the total of four includes the cannon.
    const auto list = ask(2, 0);
    ASSERT_EQ(list.size(), 1u);
    const auto skins = push(list[0]).get_SkinList();
    ASSERT_TRUE(skins);
    EXPECT_EQ(skins->size(), 4u);
    // The cannon can be put on like any owned skin.
    EXPECT_FALSE(Warning(ask(6, GearWorld::kCannonSkin)));
}

// Runs in one world from start to end: the team saved by the last table case is the one whose
// gains are checked later, and the money spent on training adds up until it is gone.
TEST(GearWorldTest, FormationsTrainForMoneyAndSaveOnlyUsableTeams) {
    GearWorld world;
    using Teams = OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>;
    auto ask = [&](int8_t kind, int32_t id, const std::shared_ptr<Teams>& teams = nullptr) {
        msg::QX8_FormationRequset r;
        r.set_ReqType(kind);
        r.set_Id(id);
        // Without teams the field stays unset, which is the case the table expects to be refused
        // as a bad team.
        if (teams) r.set_GenrealMap(teams);
        return Ask(world, GearWorld::kFormationRequest, r);
    };
    auto warning = [](const Records& answer) {
        return answer.size() == 1 && answer[0].first == 27
                   ? Body<msg::WarningResponse>(answer[0].second).get_WarningContent()
                   : std::optional<std::string>{};
    };
    auto team = [](const std::vector<int32_t>& ids) {
        return std::make_shared<std::vector<int32_t>>(ids);
    };
    struct Case {
        int8_t kind;
        int32_t id;
        std::shared_ptr<Teams> teams;
        std::optional<std::string> refused;
    };
    // Kind 2 trains and is refused for formations 3 and 9. Kind 5 saves teams and is refused
    // without a map, for a general named twice, for six members, and for a general placed in
    // formation 3. The last case is accepted: 1003 goes into formation 1, and an empty team for
    // formation 3 does no harm. It has to stay last and be saved, since the checks below expect
    // that team.
    for (const auto& c : std::vector<Case>{
             {2, 3, nullptr, GearWorld::kNoFormation},
             {2, 9, nullptr, GearWorld::kNoFormation},
             {4, 1, nullptr, GearWorld::kNotServed},
             {5, 1, nullptr, GearWorld::kBadTeam},
             {5, 1, std::make_shared<Teams>(Teams{{1, team({1001, 1001})}}), GearWorld::kBadTeam},
             {5, 1, std::make_shared<Teams>(Teams{{1, team({1, 2, 3, 4, 5, 6})}}),
              GearWorld::kBadTeam},
             {5, 1, std::make_shared<Teams>(Teams{{3, team({1001})}}), GearWorld::kNoFormation},
             {5, 1, std::make_shared<Teams>(Teams{{1, team({1003})}, {3, team({})}}),
              std::nullopt}})
        EXPECT_EQ(warning(ask(c.kind, c.id, c.teams)), c.refused) << int(c.kind) << ":" << c.id;
    // Three trainings complete the level: the formation, its generals' gains and the money.
    Records last;
    // The earlier answers are overwritten; just the one that completes the level is examined.
    for (int i = 0; i < GearWorld::kFormationExp; ++i) last = ask(2, 1);
    ASSERT_EQ(last.size(), 2u);
    const auto up = Body<msg::QX8_FormationAllResponse>(last[0].second);
    ASSERT_TRUE(up.get_FormationList() && up.get_FormationList()->size() == 1u);
    const auto& f = *up.get_FormationList()->front();
    // The level rises to 2 and the experience starts again from 0, while the star level stays at
    // 1.
    EXPECT_EQ((std::vector<int64_t>{f.get_Level(), f.get_FightExp(), f.get_StarLevel()}),
              (std::vector<int64_t>{2, 0, 1}));
    EXPECT_EQ(*f.get_BattleGeneralIdList(), (std::vector<int32_t>{1003})) << "the saved team";
    // One gain for the one general in the saved team.
    EXPECT_EQ(*up.get_BattleGeneralFightList_long(), (std::vector<int64_t>{50}));
    // The money runs out: 12000 buys 24 trainings in all.
    int trained = GearWorld::kFormationExp;
    while (!warning(ask(3, 2)) && trained < 100) ++trained;
    // The count starts at the three trainings already paid for, so 21 more must succeed on
    // formation 2 before the first refusal; the bound of 100 ends the loop if none comes. Reaching
    // exactly 24 also shows that the refused requests and the saved team cost nothing.
    EXPECT_EQ(trained, GearWorld::kStartMoney / GearWorld::kFormationCost);
    // Formation 1 is refused as well, since both formations are paid for from the same money.
    EXPECT_EQ(warning(ask(2, 1)), std::optional<std::string>(GearWorld::kNoMoney));
}

}  // namespace
}  // namespace qx::devserver
