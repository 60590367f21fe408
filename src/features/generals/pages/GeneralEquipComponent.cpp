/*
 * Builds one row per item that the general's star requires and keeps each row's look and press
 * action in step with a single code computed by CanWear. Init fills the list; a change in the bag
 * comes back through UpdatePackageNum and OnParentCheck, which recompute that row's code and then
 * the two buttons in CheckAllWear. A press only sends a request, and UpdateWearState turns a row
 * to worn. A star press freezes the card, waits a moment, keeps a copy of the general, starts the
 * wait and then sends; OnStarReleased undoes the freeze. A reset event regrows the rows from
 * nothing and asks for fresh data halfway through.
 */
#include "features/generals/pages/GeneralEquipComponent.h"

#include <algorithm>
#include <any>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "features/generals/results/GeneralWeaponInfoView.h"
#include "features/generals/results/GeneralWeaponUpgradeView.h"
#include "framework/QXRefThriftBehaviour.h"
#include "framework/XLogger.h"
#include "network/GameCache.h"
#include "network/GameEventConst.h"
#include "protocol/GeneralStarResponse.h"
#include "protocol/PlayerWeaponResponse.h"
#include "requests/RequestFactory.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/generals/GeneralAttribute.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/EventDelegate.h"
#include "widgets/Events.h"
#include "widgets/Layout.h"
#include "widgets/TweenKinds.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
using A = GeneralAttribute;
namespace msg = com::tolvo::messages;
// Only the addresses matter: they are the keys of the two event handlers registered in _OnAwake.
// Merging them into one variable would give both handlers the same key.
const char kResetKey = 0, kLevelKey = 0;

int32_t Held(int32_t itemId) { return PlayerBagMgr::Instance().GetItemNumByK2(itemId); }
int32_t FrameSprite(int32_t trait) {
    return ConstDict::Instance().GetI32DictValue(GeneralEquipItem::kFrames, trait, 0);
}
// The value travels as an int32_t inside std::any, so a listener has to cast to exactly that type.
// 1 freezes and 0 lifts the freeze.
void Frozen(int32_t value) {
    GameEventManager::Instance().Dispatch(
        GameEventConst::General_Frozen,
        std::make_shared<InputEventParam>(std::vector<std::any>{value}));
}
}  // namespace

// ---- the rules

namespace equip {

// The order of the tests decides the answer. An item that needs level 20 and 3 pieces gives -1 at
// level 15 whatever is held, 3 at level 20 with 2 held, and 2 with 3 held. A worn item gives 1
// before level and count are looked at, so spending the material does not change it.
int32_t CanWear(const EquipRecord& item, int32_t generalLevel, int32_t held) {
    if (item.get_State() == 2) return 1;
    if (item.get_RequiredLevel() > generalLevel) return -1;
    if (held < item.get_ItemNum()) return 3;
    return 2;
}

// Codes {1, 1, 2} show wear-all enabled, {1, 3, -1} show it disabled, and {1, 1, 1} show star-up
// instead. An empty list counts as all worn, because all_of is true for no elements.
Triggers Buttons(const std::vector<int32_t>& codes) {
    Triggers t;
    const bool all = std::all_of(codes.begin(), codes.end(), [](int32_t c) { return c == 1; });
    t.starUp = all;
    t.wearAll = !all;
    t.wearAllEnabled =
        !all && std::any_of(codes.begin(), codes.end(), [](int32_t c) { return c == 2; });
    return t;
}

}  // namespace equip

// ---- one row

std::string GeneralEquipItem::firstAttribute() const {
    // Only the first formatted line is used. A row without a record, or whose map yields no lines,
    // gets an empty text.
    if (!Response) return {};
    const auto& map = Response->get_AttributeMap();
    const auto lines = AttributeCtrl::AttributeDictToListSupportFloat(map.get(), 7048, 10000.0);
    return lines.empty() ? std::string() : lines.front();
}

