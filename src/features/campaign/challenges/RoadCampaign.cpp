/*
 * Runs the road screen: it shows the current stage, plays the fight against the enemy tank and
 * handles allies, sweeps and accumulated awards. OnFunction turns button codes into requests, and
 * _OnInit handles the answers by type. A fight answer loads the tank first, then a countdown ticks
 * once a second until time or the enemy's bar runs out, and ShowFightFailOrPass moves on from
 * there. The stage list, the fight powers and the remaining time are shared by these steps. Most
 * delayed work holds a reference to the view and tests it first, because the screen may be gone by
 * then.
 */
#include "features/campaign/challenges/RoadCampaign.h"

#include <charconv>
#include <cmath>

#include "base/Format.h"
#include "battle/presentation/units/CountryFightTankAction.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/campaign/challenges/RoadInvite.h"
#include "features/campaign/challenges/Sweeping.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/QX8_DungeonGeneralClearResultResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "requests/RequestFactory.h"
#include "state/player/PlayerData.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/QXRoleSurface.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx::features::campaign {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
using Base = QXRefDataBaseExtension;
namespace msg = com::tolvo::messages;
using TankAction = battle::presentation::units::CountryFightTankAction;

// Each number is used twice, as the kind of a request and as the type of the answer that _OnInit
// switches on, so the two uses must change together. Type 0, the full fill, has no name here.
constexpr int8_t kFightKind = 1, kAllies = 2, kInviteKind = 3, kSweepInfo = 4, kSweepKind = 5;
constexpr int8_t kIdleKind = 6, kNextPage = 7, kClaimKind = 8;
// Both the test for the last stage of a page and the number of stages dropped after it depend on
// this value.
constexpr int32_t kPageSize = 5;
// Player attributes of an info card: name, icon, then the five badges.
constexpr int32_t kName = 156, kIcon = 154;
// The order matters: entry i fills card element 2 + i, so attribute 108 goes to element 2 and 109
// to element 6.
constexpr int32_t kBadges[] = {108, 107, 110, 111, 109};
// Used for the accumulated award cells and for the stage's drops, so both hide the same parts.
const std::vector<int32_t> kHiddenCellParts = {4, 5, 6, 7, 8, 9, 15, 16, 23};

std::string Short(int64_t v) { return Utils::GetValString(v, 99999); }

engine::Color Hex(uint32_t rgb) {
    // Takes red, green and blue from the high byte down. 0xd1ac55 gives 209, 172 and 85, or about
    // 0.82, 0.67 and 0.33, with full opacity.
    return engine::Color(static_cast<float>((rgb >> 16) & 0xff) / 255.f,
                         static_cast<float>((rgb >> 8) & 0xff) / 255.f,
                         static_cast<float>(rgb & 0xff) / 255.f, 1.f);
}
}  // namespace

int64_t ReadRoadPower(const std::optional<std::string>& text, const char* what) {
    // A missing or empty text counts as 0 without a log line, unlike a text that cannot be read.
    if (!text || text->empty()) return 0;
    int64_t v = 0;
    const char* b = text->data();
    const char* e = b + text->size();
    auto [p, ec] = std::from_chars(b, e, v);
    // The whole text has to be a number: "120" gives 120, while "120k" stops before the end and
    // gives 0. A value too large for 64 bits also ends here.
    if (ec != std::errc() || p != e) {
        XLogger::Log(std::string("The road's ") + what + " is no number: " + *text);
        return 0;
    }
    return v;
}

// Works out the enemy's bar and one second's damage from the time left. With power 1000 against
// 800, a fifth of the power is 200, so after one second the bar is at 0.75 and after four it is at
// 0. The bar can drop below 0; OnUpdate takes that as a win.
RoadTick RoadFightTick(int64_t power, int64_t enemy, float timeLeft) {
    RoadTick t;
    // Whole-number division: a power below 5 gives 0 damage, and the bar then stays full.
    const int64_t dps = power / 5;
    if (enemy <= 0) return t;  // nothing to hurt: the bar is empty at once
    t.slider = 1.0f - (MultiplayerCampaignMode1View::kFightSeconds - timeLeft) *
                          static_cast<float>(dps) / static_cast<float>(enemy);
    // The number shown is capped at the enemy's whole power, so 1200 against 800 reads as 800.
    t.damage = dps >= enemy ? enemy : dps;
    return t;
}

// ---- a stage

void MultiplayerCampaignMode1LayerItem::Init(const RoadPtr& d, int32_t type) {
    Response = d;
    auto table = RefData();
    if (!table || !d) return;
    // Type 2 comes while the fight for the previous stage may still be playing. The item already
    // takes the next stage then, but its old name stays until the fill with type 1 after the win.
    if (type != 2) Ext::SetText(*table, kName, d->get_Name().value_or(std::string()));
    Ext::SetVisiable(*table, kPassed, false);
}

void MultiplayerCampaignMode1LayerItem::CurrentLayer(bool isInit) {
    // Marks the frame as current and then tells the view, which fills in powers and drops.
    // FillPassData must have set CurrentProgress before this, or only the frame changes.
    FristLayerStyle();
    if (CurrentProgress)
        InvokeGuarded(CurrentProgress, Ref<MultiplayerCampaignMode1LayerItem>(this), isInit);
}

void MultiplayerCampaignMode1LayerItem::UpdateData() {
    auto table = RefData();
    if (!table || !Response) return;
    Ext::SetVisiable(*table, kPassed, Response->get_State() == 1);
    Ext::SetSpriteName(*table, kFrame, kPassedSprite);
}

