/*
 * Keeps the numbers on the window frame's bars live. A row is bound to one or two ids and
 * registers itself as a listener with the player or bag state, which then drives it through the
 * update calls; nothing here polls. An update compares the incoming value with the stored one,
 * flashes the difference where the row is able to, and only then stores and draws the new value.
 * The row remembers which state object and which ids it registered with, so that registration can
 * be undone exactly when it is rebound or destroyed.
 */
#include "ui/toolkit/QXUIBackgroundCounters.h"

#include <charconv>
#include <exception>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/Format.h"
#include "base/JsonInteger.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/ConsumableSeams.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/QXAttributeDiffItem.h"
#include "ui/toolkit/item/ItemCellSeams.h"
#include "ui/toolkit/tween/LabelAnimation.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "utility/QXSerialize.h"
#include "widgets/Events.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"
#include "widgets/SpriteAnimation.h"

namespace qx {

namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;

namespace counters {

// The sign is added by hand for a gain only, since to_string already writes the minus: 30 with an
// empty prefix gives "+30" in green, -30 gives "-30" in red. Both callers skip an unchanged value,
// so a delta of 0 does not reach the loss branch from them.
void FlashChange(IQXRefData& table, const std::string& prefix, int64_t delta) {
    const bool gain = delta > 0;
    const std::string text = prefix + (gain ? "+" : "") + std::to_string(delta);
    Ext::SetText(table, QXPlayerAttributeItem::FlashLabel, text);
    Ext::SetColor(table, QXPlayerAttributeItem::FlashLabel,
                  gain ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1});
    // The text is already set at this point, so a row without the animation element still gets the
    // new text on its label.
    auto anim = table.GetEngineElementSceneObject(QXPlayerAttributeItem::FlashAnim);
    if (!anim) return;
    anim->SetActive(true);
    auto group = anim->GetComponent<nTweenGroup>();
    if (!group) return;
    // The callback runs later, when the group ends, so it holds its own reference to the element
    // and tests it again before hiding it.
    group->SetFinish([anim] {
        if (anim) anim->SetActive(false);
    });
    // A second change may arrive while the first flash is still playing; rewinding makes it start
    // over from the beginning.
    group->ResetToBegin();
    group->OnSafeStart(true, 1);
}

}  // namespace counters

// ---- player attribute

namespace {

// The player mirror maps table ids to attributes; without it every id is its own attribute.
int32_t AttributeType(int32_t id) {
    // Looked up on each call, so the answer depends on whether the player service is present at
    // the moment a record is applied.
    if (auto player = QXServices::Instance().GetService<IItemCellPlayer>())
        return player->GetAttributeType(id);
    return id;
}

// A 32-bit field of the record's JSON form, under its field name or its accessor name; a value
// that is no integer in the 32-bit range raises FormatException.
std::optional<int32_t> JsonField(const nlohmann::ordered_json& json, const char* field,
                                 const char* accessor) {
    // The field name wins when both are present: with "attributeId" 5 and "AttributeId" 7 the
    // result is 5. The accessor name is read only when the first key yields nothing.
    for (const char* key : {field, accessor})
        if (auto value = JsonIntegerMember<int32_t>(json, key)) return value;
    return std::nullopt;
}

// Spelled as its UTF-8 bytes, so a search matches the whole three-byte sequence; UpdateHourly cuts
// the detail text at it.
constexpr std::string_view IdeographicFullStop = "\xE3\x80\x82";

}  // namespace

// An id of 0 in the record means "not given" and leaves the attribute the row already has, for
// example one its template set. Ids are translated before they are stored, because updates are
// matched against the translated attribute. Registration comes last, as regist reads both fields.
void QXPlayerAttributeItem::SetConfigure(const msg::QXPlayerAttribute* record) {
    if (!record) return;
    if (record->get_AttributeId() != 0) attribute = AttributeType(record->get_AttributeId());
    if (record->get_MaxAttributeId() != 0)
        maxAttribute = AttributeType(record->get_MaxAttributeId());
    regist();
}

