/*
 * Draws a dungeon's maps as a column of rows, with one map opened out into a strip of its generals
 * and an award box, and turns taps into dungeon requests. An answer enters through the panel's
 * SetData: a map list rebuilds the whole column, while a fight result changes a single general in
 * place. Taps travel the other way, from an item's OnClick through the callback the panel bound,
 * to a check of state or progress and then a request. The strip starts hidden behind a placeholder
 * row and swaps places with it after a delay. Handlers must be bound before the strip is filled,
 * because filling copies them into the entries.
 */
#include "features/campaign/conquest/DungeonPanel.h"

#include <algorithm>
#include <climits>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "requests/RequestFactory.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXMaterial.h"
#include "widgets/EventDelegate.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx::features::campaign {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

const engine::Color kGreyName{0.5f, 0.5f, 0.5f, 1.0f};

// Accepts an empty reference, so callers can switch optional template parts without checking them
// first.
void Show(const Ref<engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}
template <class W>
void Show(const Ref<W>& widget, bool shown) {
    if (widget) widget->gameObject().SetActive(shown);
}

// The kind decides which of the other arguments matter; callers pass 0 for those that do not
// apply. The panel's SetData compares an answer's RespType with the same kind constants.
void SendDungeon(int8_t kind, int32_t region, int32_t map, int32_t general, int32_t num) {
    RequestFactory::Send_QX8_DungeonRequest(kind, region, map, general, num, 0, 0, 0, 0);
}

// Sends nothing itself: the request waits in onSend, handed to the formation panel. With no opener
// registered, the callback is dropped after the warning and no request goes out.
void OpenFight(std::function<void()> onSend) {
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    if (!opener) {
        XLogger::LogWarning("The dungeon fight needs the formation panel's opener.");
        return;
    }
    FormationPanelSetup setup;
    setup.embattleType = QX8DungeonPanel::kPveEmbattle;
    setup.onSend = std::move(onSend);
    opener->Open(std::move(setup));
}
}  // namespace

// ---- the pure parts

bool DungeonMapReached(int32_t dungeonId, int32_t mapId, const DungeonMapPtr& map) {
    // A null map counts as not reached, so a caller may dereference the map once this returns
    // true. Both ids must be reached: with progress at region 3, map 12, a map with region 3, id
    // 12 is open and one with region 3, id 13 is closed.
    return map && mapId >= map->get_Dungeon_map_id() && dungeonId >= map->get_Dungeon_id();
}

int32_t DungeonStripWidth(size_t generals, bool award) {
    // The sum is made in 64 bits and capped at INT32_MAX, so a huge count cannot wrap to a
    // negative width. Three generals give 3 * 98 + 28 = 322, and an award box makes it 420.
    const int64_t width = static_cast<int64_t>(generals) * DungeonExtendItem::kEntryWidth +
                          DungeonExtendItem::kEdges + (award ? DungeonExtendItem::kEntryWidth : 0);
    return static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
}

std::string DungeonFightMessage(const std::string& text, const DungeonGeneralPtr& general) {
    // A general without resources gets the text alone, not a made-up amount.
    if (!general || !general->get_ResourceResponseList()) return text;
    const auto& list = *general->get_ResourceResponseList();
    if (list.empty() || !list.front()) return text;
    return text + std::to_string(list.front()->get_Num());
}

// ---- a map row

void DungeonListItem::VisitFields(engine::FieldVisitor& v) {
    QXBaseBehaviour::VisitFields(v);
    v.Field("NameLabel", NameLabel);
    v.Field("Level", Level);
    v.Field("States", States);
    v.Field("RequrieLevel", RequrieLevel);
    v.Field("CityTex", CityTex);
    v.Field("BgSprite", BgSprite);
    v.Field("OriginColor", OriginColor);
}

