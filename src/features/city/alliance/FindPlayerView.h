/*
 * Hands a typed name to a callback and keeps the found players as shared records, one row object
 * per entry in the list's row vector. The name screen is reached through IFindPlayerView, so its
 * opener can set the search callback and close it without the concrete class. The list screen puts
 * three interfaces on one object and takes alliance members and chat friends through separate
 * setters, with IsFriends telling which kind it shows.
 */
#pragma once
// Finding another player by name: the name-entry screen (68060) the alliance manager opens to
// invite someone, and the result list (68061), which also searches again and serves the friends
// search of the chat's contacts. A row tap invites the player or picks the friend.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/SessionTargets.h"
#include "features/city/alliance/AllyManager.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/FriendResponse.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "ui/framework/PlayerSearchSeams.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::city {

// Has room for both record kinds, each with its own setter and getter; the getters return
// references into the row, so a caller that outlives the row must copy the shared pointer.
class FindPlayerItem : public QXRefBehaviour {
  public:
    using Member = std::shared_ptr<com::tolvo::messages::QX8_DungeonAllyUserResponse>;
    using Friend = std::shared_ptr<com::tolvo::messages::FriendResponse>;
    static constexpr int32_t kName = 1;

    std::function<void()> OnCloseParentView;

    const Member& Response() const { return response; }
    void SetResponse(Member value);
    const Friend& Response1() const { return response1; }
    void SetResponse1(Friend value);
    void OnFunction(int32_t code);

  private:
    Member response;
    Friend response1;
    bool _isFriend = false;
};

class FindPlayerView : public QXSceneViewerNoneResponse, public IFindPlayerView {
  public:
    static constexpr int32_t SceneId = 68060;
    static constexpr int32_t kInput = 3, kBusy = 4, kSearchKey = 100, kCloseKey = 101;
    static constexpr int32_t kShortName = 6091, kMinLength = 2;

    std::function<void(const std::string&)> OnCallBack;
    bool IsFinding() const { return isFinding; }

    // Replaces the earlier callback; one search handler is held at a time.
    void SetOnCallBack(std::function<void(const std::string&)> onSearch) override {
        OnCallBack = std::move(onSearch);
    }
    void Close() override { OnBack(); }
    void OnFunction(int32_t code);

  protected:
    void _OnStart() override;

  private:
    bool isFinding = false;
};

// Two of the bases share the name IFindPlayerListView in different namespaces, so both must stay
// qualified here and in the Members alias.
class FindPlayerListView : public QXSceneViewerNoneResponse,
                           public city::IFindPlayerListView,
                           public dispatch::IFindPlayerListView,
                           public IPlayerSearchList {
  public:
    using Members = city::IFindPlayerListView::Members;
    static constexpr int32_t SceneId = 68061;
    static constexpr int32_t kInput = 3, kBusy = 4, kRows = 5, kRowTemplate = 10;
    static constexpr int32_t kSearchKey = 102, kCloseKey = 101;
    static constexpr int8_t kFriendSearch = 11, kAllySearch = 5;

    // Empty means that no dungeon id was given, which stays distinct from an id of 0.
    std::optional<int32_t> SendValue;
    void SetSendValue(std::optional<int32_t> dungeonId) override { SendValue = dungeonId; }

    const Members& Response() const { return response; }
    void SetResponse(const Members& members) override;
    void SetFrends(dispatch::FriendList players) override;
    bool IsFriends() const { return _isFrend; }
    void SetActive(int32_t elementId, bool active) override;
    void HideBusy() override { SetActive(kBusy, false); }
    void Close() override { OnClose(); }
    void OnFunction(int32_t code);
    // A reference to the live vector; a refill may invalidate iterators taken from it.
    const std::vector<engine::Ref<FindPlayerItem>>& Rows() const { return findPlayers; }

  private:
    void Refill();
    Members response;
    dispatch::FriendList frends;
    bool _isFrend = false;
    std::vector<engine::Ref<FindPlayerItem>> findPlayers;
};

void RegisterFindPlayer();

}  // namespace qx::features::city
