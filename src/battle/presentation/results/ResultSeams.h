#pragma once
// What the result screens ask of screens and cards that later features build: the player
// comparison (69082), the offer screen a lost dungeon fight leads to, and the roster's general
// cards. The result screens open those screens by id and talk to them only through these
// interfaces; a screen or card that does not implement one is left alone.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace com::tolvo::messages {
class QX8_GeneralResponse;
}

namespace qx::battle::presentation::results {

struct PlayerCompareManager {
    enum class PlayerCompareType : int32_t { Self = 0, Other = 1 };
    struct PlayerDetail {
        int32_t UserId = 0;
        std::string UserName;
        int32_t UserPoto = 0;
    };
};

// Screen 69082.
class IPlayerCompareView {
  public:
    using CompareDict =
        std::map<PlayerCompareManager::PlayerCompareType, PlayerCompareManager::PlayerDetail>;
    virtual ~IPlayerCompareView() = default;
    virtual void SetCompareGeneralType(int8_t generalType) = 0;
    virtual void Init(const CompareDict& compareDict) = 0;
};

// The offer screen of a general.
class IPayGainGeneralView {
  public:
    virtual ~IPayGainGeneralView() = default;
    virtual void SetExtraData(int32_t extraData) = 0;
    // Setting the record to none initialises the screen.
    virtual void SetNoneRecord() = 0;
};

// The half-length general card's alive or fallen look (the card itself is a QXGeneralCard).
class IQXGeneralCardState {
  public:
    virtual ~IQXGeneralCardState() = default;
    virtual void SetCardState(bool alive) = 0;
};

}  // namespace qx::battle::presentation::results
