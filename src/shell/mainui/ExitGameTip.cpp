/*
 * Shows the cached sign-out notice and handles the confirm button and the links in the entries.
 * _OnStart reads the notice's node and picks the layout: 0 is a list, 1 goes through LayoutFigure,
 * which puts the entries around a figure. Both bind their rows with Binder, which gives a row the
 * callback that closes the screen before a link's command runs. The notice has to be in GameCache
 * before the screen starts, otherwise nothing is filled.
 */
#include "shell/mainui/ExitGameTip.h"

#include <algorithm>
#include <string>

#include "app/QXMain.h"
#include "app/callbacks/CallbackSeams.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "network/GameCache.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_SignOutResponse.h"
#include "shell/mainui/ChannelSupport.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::shell {

namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using namespace channelsupport;
using InfoPtr = std::shared_ptr<msg::SignOutInfo>;

namespace {

// Where a touch aimed at the label's collider lands, from the label's top-left corner, y down.
engine::Vector2 TouchOnLabel(widgets::Label& label) {
    label.processedText();  // a resizing label takes its size from the layout
    engine::Vector2 at{0, 0};
    if (auto collider = label.gameObject().GetComponent<widgets::BoxCollider>())
        at = collider->center;
    const auto pivot = label.pivotOffset();
    const auto w = static_cast<float>(label.width());
    const auto h = static_cast<float>(label.height());
    // The collider centre is measured from the pivot with y up, so the pivot's distance from the
    // left and top edges is added and y is turned round. A 200 by 40 label with its pivot at (0.5,
    // 0.5) and centre (0, 0) gives (100, 20).
    return {at.x + pivot.x * w, (1 - pivot.y) * h - at.y};
}

}  // namespace

// ---- entry row

void ExitGameTipItem::Init(const InfoPtr& info) {
    auto table = RefData();
    if (!info || !table) return;
    Ext::SetText(*table, kTitle, Plain(info->get_Title().value_or(std::string())));
    // The content keeps its links because OnFunction asks the label for one with UrlAt; the title
    // is escaped whole.
    Ext::SetText(*table, kContent, LinksOnly(info->get_Content().value_or(std::string())));
    if (auto cell = table->GetEngineElement<ItemData6>(kItem, false)) {
        cell->SetMode(ItemData6::Mode::Simple);
        cell->SetResponse(info->get_ItemResponse());
        cell->SetClickEvent([](ItemData6* c) { ShowTip(c); });
    }
}

void ExitGameTipItem::OnFunction(int32_t key) {
    if (key != kLinkKey) return;
    auto table = RefData();
    if (!table) return;
    auto label = table->GetEngineElement<widgets::Label>(kContent, false);
    if (!label) return;
    // The point asked about is the centre of the label's collider, not the place of the finger, so
    // a tap follows the link found at that centre. Without one nothing happens and the screen
    // stays open.
    std::string target = label->UrlAt(TouchOnLabel(*label));
    if (target.empty()) return;
    // A ']' inside a target would end the [url=...] tag early, so commands arrive with '<' and '>'
    // and get their brackets back here: "<a>" becomes "[a]".
    std::replace(target.begin(), target.end(), '<', '[');
    std::replace(target.begin(), target.end(), '>', ']');
    // This callback closes the screen that holds the row, so what follows relies on the local
    // target and no longer on members.
    if (OnClickHyperLink) OnClickHyperLink();
    GotoRunner::Goto(target, GotoSource::Server, nullptr);
}

// ---- the screen

std::function<void(engine::Ref<ExitGameTipItem>, const InfoPtr&)> ExitGameTipView::Binder() {
    // The row keeps the callback made here, so it holds a reference that is tested at the tap
    // instead of a bare this.
    engine::Ref<ExitGameTipView> self(this);
    return [self](engine::Ref<ExitGameTipItem> row, const InfoPtr& info) {
        if (!row) return;
        row->OnClickHyperLink = [self] {
            if (self) self->OnClose();
        };
        row->Init(info);
    };
}

engine::Vector3 ExitGameTipView::FigurePosition(int32_t index, int32_t count,
                                                engine::Vector2 spacing) {
    const float x = spacing.x, y = spacing.y;
    // Odd counts run down one diagonal from the centre: with spacing (10, 5), entries 0, 1 and 2
    // of 3 lie at (0, 0), (10, -5) and (20, -10).
    if (count % 2 == 1) return {x * static_cast<float>(index), -y * static_cast<float>(index), 0};
    const int32_t d = count / 2;
    // The first half steps down to the left, the second up to the right from the centre.
    if (index < d) {
        // With 4 entries and spacing (10, 5), entries 0 and 1 lie at (-10, -5) and (-20, -10), and
        // entries 2 and 3 at (0, 0) and (10, 5).
        const auto k = static_cast<float>(index + 1);
        return {-x * k, -y * k, 0};
    }
    const auto e = static_cast<float>(index - d);
    return {x * e, y * e, 0};
}

