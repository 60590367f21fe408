#include "features/generals/cards/GeneralCardVariants.h"

#include <map>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "features/generals/cards/GeneralWidgets.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Sprite.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
using Parts = std::vector<int32_t>;

int32_t IntMap(int32_t table, int32_t key) {
    return ConstDict::Instance().GetI32DictValue(table, key, 0);
}

const Parts* Find(const std::map<int32_t, Parts>& table, int32_t mode) {
    auto it = table.find(mode);
    return it == table.end() ? nullptr : &it->second;
}

// The potential sprite: on the second sprite in the entertainment look, else on the first.
void ShowPotential(QXGeneralAbstractItem& card, IQXRefData& table, int32_t potential,
                   bool firstAllowed) {
    constexpr int32_t kFirst = QXGeneralIconItem::kPotential;
    constexpr int32_t kSecond = QXGeneralIconItem::kSecondPotential;
    const int32_t sprite = QXGeneralIconItem::POTENTIALINDEX + potential;
    const bool entertain = card.Mode() == QXGeneralCard::EntertainGeneralMode;
    if (firstAllowed && table.Exist(kFirst)) {
        Ext::SetSpriteName(table, kFirst, sprite);
        Ext::SetVisiable(table, kFirst, !entertain);
    }
    if (table.Exist(kSecond)) {
        Ext::SetSpriteName(table, kSecond, sprite);
        Ext::SetVisiable(table, kSecond, entertain);
    }
}
}  // namespace

const Parts* IconModeHiddenParts(int32_t mode) {
    static const std::map<int32_t, Parts> table = {
        {QXGeneralCard::NormalMode, {5, 9, 10, 11, 21, 22}},
        {QXGeneralCard::EmbattleMode, {9, 10, 11}},
        {QXGeneralCard::SimpleMode, {2, 4, 5, 7, 8, 9, 10, 11, 21, 22}},
    };
    return Find(table, mode);
}

const Parts* HalfImageModeHiddenParts(int32_t mode) {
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
    if (const auto* parts = IconModeHiddenParts(mode)) SetInvisiable(*parts);
}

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

void QXGeneralIconItem::OnPoolPush() {
    UnSelect();
    QXGeneralAbstractItem::OnPoolPush();
}

void QXGeneralIconItem::SetIcon(int32_t icon) {
    // Icon 0: the general has no portrait to load.
    if (icon <= 0 || !Writable(kPortrait)) return;
    auto table = RefData();
    if (table->IsThat<widgets::Texture>(kPortrait))
        Ext::SetTexture(*table, kPortrait, icon, QXLResType::TextureRoleHalfImage, nullptr, 50);
    else
        Ext::SetSpriteName(*table, kPortrait, icon);
}

void QXGeneralIconItem::SetTrait(int32_t trait) {
    QXGeneralAbstractItem::SetTrait(trait);
    auto table = RefData();
    if (Writable(kFrame)) Ext::SetSpriteName(*table, kFrame, IntMap(kFrameSprites, trait));
    if (Writable(kPips)) {
        Ext::SetVisiable(*table, kPips, true);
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
    if (Writable(kPortrait)) Ext::SetSpriteGray(*table, kPortrait, state != 0, true);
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

void QXGeneralHalfImageItem::SetTypeofName(const std::string& text) {
    typeofName_ = text;
    if (auto table = RefData(); table && table->Exist(kTypeName))
        Ext::SetText(*table, kTypeName, text);
}

void QXGeneralHalfImageItem::setGuideId(int32_t id) {
    auto table = RefData();
    if (!table || IsBigCard || !Writable(kClickArea)) return;
    if (auto trigger = table->ProbeEngineElement<QXUIEventTrigger>(kClickArea))
        trigger->SetGuid(id);
}

void QXGeneralHalfImageItem::_OnInit() {
    QXGeneralAbstractItem::_OnInit();
    if (QXThriftData()) setGuideId(QXThriftData()->get_General_id() + kGuideBase);
}

void QXGeneralHalfImageItem::OnPoolPush() {
    QXGeneralAbstractItem::OnPoolPush();
    setGuideId(0);
}

void QXGeneralHalfImageItem::SetGeneralIdValue(int32_t id) {
    auto table = RefData();
    if (!table) return;
    for (const auto& row : table->GetElementList<QXGeneralAttributeItem>())
        if (row) row->SetGeneralId(id);
}

void QXGeneralHalfImageItem::SetIcon(int32_t icon) {
    auto table = RefData();
    if (!table || icon <= 0) return;
    const bool entertain = Mode() == EntertainGeneralMode;
    for (auto [id, shown] :
         {std::pair{kPortrait, !entertain}, std::pair{kSecondPortrait, entertain}})
        if (table->Exist(id)) {
            Ext::SetTexture(*table, id, icon, QXLResType::TextureRoleHalfImage, nullptr, 50);
            Ext::SetVisiable(*table, id, shown);
        }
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
        if (IsBigCard)
            Ext::SetTexture(*table, kBackdrop, IntMap(kBigBackdrops, trait),
                            QXLResType::TextureUIImage, nullptr, 50);
        else
            Ext::SetColor(*table, kBackdrop, ColorDict::GetColor(kQualityColours, trait, 1));
    }
    if (Writable(kQuality)) Ext::SetSpriteName(*table, kQuality, IntMap(kQualitySprites, trait));
}

void QXGeneralHalfImageItem::SetFightOp(int64_t value) {
    QXGeneralAbstractItem::SetFightOp(value);
    auto table = RefData();
    if (Writable(kFightOp)) {
        Ext::SetVisiable(*table, kFightOp, true);
        Ext::SetText(*table, kFightOp, std::to_string(value));
    }
    if (Writable(kFightMark)) Ext::SetVisiable(*table, kFightMark, value > 0);
}

void QXGeneralHalfImageItem::SetState(int32_t state) {
    QXGeneralAbstractItem::SetState(state);
    auto table = RefData();
    if (!table) return;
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

// ---- registration

namespace {
template <class T>
void RegisterCard(const char* name) {
    engine::ComponentTypes::RegisterOnce<T>(name);
    QXTriggerDelegate::Register<T>("OnFunction", static_cast<void (T::*)()>(&T::OnFunction));
}
}  // namespace

void RegisterCardVariants() {
    RegisterCard<QXGeneralIconItem>("QXGeneralIconItem");
    RegisterCard<QXGeneralHalfImageItem>("QXGeneralHalfImageItem");
}

}  // namespace qx::features::generals
