// The dev world's profiles: the strength comparison of the captain against another player.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/CompareGeneralMsg.h"
#include "protocol/CompareMsg.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_CompareRequest.h"
#include "protocol/QX8_CompareResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_PlayerUpdateRequest.h"
#include "protocol/QueryPlayerDetailRequest.h"
#include "protocol/QueryPlayerDetailResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr const char* kNotCompared = "That general cannot be compared.";
constexpr const char* kCompareNotServed = "That comparison is not served here.";
constexpr const char* kNoCard = "You need a rename card.";
constexpr const char* kBadName = "That name cannot be used.";
constexpr const char* kSameName = "That is your name already.";
constexpr const char* kBadPortrait = "That portrait cannot be used.";
constexpr const char* kUpdateNotServed = "That player update is not served here.";
constexpr const char* kNoSuchPlayer = "There is no such player.";
constexpr const char* kDetailNotServed = "That player query is not served here.";
constexpr const char* kNothingMore = "That player shares nothing more.";
// Request kinds of the player query. kProfile is also written into the captain's answer as its
// response type.
constexpr int8_t kProfile = 1, kDetails = 0, kMore = 6;
constexpr int32_t kCaptainLevel = 60;
constexpr int8_t kRename = 1, kPortrait = 2;
constexpr size_t kLongestName = 12;
constexpr int32_t kCardInstance = 607, kCardCount = 2;
// The login road's stacks come without their item's detail; a server sends it with every stack.
struct StackGoods {
    int32_t itemId;
    const char* name;
    const char* description;
};
constexpr StackGoods kLoginStacks[] = {
    {20001, "Iron Helm", "A plain helm of hammered iron."},
    {20002, "War Banner", "A banner that rallies the troops."},
};

// Code points of a UTF-8 name; none when it holds a control character or a markup bracket.
std::optional<size_t> NameLength(const std::string& name) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the two bytes C3 A9
    // of an accented e count as one. An empty name gives 0, which is different from no result.
    size_t n = 0;
    // The bytes are read as unsigned: with a signed char, those from 0x80 up would be negative and
    // fail the control character test.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '[' || c == ']') return std::nullopt;
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

// The player attributes the updates change.
constexpr int16_t kIconAttribute = 154, kNameAttribute = 156;

// With text given, value is ignored. The text is written into the record before returning, so the
// pointer need not outlive the call.
std::pair<int16_t, std::string> Attribute(int16_t id, int32_t value, const std::string* text) {
    msg::UpdatePlayerAttributeResponse a(id);
    if (text)
        a.set_Attribute_str(*text);
    else
        a.set_Attribute_value(value);
    return {ShopWorld::kAttributePush, RecordBytes(a)};
}
// kPair serves both as the request kind and as the response type of a pair's answer; kChildren is
// a general type, not a request kind.
constexpr int8_t kSides = 0, kPair = 1, kChildren = 1;
// A general's fight power in this world: its potential in thousands, plus its id's last digits.
constexpr int64_t kPowerPerPotential = 1000;

using GeneralPtr = std::shared_ptr<msg::CompareGeneralMsg>;
using GeneralList = std::shared_ptr<std::vector<GeneralPtr>>;

// Returns null for a missing list as well as for an unknown id, so OnCompare needs one test for
// both.
GeneralPtr Find(const GeneralList& list, int32_t id) {
    if (list)
        for (const auto& g : *list)
            if (g && g->get_General_id() == id) return g;
    return nullptr;
}

// Each value goes out as a number and as text. Rows start without details; the fight power row
// switches them on afterwards.
std::shared_ptr<msg::CompareMsg> Row(const std::string& name, int64_t self, int64_t target) {
    auto row = std::make_shared<msg::CompareMsg>();
    row->set_CompareTapName(name);
    row->set_SelfValue(self);
    row->set_TargetValue(target);
    row->set_SelfDesc(std::to_string(self));
    row->set_TargetDesc(std::to_string(target));
    row->set_HasDetailsInfo(false);
    return row;
}

