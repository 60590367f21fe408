/*
 * Shows the godheads a general wears in two slots and lets the player inspect, take off or replace
 * them from a sorted bag. A slot reports presses to the page through callbacks; the page remembers
 * the pressed godhead and its part, then a request goes out or the bag opens. Server answers come
 * back through the page's init, which picks the action by the answer's type and rebinds the slots.
 * The bag takes the general's data from the page, and shared rule functions decide the order,
 * colours and refusal text of its rows.
 */
#include "features/generals/godhead/GeneralGodheadPage.h"

#include <algorithm>
#include <any>
#include <utility>

#include "app/AppSeams.h"
#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "features/generals/godhead/GodheadOpertaionView.h"
#include "features/generals/godhead/GodheadShowPanel.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "requests/ItemRequests.h"
#include "state/tables/GeneralInfoManager.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/ShopSeams.h"
#include "ui/toolkit/emoji/UIEmojiText.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
namespace RF = RequestFactory;
using EntryList = std::shared_ptr<std::vector<GodheadPtr>>;

const std::string& Text(int32_t id) { return ConstDict::Instance().Get(id); }

// The list itself is never null; a godhead without a resource gives an empty one.
GodheadOpertaionView::Resources OneCost(const GodheadPtr& g) {
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
    if (g && g->get_Resource()) list->push_back(g->get_Resource());
    return list;
}

