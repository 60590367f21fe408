/*
 * Draws one general's record onto whichever elements a card layout has and keeps the drawing in
 * step with later changes. _OnInit copies the bound record into fields through the setters, and
 * UpdateGeneralAttribute later feeds single changes into the same setters, so both paths share one
 * set of display operations. Those display operations are virtual, and most of them ask Writable
 * before touching an element, which covers both absent and hidden parts. Registration with
 * GeneralMgr goes by _generalId, so the id has to be in place before the lookups that use it.
 * OnPoolPush undoes the binding, the registration and the visible state before the card is used
 * for another general.
 */
#include "features/generals/cards/GeneralCard.h"

#include <algorithm>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "features/generals/cards/GeneralWidgets.h"
#include "framework/XLogger.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/StateSeams.h"
#include "widgets/Label.h"
#include "widgets/Scroll.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;

int32_t IntMap(int32_t table, int32_t key) {
    return ConstDict::Instance().GetI32DictValue(table, key, 0);
}

// "current/total" in the constant format, or plainly when the format is missing or broken.
std::string CurrentOfTotal(int64_t current, int64_t total) {
    const std::string& format = ConstDict::Instance().Get(QXGeneralAbstractItem::kCurrentOfTotal);
    if (!format.empty()) {
        try {
            // A broken template makes Format throw; catching it here costs a log line instead of
            // the rest of the card's drawing.
            return qx::Format(format, current, total);
        } catch (const std::exception& e) {
            XLogger::LogWarning(std::string("general card: text 1005: ") + e.what());
        }
    }
    // For 300 and 1200 this yields "300/1200".
    return std::to_string(current) + "/" + std::to_string(total);
}
}  // namespace

int32_t StarGroup(int32_t level) {
    if (level <= 0) return 0;
    // Adding 4 before the integer division rounds up: level 5 gives 9 / 5 = 1, level 6 gives 10 /
    // 5 = 2.
    return (level + QXGeneralAbstractItem::kStarsPerGroup - 1) /
           QXGeneralAbstractItem::kStarsPerGroup;
}

// With level 7, 5 points and base sprite 200 the result is 250, 250, 200, 200, 200: the remainder
// 2 lights the first two points.
std::vector<int32_t> StarSprites(int32_t level, int32_t points, int32_t baseSprite) {
    // A negative count is raised to 0 first, since cast to size_t it would ask for an enormous
    // vector.
    std::vector<int32_t> out(static_cast<size_t>(std::max(points, 0)), baseSprite);
    int32_t lit = level % QXGeneralAbstractItem::kStarsPerGroup;
    // Level 10 leaves remainder 0, which stands for a full group and not for an empty one. A
    // negative level also ends here, because its remainder is zero or negative.
    if (lit <= 0) lit = QXGeneralAbstractItem::kStarsPerGroup;
    // The second bound matters for a row shorter than the lit count: 3 points with 5 to light
    // gives three lit sprites and no write past the end.
    for (int32_t i = 0; i < lit && i < points; ++i)
        out[static_cast<size_t>(i)] = baseSprite + QXGeneralAbstractItem::kLitStarOffset;
    return out;
}

// A true result also means the table is not null, which is why callers dereference RefData()
// straight after it.
bool QXGeneralAbstractItem::Writable(int32_t id) {
    auto table = RefData();
    return table && table->Exist(id) && IsVisiable(id);
}

bool QXGeneralAbstractItem::FightLabelWritable() {
    return Writable(kFightOp) && RefData()->ProbeEngineElement<widgets::Label>(kFightOp);
}

void QXGeneralAbstractItem::SetMode(int32_t mode) { currentMode = mode; }

// Changes the list and draws nothing: a part that is already on screen stays as it is, and later
// writes to it are skipped. Duplicate ids do no harm, since IsVisiable asks just whether an id
// occurs.
void QXGeneralAbstractItem::AddInvisiable(bool reset, const std::vector<int32_t>& ids) {
    if (reset) invisiables.clear();
    invisiables.insert(invisiables.end(), ids.begin(), ids.end());
}

void QXGeneralAbstractItem::SetInvisiable(const std::vector<int32_t>& ids) { invisiables = ids; }

