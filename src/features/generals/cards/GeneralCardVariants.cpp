/*
 * Draws one general onto the elements of a card: small icons, half-length cards and the heirs'
 * versions of both. The setters take one value at a time, check that the element is there or may
 * be written, and turn the value into a sprite, texture, colour or text, mostly through numbered
 * ConstDict tables. The mode has to be set before the potential, and on half-length cards before
 * the portrait, since both read it to choose between two elements. Heir icons also share static
 * marks, which must be in place before the icons are initialised and last until they are pooled or
 * destroyed.
 */
#include "features/generals/cards/GeneralCardVariants.h"

#include <map>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "features/generals/cards/GeneralWidgets.h"
#include "framework/QXServices.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/UpdateGeneralPropertyListResponse.h"
#include "protocol/UpdateGeneralPropertyResponse.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
using Parts = std::vector<int32_t>;

// A key the table lacks yields 0, so callers end up with sprite 0 or a count of 0 rather than an
// error.
int32_t IntMap(int32_t table, int32_t key) {
    return ConstDict::Instance().GetI32DictValue(table, key, 0);
}

// nullptr means the mode has no entry. SetMode then leaves the hidden parts as the base class set
// them, which is not the same as an empty list.
const Parts* Find(const std::map<int32_t, Parts>& table, int32_t mode) {
    auto it = table.find(mode);
    return it == table.end() ? nullptr : &it->second;
}

// The potential sprite: on the second sprite in the entertainment look, else on the first.
void ShowPotential(QXGeneralAbstractItem& card, IQXRefData& table, int32_t potential,
                   bool firstAllowed) {
    constexpr int32_t kFirst = QXGeneralIconItem::kPotential;
    constexpr int32_t kSecond = QXGeneralIconItem::kSecondPotential;
    // Sprites are numbered upwards from POTENTIALINDEX, so potential 3 is sprite 5150003.
    const int32_t sprite = QXGeneralIconItem::POTENTIALINDEX + potential;
    const bool entertain = card.Mode() == QXGeneralCard::EntertainGeneralMode;
    // firstAllowed carries the caller's IsVisiable answer. Without it the SetVisiable below could
    // turn on a part that the card's mode hides.
    if (firstAllowed && table.Exist(kFirst)) {
        Ext::SetSpriteName(table, kFirst, sprite);
        Ext::SetVisiable(table, kFirst, !entertain);
    }
    // This sprite needs no permission: outside the entertainment look it is switched off here, so
    // one call never turns on both.
    if (table.Exist(kSecond)) {
        Ext::SetSpriteName(table, kSecond, sprite);
        Ext::SetVisiable(table, kSecond, entertain);
    }
}
}  // namespace

const Parts* IconModeHiddenParts(int32_t mode) {
    // Built on the first call and kept until the program ends, so the pointer that Find hands out
    // stays valid. The numbers are element ids in the card's table; 10, for instance, is
    // kPotential, which all three modes hide.
    static const std::map<int32_t, Parts> table = {
        {QXGeneralCard::NormalMode, {5, 9, 10, 11, 21, 22}},
        {QXGeneralCard::EmbattleMode, {9, 10, 11}},
        {QXGeneralCard::SimpleMode, {2, 4, 5, 7, 8, 9, 10, 11, 21, 22}},
    };
    return Find(table, mode);
}

const Parts* HalfImageModeHiddenParts(int32_t mode) {
    // Each list is complete in itself, as nothing is combined at lookup: BigCardNotOwnMode repeats
    // 40, 41, 42 and 50 from BigCardMode. A part that several modes should hide has to be added to
    // each of them.
    static const std::map<int32_t, Parts> table = {
        {QXGeneralCard::GeneralListMode, {9, 12, 13, 17}},
        {QXGeneralCard::BigCardMode, {40, 41, 42, 50}},
        {QXGeneralCard::BigCardNotOwnMode, {9, 12, 17, 18, 21, 40, 41, 42, 50}},
        {QXGeneralCard::OtherPlayerGeneralListMode, {12, 17, 18, 21, 40, 41, 42, 50}},
        {QXGeneralCard::EntertainGeneralMode, {12, 17, 18, 21, 42, 50}},
    };
    return Find(table, mode);
}

