/*
 * Shows small content views inside a shared dialog container. Open puts the template id in front
 * of the arguments and passes the list to DialogMgr; when the container initializes, it splits the
 * list again, loads the template under its mount and hands the remaining arguments to the
 * content's Init. The star-up, flying icon and evaluation views are such contents: each checks its
 * arguments by type and returns early when they do not fit. The last two close themselves by
 * finding the dialog above them in the hierarchy.
 */
#include "ui/framework/SubView.h"

#include <cmath>
#include <memory>
#include <utility>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventManager.h"
#include "protocol/ArtifactBuildInfo.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"

namespace qx {

namespace msg = com::tolvo::messages;

namespace {

using Ext = QXRefDataExtension;

// Element ids that double as star numbers: Init uses a star's number directly as its element id.
const std::vector<int32_t> kStars = {1, 2, 3, 4, 5};

// Gives nothing for a missing or non-integer argument, so the caller picks the fallback.
std::optional<int32_t> IntAt(const std::vector<std::any>& args, size_t index) {
    if (index >= args.size()) return std::nullopt;
    if (auto v = IntegerOf(args[index])) return static_cast<int32_t>(*v);
    return std::nullopt;
}

// Reuses a tweener already on the object, which may hold values from an earlier run; callers
// therefore set every field they rely on before playing.
template <class T>
engine::Ref<T> TweenerOn(engine::GameObject& go) {
    auto t = go.GetComponent<T>();
    return t ? t : go.AddComponent<T>();
}

}  // namespace

// ---- container

void SubViewContainerTip::Open(int32_t templateId, std::vector<std::any> args, int32_t priority) {
    std::vector<std::any> datas;
    datas.reserve(args.size() + 1);
    // Must go in as an int32_t at index 0: _OnInit reads it with an exact any_cast, and another
    // integer type would load nothing.
    datas.emplace_back(templateId);
    for (auto& a : args) datas.push_back(std::move(a));
    DialogMgr::Instance().OpenSubView(std::move(datas), priority);
}

void SubViewContainerTip::_OnInit() {
    AbstractDialogView::_OnInit();
    auto item = Data();
    if (!item || item->extra.empty()) return;
    const auto* templateId = std::any_cast<int32_t>(&item->extra[0]);
    // Filled before the load starts, because Mount passes datas on as soon as the content arrives.
    // The empty check above keeps begin() + 1 valid.
    datas.assign(item->extra.begin() + 1, item->extra.end());
    if (!templateId) return;
    auto ref = RefData();
    engine::Ref<SubViewContainerTip> self(this);
    Utils::LoadComponent<engine::GameObject>(
        *templateId,
        ref ? ref->GetEngineElementTransform(kMount) : engine::Ref<engine::Transform>(),
        [self](engine::Ref<engine::GameObject> content) {
            // The load may end after the dialog is gone, so self is tested first.
            if (self) self->Mount(std::move(content));
        });
}

void SubViewContainerTip::Mount(engine::Ref<engine::GameObject> content) {
    for (auto& c : content->GetComponents<engine::Component>()) {
        // Only the first component with this interface gets the arguments; a second one on the
        // same object would not be initialized.
        if (auto* data = dynamic_cast<ISubViewContainerData*>(c.Get())) {
            data->Init(datas);
            break;
        }
    }
}

// Null when the content does not sit under a dialog, so callers test the result.
engine::Ref<AbstractDialogView> ContainerOf(const engine::Component& content) {
    return content.GetComponentInParent<AbstractDialogView>();
}

// ---- child star-up

void ChildStarUpLvDialog::ShowStars(int32_t level) {
    auto ref = RefData();
    if (!ref) return;
    std::vector<engine::Ref<widgets::Sprite>> stars;
    for (int32_t id : kStars) stars.push_back(ref->GetEngineElement<widgets::Sprite>(id, false));
    Utils::FillChildStar(level, &stars, kStarMap);
    // Read after the fill, which settles the sprite names. This loop only hides stars; making them
    // visible again is left to the end of Init.
    for (int32_t id : kStars)
        if (Ext::GetSpriteName(*ref, id) == "0") Ext::SetAlpha(*ref, id, 0);
}

void ChildStarUpLvDialog::Init(const std::vector<std::any>& datas) {
    // Expects the new level first and the old level second.
    if (datas.size() < 2) return;
    auto ref = RefData();
    if (!ref) return;
    Ext::StartAnimation(*ref, kOpenGroup, true, true, nullptr, 1);
    const int32_t newLevel = IntAt(datas, 0).value_or(0);
    const int32_t oldLevel = IntAt(datas, 1).value_or(0);
    ShowStars(oldLevel);
    // Picks the animation by the old level's place in its tier of five: level 7 gives 2 + 95 = 97,
    // while level 10 gives kTierGroup.
    const int32_t group = oldLevel % 5 == 0 ? kTierGroup : oldLevel % 5 + 95;
    engine::Ref<ChildStarUpLvDialog> self(this);
    Ext::StartAnimation(*ref, group, true, true, QXRefDataExtension::OnFinish([self, newLevel] {
        if (!self) return;
        auto table = self->RefData();
        if (!table) return;
        // The old stars stay up until the group animation finishes; only then does the new level
        // replace them.
        self->ShowStars(newLevel);
        // The star just gained: level 7 gives star 2, and level 10 gives 5 rather than 0, which is
        // not a star id.
        const int32_t star = newLevel % 5 == 0 ? 5 : newLevel % 5;
        if (auto go = table->GetEngineElementSceneObject(star)) {
            auto pop = TweenerOn<widgets::TweenScale>(*go);
            pop->from = engine::Vector3(1.5f, 1.5f, 1.5f);
            pop->to = engine::Vector3::one();
            pop->duration = kPopDuration;
            pop->delay = 0;
            pop->method = widgets::TweenMethod::EaseOut;
            pop->ResetToBeginning();
            pop->PlayForward();
        }
        // A star that was "0" at the old level still has alpha 0 from the first ShowStars, so
        // without this loop the newly gained star would stay invisible.
        for (int32_t id : kStars)
            if (Ext::GetSpriteName(*table, id) != "0") Ext::SetAlpha(*table, id, 1);
    }),
                        1);
}

// ---- ability fly

void IconFlyPosTip::Init(const std::vector<std::any>& datas) {
    if (datas.empty()) return;
    // The opener must wrap the row as exactly this Ref type; a Ref to a derived class fails the
    // cast and the view does nothing.
    const auto* arg = std::any_cast<engine::Ref<engine::Behaviour>>(&datas[0]);
    if (!arg || !*arg) return;
    engine::Ref<engine::Behaviour> rowRef = *arg;
    auto* row = dynamic_cast<IChildAbilityRow*>(rowRef.Get());
    auto ref = RefData();
    if (!row || !ref) return;
    if (auto container = ContainerOf(*this))
        if (auto table = container->RefData()) Ext::SetVisiable(*table, kContainerPart, false);
    Ext::SetTexture(*ref, kIcon, row->SkillIcon());
    Ext::SetText(*ref, kName, row->SkillName());
    auto go = ref->GetEngineElementSceneObject(kIcon);
    if (!go) return;
    auto fly = TweenerOn<widgets::TweenPosition>(*go);
    // Both ends are world positions, since the icon and the target row need not share a parent.
    fly->worldSpace = true;
    fly->from = go->transform().position();
    fly->to = row->WorldPosition();
    fly->duration = kFlyDuration;
    fly->delay = 0;
    engine::Ref<IconFlyPosTip> self(this);
    fly->SetOnFinished(widgets::EventDelegate(std::function<void()>([self, rowRef] {
        // The row and the tip are tested separately: the row is refreshed even if the tip is gone,
        // and the tip closes its container even if the row is gone.
        if (rowRef)
            if (auto* r = dynamic_cast<IChildAbilityRow*>(rowRef.Get())) r->Refresh();
        if (!self) return;
        if (auto container = ContainerOf(*self)) container->OnClose();
    })));
    // Comes after from and to are set, so the flight starts at the new start point.
    fly->ResetToBeginning();
    fly->PlayForward();
}

// ---- godhead evaluation

void EvaluationTip::Init(const std::vector<std::any>& datas) {
    using Map = OrderedMap<std::string, std::shared_ptr<msg::ArtifactBuildInfo>>;
    if (datas.empty()) return;
    const auto* map = std::any_cast<std::shared_ptr<Map>>(&datas[0]);
    if (!map || !*map) return;
    auto ref = RefData();
    if (!ref) return;
    std::vector<std::pair<std::string, std::shared_ptr<msg::ArtifactBuildInfo>>> entries;
    // Copied into a vector in the map's own order, as the list helper takes a vector of entries.
    for (const auto& [key, value] : **map) entries.emplace_back(key, value);
    QXRefList::UpdateListRef<QXRefData,
                             std::pair<std::string, std::shared_ptr<msg::ArtifactBuildInfo>>>(
        *ref, kList, kRow, rows, entries,
        [](engine::Ref<QXRefData> row,
           const std::pair<std::string, std::shared_ptr<msg::ArtifactBuildInfo>>& entry) {
            // A null entry leaves its row's content untouched.
            if (!row || !entry.second) return;
            const auto& info = *entry.second;
            // With title text "T" and name "N" the label reads "T(N):".
            Ext::SetText(*row, 1,
                         ConstDict::Instance().Get(kTitleText) + "(" +
                             info.get_Name().value_or(std::string()) + "):");
            Ext::SetText(*row, 2, info.get_LevelDesc().value_or(std::string()));
            // An empty bar for a level without a maximum.
            const float value = info.get_ExpMax() == 0 ? 0.0f
                                                       : static_cast<float>(info.get_Exp()) /
                                                             static_cast<float>(info.get_ExpMax());
            // The casts keep the fraction: 30 of 120 fills the bar to 0.25, where integer division
            // would give 0.
            Ext::SetSliderValue(*row, 3, value);
        },
        nullptr, nullptr, true);
}

// The function id is ignored, so every trigger bound here closes the dialog.
void EvaluationTip::OnFunction(int32_t) {
    if (auto container = ContainerOf(*this)) container->OnClose();
}

// The strings are lookup keys independent of the C++ names, so renaming a class must leave them
// unchanged.
void RegisterSubViews() {
    engine::ComponentTypes::Register<SubViewContainerTip>("SubViewContainerTip");
    engine::ComponentTypes::Register<ChildStarUpLvDialog>("ChildStarUpLvDialog");
    engine::ComponentTypes::Register<IconFlyPosTip>("IconFlyPosTip");
    engine::ComponentTypes::Register<EvaluationTip>("EvaluationTip");
    QXTriggerDelegate::Register<EvaluationTip>("OnFunction", &EvaluationTip::OnFunction);
    QXTriggerDelegate::Register<SubViewContainerTip>("OnClose", &SubViewContainerTip::OnClose);
}

}  // namespace qx
