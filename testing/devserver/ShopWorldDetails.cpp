// The dev world's player details (the generals or heirs of another player) and the recharge shop
// activity's quests.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/ActivityQuestMsgResponse.h"
#include "protocol/ActivityQuestRequest.h"
#include "protocol/ActivityQuestResponse.h"
#include "protocol/QueryPlayerDetailRequest.h"
#include "protocol/QueryPlayerDetailResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "testing/devserver/ShopWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr const char* kNoDetails = "That player's details are not shown.";
constexpr const char* kNotClaimable = "That reward cannot be claimed.";
constexpr const char* kQuestsNotServed = "Those quests are not served here.";
// The first two are request types, and kClaim is also the answer's type; kClaimable is a quest
// state.
constexpr int8_t kListQuests = 0, kClaim = 1, kClaimable = 2;
// Whose generals and whose heirs a player without details of his own shows.
constexpr int32_t kGeneralsDetailsUser = 5151, kChildrenDetailsUser = 5150;
// The player attribute of a character card's portrait.
constexpr int16_t kPortraitAttribute = 154;
}  // namespace

// Keys are user id and general type, with 1 for heirs. There is no entry for the heirs of 5151, so
// that request goes on to the player finder like one for an unlisted player.
void ShopWorld::LoadDetails() {
    struct File {
        const char* name;
        int32_t user;
        int8_t generalType;
    };
    for (const auto& f :
         {File{"shop_details_5150.json", 5150, 0}, File{"shop_details_5150_children.json", 5150, 1},
          File{"shop_details_5151.json", 5151, 0}}) {
        auto details = std::make_shared<msg::QueryPlayerDetailResponse>();
        ReadWorldFile(f.name, *details);
        details_[{f.user, f.generalType}] = details;
    }
    rechargeActivity_ = std::make_shared<msg::ActivityQuestResponse>();
    ReadWorldFile("shop_recharge_activity.json", *rechargeActivity_);
}

// Looks for the player's own stored details first, then for a player the finder knows, and
// otherwise warns. Takes lock_ itself, so the caller must not hold it, and findPlayer_ runs under
// it and must not call back into anything that locks it.
bool ShopWorld::OnPlayerDetails(const msg::QueryPlayerDetailRequest& asked, const Reply& reply) {
    std::unique_lock g(lock_);
    // Any general type other than 1 is answered as generals.
    const int8_t kind = asked.get_GeneralType() == 1 ? 1 : 0;
    auto found = details_.find({asked.get_User_id(), kind});
    std::shared_ptr<msg::QueryPlayerDetailResponse> shown;
    if (found != details_.end()) {
        shown = found->second;
    } else if (const auto other = findPlayer_ ? findPlayer_(asked.get_User_id()) : std::nullopt) {
        // Another server's player shows the stranger's generals or heirs under his own name.
        auto stranger =
            details_.find({kind == 1 ? kChildrenDetailsUser : kGeneralsDetailsUser, kind});
        if (stranger != details_.end()) {
            // A deep copy is needed because the name, power and portrait are overwritten below;
            // without it the stored details of 5150 or 5151 would keep the other player's data.
            shown = stranger->second->DeepCopy();
            shown->set_User_id(asked.get_User_id());
            shown->set_UserName(other->name);
            shown->set_Icon(other->portrait);
            shown->set_Fighting_long(other->power);
            // His rank and office as his profile names them.
            if (const auto profile = strangerProfile()) {
                // With no profile loaded, the rank and office of the stored details stay.
                shown->set_NobilityName(profile->get_NobilityName());
                shown->set_Official_icon(profile->get_Official_icon());
            }
            // His character card shows his own portrait, not the stranger's.
            if (const auto& attributes = shown->get_AttributeList())
                for (const auto& a : *attributes)
                    if (a && a->get_Attribute_id() == kPortraitAttribute)
                        a->set_Attribute_value(other->portrait);
        }
    }
    if (!shown) {
        g.unlock();
        reply({WarningRecord(kNoDetails)});
        return true;
    }
    const std::string bytes = RecordBytes(*shown);
    g.unlock();
    reply({{kDetailAnswer, bytes}});
    return true;
}

// Keeps only the list request of its own quest type and claims of quests it still holds; the rest
// goes to quests_. The role is not checked here, only handed on.
bool ShopWorld::OnRechargeActivity(const std::string& role, const ParsedRequest& request,
                                   const Reply& reply) {
    auto asked = ReadRequest<msg::ActivityQuestRequest>(request);
    if (!asked) return false;
    std::unique_lock g(lock_);
    auto& quests = *rechargeActivity_->get_ActivityQuestMsgList();
    // Searched before the request type is known, but used only for a claim. A claim is matched by
    // quest id alone; its quest type is not looked at.
    const auto mine = std::find_if(quests.begin(), quests.end(), [&](const auto& q) {
        return q->get_QuestID() == asked->get_QuestID();
    });
    if (asked->get_ReqType() == kListQuests && asked->get_QuestType() == kRechargeActivityQuests) {
        const std::string bytes = RecordBytes(*rechargeActivity_);
        g.unlock();
        reply({{kQuestAnswer, bytes}});
        return true;
    }
    if (asked->get_ReqType() == kClaim && mine != quests.end()) {
        if ((*mine)->get_QuestState() != kClaimable) {
            g.unlock();
            reply({WarningRecord(kNotClaimable)});
            return true;
        }
        // Erasing is what makes a claim work only once. A repeated claim no longer finds the
        // quest, so it is passed on below instead of being refused here as not claimable. The
        // iterator is invalid from here on, so the answer takes the id from the request.
        quests.erase(mine);
        msg::ActivityQuestResponse claimed;
        claimed.set_RespType(kClaim);
        claimed.set_QuestID(asked->get_QuestID());
        g.unlock();
        reply({{kQuestAnswer, RecordBytes(claimed)}});
        return true;
    }
    // Released before the other world runs, so its work and its reply never happen under this
    // world's lock.
    g.unlock();
    // The other world's result is returned as it is, so a request it does not handle is reported
    // as unhandled; the warning below is only for a shop built without such a world.
    if (quests_) return quests_->OnRequest(role, request, reply);
    reply({WarningRecord(kQuestsNotServed)});
    return true;
}

}  // namespace qx::devserver