// ---- icon

void QXGeneralIconItem::SetMode(int32_t mode) {
    QXGeneralAbstractItem::SetMode(mode);
    // Comes after the base call, so that for a mode listed here this layout's list is the one that
    // stands.
    if (const auto* parts = IconModeHiddenParts(mode)) SetInvisiable(*parts);
}

void QXGeneralIconItem::VisitFields(engine::FieldVisitor& v) {
    QXGeneralAbstractItem::VisitFields(v);
    v.Field("maskType", maskType);
}

// IsSelect is set even when the layout has no frame element, so ask the flag, not the frame,
// whether the icon is selected.
void QXGeneralIconItem::Select() {
    IsSelect = true;
    if (auto table = RefData(); table && table->Exist(kSelectFrame))
        Ext::SetVisiable(*table, kSelectFrame, true);
}

void QXGeneralIconItem::UnSelect() {
    IsSelect = false;
    if (auto table = RefData(); table && table->Exist(kSelectFrame))
        Ext::SetVisiable(*table, kSelectFrame, false);
}

// The selection is dropped before the icon goes back, so the next general drawn on this instance
// does not start with a lit frame.
void QXGeneralIconItem::OnPoolPush() {
    UnSelect();
    QXGeneralAbstractItem::OnPoolPush();
}

void QXGeneralIconItem::SetIcon(int32_t icon) {
    // Icon 0: the general has no portrait to load.
    if (icon <= 0 || !Writable(kPortrait)) return;
    auto table = RefData();
    // The template decides how the portrait is drawn: a texture element loads the half-length
    // image by icon id, while a sprite goes through the icon loader with the template's mask type.
    if (table->IsThat<widgets::Texture>(kPortrait))
        Ext::SetTexture(*table, kPortrait, icon, QXLResType::TextureRoleHalfImage, nullptr, 50);
    else if (auto sprite = table->GetEngineElement<widgets::Sprite>(kPortrait, false))
        // A sprite shows the general through the icon loader's atlas copy: no atlas holds the
        // general's id as a sprite name.
        QXGeneralIconLoader::Load(sprite, icon, maskType, false);
}

void QXGeneralIconItem::SetTrait(int32_t trait) {
    QXGeneralAbstractItem::SetTrait(trait);
    auto table = RefData();
    if (Writable(kFrame)) Ext::SetSpriteName(*table, kFrame, IntMap(kFrameSprites, trait));
    if (Writable(kPips)) {
        Ext::SetVisiable(*table, kPips, true);
        // The number of pips is looked up by trait, not equal to it; a trait without an entry
        // gives a size of 0.
        if (auto pips = table->ProbeEngineElement<QXGeneralPoints>(kPips))
            pips->SetSize(IntMap(kPlusCounts, trait));
    }
}

void QXGeneralIconItem::SetPotential(int32_t potential) {
    if (auto table = RefData()) ShowPotential(*this, *table, potential, IsVisiable(kPotential));
}

void QXGeneralIconItem::SetState(int32_t state) {
    QXGeneralAbstractItem::SetState(state);
    auto table = RefData();
    // Any nonzero state greys the portrait and 0 takes the grey off again, so a reused icon does
    // not keep the look of its last general.
    if (Writable(kPortrait)) Ext::SetSpriteGray(*table, kPortrait, state != 0, true);
    // White in either state, so a colour given to the name before this call is lost.
    if (table && table->Exist(kName)) Ext::SetColor(*table, kName, engine::Color(1, 1, 1, 1));
}

// ---- half-length card

