#include "features/generals/results/GeneralWeaponUpgradeView.h"

#include <string>
#include <utility>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
}  // namespace

std::shared_ptr<msg::QX8_GeneralResponse> GeneralWeaponUpgradeView::OldGeneral;

void GeneralWeaponUpgradeView::Init(std::shared_ptr<msg::GeneralStarResponse> star, bool dispatch) {
    star_ = std::move(star);
    dispatch_ = dispatch;
    released_ = false;
    auto table = RefData();
    if (!star_ || !table) return;
    const int32_t id = star_->get_General_id();
    // The kept copy belongs to this star only.
    if (OldGeneral && OldGeneral->get_General_id() == id) before_ = std::move(OldGeneral);
    OldGeneral = nullptr;
    auto now = GeneralMgr::Instance().GetGeneralResponse(id);
    auto& texts = ConstDict::Instance();
    if (table->Exist(kTitle)) Ext::SetText(*table, kTitle, texts.Get(kTitleText));
    if (table->Exist(kName))
        Ext::SetText(*table, kName,
                     widgets::EscapeMarkup(now ? now->get_Name().value_or("") : std::string()));
    if (table->Exist(kStars)) {
        const int32_t after = now ? now->get_Star_lvl() : 0;
        const int32_t was = before_ ? before_->get_Star_lvl() : after;
        Ext::SetTextFormat(*table, kStars, texts.Get(kStarsText), was, after);
    }
    if (!table->Exist(kAttributes)) return;
    std::string lines;
    const auto& old = star_->get_AttributeMap();
    const auto& next = star_->get_NextAttributeMap();
    if (old && next) {
        for (const auto& [attribute, value] : *old) {
            auto it = next->find(attribute);
            if (it == next->end()) continue;
            if (!lines.empty()) lines += "\n";
            lines += Format(texts.Get(kAttributeText),
                            Utils::GetAttribute(attribute, value, kAttributeTemplate),
                            Utils::GetAttribute(attribute, it->second, kAttributeTemplate));
        }
    }
    Ext::SetText(*table, kAttributes, lines);
}

void GeneralWeaponUpgradeView::release() {
    if (released_) return;
    released_ = true;
    GameEventManager::Instance().Dispatch(
        GameEventConst::General_Frozen,
        std::make_shared<InputEventParam>(std::vector<std::any>{int32_t{2}}));
}

void GeneralWeaponUpgradeView::OnBack() {
    if (dispatch_) {
        release();
    } else {
        // Left with the back key on another general's star: nothing frozen waits on it.
        released_ = true;
    }
    QXSceneViewerNoneResponse::OnBack();
}

void GeneralWeaponUpgradeView::_OnDestroy() {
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
    if (GeneralWeaponUpgradeView::OldGeneral)
        return GeneralWeaponUpgradeView::OldGeneral->get_General_id();
    return std::nullopt;
}

void RegisterWeaponUpgradeView() {
    engine::ComponentTypes::RegisterOnce<GeneralWeaponUpgradeView>("GeneralWeaponUpgradeView");
    QXTriggerDelegate::Register<GeneralWeaponUpgradeView>("OnBack",
                                                          &GeneralWeaponUpgradeView::OnBack);
    auto& services = QXServices::Instance();
    if (services.GetService<dispatch::IGeneralWeaponUpgradeView>()) return;
    services.Regist<dispatch::IGeneralWeaponUpgradeView>(
        std::make_shared<GeneralWeaponUpgradeService>());
}

}  // namespace qx::features::generals
