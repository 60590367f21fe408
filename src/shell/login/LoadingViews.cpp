/*
 * Fills the loading views from their table row and runs their fades. The picture, general and
 * champion views set up their elements on init and leave the template as it is when the row or the
 * element table is missing. Fades go through PlayGroup, and a view without the tween group
 * finishes at once, so whoever waits for the fade is not left hanging. The black view adds
 * rotating tips between its two fades, and the cloud view holds the finish back by a few frames.
 */
#include "shell/login/LoadingViews.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXTickHelper.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/StateSeams.h"
#include "widgets/UIRoot.h"
#include "widgets/Widget.h"

namespace qx {

namespace {
using Ext = QXRefDataExtension;

}  // namespace

bool LoadingView::PlayGroup(int32_t id, float speed, Action onFinish) {
    auto ref = RefData();
    // On false nothing was started and onFinish has not been taken over to run later, so the
    // caller has to run it.
    if (!ref || !ref->GetEngineElement<nTweenGroup>(id, false)) return false;
    Ext::StartAnimation(*ref, id, true, true, Ext::OnFinish([onFinish = std::move(onFinish)] {
        if (onFinish) onFinish();
    }),
                        speed);
    return true;
}

void LoadingView::CoverStage(int32_t element) {
    auto ref = RefData();
    auto picture = ref ? ref->GetEngineElement<widgets::Widget>(element, false)
                       : engine::Ref<widgets::Widget>();
    if (!picture) return;
    constexpr float kDesignWidth = 1280, kDesignHeight = 720;
    // The larger of the two ratios wins, so neither side falls short. On a 1600 x 720 stage they
    // are 1.25 and 1, and the picture becomes 1600 x 900.
    const float scale = std::max(widgets::UIRoot::activeWidth() / kDesignWidth,
                                 widgets::UIRoot::activeHeight() / kDesignHeight);
    picture->set_width(static_cast<int>(std::lround(kDesignWidth * scale)));
    picture->set_height(static_cast<int>(std::lround(kDesignHeight * scale)));
}

void LoadingView::OnFadeIn(Action onFinish) {
    // onFinish is copied into PlayGroup, not moved, because it is still needed here when there is
    // no group to play.
    if (!PlayGroup(kFadeIn, 1, onFinish) && onFinish) onFinish();
}

void LoadingView::OnFadeOut(Action onFinish) {
    if (!PlayGroup(kFadeOut, 1, onFinish) && onFinish) onFinish();
}

void LoadingSimpleView::_OnInit() {
    const auto& row = QXThriftData();
    auto ref = RefData();
    if (!row || !ref) return;
    Ext::SetTexture(*ref, kPicture, row->get_Image(), QXLResType::TextureUIImage, nullptr, 50);
    CoverStage(kPicture);
}

void LoadingGeneralShow::_OnInit() {
    const auto& row = QXThriftData();
    auto ref = RefData();
    if (!row || !ref) return;
    Ext::SetTexture(*ref, kPicture, row->get_Image(), QXLResType::TextureUIImage, nullptr, 100);
    CoverStage(kPicture);
    auto generals = ui::state::Generals();
    if (!generals) return;
    // The row's HalfImage is used as the key of a general; the portrait itself comes from that
    // general's image. If the lookup fails, the background picture set above still shows.
    auto general = generals->GetGeneralInfo(row->get_HalfImage());
    if (!general) return;
    Ext::SetTexture(*ref, kPortrait, general->image, QXLResType::TextureRoleHalfImage, nullptr,
                    100);
    Ext::SetText(*ref, kName, general->generalName);
    Ext::SetText(*ref, kDesc, general->desc);
}

void LoadingChampionView::_OnInit() {
    const auto& row = QXThriftData();
    auto ref = RefData();
    if (!row || !ref) return;
    // The description holds several texts parted by slashes, and they go to elements 1, 2, 3 and
    // on. "A/B" puts "A" in element 1 and "B" in element 2. An empty description still clears
    // element 1.
    const std::string desc = row->get_Desc().value_or(std::string());
    size_t start = 0;
    for (int32_t part = 0;; ++part) {
        const size_t slash = desc.find('/', start);
        // For the last part slash is npos; the length is then larger than what remains, and substr
        // stops at the end of the string.
        Ext::SetText(*ref, part + 1, desc.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
}

void LoadingBlackView::OnFadeIn(Action onFinish) {
    LoadingView::OnFadeIn(std::move(onFinish));
    auto tips = ConstDict::Instance().GetStringList(kTipList);
    // Without tips the view only fades, and isShowTips stays as it was.
    if (!tips || tips->empty()) return;
    isShowTips = true;
    tipIndex = 0;
    if (auto ref = RefData()) Ext::SetText(*ref, kTipText, (*tips)[0]);
    // A second fade-in replaces the running rotation, so two timers never advance tipIndex
    // together.
    if (rotation_) rotation_->Dispose();
    engine::Ref<LoadingBlackView> self(this);
    rotation_ = QXTickHelper::Repeat(
        QXTickHelper::Action([self, tips] {
            if (!self || !self->isShowTips) return;
            // The index wraps: with 3 tips it runs 0, 1, 2, 0.
            self->tipIndex = (self->tipIndex + 1) % static_cast<int32_t>(tips->size());
            if (auto ref = self->RefData()) Ext::SetText(*ref, kTipText, (*tips)[self->tipIndex]);
        }),
        1.0f, 1.0f, QXTickHelper::Condition([self] { return !self || !self->isShowTips; }), this);
}

void LoadingBlackView::OnFadeOut(Action onFinish) {
    // The rotation ends before the fade starts, so the text does not change while the view
    // disappears.
    isShowTips = false;
    if (rotation_) rotation_->Dispose();
    rotation_.reset();
    LoadingView::OnFadeOut(std::move(onFinish));
}

void LoadingCloudView::Play(int32_t group, float speed, Action onFinish) {
    engine::Ref<LoadingCloudView> self(this);
    // Runs when the tween group ends and passes the finish on kFinishFrames frames later, at the
    // end of the frame. If the view is gone by then, onFinish is not called.
    auto later = [self, onFinish] {
        if (!self || !onFinish) return;
        QXTickHelper::Waitfor(QXTickHelper::Action([onFinish] { onFinish(); }), kFinishFrames,
                              FramePoint::EndOfFrame, self.Get());
    };
    // Without the tween group there is nothing to wait for, and onFinish runs directly without the
    // frame delay.
    if (!PlayGroup(group, speed, later) && onFinish) onFinish();
}

void LoadingCloudView::OnFadeIn(Action onFinish) {
    Play(kFadeIn, kFadeInSpeed, std::move(onFinish));
}

void LoadingCloudView::OnFadeOut(Action onFinish) { Play(kFadeOut, 1, std::move(onFinish)); }

void RegisterLoadingViews() {
    engine::ComponentTypes::RegisterOnce<LoadingView>("LoadingView");
    engine::ComponentTypes::RegisterOnce<LoadingSimpleView>("LoadingSimpleView");
    engine::ComponentTypes::RegisterOnce<LoadingGeneralShow>("LoadingGeneralShow");
    engine::ComponentTypes::RegisterOnce<LoadingChampionView>("LoadingChampionView");
    engine::ComponentTypes::RegisterOnce<LoadingBlackView>("LoadingBlackView");
    engine::ComponentTypes::RegisterOnce<LoadingCloudView>("LoadingCloudView");
}

}  // namespace qx