// The record is filled completely before it is applied, so a failure halfway through changes
// neither the row's attributes nor its registration. The id is required while the maximum and the
// template are optional. Malformed JSON, a value that is not an object and an out-of-range number
// all end in the same catch.
void QXPlayerAttributeItem::SetConfigure(const std::string& text) {
    msg::QXPlayerAttribute record;
    try {
        const auto json = utility::Serialize::JSON::ParseStrict(text);
        if (!json.is_object()) throw std::invalid_argument("not an attribute record: " + text);
        const auto id = JsonField(json, "attributeId", "AttributeId");
        if (!id) throw std::invalid_argument("attribute record without an id: " + text);
        record.set_AttributeId(*id);
        if (auto max = JsonField(json, "maxAttributeId", "MaxAttributeId"))
            record.set_MaxAttributeId(*max);
        if (auto model = JsonField(json, "templateId", "TemplateId")) record.set_TemplateId(*model);
    } catch (...) {
        XLogger::LogException(std::current_exception(), "QXPlayerAttributeItem", this);
        return;
    }
    SetConfigure(&record);
}

void QXPlayerAttributeItem::OnFunction() { consumable::AddVirtualMoney(attribute); }

void QXPlayerAttributeItem::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("attribute", attribute);
    v.Field("maxAttribute", maxAttribute);
    v.Field("playerType", playerType);
}

// Covers a row whose attributes came from its template, for which SetConfigure may not have been
// called. A row configured earlier simply passes through regist again with the same ids.
void QXPlayerAttributeItem::_OnStart() {
    QXRefBehaviour::_OnStart();
    regist();
}

void QXPlayerAttributeItem::_OnDestroy() {
    QXRefBehaviour::_OnDestroy();
    unregist();
}

// Brings the registration in line with the current attributes and may be called repeatedly. The
// old registration is dropped first, when the player state or either id differs, because unregist
// relies on the remembered ids that are overwritten further down.
void QXPlayerAttributeItem::regist() {
    auto player = ui::state::Player();
    // A row reconfigured to other attributes stops hearing the old ones.
    if (registeredWith_ && (registeredWith_ != player || registeredAttribute_ != attribute ||
                            registeredMax_ != maxAttribute))
        unregist();
    // Without a player state the row stays unregistered until regist runs again, from _OnStart or
    // SetConfigure.
    if (!player) return;
    registeredWith_ = player;
    if (attribute != 0) {
        registeredAttribute_ = attribute;
        player->Regist(this, attribute, true);
        // An attribute missing from the map gives 0, which leaves the icon elements as they are.
        const int32_t icon = ConstDict::Instance().GetI32DictValue(IconMap, attribute, 0);
        if (icon != 0)
            if (auto table = RefData()) {
                // Each only where the row's look has it.
                if (table->ProbeEngineElement<widgets::Sprite>(IconSprite))
                    Ext::SetSpriteName(*table, IconSprite, icon);
                if (table->ProbeEngineElement<widgets::Texture>(HalfImage))
                    Ext::SetTexture(*table, HalfImage, icon, QXLResType::TextureRoleHalfImage,
                                    nullptr, ImagePrority);
            }
    }
    if (maxAttribute != 0) {
        registeredMax_ = maxAttribute;
        player->Regist(this, maxAttribute, true);
    }
}

// Works from the remembered state object and ids, not the current ones, since attribute may
// already hold its new value when regist calls this. Clearing all three afterwards makes a second
// call do nothing.
void QXPlayerAttributeItem::unregist() {
    if (!registeredWith_) return;
    if (registeredAttribute_ != 0) registeredWith_->Unregist(this, registeredAttribute_);
    if (registeredMax_ != 0) registeredWith_->Unregist(this, registeredMax_);
    registeredWith_.reset();
    registeredAttribute_ = 0;
    registeredMax_ = 0;
}