void QXGeneralHalfImageItem::VisitFields(engine::FieldVisitor& v) {
    QXGeneralAbstractItem::VisitFields(v);
    v.Field("IsBigCard", IsBigCard);
}

void QXGeneralHalfImageItem::SetMode(int32_t mode) {
    QXGeneralAbstractItem::SetMode(mode);
    if (const auto* parts = HalfImageModeHiddenParts(mode)) SetInvisiable(*parts);
}

// The text is kept even when the layout has no label for it, so TypeofName() answers either way.
void QXGeneralHalfImageItem::SetTypeofName(const std::string& text) {
    typeofName_ = text;
    if (auto table = RefData(); table && table->Exist(kTypeName))
        Ext::SetText(*table, kTypeName, text);
}

void QXGeneralHalfImageItem::setGuideId(int32_t id) {
    auto table = RefData();
    // Big cards take no guide id, so the one worked out in _OnInit reaches only the smaller cards.
    if (!table || IsBigCard || !Writable(kClickArea)) return;
    if (auto trigger = table->ProbeEngineElement<QXUIEventTrigger>(kClickArea))
        trigger->SetGuid(id);
}

void QXGeneralHalfImageItem::_OnInit() {
    QXGeneralAbstractItem::_OnInit();
    const auto& record = QXThriftData();
    if (!record) return;
    // General 1203 gets guide id 201203.
    setGuideId(record->get_General_id() + kGuideBase);
    // A record that carries no fight power (a trial's monster) shows none, not a bare 0; an
    // update of the power later shows it again.
    auto table = RefData();
    if (table && !record->__isset.general_fighting_capacity_long && Writable(kFightOp))
        Ext::SetVisiable(*table, kFightOp, false);
}

void QXGeneralHalfImageItem::OnPoolPush() {
    QXGeneralAbstractItem::OnPoolPush();
    // Zero overwrites the last general's guide id, which the waiting card would otherwise go on
    // carrying.
    setGuideId(0);
}

void QXGeneralHalfImageItem::SetGeneralIdValue(int32_t id) {
    auto table = RefData();
    if (!table) return;
    // Each attribute row looks up and draws its own values once it has the id, so the card passes
    // on nothing else.
    for (const auto& row : table->GetElementList<QXGeneralAttributeItem>())
        if (row) row->SetGeneralId(id);
}

void QXGeneralHalfImageItem::SetIcon(int32_t icon) {
    auto table = RefData();
    if (!table || icon <= 0) return;
    const bool entertain = Mode() == EntertainGeneralMode;
    // Both portraits get the same texture and the mode picks the visible one: the second in the
    // entertainment look, the first otherwise. Each id is tested by itself, so a layout may have
    // just one of them.
    for (auto [id, shown] :
         {std::pair{kPortrait, !entertain}, std::pair{kSecondPortrait, entertain}})
        if (table->Exist(id)) {
            Ext::SetTexture(*table, id, icon, QXLResType::TextureRoleHalfImage, nullptr, 50);
            Ext::SetVisiable(*table, id, shown);
        }
    // The qualified name matters: it is the base class's constant, which this class hides with its
    // own kSecondPortrait (666) used above. The element takes the tank's portrait, so icon 1203
    // loads texture 101203.
    if (table->Exist(QXGeneralAbstractItem::kSecondPortrait))
        Ext::SetTexture(*table, QXGeneralAbstractItem::kSecondPortrait, icon + kTankIndex,
                        QXLResType::TextureRoleHalfImage, nullptr, 50);
}

void QXGeneralHalfImageItem::SetPotential(int32_t potential) {
    if (auto table = RefData())
        ShowPotential(*this, *table, potential, IsVisiable(QXGeneralIconItem::kPotential));
}

void QXGeneralHalfImageItem::SetClan(int32_t clan) {
    if (Writable(kClan)) Ext::SetSpriteName(*RefData(), kClan, IntMap(kClanSprites, clan));
}

