// The generals' order puts the members of the cached battle formation first, as the formation
// store holds it after the server's formation list.
#include <gtest/gtest.h>

#include "ResponseFeed.h"
#include "protocol/NewPlayerEmbattleResponse.h"
#include "protocol/NewPlayerEmbattleSequenceResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "state/embattle/EmbattleMgr.h"
#include "state/generals/GeneralFormations.h"
#include "state/generals/GeneralMgr.h"
#include "state/generals/GeneralSeams.h"

namespace qx {
namespace {
namespace msg = com::tolvo::messages;

// Compares one pair of generals before and after a formation list reaches the formation store, to
// show that membership outranks fighting power, and only when the caller asks for the formation
// order. The list is encoded, decoded and handed to the store as a server reply would be. The
// first comparison has to stay ahead of the Update call, because it relies on nothing being
// cached.
TEST(GeneralFormationsTest, MembersOfTheBattleFormationComeFirstOnceTheServerSentIt) {
    feed::UseContentResponseTypes();
    state::RegisterGeneralFormations();
    msg::QX8_GeneralResponse member, stronger;
    member.set_General_id(7);
    stronger.set_General_id(8);
    stronger.set_General_fighting_capacity_long(1000);
    EXPECT_EQ(GeneralMgr::Sort(member, stronger, true), 1) << "no formation cached yet";

    auto site = std::make_shared<OrderedMap<int32_t, int32_t>>();
    // General 7, the one without a power of its own, is placed in the formation, so the later -1
    // cannot come from power, where 8 leads with 1000.
    site->insert_or_assign(1, 7);
    auto formation = std::make_shared<msg::NewPlayerEmbattleSequenceResponse>();
    formation->set_Embattle_type(IGeneralFormations::PVE);
    formation->set_General_site(site);
    msg::NewPlayerEmbattleResponse list(0);
    list.set_Sequence(
        std::make_shared<std::vector<std::shared_ptr<msg::NewPlayerEmbattleSequenceResponse>>>(
            std::vector{formation}));
    auto decoded = feed::Decode(251, list);
    ASSERT_TRUE(decoded);
    EmbattleMgr::Instance().Update(*decoded);

    EXPECT_EQ(GeneralMgr::Sort(member, stronger, true), -1);
    EXPECT_EQ(GeneralMgr::Sort(member, stronger, false), 1) << "the plain order ignores formations";
}

}  // namespace
}  // namespace qx