// Level and States are hidden and the record is stored before the null check, so a row given a
// null map shows neither part and its Data() is null, which the panel's tap handler rejects.
void DungeonListItem::SetData(const DungeonMapPtr& map) {
    Show(Level, false);
    Show(States, false);
    data_ = map;
    if (!map) return;
    if (NameLabel) NameLabel->set_text(map->get_Dungeon_map_name().value_or(std::string()));
    // What a press finds.
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("dungeon-map-" + std::to_string(map->get_Dungeon_map_id()));
    auto& player = PlayerMgr::Instance();
    // Openness is worked out from the player's attributes at fill time. The panel's tap handler
    // checks them again, so progress made since the fill counts for the tap even though the row's
    // look is unchanged.
    const bool open = DungeonMapReached(player.GetAttributeI32(QX8DungeonPanel::kDungeonAttr),
                                        player.GetAttributeI32(QX8DungeonPanel::kMapAttr), map);
    QXWidgetLooks::SetSpriteGray(BgSprite, !open);
    QXWidgetLooks::SetSpriteGray(CityTex, !open);
    // The colour is set in both cases, so a row filled again after the map opens loses its grey.
    if (NameLabel) NameLabel->set_color(open ? OriginColor : kGreyName);
    Show(States, open);
    Show(RequrieLevel, !open);
    if (!open && RequrieLevel)
        RequrieLevel->set_text(
            TryFormat(ConstDict::Instance().Get(kRequiredLevelFormat), map->get_RequiredLevel()));
}

// Leaves data_ unset on purpose of the tap check: the placeholder shares the ordinary row handler,
// and its null Data() makes the panel ignore the tap.
void DungeonListItem::SetFakeData(const DungeonMapPtr& map) {
    Show(Level, false);
    Show(States, false);
    Show(RequrieLevel, false);
    if (NameLabel && map) NameLabel->set_text(map->get_Dungeon_map_name().value_or(std::string()));
}

void DungeonListItem::OnClick() {
    if (OnClicked) OnClicked(*this);
}

// ---- a dungeon general

void DungeonItem::VisitFields(engine::FieldVisitor& v) {
    QXBaseBehaviour::VisitFields(v);
    v.Field("BgSprite", BgSprite);
    v.Field("AttackedSprite", AttackedSprite);
    v.Field("NameLabel", NameLabel);
    v.Field("TypeTex", TypeTex);
}

// Also used to refresh an existing entry after a fight, so each visible part is set for both
// outcomes instead of relying on the template's defaults.
void DungeonItem::SetData(const DungeonGeneralPtr& general) {
    data_ = general;
    if (!general) return;
    if (NameLabel) NameLabel->set_text(general->get_Dungeon_general_name().value_or(std::string()));
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("dungeon-general-" + std::to_string(general->get_Dungeon_general_id()));
    if (BgSprite)
        BgSprite->set_spriteName(general->get_IsBoss() ? kBossBackground : kNormalBackground);
    // State 2 shows the attacked mark and, on a boss, unlocks the award box; the panel starts a
    // fight for state 1 alone.
    Show(AttackedSprite, general->get_State() == 2);
    if (!TypeTex) return;
    // The callback captures the texture widget, not this item, and tests the reference when the
    // image arrives. A failed load leaves the present texture in place.
    Ref<widgets::Texture> widget = TypeTex;
    QXLoader::Load<engine::Texture2D>(
        general->get_Image(), QXLResType::TextureRoleHalfImage,
        QXLoader::OnLoaded<engine::Texture2D>(
            [widget](const Ref<engine::Texture2D>& texture, bool error) {
                if (!error && texture && widget) widget->set_mainTexture(texture);
            }),
        Ref<engine::Object>(widget), kImagePriority, false, false);
}

void DungeonItem::UpdateData(const DungeonGeneralPtr& general) {
    if (general) Show(AttackedSprite, general->get_State() == 2);
}

void DungeonItem::OnClick() {
    if (OnClicked) OnClicked(*this);
}

void DungeonRewardItem::OnClick() {
    if (OnClicked) OnClicked(*this);
}

// ---- the strip

