// Rules that the battle and campaign records carry beyond plain data.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "protocol/ChildFamousGeneral.h"
#include "protocol/FamousGeneral.h"
#include "protocol/FightActionResponse.h"
#include "protocol/FightFriendDataResponse.h"
#include "protocol/HarmTargetResponse.h"
#include "protocol/QX8_AwardBoxRensponse.h"
#include "protocol/QX8_FormationAllResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX9_MapLevelBackground.h"
#include "protocol/QX9_MapLevelItem.h"
#include "protocol/QX9_MapLevelNode.h"
#include "protocol/RpgFightResponse.h"
#include "protocol/battle/FightLog.h"
#include "protocol/battle/FightRecordRules.h"
#include "thrift/Protocol.h"

namespace {

using namespace com::tolvo::messages;
using namespace qx::protocol;

template <class T>
std::shared_ptr<std::vector<std::shared_ptr<T>>> ListOf(std::vector<std::shared_ptr<T>> items) {
    // Wraps the items in the shared list of shared pointers that the setters below take. The
    // elements stay shared, so a test can still change one after handing it over.
    return std::make_shared<std::vector<std::shared_ptr<T>>>(std::move(items));
}

TEST(BattleRules, UnitHitPointsPreferTheSetSixtyFourBitTwin) {
    FightFriendDataResponse unit(1, std::string("a"), 0, 700, 0, 0, 0, 0);
    EXPECT_EQ(UnitHp(unit), 0);
    // The 700 comes from the constructor's 32-bit argument, used because no 64-bit value has been
    // set yet.
    EXPECT_EQ(UnitMaxHp(unit), 700);
    unit.set_Hp(40);
    EXPECT_EQ(UnitHp(unit), 40);
    // The low 32 bits of this value are all zero, so cutting it to 32 bits would give 0 and fail
    // the check.
    unit.set_Hp_long(int64_t{6} << 32);
    unit.set_MaxHp_long(0);  // set, so it wins even at 0
    EXPECT_EQ(UnitHp(unit), int64_t{6} << 32);
    EXPECT_EQ(UnitMaxHp(unit), 0);
}

TEST(BattleRules, HarmFloatingTextKinds) {
    EXPECT_EQ(HpChangeFloatKind(1), 101);
    EXPECT_EQ(HpChangeFloatKind(18), 705);
    // Not every change has a floating text: 11 has none, and neither does a dander change of 0
    // below. Callers must handle the empty optional.
    EXPECT_EQ(HpChangeFloatKind(11), std::nullopt);
    EXPECT_EQ(DefenseFloatKind(3), 203);
    EXPECT_EQ(DanderChangeFloatKind(0), std::nullopt);
    EXPECT_EQ(DanderChangeFloatKind(-5), 111);
    EXPECT_EQ(DanderChangeFloatKind(5), 113);
    HarmTargetResponse harm(1);
    EXPECT_FALSE(HarmChangesHp(harm));
    harm.set_DamageHp(-3);  // the 32-bit twin alone still counts
    EXPECT_TRUE(HarmChangesHp(harm));
}

TEST(BattleRules, ActionLogPrefersTheCurrentLanguage) {
    FightActionResponse action(5);
    // With neither a list nor a map set the answer is null, so callers must test it before reading
    // lines.
    EXPECT_EQ(ActionLogLines(action, "en"), nullptr);
    auto plain = std::make_shared<std::vector<std::string>>(1, "plain");
    action.set_Fight_log_list(plain);
    EXPECT_EQ(ActionLogLines(action, "en"), plain);
    auto byLanguage =
        std::make_shared<qx::OrderedMap<std::string, std::shared_ptr<std::vector<std::string>>>>();
    auto french = std::make_shared<std::vector<std::string>>(1, "coup");
    (*byLanguage)["fr"] = french;
    action.set_Fight_log_map(byLanguage);
    EXPECT_EQ(ActionLogLines(action, "fr"), french);
    // The map holds only fr, so en falls back to the plain list. The comparison is by pointer,
    // which means the stored list itself is returned and not a copy.
    EXPECT_EQ(ActionLogLines(action, "en"), plain);
}

TEST(BattleRules, FormationBonusTextDropsEmptyLines) {
    QX8_FormationAllResponse response(0);
    EXPECT_TRUE(FormationBonusLines(response).empty());
    // Breaks at the start, in the middle and at the end would each give an empty line in a plain
    // split; just the two lines with text remain.
    response.set_AttributesStr(std::string("\nattack +5\n\ndefence +3\n"));
    EXPECT_EQ(FormationBonusLines(response), (std::vector<std::string>{"attack +5", "defence +3"}));
}

TEST(BattleRules, FamousGeneralCompletesWithAllStarsAndBoxesClaimed) {
    auto stage = [](int32_t stars) {
        return std::make_shared<ChildFamousGeneral>(1, 2, std::string("s"), 0, 2, stars);
    };
    auto box = [](int8_t state) {
        return std::make_shared<QX8_AwardBoxRensponse>(1, 0, std::string("b"), state);
    };
    FamousGeneral general(1, std::string("g"), std::string("d"), 0);
    general.set_ChildFamousGeneralList(
        ListOf<ChildFamousGeneral>({stage(3), stage(3), stage(3), stage(3), stage(2)}));
    // Four stages with 3 stars and one with 2 make 14, one short of the 15 that five full stages
    // give.
    EXPECT_EQ(FamousGeneralStars(general), 14);
    EXPECT_FALSE(IsFamousGeneralCompleted(general));
    general.get_ChildFamousGeneralList()->back()->set_Star_nun(3);
    // With no box list set, full stars are enough. Once boxes exist, each must be in state 2 as
    // well, so the single box in state 1 blocks completion below.
    EXPECT_TRUE(IsFamousGeneralCompleted(general));
    general.set_AwardBoxList(ListOf<QX8_AwardBoxRensponse>({box(2), box(1)}));
    EXPECT_FALSE(IsFamousGeneralCompleted(general));
    general.get_AwardBoxList()->back()->set_State(2);
    EXPECT_TRUE(IsFamousGeneralCompleted(general));
}

TEST(BattleRules, DefeatAdviceNamesTheWeakestGeneralLastAmongEquals) {
    auto general = [](int32_t id, int64_t capacity) {
        auto g = std::make_shared<QX8_GeneralResponse>(id, id, std::string("g"));
        g->set_General_fighting_capacity_long(capacity);
        return g;
    };
    EXPECT_EQ(AdvisedGeneral({}), nullptr);
    // Generals 2 and 3 tie at 300 and the later one wins, so the scan must replace its choice on
    // equal values and not only on smaller ones.
    auto advised = AdvisedGeneral({general(1, 500), general(2, 300), general(3, 300)});
    ASSERT_TRUE(advised);
    EXPECT_EQ(advised->get_General_id(), 3);
    // Empty entries anywhere in the list are skipped, and a list of them alone advises nobody.
    advised = AdvisedGeneral({nullptr, general(4, 900), nullptr, general(5, 200), nullptr});
    ASSERT_TRUE(advised);
    EXPECT_EQ(advised->get_General_id(), 5);
    EXPECT_EQ(AdvisedGeneral({nullptr, nullptr}), nullptr);
    EXPECT_EQ(AdviceGotoCommand("[{\"id\":{0},\"again\":{0}}]", 1203),
              "[{\"id\":1203,\"again\":1203}]");
    // A command without the placeholder comes back unchanged.
    EXPECT_EQ(AdviceGotoCommand("none", 1), "none");
}

TEST(BattleRules, MainLevelPagesAndSweepMode) {
    using Points = std::vector<std::shared_ptr<QX9_MapLevelItem>>;
    auto page = [](int8_t index, int32_t image) {
        auto background = std::make_shared<QX9_MapLevelBackground>();
        background->set_BgIndex(index);
        background->set_ImgID(image);
        return background;
    };
    auto point = [](const char* cmd) {
        auto item = std::make_shared<QX9_MapLevelItem>();
        item->set_GotoCmd(std::string(cmd));
        return item;
    };
    QX9_MapLevelNode node;
    EXPECT_TRUE(MapLevelPages(node).empty());
    auto levels = std::make_shared<
        std::vector<std::pair<std::shared_ptr<QX9_MapLevelBackground>, std::shared_ptr<Points>>>>();
    levels->push_back({page(2, 20), std::make_shared<Points>(1, point("68005"))});
    levels->push_back({page(1, 10), std::make_shared<Points>(1, point("-9999"))});
    levels->push_back({page(1, 11), std::make_shared<Points>()});
    node.set_Levels(levels);
    // Pages are ordered by BgIndex, and equal indexes keep their given order: images 20, 10, 11
    // with indexes 2, 1, 1 come out as 10, 11, 20. An unstable sort could swap 10 and 11.
    auto pages = MapLevelPages(node);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].background->get_ImgID(), 10);
    EXPECT_EQ(pages[1].background->get_ImgID(), 11);
    EXPECT_EQ(pages[2].background->get_ImgID(), 20);
    EXPECT_FALSE(IsSweepMap(node));
    (*levels)[2].second->push_back(point("[{\"ui\":68013}]"));
    // The point was added through the list the node already holds, so no second set_Levels is
    // needed. A single matching command on any page is enough, even inside a JSON text.
    EXPECT_TRUE(IsSweepMap(node));
}

