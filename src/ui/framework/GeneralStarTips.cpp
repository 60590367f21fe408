/*
 * Drives three dialogs about generals: a star upgrade, an awakening and the presentation of one
 * general. Each reads its records from the queued item in _OnInit and loads general cards from a
 * pool through callbacks. The star upgrade then reveals its content in timed steps, once
 * StartAnimation is triggered, from the two records _OnInit stored. The awakening lays everything
 * out at once, pairing old and new attribute texts into rows. The presentation holds back its
 * opening animation until both the card and the portrait have reported.
 */
#include "ui/framework/GeneralStarTips.h"

#include <cmath>
#include <iomanip>
#include <sstream>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/StateSeams.h"
#include "ui/framework/TipDialogSupport.h"
#include "ui/toolkit/QXAttributeDiffItem.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/EventDelegate.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx {

namespace msg = com::tolvo::messages;
using Base = QXRefDataBaseExtension;
using Ext = QXRefDataExtension;
using engine::Ref;

namespace {

// Whole values without a fraction, others in their shortest form.
std::string Decimal(double v) {
    // Fifteen significant digits hide binary rounding noise while the default stream format drops
    // trailing zeros: 120.0 gives "120", 12.5 gives "12.5" and 0.1 + 0.2 gives "0.3".
    std::ostringstream out;
    out << std::setprecision(15) << v;
    return out.str();
}

// The fill function is copied into the callback because the card can arrive after the caller has
// returned, so whatever it captures must be held by value. It is not run when no card comes.
void LoadCard(IQXRefData& t, int id, std::function<void(QXGeneralCard&)> fill) {
    Base::InstantiatePoolUnit<QXGeneralCard>(
        t, id, GeneralUpStarTip::kIconCard, QXLResType::TemplateUIComponent,
        Callback<void(Ref<QXGeneralCard>)>([fill](Ref<QXGeneralCard> card) {
            if (card) fill(*card);
        }));
}

// Relies on the five star sprites having consecutive element ids from `first` on. The level is
// handed over whole, and the star map decides how it spreads over the five sprites.
void FillStarRow(IQXRefData& t, int first, int32_t level) {
    std::vector<Ref<widgets::Sprite>> stars;
    for (int i = 0; i < 5; ++i)
        stars.push_back(t.GetEngineElement<widgets::Sprite>(first + i, false));
    Utils::FillChildStar(level, &stars, GeneralAwakenTip::kStarMap);
}

// Adds one more star under the parent with each call, so a caller must not visit the same site
// twice.
void Star(IQXRefData& t, int parent) {
    if (auto at = t.GetEngineElementTransform(parent))
        Base::Instantiate(t, at, GeneralUpStarTip::kStarTemplate);
}

}  // namespace

// ---- star upgrade

void GeneralUpStarTip::_OnInit() {
    // Stores both records for the timed steps, which run long after this returns. An extra entry
    // may be present yet hold a null record: that side gets an empty fighting text and no card,
    // and StartAnimation then does nothing.
    PlayAnimOn();
    auto table = RefData();
    const auto* o = tips::ExtraAt<std::shared_ptr<msg::QX8_GeneralAdvanceInfoResponse>>(Data(), 0);
    const auto* n = tips::ExtraAt<std::shared_ptr<msg::QX8_GeneralAdvanceInfoResponse>>(Data(), 1);
    if (!table || !o || !n) return;
    oldResp = *o;
    newResp = *n;
    auto& t = *table;
    const std::pair<int, std::shared_ptr<msg::QX8_GeneralAdvanceInfoResponse>> sides[] = {
        {kOldCard, oldResp}, {kNewCard, newResp}};
    Ext::SetText(t, kOldFighting, oldResp ? std::to_string(oldResp->get_Fighting()) : "");
    Ext::SetText(t, kNewFighting, newResp ? std::to_string(newResp->get_Fighting()) : "");
    for (const auto& [id, resp] : sides) {
        if (!resp) continue;
        // The init-capture copies the record pointer, since `sides` is gone by the time a late
        // card arrives and a structured binding cannot be captured directly in C++17.
        LoadCard(t, id, [resp = resp](QXGeneralCard& card) {
            card.SetMode(QXGeneralCard::GeneralListMode);
            card.AddHiddenParts({21, 50, 51, 52, 53, 54});
            card.SetGeneralId(resp->get_General_id(), false);
            card.SetStarLevel(resp->get_Advance_level());
        });
    }
}

