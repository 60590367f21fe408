#pragma once
// What the login road, the tutorial and function state, chat and friends rows call on screens and
// managers that are not built yet. A manager registers its interface in QXServices (found with
// Target<I>); a screen's class serves its view interface (found with ScreenIfOpen or
// OpenScreenThen). A row whose target is missing logs once and goes on.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/QXServices.h"

namespace com::tolvo::messages {
class ChatResponse;
class FriendResponse;
class OprationNotifyListResponse;
class ServerListResponse;
class ServerResponse;
class UpdateHintListResponse;
}  // namespace com::tolvo::messages

namespace qx::dispatch {

namespace msg = com::tolvo::messages;
using FriendList = std::shared_ptr<std::vector<std::shared_ptr<msg::FriendResponse>>>;

// ---- screens

// The login screen's components; the login screen shows one at a time.
class ILoginComponent {
  public:
    virtual ~ILoginComponent() = default;
};

// The server list inside the login screen.
class IServerListViewer : public virtual ILoginComponent {
  public:
    // Keeps the list and opens the recent or the full tab.
    virtual void Response(std::shared_ptr<msg::ServerListResponse> record) = 0;
};

class IModifyPasswordScript : public virtual ILoginComponent {
  public:
    virtual void OnBackView() = 0;
};

class IRegristrationScript : public virtual ILoginComponent {
  public:
    virtual void OnBackView() = 0;
};

// The login screen (50101).
class ILoginViewScript {
  public:
    static constexpr int32_t ScreenId = 50101;
    virtual ~ILoginViewScript() = default;
    virtual void SResponse(std::shared_ptr<msg::ServerResponse> record) = 0;
    virtual void OnLogined() = 0;
    // The component shown, or none.
    virtual ILoginComponent* currentComp() = 0;
};

// The role list (50124), bound to the server list record.
class IPlayerListView {
  public:
    static constexpr int32_t ScreenId = 50124;
    virtual ~IPlayerListView() = default;
    virtual void SetQXThriftData(std::shared_ptr<msg::ServerListResponse> record) = 0;
};

// The find-player screen (68061).
class IFindPlayerListView {
  public:
    static constexpr int32_t ScreenId = 68061;
    // The element the row hides once results come.
    static constexpr int32_t WaitingElement = 4;
    virtual ~IFindPlayerListView() = default;
    virtual void SetActive(int32_t elementId, bool active) = 0;
    virtual void SetFrends(FriendList players) = 0;
};

// ---- managers

// The tutorial's feature states (the latest guide id goes through IAppGuide).
class IGuideManager : public IService {
  public:
    virtual void updateFunctionState(int32_t functionId, int32_t state) = 0;
};

// The main screen's operation buttons.
class IFunctionManager : public IService {
  public:
    virtual void Update(std::shared_ptr<msg::OprationNotifyListResponse> record) = 0;
};

// The new-item tags.
class INewTagMgr : public IService {
  public:
    virtual void Update(std::shared_ptr<msg::UpdateHintListResponse> record) = 0;
};

class IChatMgr : public IService {
  public:
    virtual void Add(std::shared_ptr<msg::ChatResponse> chat) = 0;
    virtual void Modification(std::shared_ptr<msg::ChatResponse> chat) = 0;
};

class IFriendManager : public IService {
  public:
    // List kinds of InitFriendList.
    static constexpr int32_t Friends = 0;
    static constexpr int32_t Blacklist = 1;
    static constexpr int32_t QueryResults = 2;
    // One friend changed.
    virtual void Response(std::shared_ptr<msg::FriendResponse> record) = 0;
    virtual void InitFriendList(FriendList list, int32_t listType) = 0;
};

// The clan war's tank looks, cached as the player enters the game server; apart from the clan
// war controller's fight callbacks.
class IClanFightTankTemplates : public IService {
  public:
    // The soldier image ids; none when the record carries no list.
    virtual void CacheTemplateTanks(std::shared_ptr<std::vector<int32_t>> soldierImages) = 0;
};

}  // namespace qx::dispatch