// Keeps at most one bag registration per row, with listening_ holding its item id and 0 meaning
// none. Asking for the same id again changes nothing, so a redraw does not register twice.
void GeneralEquipItem::listen(int32_t itemId) {
    if (listening_ == itemId) return;
    stopListening();
    if (itemId == 0) return;
    PlayerBagMgr::Instance().Regist(this, itemId, false);
    listening_ = itemId;
}

void GeneralEquipItem::stopListening() {
    if (listening_ == 0) return;
    // The manager is asked only while it still exists; listening_ is cleared either way.
    if (PlayerBagMgr::HasInstance()) PlayerBagMgr::Instance().Unregist(this, listening_);
    listening_ = 0;
}

// Draws what depends on the record alone. The wear code, the press action and the reason text come
// from SetCanWear, which has to follow, since Init also brings a hidden icon back to full alpha.
void GeneralEquipItem::Init(const EquipPtr& d) {
    // Dropped before the null check, so a reused row given no record does not go on listening for
    // its former item.
    stopListening();
    Response = d;
    auto table = RefData();
    if (!table || !d) return;
    const bool worn = d->get_State() == 2;
    if (table->Exist(kFrame)) Ext::SetSpriteName(*table, kFrame, FrameSprite(d->get_Trait()));
    if (table->Exist(kIcon)) {
        Ext::SetSpriteName(*table, kIcon, d->get_IconID());
        Ext::SetAlpha(*table, kIcon, 1.f);
        Ext::SetSpriteGray(*table, kIcon, !worn);
    }
    if (table->Exist(kAttribute)) {
        Ext::SetText(*table, kAttribute, firstAttribute());
        Ext::SetColor(*table, kAttribute,
                      worn ? engine::Color::white() : Utils::GetGameColor(GameColorEnum::FEFEFE));
    }
    // The trait is looked up to a star count m, and the first m of the five star elements are
    // shown: with m = 3, elements 51 to 53 are visible and 54 and 55 hidden.
    const int32_t m = ConstDict::Instance().GetI32DictValue(kStarsOfTrait, d->get_Trait(), 0);
    for (int32_t i = 0; i < kStarCount; ++i) {
        const int32_t id = kFirstStar + i;
        if (!table->Exist(id)) continue;
        Ext::SetVisiable(*table, id, i < m);
        Ext::SetSpriteGray(*table, id, !worn);
    }
    // Laid out after the loop, once the visibility of the stars is final.
    if (table->Exist(kStars)) Ext::Reposition(*table, kStars);
    // A worn item is registered here too; SetCanWear with code 1 takes the registration away
    // again.
    listen(d->get_ItemId());
}