// Short numbers are the default: only a row that carries a boolean under the flag can turn them
// off, by holding false.
bool QXPlayerAttributeItem::ShortNumbers() {
    auto table = RefData();
    if (!table || !table->IsThat<bool>(ShortNumbersFlag)) return true;
    return table->GetElement<bool>(ShortNumbersFlag);
}

// Entry point for the values the player state sends. The value type picks the branch and the
// attribute id picks the display, so one row class serves counters, icons, privilege marks and
// text. OnChangeCallBack runs at the end in each case, also for a type or value the row itself did
// not use.
void QXPlayerAttributeItem::UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                                                  AttributeValueType valueType) {
    auto table = RefData();
    switch (valueType) {
        case AttributeValueType::I32:
        case AttributeValueType::I64:
        case AttributeValueType::I16:
        case AttributeValueType::I8: {
            const int64_t n = AttributeNumber(value);
            // The current value is tested before the maximum, so a row with the same id in both
            // fields treats the number as its value. The tests against 0 keep an unbound field
            // from matching.
            if (type == attribute && attribute != 0) {
                switch (attribute) {
                    case IconAttribute:
                        ShowPlayerIcon(static_cast<int32_t>(n));
                        break;
                    case PrivilegeAttribute:
                        ShowPrivilege(n);
                        break;
                    case QihuIconAttribute:
                        ShowSprite(QihuSprite, static_cast<int32_t>(n));
                        break;
                    case QqIconAttribute:
                        ShowSprite(QqSprite, static_cast<int32_t>(n));
                        break;
                    case QqTileAttribute:
                        ShowSprite(QqTileSprite, static_cast<int32_t>(n), true);
                        break;
                    default:
                        UpdateCounter(n);
                        break;
                }
            } else if (type == maxAttribute && maxAttribute != 0) {
                // A stored maximum of 0 means none has arrived yet, so the first one raises no
                // change. OnChange runs before the assignment, and its handler therefore still
                // reads the old maximum.
                if (maxVal != 0 && maxVal != n && OnChange) OnChange(*this);
                maxVal = n;
                UpdateSlider();
            }
            break;
        }
        case AttributeValueType::String:
            if (const auto* text = std::get_if<std::string>(&value)) {
                // Both ends are included, so ids 158, 159 and 160 take the hourly form. The test
                // is on the incoming type and not on the row's own attribute.
                if (type >= FoodHourAttribute && type <= ForcesHourAttribute)
                    UpdateHourly(*text);
                else if (table)
                    // Text attributes (names, signatures) are typed by players: shown literally.
                    Ext::SetText(*table, ValueLabel, widgets::EscapeMarkup(*text));
            }
            break;
        case AttributeValueType::MapI32I32:
            // The map's keys are element ids of this row and its values are sprite ids; elements
            // the row lacks are skipped by ShowSprite.
            if (attribute == TitleMapAttribute)
                if (const auto* map = std::get_if<std::map<int32_t, int32_t>>(&value))
                    for (const auto& [element, sprite] : *map) ShowSprite(element, sprite, true);
            break;
        default:
            break;
    }
    if (OnChangeCallBack) OnChangeCallBack(type, valueType, value);
}

// Shows a new current value. The first one is not flashed, because there is no earlier value to
// compare with; later, 100 followed by 130 flashes "+30". The number animation is used only when
// no flash was shown, and on the first value it runs from the initial 0.
void QXPlayerAttributeItem::UpdateCounter(int64_t n) {
    auto table = RefData();
    bool flashed = false;
    if (table && table->Exist(FlashLabel) && mInited && n != curVal) {
        counters::FlashChange(*table, "", n - curVal);
        flashed = true;
    }
    if (!flashed && table)
        if (auto anim = table->ProbeEngineElement<LabelAnimation>(NumberAnim))
            anim->OnChangeValue(std::to_string(curVal), std::to_string(n));
    const bool first = !mInited;
    // Stored only after the flash and the number animation have read the old value, and before
    // UpdateSlider, which draws from curVal.
    curVal = n;
    if (maxAttribute != 0) {
        UpdateSlider();
    } else if (table) {
        Ext::SetText(
            *table, ValueLabel,
            ShortNumbers() ? Utils::GetValString(curVal, ShortFrom) : std::to_string(curVal),
            first);
    }
    mInited = true;
}