void QXGeneralHalfImageItem::SetTrait(int32_t trait) {
    QXGeneralAbstractItem::SetTrait(trait);
    auto table = RefData();
    if (Writable(kBackdrop)) {
        // The same element id is given a texture on a big card and a tint on the others, so
        // IsBigCard in the template has to match the kind of element placed there.
        if (IsBigCard)
            Ext::SetTexture(*table, kBackdrop, IntMap(kBigBackdrops, trait),
                            QXLResType::TextureUIImage, nullptr, 50);
        else
            Ext::SetColor(*table, kBackdrop, ColorDict::GetColor(kQualityColours, trait, 1.f));
    }
    if (Writable(kQuality)) Ext::SetSpriteName(*table, kQuality, IntMap(kQualitySprites, trait));
}

void QXGeneralHalfImageItem::SetFightOp(int64_t value) {
    QXGeneralAbstractItem::SetFightOp(value);
    auto table = RefData();
    if (Writable(kFightOp)) {
        Ext::SetVisiable(*table, kFightOp, true);
        // Showing and writing are decided apart: FightLabelWritable can hold back the text while
        // the element itself is shown.
        if (FightLabelWritable()) Ext::SetText(*table, kFightOp, std::to_string(value));
    }
    // The power's caption never stands without the power (the roster's cards leave it out).
    if (Writable(kFightMark)) Ext::SetVisiable(*table, kFightMark, value > 0 && Writable(kFightOp));
}

void QXGeneralHalfImageItem::SetState(int32_t state) {
    QXGeneralAbstractItem::SetState(state);
    auto table = RefData();
    if (!table) return;
    // A nonzero state is the look of a general not yet recruited: portrait and frame grey, level
    // hidden, the mark shown. Each step also sets the opposite for 0, so a reused card is put
    // right in both directions. A big card skips all of it.
    if (!IsBigCard) {
        const bool grey = state != 0;
        if (table->Exist(kPortrait)) Ext::SetTextureGray(*table, kPortrait, grey);
        if (table->Exist(kFrame)) Ext::SetSpriteGray(*table, kFrame, grey, true);
        if (table->Exist(kLevel)) Ext::SetVisiable(*table, kLevel, !grey);
        if (table->Exist(kNotRecruited)) Ext::SetVisiable(*table, kNotRecruited, grey);
        if (table->Exist(kSecondPortrait)) Ext::SetTextureGray(*table, kSecondPortrait, grey);
        if (table->Exist(QXGeneralIconItem::kSecondPotential))
            Ext::SetSpriteGray(*table, QXGeneralIconItem::kSecondPotential, grey, false);
    }
    if (table->Exist(kName)) Ext::SetColor(*table, kName, engine::Color(1, 1, 1, 1));
}

void QXGeneralHalfImageItem::SetScaleValue(float) {
    // The flag records that the search was made, not that it succeeded, so a card without QXBounds
    // is searched once and not again on every resize.
    if (!boundsLooked_) {
        boundsLooked_ = true;
        _bounds = gameObject().GetComponent<QXBounds>();
    }
    // The card's bounds follow its new size (a list lays its cards out by them).
    if (_bounds) _bounds->Calculate();
}

// ---- heir cards

std::vector<int32_t> QXGeneralChildIconItem::s_nodes;
// One set of marks serves all heir icons, so only one formation's marks can be in force at a time.
int32_t QXGeneralChildIconItem::s_embattleType = 0;
std::shared_ptr<thrift::Record> QXGeneralChildIconItem::s_data;