void DungeonExtendItem::VisitFields(engine::FieldVisitor& v) {
    QXBaseBehaviour::VisitFields(v);
    v.Field("ExtendTable", ExtendTable);
    v.Field("TitleLabel", TitleLabel);
    v.Field("BgSprite", BgSprite);
    v.Field("ItemObj", ItemObj);
    v.Field("RewardItemObj", RewardItemObj);
}

// Each entry leaves the list before it is destroyed, so the list does not hold an object that is
// already gone. Deactivating it first takes it off the screen whenever the destruction takes
// effect.
void DungeonExtendItem::RemoveAllTmpObjs() {
    while (!tmpObjs.empty()) {
        auto obj = tmpObjs.front();
        tmpObjs.erase(tmpObjs.begin());
        if (!obj) continue;
        obj->SetActive(false);
        engine::Destroy(obj);
    }
}

// Rebuilds the strip from nothing. OnClickItem and OnClickReward are copied into entries as these
// are made, so assigning either one afterwards does not reach existing entries. A null map leaves
// the strip emptied.
void DungeonExtendItem::SetData(const DungeonMapPtr& map) {
    RemoveAllTmpObjs();
    mData = map;
    if (!map) return;
    if (TitleLabel) TitleLabel->set_text(map->get_Dungeon_map_name().value_or(std::string()));
    const auto& generals = map->get_ListGeneral();
    const Ref<engine::Transform> parent =
        ExtendTable ? Ref<engine::Transform>(&ExtendTable->transform()) : Ref<engine::Transform>{};
    if (generals && parent && ItemObj) {
        for (const auto& general : *generals) {
            auto obj = TransformExtension::InstantiateChild(parent, ItemObj);
            if (!obj) continue;
            obj->SetActive(true);
            if (auto item = obj->GetComponent<DungeonItem>()) {
                item->OnClicked = OnClickItem;
                item->SetData(general);
            }
            // Kept even when the object has no DungeonItem, so that RemoveAllTmpObjs still
            // destroys it.
            tmpObjs.push_back(obj);
        }
    }
    // The field must be both marked as present in the message and non-null.
    const bool award = map->__isset.award && map->get_Award();
    // The width starts without the award box and grows by one entry once the box really exists, so
    // a missing reward template leaves no blank space at the end.
    int32_t width = DungeonStripWidth(generals ? generals->size() : 0, false);
    if (award && parent && RewardItemObj) {
        if (auto obj = TransformExtension::InstantiateChild(parent, RewardItemObj)) {
            obj->SetActive(true);
            if (auto reward = obj->GetComponent<DungeonRewardItem>())
                reward->OnClicked = OnClickReward;
            if (auto w = obj->GetComponent<widgets::Widget>()) w->set_elementId("dungeon-award");
            tmpObjs.push_back(obj);
            width = DungeonStripWidth(generals ? generals->size() : 0, true);
        }
    }
    if (BgSprite) BgSprite->set_width(width);
    if (TitleLabel) {
        // Whole-number half, as the strip's art expects.
        const int32_t half = width / 2;
        // Only x follows the width: a 420 wide strip puts the title at 210. The template's y is
        // kept and z becomes 0.
        auto p = TitleLabel->transform().localPosition();
        TitleLabel->transform().set_localPosition({static_cast<float>(half), p.y, 0.0f});
    }
    if (ExtendTable) {
        // Laid out at once for the entries just added, and flagged for another pass on the table's
        // next update.
        ExtendTable->Reposition();
        ExtendTable->repositionNow = true;
    }
}

// Matches by general id and replaces the entry's whole record, not just its mark, because the tap
// handler and GetCurrentBossState read the state from Data(). An id not in the strip changes
// nothing.
void DungeonExtendItem::UpdateData(const DungeonGeneralPtr& general) {
    if (!general) return;
    for (const auto& item : Items())
        if (item->Data() &&
            item->Data()->get_Dungeon_general_id() == general->get_Dungeon_general_id())
            item->SetData(general);
}

// True once a boss in the strip has state 2. A strip without a boss, or without entries, gives
// false and so keeps the award box closed.
bool DungeonExtendItem::GetCurrentBossState() const {
    for (const auto& item : Items()) {
        const auto& g = item->Data();
        if (g && g->get_IsBoss() && g->get_State() == 2) return true;
    }
    return false;
}