void GeneralUpStarTip::StartAnimation() {
    // Both records are required here because NextStep dereferences them without a further check.
    if (!oldResp || !newResp) return;
    NextStep(0);
}

// A chain of four delayed steps, each scheduling the next: step 0 places the star title row and
// starts the stars, steps 1 to 3 add attack, defence and HP. The call with step 4 ends the chain.
// A view or table that is gone when the delay runs out also ends it, as nothing further is
// scheduled.
void GeneralUpStarTip::NextStep(int step) {
    if (step > 3) return;
    Ref<GeneralUpStarTip> self(this);
    StartRoutineWaitForSeconds(kStep, [self, step] {
        if (!self) return;
        auto table = self->RefData();
        if (!table) return;
        auto& t = *table;
        const auto& o = *self->oldResp;
        const auto& n = *self->newResp;
        if (step == 0) {
            if (auto row = Base::Instantiate<QXRefData>(t, kStarRow, kStarRowTemplate)) {
                const std::string title = ConstDict::Instance().Get(kStarTitle);
                Ext::SetText(*row, 1, title);
                Ext::SetText(*row, 2, title);
            }
            // From here the stars run as a second chain beside the attribute rows, at the same
            // interval; neither waits for the other.
            self->NextStar(0);
        } else {
            struct Line {
                int parent;
                int32_t attribute;
                double from, to;
            };
            const Line lines[] = {
                {kAttackRow, kAttack, o.get_PhysicsAttack(), n.get_PhysicsAttack()},
                {kDefenseRow, kDefense, o.get_PhysicsDefense(), n.get_PhysicsDefense()},
                {kHpRow, kHp, o.get_AddHp(), n.get_AddHp()}};
            // Step 0 was the star row, so step 1 maps to index 0 (attack) and step 3 to index 2
            // (HP). A change to the table must go with the step limit at the top.
            const auto& l = lines[step - 1];
            if (auto row = Base::Instantiate<QXRefData>(t, l.parent, kRowTemplate)) {
                const std::string name =
                    Utils::GetAttributeName(l.attribute) + ConstDict::Instance().Get(kNameSuffix);
                Ext::SetText(*row, 1, name);
                Ext::SetText(*row, 4, name);
                Ext::SetText(*row, 2, Decimal(l.from));
                // The constant text chosen is the pattern that wraps the new value. An unchanged
                // value counts as a rise: from 120 to 120 uses kRise.
                Ext::SetText(*row, 3,
                             Format(ConstDict::Instance().Get(l.to >= l.from ? kRise : kFall),
                                    Decimal(l.to)));
            }
        }
        self->NextStep(step + 1);
    });
}

// Places star i on both rows while the old level still covers it, then on the new row only. From
// level 2 to level 3, calls 0 and 1 add to both rows, call 2 adds to the new row alone, and call 3
// places nothing but fades in the closing element.
void GeneralUpStarTip::NextStar(int i) {
    auto table = RefData();
    if (!table || !oldResp || !newResp) return;
    auto& t = *table;
    if (i >= newResp->get_Advance_level()) {
        if (auto done = t.GetEngineElementSceneObject(kDone)) {
            // The fade begins at the element's current alpha, and the tween is added when the
            // object does not carry one yet.
            auto tw = done->GetOrAddComponent<widgets::TweenAlpha>();
            tw->from = tw->value();
            tw->to = 1;
            tw->duration = kFadeTime;
            tw->delay = 0;
            tw->style = widgets::TweenStyle::Once;
            tw->PlayForward();
            tw->ResetToBeginning();
        }
        return;
    }
    if (i < oldResp->get_Advance_level()) Star(t, kOldStars + i);
    Star(t, kNewStars + i);
    Ref<GeneralUpStarTip> self(this);
    StartRoutineWaitForSeconds(kStep, [self, i] {
        if (self) self->NextStar(i + 1);
    });
}