// An empty list means no restriction. Value 3 passes against an empty list and against {1, 3}, but
// fails against {1, 2}.
bool In(const std::vector<int32_t>& list, int32_t value) {
    return list.empty() || std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

// ---- the rules

namespace generalgodhead {

GodheadLimit ParseLimit(const msg::QX8_WuQiBagResponse& godhead) {
    GodheadLimit limit;
    limit.InstanceId = godhead.get_Instance_id();
    const auto* d = godhead.get_Detail().get();
    // Without detail the four lists stay empty, which In reads as open to everyone.
    if (!d) return limit;
    const auto parse = [](const std::optional<std::string>& text) {
        return Utils::StringToIntList(text.value_or(""), ';');
    };
    // The ids come as text parted by semicolons, so "3;5" becomes {3, 5}.
    limit.NeedGeneralIds = parse(d->get_NeedGeneralIds());
    limit.NeedBodyParts = parse(d->get_NeedBodyParts());
    limit.NeedSex = parse(d->get_NeedSex());
    limit.NeedSoldiersId = parse(d->get_NeedSoldiersIdList());
    return limit;
}

// Like the three checks below, this passes when there is no limit record at all, so a godhead that
// was never parsed counts as unrestricted.
bool MeetGeneral(const GodheadLimit* l, const Wearer& w) {
    return !l || In(l->NeedGeneralIds, w.GeneralId);
}
bool MeetBodyPart(const GodheadLimit* l, const Wearer& w) {
    return !l || In(l->NeedBodyParts, w.Part);
}
bool MeetSexs(const GodheadLimit* l, const Wearer& w) { return !l || In(l->NeedSex, w.GeneralSex); }
bool MeetSoldiers(const GodheadLimit* l, const Wearer& w) {
    return !l || In(l->NeedSoldiersId, w.GeneralSoldier);
}
// Covers part, sex, soldier type and general, but not the level. Callers that care about the level
// must test it separately, as Order and the bag's rows do.
bool CanEquip(const GodheadLimit* l, const Wearer& w) {
    return MeetGeneral(l, w) && MeetBodyPart(l, w) && MeetSexs(l, w) && MeetSoldiers(l, w);
}

// A missing godhead or detail counts as level 0, so it does not hold back a general of level 0 or
// higher.
int32_t RequiredLevel(const GodheadPtr& g) {
    return g && g->get_Detail() ? g->get_Detail()->get_RequiredLevel() : 0;
}

// Puts the godheads the general can wear first, then those within its level but barred by another
// limit, then those above its level. Each group keeps the sorted order: lower required level
// first, and higher trait first among equals.
std::vector<GodheadPtr> Order(std::vector<GodheadPtr> list, const Wearer& w, const Limits& limits) {
    // Nulls go first because the comparisons below read each entry without a check.
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    const auto trait = [](const GodheadPtr& g) {
        return g->get_Detail() ? g->get_Detail()->get_Trait() : int8_t{0};
    };
    std::stable_sort(list.begin(), list.end(), [&](const GodheadPtr& a, const GodheadPtr& b) {
        if (RequiredLevel(a) != RequiredLevel(b)) return RequiredLevel(a) < RequiredLevel(b);
        return trait(a) > trait(b);
    });
    const auto levelMet = [&](const GodheadPtr& g) { return RequiredLevel(g) <= w.GeneralLv; };
    // Returns the start of the godheads above the general's level, which bounds the second
    // partition.
    auto unmet = std::stable_partition(list.begin(), list.end(), levelMet);
    // Stable, so the sort survives inside each group. For a level 10 general, D (level 1,
    // wearable), A (level 5, trait 4, barred), B (level 5, trait 3, wearable) and C (level 20) end
    // as D, B, A, C.
    std::stable_partition(list.begin(), unmet, [&](const GodheadPtr& g) {
        auto it = limits.find(g->get_Instance_id());
        return CanEquip(it == limits.end() ? nullptr : &it->second, w);
    });
    return list;
}

}  // namespace generalgodhead

// ---- a slot

void GeneralGodheadItem::Init(const GodheadPtr& data) {
    // Kept before the table check, since OnFunction and the page decide by Resp whether the slot
    // is empty.
    Resp = data;
    auto table = RefData();
    if (!table) return;
    // Elements that the slot's layout does not have are skipped.
    const auto show = [&](int32_t id, bool on) {
        if (table->Exist(id)) Ext::SetVisiable(*table, id, on);
    };
    const auto* d = data ? data->get_Detail().get() : nullptr;
    show(kWorn, data != nullptr);
    for (int32_t id : {kWornParts, kIcon, kFrame, kChange}) show(id, data != nullptr);
    for (int32_t id : {kEmpty, kEmptyMark}) show(id, data == nullptr);
    if (table->Exist(kButton))
        Ext::SetButtonState(*table, kButton,
                            data ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    if (!data) {
        if (table->Exist(kName)) Ext::SetText(*table, kName, Text(kEmptyText));
        return;
    }
    if (table->Exist(kName)) Ext::SetText(*table, kName, d ? d->get_Name().value_or("") : "");
    // A godhead without detail gets a blank name, while icon and frame keep what they showed
    // before.
    if (!d) return;
    if (table->Exist(kIcon)) Ext::SetSpriteName(*table, kIcon, std::to_string(d->get_IconID()));
    if (table->Exist(kFrame))
        if (const auto* frame = ConstDict::Instance().GetStringDictValue(kFrames, d->get_Trait()))
            Ext::SetSpriteName(*table, kFrame, *frame);
}

void GeneralGodheadItem::PlayerEffect() {
    auto table = RefData();
    // Plays for a filled slot whose effect element carries a tween group; otherwise nothing
    // starts.
    if (!Resp || !table || !table->ProbeEngineElement<nTweenGroup>(kEffect)) return;
    Ext::StartAnimation(*table, kEffect, true, true);
}

void GeneralGodheadItem::OnFunction(int32_t key) {
    const auto slot = static_cast<GodHeadWeaponPart>(part);
    if (!Resp) {
        // An empty slot answers just the fill key. It passes no godhead, and the true flag asks
        // the page for the bag.
        if (key == kFill && OnClcikItem) OnClcikItem(nullptr, slot, true);
        return;
    }
    // Held in a copy of its own, because a callback may rebind the slot through Init and replace
    // Resp before the request reads the id.
    const GodheadPtr godhead = Resp;
    switch (key) {
        case kOpen:
            // The page is told before the request goes out: openLook later shows the godhead
            // remembered by this call. The false flag keeps the bag closed.
            if (OnClcikItem) OnClcikItem(godhead, slot, false);
            RF::SendQX8_ArtifactMakeRequest(kOpLook, 0, godhead->get_Instance_id(), 0, nullptr, 0);
            return;
        case kTakeOff:
            if (OnUnEequip) OnUnEequip(godhead);
            return;
        case kReplace:
            if (OnClcikItem) OnClcikItem(godhead, slot, true);
            return;
        default:
            return;
    }
}

void GeneralGodheadItem::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    // Init does not set the part; it comes through this field. OnFunction casts it to the weapon
    // part it reports.
    v.Field("part", part);
}

// ---- the page

void GeneralGodheadShowPanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kAnswer);
}