void ExitGameTipView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    const auto& notice = GameCache::SignOutResponse;
    auto table = RefData();
    if (!notice || !table) return;
    // The node picks the layout's element, one higher than itself: node 0 uses element 1 and node
    // 1 uses element 2. For another node the element is shown, but the method returns before the
    // confirm button is set.
    const int32_t v = notice->get_Node();
    channelsupport::Show(*table, v + 1, true);
    auto sub = table->GetEngineElement<QXRefData>(v + 1, false);
    if (!sub) return;
    static const std::vector<InfoPtr> kNone;
    const auto& infos = notice->get_SignOutInfos() ? *notice->get_SignOutInfos() : kNone;
    if (v == 0) {
        Ext::UpdateListRef<ExitGameTipItem, InfoPtr>(*sub, kList, kListRow, exitGameTipItems, infos,
                                                     Binder());
    } else if (v == 1) {
        LayoutFigure(*sub, notice->get_Back_ground_image(), infos);
    } else {
        return;
    }
    Ext::SetButtonState(*sub, kConfirm, QXUITriggerState::GrayButEnable);
}

void ExitGameTipView::LayoutFigure(IQXRefData& sub, int32_t figureId,
                                   const std::vector<InfoPtr>& infos) {
    if (auto parent = sub.GetEngineElementTransform(kFigure)) {
        // Becomes null when sub is not a QXRefData, and the fallback in the callback is then
        // skipped.
        engine::Ref<QXRefData> subRef(dynamic_cast<QXRefData*>(&sub));
        QXLoader::Load<engine::GameObject>(
            figureId, QXLResType::Template2DBoneAnimation, engine::Vector3::zero(),
            engine::Quaternion::identity(), parent.Get(),
            QXLoader::OnLoaded<engine::GameObject>(
                Token(),
                [subRef, figureId](engine::Ref<engine::GameObject> figure, bool error) {
                    // When the animated figure fails to load, a still image takes its place,
                    // looked up by the same id under another resource type.
                    if ((figure && !error) || !subRef) return;
                    Ext::SetTexture(*subRef, kHalfImage, figureId,
                                    QXLResType::TextureRoleHalfImage);
                }),
            {}, kFigurePriority);
    }
    const auto n = static_cast<int32_t>(infos.size());
    if (n == 1) {
        Ext::UpdateListRef<ExitGameTipItem, InfoPtr>(sub, kOneParent, kOneRow, exitGameTipItems,
                                                     infos, Binder());
        return;
    }
    // The parent element depends on the count, so 3 entries need element 33. If the layout has no
    // parent for the count, no rows are bound. A single entry has already left above, because it
    // uses a row template of its own.
    if (!sub.GetEngineElementSceneObject(kManyParentBase + n)) return;
    const auto spacing3 = sub.GetElement<engine::Vector3>(kSpacing);
    const engine::Vector2 spacing{spacing3.x, spacing3.y};
    Ext::UpdateListRef<ExitGameTipItem, InfoPtr>(sub, kManyParentBase + n, kManyRow,
                                                 exitGameTipItems, infos, Binder());
    // Rows are placed after UpdateListRef, since they may not exist before it. The loop stops at
    // the shorter of the two lists and passes over null rows.
    for (int32_t i = 0; i < n && i < static_cast<int32_t>(exitGameTipItems.size()); ++i)
        if (auto& row = exitGameTipItems[static_cast<size_t>(i)])
            row->transform().set_localPosition(FigurePosition(i, n, spacing));
}

void ExitGameTipView::OnFunction(int32_t key) {
    if (key != kConfirmKey) return;
    // Raised before the call, so code that runs during the exit can already see the flag.
    QXMain::ExitGame() = true;
    app::GameControl().ExitGame();
}

void RegisterExitTipScreen() {
    engine::ComponentTypes::Register<ExitGameTipView>("ExitGameTipView");
    engine::ComponentTypes::Register<ExitGameTipItem>("ExitGameTipItem");
    QXTriggerDelegate::Register<ExitGameTipView>("OnFunction", &ExitGameTipView::OnFunction);
    QXTriggerDelegate::Register<ExitGameTipItem>("OnFunction", &ExitGameTipItem::OnFunction);
}

}  // namespace qx::shell