void QXGeneralAbstractItem::SetInvisiableConfigId(int32_t configId) {
    auto list = ConstDict::Instance().GetI32List(configId);
    // A constant list that is not found empties the hidden list instead of keeping the previous
    // one.
    SetInvisiable(list ? std::vector<int32_t>(list->begin(), list->end()) : std::vector<int32_t>{});
}

bool QXGeneralAbstractItem::IsVisiable(int32_t id) const {
    return std::find(invisiables.begin(), invisiables.end(), id) == invisiables.end();
}

// The flag makes repeated calls harmless: a second Regist(true) does not add the card to the
// mirror twice, and Regist(false) on an unregistered card does nothing.
void QXGeneralAbstractItem::Regist(bool regist) {
    auto& mirror = GeneralMgr::Instance();
    if (regist && !registed) {
        mirror.Regist(this, false);
        registed = true;
    } else if (!regist && registed) {
        mirror.Unregist(this);
        registed = false;
    }
}

// A record whose id is already shown is not bound again, so newer values for the same general need
// RefreshAttribute. A null record leaves the drawing alone, yet the registration still follows
// `regist`.
void QXGeneralAbstractItem::SetGeneral(std::shared_ptr<Record> general, bool regist) {
    if (general && general->get_General_id() != _generalId) SetQXThriftData(std::move(general));
    Regist(regist);
}

// Shows a record as it stands, detached from the mirror. Registration ends before the binding so
// that mirror changes do not land on top of the given record. Unlike SetGeneral, it binds even
// when the id is the one already shown.
void QXGeneralAbstractItem::ShowRecord(std::shared_ptr<Record> general) {
    if (!general) return;
    Regist(false);
    SetQXThriftData(std::move(general));
}

void QXGeneralAbstractItem::SetGeneralId(int32_t generalId, bool regist) {
    auto cached = GeneralMgr::Instance().GetGeneralResponse(generalId);
    if (!cached) {
        // A caller's stale id: nothing to draw, and no listening for a general not there.
        XLogger::LogWarning("general card: general " + std::to_string(generalId) +
                            " is not in the mirror");
        return;
    }
    SetGeneral(std::move(cached), regist);
}

// Goes further than Regist(false): the caller's change listener is dropped too, so it has to be
// set again after a new registration.
void QXGeneralAbstractItem::UnRegister() {
    if (registed) GeneralMgr::Instance().Unregist(this);
    registed = false;
    OnAttributeChange = nullptr;
}

// Binds the mirror's current record again without the same-id check of SetGeneral. Id 0 means no
// general is bound, and a general the mirror lacks leaves the card as it was.
void QXGeneralAbstractItem::RefreshAttribute() {
    if (_generalId == 0) return;
    if (auto cached = GeneralMgr::Instance().GetGeneralResponse(_generalId))
        SetQXThriftData(std::move(cached));
}

void QXGeneralAbstractItem::SetGeneralIdProperty(int32_t id) {
    if (id == _generalId) return;
    // Stored before Rekey, which is passed just the card: ListenedGeneralId reports this field, so
    // it must already hold the new id.
    _generalId = id;
    if (registed) GeneralMgr::Instance().Rekey(this);
    SetGeneralIdValue(id);
}

// The click area is visible exactly when a handler is given, so an empty handler turns it off. The
// hidden list is not consulted here.
void QXGeneralAbstractItem::SetClickEvent(Click click) {
    onClick = std::move(click);
    if (auto table = RefData(); table && table->Exist(kClickArea))
        Ext::SetVisiable(*table, kClickArea, static_cast<bool>(onClick));
}

void QXGeneralAbstractItem::OnFunction() {
    if (onClick) {
        // The handler runs from a copy because it may call SetClickEvent on this card, which would
        // destroy the stored function in the middle of its own call.
        auto click = onClick;
        click(*this);
    }
}

void QXGeneralAbstractItem::SetStateSprite(int32_t spriteId) {
    if (!Writable(kStateSprite)) return;
    auto table = RefData();
    Ext::SetSpriteName(*table, kStateSprite, spriteId, true);
}