void GeneralGodheadShowPanel::_OnDestroy() {
    // Undoes the registration of _OnAwake, before the base class tears down.
    _OnUnregistResponseHandler(kAnswer);
    QXRefThriftBehaviour::_OnDestroy();
}

// A null general is ignored and the earlier one stays. The slots are not touched here; they change
// when the answer reaches _OnInit.
void GeneralGodheadShowPanel::SetGeneral(const GeneralRecordPtr& general) {
    if (!general) return;
    _general = general;
    RF::SendQX8_ArtifactMakeRequest(kOpGeneral, general->get_General_id(), 0, 0, nullptr, 0);
}

// Gives an empty reference when the layout has no such part, so callers test the result.
engine::Ref<GeneralGodheadItem> GeneralGodheadShowPanel::Slot(int32_t part) {
    auto table = RefData();
    if (!table || !table->Exist(part)) return {};
    return table->ProbeEngineElement<GeneralGodheadItem>(part);
}

// Remembers the pressed godhead and its part for the steps that follow. With the flag true the bag
// opens at once; with it false the slot sends the look request itself, and the answer continues in
// openLook.
void GeneralGodheadShowPanel::OpeationData(const GodheadPtr& data, GodHeadWeaponPart part,
                                           bool isNoRequset) {
    _current = data;
    _part = part;
    if (isNoRequset) OpenGeneralGodheadBagView(data);
}

// The argument is not used: the bag opens for the remembered _current and _part, so OpeationData
// has to run first.
void GeneralGodheadShowPanel::OpenGeneralGodheadBagView(const GodheadPtr&) {
    if (!_general) return;
    // Copied because the load finishes later, when the page may already hold another general or
    // slot.
    auto general = _general;
    auto current = _current;
    const auto part = _part;
    SceneMgr::Instance().LoadAsync<GeneralGodheadBagView>(
        GeneralGodheadBagView::SceneId,
        [general, current, part](engine::Ref<GeneralGodheadBagView> bag) {
            if (!bag) return;
            // The bag's order, colours and tips are worked out from these fields, so they must be
            // in place before its _OnStart fills the rows.
            bag->GeneralId = general->get_General_id();
            bag->GeneralLv = general->get_Level();
            bag->GeneralSoldier = general->get_Soldiers_type();
            bag->GeneralSex = general->get_Sex();
            bag->Current = current;
            bag->Part = part;
        });
}

void GeneralGodheadShowPanel::UnEquip(const GodheadPtr& data) {
    if (!data || !_general) return;
    // The slot is named by the godhead's own index, not by _part, since taking off does not pass
    // through OpeationData. No instance id is sent.
    RF::SendQX8_ArtifactMakeRequest(kOpTakeOff, _general->get_General_id(), 0, 0, nullptr,
                                    static_cast<int8_t>(data->get_Index()));
}

void GeneralGodheadShowPanel::OnFunction(int32_t key) {
    switch (key) {
        case kForgeShop:
            SceneMgr::Instance().LoadAsync<IQXSceneViewer>(
                kForgeScene, [](engine::Ref<IQXSceneViewer> view) {
                    // Sent once the scene has loaded, and not at all if it gave no view.
                    if (view) RF::SendQX8_ShopRequest(0, 36, 0, 0);
                });
            return;
        case kBagGoto:
            // The goto presses the bag's godhead tab, which its default tab must not override.
            if (auto bag = app::Seam<IBagScreenStart>("opening the bag on its godheads"))
                bag->PassStartToggle();
            GotoRunner::Goto(Text(kBagGotoText), GotoSource::Config, nullptr);
            return;
        default:
            return;
    }
}

// Runs the answer to whichever artifact request came back. An answer of another type, or one
// without the data its type needs, leaves the slots as they are.
void GeneralGodheadShowPanel::_OnInit() {
    const auto& answer = QXThriftData();
    if (!answer) return;
    const int8_t type = answer->get_RespType();
    if (type == kOpLook) {
        // Stored even when null, so the result of an earlier look cannot turn this one into a
        // comparison.
        _ident = answer->get_IdentifyResource();
        openLook();
        return;
    }
    if (type == kOpOriginal) {
        const auto& org = answer->get_OrgResource();
        if (!org) return;
        for (int32_t part : {1, 2}) {
            // Just the slot that wears this very instance is redrawn; matching by instance id
            // keeps a godhead worn in the other slot as it is.
            auto slot = Slot(part);
            if (slot && slot->Resp && slot->Resp->get_Instance_id() == org->get_Instance_id())
                slot->Init(org);
        }
        return;
    }
    // These three types carry the list of worn godheads, so one path rebinds both slots for each
    // of them.
    if (type == kOpGeneral || type == kOpEquip || type == kOpTakeOff) {
        const auto& info = answer->get_GeneralArtifactInfo();
        if (info && info->get_ArtifactInfoList()) bindSlots(type, *info);
    }
}