// The event goes out after the base class has closed the dialog, and carries no payload.
void GeneralUpStarTip::OnClose() {
    AbstractDialogView::OnClose();
    GameEventManager::Instance().Dispatch(GameEventConst::UPDATE_GENERAL_UP_STAR_COST, nullptr);
}

// ---- awakening

GeneralAwakenTip::Lines GeneralAwakenTip::SplitLines(
    const OrderedMap<std::string, std::string>& texts) {
    // Cuts each text at its first plus sign and strips line breaks from both ends of the value:
    // "Attack+\n120" gives the title "Attack" and the value "120", while "A+1+2" keeps "1+2" as
    // its value.
    Lines lines;
    auto take = [&lines](const std::string& value) {
        const auto plus = value.find('+');
        lines.titles.push_back(value.substr(0, plus));
        if (plus == std::string::npos) return;
        std::string rest = value.substr(plus + 1);
        const auto first = rest.find_first_not_of('\n');
        const auto last = rest.find_last_not_of('\n');
        lines.values.push_back(first == std::string::npos ? std::string()
                                                          : rest.substr(first, last - first + 1));
    };
    // The talent is set aside and taken after the loop, so it becomes the last line wherever it
    // stands in the map; the other lines keep the map's order. The pointer refers into `texts`,
    // which outlives it.
    const std::string* talent = nullptr;
    for (const auto& [key, value] : texts) {
        if (key == "level") continue;
        if (key == "talent") {
            talent = &value;
            continue;
        }
        take(value);
    }
    if (talent) take(*talent);
    return lines;
}

void GeneralAwakenTip::_OnInit() {
    PlayAnimOn();
    using Texts = std::shared_ptr<OrderedMap<std::string, std::string>>;
    using General = std::shared_ptr<msg::QX8_GeneralResponse>;
    auto table = RefData();
    // All four extras must be present, but each may still be null: a missing general leaves its
    // card and stars unfilled, and missing texts count as no lines.
    if (!table || !Data() || Data()->extra.size() < 4) return;
    const auto* o = tips::ExtraAt<General>(Data(), 0);
    const auto* n = tips::ExtraAt<General>(Data(), 1);
    const auto* oldTexts = tips::ExtraAt<Texts>(Data(), 2);
    const auto* newTexts = tips::ExtraAt<Texts>(Data(), 3);
    auto& t = *table;
    if (o && *o) {
        General g = *o;
        LoadCard(t, kOldCard, [g](QXGeneralCard& card) { card.SetGeneral(g, false); });
        FillStarRow(t, kOldStars, g->get_Star_lvl());
    }
    if (n && *n) {
        General g = *n;
        LoadCard(t, kNewCard, [g](QXGeneralCard& card) { card.SetGeneral(g, false); });
        const int32_t s = g->get_Star_lvl();
        FillStarRow(t, kNewStars, s);
        // Five star levels make one rank and the lookup starts at 2: level 4 gives floor(0.8) = 0,
        // raised to 2, while level 17 gives floor(3.4) = 3.
        const auto* rank = ConstDict::Instance().GetStringDictValue(
            kRankNames, std::max<int32_t>(2, static_cast<int32_t>(std::floor(s / 5.0))));
        // The label's own text is the pattern, so this works on the text the prefab brings; once
        // filled, the placeholder is used up.
        Ext::SetText(t, kRank, Format(Ext::GetText(t, kRank), rank ? *rank : std::string()));
    }
    const Lines before = oldTexts && *oldTexts ? SplitLines(**oldTexts) : Lines{};
    const Lines after = newTexts && *newTexts ? SplitLines(**newTexts) : Lines{};
    // The shortest list sets the row count, which keeps every index below in range: four old lines
    // against three new values give three rows. Titles come from the old texts.
    const size_t rows = std::min({before.titles.size(), before.values.size(), after.values.size()});
    for (size_t i = 0; i < rows; ++i)
        if (auto row = Base::Instantiate<QXAttributeDiffItem>(t, kRows, kRowTemplate))
            row->SetData(before.titles[i], before.values[i], after.values[i]);
    // Runs after the last row is added, so the layout takes in all of them.
    Ext::Reposition(t, kRows, false, true);
}