// Turns a code into the row's look and its press action. Codes 1 and 2 finish inside the switch,
// while 3 and -1 set their own text and action and share the tail below it. The attribute text is
// written first because the branches that need another text overwrite it.
void GeneralEquipItem::SetCanWear(int32_t code, const EquipPtr& d) {
    auto table = RefData();
    if (!table) return;
    code_ = code;
    if (table->Exist(kAttribute)) Ext::SetText(*table, kAttribute, firstAttribute());
    auto show = [&](int32_t id, bool on) {
        if (table->Exist(id)) Ext::SetVisiable(*table, id, on);
    };
    switch (code) {
        // Worn is the end state: no press, no reason, and no more interest in the bag count.
        case 1:
            show(kMark, false);
            show(kReason, false);
            show(kReasonBack, false);
            ShowIconSprite();
            BoxColliderState(false);
            onOperation = nullptr;
            stopListening();
            return;
        // Wearable: the mark replaces the icon and the attribute line gives way to the wear text.
        // CanWearState later reads this mark, so showing it also feeds the wear-all button.
        case 2: {
            show(kMark, true);
            show(kReason, false);
            show(kReasonBack, true);
            HideIconSprite();
            if (table->Exist(kAttribute))
                Ext::SetText(*table, kAttribute, ConstDict::Instance().Get(kWearText));
            BoxColliderState(true);
            // The row is held through a Ref that is tested when the press runs, and OnOpertaion is
            // looked up then, so a handler assigned later is the one used.
            engine::Ref<GeneralEquipItem> self(this);
            onOperation = [self, d] {
                if (self && self->OnOpertaion) self->OnOpertaion(d);
            };
            return;
        }
        case 3: {
            if (table->Exist(kReason))
                Ext::SetText(*table, kReason, ConstDict::Instance().Get(kShortText));
            engine::Ref<GeneralEquipItem> self(this);
            onOperation = [self, d] {
                // The item screen makes it; once made there, the row wears it.
                SceneMgr::Instance().LoadAsync(
                    kWeaponInfoScene,
                    [self, d](SceneMgr::Viewer viewer) {
                        // The two casts are tried independently. The hook goes in before the
                        // record is bound, so it is in place by the time the view has its data.
                        if (auto info = viewer.As<GeneralWeaponInfoView>())
                            info->OnCompound = [self, d] {
                                if (self && self->OnOpertaion) self->OnOpertaion(d);
                            };
                        if (auto bound = viewer.As<QXSceneViewer<EquipRecord>>())
                            bound->SetQXThriftData(d);
                    },
                    false, false);
            };
            break;
        }
        // Here the press asks for the general's upgrade instead of wearing anything. A null record
        // is allowed in this branch and leaves the reason empty.
        case -1:
            if (table->Exist(kReason))
                Ext::SetText(
                    *table, kReason,
                    d ? Format(ConstDict::Instance().Get(kLevelText), d->get_RequiredLevel())
                      : std::string());
            onOperation = [] {
                GameEventManager::Instance().Dispatch(
                    GameEventConst::REQUEST_GENERAL_UPGREADE,
                    std::make_shared<InputEventParam>(std::vector<std::any>{}));
            };
            break;
        // Any other code is remembered in code_, but marks, action and collider stay as they were.
        default:
            return;
    }
    // Shared by codes 3 and -1: the reason takes the place of the icon and the attribute line. The
    // collider stays on because both codes have a press action.
    show(kReason, true);
    show(kReasonBack, true);
    show(kMark, false);
    HideIconSprite();
    ClearAttributeLabel();
    BoxColliderState(true);
}

// Redraws only what changes when an item becomes worn, reading the state from Response, so the
// state must be set before the call. It leaves the code and the press action alone.
void GeneralEquipItem::Refresh() {
    auto table = RefData();
    if (!table || !Response) return;
    const bool worn = Response->get_State() == 2;
    if (table->Exist(kIcon)) Ext::SetSpriteGray(*table, kIcon, !worn);
    if (table->Exist(kAttribute))
        Ext::SetColor(*table, kAttribute,
                      worn ? engine::Color::white() : Utils::GetGameColor(GameColorEnum::FEFEFE));
    for (int32_t i = 0; i < kStarCount; ++i)
        if (table->Exist(kFirstStar + i)) Ext::SetSpriteGray(*table, kFirstStar + i, !worn);
    if (worn) wornEffects_.Play(*this);
}

void GeneralEquipItem::OnFunction(int32_t key) {
    // A worn row has an empty onOperation, so its press ends here.
    if (key == 100 && onOperation) onOperation();
}

void GeneralEquipItem::SetGuild(int32_t id) {
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>()) trigger->SetGuid(id);
}

// Answers from the mark on screen rather than from code_. Only code 2 shows the mark, and a row
// without that element is never wearable by this test.
bool GeneralEquipItem::CanWearState() {
    auto table = RefData();
    return table && table->Exist(kMark) && Ext::GetVisiable(*table, kMark);
}

void GeneralEquipItem::BoxColliderState(bool on) {
    if (auto collider = gameObject().GetComponent<widgets::BoxCollider>())
        collider->set_enabled(on);
}