void QXGeneralAbstractItem::SetScale(float scale) {
    // The value is kept even when the layout has no scale node; SetScaleValue is reached just when
    // the node exists.
    _scale = scale;
    auto table = RefData();
    if (!table || !table->Exist(kScaleNode)) return;
    Ext::SetScale(*table, kScaleNode, engine::Vector3(scale, scale, 1));
    SetScaleValue(scale);
}

// Releasing replays the held changes in the order they arrived, so the last value of an attribute
// wins.
void QXGeneralAbstractItem::SetFrozen(bool frozen) {
    // Cleared before the replay, or UpdateGeneralAttribute would put each change straight back
    // into the queue.
    _frozen = frozen;
    if (frozen || cacheAttributes.empty()) return;
    // The replay walks a local list, because a listener called during it may freeze the card
    // again; the remaining changes then go into the emptied member without disturbing this loop.
    auto queued = std::move(cacheAttributes);
    cacheAttributes.clear();
    for (const auto& change : queued)
        UpdateGeneralAttribute(change.val, change.oldVal, change.key, change.attributeType,
                               change.attributeValueType);
}

void QXGeneralAbstractItem::SetNameValue(const std::string& name) {
    _name = name;
    SetName(name);
}
void QXGeneralAbstractItem::SetLevelValue(int32_t level) {
    _level = level;
    SetLevel(level);
}
void QXGeneralAbstractItem::SetTraitValue(int32_t trait) {
    _trait = trait;
    SetTrait(trait);
}
void QXGeneralAbstractItem::SetStarLevelValue(int32_t level) {
    _starLevel = level;
    SetStarLevel(level);
}
void QXGeneralAbstractItem::SetFightOpValue(int64_t fightOp) {
    _fightOp = fightOp;
    SetFightOp(fightOp);
}
// Current and maximum troops share one text, so either setter redraws the pair from the fields.
void QXGeneralAbstractItem::SetHp(int64_t hp) {
    _hp = hp;
    UpdateHp();
}
void QXGeneralAbstractItem::SetMaxHp(int64_t maxHp) {
    _maxHp = maxHp;
    UpdateHp();
}
// State 0 means recruited and is taken as given. Any other value is replaced by the mirror's state
// for _generalId, so the id must be set before this is called.
void QXGeneralAbstractItem::SetStateValue(int32_t state) {
    // Not recruited: the mirror's state says which (soul complete or not).
    if (state != 0)
        state = GeneralMgr::Instance().GetAttributeI32(
            _generalId, static_cast<int32_t>(::qx::GeneralAttribute::state));
    _state = state;
    SetState(state);
}
void QXGeneralAbstractItem::SetGeneralSoulProgressValue(int32_t progress) {
    _generalSoulProgress = progress;
    SetGeneralSoulProgress(progress);
}
void QXGeneralAbstractItem::SetTagSpriteValue(int32_t sprite) {
    _tagSprite = sprite;
    SetTagSprite(sprite);
}

void QXGeneralAbstractItem::_OnInit() {
    QXGeneralCard::_OnInit();
    const auto& record = QXThriftData();
    if (!record) return;
    // The id comes first: SetStateValue below looks the general up by _generalId, and so does the
    // description lookup.
    SetGeneralIdProperty(record->get_General_id());
    _icon = record->get_Icon();
    SetIcon(_icon);
    SetNameValue(record->get_Name().value_or(std::string()));
    SetLevelValue(record->get_Level());
    // Runs after the name, because SetTrait rebuilds the label from _name plus the grade's suffix
    // and has to be the last to write it.
    SetTraitValue(record->get_Trait());
    _potential = record->get_Potential();
    SetPotential(_potential);
    _soliderType = record->get_Soldiers_type();
    SetSoliderType(_soliderType);
    _category = record->get_Category_id();
    SetCategory(_category);
    SetStarLevelValue(record->get_Star_lvl());
    SetFightOpValue(record->get_General_fighting_capacity_long());
    // Full width: troops beyond 32 bits are real.
    _maxHp =
        GeneralMgr::GetAttributeI64(*record, static_cast<int32_t>(::qx::GeneralAttribute::maxHp));
    // The record supplies just the maximum here. The current troops stay what SetHp last stored,
    // or 0 on a card fresh from the pool.
    UpdateHp();
    _clan = record->get_Clan();
    SetClan(_clan);
    _medal = record->get_Medal_level();
    SetMedal(_medal);
    SetStateValue(record->get_State());
    // Reads from the bound record and not from the mirror, so a record passed to ShowRecord shows
    // its own values.
    auto attribute = [&record](int32_t id) { return GeneralMgr::GetAttributeI32(*record, id); };
    _official_level = attribute(35);
    SetOfficial(_official_level);
    _militaryExploitMedal = attribute(85);
    SetMilitaryExploitMedal(_militaryExploitMedal);
    _militaryExploitMedalTrait = attribute(87);
    SetMilitaryExploitMedalTrait(_militaryExploitMedalTrait);
    _honorMedal = attribute(86);
    SetHonorMedal(_honorMedal);
    _honorMedalTrait = attribute(88);
    SetHonorMedalTrait(_honorMedalTrait);
    if (auto generals = ui::state::Generals())
        if (auto info = generals->GetGeneralInfo(_generalId)) {
            _generalDes = info->desc;
            SetGeneralDesc(_generalDes);
        }
    BackgroundInfo();
}