void FillHeirStars(QXGeneralAbstractItem& card, int32_t level) {
    auto table = card.RefData();
    // A row that the card hides is left alone, since the SetVisiable below would bring it back.
    if (!table || !table->Exist(QXGeneralAbstractItem::kStars) ||
        !card.IsVisiable(QXGeneralAbstractItem::kStars))
        return;
    Ext::SetVisiable(*table, QXGeneralAbstractItem::kStars, true);
    auto row = table->ProbeEngineElement<QXGeneralPoints>(QXGeneralAbstractItem::kStars);
    if (!row) return;
    // Sized before the sprites are collected, so the list handed to FillChildStar is the row as it
    // stands for this level.
    row->SetSize(level);
    auto points = row->RefData() ? row->RefData()->GetElementList<widgets::Sprite>()
                                 : std::vector<engine::Ref<widgets::Sprite>>{};
    Utils::FillChildStar(level, &points, QXGeneralAbstractItem::kStarSprites);
}

// Takes effect on heir icons initialised from now on; those already set up are not touched,
// because the nodes are applied in _OnInit. The old list is cleared first, so a formation with no
// entry ends with no extra parts instead of the last formation's.
void QXGeneralChildIconItem::SetRelevantNodes(int32_t embattleType,
                                              std::shared_ptr<thrift::Record> data) {
    s_nodes.clear();
    // Held until ClearRelevantNodes or the next call replaces it, because fillBars reads it later,
    // once for each icon.
    s_data = std::move(data);
    s_embattleType = embattleType;
    const auto* text = ConstDict::Instance().GetStringDictValue(kNodesByFormation, embattleType);
    // A part that is no element id adds nothing.
    if (text) s_nodes = Utils::StringToIntList(*text);
}

// Call this after the icons have been pooled or destroyed: hideNodes walks this list, and with an
// empty one the extra parts would stay shown.
void QXGeneralChildIconItem::ClearRelevantNodes() {
    s_data = nullptr;
    s_embattleType = 0;
    s_nodes.clear();
}

void QXGeneralChildIconItem::SetStarLevel(int32_t level) {
    // Has to come first, as the loop below goes by the sprite names of the filled row: a point
    // named "0" is switched off and any other is switched on again, so a row that lost points at
    // one level gets them back at the next.
    FillHeirStars(*this, level);
    auto table = RefData();
    auto row = table && table->Exist(kStars) ? table->ProbeEngineElement<QXGeneralPoints>(kStars)
                                             : nullptr;
    if (!row || !row->RefData()) return;
    // Points of the first group that are not lit show nothing at all.
    for (const auto& point : row->RefData()->GetElementList<widgets::Sprite>())
        if (point) point->gameObject().SetActive(point->spriteName() != "0");
    // The row's own table closes the gaps on its next lay-out.
    if (row->RefData()->Exist(kStarTable))
        QXRefLayout::RepositionAll(*row->RefData(), kStarTable, false);
}

void QXGeneralChildIconItem::_OnInit() {
    QXGeneralIconItem::_OnInit();
    auto table = RefData();
    if (!table) return;
    // Applied after the base init, so these parts end up shown whatever it did with them. The bars
    // are then filled for the board-game formation alone.
    for (int32_t id : s_nodes)
        if (table->Exist(id)) Ext::SetVisiable(*table, id, true);
    if (s_embattleType == kBoardGameFormation) fillBars();
}