void MultiplayerCampaignMode1LayerItem::FristLayerStyle() {
    if (auto table = RefData()) Ext::SetSpriteName(*table, kFrame, kCurrentSprite);
}

// ---- the background with the current stage

void MultiplayerCampaignMode1BackgroundPanel::FillPassData(
    const std::vector<RoadPtr>& passDataList,
    const qx::Callback<void(Ref<MultiplayerCampaignMode1LayerItem>, bool)>& progress,
    int32_t type) {
    newPassDataList.clear();
    if (passDataList.empty()) return;
    RoadPtr stage;
    // Picks the first stage of state 0. States {1, 1, 0, 0} give index 2; when no stage is open,
    // the method returns and the item keeps what it showed.
    for (size_t i = 0; i < passDataList.size(); ++i)
        if (passDataList[i] && passDataList[i]->get_State() == 0) {
            stage = passDataList[i];
            index = static_cast<int32_t>(i);
            break;
        }
    if (!stage) return;
    newPassDataList.push_back(stage);
    auto table = RefData();
    if (!table) return;
    Ref<MultiplayerCampaignMode1LayerItem> item =
        layerItems.empty() ? Ref<MultiplayerCampaignMode1LayerItem>() : layerItems.front();
    // One item serves for each stage in turn. It is created from the template the first time, or
    // again if the stored reference has gone dead.
    if (!item) {
        layerItems.clear();
        auto parent = table->GetEngineElementTransform(kItemParent);
        auto templ = table->GetEngineElementSceneObject(kItemTemplate);
        if (!parent || !templ) return;
        auto obj = TransformExtension::InstantiateChild(parent, templ);
        if (!obj) return;
        item = obj->GetComponent<MultiplayerCampaignMode1LayerItem>();
        if (!item) return;
        layerItems.push_back(item);
    }
    item->gameObject().SetActive(true);
    item->CurrentProgress = progress;
    // The index counts from the start of the loaded list; the view uses it to see whether a page
    // is finished.
    item->Index = index;
    item->Init(stage, type);
}

Ref<MultiplayerCampaignMode1LayerItem> MultiplayerCampaignMode1BackgroundPanel::FindItem() const {
    for (const auto& item : layerItems)
        if (item && item->Response && item->Response->get_State() == 0) return item;
    return {};
}

Ref<MultiplayerCampaignMode1LayerItem> MultiplayerCampaignMode1BackgroundPanel::FindItem(
    const RoadPtr& passItem) const {
    // Compares pointers, not contents, so the stage has to be the same object the item was filled
    // with. An equal copy would not be found.
    for (const auto& item : layerItems)
        if (item && item->Response == passItem) return item;
    return {};
}

// ---- the enemy tank

void MultiplayerCampaignMode1BattleContrl::InitEnemy(bool isInt, std::function<void()> onFinish) {
    // The old model is removed at once, so two tanks do not stand on the surface while the next
    // one loads.
    if (targetTankSceneObj) {
        engine::DestroyImmediate(Ref<engine::Object>(targetTankSceneObj));
        targetTankSceneObj = nullptr;
    }
    auto table = RefData();
    if (!table) return;
    // On the first fill the model is loaded but its surface stays hidden; a fight shows it.
    Ext::SetVisiable(*table, kSurface, !isInt);
    auto surface = table->ProbeEngineElement<RoleSurface>(kSurface);
    if (!surface) return;
    // The surface's earlier model went with the tank above.
    surface->SetTankNull();
    Ref<MultiplayerCampaignMode1BattleContrl> self(this);
    // The model arrives later, so whatever needs it belongs in onFinish. That callback is skipped
    // when no model comes or this panel is gone by then.
    surface->LoadRole(_enemyTankId,
                      qx::Callback<void(Ref<engine::GameObject>)>(
                          [self, onFinish](const Ref<engine::GameObject>& model) {
                              if (!self || !model) return;
                              if (auto t = model->GetComponent<QXRefData>())
                                  Ext::SetSliderValue(*t, kSlider, 1);
                              model->transform().set_localRotation(
                                  engine::Quaternion::Euler(13.03289f, 156.6335f, -11.82437f));
                              self->targetTankSceneObj = model;
                              if (onFinish) onFinish();
                          }),
                      {}, 3);
}

void MultiplayerCampaignMode1BattleContrl::StartFight(IQXRefData* mineGo, IQXRefData* allyGo,
                                                      float slider,
                                                      const std::function<void()>& onEnd) {
    // Called on each tick of the fight, not once for the whole of it. It sets the enemy's bar, and
    // onEnd runs before this method returns.
    if (targetTankSceneObj)
        if (auto t = targetTankSceneObj->GetComponent<QXRefData>())
            Ext::SetSliderValue(*t, kSlider, slider);
    // The ally's card is null in a fight without an ally. Element 10 stays on until
    // ShowFightFailOrPass switches it off.
    for (IQXRefData* card : {mineGo, allyGo})
        if (card) Ext::SetVisiable(*card, 10, true);
    if (onEnd) onEnd();
}

// ---- an accumulated award