// Expects an amount followed by a detail in brackets. From "1200(+50)" the amount is "1200" and
// the detail "+50)", which keeps its closing bracket, so the later text only adds the opening one.
// Text without a bracket leaves the label's content alone, although its colour has been reset to
// white.
void QXPlayerAttributeItem::UpdateHourly(const std::string& text) {
    auto table = RefData();
    if (!table) return;
    Ext::SetColor(*table, ValueLabel, engine::Color{1, 1, 1, 1});
    const auto open = text.find('(');
    if (text.empty() || open == std::string::npos) return;
    const std::string amount = text.substr(0, open);
    std::string detail = text.substr(open + 1);
    // When the character searched for is absent, find returns npos and substr keeps the whole
    // text, so neither cut needs a test of its own.
    detail = detail.substr(0, detail.find('('));
    detail = detail.substr(0, detail.find(IdeographicFullStop));
    int64_t number = 0;
    const auto parsed = std::from_chars(amount.data(), amount.data() + amount.size(), number);
    // An amount that is no number shows as it came.
    const std::string shown =
        parsed.ec == std::errc() && parsed.ptr == amount.data() + amount.size()
            ? Utils::GetValString(number, ShortFrom)
            : amount;
    // Read before the label is overwritten, as the label itself is the only record of the previous
    // text. An empty label counts as a first showing and raises no change.
    const std::string old = Ext::GetText(*table, ValueLabel);
    const std::string now = "[6AA5BB]" + shown + "[-][00FF00](" + detail;
    Ext::SetText(*table, ValueLabel, now);
    if (!old.empty() && old != now && OnChange) OnChange(*this);
}

void QXPlayerAttributeItem::ShowPlayerIcon(int32_t iconId) {
    auto table = RefData();
    if (!table) return;
    if (auto sprite = table->GetEngineElement<widgets::Sprite>(IconSprite, false))
        QXGeneralIconLoader::Load(sprite, iconId, playerType == 1 ? 0 : 1, false);
    if (table->GetEngineElement<widgets::Texture>(HalfImage, false))
        Ext::SetTexture(*table, HalfImage, iconId, QXLResType::TextureRoleHalfImage, nullptr,
                        ImagePrority);
}

// The first mark is on for any positive value, the second for exactly 2: 0 hides both, 1 shows the
// first, 2 shows both. The label's text switches at 1.
void QXPlayerAttributeItem::ShowPrivilege(int64_t p) {
    auto table = RefData();
    if (!table) return;
    if (auto mark = table->GetEngineElementSceneObject(PrivilegeMark)) mark->SetActive(p > 0);
    if (auto mark = table->GetEngineElementSceneObject(SecondPrivilegeMark))
        mark->SetActive(p == 2);
    if (table->GetEngineElement<widgets::Label>(ValueLabel, false))
        Ext::SetText(
            *table, ValueLabel,
            qx::Format(ConstDict::Instance().Get(p >= 1 ? PrivilegeOnText : PrivilegeOffText),
                       std::string()));
}

void QXPlayerAttributeItem::ShowSprite(int id, int32_t spriteId, bool animated) {
    auto table = RefData();
    if (!table) return;
    auto sprite = table->GetEngineElement<widgets::Sprite>(id, false);
    if (!sprite) return;
    Ext::SetSpriteName(*table, id, spriteId);
    if (!animated) return;
    if (auto anim = sprite->gameObject().GetComponent<widgets::SpriteAnimation>())
        anim->set_namePrefix(std::to_string(spriteId));
}

