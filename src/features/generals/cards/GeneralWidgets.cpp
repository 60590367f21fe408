/*
 * Draws the small parts inside a general's card: rows of points, attribute rows with text and bar,
 * and weapon slots. Attribute rows and slots observe model objects: they register on waking or
 * when given an item, redraw when notified, and unregister on destruction. An attribute row draws
 * nothing of a general until SetGeneralId has run. Rows with a maximum pass both values through
 * updateSlider, which writes the combined text and the bar.
 */
#include "features/generals/cards/GeneralWidgets.h"

#include <optional>
#include <type_traits>
#include <variant>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Sprite.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;

// A numeric attribute as 64 bits; none for no value or a value that is no number.
std::optional<int64_t> Number(const GeneralAttributeValue& value) {
    return std::visit(
        [](const auto& v) -> std::optional<int64_t> {
            using V = std::decay_t<decltype(v)>;
            // Decided at compile time for each type the variant can hold. bool is integral too, so
            // a true would count as 1.
            if constexpr (std::is_integral_v<V>)
                return static_cast<int64_t>(v);
            else
                return std::nullopt;
        },
        value);
}
}  // namespace

int32_t QXGeneralPoints::PointCount() {
    auto table = RefData();
    return table ? static_cast<int32_t>(table->GetElementList<widgets::Sprite>().size()) : 0;
}

void QXGeneralPoints::SetSprites(const std::vector<int32_t>& sprites) {
    auto table = RefData();
    if (!table) return;
    const auto points = table->GetElementList<widgets::Sprite>();
    // Stops at the shorter of the two: surplus points keep their sprite and surplus names are
    // ignored.
    for (size_t i = 0; i < points.size() && i < sprites.size(); ++i)
        if (points[i]) points[i]->set_spriteName(std::to_string(sprites[i]));
}

void QXGeneralPoints::SetSimpleLevel(int32_t value) {
    if (value == simpleLevel_) return;
    simpleLevel_ = value;
    const int32_t n = PointCount();
    // A value beyond the row wraps over the n + 1 levels from 0 to n: with 5 points, 7 becomes 7 %
    // 6 = 1 and 6 becomes 0. The + 1 also keeps the divisor above zero for a row without points.
    if (n < value) simpleLevel_ = value % (n + 1);
    auto& dict = ConstDict::Instance();
    const int32_t lit = dict.GetI32DictValue(kPointSprites, kLitKey, 0);
    const int32_t unlit = dict.GetI32DictValue(kPointSprites, kUnlitKey, 0);
    std::vector<int32_t> sprites(static_cast<size_t>(n), unlit);
    for (int32_t i = 0; i < simpleLevel_ && i < n; ++i) sprites[static_cast<size_t>(i)] = lit;
    SetSprites(sprites);
}

void QXGeneralAttributeItem::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("attribute", attribute);
    v.Field("maxAttribute", maxAttribute);
}

void QXGeneralAttributeItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // A row without an attribute never registers; registered_ tells _OnDestroy and SetGeneralId
    // so.
    if (attribute == 0) return;
    // The whole list comes at once and is ignored; the row draws when it is given a general.
    GeneralMgr::Instance().Regist(this, true);
    registered_ = true;
}

void QXGeneralAttributeItem::_OnDestroy() {
    if (registered_) GeneralMgr::Instance().Unregist(this);
    registered_ = false;
    QXRefBehaviour::_OnDestroy();
}

// Reads an optional switch of the template. When it is missing or no bool the caller's default
// holds: true for the short number form, false for animation.
bool QXGeneralAttributeItem::flag(int32_t id, bool absent) {
    auto table = RefData();
    if (!table || !table->IsThat<bool>(id)) return absent;
    return static_cast<bool>(table->GetElement<bool>(id));
}

void QXGeneralAttributeItem::SetGeneralId(int32_t id) {
    generalId_ = id;
    auto& mirror = GeneralMgr::Instance();
    // Rekey is given only the row, so the new id must already be stored when it runs.
    if (registered_) mirror.Rekey(this);
    // A value that is absent or no number draws nothing, so the row keeps what it showed before.
    if (attribute != 0)
        if (auto v = Number(mirror.GetAttribute(id, attribute))) updateAttri(*v);
    if (maxAttribute != 0)
        if (auto v = Number(mirror.GetAttribute(id, maxAttribute))) updateMaxAttri(*v);
}

void QXGeneralAttributeItem::Simulate(int64_t cur, int64_t max, float duration,
                                      std::function<void()> onFinish) {
    updateSlider(cur, max, duration, std::move(onFinish));
}

void QXGeneralAttributeItem::UpdateGeneralAttribute(const AttributeValue& val,
                                                    const AttributeValue&, int32_t key,
                                                    int32_t attributeType, AttributeValueType) {
    // Notices about other generals are dropped here by their key.
    if (key != generalId_ || attribute == 0) return;
    if (attributeType == attribute)
        updateAttri(AttributeNumber(val));
    else if (maxAttribute != 0 && attributeType == maxAttribute)
        updateMaxAttri(AttributeNumber(val));
}