// Fills the parts that have no setter of their own. The hidden list is not asked, and a layout may
// have any of the attribute rows 110 to 118, since absent ones are skipped.
void QXGeneralAbstractItem::BackgroundInfo() {
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    if (table->Exist(kIntro))
        Ext::SetText(*table, kIntro, record->get_General_intro().value_or(std::string()));
    for (int32_t id = kFirstAttribute; id <= kLastAttribute; ++id)
        if (auto row = table->ProbeEngineElement<QXGeneralAttributeItem>(id))
            row->SetGeneralId(record->get_General_id());
}

void QXGeneralAbstractItem::SetName(const std::string& name) {
    auto table = RefData();
    if (!table) return;
    // Both name elements get the same text, and each is checked by itself, so a caller can hide
    // one and keep the other.
    for (int32_t id : {kName, kName2})
        if (Writable(id)) Ext::SetText(*table, id, name);
}

void QXGeneralAbstractItem::SetLevel(int32_t level) {
    if (Writable(kLevel)) Ext::SetText(*RefData(), kLevel, std::to_string(level));
}

void QXGeneralAbstractItem::SetTrait(int32_t trait) {
    // Built on the stored name, so a second grade does not stack suffixes.
    const int32_t plus = IntMap(kPlusCounts, trait);
    // A name "A" with a plus count of 2 shows "A+2"; a count of 0 shows "A". Drawing through
    // SetName and not SetNameValue keeps the suffix out of _name.
    SetName(plus > 0 ? _name + "+" + std::to_string(plus) : _name);
}

// Level 0 or below hides both the number and the sprite and leaves their contents untouched. The
// number is the level itself, while the sprite is looked up by level.
void QXGeneralAbstractItem::SetMedal(int32_t medal) {
    auto table = RefData();
    if (!table) return;
    if (Writable(kMedalLevel)) {
        Ext::SetVisiable(*table, kMedalLevel, medal >= 1);
        if (medal >= 1) Ext::SetText(*table, kMedalLevel, std::to_string(medal));
    }
    if (Writable(kMedal)) {
        Ext::SetVisiable(*table, kMedal, medal >= 1);
        if (medal >= 1) Ext::SetSpriteName(*table, kMedal, IntMap(kMedalSprites, medal));
    }
}

void QXGeneralAbstractItem::SetStarLevel(int32_t level) {
    if (!Writable(kStars)) return;
    auto table = RefData();
    Ext::SetVisiable(*table, kStars, true);
    auto row = table->ProbeEngineElement<QXGeneralPoints>(kStars);
    if (!row) return;
    // The row is resized before PointCount is read, so the sprite list matches the row as it is
    // after resizing.
    row->SetSize(level);
    // Level 7 falls in group 2, whose base sprite comes from the table; two of its points are lit.
    const auto sprites =
        StarSprites(level, row->PointCount(), IntMap(kStarSprites, StarGroup(level)));
    row->SetSprites(sprites);
}

void QXGeneralAbstractItem::SetCategory(int32_t category) {
    if (!Writable(kCategory)) return;
    auto table = RefData();
    // OnPoolPush fades this element to 0 instead of hiding it, so it has to be made opaque again
    // here.
    Ext::SetAlpha(*table, kCategory, 1.f);
    Ext::SetSpriteName(*table, kCategory, IntMap(kCategorySprites, category));
}

