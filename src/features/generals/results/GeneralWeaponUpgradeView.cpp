/*
 * Shows the result of a star-up: the general before and after, the changed attributes and a gained
 * skill. The service loads the scene and hands the star to Init, which takes over the kept earlier
 * record, writes the texts and schedules the rest. The delayed step loads the before card, whose
 * arrival starts the after card, then fills the rows and sizes the frame. On leaving, the view
 * raises the General_Frozen event once for each Init, however it is closed.
 */
#include "features/generals/results/GeneralWeaponUpgradeView.h"

#include <string>
#include <utility>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "features/generals/cards/GeneralCardVariants.h"
#include "framework/QXServices.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Events.h"
#include "widgets/Sprite.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
}  // namespace

// One slot shared by all views, holding the general as it was before the star. It has to be filled
// before Init, which empties it.
std::shared_ptr<msg::QX8_GeneralResponse> GeneralWeaponUpgradeView::OldGeneral;

void GeneralWeaponUpgradeView::Init(std::shared_ptr<msg::GeneralStarResponse> star, bool dispatch) {
    star_ = std::move(star);
    dispatch_ = dispatch;
    // Each star owes its own release, so a view that is initialised again may raise the event once
    // more.
    released_ = false;
    auto table = RefData();
    if (!star_ || !table) return;
    const int32_t id = star_->get_General_id();
    // The kept copy belongs to this star only.
    if (OldGeneral && OldGeneral->get_General_id() == id) before_ = std::move(OldGeneral);
    // Cleared even when it belongs to another general, so that no later star can pick up an
    // outdated copy.
    OldGeneral = nullptr;
    auto now = GeneralMgr::Instance().GetGeneralResponse(id);
    auto& texts = ConstDict::Instance();
    if (table->Exist(kTitle)) Ext::SetText(*table, kTitle, texts.Get(kTitleText));
    if (table->Exist(kName))
        Ext::SetText(*table, kName, now ? now->get_Name().value_or("") : std::string());
    if (table->Exist(kStars)) {
        const int32_t after = now ? now->get_Star_lvl() : 0;
        // Without a kept copy both numbers are the present one: a general now at 3 reads 3 and 3,
        // with a copy at 2 it reads 2 and 3.
        const int32_t was = before_ ? before_->get_Star_lvl() : after;
        Ext::SetTextFormat(*table, kStars, texts.Get(kStarsText), was, after);
    }
    // The cards and rows a moment later, once the screen has opened.
    CancelInvoke("DelayInvoke");
    // The pending call is cancelled first, so two Inits within the delay still lead to one
    // DelayInvoke.
    Invoke("DelayInvoke", kDelay);
}

void GeneralWeaponUpgradeView::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    // Invoke and CancelInvoke know the step only by this name, so it has to match the text used in
    // Init.
    RegisterInvokable("DelayInvoke", [this] { DelayInvoke(); });
}

void GeneralWeaponUpgradeView::DelayInvoke() {
    auto table = RefData();
    if (!star_ || !table) return;
    // The kept copy, taken over by Init: without it no cards.
    if (before_ && !beforeCard_ && table->Exist(kBefore)) {
        engine::Ref<GeneralWeaponUpgradeView> self(this);
        Ext::InstantiatePoolUnit<QXGeneralIconItem>(
            *table, kBefore, kIconCard, QXLResType::TemplateUIComponent,
            Callback<void(engine::Ref<QXGeneralIconItem>)>(
                [self](engine::Ref<QXGeneralIconItem> card) {
                    if (!card) return;
                    // Nothing marks a load as under way, so a second one can be asked for before
                    // the first card arrives. The later card, or one whose view has gone, is
                    // hidden.
                    if (!self || self->beforeCard_) {
                        card->gameObject().SetActive(false);
                        return;
                    }
                    self->beforeCard_ = card;
                    card->SetGeneral(self->before_, false);
                    card->transform().set_localPosition({0, 0, 0});
                    // The after card is asked for only now, so it never appears without the before
                    // card.
                    self->afterCard();
                }));
    }
    const auto& old = star_->get_AttributeMap();
    const auto& next = star_->get_NextAttributeMap();
    if (old && table->Exist(kRows) && table->Exist(kRowTemplate)) {
        struct Diff {
            int32_t key, was, now;
        };
        std::vector<Diff> diffs;
        // The old map decides the rows. With 1:100 and 2:50 before and only 1:120 after, the rows
        // are 100 to 120 and 50 to 0; a key found only in the new map gets no row.
        for (const auto& [key, value] : *old) {
            // Without a new map the iterator is an empty placeholder; the test of next in the
            // following line keeps it from being compared or read.
            auto it = next ? next->find(key) : decltype(next->end()){};
            diffs.push_back({key, value, next && it != next->end() ? it->second : 0});
        }
        using Set = QXRefList::SetMethod<QXAttributeDiffItem, Diff>;
        Ext::UpdateListRef<QXAttributeDiffItem, Diff>(
            *table, kRows, kRowTemplate, rows_, diffs,
            Set([](engine::Ref<QXAttributeDiffItem> row, const Diff& d) {
                if (row) row->SetData(d.key, d.was, d.now);
            }),
            nullptr, nullptr, true);
    }
    skillSection();
}