void GeneralGodheadShowPanel::bindSlots(int8_t type, const msg::GeneralArtifactInfo& info) {
    engine::Ref<GeneralGodheadShowPanel> self(this);
    for (int32_t part : {1, 2}) {
        // Stays null when no entry has this index, and Init then shows the slot as empty. That is
        // how a taken-off godhead disappears. If two entries share an index, the first one counts.
        GodheadPtr found;
        for (const auto& e : *info.get_ArtifactInfoList())
            if (e && e->get_Index() == part) {
                found = e;
                break;
            }
        auto slot = Slot(part);
        if (!slot) continue;
        // The callbacks are set again on each answer and test the page before using it, as a slot
        // may hold them after the page is gone.
        slot->OnUnEequip = [self](const GodheadPtr& g) {
            if (self) self->UnEquip(g);
        };
        slot->OnClcikItem = [self](const GodheadPtr& g, GodHeadWeaponPart p, bool bag) {
            if (self) self->OpeationData(g, p, bag);
        };
        // Read before Init, which overwrites Resp.
        const bool wasEmpty = !slot->Resp;
        slot->Init(found);
        // The effect marks a slot going from empty to filled. Replacing a worn godhead or opening
        // the page does not play it.
        if (type == kOpEquip && found && wasEmpty) slot->PlayerEffect();
    }
}

// Opens the operation view on the remembered godhead. If the answer brought an identify result,
// the view is set up with both side by side; otherwise it shows the one godhead with its ordinary
// buttons.
void GeneralGodheadShowPanel::openLook() {
    engine::Ref<GeneralGodheadShowPanel> self(this);
    // Taken now, since another press or answer may change both members while the scene loads.
    auto current = _current;
    auto ident = _ident;
    SceneMgr::Instance().LoadAsync<GodheadOpertaionView>(
        GodheadOpertaionView::SceneId,
        [self, current, ident](engine::Ref<GodheadOpertaionView> view) {
            if (!view) return;
            view->SetItem(current);
            // The view's godhead is passed on but the bag ignores it and uses the page's _current
            // and _part.
            view->OnChange = [self](const GodheadOpertaionView::Entry& g) {
                if (self) self->OpenGeneralGodheadBagView(g);
            };
            if (ident) {
                view->SetTitle1(Text(kRecastTitle1));
                view->SetTitle2(Text(kRecastTitle2));
                view->SetRecastItem(ident);
                view->SwitchNode2(true);
                view->SwitchNode301(true);
                view->SwitchNode300(false);
                for (int32_t b : {12, 13, 8}) view->Button(b, true);
                for (int32_t b : {5, 7}) view->Button(b, false);
                view->Label102(false);
                view->SetBottomConsume(OneCost(current), GodheadOpertaionView::kCostMount1);
                view->OnFunction(5);
                return;
            }
            view->SetTitle1(Text(kTitle));
            for (int32_t b : {3, 14, 16}) view->Button(b, true);
            const auto* d = current ? current->get_Detail().get() : nullptr;
            // State 1 gives the normal button. Any other state, or a missing detail, gives the
            // grey one.
            view->SetButtonState(kIdentifyButton,
                                 static_cast<int32_t>(d && d->get_IdentifyState() == 1
                                                          ? QXUITriggerState::Normal
                                                          : QXUITriggerState::GrayButEnable));
            view->Label102(false);
            // Without a resource the consume display is not set at all, while the comparison above
            // passes an empty list in that case.
            if (current && current->get_Resource())
                view->SetBottomConsume(OneCost(current), GodheadOpertaionView::kCostMount2);
        });
}

// ---- a bag row