// A potential of 5 and id 1234 give 5 * 1000 + 34 = 5034. The 64-bit factor keeps the product from
// overflowing 32 bits.
int64_t Power(const msg::CompareGeneralMsg& g) {
    return g.get_General_potential() * kPowerPerPotential + g.get_General_id() % 100;
}
}  // namespace

// Sets the lookup that OnPlayerDetail falls back on for ids it does not know. Until this is
// called, such ids are refused.
void ShopWorld::FindPlayersThrough(PlayerFinder finder) {
    std::lock_guard g(lock_);
    findPlayer_ = std::move(finder);
}

// Meant to run once, after generals_ exists: another call would append the profiles and a rename
// card again.
void ShopWorld::LoadProfiles() {
    compare_ = std::make_shared<msg::QX8_CompareResponse>();
    ReadWorldFile("shop_compare.json", *compare_);
    compareChildren_ = std::make_shared<msg::QX8_CompareResponse>();
    ReadWorldFile("shop_compare_children.json", *compareChildren_);
    captainName_ = LoginRoad::kCaptainRole;
    for (const char* file : {"shop_profile_5150.json", "shop_profile_5151.json"}) {
        auto profile = std::make_shared<msg::QueryPlayerDetailResponse>();
        ReadWorldFile(file, *profile);
        profiles_.push_back(profile);
    }
    // The list is created when missing, because the code below and OnPlayerUpdate use it without a
    // check. The card's position is one past the current size, so with 3 stacks in the bag it gets
    // 4.
    generals_->WithCaptainBag([](msg::QX8_PlayerBagResponse& bag) {
        if (!bag.get_PlayerBag())
            bag.set_PlayerBag(
                std::make_shared<std::vector<std::shared_ptr<msg::QX8_BagResponse>>>());
        auto card = std::make_shared<msg::QX8_BagResponse>(
            kCardInstance, LoginRoad::kUserId, kRenameCard, 1, kCardCount,
            static_cast<int32_t>(bag.get_PlayerBag()->size()) + 1, 0, 0);
        // The card gets its detail here because it is not in kLoginStacks and the loop below would
        // leave it without one.
        auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
        detail->set_InstanceID(kCardInstance);
        detail->set_ItemId(kRenameCard);
        detail->set_GoodsName("Rename card");
        detail->set_IconID(kRenameCard);
        detail->set_Description("Changes your role name once.");
        card->set_ItemDetail(detail);
        bag.get_PlayerBag()->push_back(card);
        for (const auto& stack : *bag.get_PlayerBag()) {
            // A detail that is already there is kept, which also passes over the card just added.
            if (!stack || stack->get_ItemDetail()) continue;
            for (const auto& goods : kLoginStacks) {
                // A stack whose item is not in the table stays without a detail.
                if (goods.itemId != stack->get_ItemId()) continue;
                auto known = std::make_shared<msg::QX8_ItemDetailResponse>();
                known->set_InstanceID(stack->get_InstanceID());
                known->set_ItemId(goods.itemId);
                known->set_GoodsName(std::string(goods.name));
                // The item id doubles as the icon id, as it does for the card.
                known->set_IconID(goods.itemId);
                known->set_Description(std::string(goods.description));
                known->set_Trait(2);
                known->set_Type(1);
                known->set_GoodsType(1);
                stack->set_ItemDetail(known);
            }
        }
    });
}

// Returns a copy made under the lock, so a rename at the same time cannot disturb the caller.
std::string ShopWorld::CaptainName() {
    std::lock_guard g(lock_);
    return captainName_;
}

int32_t ShopWorld::CaptainIcon() {
    std::lock_guard g(lock_);
    return captainIcon_;
}

