/*
 * Fills a pooled item cell from server or client records and answers cost questions about
 * resources. SetResponse picks a SetData overload by record type; the shared Fill templates then
 * call display setters, which store a value and write it to the widget of a numbered node when the
 * deny list invisiables allows it. SetItemNum and SetItemNumReq both lead into UpdateNumReq, which
 * draws the combined text and the bar. SetMode and AddInvisiable change the deny list and wipe the
 * cell, so they belong before a fill. OnPoolPush returns the cell to a neutral state for its next
 * user.
 */
#include "ui/toolkit/item/ItemData6.h"

#include <algorithm>
#include <any>

#include "base/Exception.h"
#include "base/Format.h"
#include "base/StaticReset.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Transform.h"
#include "framework/XLogger.h"
#include "network/GameEventManager.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/StateSeams.h"
#include "ui/toolkit/QXMaterial.h"
#include "ui/toolkit/item/ItemCellSeams.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"
#include "widgets/Tween.h"
#include "widgets/Widget.h"

namespace qx {

namespace msg = com::tolvo::messages;
using X = QXRefDataExtension;

// The three lists share ids 1, 4, 5, 9, 16 and 23 and differ in which two of 6, 7 and 8 they add:
// the amount, the requirement and the combined text.
const std::vector<int32_t> ItemData6::BackslashNodeIds = {1, 4, 5, 6, 7, 9, 16, 23};
const std::vector<int32_t> ItemData6::NoBackslashNodeIds = {1, 4, 5, 6, 8, 9, 16, 23};
const std::vector<int32_t> ItemData6::UseSixNodeIds = {1, 4, 5, 7, 8, 9, 16, 23};
std::string ItemData6::ItemNumReqStr;
std::string ItemData6::ItemNumReqStrLess;
// A new language or dictionary reads the formats again.
static StaticResetRegistration itemNumReqReset([] {
    // Emptying the strings is enough, because UpdateNumReq fetches a format again whenever it
    // finds one empty.
    ItemData6::ItemNumReqStr.clear();
    ItemData6::ItemNumReqStrLess.clear();
});

namespace {

constexpr int32_t kName = 1, kIcon = 2, kFrame = 3, kLevel = 4, kDesc = 5, kNum = 6, kReq = 7,
                  kHaveNeed = 8, kBar = 9, kTiny = 10, kPoints = 11, kMark = 12, kBarTween = 15,
                  kTip = 16, kScaleRoot = 20, kClick = 21, kDrag = 22, kCanUse = 30, kExpand = 40,
                  kTimeLimit = 100;

// The attribute a currency without a mapping or an unknown id resolves to; it counts as 0.
// Share of a general portrait's height its name band takes (the art draws it so).
constexpr float kPortraitBand = 0.2f;

constexpr int32_t kNoAttribute = AttributeId(PlayerAttribute::account_id);

bool Contains(const std::vector<int32_t>& list, int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

bool ListContains(int32_t listId, int32_t value) {
    auto list = ConstDict::Instance().GetI32List(listId);
    return list && Contains(*list, value);
}

const engine::Color kRed{1, 0, 0, 1};

int32_t AttributeType(int32_t id) {
    if (auto player = QXServices::Instance().GetService<IItemCellPlayer>())
        return player->GetAttributeType(id);
    return id == 0 ? kNoAttribute : id;
}

// The checks of affordability by resource type.
using Check = bool (*)(const ItemData6::Resource&);
bool GoodsCheck(const ItemData6::Resource& r) {
    return ui::state::BagCount(r.get_Resource_id()) >= r.get_Num();
}
bool MoneyCheck(const ItemData6::Resource& r) {
    return ui::state::PlayerI64(AttributeId(PlayerAttribute::money)) >= r.get_Num();
}
bool GoldCheck(const ItemData6::Resource& r) {
    return ui::state::PlayerI32(AttributeId(PlayerAttribute::gold)) >= r.get_Num();
}
constexpr int32_t kBook = 153;
bool BookCheck(const ItemData6::Resource& r) { return ui::state::PlayerI32(kBook) >= r.get_Num(); }

// Keyed by the resource's type. CheckSelfResources refuses a type that has no entry here, so a new
// payable type needs its own check added.
const std::map<int32_t, Check>& CheckDic() {
    static const std::map<int32_t, Check> checks = {
        {0, &GoodsCheck}, {1, &MoneyCheck}, {2, &GoldCheck}, {8, &BookCheck}};
    return checks;
}

// A dictionary text with a broken placeholder is shown raw instead of letting the exception escape
// into the cell's update.
std::string FormatSafe(const std::string& format, const auto&... args) {
    try {
        return Format(format, args...);
    } catch (const FormatException&) {
        return format;
    }
}

}  // namespace

ItemData6::ItemData6() = default;

// Null when the cell has no reference data. Callers test for it, and the setters store their value
// first, so the getters' state stays current even without widgets.
IQXRefData* ItemData6::Table() {
    auto table = RefData();
    return table ? table.Get() : nullptr;
}

bool ItemData6::Exist(int32_t id) {
    auto* t = Table();
    return t && t->Exist(id);
}

// The list names what is hidden: an id that is not in it counts as visible, and an empty list
// shows everything.
bool ItemData6::IsVisiable(int32_t id) const { return !Contains(invisiables, id); }

// Applies the given state without consulting the deny list. Callers that must respect the list
// pass IsVisiable(id) as the argument.
void ItemData6::SetVisiable(int32_t id, bool visible, bool force) {
    if (auto* t = Table()) X::SetVisiable(*t, id, visible, force);
}

// ---- binding

void ItemData6::SetResponse(std::shared_ptr<thrift::Record> record) {
    response = std::move(record);
    // A null record leaves the cell showing what it had; only the stored response is replaced.
    if (!response) return;
    // These are cleared before the dispatch because weapon, arms and bare resource fills do not
    // touch the portrait flags, and the mark is set only by records that carry one. Without this,
    // a cell reused after a general would load an item icon as a portrait.
    _generalId = 0;
    _isGeneralSoul = false;
    _isGeneralIcon = false;
    SetItemMarkSprite(-1);
    SetVisiable(kTimeLimit, false);
    const thrift::Record* r = response.get();
    if (auto* v = dynamic_cast<const msg::QX8_ResourceResponse*>(r)) return SetData(*v);
    if (auto* v = dynamic_cast<const msg::QX8_BagResponse*>(r)) return SetData(*v);
    if (auto* v = dynamic_cast<const msg::QX8_ItemDetailResponse*>(r)) return SetData(*v);
    if (auto* v = dynamic_cast<const msg::WeaponDetailResponse*>(r)) return SetData(*v);
    if (auto* v = dynamic_cast<const msg::QX8_WuQiBagResponse*>(r)) return SetData(*v);
    if (auto* v = dynamic_cast<const msg::QX8_WuQiDetailResponse*>(r)) return SetData(*v);
    if (auto* v = dynamic_cast<const msg::Client_ResourceResponse*>(r)) return SetData(*v);
    if (auto* v = dynamic_cast<const msg::Client_ItemDetailResponse*>(r)) return SetData(*v);
    if (auto* v = dynamic_cast<const msg::Client_WeaponDetailResponse*>(r)) return SetData(*v);
    if (auto* v = dynamic_cast<const msg::Client_WuQiDetailResponse*>(r)) return SetData(*v);
}

void ItemData6::SetMode(Mode m) {
    // Each mode has its own deny list in the dictionary, at ModeListBase plus the mode's value. A
    // missing list hides nothing. The list is replaced before ResetData because the reset reads it
    // for every node.
    auto list = ConstDict::Instance().GetI32List(ModeListBase + static_cast<int32_t>(m));
    invisiables = list ? *list : std::vector<int32_t>{};
    ResetData();
}

void ItemData6::AddInvisiable(bool reset, const std::vector<int32_t>& ids) {
    // Without reset the ids are added to the present list, which may already hold the name id that
    // ResetData appends. Duplicates do no harm, since the list is only searched for membership.
    if (reset) invisiables.clear();
    invisiables.insert(invisiables.end(), ids.begin(), ids.end());
    ResetData();
}

void ItemData6::ResetData() {
    _itemId = 0;
    _generalId = 0;
    _isGeneralSoul = false;
    _isGeneralIcon = false;
    _itemName.clear();
    auto* t = Table();
    if (t) {
        X::SetText(*t, kName, "");
        X::SetVisiable(*t, kName, IsVisiable(kName));
    }
    // With -1 stored, the next icon passes the same-value test in SetItemIcon, even when its id is
    // 0.
    _itemIcon = -1;
    SetVisiable(kIcon, IsVisiable(kIcon));
    _itemTrail = -1;
    SetVisiable(kFrame, IsVisiable(kFrame));
    SetVisiable(kPoints, IsVisiable(kPoints));
    _itemLevel = -1;
    SetVisiable(kLevel, IsVisiable(kLevel));
    _itemDesc.clear();
    SetVisiable(kDesc, IsVisiable(kDesc));
    _itemNum = 0;
    _itemReqNum = 0;
    // The compared copies get a value that differs from the zeros above, so the next UpdateNumReq
    // sees both numbers as changed and draws them, even if the new amount is 0.
    _itemNumTemp = std::numeric_limits<int32_t>::max();
    _itemReqNumTemp = std::numeric_limits<int32_t>::max();
    for (int32_t id : {kNum, kReq, kHaveNeed, kBar}) SetVisiable(id, IsVisiable(id));
    if (IsVisiable(kBar)) SetVisiable(kBarTween, IsVisiable(kBarTween));
    _itemTinyIcon = 0;
    SetVisiable(kTiny, IsVisiable(kTiny));
    _itemTipMsg.clear();
    SetVisiable(kTip, IsVisiable(kTip));
    SetVisiable(kCanUse, false);
    SetVisiable(kTimeLimit, false);
    // Has to run after the visibility changes, because it looks at whether the name object is
    // active, and before the name id joins the deny list, because it also asks IsVisiable for the
    // name.
    PlaceNeeds();
    // From here on the cell leaves the name label to the view.
    if (IsVisiable(kName)) invisiables.push_back(kName);
}

void ItemData6::ShowExpandStrTag(bool show) { SetVisiable(kExpand, show); }

void ItemData6::SetClickEvent(OnClick action) {
    onClick = std::move(action);
    // The click node is shown only while there is an action, so a cell without one offers nothing
    // to press.
    SetVisiable(kClick, static_cast<bool>(onClick));
}

void ItemData6::OnFunction() {
    if (onClick) InvokeGuarded(onClick, this);
}

void ItemData6::SetScale(float s) {
    _scale = s;
    auto* t = Table();
    if (!t) return;
    if (auto tr = t->GetEngineElementTransform(kScaleRoot)) tr->set_localScale({s, s, 1});
}

void ItemData6::ResetNum() {
    constexpr auto kMax = std::numeric_limits<int64_t>::max();
    _itemNum = _itemReqNum = _itemNumTemp = _itemReqNumTemp = kMax;
}

// ---- display properties

void ItemData6::SetItemName(const std::string& value) {
    _itemName = value;
    // Once ResetData has put the name id on the deny list, this only records the name and the
    // label is left alone.
    if (IsVisiable(kName))
        if (auto* t = Table()) X::SetText(*t, kName, value);
}

void ItemData6::SetItemLevel(int32_t value) {
    _itemLevel = value;
    // Level 0 means no level and blanks the label; bare resources rely on this to remove the level
    // of the previous content.
    if (IsVisiable(kLevel))
        if (auto* t = Table()) X::SetText(*t, kLevel, value == 0 ? "" : std::to_string(value));
}

void ItemData6::SetItemTrail(int8_t value) {
    _itemTrail = value;
    auto* t = Table();
    if (!t) return;
    if (IsVisiable(kFrame) && t->Exist(kFrame))
        X::SetSpriteName(*t, kFrame,
                         ConstDict::Instance().GetI32DictValue(FrameSpriteMap, value, 0));
    // The colour is set without asking the deny list, so a name label written by the view still
    // takes the colour of the item's trail.
    X::SetColor(*t, kName, ColorDict::GetColor(NameColorMap, value));
    if (IsVisiable(kPoints) && t->Exist(kPoints)) X::SetVisiable(*t, kPoints, true);
}

void ItemData6::SetItemIcon(int32_t value) {
    // Loading is skipped for an unchanged id. Anything that must force a redraw has to change
    // _itemIcon first, as ResetData does.
    if (value == _itemIcon) return;
    _itemIcon = value;
    if (!IsVisiable(kIcon)) return;
    auto* t = Table();
    if (!t) return;
    auto sprite = t->GetEngineElement<widgets::Sprite>(kIcon);
    // The portrait flags must already be right at this point; FillItemDetail sets them before it
    // reaches the icon.
    if (_isGeneralSoul || _isGeneralIcon) {
        // Kept as set (none: the library's) so an item icon after a portrait draws as before.
        if (!portraitSwapped_ && sprite) {
            cacheAtlas = sprite->ownAtlas();
            portraitSwapped_ = true;
        }
        QXGeneralIconLoader::Load(sprite, value, IsCircleIcon, false);
        // The circle setting holds for one portrait load and then falls back to 0, so it has to be
        // set again before each portrait that needs it.
        IsCircleIcon = 0;
        PlaceCounts(true);
        return;
    }
    // Undoes what a portrait changed on the sprite before an item icon is drawn. portraitSwapped_
    // stays set, so the atlas is captured once and a later portrait cannot replace the saved one
    // with its own.
    if (portraitSwapped_ && sprite) {
        QXWidgetLooks::SetSpriteMaterial(*sprite, {});
        sprite->set_atlas(cacheAtlas);
    }
    PlaceCounts(false);
    X::SetSpriteName(*t, kIcon, value);
}

// Moves the amount and level labels for a portrait or back to their designed places. It does
// nothing unless both labels and the icon exist. Icon and label positions are compared as local
// coordinates, so they need a common parent space.
void ItemData6::PlaceCounts(bool portrait) {
    auto* t = Table();
    if (!t) return;
    auto num = t->GetEngineElementSceneObject(kNum);
    auto level = t->GetEngineElementSceneObject(kLevel);
    auto icon = t->GetEngineElement<widgets::Sprite>(kIcon);
    if (!num || !level || !icon) return;
    // The designed positions are recorded once, before the first move. Every later call starts
    // from them, so repeated portraits do not push the labels higher and higher.
    if (!countSpots_)
        countSpots_.emplace(num->transform().localPosition(), level->transform().localPosition());
    auto [numAt, levelAt] = *countSpots_;
    if (portrait) {
        // A portrait carries its name on a band over its lowest fifth; the counts sit just above.
        const float bandTop = icon->transform().localPosition().y - icon->height() / 2.0f +
                              icon->height() * kPortraitBand;
        // Raises a label only if its lower edge would enter the band. For an icon centred at 0
        // with height 100, bandTop is -50 + 20 = -30; a label 20 high at -45 goes to -20, while
        // one at 10 stays.
        auto lift = [bandTop](engine::Vector3 at, const engine::Ref<engine::GameObject>& o) {
            auto label = o->GetComponent<widgets::Label>();
            const float half = label ? label->height() / 2.0f : 0.0f;
            at.y = std::max(at.y, bandTop + half);
            return at;
        };
        numAt = lift(numAt, num);
        levelAt = lift(levelAt, level);
    }
    num->transform().set_localPosition(numAt);
    level->transform().set_localPosition(levelAt);
}

namespace {
// A part's box in its parent's units; widgets are centred on their position.
struct PartBox {
    float bottom = 0, top = 0, left = 0, right = 0;
    // The comparisons are strict, so boxes that merely touch at an edge do not overlap and a part
    // moved flush against the name counts as clear of it.
    bool Overlaps(const PartBox& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};
// Takes the position separately so that a part can be measured at its designed spot, wherever it
// stands now. An object without a widget gives a box of no size.
PartBox BoxAt(const engine::GameObject& o, const engine::Vector3& at) {
    auto w = o.GetComponent<widgets::Widget>();
    const float halfW = w ? w->width() / 2.0f : 0.0f, halfH = w ? w->height() / 2.0f : 0.0f;
    return {at.y - halfH, at.y + halfH, at.x - halfW, at.x + halfW};
}
}  // namespace

// Pushes the requirement, the combined text and the bar below the name label when they would cover
// it, and puts them back at their designed spots when the name is not shown.
void ItemData6::PlaceNeeds() {
    auto* t = Table();
    if (!t) return;
    // Designed positions are taken on the first call with a table, before anything has moved. Both
    // loops work from these and not from current positions, which keeps repeated calls from adding
    // up.
    if (!needSpots_) {
        needSpots_.emplace();
        for (int32_t id : {kReq, kHaveNeed, kBar})
            if (auto o = t->GetEngineElementSceneObject(id))
                needSpots_->emplace_back(id, o->transform().localPosition());
    }
    auto name = t->GetEngineElementSceneObject(kName);
    const bool named = name && name->activeSelf() && IsVisiable(kName);
    const PartBox nameBox = named ? BoxAt(*name, name->transform().localPosition()) : PartBox{};
    // Every shown part of the group moves by the same step, so the bar stays under its text.
    float step = 0;
    for (const auto& [id, at] : *needSpots_) {
        auto o = t->GetEngineElementSceneObject(id);
        if (!named || !IsVisiable(id) || !o) continue;
        const PartBox box = BoxAt(*o, at);
        // Keeps the largest downward step needed. With the name's bottom at -60, overlapping parts
        // whose tops are at -50 and -45 ask for -10 and -15, so the step becomes -15.
        if (box.Overlaps(nameBox)) step = std::min(step, nameBox.bottom - box.top);
    }
    for (const auto& [id, at] : *needSpots_) {
        auto o = t->GetEngineElementSceneObject(id);
        if (!o) continue;
        auto placed = at;
        // Parts designed above the name's top edge stay where they are. With no name shown the
        // step is still 0, so each part simply returns to its spot.
        if (at.y <= nameBox.top) placed.y += step;
        o->transform().set_localPosition(placed);
    }
}

void ItemData6::SetItemTinyIcon(int32_t value) {
    _itemTinyIcon = value;
    if (!IsVisiable(kTiny)) return;
    auto* t = Table();
    if (!t) return;
    // Icon 0 means none. Alpha is set together with visibility, so both have to be restored when
    // an icon comes back.
    if (value != 0) {
        X::SetVisiable(*t, kTiny, true);
        X::SetSpriteName(*t, kTiny, value);
        X::SetAlpha(*t, kTiny, 1);
    } else {
        X::SetVisiable(*t, kTiny, false);
        X::SetAlpha(*t, kTiny, 0);
    }
}

void ItemData6::SetItemDesc(const std::string& value) {
    _itemDesc = value;
    if (!IsVisiable(kDesc)) return;
    auto* t = Table();
    if (!t) return;
    // Empty text hides the label and leaves the old words in it, which is harmless because the
    // label is written again before it next has text to show.
    X::SetVisiable(*t, kDesc, !value.empty());
    if (!value.empty()) X::SetText(*t, kDesc, value);
}

void ItemData6::SetItemTipMessage(const std::string& value) {
    _itemTipMsg = value;
    if (!IsVisiable(kTip)) return;
    auto* t = Table();
    if (!t) return;
    X::SetVisiable(*t, kTip, !value.empty());
    if (!value.empty()) X::SetText(*t, kTip, value);
}

void ItemData6::SetItemMarkSprite(int32_t value) {
    auto* t = Table();
    if (!t) return;
    X::SetSpriteName(*t, kMark, value);
    // The mark is hidden through its alpha and not through its visibility, and the deny list has
    // no say in it; -1 stands for no mark.
    X::SetAlpha(*t, kMark, value == -1 ? 0.f : 1.f);
}

void ItemData6::SetItemNum(int64_t value) {
    _itemNum = value;
    if (auto* t = Table()) {
        // The label is blanked even when the amount is on the deny list, so no number of an
        // earlier item stays behind in it.
        X::SetText(*t, kNum, "");
        if (IsVisiable(kNum) && t->Exist(kNum)) {
            X::SetVisiable(*t, kNum, true);
            X::SetText(*t, kNum, Utils::GetValString(value, ShortThreshold));
        }
    }
    UpdateNumReq();
}

void ItemData6::SetItemNumReq(int32_t value) {
    _itemReqNum = value;
    if (auto* t = Table()) {
        X::SetText(*t, kReq, "");
        if (IsVisiable(kReq) && t->Exist(kReq))
            X::SetText(*t, kReq, Utils::GetValString(value, ShortThreshold));
    }
    UpdateNumReq();
}

void ItemData6::SetIsGray(bool value) {
    _isGray = value;
    if (!IsVisiable(kIcon)) return;
    if (auto* t = Table(); t && t->Exist(kIcon)) X::SetSpriteGray(*t, kIcon, value, true);
}

void ItemData6::SetIsCanUse(bool value) {
    _isCanUse = value;
    if (!IsVisiable(kCanUse)) return;
    if (auto* t = Table(); t && t->Exist(kCanUse)) X::SetVisiable(*t, kCanUse, value);
}

// Besides answering, this colours the requirement label. It compares the copies taken by
// UpdateNumReq, so the answer reflects the last amounts that went through a setter.
bool ItemData6::IsLess() {
    const bool less = _itemNumTemp < _itemReqNumTemp;
    if (auto* t = Table()) X::SetColor(*t, kReq, less ? kRed : engine::Color::white());
    return less;
}

// Redraws the combined text and the bar only when the amount or the requirement differs from the
// copy of the last run, so setting equal values again does not restart the bar's animation.
void ItemData6::UpdateNumReq() {
    auto& dict = ConstDict::Instance();
    if (ItemNumReqStr.empty()) ItemNumReqStr = dict.Get(ReqText);
    if (ItemNumReqStrLess.empty()) ItemNumReqStrLess = dict.Get(ReqLessText);
    bool changed = false;
    if (_itemNum != _itemNumTemp) {
        _itemNumTemp = _itemNum;
        changed = true;
    }
    if (_itemReqNum != _itemReqNumTemp) {
        _itemReqNumTemp = _itemReqNum;
        // A negative requirement means there is none. It is remembered as seen, but the combined
        // text and the bar are left untouched; later amount changes stop at the next test for the
        // same reason.
        if (_itemReqNumTemp < 0) return;
    } else if (!changed || _itemReqNum < 0) {
        return;
    }
    const int64_t owned = _itemNumTemp;
    const int64_t needed = _itemReqNumTemp;
    auto* t = Table();
    if (!t) return;
    if (IsVisiable(kHaveNeed)) {
        X::SetText(*t, kHaveNeed, "");
        X::SetColor(*t, kHaveNeed, engine::Color::white());
        X::SetText(*t, kHaveNeed,
                   FormatSafe(owned < needed ? ItemNumReqStrLess : ItemNumReqStr, owned, needed));
    }
    // A requirement of 0 still gets its text but no bar, which also keeps the division below from
    // dividing by zero.
    if (!IsVisiable(kBar) || !t->Exist(kBar) || needed < 1) return;
    // The fill stops at a full bar: 3 of 4 gives 0.75, 9 of 4 gives 1. The division is done in
    // double because the counts are 64-bit.
    const float p = std::min(
        1.0f, static_cast<float>(static_cast<double>(owned) / static_cast<double>(needed)));
    X::SetVisiable(*t, kBar, true);
    auto tween = IsVisiable(kBarTween)
                     ? t->GetEngineElement<widgets::ValueTweener<float>>(kBarTween)
                     : engine::Ref<widgets::ValueTweener<float>>();
    if (tween) {
        tween->from = 0;
        tween->to = p;
        engine::Ref<ItemData6> self(this);
        // onEndUpdateSlider is read when the tween finishes, not now, so clearing it in the
        // meantime, as OnPoolPush does, keeps an old callback from running. The plain slider
        // branch below does not call it.
        tween->SetOnFinished(widgets::EventDelegate([self] {
            if (self && self->onEndUpdateSlider) InvokeGuarded(self->onEndUpdateSlider);
        }));
        tween->ResetToBeginning();
        tween->PlayForward();
    } else {
        X::SetSliderValue(*t, kBar, p);
    }
}

// ---- fills

void ItemData6::FillShown(const std::optional<std::string>& name,
                          const std::optional<std::string>& desc, int32_t level, int8_t trait,
                          int32_t icon, int32_t tinyIcon) {
    // All six setters run, with missing strings turned into empty ones, so that no field of the
    // previous item survives in a reused cell.
    SetItemName(name.value_or(""));
    SetItemDesc(desc.value_or(""));
    SetItemLevel(level);
    SetItemTrail(trait);
    SetItemIcon(icon);
    SetItemTinyIcon(tinyIcon);
}

// Works for both record families. portraitForAll decides whether goods type 99 is drawn as a
// portrait too; types 8, 10 and 15 are in either case, and only 8 counts as a general's soul.
template <class R>
void ItemData6::FillItemDetail(const R& r, bool portraitForAll) {
    const int8_t goods = r.get_SingleGoodsType();
    _isGeneralSoul = goods == 8;
    _isGeneralIcon = goods == 8 || goods == 10 || goods == 15 || (portraitForAll && goods == 99);
    _itemId = r.get_ItemId();
    // A soul's general id is its item id plus 90000, so item 1005 belongs to general 91005.
    // SetAwardData looks the general up by this id.
    _generalId = _isGeneralSoul ? r.get_ItemId() + 90000 : 0;
    FillShown(r.get_GoodsName(), r.get_Description(), r.get_RequiredLevel(), r.get_Trait(),
              r.get_IconID(), r.get_IconID2());
}

// Leaves the portrait flags as they are and counts on SetResponse having cleared them.
template <class R>
void ItemData6::FillWeapon(const R& r) {
    _itemId = r.get_WeaponId();
    FillShown(r.get_Name(), r.get_Description(), r.get_RequiredLevel(), r.get_Trait(),
              r.get_IconID(), r.get_IconID2());
}

template <class R>
void ItemData6::FillArms(const R& r) {
    _itemId = r.get_Id();
    FillShown(r.get_Name(), r.get_Description(), r.get_RequiredLevel(), r.get_Trait(),
              r.get_IconID(), r.get_IconId2());
    if (auto* t = Table()) X::SetText(*t, kTimeLimit, "");
}

template <class R>
void ItemData6::FillResource(const R& r) {
    // The first detail present wins, in the order item, weapon, arms. Both the flag and the
    // pointer are tested, since a set flag alone does not prove there is an object to dereference.
    if (r.__isset.itemDetail && r.get_ItemDetail()) {
        SetData(*r.get_ItemDetail());
    } else if (r.__isset.weaponDetail && r.get_WeaponDetail()) {
        SetData(*r.get_WeaponDetail());
    } else if (r.__isset.wuqiDetail && r.get_WuqiDetail()) {
        SetData(*r.get_WuqiDetail());
    } else {
        // A bare resource has no level or description: a pooled cell keeps none of its last.
        SetItemLevel(0);
        SetItemDesc("");
        SetItemTrail(0);
        if (r.__isset.resource) SetItemName(r.get_Resource().value_or(""));
        if (r.__isset.icon) SetItemIcon(r.get_Icon());
        SetItemTinyIcon(0);
    }
    // Counts, requirement and mark change only when the record carries them; an absent field
    // leaves the cell's earlier value in place.
    if (r.__isset.num) SetItemNum(r.get_Num());
    if (r.__isset.extra_num) SetItemNumReq(r.get_Extra_num());
    if (r.__isset.footMarkId) SetItemMarkSprite(r.get_FootMarkId());
    const std::string expand = r.__isset.expandStr ? r.get_ExpandStr().value_or("") : "";
    SetVisiable(kExpand, !expand.empty());
    if (!expand.empty())
        if (auto* t = Table()) X::SetText(*t, kExpand, expand);
}

void ItemData6::SetData(const Resource& r) { FillResource(r); }

void ItemData6::SetData(const msg::QX8_BagResponse& r) {
    if (r.__isset.itemDetail && r.get_ItemDetail()) SetData(*r.get_ItemDetail());
    SetVisiable(kTimeLimit, r.__isset.effectiveTime);
    if (r.__isset.effectiveTime) {
        const int64_t left = Utils::GetTimeSpanReverse(r.get_EffectiveTime());
        // Less than one millisecond left counts as expired, so a time that is exactly reached
        // already shows the expired text.
        const std::string text =
            left < 1 ? ConstDict::Instance().Get(ExpiredText) : Utils::GetTimeDDHH(left);
        if (auto* t = Table()) X::SetText(*t, kTimeLimit, text);
    }
    SetItemNum(r.get_Nums());
}

void ItemData6::SetData(const msg::QX8_ItemDetailResponse& r) { FillItemDetail(r, true); }
void ItemData6::SetData(const msg::WeaponDetailResponse& r) { FillWeapon(r); }

void ItemData6::SetData(const msg::QX8_WuQiBagResponse& r) {
    if (r.__isset.detail && r.get_Detail()) SetData(*r.get_Detail());
    SetItemNum(r.get_Num());
}

void ItemData6::SetData(const msg::QX8_WuQiDetailResponse& r) { FillArms(r); }
void ItemData6::SetData(const msg::Client_ResourceResponse& r) { FillResource(r); }
void ItemData6::SetData(const msg::Client_ItemDetailResponse& r) { FillItemDetail(r, false); }
void ItemData6::SetData(const msg::Client_WeaponDetailResponse& r) { FillWeapon(r); }
void ItemData6::SetData(const msg::Client_WuQiDetailResponse& r) { FillArms(r); }

// Shows an award like any resource, but for the soul of a general not yet recruited it replaces
// the award's own amount with the souls owned against the souls needed.
void ItemData6::SetAwardData(const ResourcePtr& resource) {
    if (!resource) return;
    FillResource(*resource);
    if (!_isGeneralSoul) return;
    auto generals = QXServices::Instance().GetService<IItemCellGenerals>();
    auto need = generals ? generals->GetSoulNeed(_generalId) : std::nullopt;
    // Without the mirror, for an unknown general or for one already recruited (state 0), the plain
    // award display stays.
    if (!need || need->state == 0) return;
    const int64_t needed = need->soulsNeeded;
    const auto& detail = resource->get_ItemDetail();
    const int64_t owned = ui::state::BagCount(detail ? detail->get_ItemId() : 0);
    SetVisiable(kTip, false);
    if (owned >= needed) {
        // The tip appears when the bar's animation ends. The callback has to be in place before
        // the two setters below, because they start that animation.
        onEndUpdateSlider = OnEndSlider(
            Token(), [this] { SetItemTipMessage(ConstDict::Instance().Get(RecruitableText)); });
        _isEnoughReq = true;
    } else {
        _isEnoughReq = false;
    }
    // Each setter runs UpdateNumReq, so the first may briefly pair the new amount with the old
    // requirement; the second call settles the final pair.
    SetItemNum(owned);
    SetItemNumReq(static_cast<int32_t>(needed));
}

// ---- resource queries

int32_t ItemData6::GetResourceType(const Resource& r) {
    // The result codes are 1 for an item, 2 for a weapon, 3 for arms and 0 for a bare resource;
    // GetQX8_ResourceNum switches on them.
    if (r.__isset.itemDetail && r.get_ItemDetail()) return 1;
    if (r.__isset.wuqiDetail && r.get_WuqiDetail()) return 3;
    if (r.__isset.weaponDetail && r.get_WeaponDetail()) return 2;
    return 0;
}

int64_t ItemData6::GetQX8_ResourceNum(const Resource& r) {
    switch (GetResourceType(r)) {
        case 3: {
            const auto& arms = *r.get_WuqiDetail();
            int64_t num = 0;
            // std::any matches types exactly, so the cast to int8_t fixes the type a receiver has
            // to ask for in the first parameter.
            auto input = std::make_shared<InputEventParam>(
                std::vector<std::any>{static_cast<int8_t>(arms.get_Type()), arms.get_Id()});
            // The answer must come while Dispatch runs, because the callback writes to a local
            // variable by reference. If nobody answers, or the answer is empty or of another type,
            // the count stays 0.
            GameEventManager::Instance().Dispatch(
                GameEventConst::GET_EQUIP_ITEM_NUMBER, input, [&num](const OutPtr& out) {
                    if (!out || out->param.empty()) return;
                    if (auto* entry = std::any_cast<std::shared_ptr<msg::QX8_WuQiBagResponse>>(
                            &out->param[0]);
                        entry && *entry)
                        num = (*entry)->get_Num();
                });
            return num;
        }
        case 1:
            return ui::state::BagCount(r.get_Resource_id());
        case 2:
            return 0;
        default: {
            const int32_t attribute = CurrencyAttribute(r.get_Type());
            if (attribute == 0) return 0;
            // A 64-bit slot left at 0 beside a set 32-bit one reads the 32-bit value.
            const int64_t wide = ui::state::PlayerI64(attribute);
            return wide != 0 ? wide : ui::state::PlayerI32(attribute);
        }
    }
}

int32_t CurrencyAttribute(int32_t type) {
    const int32_t id =
        ConstDict::Instance().GetI32DictValue(ItemData6::CurrencyAttributeMap, type, 0);
    if (id == 0) return 0;
    const int32_t attribute = AttributeType(id);
    // An id that names no attribute has nothing to follow (the account id is no amount).
    return attribute == kNoAttribute ? 0 : attribute;
}

// The callback reports a real shortage only. A null resource and a type without a check also
// return false, but without calling it.
bool ItemData6::CheckSelfResources(const ResourcePtr& r, const CheckCallback& callBack) {
    if (!r) return false;
    const auto& checks = CheckDic();
    auto it = checks.find(r->get_Type());
    if (it == checks.end()) {
        XLogger::LogError("No Implement Check");
        return false;
    }
    if (it->second(*r)) return true;
    if (callBack)
        callBack(
            FormatSafe(ConstDict::Instance().Get(NotEnoughText), r->get_Resource().value_or("")),
            r);
    return false;
}

bool ItemData6::CheckSelfResources(const std::vector<ResourcePtr>& list,
                                   const CheckCallback& callBack) {
    // An empty list is not affordable. Otherwise the walk stops at the first entry that fails, so
    // the callback runs at most once per call.
    if (list.empty()) return false;
    for (const auto& r : list)
        if (!CheckSelfResources(r, callBack)) return false;
    return true;
}

std::vector<int32_t> ItemData6::GetItem6CostShowNodes(const Resource& r) {
    const bool hasDetail = r.__isset.itemDetail && r.get_ItemDetail();
    // A resource with an item detail gets BackslashNodeIds straight away; only one without is
    // judged by whether its icon is in the dictionary's list.
    if (!hasDetail && !ListContains(BackslashIconList, r.get_Icon())) return NoBackslashNodeIds;
    return BackslashNodeIds;
}

bool ItemData6::CanClickCostItem(const ItemData6& cell) {
    // Clicking is refused by icon id. If the dictionary has no such list, every cost item can be
    // clicked.
    return !ListContains(UnclickableIconList, cell.ItemIcon());
}

void ItemData6::OnPoolPush() {
    // Emptied first, because SetIsGray and SetIsCanUse below skip their widgets while the node is
    // on the deny list, and the cell would keep its grey icon or usable mark in the pool.
    invisiables.clear();
    onEndUpdateSlider = nullptr;
    SetClickEvent(nullptr);
    _itemId = 0;
    _generalId = 0;
    _isGeneralSoul = false;
    _isGeneralIcon = false;
    SetScale(1);
    SetIsGray(false);
    SetIsCanUse(false);
    SetItemMarkSprite(-1);
    if (auto* t = Table()) {
        // Drops the link to the scroll view the cell last sat in, so that dragging it in another
        // list does not move the old one.
        if (auto drag = t->GetEngineElement<widgets::DragScrollView>(kDrag))
            drag->scrollView = nullptr;
    }
    SetVisiable(kTimeLimit, false);
    SetVisiable(kExpand, false);
    QXRefPoolBehaviour::OnPoolPush();
}

// Has to run before the component or its click handler is looked up by name. The strings are those
// lookup names, so they must stay in step with whatever refers to them.
void RegisterItemCellComponents() {
    engine::ComponentTypes::Register<ItemData6>("ItemData6");
    QXTriggerDelegate::Register<ItemData6>("OnFunction", &ItemData6::OnFunction);
}

}  // namespace qx