void GeneralGodheadBagItem::Init(const GodheadPtr& resp) {
    // Set before anything else because the cell may still be loading; its callback reads Resp and
    // so shows the newest godhead.
    Resp = resp;
    auto table = RefData();
    if (!table || !resp) return;
    const auto* d = resp->get_Detail().get();
    // A row is reused for other godheads, so its cell is created once and afterwards just given
    // the new data.
    if (cell_) {
        cell_->SetResponse(resp);
    } else if (!cellLoading_ && table->Exist(kCell)) {
        cellLoading_ = true;
        engine::Ref<GeneralGodheadBagItem> self(this);
        Ext::InstantiatePoolUnit<ItemData6>(
            *table, kCell, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
            Callback<void(engine::Ref<ItemData6>)>([self](engine::Ref<ItemData6> cell) {
                if (!cell) return;
                if (!self) {
                    // The row is gone, so the cell goes back to the pool instead of staying
                    // without an owner.
                    cell->PoolPush();
                    return;
                }
                self->cellLoading_ = false;
                self->cell_ = cell;
                cell->SetScale(kCellScale);
                cell->SetMode(ItemData6::Mode::Simple);
                // The row's latest godhead, which may have changed while the cell loaded.
                cell->SetResponse(self->Resp);
            }));
    }
    // Without detail the level, limit and name texts are left as they were.
    if (!d) return;
    if (table->Exist(kLevel))
        Ext::SetText(*table, kLevel, Format(Text(kLevelText), d->get_RequiredLevel()));
    if (table->Exist(kLimit)) Ext::SetText(*table, kLimit, d->get_NeedStr().value_or(""));
    if (table->Exist(kName)) Ext::SetText(*table, kName, d->get_Name().value_or(""));
}

void GeneralGodheadBagItem::LevelColor(engine::Color c) {
    if (auto table = RefData(); table && table->Exist(kLevel)) Ext::SetColor(*table, kLevel, c);
}

void GeneralGodheadBagItem::LimitColor(engine::Color c) {
    if (auto table = RefData(); table && table->Exist(kLimit)) Ext::SetColor(*table, kLimit, c);
}

void GeneralGodheadBagItem::ShowLimit(bool show) {
    if (auto table = RefData(); table && table->Exist(kLimit))
        Ext::SetVisiable(*table, kLimit, show);
}

// An empty tip hides the mark and blanks the text. In the bag this runs after Init and replaces
// the requirement text that Init wrote to the same element.
void GeneralGodheadBagItem::SetLimit(const std::string& tip) {
    auto table = RefData();
    if (!table) return;
    if (table->Exist(kLimitMark)) Ext::SetVisiable(*table, kLimitMark, !tip.empty());
    if (table->Exist(kLimit)) Ext::SetText(*table, kLimit, tip);
}

void GeneralGodheadBagItem::OnFunction(int32_t) {
    // The godhead is taken from the cell, so presses do nothing until the cell has loaded.
    if (!cell_ || !OnClickItem) return;
    if (auto g = cell_->GetResponse<msg::QX8_WuQiBagResponse>()) OnClickItem(g);
}

// ---- the bag

void GeneralGodheadBagView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    // The fallback is the same colour as the text: hex 42 is 66, and 66 / 255 is about 0.26.
    // Below, hex 40 is 64, about 0.25.
    color1 = godheadshow::ParseRgba("42ff42").value_or(engine::Color(0.26f, 1.f, 0.26f, 1.f));
    color2 = godheadshow::ParseRgba("ff4040").value_or(engine::Color(1.f, 0.25f, 0.25f, 1.f));
    EntryList list;
    // The answer has to come before Dispatch returns: the callback writes to a local by reference,
    // and that local is read right after the call.
    GameEventManager::Instance().Dispatch(
        GameEventConst::GET_GODHEAD_WEAPON_ALL_TYPE_KEY,
        std::make_shared<InputEventParam>(std::vector<std::any>{kGodheadType, kAllSoldiers}),
        [&list](const OutPtr& out) {
            if (!out || out->param.empty()) return;
            // The pointer form of any_cast gives null for another type instead of throwing, so an
            // unexpected answer leaves the list empty.
            if (const auto* got = std::any_cast<EntryList>(&out->param[0])) list = *got;
        });
    FillBagItemData(list ? *list : std::vector<GodheadPtr>{});
}

generalgodhead::Wearer GeneralGodheadBagView::wearer() const {
    // Filled by position, so the order here must follow the order of Wearer's fields.
    return {GeneralId, GeneralLv, GeneralSex, GeneralSoldier, static_cast<int32_t>(Part)};
}