void MultiplayerCampaignMode1AccumulativeItem::Init(const HeapPtr& d) {
    Response = d;
    auto table = RefData();
    if (!table || !d) return;
    Ext::SetText(*table, kCount,
                 TryFormat(ConstDict::Instance().Get(kCountFormat), Short(d->get_Num()),
                           Short(d->get_MaxNum())));
    // The cell is loaded only while there is none; later calls change just the count and the
    // visibility.
    if (d->get_Award() && !AwardItem) {
        const auto award = d->get_Award();
        Base::InstantiatePoolUnitRef<ItemData6, HeapPtr>(
            *this, kCell, kCellTemplate, QXLResType::TemplateUIComponent, d,
            qx::Callback<void(Ref<ItemData6>, HeapPtr)>(
                [self = Ref<MultiplayerCampaignMode1AccumulativeItem>(this), award](
                    const Ref<ItemData6>& cell, const HeapPtr&) {
                    // Tested again because Init may run a second time before the first cell has
                    // arrived. The later cell then does not replace the earlier one.
                    if (!self || !cell || self->AwardItem) return;
                    self->AwardItem = cell;
                    cell->SetScale(0.7f);
                    cell->AddInvisiable(kHiddenCellParts);
                    // The number is copied, so the click handler does not depend on this item.
                    // TipParentNode therefore has to be set before Init, as FillAccumulativeAward
                    // does.
                    const int32_t node = self->TipParentNode;
                    cell->SetClickEvent(
                        ItemData6::OnClick([node](ItemData6* c) { Utils::ShowItemTip(c, node); }));
                    cell->SetResponse(award);
                }));
    }
    gameObject().SetActive(d->get_MaxNum() > 0);
}

// ---- the screen

void MultiplayerCampaignMode1View::_OnAwake() {
    QXSceneViewer::_OnAwake();
    Ref<MultiplayerCampaignMode1View> self(this);
    // OnUpdate takes 1 from the remaining time on each call, so this interval of one second and
    // that step belong together.
    QXTickHelper::Repeat(QXTickHelper::Action(Token(),
                                              [self] {
                                                  if (self) self->OnUpdate();
                                              }),
                         0.f, 1.f, this);
    // Aiming and driving need smooth motion and run on each frame, apart from the one-second tick.
    QXTickHelper::Update(
        [self](float) {
            if (self) self->OnLookAtUpdate();
        },
        this);
    suppressSend_ = GameEventHandler::Bind<&MultiplayerCampaignMode1View::OnSuppressSendTip>(
        this, std::weak_ptr<const void>(handlerToken_));
    GameEventManager::Instance().Register(GameEventConst::SUPPRESS_SEND_TIP, suppressSend_);
    if (auto table = RefData()) Ext::SetAlpha(*table, kAllyParent, 0);
}

OutPtr MultiplayerCampaignMode1View::OnSuppressSendTip(const InputPtr& input) {
    if (!input || input->param.empty()) return nullptr;
    // The pointer form of any_cast gives null when the parameter holds another type, where the
    // reference form would throw.
    const auto* tip = std::any_cast<Ref<SuppressSendTip>>(&input->param[0]);
    if (!tip || !*tip) return nullptr;
    (*tip)->OnSend = [](int32_t count) {
        // For a sweep, the second argument carries the count, where a fight request passes the
        // stage id.
        RequestFactory::SendQX8_HuarongRoadRequest(kSweepKind, count, 0);
    };
    return nullptr;
}

void MultiplayerCampaignMode1View::_OnStart() {
    QXSceneViewer::_OnStart();
    auto table = RefData();
    if (!table) return;
    // Looked up once. FillPassData does nothing until this reference is set.
    currentBackground =
        table->ProbeEngineElement<MultiplayerCampaignMode1BackgroundPanel>(kBackground);
    Ref<MultiplayerCampaignMode1View> self(this);
    QXTickHelper::Waitfor(
        QXTickHelper::Action(
            Token(),
            [self] {
                auto t = self ? self->RefData() : nullptr;
                if (!t) return;
                auto w1 = t->ProbeEngineElement<widgets::Widget>(kBackground);
                auto w2 = t->ProbeEngineElement<widgets::Widget>(kBackground2);
                if (!w1 || !w2) return;
                const int w = w1->width(), h = w1->height();
                w2->set_width(w);
                w2->set_height(h);
                const auto p = w1->transform().localPosition();
                // Places the second picture right beside the first: with the first at x 0 and 1280
                // wide, the second goes to x 1280.
                w2->transform().set_localPosition({p.x + static_cast<float>(w), p.y, 0});
            }),
        5.f, this, false);
}

void MultiplayerCampaignMode1View::_OnDestroy() {
    // Only this screen's handler: the sweep tip's other listeners stay.
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::SUPPRESS_SEND_TIP, suppressSend_);
    // A pending wait for a fight answer has nothing left to re-enable once the screen closes.
    if (answerTimeout_) answerTimeout_->Dispose();
    QXSceneViewer::_OnDestroy();
}

void MultiplayerCampaignMode1View::EnableTriggers() {
    // The wait for an answer is ended here because the buttons come back now; left running, it
    // would call this method a second time.
    if (answerTimeout_) answerTimeout_->Dispose();
    auto table = RefData();
    if (!table) return;
    for (int32_t id : {kFight, kInvite, kOther})
        Ext::SetButtonState(*table, id, QXUITriggerState::Normal);
    SweepState();
}

