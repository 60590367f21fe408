#pragma once
// The pop-up over the chosen point of the war map: the defender leader, official, garrison and
// troop numbers and up to four action buttons whose keys go to the point's map item. Opening it
// asks the server for the point's details; the answer (a point update) renders it again. While it
// waits, the map's points ignore taps: the wait ends with the answer, when the menu hides, or
// after a time-out, so a lost answer never leaves the map dead.
#include <cstdint>
#include <map>

#include "engine/Math.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/ClanFightPointResponse.h"
#include "rx/Disposable.h"

namespace qx::features::clanwar {

class ClanFightMapItem;

class ClanFightPointMenu
    : public QXRefThriftBehaviour<com::tolvo::messages::ClanFightPointResponse> {
  public:
    using Record = com::tolvo::messages::ClanFightPointResponse;
    static constexpr int32_t kEnemies = 2, kEnemyBar = 3, kAttackers = 4, kDefenders = 5,
                             kButtonTable = 6, kButton11 = 11, kButton12 = 12, kButton13 = 13,
                             kButton14 = 14, kNotBase15 = 15, kNotBase16 = 16, kGrid = 21,
                             kOpenAnim = 22, kLeaderIcon = 31, kLeaderText = 32, kOfficial = 33,
                             kGarrisonPlayers = 40, kGarrisonTroops = 41, kOfficials = 42,
                             kOuterOffset = 50;
    static constexpr int32_t kPairFormat = 1005, kNoLeader = 22740, kLeaderFormat = 22741,
                             kMassTexts = 22810;
    static constexpr int32_t kClose = 1;
    static constexpr float kRegridDelay = 0.35f;
    // How long a tap waits for the point's answer before the map takes taps again.
    static constexpr float kAnswerTimeout = 5.f;

    int32_t PointId() const { return pointId; }
    engine::Ref<ClanFightMapItem> Parent() const { return parent_; }
    bool IsRequestingMenuData() const { return requesting_; }
    bool IsAniPlaying() const { return isAniPlaying; }

    void SetParent(const engine::Ref<ClanFightMapItem>& item);
    OutPtr OnUpdatePoint(const InputPtr& input);
    void OnFunction(int32_t keyCode) { _OnFunction(keyCode); }
    void _OnFunction(int keyCode) override;

  protected:
    void _OnInit() override;
    void _OnEable() override;
    void _OnDisable() override;

  private:
    void SetRequesting(bool on);
    void LayoutButtons();
    GameEventHandler UpdateHandler();

    int32_t pointId = 0;
    engine::Ref<ClanFightMapItem> parent_;
    bool isAniPlaying = false;
    bool requesting_ = false;
    std::map<int32_t, engine::Vector3> _buttonDict;
    rx::DisposablePtr timeout_;
    rx::DisposablePtr regrid_;
};

void RegisterPointMenu();

}  // namespace qx::features::clanwar