void GeneralEquipItem::ShowIconSprite() {
    if (auto table = RefData(); table && table->Exist(kIcon)) Ext::SetAlpha(*table, kIcon, 1.f);
}

void GeneralEquipItem::HideIconSprite() {
    if (auto table = RefData(); table && table->Exist(kIcon)) Ext::SetAlpha(*table, kIcon, 0.f);
}

void GeneralEquipItem::DefaultBackgroudSprite() {
    if (auto table = RefData(); table && table->Exist(kFrame))
        Ext::SetSpriteName(*table, kFrame, FrameSprite(0));
}

void GeneralEquipItem::ClearAttributeLabel() {
    if (auto table = RefData(); table && table->Exist(kAttribute))
        Ext::SetText(*table, kAttribute, "");
}

// The count that arrives is not used: the owner's callback reads the bag again, so code and
// buttons work from the same fresh number.
void GeneralEquipItem::UpdatePackageNum(int32_t, int32_t itemId, const BagRecord&) {
    if (Response && itemId == Response->get_ItemId() && OnParentCheck) OnParentCheck(itemId, *this);
}

void GeneralEquipItem::_OnEable() {
    QXRefBehaviour::_OnEable();
    if (auto table = RefData(); table && table->Exist(kStars)) Ext::Reposition(*table, kStars);
}

void GeneralEquipItem::_OnDestroy() {
    // The bag was handed a plain pointer to this row, so the registration has to end before the
    // row does.
    stopListening();
    QXRefBehaviour::_OnDestroy();
}

// ---- the component

void GeneralEquipComponent::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // A second awake must not register the handlers twice.
    if (!handlers_.empty()) return;
    GameEventHandler reset(
        Token(),
        [this](const InputPtr&) -> OutPtr {
            // A hidden component ignores the event, so nothing is animated or reloaded off screen.
            if (gameObject().activeInHierarchy()) PlayAnimation2();
            return nullptr;
        },
        static_cast<const void*>(&kResetKey));
    GameEventHandler level(
        Token(),
        [this](const InputPtr&) -> OutPtr {
            if (gameObject().activeInHierarchy() && OnRefreshData) OnRefreshData();
            return nullptr;
        },
        static_cast<const void*>(&kLevelKey));
    auto& bus = GameEventManager::Instance();
    bus.Register(GameEventConst::General_ResetEquip, reset, true);
    bus.Register(GameEventConst::UPDATE_GENERAL_LEVEL, level, true);
    // The same handlers are kept with their event ids, because _OnDestroy needs both to unregister
    // them.
    handlers_.emplace_back(GameEventConst::General_ResetEquip, reset);
    handlers_.emplace_back(GameEventConst::UPDATE_GENERAL_LEVEL, level);
}

void GeneralEquipComponent::_OnDestroy() {
    // Only this component's handlers: the equipment page listens to the reset too.
    for (auto& [id, h] : handlers_) GameEventManager::Instance().UnRegister(id, h);
    handlers_.clear();
    releaseStar();
    QXRefBehaviour::_OnDestroy();
}

// The level is read from the manager by id, not from the record held here. With no general the
// level is 0, so an unworn item that requires any level above 0 gives -1.
int32_t GeneralEquipComponent::code(const EquipRecord& item, int32_t held) const {
    const int32_t level = general_ ? GeneralMgr::Instance().GetAttributeI32(
                                         general_->get_General_id(), static_cast<int32_t>(A::level))
                                   : 0;
    return equip::CanWear(item, level, held);
}