// Collected afresh from tmpObjs on each call, in creation order, so there is no second list to
// keep in step. Objects without a DungeonItem are skipped.
std::vector<Ref<DungeonItem>> DungeonExtendItem::Items() const {
    std::vector<Ref<DungeonItem>> out;
    for (const auto& obj : tmpObjs)
        if (obj)
            if (auto item = obj->GetComponent<DungeonItem>()) out.push_back(item);
    return out;
}

Ref<DungeonRewardItem> DungeonExtendItem::Reward() const {
    for (const auto& obj : tmpObjs)
        if (obj)
            if (auto reward = obj->GetComponent<DungeonRewardItem>()) return reward;
    return {};
}

// ---- the panel

void QX8DungeonPanel::SetTitle(const std::string& text) {
    if (auto table = RefData()) Ext::SetText(*table, kTitle, text);
}

std::vector<Ref<DungeonListItem>> QX8DungeonPanel::Rows() const {
    std::vector<Ref<DungeonListItem>> out;
    for (const auto& obj : tmpObjs_)
        if (obj)
            if (auto row = obj->GetComponent<DungeonListItem>()) out.push_back(row);
    return out;
}

Ref<widgets::TweenScale> QX8DungeonPanel::ExtendTween() const {
    return extendItem_ ? extendItem_->gameObject().GetComponent<widgets::TweenScale>()
                       : Ref<widgets::TweenScale>{};
}

Ref<widgets::Table> QX8DungeonPanel::Layout() {
    auto table = RefData();
    auto t = table ? table->GetEngineElementTransform(kTable) : Ref<engine::Transform>{};
    return t ? t->gameObject().GetComponent<widgets::Table>() : Ref<widgets::Table>{};
}

void QX8DungeonPanel::Reposition() {
    if (auto layout = Layout()) layout->Reposition();
}