// ---- general shown

void GeneralShowView::_OnInit() {
    // Two parts are awaited, the card and the portrait. The count must be set before either load
    // starts, because a callback lowers it.
    loadingSize = 2;
    auto general = tips::DataAs<msg::QX8_GeneralResponse>(Data());
    auto table = RefData();
    if (!general || !table) return;
    auto& t = *table;
    Ref<GeneralShowView> self(this);
    Base::InstantiatePoolUnit<QXGeneralCard>(
        t, kCard, kHalfCard, QXLResType::TemplateUIComponent,
        Callback<void(Ref<QXGeneralCard>)>([self, general](Ref<QXGeneralCard> card) {
            if (card) {
                auto hidden = ConstDict::Instance().GetI32List(kHiddenParts);
                card->SetInvisiableConfig(hidden ? *hidden : std::vector<int32_t>{});
                card->transform().set_localScale({kCardScale, kCardScale, kCardScale});
                card->SetGeneral(general, false);
            }
            // Reported even when no card came; otherwise the count would stay above zero and the
            // opening animation would not play.
            if (self) self->OnLoaded();
        }));
    auto generals = ui::state::Generals();
    auto row = generals ? generals->GetGeneralInfo(general->get_General_id())
                        : std::optional<GeneralInfoItem>();
    if (!row) {
        XLogger::LogErrorFormat("Not Found GeneralInfo [{0}]", general->get_General_id());
        // With no row there is no portrait to load, so its share of the count is given back here
        // and the card alone decides when the dialog opens.
        OnLoaded();
        return;
    }
    Ext::SetText(t, kName, row->generalName);
    Ext::SetText(t, kDesc, row->desc);
    // A portrait that fails to load still counts, so the dialog does not wait for ever.
    QXLoader::Load<engine::Texture2D>(
        row->image, QXLResType::TextureRoleHalfImage,
        QXLoader::OnLoaded<engine::Texture2D>([self](Ref<engine::Texture2D> texture, bool error) {
            if (!self) return;
            if (texture && !error)
                if (auto table = self->RefData()) Ext::SetTexture(*table, kPortrait, texture);
            self->OnLoaded();
        }));
}

void GeneralShowView::OnLoaded() {
    // Only the call that brings the count to exactly zero plays the animation, so the order in
    // which card and portrait arrive does not matter.
    if (--loadingSize == 0) PlayAnimOn();
}

// The star upgrade's reveal starts through the "StartAnimation" trigger bound here, since its
// _OnInit only stores the records. The name strings are lookup keys and must stay in step with
// whatever refers to them.
void RegisterGeneralStarTipComponents() {
    engine::ComponentTypes::Register<GeneralShowView>("GeneralShowView");
    engine::ComponentTypes::Register<GeneralUpStarTip>("GeneralUpStarTip");
    QXTriggerDelegate::Register<GeneralUpStarTip>("StartAnimation",
                                                  &GeneralUpStarTip::StartAnimation);
    QXTriggerDelegate::Register<GeneralUpStarTip>("OnClose", &GeneralUpStarTip::OnClose);
    engine::ComponentTypes::Register<GeneralAwakenTip>("GeneralAwakenTip");
}

}  // namespace qx