// Changes the captain's portrait or name. Branches fill either refusal or out, and one reply goes
// out at the end without the lock. Returns false when the request cannot be read.
bool ShopWorld::OnPlayerUpdate(const std::string& role, const ParsedRequest& request,
                               const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_PlayerUpdateRequest>(request);
    if (!asked) return false;
    std::unique_lock g(lock_);
    std::vector<std::pair<int16_t, std::string>> out;
    const char* refusal = nullptr;
    if (role != LoginRoad::kCaptainRole) {
        refusal = kUpdateNotServed;
    } else if (asked->get_ReqType() == kPortrait) {
        const int32_t icon = asked->get_Icon();
        // Zero, negative numbers and the portrait already in use are refused, so an accepted
        // update is always a change.
        if (icon <= 0 || icon == captainIcon_) {
            refusal = kBadPortrait;
        } else {
            captainIcon_ = icon;
            out.push_back(Attribute(kIconAttribute, icon, nullptr));
        }
    } else if (asked->get_ReqType() == kRename) {
        // A request without a name becomes an empty string, which the length check refuses.
        const std::string name = asked->get_UserName().value_or("");
        const auto length = NameLength(name);
        // The missing length is tested first because the later tests read its value. The limit
        // counts characters, not bytes: twelve three-byte characters pass although they take 36
        // bytes.
        if (!length || *length == 0 || *length > kLongestName)
            refusal = kBadName;
        else if (name == captainName_)
            refusal = kSameName;
        // The bag is opened after the name has passed, so a refused name costs no card.
        if (!refusal)
            generals_->WithCaptainBag([&](msg::QX8_PlayerBagResponse& whole) {
                auto& bag = *whole.get_PlayerBag();
                auto at = std::find_if(bag.begin(), bag.end(), [](const auto& s) {
                    return s && s->get_ItemId() == kRenameCard && s->get_Nums() > 0;
                });
                if (at == bag.end()) {
                    refusal = kNoCard;
                    return;
                }
                auto stack = *at;
                stack->set_Nums(stack->get_Nums() - 1);
                // Taken before the emptied stack is erased, so spending the last card still
                // reports a count of 0.
                msg::QX8_PlayerBagItemUpdateResponse count(stack->get_Index(), stack->get_Nums());
                count.set_Instance_id(stack->get_InstanceID());
                out.emplace_back(kBagCount, RecordBytes(count));
                if (stack->get_Nums() == 0) bag.erase(at);
            });
        // Tested again because the callback may have found no card.
        if (!refusal) {
            // Changed after the card is spent, so the name and the card count move together.
            captainName_ = name;
            out.push_back(Attribute(kNameAttribute, 0, &name));
        }
    } else {
        refusal = kUpdateNotServed;
    }
    g.unlock();
    // A refusal replaces whatever was gathered, so the client gets the warning alone.
    if (refusal) out = {WarningRecord(refusal)};
    reply(out);
    return true;
}

// Kind 0 sends both lists of generals, kind 1 compares one general from each. Returns false when
// the request cannot be read.
bool ShopWorld::OnCompare(const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_CompareRequest>(request);
    if (!asked) return false;
    std::unique_lock g(lock_);
    // General types other than kChildren use the ordinary lists. This refers to a member, so lock_
    // has to stay held while sides is in use.
    const auto& sides = asked->get_GeneralType() == kChildren ? compareChildren_ : compare_;
    if (asked->get_ReqType() == kSides) {
        const std::string bytes = RecordBytes(*sides);
        g.unlock();
        reply({{kCompareAnswer, bytes}});
        return true;
    }
    if (asked->get_ReqType() != kPair) {
        g.unlock();
        reply({WarningRecord(kCompareNotServed)});
        return true;
    }
    // The two ids are looked up in separate lists, so an id from the other player's list does not
    // count as one's own general.
    auto self = Find(sides->get_CompareGeneralMsgList(), asked->get_Self_general_id());
    auto target = Find(sides->get_TargetCompareGeneralMsgList(), asked->get_Target_general_id());
    if (!self || !target) {
        g.unlock();
        reply({WarningRecord(kNotCompared)});
        return true;
    }
    msg::QX8_CompareResponse answer;
    answer.set_RespType(kPair);
    auto rows = std::make_shared<std::vector<std::shared_ptr<msg::CompareMsg>>>();
    rows->push_back(
        Row("Potential", self->get_General_potential(), target->get_General_potential()));
    // Sent with details, a single line for each side made of the general's name and power. A
    // general without a name leaves the line starting with a space.
    auto power = Row("Fight power", Power(*self), Power(*target));
    power->set_HasDetailsInfo(true);
    power->set_SelfDetailsInfo(std::make_shared<std::vector<std::string>>(std::vector<std::string>{
        self->get_General_name().value_or("") + " " + std::to_string(Power(*self))}));
    power->set_TargetDetailsInfo(
        std::make_shared<std::vector<std::string>>(std::vector<std::string>{
            target->get_General_name().value_or("") + " " + std::to_string(Power(*target))}));
    rows->push_back(power);
    answer.set_CompareMsgList(rows);
    const std::string bytes = RecordBytes(answer);
    g.unlock();
    reply({{kCompareAnswer, bytes}});
    return true;
}