void GeneralWeaponUpgradeView::afterCard() {
    auto table = RefData();
    // Leaves when the card is already there, which keeps a repeated call from loading another.
    if (afterCard_ || !star_ || !table || !table->Exist(kAfter)) return;
    auto now = GeneralMgr::Instance().GetGeneralResponse(star_->get_General_id());
    if (!now) return;
    engine::Ref<GeneralWeaponUpgradeView> self(this);
    Ext::InstantiatePoolUnit<QXGeneralIconItem>(
        *table, kAfter, kIconCard, QXLResType::TemplateUIComponent,
        Callback<void(engine::Ref<QXGeneralIconItem>)>(
            [self, now](engine::Ref<QXGeneralIconItem> card) {
                if (!card) return;
                if (!self || self->afterCard_) {
                    card->gameObject().SetActive(false);
                    return;
                }
                self->afterCard_ = card;
                card->SetGeneral(now, false);
                card->transform().set_localPosition({0, 0, 0});
            }));
}

void GeneralWeaponUpgradeView::skillSection() {
    auto table = RefData();
    if (!table) return;
    // Tests whether the answer carried the field at all, not its value. star_ is read unchecked:
    // DelayInvoke has already returned when there is none.
    const bool skill = star_->__isset.skill_id;
    if (table->Exist(kSkill)) Ext::SetVisiable(*table, kSkill, skill);
    if (skill) {
        if (auto icon = table->ProbeEngineElement<widgets::Texture>(kSkillIcon))
            Utils::SetTextrueIcon(star_->get_Skill_icon(), icon, QXLResType::TextureUIImage);
        if (table->Exist(kSkillName))
            Ext::SetTextFormat(*table, kSkillName, ConstDict::Instance().Get(kSkillFormat),
                               star_->get_Skill_name().value_or(""));
    }
    // The frame fits the section: taller with a skill.
    const auto number = [&](int32_t id) {
        // The layout numbers come from the template's table; one that is missing or not an integer
        // counts as 0.
        return table->IsThat<int32_t>(id) ? table->GetElement<int32_t>(id) : 0;
    };
    const int32_t yId = skill ? kTallY : kShortY;
    if (auto node = table->GetEngineElementTransform(kSkillNode);
        node && table->IsThat<float>(yId)) {
        auto p = node->localPosition();
        // Only the height of the node changes; its other coordinates stay as the template placed
        // them.
        p.y = table->GetElement<float>(yId);
        node->set_localPosition(p);
    }
    auto frame = table->ProbeEngineElement<widgets::Sprite>(kFrame);
    auto box = frame ? frame->gameObject().GetComponent<widgets::BoxCollider>() : nullptr;
    if (!frame || !box) return;
    frame->set_width(number(kWidth));
    frame->set_height(number(skill ? kTallHeight : kShortHeight));
    // Read back from the sprite, not from the table, so the collider matches the size the sprite
    // really took.
    box->size = {static_cast<float>(frame->width()), static_cast<float>(frame->height())};
    box->center = {0, static_cast<float>(number(skill ? kTallCentre : kShortCentre))};
}

void GeneralWeaponUpgradeView::release() {
    if (released_) return;
    // Set before the event goes out, so a listener that closes this screen in response cannot
    // raise it a second time.
    released_ = true;
    GameEventManager::Instance().Dispatch(
        GameEventConst::General_Frozen,
        std::make_shared<InputEventParam>(std::vector<std::any>{int32_t{2}}));
}

void GeneralWeaponUpgradeView::OnBack() {
    // Without dispatch the end is told once, when the screen goes.
    if (dispatch_) release();
    QXSceneViewerNoneResponse::OnBack();
}

void GeneralWeaponUpgradeView::_OnDestroy() {
    // Drops a DelayInvoke still pending, which must not run on a destroyed view. The release after
    // it covers a screen that closes without OnBack, or one opened without dispatch.
    CancelInvoke();
    release();
    QXSceneViewerNoneResponse::_OnDestroy();
}

void GeneralWeaponUpgradeService::Open(dispatch::steps::StarRecord star, bool dispatch) {
    if (!star) return;
    SceneMgr::Instance().LoadAsync(
        GeneralWeaponUpgradeView::SceneId,
        [star, dispatch](SceneMgr::Viewer viewer) {
            if (auto view = viewer.As<GeneralWeaponUpgradeView>()) view->Init(star, dispatch);
        },
        false, false);
}

std::optional<int32_t> GeneralWeaponUpgradeService::LastShownGeneralId() {
    // Reads the kept copy, so there is an id only from the time the slot is filled until an Init
    // takes or drops it.
    if (GeneralWeaponUpgradeView::OldGeneral)
        return GeneralWeaponUpgradeView::OldGeneral->get_General_id();
    return std::nullopt;
}

void RegisterWeaponUpgradeView() {
    engine::ComponentTypes::RegisterOnce<GeneralWeaponUpgradeView>("GeneralWeaponUpgradeView");
    QXTriggerDelegate::Register<GeneralWeaponUpgradeView>("OnBack",
                                                          &GeneralWeaponUpgradeView::OnBack);
    auto& services = QXServices::Instance();
    // Registering again keeps the service already in place.
    if (services.GetService<dispatch::IGeneralWeaponUpgradeView>()) return;
    services.Regist<dispatch::IGeneralWeaponUpgradeView>(
        std::make_shared<GeneralWeaponUpgradeService>());
}

}  // namespace qx::features::generals
