#pragma once
// What the fight, weapon, general, city, clan-war and godhead rows ask of managers and screens
// that are not built yet. Managers are services (found with Target<I>); screens are views found on
// the screen stack (ScreenIfOpen<I> / OpenScreenThen<I>). The screens bound to the dungeon record
// are the framework's record-bound views, so any screen class over that record serves them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "framework/QXServices.h"
#include "protocol/ClanFightCopyInstance.h"
#include "protocol/ClanFightPointResponse.h"
#include "protocol/GeneralStarResponse.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_TradeCaravanResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/RpgFightResponse.h"

namespace qx::dispatch {

namespace steps {
namespace msg = com::tolvo::messages;
using FightRecord = std::shared_ptr<msg::RpgFightResponse>;
using StarRecord = std::shared_ptr<msg::GeneralStarResponse>;
using CopyInstance = std::shared_ptr<msg::ClanFightCopyInstance>;
using FightPoint = std::shared_ptr<msg::ClanFightPointResponse>;
using WuQiRecord = std::shared_ptr<msg::QX8_WuQiBagResponse>;
using ResourceList = std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>;
using TradeRecord = std::shared_ptr<msg::QX8_TradeCaravanResponse>;
using TradeList = std::shared_ptr<std::vector<TradeRecord>>;
using TroopList = std::shared_ptr<std::vector<int32_t>>;
}  // namespace steps

// Screen ids of the rows.
inline constexpr int32_t kDungeonPanelId = 68004;
inline constexpr int32_t kFightResultPanelId = 68006;
inline constexpr int32_t kGeneralInformationViewId = 160002;
inline constexpr int32_t kDungeonCityViewId = 68010;
// The city map's single-city variant, shipped as a screen of its own.
inline constexpr int32_t kSingleCityViewId = 97418;
inline constexpr int32_t kSuppressTipViewId = 68013;
inline constexpr int32_t kSuppressResultsTipId = 68015;
inline constexpr int32_t kMainLevelViewId = 68040;
inline constexpr int32_t kDuplicateMainViewId = 68090;
inline constexpr int32_t kDuplicateRoomViewId = 68091;
inline constexpr int32_t kGodheadOpertaionViewId = 6812001;
// The two fight scenes: the heirs' fights have their own.
inline constexpr int32_t kFightSceneId = 201;
inline constexpr int32_t kChildFightSceneId = 202;

// The battle playback's loader.
class IQXFightLoader : public IService {
  public:
    virtual bool IsFighting() = 0;
    virtual void SetIsFighting(bool value) = 0;
    // Takes the fight record, merging it with a held one.
    virtual void SetResponse(steps::FightRecord record) = 0;
    // The record kept for the result panel until it opens.
    virtual void SetTempResponse(steps::FightRecord record) = 0;
};

// Screen 68006, the fight's result panel.
class IQXFightResultPanel {
  public:
    virtual ~IQXFightResultPanel() = default;
    virtual void DungeonTypeLogicProess(steps::FightRecord record) = 0;
};

// Screen 160002, the general's detail screen.
class IGeneralInfomationView {
  public:
    virtual ~IGeneralInfomationView() = default;
    virtual void UpdateGeneralStar(steps::StarRecord star) = 0;
};

// The weapon upgrade view, opened from anywhere, which remembers the general it showed last.
class IGeneralWeaponUpgradeView : public IService {
  public:
    virtual void Open(steps::StarRecord star, bool dispatch) = 0;
    // The general the view showed last; none before the first.
    virtual std::optional<int32_t> LastShownGeneralId() = 0;
};

// Screens 68040, 68013, 68015 and 68010 are bound to the dungeon record: setting it refreshes them.
using DungeonRecordView = QXBaseRefThriftBehaviour<steps::msg::QX8_DungeonAllResponse>;

// Screen 68004, a home-city dungeon's map list: it takes the dungeon's maps (kind 1) and the
// result of a fight with one of its generals (kind 2).
class IDungeonPanel {
  public:
    virtual ~IDungeonPanel() = default;
    virtual void SetData(std::shared_ptr<steps::msg::QX8_DungeonAllResponse> record) = 0;
};

// Screen 68010, the city map, beside its record.
class IDungeonCityView {
  public:
    virtual ~IDungeonCityView() = default;
    virtual void AllyTradeState(steps::TradeList list) = 0;
    virtual void CurrentTradeData(steps::TradeRecord trade) = 0;
};

// The clan-war controller. The callbacks it keeps answer the battle screen's join, recall and
// exit with the request of the dungeon that entered it.
class IClanFightCtrl : public IService {
  public:
    using JoinAction = std::function<void(int32_t instanceId, steps::TroopList troops)>;
    using InstanceAction = std::function<void(int32_t instanceId)>;
    virtual void OnEnterDungeon(steps::FightPoint point, const JoinAction& onJoin,
                                const InstanceAction& onRecall, const InstanceAction& onExit) = 0;
    // Leaves the clan-war map.
    virtual void OnExit() = 0;
};

// The clan copy fight's join, recall and exit (copy requests 8, 9 and 13; the exit reopens the
// copy screen when it closed for the fight), for whoever starts that fight.
const IClanFightCtrl::JoinAction& CopyFightJoin();
const IClanFightCtrl::InstanceAction& CopyFightRecall();
const IClanFightCtrl::InstanceAction& CopyFightExit();

// Screen 68091, the clan copy's room.
class IDuplicateRoomView {
  public:
    virtual ~IDuplicateRoomView() = default;
    // The room it shows; none before Init.
    virtual steps::CopyInstance Response() = 0;
    virtual void OnClose() = 0;
    virtual void KickPlayer(int32_t userId) = 0;
    virtual void Init(steps::CopyInstance room, int32_t times) = 0;
};

// Screen 6812001, the godhead operations: the setters the identify and recast answers drive.
class IGodheadOpertaionView {
  public:
    virtual ~IGodheadOpertaionView() = default;
    virtual void SetTargetUsereId(int32_t userId) = 0;
    virtual void SetTitle1(const std::string& text) = 0;
    virtual void SetTitle2(const std::string& text) = 0;
    virtual void SetItem(steps::WuQiRecord item) = 0;
    virtual void SetRecastItem(steps::WuQiRecord item) = 0;
    virtual void Label102(bool visible) = 0;
    virtual void Button3(bool visible) = 0;
    virtual void Button5(bool visible) = 0;
    virtual void Button7(bool visible) = 0;
    virtual void Button9(bool visible) = 0;
    virtual void Button10(bool visible) = 0;
    virtual void Button12(bool visible) = 0;
    virtual void Button13(bool visible) = 0;
    virtual void Button16(bool visible) = 0;
    virtual void SwitchNode2(bool visible) = 0;
    virtual void SwitchNode300(bool visible) = 0;
    virtual void SwitchNode301(bool visible) = 0;
    virtual void SetButtonState(int32_t element, int32_t state) = 0;
    virtual void SetBottomConsume(steps::ResourceList resources, int32_t element) = 0;
    virtual void OnFunction(int32_t code) = 0;
};

}  // namespace qx::dispatch
