#pragma once
// The player state (the player manager above the start-up) as payment and the SDK's pay
// arguments read it: a few attributes of the signed-in player by id. While no service is
// registered the readers log once and answer as for a player without the attribute.
#include <cstdint>
#include <optional>
#include <string>

#include "framework/QXServices.h"

namespace qx {

class IAppPlayer : public IService {
  public:
    // Attribute ids.
    static constexpr int32_t playerLevel = 3;
    static constexpr int32_t vipLvl = 6;
    static constexpr int32_t money = 8;
    static constexpr int32_t gold = 9;
    static constexpr int32_t legion_name = 138;
    static constexpr int32_t roleCreateTime = 143;
    static constexpr int32_t payToken = 165;

    // A number attribute; none when the player does not have it.
    virtual std::optional<int64_t> NumberAttribute(int32_t id) = 0;
    // A text attribute: none when the player does not have it; a held attribute without a text
    // gives an inner none.
    virtual std::optional<std::optional<std::string>> TextAttribute(int32_t id) = 0;
};

namespace app::player {
// 0 when the player or the attribute is missing.
int32_t I32(int32_t id);
int64_t I64(int32_t id);
// "" when the player or the attribute is missing; none for an attribute held without a text.
std::optional<std::string> Text(int32_t id);
}  // namespace app::player

}  // namespace qx