// Points into _limitDict, so the result must not be kept past the next FillBagItemData, which
// clears it. Null means no limits are known, and the rule functions let that pass.
const generalgodhead::GodheadLimit* GeneralGodheadBagView::limit(int32_t instanceId) const {
    auto it = _limitDict.find(instanceId);
    return it == _limitDict.end() ? nullptr : &it->second;
}

// The order of steps matters: limits are parsed first because Order looks them up, and sortList is
// stored before the rows are filled because MeetLevel searches it.
void GeneralGodheadBagView::FillBagItemData(std::vector<GodheadPtr> itemDatas) {
    _limitDict.clear();
    for (const auto& g : itemDatas)
        if (g) _limitDict.try_emplace(g->get_Instance_id(), generalgodhead::ParseLimit(*g));
    sortList = generalgodhead::Order(std::move(itemDatas), wearer(), _limitDict);
    auto table = RefData();
    if (!table || !table->Exist(kRows) || !table->Exist(kRowTemplate)) return;
    engine::Ref<GeneralGodheadBagView> self(this);
    using Set = QXRefList::SetMethod<GeneralGodheadBagItem, GodheadPtr>;
    Ext::UpdateListRef<GeneralGodheadBagItem, GodheadPtr>(
        *table, kRows, kRowTemplate, generalGodheadBagItems, sortList,
        Set([self](engine::Ref<GeneralGodheadBagItem> row, const GodheadPtr& g) {
            if (!self || !row || !g) return;
            row->OnClickItem = [self](const GodheadPtr& chosen) {
                if (self) self->ClickItem(chosen);
            };
            row->Init(g);
            const int32_t id = g->get_Instance_id();
            const bool level = self->MeetLevel(id);
            row->LevelColor(level ? self->color1 : self->color2);
            // The limit is in color1 just when the level is met too. A general who fits all limits
            // but is too low sees both texts in color2.
            row->LimitColor(level && self->CanEquip(id) ? self->color1 : self->color2);
            row->SetLimit(self->GetTip(id, true, false));
        }),
        nullptr, nullptr, true);
}

bool GeneralGodheadBagView::CanEquip(int32_t id) const {
    return generalgodhead::CanEquip(limit(id), wearer());
}
bool GeneralGodheadBagView::MeetGeneral(int32_t id) const {
    return generalgodhead::MeetGeneral(limit(id), wearer());
}
bool GeneralGodheadBagView::MeetBodyPart(int32_t id) const {
    return generalgodhead::MeetBodyPart(limit(id), wearer());
}
bool GeneralGodheadBagView::MeetSexs(int32_t id) const {
    return generalgodhead::MeetSexs(limit(id), wearer());
}
bool GeneralGodheadBagView::MeetSoldiers(int32_t id) const {
    return generalgodhead::MeetSoldiers(limit(id), wearer());
}

// An id that is not in sortList counts as not met, unlike the limit checks, which pass for an
// unknown id.
bool GeneralGodheadBagView::MeetLevel(int32_t id) const {
    auto it = std::find_if(sortList.begin(), sortList.end(),
                           [id](const GodheadPtr& g) { return g && g->get_Instance_id() == id; });
    return it != sortList.end() && GeneralLv >= generalgodhead::RequiredLevel(*it);
}

