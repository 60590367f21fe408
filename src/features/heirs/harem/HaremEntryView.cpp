/*
 * Drives the harem entry screen and its activity cards. Waking the screen sends the entry request;
 * `_OnInit` then reads the family response the screen holds, builds the cards from its challenge
 * list and passes on to `UpdateData` for pictures, texts and the child button. Taps lead to the
 * concubine list, the child list or a card's own goto command. The last two depend on
 * `HasChildren`, which shows a message instead when it fails.
 */
#include "features/heirs/harem/HaremEntryView.h"

#include <string>

#include "engine/ComponentTypes.h"
#include "features/heirs/children/ChildrenManger.h"
#include "requests/BattleRequests.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXUIBackground.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

void NoChildMessage(int32_t text) {
    DialogMgr::Instance().OpenMessage(text, false, HaremEntryView::kMessageDialog,
                                      HaremEntryView::kMessagePriority);
}
}  // namespace

// A null background, or one that is not a `QXUIBackground`, fails the cast and keeps its close
// behaviour.
void KeepOpenOnBackgroundTap(const Ref<IQXUIBackground>& background) {
    if (auto* frame = dynamic_cast<QXUIBackground*>(background.Get()))
        frame->DisableBackgroundCloseEvent();
}

// Asks the general manager on each call rather than the family response, so the button's look and
// a later tap can give different answers if the list changed in between.
bool HasChildren() { return !GeneralMgr::Instance().GetGenerals(kChildType).empty(); }

// ---- activity item

void HaremGameplayItem::Init(const std::shared_ptr<hmsg::FamilyChallengeResponse>& challenge) {
    // Stored ahead of the null check: a null challenge leaves the old name and picture showing,
    // but taps then do nothing.
    Resp = challenge;
    auto t = RefData();
    if (!t || !challenge) return;
    Ext::SetText(*t, kName, challenge->get_ChallengeName().value_or(""));
    Ext::SetTexture(*t, kPicture, challenge->get_Image(), QXLResType::TextureUIImage);
    // A name a walk can press.
    if (auto picture = t->GetEngineElementSceneObject(kPicture))
        picture->set_name("harem-activity-" + std::to_string(challenge->get_ChallengeId()));
}

void HaremGameplayItem::SetGuildId(int32_t id) {
    auto t = RefData();
    if (!t) return;
    auto picture = t->GetEngineElementSceneObject(kPicture);
    if (!picture) return;
    if (auto trigger = picture->GetComponent<QXUIEventTrigger>()) trigger->SetGuid(id);
}

void HaremGameplayItem::OnFunction(int32_t code) {
    (void)code;
    if (!Resp) return;
    // Checked before the command, so without children even a card that has no goto command shows
    // the message.
    if (!HasChildren()) {
        NoChildMessage(kNoChildText);
        return;
    }
    if (const auto& cmd = Resp->get_GotoCmd(); cmd && !cmd->empty())
        GotoRunner::Goto(*cmd, GotoSource::Server, nullptr);
}

// ---- entry

void HaremEntryView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    RequestFactory::SendQX8_FamilyRequest(kEntry, 0, 0);
}

void HaremEntryView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    if (!r) return;
    // Other response types, or an entry response without a list, leave the cards as they are and
    // still reach `UpdateData`.
    if (r->get_RespType() == kEntry && r->get_ChallengeList()) {
        auto challenges = *r->get_ChallengeList();
        // Numbers the cards in fill order: the first gets `kGuideBase`, the third `kGuideBase +
        // 2`. The lambda holds it by reference, so filling must finish within this block.
        int32_t position = 0;
        Ext::UpdateListRef<HaremGameplayItem, std::shared_ptr<hmsg::FamilyChallengeResponse>>(
            *this, kItems, kItemTemplate, haremGameplayItems, challenges,
            [&position](Ref<HaremGameplayItem> item,
                        const std::shared_ptr<hmsg::FamilyChallengeResponse>& c) {
                item->Init(c);
                item->SetGuildId(kGuideBase + position++);
            },
            nullptr, nullptr, true);
    }
    UpdateData();
}

void HaremEntryView::UpdateData() {
    auto t = RefData();
    const auto& r = QXThriftData();
    if (!t || !r) return;
    // Fields absent from the response are skipped, so a partial one keeps what is already shown.
    if (r->__isset.belleImage)
        Ext::SetTexture(*t, kConcubinePicture, r->get_BelleImage(),
                        QXLResType::TextureRoleHalfImage);
    if (r->__isset.childrenImage)
        Ext::SetTexture(*t, kChildrenPicture, r->get_ChildrenImage(),
                        QXLResType::TextureRoleHalfImage);
    if (r->get_BelleNumDesc()) Ext::SetText(*t, kConcubineCount, *r->get_BelleNumDesc());
    if (r->get_BelleFightingDesc()) Ext::SetText(*t, kConcubinePower, *r->get_BelleFightingDesc());
    if (r->get_ChildrenNumDesc()) Ext::SetText(*t, kChildrenCount, *r->get_ChildrenNumDesc());
    if (r->get_ChildrenFightingDesc())
        Ext::SetText(*t, kChildrenPower, *r->get_ChildrenFightingDesc());
    // Gray here is only a look: the tap still has to arrive, because `OnFunction` answers it with
    // the no-child message.
    Ext::SetButtonState(*t, kChildrenButton,
                        HasChildren() ? QXUITriggerState::Normal : QXUITriggerState::GrayButEnable);
}

void HaremEntryView::OnFunction(int32_t code) {
    if (!QXThriftData()) return;
    if (code == kConcubinesCode) {
        SceneMgr::Instance().LoadAsync(
            kConcubineList, SceneMgr::OnLoadedFn([](Ref<IQXSceneViewer> v) {
                // Sent only once the list screen has loaded; a null viewer means no request goes
                // out.
                if (v) RequestFactory::SendQX8_FamilyRequest(kConcubines, 0, 0);
            }),
            false, false);
    } else if (code == kChildrenCode) {
        if (!HasChildren()) {
            NoChildMessage(kNoChildText);
            return;
        }
        SceneMgr::Instance().LoadAsync(kChildList, SceneMgr::OnLoadedFn{}, false, false);
    }
}

void RegisterHaremEntry() {
    engine::ComponentTypes::RegisterOnce<HaremEntryView>("HaremEntryView");
    engine::ComponentTypes::RegisterOnce<HaremGameplayItem>("HaremGameplayItem");
    // Handlers are found by these strings, so they must stay the same even if a method is renamed.
    QXTriggerDelegate::Register<HaremEntryView>("OnFunction", &HaremEntryView::OnFunction);
    QXTriggerDelegate::Register<HaremEntryView>("OnClose", &HaremEntryView::OnClose);
    QXTriggerDelegate::Register<HaremGameplayItem>("OnFunction", &HaremGameplayItem::OnFunction);
}

void HaremEntryView::OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) {
    QXSceneViewer::OnLoadedBackgroundComp(background);
    KeepOpenOnBackgroundTap(background);
}

}  // namespace qx::features::heirs