// Called when either number changes, since they arrive in separate updates. Until a maximum other
// than 0 is known nothing is drawn, which also keeps the division below from dividing by zero.
void QXPlayerAttributeItem::UpdateSlider() {
    if (maxAttribute == 0 || maxVal == 0) return;
    auto table = RefData();
    if (!table) return;
    // Both numbers are converted first, because integer division would drop the fraction: 30 of
    // 120 gives 0.25 and not 0.
    Ext::SetSliderValue(*table, Bar, static_cast<float>(curVal) / static_cast<float>(maxVal));
    if (!table->Exist(ValueLabel)) return;
    if (ShortNumbers()) {
        // Only a value above the maximum changes colour; one equal to it keeps the normal colour.
        const std::string colour = curVal > maxVal ? "[ff7843ff]" : "[E1D19BFF]";
        Ext::SetText(*table, ValueLabel,
                     colour + Utils::GetValString(curVal, ShortFrom) + "[-][E1D19BFF]/" +
                         Utils::GetValString(maxVal, ShortFrom) + "[-]");
    } else {
        Ext::SetText(*table, ValueLabel,
                     qx::Format(ConstDict::Instance().Get(ValueOfMaxText), curVal, maxVal));
    }
}

// ---- bag item

int32_t QXPlayerBagItem::ItemId() const {
    return Response && Response->get_ItemDetail() ? Response->get_ItemDetail()->get_ItemId() : 0;
}

// A changed item or bag state drops the old registration before the new one is made. A resource
// without an item id still gets its icon but is not counted.
void QXPlayerBagItem::Init(std::shared_ptr<msg::QX8_ResourceResponse> resource) {
    Response = std::move(resource);
    if (!Response) return;
    if (auto table = RefData()) Ext::SetSpriteName(*table, IconSprite, Response->get_Icon());
    const int32_t itemId = ItemId();
    auto bag = ui::state::Bag();
    if (registeredWith_ && (registeredWith_ != bag || registeredItem_ != itemId)) unregist();
    if (!bag || itemId == 0) return;
    registeredWith_ = bag;
    registeredItem_ = itemId;
    bag->Regist(this, itemId, true);
}

// Counts for another item are ignored, as are counts while no item is bound. The starting -1 marks
// "no count seen yet", so the first count appears without a flash; 5 followed by 8 flashes the
// resource's name and "+3".
void QXPlayerBagItem::UpdatePackageNum(int64_t itemNum, int32_t itemId) {
    if (itemId != ItemId() || itemId == 0) return;
    auto table = RefData();
    const auto count = static_cast<int32_t>(itemNum);
    if (curNumber != -1 && count != curNumber && table) {
        const std::string name =
            Response && Response->get_Resource() ? *Response->get_Resource() : std::string();
        // Subtracted in 64 bits, so the difference of two 32-bit counts cannot overflow.
        counters::FlashChange(*table, name, static_cast<int64_t>(count) - curNumber);
    }
    curNumber = count;
    if (table) Ext::SetText(*table, CountLabel, std::to_string(itemNum));
}

void QXPlayerBagItem::OnFunction() {
    if (Response) FindView::OpenFindView(Response, 0);
}

// The bag was given this object as its listener, so the registration has to end with it.
void QXPlayerBagItem::_OnDestroy() {
    QXRefBehaviour::_OnDestroy();
    unregist();
}

void QXPlayerBagItem::unregist() {
    if (registeredWith_ && registeredItem_ != 0) registeredWith_->Unregist(this, registeredItem_);
    registeredWith_.reset();
    registeredItem_ = 0;
}

// Each handler is registered by name with both delegate kinds, so a template's button can reach it
// through either one. The names must match the text used in the templates.
void RegisterFrameCounters() {
    RegisterAttributeDiffItem();
    widgets::EventDelegate::Register<QXPlayerAttributeItem>("OnFunction",
                                                            &QXPlayerAttributeItem::OnFunction);
    widgets::EventDelegate::Register<QXPlayerBagItem>("OnFunction", &QXPlayerBagItem::OnFunction);
    QXTriggerDelegate::Register<QXPlayerAttributeItem>("OnFunction",
                                                       &QXPlayerAttributeItem::OnFunction);
    QXTriggerDelegate::Register<QXPlayerBagItem>("OnFunction", &QXPlayerBagItem::OnFunction);
}

}  // namespace qx