void MultiplayerCampaignMode1View::SweepState() {
    if (auto table = RefData())
        Ext::SetButtonState(
            *table, kSweep,
            sweepLayerId < huarongId ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void MultiplayerCampaignMode1View::_OnInit() {
    QXSceneViewer::_OnInit();
    // A copy rather than a reference: the callback below captures it and goes on reading this
    // answer even if a newer one has arrived by the time the model is loaded.
    const auto r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    Ref<MultiplayerCampaignMode1View> self(this);
    switch (r->get_RespType()) {
        case 0: {
            auto controller =
                table->ProbeEngineElement<MultiplayerCampaignMode1BattleContrl>(kController);
            if (!controller) return;
            // The whole first fill waits for the enemy model, so the stage, the powers and the
            // awards appear together with it.
            controller->InitEnemy(true, [self, r] {
                auto t = self ? self->RefData() : nullptr;
                if (!t) return;
                self->FillAccumulativeAward(false);
                if (r->__isset.fightPower)
                    Ext::SetText(*t, kMyPower, Short(ReadRoadPower(r->get_FightPower(), "power")));
                if (!r->get_HuarongRoadList()) return;
                self->passDataList = *r->get_HuarongRoadList();
                self->FillPassData(0);
                if (!self->currentBackground) return;
                if (auto item = self->currentBackground->FindItem()) {
                    // Both ids are needed for SweepState, so it is called after the current stage
                    // is known and the swept one is read.
                    item->CurrentLayer(true);
                    self->sweepLayerId = r->get_SweepingBoosId();
                    self->huarongId = item->Response ? item->Response->get_Id() : 0;
                    self->SweepState();
                }
            });
            break;
        }
        case kFightKind: {
            // The answer is here, so the timeout must not switch the buttons on in the middle of
            // the fight.
            if (answerTimeout_) answerTimeout_->Dispose();
            huarongId = r->get_HuarongId();
            if (_allyGo) {
                _allyGo->gameObject().SetActive(true);
                Ext::SetAlpha(*table, kAllyParent, 1);
            }
            auto controller =
                table->ProbeEngineElement<MultiplayerCampaignMode1BattleContrl>(kController);
            auto startFight = [self, controller] {
                if (!controller) return;
                // The countdown starts only after the new model is loaded; started earlier, it
                // would run with no tank to hit.
                controller->InitEnemy(false, [self] {
                    if (self) self->StartFightPresentation();
                });
            };
            if (r->get_IsPass() == 1) {
                startFight();
                RoadPtr fought;
                for (const auto& s : passDataList)
                    if (s && s->get_Id() == huarongId) {
                        fought = s;
                        break;
                    }
                if (!fought) break;
                // The stage is marked as passed before the fight has been shown, so that the next
                // FillPassData finds the stage after it.
                fought->set_State(1);
                auto item = currentBackground ? currentBackground->FindItem(fought)
                                              : Ref<MultiplayerCampaignMode1LayerItem>();
                if (!item) break;
                // With pages of five, index 3 gives 4 and moves on within the page. Index 4 gives
                // 5, which divides evenly: the page is finished, its stages are dropped and the
                // next page is requested.
                if ((item->Index + 1) % kPageSize != 0) {
                    FillPassData(2);
                } else {
                    // The smaller of the two numbers keeps the erase inside a list that holds
                    // fewer than five stages.
                    const size_t drop = std::min<size_t>(kPageSize, passDataList.size());
                    passDataList.erase(passDataList.begin(),
                                       passDataList.begin() + static_cast<std::ptrdiff_t>(drop));
                    RequestFactory::SendQX8_HuarongRoadRequest(kNextPage, 0, 0);
                }
            } else if (_myFightPower + _friendFightPower < _enemyFightPower) {
                startFight();
            } else {
                time = 0;
                EnableTriggers();
            }
            break;
        }
        case kAllies:
            if (inviteView && r->get_AllyList()) inviteView->InitData(r->get_AllyList());
            break;
        case kInviteKind:
            if (r->get_AllyInfo()) {
                // Kept for the next fight request, which sends it once and then sets it back to 0.
                _allyUserId = r->get_AllyUserId();
                Ext::SetVisiable(*table, kAllyPower, true);
                Ext::SetText(*table, kAllyPower, r->get_FightPower().value_or(std::string()));
                Ext::SetAlpha(*table, kAllyParent, 1);
                // The answer carries the joint power, so the player's own is taken off: 900 in the
                // answer and 600 of one's own leave 300 for the ally. _myFightPower must have been
                // read before this.
                _friendFightPower = ReadRoadPower(r->get_FightPower(), "power") - _myFightPower;
                Ext::SetText(*table, kAllyPower, Short(_friendFightPower));
                auto info = *r->get_AllyInfo();
                auto number = [info](int32_t id) mutable {
                    return PlayerData::GetAttributeValue<int32_t>(info, id);
                };
                const auto name =
                    PlayerData::GetAttributeValue<std::optional<std::string>>(info, kName);
                if (_allyGo)
                    InitCharInfo(*_allyGo, number, name.value_or(std::string()), true);
                else
                    _allyGo = Gen_CharInfo(kAllyParent, true, number, name.value_or(std::string()));
                if (_allyGo) _allyGo->gameObject().SetActive(true);
            }
            // The invite button is hidden by its alpha, and ShowFightFailOrPass brings it back
            // when the ally leaves.
            Ext::SetAlpha(*table, kInvite, 0);
            break;
        case kSweepInfo:
            if (suppressView) {
                suppressView->SetTip(r->get_ExtraStr().value_or(std::string()));
                if (r->get_OpenSweepingResponse())
                    suppressView->FillData(r->get_OpenSweepingResponse());
            }
            break;
        case kSweepKind:
            if (r->get_SweepingListResponse()) {
                // Copied into the callback, because the results screen finishes loading after this
                // answer has been handled.
                auto list = *r->get_SweepingListResponse();
                SceneMgr::Instance().LoadAsync(
                    kResultsScreen,
                    [list](const SceneMgr::Viewer& v) {
                        if (auto* tip = dynamic_cast<SuppressResultsTip*>(v.Get()))
                            tip->SetData(list);
                    },
                    false, false);
            }
            break;
        case kIdleKind:
            if (r->get_DropAwardList())
                GameEventManager::Instance().Dispatch(
                    GameEventConst::Idle_Init_DropAwardList,
                    std::make_shared<InputEventParam>(
                        std::vector<std::any>{r->get_DropAwardList(), -328.0f}));
            break;
        case kNextPage:
            if (r->get_HuarongRoadList()) {
                // The finished page was erased when it was completed, so the new stages continue
                // the list and the index counts from its new start.
                for (const auto& s : *r->get_HuarongRoadList()) passDataList.push_back(s);
                FillPassData(2);
            }
            break;
        case kClaimKind:
            FillAccumulativeAward(false);
            break;
        default:
            break;
    }
}

void MultiplayerCampaignMode1View::FillPassData(int32_t type) {
    if (passDataList.empty() || !currentBackground) return;
    // Stored because CurrentProgressPass runs later, from the item's callback, and needs to know
    // which kind of fill came before it.
    _type = type;
    Ref<MultiplayerCampaignMode1View> self(this);
    currentBackground->FillPassData(
        passDataList,
        qx::Callback<void(Ref<MultiplayerCampaignMode1LayerItem>, bool)>(
            [self](const Ref<MultiplayerCampaignMode1LayerItem>& item, bool isInit) {
                if (self) self->CurrentProgressPass(item, isInit);
            }),
        type);
}

void MultiplayerCampaignMode1View::CurrentProgressPass(
    const Ref<MultiplayerCampaignMode1LayerItem>& item, bool isInit) {
    auto table = RefData();
    if (!table || !item || !item->Response) return;
    // The fight request and the award preview in OnFunction read the stage from this item.
    current = item;
    const auto& stage = item->Response;
    // The tick and the failure text use _enemyFightPower, so a type 2 fill leaves the power of the
    // fight still being shown.
    if (_type != 2) {
        _enemyFightPower = ReadRoadPower(stage->get_NpcFightPower(), "enemy power");
        Ext::SetText(*table, kEnemyPower, Short(_enemyFightPower));
    }
    const auto drops = stage->get_DropAward();
    const ResourceTemplateContrl::ResourceList list =
        drops ? *drops : ResourceTemplateContrl::ResourceList{};
    // The award grid is loaded on first use and refilled from then on. The callback takes its own
    // copy of the list because loading may end after this method.
    if (contrl) {
        contrl->Build(list, kHiddenCellParts);
    } else if (auto mount = table->GetEngineElementTransform(kDrops)) {
        Ref<MultiplayerCampaignMode1View> self(this);
        Utils::LoadAwards(mount, loadingAwards_,
                          [self, list](const Ref<ResourceTemplateContrl>& g) {
                              if (!self || !g) return;
                              self->contrl = g;
                              g->StyleItemScale(0.7f);
                              g->SetTipParentNode(kTint2);
                              g->Build(list, kHiddenCellParts);
                          });
    }
    if (!isInit) return;
    // If the player's card already exists on a first fill, the card is kept and code 103 runs
    // instead, which brings up the sweep tip and asks for its data.
    if (_mineGo) {
        OnFunction(103);
        return;
    }
    // The card code reads attributes through this function, so the same code serves the player's
    // own data here and an ally's data from an answer.
    auto number = [](int32_t id) { return PlayerMgr::Instance().GetAttributeI32(id); };
    _mineGo = Gen_CharInfo(kMineParent, false, number,
                           PlayerMgr::Instance().GetAttributeString(kName).value_or(std::string()));
}

Ref<QXRefData> MultiplayerCampaignMode1View::Gen_CharInfo(
    int32_t parentId, bool isAlly, const std::function<int32_t(int32_t)>& number,
    const std::string& name) {
    auto table = RefData();
    if (!table) return {};
    auto parent = table->GetEngineElementTransform(parentId);
    auto templ = table->GetEngineElementSceneObject(kCardTemplate);
    if (!parent || !templ) return {};
    auto obj = TransformExtension::InstantiateChild(parent, templ);
    if (!obj) return {};
    obj->SetActive(true);
    obj->set_name(isAlly ? "AllyCard" : "MineCard");
    auto card = obj->GetComponent<QXRefData>();
    // The template may lack the element table; the card is then left unfilled and the caller
    // receives an empty reference.
    if (card) InitCharInfo(*card, number, name, isAlly);
    return card;
}

void MultiplayerCampaignMode1View::InitCharInfo(IQXRefData& card,
                                                const std::function<int32_t(int32_t)>& number,
                                                const std::string& name, bool isAlly) {
    // Both names are typed by players.
    Ext::SetText(card, 1, widgets::EscapeMarkup(name));
    QXRefDataExtendExtension::SetGeneralSpriteIcon(card, 7, number(kIcon), 0, false);
    for (int32_t i = 0; i < 5; ++i) {
        const int32_t sprite = number(kBadges[i]);
        // A badge attribute of 0 or less hides its element. For i = 1, attribute 107 decides
        // whether element 3 is shown and with which sprite.
        Ext::SetVisiable(card, 2 + i, sprite > 0);
        if (sprite > 0) Ext::SetSpriteName(card, 2 + i, sprite);
    }
    // These tints belong to the screen and not to the card, so the card filled last decides the
    // colour.
    if (auto table = RefData()) {
        const auto colour = Hex(isAlly ? 0x081129 : 0xd1ac55);
        Ext::SetColor(*table, kTint1, colour);
        Ext::SetColor(*table, kTint2, colour);
    }
    // Comes after the badges are shown or hidden, so that the layout takes the final set into
    // account.
    QXRefLayout::RepositionAll(card, 8, true, true);
}

void MultiplayerCampaignMode1View::StartFightPresentation() {
    auto table = RefData();
    auto controller =
        table ? table->ProbeEngineElement<MultiplayerCampaignMode1BattleContrl>(kController)
              : Ref<MultiplayerCampaignMode1BattleContrl>();
    if (!controller) return;
    _tankObj = controller->GetTankObj();
    // Setting a time above 0 is what starts the fight: both OnUpdate and the aiming test it. It is
    // set before the tank is checked, so the countdown also runs without a tank.
    time = kFightSeconds;
    tankSlider = 1;
    _tankPoint = kFirstPoint;
    if (!_tankObj) return;
    if (auto move = _tankObj->GetComponentInChildren<TankAction>(true)) {
        move->SetDistance(0.1f);
        Ref<MultiplayerCampaignMode1View> self(this);
        // Each arrival moves the target to the next point; OnLookAtUpdate then sends the tank
        // there.
        move->OnMoveFinish = [self] {
            if (self) ++self->_tankPoint;
        };
    }
}

void MultiplayerCampaignMode1View::OnUpdate() {
    if (time <= 0) return;
    // The second is taken off before the calculation, so the first tick already shows one second
    // of damage.
    time -= 1;
    const auto tick = RoadFightTick(_myFightPower + _friendFightPower, _enemyFightPower, time);
    tankSlider = tick.slider;
    auto table = RefData();
    auto controller =
        table ? table->ProbeEngineElement<MultiplayerCampaignMode1BattleContrl>(kController)
              : Ref<MultiplayerCampaignMode1BattleContrl>();
    if (!controller) return;
    Ref<MultiplayerCampaignMode1View> self(this);
    const int64_t damage = tick.damage;
    controller->StartFight(_mineGo.Get(), _allyGo.Get(), tankSlider, [self, damage] {
        if (!self) return;
        if (self->_tankObj)
            if (auto t = self->_tankObj->GetComponent<QXRefData>())
                if (auto label = t->GetEngineElementSceneObject(
                        MultiplayerCampaignMode1BattleContrl::kDamage)) {
                    auto p = label->transform().localPosition();
                    // The label returns to its starting height on each tick, otherwise every new
                    // number would begin where the last one stopped.
                    label->transform().set_localPosition({p.x, 23.6f, p.z});
                    Ext::SetText(*t, MultiplayerCampaignMode1BattleContrl::kDamage,
                                 "-" + std::to_string(damage));
                    auto tw = label->GetOrAddComponent<widgets::TweenPosition>();
                    tw->worldSpace = false;
                    tw->from = {p.x, 23.6f, p.z};
                    tw->to = {p.x, 40.f, p.z};
                    tw->duration = 0.8f;
                    tw->style = widgets::TweenStyle::Once;
                    tw->PlayForward();
                    tw->ResetToBeginning();
                    // The text is cleared after 0.8 seconds, when the label's move ends and before
                    // the next tick writes a new number. The tank may be destroyed in between, so
                    // the reference is tested first.
                    Ref<QXRefData> held = t;
                    QXTickHelper::Waitfor(
                        QXTickHelper::Action(
                            self->Token(),
                            [held] {
                                if (held)
                                    Ext::SetText(*held,
                                                 MultiplayerCampaignMode1BattleContrl::kDamage, "");
                            }),
                        0.8f, self.Get(), false);
                }
        // The fight ends when the time is up or the bar is empty. The bar decides the result: cut
        // to 0 it means a win, anything above 0 a defeat.
        bool end = self->time <= 0;
        if (self->tankSlider <= 0) {
            self->tankSlider = 0;
            end = true;
        }
        if (end) self->ShowFightFailOrPass(self->tankSlider);
    });
}

void MultiplayerCampaignMode1View::OnLookAtUpdate() {
    if (time > 0 && _tankObj) {
        const auto target = _tankObj->transform().position();
        for (QXRefData* card : {_mineGo.Get(), _allyGo.Get()})
            if (card)
                if (auto gun = card->GetEngineElementTransform(9)) {
                    const auto from = gun->position();
                    // The gun's right axis points at the tank, in the screen's plane.
                    const float deg = std::atan2(target.y - from.y, target.x - from.x) * 57.29578f;
                    // The angle comes from the difference in position, turned from radians into
                    // degrees. A tank equally far to the right and above gives 45.
                    gun->set_rotation(engine::Quaternion::AngleAxis(deg, {0, 0, 1}));
                }
    }
    // A new move is ordered only while the tank has no target, so it drives point by point and
    // stops after kLastPoint.
    if (_tankPoint <= kLastPoint && _tankObj)
        if (auto move = _tankObj->GetComponentInChildren<TankAction>(true))
            if (!move->MoveTarget())
                if (auto table = RefData())
                    if (auto point = table->GetEngineElementTransform(_tankPoint))
                        move->TankMove(point);
}

void MultiplayerCampaignMode1View::ShowFightFailOrPass(float slider) {
    // Stops the ticks at once, so the result cannot be handled twice.
    time = 0;
    Ref<MultiplayerCampaignMode1View> self(this);
    QXTickHelper::Waitfor(
        QXTickHelper::Action(Token(),
                             [self] {
                                 auto t = self ? self->RefData() : nullptr;
                                 if (!t) return;
                                 for (QXRefData* card : {self->_mineGo.Get(), self->_allyGo.Get()})
                                     if (card) Ext::SetVisiable(*card, 10, false);
                                 // An ally helps for one fight, won or lost: the card is
                                 // destroyed, the power goes back to 0 and the invite button
                                 // returns.
                                 if (self->_allyGo) {
                                     self->_allyGo->gameObject().SetActive(false);
                                     Ext::SetAlpha(*t, kAllyParent, 0);
                                     self->_friendFightPower = 0;
                                     Ext::SetVisiable(*t, kAllyPower, false);
                                     Ext::SetAlpha(*t, kInvite, 1);
                                     engine::Destroy(
                                         Ref<engine::Object>(&self->_allyGo->gameObject()));
                                     self->_allyGo = nullptr;
                                 }
                             }),
        0.2f, this, false);
    if (slider > 0) {
        EnableTriggers();
        // Copied now, so the message shown 0.2 seconds later names the power of this fight even if
        // the member changes.
        const int64_t enemy = _enemyFightPower;
        QXTickHelper::Waitfor(
            QXTickHelper::Action(Token(),
                                 [self, enemy] {
                                     auto t = self ? self->RefData() : nullptr;
                                     if (!t) return;
                                     Ext::SetVisiable(*t, kFail, true);
                                     Ext::SetText(*t, kFailText,
                                                  TryFormat(ConstDict::Instance().Get(kFailFormat),
                                                            Short(enemy)));
                                 }),
            0.2f, this, false);
        return;
    }
    // Moves the screen to the next stage. FillPassData with type 1 comes first because it writes
    // the name and stores the type that lets CurrentLayer update the enemy's power.
    auto next = [self] {
        if (!self) return;
        self->EnableTriggers();
        self->FillPassData(1);
        if (self->currentBackground)
            if (auto item = self->currentBackground->FindItem()) item->CurrentLayer(false);
    };
    if (_tankObj) {
        if (auto move = _tankObj->GetComponentInChildren<TankAction>(true)) move->TankDieUI();
        // The dying tank stays for 0.5 seconds, and the next stage follows 0.3 later, about 0.8
        // after the win. Without a tank the next stage is shown at once.
        QXTickHelper::Waitfor(
            QXTickHelper::Action(
                Token(),
                [self, next] {
                    if (!self) return;
                    if (self->_tankObj)
                        engine::DestroyImmediate(Ref<engine::Object>(self->_tankObj));
                    self->_tankObj = nullptr;
                    QXTickHelper::Waitfor(QXTickHelper::Action(self->Token(), next), 0.3f,
                                          self.Get(), false);
                }),
            0.5f, this, false);
    } else {
        next();
    }
    // Only a win lets icons fly, for the awards that have grown.
    FillAccumulativeAward(true);
}

void MultiplayerCampaignMode1View::FillAccumulativeAward(bool fly) {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table || !r->get_HeapAwardList()) return;
    const auto heaps = *r->get_HeapAwardList();
    Ref<MultiplayerCampaignMode1View> self(this);
    QXRefList::UpdateListRef<MultiplayerCampaignMode1AccumulativeItem, HeapPtr>(
        *table, kHeapList, kHeapTemplate, accumulativeItems, heaps,
        [self, fly](const Ref<MultiplayerCampaignMode1AccumulativeItem>& item, const HeapPtr& d) {
            // Read before Init, which overwrites Response. A count rising from 40 to 55 sends an
            // icon flying; an equal or lower count does not, nor does an item filled for the first
            // time.
            const HeapPtr before = item->Response;
            item->TipParentNode = kTint2;
            item->Init(d);
            if (self && fly && before && d && before->get_Num() < d->get_Num()) self->Fly(item);
        });
    QXRefLayout::RepositionAll(*table, kHeapList, true, true);
    // One award with a count above 0 is enough to enable the claim button.
    bool any = false;
    for (const auto& h : heaps)
        if (h && h->get_Num() > 0) any = true;
    Ext::SetButtonState(*table, kClaim,
                        any ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    // An answer that does not set the power keeps the last known value, which the fight and the
    // ally's share are calculated from.
    if (r->__isset.fightPower) _myFightPower = ReadRoadPower(r->get_FightPower(), "power");
}

void FlyAwardIcon(engine::GameObject& copy, engine::Vector3 to, QXBaseBehaviour& owner) {
    auto tw = copy.GetOrAddComponent<widgets::TweenPosition>();
    // World positions are used because the copied icon and its target need not share a parent.
    tw->worldSpace = true;
    tw->from = copy.transform().position();
    tw->to = to;
    tw->duration = 0.3f;
    tw->style = widgets::TweenStyle::Once;
    tw->ResetToBeginning();
    tw->PlayForward();
    Ref<engine::GameObject> held(&copy);
    // The move, a pause, then it swells and fades away.
    QXTickHelper::Waitfor(
        QXTickHelper::Action(owner.Token(),
                             [held] {
                                 if (!held) return;
                                 auto s = held->GetOrAddComponent<widgets::TweenScale>();
                                 // Swelling starts at 0.5 seconds, 0.2 after the move has ended.
                                 // It lasts 0.2 together with the fade, and the delayed destroy
                                 // uses the same length, so the icon is gone at about 0.7.
                                 s->from = held->transform().localScale();
                                 s->to = {1.2f, 1.2f, 1.2f};
                                 s->duration = 0.2f;
                                 s->PlayForward();
                                 auto a = held->GetOrAddComponent<widgets::TweenAlpha>();
                                 a->from = 1;
                                 a->to = 0;
                                 a->duration = 0.2f;
                                 a->PlayForward();
                                 engine::Destroy(Ref<engine::Object>(held), 0.2f);
                             }),
        0.5f, &owner, false);
}

void MultiplayerCampaignMode1View::Fly(const Ref<MultiplayerCampaignMode1AccumulativeItem>& item) {
    auto table = RefData();
    if (!table || !item || !item->AwardItem) return;
    auto cellTable = item->AwardItem->RefData();
    auto icon = cellTable ? cellTable->GetEngineElementSceneObject(2) : Ref<engine::GameObject>();
    auto parent = table->GetEngineElementTransform(kFlyParent);
    if (!icon || !parent) return;
    // A copy flies, so the award cell keeps its own icon.
    auto copy = engine::Instantiate(icon, parent.Get(), true);
    if (!copy) return;
    ++flights_;
    FlyAwardIcon(*copy, item->transform().position(), *this);
}

void MultiplayerCampaignMode1View::OnFunction(int32_t code) {
    auto table = RefData();
    switch (code) {
        case 101: {
            if (!table || !current || !current->Response || !current->Response->get_CurrentAward())
                return;
            // The request has to go out before _allyUserId is cleared below, or the chosen ally
            // would not be sent.
            RequestFactory::SendQX8_HuarongRoadRequest(kFightKind, current->Response->get_Id(),
                                                       _allyUserId);
            // The buttons stay disabled until the fight is over or the wait runs out, which keeps
            // a second request from being sent meanwhile.
            for (int32_t id : {kFight, kInvite, kOther, kSweep})
                Ext::SetButtonState(*table, id, QXUITriggerState::ShowButDisable);
            _allyUserId = 0;
            // A refused fight sends no fight answer: the buttons come back after a while.
            Ref<MultiplayerCampaignMode1View> self(this);
            // A wait left from an earlier fight would otherwise end too early for this one.
            if (answerTimeout_) answerTimeout_->Dispose();
            answerTimeout_ =
                QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                           [self] {
                                                               // A running fight has time above 0, and then the
                                                               // buttons are left alone until it ends.
                                                               if (self && self->time <= 0)
                                                                   self->EnableTriggers();
                                                           }),
                                      kAnswerTimeout, this, false);
            return;
        }
        case 102: {
            // The screen is loaded once and shown again later. Allies are requested only when the
            // view exists, because _OnInit drops their list while inviteView is empty.
            if (inviteView) {
                inviteView->gameObject().SetActive(true);
                RequestFactory::SendQX8_HuarongRoadRequest(kAllies, 0, 0);
                return;
            }
            Ref<MultiplayerCampaignMode1View> self(this);
            SceneMgr::Instance().LoadAsync(
                kInviteScreen,
                [self](const SceneMgr::Viewer& v) {
                    auto* view = dynamic_cast<MultiplayerCampaignModeInviteView*>(v.Get());
                    if (!self || !view) return;
                    self->inviteView = Ref<MultiplayerCampaignModeInviteView>(view);
                    view->OnInvite = [](int32_t userId) {
                        RequestFactory::SendQX8_HuarongRoadRequest(kInviteKind, 0, userId);
                    };
                    RequestFactory::SendQX8_HuarongRoadRequest(kAllies, 0, 0);
                },
                false, false);
            return;
        }
        case 103: {
            // Follows the same order as the invite screen: the sweep data would be ignored if its
            // answer came before suppressView is set.
            if (suppressView) {
                suppressView->gameObject().SetActive(true);
                RequestFactory::SendQX8_HuarongRoadRequest(kSweepInfo, 0, 0);
                return;
            }
            Ref<MultiplayerCampaignMode1View> self(this);
            SceneMgr::Instance().LoadAsync(
                kSweepScreen,
                [self](const SceneMgr::Viewer& v) {
                    auto* view = dynamic_cast<SuppressTipView*>(v.Get());
                    if (!self || !view) return;
                    self->suppressView = Ref<SuppressTipView>(view);
                    RequestFactory::SendQX8_HuarongRoadRequest(kSweepInfo, 0, 0);
                },
                false, false);
            return;
        }
        case 104:
            RequestFactory::SendQX8_HuarongRoadRequest(kClaimKind, 0, 0);
            return;
        case 105:
            SceneMgr::Instance().LoadAsync(
                kIdleScreen,
                [](const SceneMgr::Viewer&) {
                    // The answer is passed on as an event, which a screen that is still loading
                    // could miss, so the request waits for the load.
                    RequestFactory::SendQX8_HuarongRoadRequest(kIdleKind, 0, 0);
                },
                false, false);
            return;
        case 107:
            if (current && current->Response && current->Response->get_CurrentAward())
                AwardReview::Review(*current->Response->get_CurrentAward(),
                                    ConstDict::Instance().Get(kPreviewTitle));
            return;
        case 108:
            if (table) Ext::SetVisiable(*table, kFail, false);
            return;
        default:
            return;
    }
}

void RegisterRoadCampaign() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<MultiplayerCampaignMode1View>("MultiplayerCampaignMode1View");
    ComponentTypes::RegisterOnce<MultiplayerCampaignMode1LayerItem>(
        "MultiplayerCampaignMode1LayerItem");
    ComponentTypes::RegisterOnce<MultiplayerCampaignMode1BackgroundPanel>(
        "MultiplayerCampaignMode1BackgroundPanel");
    ComponentTypes::RegisterOnce<MultiplayerCampaignMode1BattleContrl>(
        "MultiplayerCampaignMode1BattleContrl");
    ComponentTypes::RegisterOnce<MultiplayerCampaignMode1AccumulativeItem>(
        "MultiplayerCampaignMode1AccumulativeItem");
    // The quoted names are the ones triggers look up, so they have to stay as they are when a
    // method is renamed.
    QXTriggerDelegate::Register<MultiplayerCampaignMode1View>(
        "OnFunction", &MultiplayerCampaignMode1View::OnFunction);
    QXTriggerDelegate::Register<MultiplayerCampaignMode1View>(
        "OnBack", &MultiplayerCampaignMode1View::OnBack);
}

}  // namespace qx::features::campaign