void QXGeneralChildIconItem::fillBars() {
    auto table = RefData();
    auto record = QXThriftData();
    if (!table || !record) return;
    std::map<int32_t, int64_t> values;
    // A push, when there is one, is the only source. If it is of another type, has no list or does
    // not name this general, the bars stay as they are; the record's own attributes are not used
    // in its place.
    if (s_data) {
        auto list =
            std::dynamic_pointer_cast<com::tolvo::messages::UpdateGeneralPropertyListResponse>(
                s_data);
        if (!list || !list->get_GeneralList()) return;
        for (const auto& entry : *list->get_GeneralList()) {
            if (!entry || entry->get_General_id() != record->get_General_id()) continue;
            if (entry->get_AttributeMap())
                for (const auto& [id, value] : *entry->get_AttributeMap()) values[id] = value;
            // The first entry for this general settles it, even one without an attribute map.
            break;
        }
    } else if (record->get_AttributeList()) {
        for (const auto& a : *record->get_AttributeList())
            if (a) values[a->get_Attribute_id()] = a->get_Attribute_value();
    }
    // Draws only when both values are known, so a partial set leaves the bar untouched instead of
    // showing it empty. With kHp 300 and kMaxHp 1200 the slider gets the ratio of 300 to 1200.
    auto bar = [&](int32_t element, int32_t cur, int32_t max) {
        auto c = values.find(cur);
        auto m = values.find(max);
        if (c == values.end() || m == values.end() || !table->Exist(element)) return;
        Ext::SetSliderValue(*table, element, Ext::Ratio(c->second, m->second));
    };
    // These ids belong to the card's table. kTroopsBar and kStarTable are both 100 without
    // clashing, because the latter is looked up in the star row's own table.
    bar(kTroopsBar, kHp, kMaxHp);
    bar(kRageBar, kDander, kAddDander);
}

// Switches off what _OnInit switched on, so a reused icon comes back plain. It walks the list in
// force now, so pool the icons before SetRelevantNodes brings in another formation.
void QXGeneralChildIconItem::hideNodes() {
    auto table = RefData();
    if (!table) return;
    for (int32_t id : s_nodes)
        if (table->Exist(id)) Ext::SetVisiable(*table, id, false);
}

void QXGeneralChildIconItem::OnPoolPush() {
    hideNodes();
    QXGeneralIconItem::OnPoolPush();
}

void QXGeneralChildIconItem::_OnDestroy() {
    // hideNodes needs the card's table, so it goes before the base class's own clean-up.
    hideNodes();
    QXGeneralIconItem::_OnDestroy();
}

// Unlike on the heir icon, unlit points stay as FillHeirStars leaves them and the row is not laid
// out again.
void QXGeneralChildImageItem::SetStarLevel(int32_t level) { FillHeirStars(*this, level); }

void QXGeneralChildNewHalfImageItem::SetStarLevel(int32_t level) { FillHeirStars(*this, level); }

namespace {
// The first sprite inside a label element.
engine::Ref<widgets::Sprite> InnerSprite(IQXRefData& table, int32_t id) {
    // Gives null when the element is no label or holds no sprite, so callers test the result.
    auto label = table.ProbeEngineElement<widgets::Label>(id);
    return label ? label->gameObject().GetComponentInChildren<widgets::Sprite>(true) : nullptr;
}
}  // namespace

void QXGeneralNewHalfImageItem::SetTrait(int32_t trait) {
    auto table = RefData();
    if (!table) return;
    if (Writable(kName) && table->IsThat<widgets::Label>(kName)) {
        auto label = table->ProbeEngineElement<widgets::Label>(kName);
        label->effectColor = ColorDict::GetColor(kOutlineColours, trait, 1.f);
        if (auto inner = InnerSprite(*table, kName))
            inner->set_color(ColorDict::GetColor(kInnerColours, trait, 1.f));
    }
    if (Writable(kName2) && table->IsThat<widgets::Label>(kName2)) {
        table->ProbeEngineElement<widgets::Label>(kName2)->effectColor =
            ColorDict::GetColor(kOutlineColours, trait, 1.f);
        // Set only together with a second name label.
        if (table->Exist(kNewQuality))
            Ext::SetSpriteName(*table, kNewQuality, IntMap(kNewQualitySprites, trait));
    }
    // Calls the abstract card's version and not the half-length card's, so the backdrop and the
    // kQuality sprite are not drawn here.
    QXGeneralAbstractItem::SetTrait(trait);
    if (Writable(kFrame) && table->IsThat<widgets::Sprite>(kFrame))
        table->ProbeEngineElement<widgets::Sprite>(kFrame)->set_gradientBottom(
            ColorDict::GetColor(kBottomColours, trait, 1.f));
}