// Gives the reason the general cannot wear the godhead, or an empty text if nothing stands in the
// way. The first failed check decides, in the order level, part, soldier type, sex, general. With
// `snapping` just the first name of a list is given, which keeps a row short; `isFormat` wraps the
// text.
std::string GeneralGodheadBagView::GetTip(int32_t id, bool snapping, bool isFormat) const {
    // Returned at once, without the wrapping that `isFormat` adds to the other tips.
    if (!MeetLevel(id)) return Text(kLevelTip);
    // May be null, but it is read below only after a check has failed, and those checks pass
    // without a limit.
    const auto* l = limit(id);
    const auto names = [snapping](const std::vector<int32_t>& ids, auto nameOf) {
        std::string out;
        // For {3, 5} snapping gives the name of 3 alone; otherwise both names come, parted by
        // kJoin.
        for (size_t i = 0; i < ids.size() && (!snapping || i < 1); ++i) {
            if (i > 0) out += kJoin;
            out += nameOf(ids[i]);
        }
        return out;
    };
    std::string tip;
    if (!MeetBodyPart(id)) {
        tip = Text(Part == GodHeadWeaponPart::Right ? kRightTip : kLeftTip);
    } else if (!MeetSoldiers(id)) {
        tip = Format(Text(kNotAllowed), names(l->NeedSoldiersId, [](int32_t s) {
                         const auto* n = ConstDict::Instance().GetStringDictValue(kSoldierNames, s);
                         // A soldier type without a name in the table is shown as its number.
                         return n ? *n : std::to_string(s);
                     }));
    } else if (!MeetSexs(id)) {
        tip = Format(Text(kNotAllowed), Text(GeneralSex == 1 ? kMale : kFemale));
    } else if (!MeetGeneral(id)) {
        tip =
            Format(Text(kGeneralTip), names(l->NeedGeneralIds, [](int32_t g) {
                       auto info = GeneralInfoManager::Instance().GetItem(g);
                       return info ? UIEmojiText::StripSymbols(info->get_GeneralName().value_or(""))
                                   : std::string();
                   }));
    }
    // An empty tip stays empty, since ClickItem reads it as permission to equip.
    if (isFormat && !tip.empty()) tip = Format(Text(kWrapped), tip);
    return tip;
}

void GeneralGodheadBagView::ClickItem(const GodheadPtr& data) {
    if (!data) return;
    engine::Ref<GeneralGodheadBagView> self(this);
    SceneMgr::Instance().LoadAsync<GodheadOpertaionView>(
        GodheadOpertaionView::SceneId, [self, data](engine::Ref<GodheadOpertaionView> view) {
            // The bag is needed as well as the view, because the tip and the worn godhead are read
            // from it after the load.
            if (!view || !self) return;
            // All names and the wrapping this time, unlike the short tip in the row.
            const std::string tip = self->GetTip(data->get_Instance_id(), false, true);
            view->Label102(false);
            view->Button(2, true);
            view->SetButtonState(
                2, static_cast<int32_t>(tip.empty() ? QXUITriggerState::Normal
                                                    : QXUITriggerState::GrayButEnable));
            view->Tip = tip;
            // With a godhead already worn, the view compares it with the chosen one; for an empty
            // slot it shows the chosen one alone.
            if (self->Current) {
                view->SetRecastItem(self->Current);
                view->SetTitle1(Text(kTitle));
                view->SetTitle2(Text(kChangeTitle));
                view->SwitchNode2(true);
                view->SwitchNode301(true);
                view->SwitchNode300(false);
                view->SetItem(data);
                view->OnFunction(5);
            } else {
                view->SetItem(data);
                view->SetTitle1(Text(kTitle));
            }
            // Equips the godhead the view hands back, into the part the bag was opened for, and
            // then leaves the bag. The page's slots change when the server's answer arrives.
            view->OnEquip = [self](const GodheadOpertaionView::Entry& shown) {
                if (!self || !shown) return;
                RF::SendQX8_ArtifactMakeRequest(kOpEquip, self->GeneralId, shown->get_Instance_id(),
                                                QXUserInfo::GameUserId(), nullptr,
                                                static_cast<int8_t>(self->Part));
                self->OnBack();
            };
        });
}

// Component and handler names are plain strings, so a renamed class or method keeps its registered
// name until the string is changed too.
void RegisterGeneralGodheadPage() {
    engine::ComponentTypes::RegisterOnce<GeneralGodheadShowPanel>("GeneralGodheadShowPanel");
    engine::ComponentTypes::RegisterOnce<GeneralGodheadItem>("GeneralGodheadItem");
    engine::ComponentTypes::RegisterOnce<GeneralGodheadBagView>("GeneralGodheadBagView");
    engine::ComponentTypes::RegisterOnce<GeneralGodheadBagItem>("GeneralGodheadBagItem");
    QXTriggerDelegate::Register<GeneralGodheadShowPanel>("OnFunction",
                                                         &GeneralGodheadShowPanel::OnFunction);
    QXTriggerDelegate::Register<GeneralGodheadItem>("OnFunction", &GeneralGodheadItem::OnFunction);
    QXTriggerDelegate::Register<GeneralGodheadBagView>("OnBack", &GeneralGodheadBagView::OnBack);
    QXTriggerDelegate::Register<GeneralGodheadBagItem>("OnFunction",
                                                       &GeneralGodheadBagItem::OnFunction);
}

}  // namespace qx::features::generals