// Draws the stored _fightOp and ignores the argument, so SetFightOpValue must store first. Zero
// and the unset value -1 leave the label as it is.
void QXGeneralAbstractItem::SetFightOp(int64_t) {
    if (_fightOp > 0 && FightLabelWritable())
        Ext::SetText(*RefData(), kFightOp, std::to_string(_fightOp));
}

void QXGeneralAbstractItem::UpdateHp() {
    // A maximum of 0 counts as not yet known and writes nothing, which avoids a text with a total
    // of 0.
    if (_maxHp != 0 && Writable(kTroops))
        Ext::SetText(*RefData(), kTroops, CurrentOfTotal(_hp, _maxHp));
}

// Checks just that the element exists, so a tag is shown or hidden even when the hidden list names
// it. Sprite 0 means no tag.
void QXGeneralAbstractItem::SetTagSprite(int32_t id) {
    auto table = RefData();
    if (!table || !table->Exist(kTag)) return;
    Ext::SetVisiable(*table, kTag, id != 0);
    if (id != 0) Ext::SetSpriteName(*table, kTag, id);
}

// Switches between the recruited and the not-recruited part. The part that goes away is hidden
// whenever it exists, while the part that appears must also be absent from the hidden list.
void QXGeneralAbstractItem::SetState(int32_t state) {
    auto table = RefData();
    if (!table) return;
    if (state != 0) {
        if (table->Exist(kRecruited)) Ext::SetVisiable(*table, kRecruited, false);
        if (Writable(kNotRecruited)) Ext::SetVisiable(*table, kNotRecruited, true);
        // Progress is drawn for generals not yet recruited, and is read afresh from the mirror
        // because _OnInit does not take it from the record.
        if (QXThriftData())
            SetGeneralSoulProgressValue(GeneralMgr::Instance().GetAttributeI32(
                QXThriftData()->get_General_id(),
                static_cast<int32_t>(::qx::GeneralAttribute::generalSoulProgress)));
        return;
    }
    if (table->Exist(kNotRecruited)) Ext::SetVisiable(*table, kNotRecruited, false);
    if (!Writable(kRecruited)) return;
    Ext::SetVisiable(*table, kRecruited, true);
    const auto& record = QXThriftData();
    if (!record) return;
    // The cells need the mirror's own item, not the record; without one the recruited part is
    // visible but its cells are left alone.
    auto general = GeneralMgr::Instance().Get(record->get_General_id());
    if (!general) return;
    // One cell per weapon slot, each following its slot from now on.
    for (int32_t i = 0; i < QXGeneralItem::WeaponCount; ++i)
        if (auto cell = table->ProbeEngineElement<QXGeneralInventoryItem>(kFirstWeapon + i))
            cell->SetItem(general, i);
}

// Three separate displays: the bar and the complete mark follow the progress, while the count
// shows what the bag holds against what the record's item resource asks for.
void QXGeneralAbstractItem::SetGeneralSoulProgress(int32_t progress) {
    auto table = RefData();
    if (!table) return;
    // The cast keeps the fraction: progress 250 gives 0.25, where integer division would give 0.
    if (Writable(kSoulBar))
        Ext::SetSliderValue(*table, kSoulBar, static_cast<float>(progress) / kSoulFull);
    // The mark appears from 1000 on, the same value that fills the bar.
    if (Writable(kSoulComplete)) Ext::SetVisiable(*table, kSoulComplete, progress > 999);
    if (!Writable(kSoulCount)) return;
    Ext::SetVisiable(*table, kSoulCount, progress > 0);
    const auto& record = QXThriftData();
    // The progress alone decides whether the count is visible; a record without an item resource
    // just leaves its text unchanged.
    if (!record || !record->get_ItemResource()) return;
    const auto& resource = *record->get_ItemResource();
    Ext::SetText(
        *table, kSoulCount,
        CurrentOfTotal(ui::state::BagCount(resource.get_Resource_id()), resource.get_Num()));
}