// The details and "More" are dealt with before the lock is taken; the profile is looked up under
// it. Returns false when the request cannot be read.
bool ShopWorld::OnPlayerDetail(const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QueryPlayerDetailRequest>(request);
    if (!asked) return false;
    if (asked->get_ReqType() == kDetails) return OnPlayerDetails(*asked, reply);
    // The profile's "More": this world's players keep nothing beyond their profile and details.
    if (asked->get_ReqType() == kMore) {
        reply({WarningRecord(kNothingMore)});
        return true;
    }
    std::unique_lock g(lock_);
    if (asked->get_ReqType() != kProfile) {
        g.unlock();
        reply({WarningRecord(kDetailNotServed)});
        return true;
    }
    std::shared_ptr<msg::QueryPlayerDetailResponse> found;
    // Built for each request from the current name and icon, so a rename or new portrait shows at
    // once.
    if (asked->get_User_id() == LoginRoad::kUserId) {
        found = std::make_shared<msg::QueryPlayerDetailResponse>(LoginRoad::kUserId);
        found->set_RespType(kProfile);
        found->set_UserName(captainName_);
        found->set_Icon(captainIcon_);
        found->set_Level(kCaptainLevel);
    }
    // Runs after the captain's own profile is built, so a stored profile with the same id would
    // replace it. With several for one id, the last counts.
    for (const auto& p : profiles_)
        if (p->get_User_id() == asked->get_User_id()) found = p;
    // The finder is the last resort, asked when neither source above knew the id and a stranger's
    // profile exists to fill in the rest. It runs while lock_ is held, unlike the reply.
    if (const auto stranger = strangerProfile(); !found && findPlayer_ && stranger) {
        if (const auto other = findPlayer_(asked->get_User_id())) {
            // Another server's player as the stranger's profile stands, with his own name.
            found = std::make_shared<msg::QueryPlayerDetailResponse>(*stranger);
            // Written to a new record, so the stranger's own profile stays unchanged for the next
            // player. Fields not set here keep the stranger's values.
            found->set_User_id(asked->get_User_id());
            found->set_UserName(other->name);
            found->set_Icon(other->portrait);
            found->set_Level(other->level);
            // The power goes out twice: this field holds 32 bits, up to 2147483647, and the long
            // one carries the full value.
            found->set_Fighting(static_cast<int32_t>(other->power));
            found->set_Fighting_long(other->power);
        }
    }
    if (!found) {
        g.unlock();
        reply({WarningRecord(kNoSuchPlayer)});
        return true;
    }
    // found may be a stored profile shared with other requests, so it is turned into bytes before
    // the lock is released.
    const std::string bytes = RecordBytes(*found);
    g.unlock();
    reply({{kDetailAnswer, bytes}});
    return true;
}

}  // namespace qx::devserver
