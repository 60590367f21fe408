#pragma once
// The points' leaders (68084): a row per held point with its leader or the vacancy, and the
// leaders' salary; and the leader card (68086 a point's leader, 68088 the clan's, 68089 the
// clan's first), with the leader's details and his resign, replace and salary keys.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "protocol/ClanFightPointLeader.h"
#include "protocol/QX8_ClanFightMapResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::clanwar {

using LeaderPtr = std::shared_ptr<com::tolvo::messages::ClanFightPointLeader>;

class ClanFightLeaderView;

class ClanFightLeaderItem
    : public QXRefThriftBehaviour<com::tolvo::messages::ClanFightPointLeader> {
  public:
    static constexpr int32_t kIcon = 1, kName = 2, kMark = 3, kLeader = 10, kVacancy = 20,
                             kOwnMark = 100, kOtherMark = 101, kClanColours = 70005,
                             kGotoPoint = 9004;
    ClanFightLeaderView* Parent = nullptr;

    void OnFunction(int32_t key) { _OnFunction(key); }
    void _OnFunction(int key) override;

  protected:
    void _OnInit() override;
};

class ClanFightLeaderView : public QXSceneViewer<com::tolvo::messages::QX8_ClanFightMapResponse> {
  public:
    static constexpr int32_t SceneId = 68084;
    static constexpr int32_t kList = 1, kSalaryMsg = 2, kSalary = 3, kBody = 4, kRow = 100;
    static constexpr int32_t kSalaryText = 6009, kTakenSkin = 1050080, kPlainSkin = 1050010;
    static constexpr int8_t AskLeaders = 31, TakeSalary = 32;
    const std::vector<engine::Ref<ClanFightLeaderItem>>& Items() const { return items; }
    void OnFunction(int32_t key) { _OnFunction(key); }
    void _OnFunction(int key) override;

  protected:
    void _OnStart() override;
    void _OnInit() override;

  private:
    std::vector<engine::Ref<ClanFightLeaderItem>> items;
};

class ClanFightLeaderInfoView : public QXSceneViewer<com::tolvo::messages::ClanFightPointLeader> {
  public:
    // Opened as a point's leader, the clan's leader and the clan's first.
    static constexpr int32_t PointLeaderScene = 68086, ClanLeaderScene = 68088,
                             ClanNo1Scene = 68089;
    static constexpr int32_t kPoint = 1, kName = 3, kEfficacy = 4, kGold = 5, kClan = 6,
                             kPortrait = 8, kMount = 9, kIcon = 10, kResign = 50, kReplace = 51,
                             kNobody = 52, kProfile = 53, kPlain = 60, kSalaryPanel = 61,
                             kTakeSalary = 62, kHalf = 99;
    static constexpr int32_t kGoldText = 22737, kResignHint = 22738, kClanNames = 100022,
                             kClanColours = 70005, kImagePriority = 50;
    static constexpr int8_t Resign = 34, TakeSalary = 35;
    void OnFunction(int32_t key) { _OnFunction(key); }
    void _OnFunction(int key) override;

  protected:
    void _OnInit() override;
};

void RegisterLeaders();

}  // namespace qx::features::clanwar