void QXGeneralAbstractItem::SetOfficial(int32_t rank) {
    if (!Writable(kOfficial)) return;
    auto table = RefData();
    Ext::SetVisiable(*table, kOfficial, rank > 0);
    // The rank is a key into the sprite table, unlike the two medal setters below, whose id is
    // used directly as the sprite.
    if (rank > 0) Ext::SetSpriteName(*table, kOfficial, IntMap(kOfficialSprites, rank));
}

void QXGeneralAbstractItem::SetMilitaryExploitMedal(int32_t id) {
    if (!Writable(kExploitMedal)) return;
    Ext::SetVisiable(*RefData(), kExploitMedal, id > 0);
    if (id > 0) Ext::SetSpriteName(*RefData(), kExploitMedal, id);
}

void QXGeneralAbstractItem::SetHonorMedal(int32_t id) {
    if (!Writable(kHonorMedal)) return;
    Ext::SetVisiable(*RefData(), kHonorMedal, id > 0);
    if (id > 0) Ext::SetSpriteName(*RefData(), kHonorMedal, id);
}

// Both medal grades, this one and the honor medal's, are looked up in the same sprite table.
void QXGeneralAbstractItem::SetMilitaryExploitMedalTrait(int32_t grade) {
    if (!Writable(kExploitTrait)) return;
    // A grade without a sprite clears the one an earlier general left.
    const auto* name = ConstDict::Instance().GetStringDictValue(kMedalTraitSprites, grade);
    Ext::SetSpriteName(*RefData(), kExploitTrait, name ? *name : std::string());
}

void QXGeneralAbstractItem::SetHonorMedalTrait(int32_t grade) {
    if (!Writable(kHonorTrait)) return;
    // A grade without a sprite clears the one an earlier general left.
    const auto* name = ConstDict::Instance().GetStringDictValue(kMedalTraitSprites, grade);
    Ext::SetSpriteName(*RefData(), kHonorTrait, name ? *name : std::string());
}

void QXGeneralAbstractItem::SetGeneralDesc(const std::string& text) {
    if (!Writable(kDesc)) return;
    // An empty description hides the element, so the old text may stay in it unseen.
    Ext::SetVisiable(*RefData(), kDesc, !text.empty());
    if (!text.empty()) Ext::SetText(*RefData(), kDesc, text);
}

void QXGeneralAbstractItem::UpdateGeneralAttribute(const AttributeValue& val,
                                                   const AttributeValue& oldVal, int32_t key,
                                                   int32_t attributeType,
                                                   AttributeValueType attributeValueType) {
    // Checked before the frozen test, so changes for other generals are not queued. Replayed
    // changes pass through it again and are dropped if the card has since moved to another
    // general.
    if (key != _generalId) return;
    // Returning here also delays OnAttributeChange: the listener hears of a held change when it is
    // replayed, not when it arrives.
    if (_frozen) {
        cacheAttributes.push_back({val, oldVal, key, attributeType, attributeValueType});
        return;
    }
    // Kept at 64 bits for the maximum troops and the fight power; the other numeric attributes use
    // the 32-bit copy below.
    const int64_t number = AttributeNumber(val);
    const auto i32 = static_cast<int32_t>(number);
    using A = ::qx::GeneralAttribute;
    switch (static_cast<A>(attributeType)) {
        case A::maxHp:
            SetMaxHp(number);
            break;
        case A::potential:
            _potential = i32;
            SetPotential(i32);
            break;
        case A::trait:
            SetTraitValue(i32);
            break;
        case A::name:
            // The name is the one attribute here read as text; a value of another kind leaves the
            // name unchanged.
            if (const auto* text = std::get_if<std::string>(&val)) SetNameValue(*text);
            break;
        case A::level:
            SetLevelValue(i32);
            break;
        case A::star_lvl:
            SetStarLevelValue(i32);
            break;
        case A::general_fighting_capacity:
            SetFightOpValue(number);
            break;
        case A::state:
            SetStateValue(static_cast<int8_t>(i32));
            break;
        case A::official_level:
            _official_level = i32;
            SetOfficial(i32);
            break;
        case A::category_id:
            _category = i32;
            SetCategory(i32);
            break;
        case A::icon:
            _icon = i32;
            SetIcon(i32);
            break;
        case A::medal_level:
            _medal = i32;
            SetMedal(i32);
            break;
        case A::militaryExploitMedal:
            _militaryExploitMedal = i32;
            SetMilitaryExploitMedal(i32);
            break;
        case A::honorMedal:
            _honorMedal = i32;
            SetHonorMedal(i32);
            break;
        case A::militaryExploitMedalTrait:
            _militaryExploitMedalTrait = i32;
            SetMilitaryExploitMedalTrait(i32);
            break;
        case A::honorMedalTrait:
            _honorMedalTrait = i32;
            SetHonorMedalTrait(i32);
            break;
        case A::soldiers_type:
            _soliderType = static_cast<int8_t>(i32);
            SetSoliderType(_soliderType);
            break;
        case A::clan:
            _clan = static_cast<int8_t>(i32);
            SetClan(_clan);
            break;
        case A::generalSoulProgress:
            SetGeneralSoulProgressValue(i32);
            break;
        // Attributes the card does not draw still reach the listener below.
        default:
            break;
    }
    if (OnAttributeChange) {
        // Called through a copy, since the listener may call UnRegister or SetOnAttributeChange,
        // and both replace the stored function while it would be running.
        auto notify = OnAttributeChange;
        notify(attributeType, attributeValueType, val);
    }
}