void GeneralEquipComponent::Init(const GeneralRecordPtr& general) {
    if (!general) return;
    // Another general: the card no longer waits for the old one's star.
    if (general_ && general_->get_General_id() != general->get_General_id()) releaseStar();
    general_ = general;
    const auto& star = general->get_GeneralStarWeapon();
    if (!star || !star->get_RequiredWeapon()) return;
    std::vector<EquipPtr> items;
    for (const auto& w : *star->get_RequiredWeapon())
        if (w) items.push_back(w);
    const int32_t generalId = general->get_General_id();
    engine::Ref<GeneralEquipComponent> self(this);
    // Held by shared pointer so that copies of the row callback go on with one count: the rows get
    // guide ids 1600021111, 1600021112 and so on in list order.
    auto index = std::make_shared<int32_t>(0);
    using Set = QXRefList::SetMethod<GeneralEquipItem, EquipPtr>;
    Set set(Token(),
            [self, generalId, index](engine::Ref<GeneralEquipItem> row, const EquipPtr& d) {
                if (!self || !row) return;
                row->OnOpertaion = [generalId](const EquipPtr& item) {
                    if (item)
                        RequestFactory::SendPlayerWeaponRequest(kWearOne, generalId, 0, 0,
                                                                item->get_WeaponId(), 0);
                };
                // Init comes before SetCanWear: it starts the bag registration that code 1 ends,
                // and it restores the icon that the other codes hide.
                row->Init(d);
                row->SetCanWear(self->code(*d, Held(d->get_ItemId())), d);
                // Runs on a change in the bag. If 3 pieces are needed and the count goes from 2 to
                // 3, the code moves from 3 to 2 and wear-all may become enabled.
                row->OnParentCheck = [self, d](int32_t itemId, GeneralEquipItem& r) {
                    if (!self) return;
                    r.SetCanWear(self->code(*d, Held(itemId)), d);
                    self->CheckAllWear();
                };
                row->SetGuild(kGuideBase + (*index)++);
            });
    // Runs when the list is filled: only then do the buttons have rows to judge, and only then is
    // onRequest set for this general.
    QXRefList::OnFinish done(Token(), [self, generalId] {
        if (!self) return;
        self->CheckAllWear();
        self->onRequest = [self, generalId](int8_t type) {
            // The star needs the general as it was before the answer. A deep copy stays unchanged
            // whatever happens to the manager's record afterwards.
            if (type == kStar) {
                auto now = GeneralMgr::Instance().GetGeneralResponse(generalId);
                GeneralWeaponUpgradeView::OldGeneral =
                    now ? std::make_shared<msg::QX8_GeneralResponse>(Utils::DeepCopyByBin(*now))
                        : nullptr;
                // The wait starts before the request goes out, so an answer cannot come ahead of
                // it.
                if (self) self->awaitStar(true);
            }
            RequestFactory::SendPlayerWeaponRequest(type, generalId, 0, 0, 0, 0);
        };
    });
    auto table = RefData();
    if (!table || !table->Exist(kRows) || !table->Exist(kRowTemplate)) return;
    Ext::UpdateListRef<GeneralEquipItem, EquipPtr>(*table, kRows, kRowTemplate, generalEquipItems,
                                                   items, set, done, nullptr, true);
}