TEST(BattleRules, BossTalkOfAConquest) {
    auto talk = ParseMapLevelBossTalk(
        R"({"bossGeneralIcon": 1201, "bossGeneralTalk": "You shall not pass", "addVisitNum": 30})");
    ASSERT_TRUE(talk);
    EXPECT_EQ(talk->bossGeneralIcon, 1201);
    EXPECT_EQ(talk->bossGeneralTalk, "You shall not pass");
    EXPECT_EQ(talk->addVisitNum, 30);
    EXPECT_FALSE(ParseMapLevelBossTalk("not json"));
    EXPECT_FALSE(ParseMapLevelBossTalk("[1]"));
    // A number past its field's width is refused, never cut.
    EXPECT_FALSE(ParseMapLevelBossTalk(R"({"bossGeneralIcon": 1201, "addVisitNum": 300})"));
    EXPECT_FALSE(ParseMapLevelBossTalk(R"({"bossGeneralIcon": 3e9})"));
    // This is 4294967296 plus 1201, so cutting it to 32 bits would give the believable icon 1201.
    // The check must come before the narrowing.
    EXPECT_FALSE(ParseMapLevelBossTalk(R"({"bossGeneralIcon": 4294968497})"));
    auto partial = ParseMapLevelBossTalk(R"({"addVisitNum": 2})");
    ASSERT_TRUE(partial);
    // Keys that are absent leave their fields at 0 and do not refuse the text.
    EXPECT_EQ(partial->bossGeneralIcon, 0);
    EXPECT_EQ(partial->addVisitNum, 2);
}

