// The rows of several steps, fed with records decoded along the real response path.
#include <gtest/gtest.h>

#include "StepFixture.h"
#include "protocol/NewPlayerEmbattleResponse.h"
#include "protocol/PlayerCityRequest.h"
#include "state/embattle/EmbattleMgr.h"

namespace qx::dispatch::steptest {
namespace {

EmbattleRecord Formation(int32_t type, int32_t sequence) {
    auto r = std::make_shared<msg::NewPlayerEmbattleSequenceResponse>();
    r->set_Embattle_type(type);
    r->set_Sequence_id(sequence);
    r->set_General_site(std::make_shared<OrderedMap<int32_t, int32_t>>());
    return r;
}

using EmbattleRoute = StepFixture;

TEST_F(EmbattleRoute, SequenceFillsTheStoreAndAsksForTheCity) {
    struct Case {
        const char* what;
        int8_t type;
        std::vector<EmbattleRecord> sequence;
        EmbattleRecord single;
        std::vector<std::pair<int32_t, int32_t>> held;  // formation type -> sequence id
        bool asksForCity;
    };
    const std::vector<Case> cases = {
        {"sequence and single",
         0,
         {Formation(1, 5), Formation(42, 6)},
         Formation(1, 7),
         {{1, 7}, {42, 6}},
         true},
        {"single only", 0, {}, Formation(3, 8), {{3, 8}}, false},
        {"another answer type", 2, {Formation(4, 9)}, Formation(5, 9), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmbattleMgr::Instance().Clear(false);
        msg::NewPlayerEmbattleResponse record(c.type);
        if (!c.sequence.empty())
            record.set_Sequence(std::make_shared<std::vector<EmbattleRecord>>(c.sequence));
        if (c.single) record.set_Embattle(c.single);
        Route<msg::NewPlayerEmbattleResponse>(251, record);
        for (const auto& [type, sequence] : c.held) {
            ASSERT_NE(EmbattleMgr::Instance().Get(type), nullptr) << type;
            EXPECT_EQ(EmbattleMgr::Instance().Get(type)->get_Sequence_id(), sequence);
        }
        if (c.held.empty()) {
            EXPECT_EQ(EmbattleMgr::Instance().Get(5), nullptr);
        }
        const auto sent = Sent();
        if (!c.asksForCity) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].type, 24);
        const auto city = Body<msg::PlayerCityRequest>(sent[0]);
        EXPECT_EQ(city.get_ReqType(), 0);
        EXPECT_EQ(city.get_ConstructType(), 0);
    }
}

TEST_F(EmbattleRoute, ResponseWithoutRecordFails) {
    EXPECT_THROW(RouteNone(251), NullReferenceException);
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace qx::dispatch::steptest