void GeneralEquipComponent::CheckAllWear() {
    auto table = RefData();
    if (!table) return;
    std::vector<int32_t> codes;
    bool wearable = false;
    for (auto& row : generalEquipItems) {
        // Inactive rows may be left over from a longer list and must not count.
        if (!row || !row->gameObject().activeSelf() || !row->Response) continue;
        // The record's state wins over the stored code, so a record already marked worn counts as
        // 1 even before its row is redrawn.
        codes.push_back(row->Response->get_State() == 2 ? 1 : row->Code());
        wearable = wearable || row->CanWearState();
    }
    auto t = equip::Buttons(codes);
    // The enabled state from Buttons is replaced by one that follows the marks actually visible on
    // the rows.
    t.wearAllEnabled = t.wearAll && wearable;
    if (table->Exist(kWearAll)) {
        Ext::SetVisiable(*table, kWearAll, t.wearAll);
        if (t.wearAll)
            Ext::SetButtonState(
                *table, kWearAll,
                t.wearAllEnabled ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    }
    if (table->Exist(kStarUp)) Ext::SetVisiable(*table, kStarUp, t.starUp);
}

void GeneralEquipComponent::UpdateWearState(const EquipRecord& weapon) {
    for (auto& row : generalEquipItems) {
        if (!row || !row->Response || row->Response->get_WeaponId() != weapon.get_WeaponId())
            continue;
        // The state is set first because both Refresh and CheckAllWear read it. SetCanWear brings
        // the icon back before Refresh takes the grey off and plays the effect.
        row->Response->set_State(2);
        row->SetCanWear(1, row->Response);
        row->Refresh();
        CheckAllWear();
        return;
    }
}

void GeneralEquipComponent::OnFunction(int32_t key) {
    if (key == 1) {
        if (onRequest) onRequest(kWearEvery);
        return;
    }
    // Ignores a second press while a star is awaited. That wait begins only with the delayed
    // request; until then the star button is kept hidden by PlayAnimation1.
    if (key != 2 || AwaitingStar()) return;
    GameCache::IsOnclickAdvanced = true;
    Frozen(1);
    PlayAnimation1();
}

void GeneralEquipComponent::PlayAnimation1() {
    if (auto table = RefData(); table && table->Exist(kStarUp))
        Ext::SetVisiable(*table, kStarUp, false);
    engine::Ref<GeneralEquipComponent> self(this);
    // The request leaves 0.3 seconds after the press, and only if the component and its onRequest
    // are still there.
    StartRoutineWaitForSeconds(kStarDelay, Action([self] {
                                   if (self && self->onRequest) self->onRequest(kStar);
                               }));
}

void GeneralEquipComponent::PlayAnimation2() {
    animationCount = 0;
    std::vector<engine::Ref<GeneralEquipItem>> rows;
    for (auto& row : generalEquipItems)
        if (row && row->gameObject().activeSelf()) rows.push_back(row);
    // Integer half of the visible rows: five rows give 2, so the data is asked for when the second
    // row has finished growing.
    const int32_t half = static_cast<int32_t>(rows.size()) / 2;
    engine::Ref<GeneralEquipComponent> self(this);
    for (auto& row : rows) {
        // Each row is emptied and shrunk to nothing first, so it grows back blank and is filled by
        // the refresh.
        row->ClearAttributeLabel();
        row->DefaultBackgroudSprite();
        row->transform().set_localScale({0, 0, 0});
        auto tween = row->gameObject().GetComponent<widgets::TweenScale>();
        if (!tween) tween = row->gameObject().AddComponent<widgets::TweenScale>();
        tween->from = {0, 0, 0};
        tween->to = {1, 1, 1};
        tween->duration = kGrowSeconds;
        tween->method = widgets::TweenMethod::EaseInOut;
        // The tween component is reused from one play to the next; callbacks left from an earlier
        // play would be counted again.
        tween->onFinished.clear();
        tween->onFinished.emplace_back(
            [self, half] {
                if (!self) return;
                // Equality makes this happen once per play; rows that finish later only raise the
                // count.
                if (++self->animationCount == half && self->OnRefreshData) self->OnRefreshData();
            },
            true);
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}

// Undoes what the star press set up: the copy is dropped, the card unfrozen, and CheckAllWear
// decides again whether the hidden star button returns.
void GeneralEquipComponent::OnStarReleased() {
    GeneralWeaponUpgradeView::OldGeneral = nullptr;
    Frozen(0);
    CheckAllWear();
}

void RegisterEquipComponent() {
    engine::ComponentTypes::RegisterOnce<GeneralEquipItem>("GeneralEquipItem");
    engine::ComponentTypes::RegisterOnce<GeneralEquipComponent>("GeneralEquipComponent");
    QXTriggerDelegate::Register<GeneralEquipItem>("OnFunction", &GeneralEquipItem::OnFunction);
    QXTriggerDelegate::Register<GeneralEquipComponent>("OnFunction",
                                                       &GeneralEquipComponent::OnFunction);
}

}  // namespace qx::features::generals