void QXGeneralAbstractItem::OnPoolPush() {
    QXGeneralCard::OnPoolPush();
    // First among the card's own steps, so that mirror changes no longer reach it while its fields
    // are being reset, and the old user's listener goes with it.
    UnRegister();
    // Emptied before the texts are cleared below: SetNameValue and SetGeneralDesc go through
    // Writable and would otherwise skip parts the last user had hidden, leaving old text in them.
    invisiables.clear();
    _tagSprite = 0;
    _state = kStateNotSet;
    // A new general on this card must not see the old one's held changes.
    _frozen = false;
    cacheAttributes.clear();
    _fightOp = -1;
    _hp = 0;
    // Set directly, as the card is already unregistered and needs no Rekey. With id 0, SetGeneral
    // accepts the same general again, where the old id would make it skip the binding.
    _generalId = 0;
    _maxHp = 0;
    _clan = -1;
    _soliderType = -1;
    _category = -1;
    _generalSoulProgress = -1;
    _level = 0;
    _trait = -1;
    _medal = 0;
    _starLevel = 0;
    SetNameValue(std::string());
    _generalDes.clear();
    SetGeneralDesc(_generalDes);
    if (auto table = RefData()) {
        // Resets visibility by existence alone, so the hidden list has no say in it.
        auto show = [&](int32_t id, bool visible) {
            if (table->Exist(id)) Ext::SetVisiable(*table, id, visible);
        };
        show(kPortrait, true);
        if (table->Exist(kPortrait)) Ext::SetText(*table, kPortrait, std::string());
        if (table->Exist(kLevel)) Ext::SetText(*table, kLevel, std::string());
        if (table->Exist(kCategory)) Ext::SetAlpha(*table, kCategory, 0.f);
        show(kStars, false);
        if (auto row = table->ProbeEngineElement<QXGeneralPoints>(kStars)) row->SetSize(0);
        show(kFrame, true);
        // The click area goes dark here as well, and SetClickEvent brings it back for the next
        // user.
        for (int32_t id : {kPips, kFightOp, kTroops, kStateSprite, kClickArea, kNotRecruited,
                           kRecruited, kHiddenOnReset, kMedal, kMedalLevel, kTag, kDesc})
            show(id, false);
        show(kName2, true);
        show(kSecondPortrait, true);
        // A pooled card may come back under another list: the forwarder finds it again.
        if (auto drag = table->ProbeEngineElement<widgets::DragScrollView>(kDragForwarder))
            drag->scrollView = nullptr;
    }
    // Resets the scale node along with the field, so a card enlarged in one list does not start
    // enlarged in another.
    SetScale(1.f);
    currentMode = NormalMode;
}

void QXGeneralAbstractItem::_OnDestroy() {
    invisiables.clear();
    // The mirror was given a plain pointer to this card, so the card has to be withdrawn before it
    // is gone, or a later change would be sent to a destroyed object.
    if (registed) GeneralMgr::Instance().Unregist(this);
    registed = false;
    QXGeneralCard::_OnDestroy();
}

}  // namespace qx::features::generals
