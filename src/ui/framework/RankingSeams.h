#pragma once
// The tournament feature's rankings as other features reach them without including it: the
// leaderboard screen they open for rankings of their own (68117), and the compact ranking row.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace com::tolvo::messages {
class TopPlayerResponse;
}  // namespace com::tolvo::messages

namespace qx {

class IQXRefData;

class IRankBoard {
  public:
    static constexpr int32_t ScreenId = 68117;
    using Player = std::shared_ptr<com::tolvo::messages::TopPlayerResponse>;
    // A row's table, its player and the player's values (`topValue`), for the opener to fill.
    using SetValues =
        std::function<void(IQXRefData&, const Player&, const std::map<std::string, std::string>&)>;
    virtual ~IRankBoard() = default;
    // Set in the screen's loaded callback, before its start: the request whose answer fills it,
    // the title, the column captions by element id, and the opener's values of each row.
    virtual void SetCallbacks(std::function<void()> onRequest, std::function<std::string()> onTitle,
                              std::function<std::string(int32_t)> onRankTitle,
                              SetValues onSetExtraValue) = 0;
};

// The compact ranking row (the component "RankingItem") in a list of another feature.
class IConciseRankRow {
  public:
    virtual ~IConciseRankRow() = default;
    virtual void ConciseInit(const IRankBoard::Player& entry) = 0;
};

}  // namespace qx
