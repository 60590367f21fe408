// The battle and tournament builders that choose their record, their type or their fields.
#include <utility>

#include "protocol/KingsFightRequest.h"
#include "protocol/NewCrossServerKingsFightRequest.h"
#include "protocol/QX8_ChimenRequest.h"
#include "protocol/QX8_MedalRequest.h"
#include "requests/BattleRequests.h"
#include "requests/CityRequests.h"
#include "requests/RequestCore.h"

namespace qx::RequestFactory {
namespace {
using namespace com::tolvo::messages;

// Each code both selects the record class and travels as the request type.
constexpr int16_t kMedalCode = 230;
constexpr int16_t kChimenCode = 212;

// R can be any default-constructible record that has these three setters and converts to the
// pointer _sendRequest takes.
template <class R>
void SendChimenLike(int16_t type, int8_t reqType, int32_t chimenId, int32_t id) {
    auto record = std::make_shared<R>();
    record->set_ReqType(reqType);
    record->set_ChimenId(chimenId);
    record->set_Id(id);
    _sendRequest(type, std::move(record));
}
}  // namespace

// Any code other than 230 or 212 matches no branch: nothing is queued and the caller gets no
// signal.
void SendQX8_ChimenRequest(int16_t reqCode, int8_t reqType, int32_t chimenId, int32_t id) {
    if (reqCode == kMedalCode)
        SendChimenLike<QX8_MedalRequest>(kMedalCode, reqType, chimenId, id);
    else if (reqCode == kChimenCode)
        SendChimenLike<QX8_ChimenRequest>(kChimenCode, reqType, chimenId, id);
}

// Short form for a bet without a server id. The longer overload still sets that field, so 0 is
// sent rather than left out.
void SendKingsFightRequest(int8_t reqType, int32_t against_id, int32_t bet_user_id,
                           int32_t bet_money, int8_t fightKind) {
    SendKingsFightRequest(reqType, against_id, bet_user_id, bet_money, fightKind, 0);
}

void SendKingsFightRequest(int8_t reqType, int32_t against_id, int32_t bet_user_id,
                           int32_t bet_money, int8_t fightKind, int32_t bet_user_server_id) {
    auto record = std::make_shared<KingsFightRequest>();
    record->set_ReqType(reqType);
    record->set_Against_id(against_id);
    record->set_Bet_user_id(bet_user_id);
    record->set_Bet_money(bet_money);
    record->set_Bet_user_server_id(bet_user_server_id);
    // Kind 0 alone goes out as type 80; every other value, negative ones included, goes as 82. The
    // kind is not written into the record, so the type is the one trace of it.
    _sendRequest(fightKind == 0 ? 80 : 82, std::move(record));
}

void SendNewCrossServerKingsFightRequest(int8_t reqType, int32_t user_id, int64_t user_id2,
                                         int64_t fight_id, int32_t war_zone,
                                         std::shared_ptr<std::vector<int64_t>> fightPlayerList,
                                         int32_t check) {
    // A negative id means "none": the field stays off the wire.
    auto record = std::make_shared<NewCrossServerKingsFightRequest>();
    record->set_ReqType(reqType);
    // Zero is a real value here and is sent, so callers must pass a negative number to omit an id.
    if (user_id >= 0) record->set_User_id(user_id);
    if (user_id2 >= 0) record->set_User_id2(user_id2);
    if (fight_id >= 0) record->set_Fight_id(fight_id);
    if (war_zone >= 0) record->set_War_zone(war_zone);
    // The test is on the pointer: a list that exists but is empty is still set.
    if (fightPlayerList) record->set_FightPlayerList(std::move(fightPlayerList));
    // No sign test applies to this field, so -1 is sent as -1.
    record->set_Check(check);
    _sendRequest(97, std::move(record));
}

// Shares type 97 and the record class with the builder above but follows another rule: war_zone
// and fight_id are set even when negative.
void SendNewCrossServerKingsFightRequest16(int8_t reqType, int32_t war_zone, int32_t fight_id,
                                           int32_t against_id, int64_t bet_user_id,
                                           int32_t bet_money) {
    auto record = std::make_shared<NewCrossServerKingsFightRequest>();
    record->set_ReqType(reqType);
    record->set_War_zone(war_zone);
    record->set_Fight_id(fight_id);
    // The opponent decides for all three bet fields together. With against_id 0 a given bet is
    // dropped; with against_id 1 even a bet_user_id of -1 is sent.
    if (against_id > 0) {
        record->set_Against_id(against_id);
        record->set_Bet_user_id(bet_user_id);
        record->set_Bet_money(bet_money);
    }
    _sendRequest(97, std::move(record));
}

}  // namespace qx::RequestFactory