// Runs one of two paths by RespType and ignores other kinds. suppressData_ outlives a refill, so a
// sweep or fight on the chosen map can still be sent afterwards.
void QX8DungeonPanel::SetData(std::shared_ptr<msg::QX8_DungeonAllResponse> record) {
    if (!record) return;
    const int8_t kind = record->get_RespType();
    if (kind == kFightGeneral) {
        const auto& general = record->get_DungeonGeneral();
        DialogMgr::Instance().OpenMessage(
            DungeonFightMessage(ConstDict::Instance().Get(kFightText), general), false,
            MessageDialog, kMessagePriority);
        // The message above appears even without a general or a strip; this update needs both.
        if (extendItem_ && general) extendItem_->UpdateData(general);
        return;
    }
    if (kind != kAskMaps) return;

    // References to the old strip and placeholder go before their objects are destroyed. The
    // pending delay is disposed too, or a timer from the previous fill could expand the new strip
    // early.
    extendItem_ = {};
    currentMap_ = nullptr;
    if (expand_) expand_->Dispose();
    for (const auto& obj : tmpObjs_) {
        if (!obj) continue;
        obj->SetActive(false);
        engine::Destroy(obj);
    }
    tmpObjs_.clear();
    fakeItem_ = {};

    auto table = RefData();
    auto parent = table ? table->GetEngineElementTransform(kTable) : Ref<engine::Transform>{};
    auto rowTemplate =
        table ? table->GetEngineElementSceneObject(kRowTemplate) : Ref<engine::GameObject>{};
    auto extendTemplate =
        table ? table->GetEngineElementSceneObject(kExtendTemplate) : Ref<engine::GameObject>{};
    const auto& maps = record->get_DungeonMapList();
    // Without a parent, row template or map list, the column stays empty and is laid out as such.
    if (!parent || !rowTemplate || !maps) {
        Reposition();
        return;
    }
    Ref<QX8DungeonPanel> self(this);
    auto onRow = [self](DungeonListItem& row) {
        if (self) self->OnClickDungeonListItem(row);
    };
    for (const auto& map : *maps) {
        if (!map) continue;
        // The first map carrying a general list becomes the strip. Once extendItem_ is set, later
        // maps with such a list get ordinary rows. Strip and placeholder are added side by side,
        // so either one fills the same place in the column.
        if (map->__isset.listGeneral && map->get_ListGeneral() && extendTemplate && !extendItem_) {
            auto strip = TransformExtension::InstantiateChild(parent, extendTemplate);
            auto row = TransformExtension::InstantiateChild(parent, rowTemplate);
            if (!strip || !row) continue;
            strip->SetActive(true);
            row->SetActive(true);
            extendItem_ = strip->GetComponent<DungeonExtendItem>();
            fakeItem_ = row->GetComponent<DungeonListItem>();
            if (extendItem_) {
                // Bound before SetData below, which copies these handlers into the entries.
                extendItem_->OnClickItem = [self](DungeonItem& item) {
                    if (self) self->OnClickDungeonItem(item);
                };
                extendItem_->OnClickReward = [self](DungeonRewardItem& reward) {
                    if (self) self->OnClickDungeonReward(reward);
                };
                extendItem_->SetData(map);
            }
            currentMap_ = map;
            if (fakeItem_) {
                fakeItem_->OnClicked = onRow;
                fakeItem_->SetFakeData(map);
            }
            tmpObjs_.push_back(strip);
            tmpObjs_.push_back(row);
            // Hidden again once filled; the placeholder holds its place until Expand.
            strip->SetActive(false);
            continue;
        }
        auto obj = TransformExtension::InstantiateChild(parent, rowTemplate);
        if (!obj) continue;
        obj->SetActive(true);
        if (auto row = obj->GetComponent<DungeonListItem>()) {
            row->OnClicked = onRow;
            row->SetData(map);
        }
        tmpObjs_.push_back(obj);
    }
    Reposition();
    // The handle is kept so that the next fill can cancel the wait.
    if (extendItem_)
        expand_ = QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                             [self] {
                                                                 if (self) self->Expand();
                                                             }),
                                        kExpandDelay, this);
}

void QX8DungeonPanel::Expand() {
    if (!extendItem_) return;
    extendItem_->gameObject().SetActive(true);
    Reposition();
    if (fakeItem_) fakeItem_->gameObject().SetActive(false);
    // The placeholder went after the table was laid out: lay it out again on its next update, or
    // the rows below the strip keep the placeholder's gap.
    if (auto layout = Layout()) layout->repositionNow = true;
    // Starts the strip at a tenth of its width and full height before the tween plays forward.
    extendItem_->transform().set_localScale({0.1f, 1.0f, 1.0f});
    if (auto tween = ExtendTween()) {
        tween->set_enabled(true);
        tween->PlayForward();
    }
}

// The reverse swap of Expand. Both visibility changes come before the layout, so the table is
// arranged with the row shown and the strip hidden.
void QX8DungeonPanel::Collapse() {
    if (fakeItem_) fakeItem_->gameObject().SetActive(true);
    if (extendItem_) extendItem_->gameObject().SetActive(false);
    Reposition();
}

void QX8DungeonPanel::OnClickDungeonListItem(DungeonListItem& row) {
    const auto& map = row.Data();
    auto& player = PlayerMgr::Instance();
    if (!DungeonMapReached(player.GetAttributeI32(kDungeonAttr), player.GetAttributeI32(kMapAttr),
                           map))
        return;
    // Remembered because OnSuppressDungeon and OnSuppressBandit, which act on this choice later,
    // are given no map.
    suppressData_ = map;
    SendDungeon(kAskSweep, map->get_Dungeon_id(), map->get_Dungeon_map_id(), 0, 0);
}