std::string Gzip(const std::string& data, int level = Z_BEST_COMPRESSION) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own
    // wrapper.
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
              Z_OK);
    // The bound depends on the settings above, so it is asked for after the init. A buffer this
    // large lets one deflate call with Z_FINISH complete the stream.
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // The bound is usually too generous; leftover zero bytes would count as data after the stream,
    // which the decoder refuses.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(BattleRules, FightLogInflatesToAReplay) {
    RpgFightResponse stored(0);
    stored.set_Scene(42);
    auto actions = std::make_shared<std::vector<std::shared_ptr<FightActionResponse>>>();
    for (int i = 1; i <= 300; ++i) {  // more than one inflate chunk
        auto action = std::make_shared<FightActionResponse>(6);
        action->set_Action_id(i);
        action->set_SkillName(std::string("skill of action ") + std::to_string(i));
        actions->push_back(action);
    }
    stored.set_FightActionList(actions);
    const std::string plain = qx::thrift::Serialize(stored);
    const std::string body = Gzip(plain);

    auto replay = DecodeFightLog(body);
    ASSERT_TRUE(replay);
    // The record was stored with RespType 0, so the decoder itself turns the result into a replay
    // by setting 5.
    EXPECT_EQ(replay->get_RespType(), 5);
    EXPECT_EQ(replay->get_Scene(), 42);
    ASSERT_EQ(replay->get_FightActionList()->size(), 300u);
    EXPECT_EQ(replay->get_FightActionList()->back()->get_Action_id(), 300);

    EXPECT_EQ(DecodeFightLog(""), nullptr);
    EXPECT_EQ(DecodeFightLog(plain), nullptr) << "a plain record is not a gzip stream";
    EXPECT_EQ(DecodeFightLog(body.substr(0, body.size() / 2)), nullptr) << "truncated";
    // The gzip layer is whole here, so the refusal has to come from decoding the record and not
    // from inflating.
    EXPECT_EQ(DecodeFightLog(Gzip(std::string("\x0b\x00\x01", 3))), nullptr)
        << "not a battle record";
}

TEST(BattleRules, FightLogRefusesAnOversizedStream) {
    // One byte over the cap is the smallest size that must fail. The zeros compress to very
    // little, so the limit has to be applied to the inflated size and not to the body.
    const std::string huge(kMaxFightLogBytes + 1, '\0');
    EXPECT_EQ(DecodeFightLog(Gzip(huge, Z_BEST_SPEED)), nullptr);
}

// The caller logs why a body was refused; a body it takes leaves the reason alone.
TEST(BattleRules, FightLogSaysWhyItRefusesABody) {
    const std::string body = Gzip(qx::thrift::Serialize(RpgFightResponse(0)));
    struct Case {
        const char* what;
        std::string body;
        const char* reason;
    };
    // Each reason is a fragment to be found in the message, not the whole text. Cutting 4 bytes
    // removes half of the 8-byte gzip trailer, so the stream never finishes. A second stream is
    // refused like any other trailing bytes, although gzip itself allows streams to be joined.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"cut short", body.substr(0, body.size() - 4), "ends before"},
        {"no gzip stream", "plain bytes", "no whole gzip stream"},
        {"past the cap", Gzip(std::string(kMaxFightLogBytes + 1, '\0'), Z_BEST_SPEED), "larger"},
        {"no battle record", Gzip(std::string("\x0b\x00\x01", 3)), "does not decode"},
        {"bytes after the stream", body + "tail", "4 bytes follow the gzip stream"},
        {"a second stream after it", body + body, "follow the gzip stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_EQ(DecodeFightLog(c.body, &why), nullptr);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    std::string why = "untouched";
    EXPECT_TRUE(DecodeFightLog(body, &why));
    EXPECT_EQ(why, "untouched");
}

}  // namespace