// The defeated look writes the same outline, inner and bottom colours as SetTrait, under key -1 in
// place of a trait, so a call with 0 must come after SetTrait or the quality colours paint over
// it. A nonzero state only takes the grey off the portrait.
void QXGeneralNewHalfImageItem::SetCardState(int32_t state) {
    auto table = RefData();
    if (!table) return;
    if (state != 0) {
        if (table->Exist(kPortrait)) Ext::SetTextureGray(*table, kPortrait, false);
        return;
    }
    if (auto label = table->ProbeEngineElement<widgets::Label>(kName)) {
        label->effectColor = ColorDict::GetColor(kOutlineColours, kDefeatedKey, 1.f);
        if (auto inner = InnerSprite(*table, kName))
            inner->set_color(ColorDict::GetColor(kInnerColours, kDefeatedKey, 1.f));
    }
    if (auto frame = table->ProbeEngineElement<widgets::Sprite>(kFrame))
        frame->set_gradientBottom(ColorDict::GetColor(kBottomColours, kDefeatedKey, 1.f));
    if (table->Exist(kPortrait)) Ext::SetTextureGray(*table, kPortrait, true);
}

void QXGeneralIconHelper::VisitFields(engine::FieldVisitor& v) {
    QXBehaviour::VisitFields(v);
    v.Field("generalIcon", generalIcon);
    v.Field("isCircle", isCircle);
    v.Field("isGray", isGray);
}

void QXGeneralIconHelper::_OnAwake() {
    QXBehaviour::_OnAwake();
    if (generalIcon == 0) return;
    // isCircle goes where QXGeneralIconItem passes its mask type, so 1 means MaskType::Circle.
    if (auto sprite = gameObject().GetComponent<widgets::Sprite>())
        QXGeneralIconLoader::Load(sprite, generalIcon, isCircle, isGray);
}

// ---- registration

namespace {
// Lets code that knows only the interface reach the static marks. It has no state of its own, so
// one shared instance is enough.
class HeirIconMarks final : public IHeirIconMarks {
  public:
    void SetRelevantNodes(int32_t type, std::shared_ptr<thrift::Record> data) override {
        QXGeneralChildIconItem::SetRelevantNodes(type, std::move(data));
    }
    void ClearRelevantNodes() override { QXGeneralChildIconItem::ClearRelevantNodes(); }
};

template <class T>
void RegisterCard(const char* name) {
    engine::ComponentTypes::RegisterOnce<T>(name);
    // None of the card classes declares OnFunction itself, so the pointer has an ancestor's type;
    // the cast turns it into a member pointer of T and settles on the form without arguments.
    QXTriggerDelegate::Register<T>("OnFunction", static_cast<void (T::*)()>(&T::OnFunction));
}
}  // namespace

void RegisterCardVariants() {
    RegisterCard<QXGeneralIconItem>("QXGeneralIconItem");
    RegisterCard<QXGeneralHalfImageItem>("QXGeneralHalfImageItem");
    RegisterCard<QXGeneralChildIconItem>("QXGeneralChildIconItem");
    RegisterCard<QXGeneralChildImageItem>("QXGeneralChildImageItem");
    RegisterCard<QXGeneralNewHalfImageItem>("QXGeneralNewHalfImageItem");
    RegisterCard<QXGeneralChildNewHalfImageItem>("QXGeneralChildNewHalfImageItem");
    // A plain behaviour and not a card, so it gets no OnFunction trigger.
    engine::ComponentTypes::RegisterOnce<QXGeneralIconHelper>("QXGeneralIconHelper");
    auto& services = QXServices::Instance();
    // A service that is already there is kept, so a repeated call does not swap the instance
    // others may hold.
    if (!services.GetService<IHeirIconMarks>())
        services.Regist<IHeirIconMarks>(std::make_shared<HeirIconMarks>());
}

}  // namespace qx::features::generals
