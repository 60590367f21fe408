#pragma once
// The war's events (68076): each row names its event, counts it down by itself and leads to the
// event's point on the war map. The list asks for the events when it starts and shows what the
// controller keeps; an update replaces its own row only.
#include <cstdint>
#include <vector>

#include "network/GameEventManager.h"
#include "protocol/ClanFightEventResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::clanwar {

class ClanFightEventListView;

class ClanFightEventItemView
    : public QXRefThriftBehaviour<com::tolvo::messages::ClanFightEventResponse> {
  public:
    static constexpr int32_t kName = 1, kCountdown = 2, kDesc = 3, kIcon = 4, kOver = 5,
                             kPointName = 6, kClanColours = 70005;
    ClanFightEventListView* Parent = nullptr;
    int32_t cdTime = 0;

    void OnUpdate();
    void UpdateCDTime();
    void OnFunction(int32_t key) { _OnFunction(key); }
    void _OnFunction(int key) override;

  protected:
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnInit() override;
};

class ClanFightEventListView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68076, MapSceneId = 68070;
    static constexpr int32_t kList = 1, kEmpty = 2, kRow = 100;
    static constexpr int8_t kAskEvents = 9;

    OutPtr OnInitEventList(const InputPtr& input);
    OutPtr OnUpdateEvent(const InputPtr& input);
    const std::vector<engine::Ref<ClanFightEventItemView>>& Items() const { return items; }

  protected:
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    std::vector<std::pair<int32_t, GameEventHandler>> Handlers();
    std::vector<engine::Ref<ClanFightEventItemView>> items;
};

void RegisterEventList();

}  // namespace qx::features::clanwar