void QX8DungeonPanel::OnClickDungeonItem(DungeonItem& item) {
    const auto& general = item.Data();
    if (!general || general->get_State() != 1 || !currentMap_) return;
    // Copied as plain numbers because the request goes out later, from the formation panel, when a
    // refill may already have replaced currentMap_ or the entry.
    const int32_t region = currentMap_->get_Dungeon_id(), map = currentMap_->get_Dungeon_map_id();
    const int32_t id = general->get_Dungeon_general_id();
    OpenFight([region, map, id] { SendDungeon(kFightGeneral, region, map, id, 0); });
}

// The award is claimed after the strip has closed: the reversed tween ends in
// RefreshListByGetAward, or that is called directly when there is no tween. Until the boss has
// state 2, a tap gives just a message.
void QX8DungeonPanel::OnClickDungeonReward(DungeonRewardItem& /*reward*/) {
    if (!extendItem_) return;
    if (!extendItem_->GetCurrentBossState()) {
        DialogMgr::Instance().OpenMessage(kBossAliveText, false, MessageDialog, kMessagePriority);
        return;
    }
    auto tween = ExtendTween();
    if (!tween) {
        RefreshListByGetAward();
        return;
    }
    Ref<QX8DungeonPanel> self(this);
    tween->set_enabled(true);
    tween->SetOnFinished(widgets::EventDelegate([self] {
        if (self) self->RefreshListByGetAward();
    }));
    tween->PlayReverse();
}

// The finish handler is removed first, so a later play of the same tween does not claim again.
void QX8DungeonPanel::RefreshListByGetAward() {
    if (auto tween = ExtendTween()) tween->RemoveAllOnFinished();
    Collapse();
    if (!currentMap_) return;
    // A copy of the pointer keeps the map alive for both requests, even if currentMap_ is reset
    // between them. The claim is sent first, and the answer to the second request rebuilds the
    // column through SetData.
    const auto map = currentMap_;
    SendDungeon(kClaimAward, map->get_Dungeon_id(), map->get_Dungeon_map_id(), 0, 0);
    SendDungeon(kAskMaps, map->get_Dungeon_id(), 0, 0, 0);
}

// The count travels in the request's last named argument, with general 0 because a sweep concerns
// the whole map. Nothing is sent before a reached row has been tapped.
void QX8DungeonPanel::OnSuppressDungeon(int32_t count) {
    if (!suppressData_) return;
    SendDungeon(kSweep, suppressData_->get_Dungeon_id(), suppressData_->get_Dungeon_map_id(), 0,
                count);
}

void QX8DungeonPanel::OnSuppressBandit() {
    if (!suppressData_) return;
    const int32_t region = suppressData_->get_Dungeon_id();
    const int32_t map = suppressData_->get_Dungeon_map_id();
    OpenFight([region, map] { SendDungeon(kFightMap, region, map, 0, 0); });
}

// The placeholder is put back before the base class handles the return, so the strip is not left
// expanded.
void QX8DungeonPanel::OnBack() {
    if (extendItem_) Collapse();
    QXSceneViewerNoneResponse::OnBack();
}

// The item OnClick methods are registered by name, while the panel's own tap handlers are not:
// they take the tapped item and are reached through the OnClicked callbacks bound during a fill.
void RegisterDungeonPanel() {
    engine::ComponentTypes::RegisterOnce<QX8DungeonPanel>("QX8DungeonPanel");
    engine::ComponentTypes::RegisterOnce<DungeonListItem>("DungeonListItem");
    engine::ComponentTypes::RegisterOnce<DungeonExtendItem>("DungeonExtendItem");
    engine::ComponentTypes::RegisterOnce<DungeonItem>("DungeonItem");
    engine::ComponentTypes::RegisterOnce<DungeonRewardItem>("DungeonRewardItem");
    QXTriggerDelegate::Register<DungeonListItem>("OnClick", &DungeonListItem::OnClick);
    QXTriggerDelegate::Register<DungeonItem>("OnClick", &DungeonItem::OnClick);
    QXTriggerDelegate::Register<DungeonRewardItem>("OnClick", &DungeonRewardItem::OnClick);
    QXTriggerDelegate::Register<QX8DungeonPanel>("OnBack", &QX8DungeonPanel::OnBack);
}

}  // namespace qx::features::campaign