void QXGeneralAttributeItem::updateAttri(int64_t val) {
    curVal_ = val;
    auto table = RefData();
    if (!table) return;
    if (table->Exist(kName))
        if (const auto* name = ConstDict::Instance().GetStringDictValue(kAttributeNames, attribute))
            Ext::SetText(*table, kName, *name);
    // While IsSimulating is set the new value is stored but not drawn, so it cannot overwrite the
    // simulated figures.
    if (IsSimulating) return;
    if (maxAttribute != 0) {
        updateSlider(curVal_, maxVal_, kBarSeconds, nullptr);
        return;
    }
    if (table->Exist(kValue))
        Ext::SetText(*table, kValue,
                     flag(kShortForm, true) ? Utils::GetValString(curVal_, kShortFrom)
                                            : std::to_string(curVal_));
}

void QXGeneralAttributeItem::updateMaxAttri(int64_t val) {
    maxVal_ = val;
    if (!IsSimulating) updateSlider(curVal_, maxVal_, kBarSeconds, nullptr);
}

void QXGeneralAttributeItem::updateSlider(int64_t cur, int64_t max, float duration,
                                          std::function<void()> onFinish) {
    auto table = RefData();
    // Writes, for example, 300/1200, with or without a bar in the layout. Both sides follow the
    // same short-form switch.
    if (table && max != 0 && table->Exist(kValue)) {
        const bool shortForm = flag(kShortForm, true);
        auto text = [shortForm](int64_t v) {
            return shortForm ? Utils::GetValString(v, kShortFrom) : std::to_string(v);
        };
        Ext::SetText(*table, kValue, text(cur) + "/" + text(max));
    }
    // No maximum: no ratio to draw (and none to divide by).
    if (!table || max == 0 || !table->Exist(kBar)) {
        // The callback runs even though nothing moves, so a caller that waits for the end of the
        // bar is not left waiting.
        if (onFinish) onFinish();
        return;
    }
    const bool animate = flag(kAnimate, false);
    // Without animation the duration is 0. The callback holds its own copy of onFinish, because an
    // animated bar can finish after this function has returned.
    Ext::SetSliderValue(*table, kBar, Ext::Ratio(cur, max), animate, animate ? duration : 0.f,
                        Ext::OnFinish([onFinish] {
                            if (onFinish) onFinish();
                        }));
}

// ---- weapon slot

QXGeneralWeaponItem* QXGeneralSlotFollower::Item() const {
    // The general is held weakly, so lock() gives null once it is gone. The pointer returned
    // belongs to the general's weapon list: use it at once and do not store it.
    auto general = general_.lock();
    if (!general || index_ < 0 || index_ >= QXGeneralItem::WeaponCount) return nullptr;
    return general->Weapons()[static_cast<size_t>(index_)].get();
}

void QXGeneralSlotFollower::leave() {
    // Unregister while general_ and index_ still name the old slot; after the reset Item() could
    // no longer find it.
    if (auto* slot = Item()) slot->Unregist(this);
    general_.reset();
    index_ = -1;
}

void QXGeneralSlotFollower::SetItem(const GeneralItemPtr& general, int32_t index) {
    // Leaves the old slot first, so a follower is never registered with two slots at once.
    leave();
    general_ = general;
    index_ = index;
    if (auto* slot = Item()) slot->Regist(this, false);
    Redraw();
}

void QXGeneralSlotFollower::UpdateGeneralWeapon(QXGeneralWeaponItem&, GeneralWeaponItemState,
                                                int32_t, AttributeValueType) {
    Redraw();
}

void QXGeneralInventoryItem::Redraw() {
    auto* slot = Item();
    auto table = RefData();
    if (!slot || !slot->Data() || !table) return;
    if (auto cell = table->ProbeEngineElement<ItemData6>(kCell)) {
        // Four small cells in a row: no description, and no level or count, which would be
        // drawn too small to read.
        if (!modeSet_) cell->SetMode(ItemData6::Mode::Simple);
        // The mode is chosen once for each widget; later redraws only exchange the item and its
        // grey look.
        modeSet_ = true;
        cell->SetResponse(slot->Data());
        // Only a worn weapon is drawn in full colour. EnoughNum is therefore grey here and lights
        // the make mark below.
        cell->SetIsGray(slot->State() != GeneralWeaponItemState::Wear);
    }
    if (table->Exist(kMakeMark))
        Ext::SetAlpha(*table, kMakeMark,
                      slot->State() == GeneralWeaponItemState::EnoughNum ? 1.f : 0.f);
}

void QXGeneralSlotFollower::_OnDestroy() {
    // leave() needs only the model and not the reference table, so it can follow the base
    // clean-up. Without it the slot would keep a pointer to a destroyed widget.
    QXRefBehaviour::_OnDestroy();
    leave();
}

void RegisterWidgets() {
    engine::ComponentTypes::RegisterOnce<QXGeneralInventoryItem>("QXGeneralInventoryItem");
    engine::ComponentTypes::RegisterOnce<QXGeneralPoints>("QXGeneralPoints");
    engine::ComponentTypes::RegisterOnce<QXGeneralAttributeItem>("QXGeneralAttributeItem");
}

}  // namespace qx::features::generals
