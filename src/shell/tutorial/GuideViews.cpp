/*
 * Runs five kinds of guide screen, each filling its template from the step's data in Init and
 * ending the step through AbstractGuideScene::OnNext. Most play an animation first and call the
 * base from its end callback, so the step moves on only after the screen has closed or the icon
 * has landed. Loads, delays and animations finish later, so their callbacks hold a Ref to the view
 * and test it before use. Screens that have nothing to show end their step from Init. The
 * registration at the end makes the views and their press handlers known by name.
 */
#include "shell/tutorial/GuideViews.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>

#include "app/QXGameInfo.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "base/Format.h"
#include "base/JsonInteger.h"
#include "data/ConstDict.h"
#include "engine/Camera.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "shell/tutorial/GuideScreenHost.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/StateSeams.h"
#include "ui/toolkit/QXUtils.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "utility/QXJsonRecord.h"
#include "utility/QXPrefs.h"
#include "widgets/Layout.h"

namespace qx {

using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

namespace {
// Empty when the host service is missing, the id is 0, or the button found is no QXUIEventTrigger,
// so callers need a single test.
engine::Ref<QXUIEventTrigger> RegisteredTrigger(int32_t functionId) {
    auto host = QXServices::Instance().GetService<IGuideScreenHost>();
    if (!host || functionId == 0) return {};
    return engine::Ref<QXUIEventTrigger>(
        dynamic_cast<QXUIEventTrigger*>(host->GetGuide(functionId)));
}
// A missing list contains nothing, so an icon then gets the normal size.
bool Contains(const std::shared_ptr<std::vector<int32_t>>& list, int32_t value) {
    return list && std::find(list->begin(), list->end(), value) != list->end();
}
}  // namespace

// ---- icon

void GuideIconView::Init() {
    auto table = Table();
    if (!table) return;
    if (!data.message.empty()) Ext::SetText(*table, kText, data.message);
    if (!data.ExtraMsg.empty()) Ext::SetText(*table, kSecondText, data.ExtraMsg);
    const int32_t icon = data.Icon.value_or(0);
    engine::Ref<GuideIconView> self(this);
    Ext::SetTexture(
        *table, kIcon, icon, QXLResType::TextureUIImage,
        QXRefDataExtension::OnFinish(Token(), [self, icon] {
            if (!self) return;
            auto& consts = ConstDict::Instance();
            // The chosen list holds the width first and the height second. A shorter or missing
            // list leaves the template's size as it is.
            auto sizes = consts.GetI32List(
                Contains(consts.GetI32List(LargeIconList), icon) ? LargeSizeList : SizeList);
            auto t = self->Table();
            if (sizes && sizes->size() >= 2 && t) {
                Ext::SetWidth(*t, kIcon, (*sizes)[0]);
                Ext::SetHeight(*t, kIcon, (*sizes)[1]);
            }
            // The opening waits for the texture callback, so the icon already has its size when
            // the animation starts.
            self->PlayGroup(kOpen, nullptr);
            QXTickHelper::Waitfor(QXTickHelper::Action(self->Token(),
                                                       [self] {
                                                           if (!self) return;
                                                           if (auto c = self->_Camera())
                                                               c->depth = Depth;
                                                       }),
                                  DepthDelay, self.Get(), false);
        }));
    if (auto target = RegisteredTrigger(data.FunctionId)) {
        // The button is given the address of this view's own data, not a copy.
        target->SetGuideItem(&data);
        target->LinkGuide();
    }
}

void GuideIconView::OnNext() {
    auto target = RegisteredTrigger(data.FunctionId);
    // Only the first press passes; another one during the flight would start a second flight and
    // end the step twice.
    if (!target || mActived) return;
    mActived = true;
    auto& go = target->gameObject();
    // Read before the button is switched on, because Landed has to know whether it still must
    // grow.
    const bool hidden = !go.activeSelf();
    if (hidden) {
        go.SetActive(true);
        // The button becomes active at a hundredth of its size, so it hardly shows. Its table is
        // laid out again before the screen point is read below, so that the icon flies to the
        // button's new place.
        go.transform().set_localScale(newScale);
        if (auto table = target->ParentTable()) table->Reposition();
    }
    auto t = Table();
    auto icon = t ? t->GetEngineElementTransform(kIcon) : engine::Ref<engine::Transform>{};
    auto camera = _Camera();
    if (icon && camera) {
        // Putting the icon on the target turns the screen point into the icon's local coordinates.
        // These, with z flattened to 0, become the end point of the flight step.
        icon->set_position(camera->ScreenToWorldPoint(target->GetScreenPoint()));
        auto local = icon->localPosition();
        local.z = 0;
        icon->set_localPosition(local);
        if (auto group = t->GetEngineElement<nTweenGroup>(kFlight, false))
            for (auto& step : group->tweens)
                if (step.selfId == kFlightStep) step.tweener.to = {local.x, local.y, 0, 0};
    }
    engine::Ref<GuideIconView> self(this);
    PlayGroupThen(kFlight, [self, target, hidden] {
        if (self) self->Landed(target, hidden);
    });
}

void GuideIconView::Landed(engine::Ref<QXUIEventTrigger> target, bool wasHidden) {
    // A button that was already visible needs no growing, and one that has gone cannot grow, so
    // the step ends at once.
    if (!wasHidden || !target) {
        // The base is named on purpose: a plain OnNext would enter this class's override, where
        // mActived is already set and returns.
        AbstractGuideScene::OnNext();
        return;
    }
    Grow(target);
}

// Grows the button inside a temporary holder that takes its place under the parent. The holder is
// scaled up at the end of each frame while the button's table is laid out again, then the button
// goes back to its parent and the holder is destroyed.
void GuideIconView::Grow(engine::Ref<QXUIEventTrigger> target) {
    auto& t = target->transform();
    auto parent = t.parent();
    auto holder = engine::GameObject::Create("GuideIconHolder");
    holder->set_layer(target->gameObject().layer());
    holder->transform().SetParent(parent.Get(), false);
    holder->transform().set_localPosition(t.localPosition());
    holder->transform().set_localScale(engine::Vector3::one());
    t.SetParent(&holder->transform(), false);
    t.set_localPosition(engine::Vector3::zero());
    t.set_localRotation(engine::Quaternion::identity());
    // The button goes back to full size, since the holder now carries the small scale; otherwise
    // the two would multiply to 0.0001.
    t.set_localScale(engine::Vector3::one());
    auto table = target->ParentTable();
    // Shared, because the tick changes it and the stop condition reads it long after Grow has
    // returned.
    auto scale = std::make_shared<float>(newScale.x);
    holder->transform().set_localScale({*scale, *scale, 1});
    engine::Ref<GuideIconView> self(this);
    engine::Ref<engine::GameObject> holderRef = holder;
    QXTickHelper::Repeat(
        QXTickHelper::Action(Token(),
                             [self, target, holderRef, parent, table, scale] {
                                 if (!self || !target || !holderRef) return;
                                 *scale = std::min(*scale + scaleAddition, 1.0f);
                                 holderRef->transform().set_localScale({*scale, *scale, 1});
                                 if (table) table->Reposition();
                                 // From 0.01 in steps of 0.05 the scale is 0.96 after 19 ticks,
                                 // and the 20th would give 1.01. The clamp makes that exactly 1,
                                 // which ends the growth here and also meets the stop condition.
                                 if (*scale < 1) return;
                                 auto& tt = target->transform();
                                 // Read from the holder, as the layout may have moved it while it
                                 // grew. The button must leave the holder before the holder is
                                 // destroyed.
                                 const auto at = holderRef->transform().localPosition();
                                 tt.SetParent(parent.Get(), false);
                                 tt.set_localPosition(at);
                                 engine::Destroy(engine::Ref<engine::Object>(holderRef));
                                 if (table) table->Reposition();
                                 QXTickHelper::Waitfor(
                                     QXTickHelper::Action(
                                         self->Token(),
                                         [self] {
                                             if (self) self->AbstractGuideScene::OnNext();
                                         }),
                                     SettleDelay, self.Get(), false);
                             }),
        1, FramePoint::EndOfFrame, [scale] { return *scale >= 1; }, this, nullptr);
}

// ---- feature

std::optional<GuideFeatureView::GFItem> GuideFeatureView::Read(const std::string& json) {
    // Parsing errors and wrongly typed texts throw, and the catch below turns them into no card.
    try {
        const auto j = nlohmann::json::parse(json);
        if (!j.is_object()) return std::nullopt;
        GFItem item;
        // A missing title or message becomes an empty text, but one that is not a string throws
        // and so refuses the whole card.
        item.title = j.value("title", std::string());
        item.message = j.value("message", std::string());
        // 32-bit integers: any other number (3e9, 1.5) is refused, never converted.
        item.image = JsonIntegerMember<int32_t>(j, "image").value_or(0);
        item.progress = JsonIntegerMember<int32_t>(j, "progress").value_or(0);
        item.maxValue = JsonIntegerMember<int32_t>(j, "maxValue").value_or(0);
        // The resource is optional: if it is absent or no object, the card stays without an item.
        // An object that does not read as a record refuses the card.
        if (j.contains("resource") && j["resource"].is_object()) {
            item.resource =
                utility::RecordFromJson<msg::QX8_ResourceResponse>(j["resource"].dump());
            if (!item.resource) return std::nullopt;
        }
        // Init divides by maxValue, so zero, which also stands for a missing number, must not get
        // through.
        if (item.maxValue <= 0) return std::nullopt;
        return item;
    } catch (const std::exception& e) {
        XLogger::LogError(std::string("GuideFeatureView: the step's card does not read: ") +
                          e.what());
        return std::nullopt;
    }
}

void GuideFeatureView::Init() {
    auto table = Table();
    auto item = Read(data.message);
    // Without a card there is nothing to show: the step moves on.
    if (!item || !table) {
        AbstractGuideScene::OnNext();
        return;
    }
    Ext::SetText(*table, kTitle, item->title);
    Ext::SetText(*table, kText, item->message);
    if (auto cell = table->GetEngineElement<ItemData6>(kCell, false); cell && item->resource)
        cell->SetResponse(item->resource);
    Ext::SetText(*table, kProgress,
                 Format(ConstDict::Instance().Get(ProgressFormat), item->progress, item->maxValue));
    const float max = static_cast<float>(item->maxValue);
    // The bar starts one step back and fills after the opening: progress 3 of 5 starts at 0.4 and
    // runs to 0.6. At progress 1 or less the template's starting value stays.
    if (item->progress > 1)
        Ext::SetSliderValue(*table, kBar, static_cast<float>(item->progress - 1) / max);
    if (item->image != 0)
        Ext::SetTexture(*table, kPicture, item->image, QXLResType::TextureRoleHalfImage);
    engine::Ref<GuideFeatureView> self(this);
    const float to = static_cast<float>(item->progress) / max;
    PlayGroupThen(kOpen, [self, to] {
        if (!self) return;
        if (auto t = self->Table()) Ext::SetSliderValue(*t, kBar, to, true, BarTime);
    });
}

void GuideFeatureView::OnNext() {
    engine::Ref<GuideFeatureView> self(this);
    PlayGroupThen(kClose, [self] {
        if (self) self->AbstractGuideScene::OnNext();
    });
}

// ---- general

void GuideGeneralView::Init() {
    // On this screen FunctionId holds the id of a general, not of a button.
    auto general = GeneralMgr::Instance().GetGeneralResponse(data.FunctionId);
    auto table = Table();
    // Nothing to show: the step ends without the closing animation.
    if (!general || !table) {
        AbstractGuideScene::OnNext();
        return;
    }
    // Two parts are awaited, the card and the portrait. The count is set before either load
    // starts, so a callback that comes at once already finds it.
    loadingSize = 2;
    engine::Ref<GuideGeneralView> self(this);
    QXRefDataBaseExtension::InstantiatePoolUnit<QXGeneralCard>(
        *table, kCard, kHalfCard, QXLResType::TemplateUIComponent,
        Callback<void(engine::Ref<QXGeneralCard>)>(
            Token(), [self, general](engine::Ref<QXGeneralCard> card) {
                if (card) {
                    auto hidden = ConstDict::Instance().GetI32List(kHiddenParts);
                    card->SetInvisiableConfig(hidden ? *hidden : std::vector<int32_t>{});
                    card->transform().set_localScale({kCardScale, kCardScale, kCardScale});
                    card->SetGeneral(general, false);
                }
                // Outside the test on the card, so a card that failed to load is still counted and
                // cannot hold up the animation.
                if (self) self->Loaded();
            }));
    auto generals = ui::state::Generals();
    auto row =
        generals ? generals->GetGeneralInfo(data.FunctionId) : std::optional<GeneralInfoItem>();
    if (!row) {
        // Without an info row no portrait is loaded, so its part is counted as done here;
        // otherwise the count would stop at 1.
        Loaded();
        return;
    }
    Ext::SetText(*table, kName, row->generalName);
    Ext::SetText(*table, kDesc, row->desc);
    QXLoader::Load<engine::Texture2D>(
        row->image, QXLResType::TextureRoleHalfImage,
        QXLoader::OnLoaded<engine::Texture2D>(
            Token(), [self](engine::Ref<engine::Texture2D> texture, bool error) {
                if (!self) return;
                if (texture && !error)
                    if (auto t = self->Table()) Ext::SetTexture(*t, kPortrait, texture);
                // Counted after an error too; the screen then opens with the template's own
                // portrait.
                self->Loaded();
            }));
}

void GuideGeneralView::Loaded() {
    // The count goes from 2 to 1 to 0, so whichever part finishes last starts the animation, and
    // it starts once.
    if (--loadingSize == 0) PlayGroup(kShown, nullptr);
}

void GuideGeneralView::OnNext() {
    engine::Ref<GuideGeneralView> self(this);
    PlayGroupThen(kClose, [self] {
        if (self) self->AbstractGuideScene::OnNext();
    });
}

// ---- simple

void GuideSimpleView::Init() {
    auto table = Table();
    if (!table) return;
    // Templates may lack some of the elements, so each is looked up first. An empty text leaves
    // what the template shows.
    if (table->Exist(kText) && !data.message.empty())
        Ext::SetText(*table, kText, guidetext::Encode(data.message));
    if (table->Exist(kSecondText) && !data.ExtraMsg.empty())
        Ext::SetText(*table, kSecondText, guidetext::Encode(data.ExtraMsg));
    engine::Ref<GuideSimpleView> self(this);
    if (table->Exist(kPicture) && data.Icon.value_or(0) != 0) {
        Ext::SetTexture(*table, kPicture, *data.Icon, QXLResType::TextureUIImage,
                        QXRefDataExtension::OnFinish(Token(), [self] {
                            if (self) self->PlayGroup(kOpen, nullptr);
                        }));
        // The texture callback plays the opening in this case; going on would play it twice.
        return;
    }
    PlayGroup(kOpen, nullptr);
}

void GuideSimpleView::OnNext() {
    engine::Ref<GuideSimpleView> self(this);
    PlayGroupThen(kClose, [self] {
        if (self) self->AbstractGuideScene::OnNext();
    });
}

// ---- store rating

void GuidePlayStoreGradeView::Init() {
    // A player who has already chosen to review, or a game without store review, passes this step
    // without seeing the prompt.
    if (utility::Prefs::GetBoolean(PP_GUIDE_PLAYSTORE_REVIEW_TAG) ||
        !QXGameInfo::EnablePlayStoreReview()) {
        OnNext();
        return;
    }
    if (auto table = Table())
        QXUtils::SetActiveSafe(table->GetEngineElementSceneObject(kPrompt), true);
}

void GuidePlayStoreGradeView::_OnFunction(int keyEvent) {
    AbstractGuideScene::_OnFunction(keyEvent);
    // The step ends whichever button was pressed. What follows uses only the argument and static
    // calls, so it does not depend on the view any more.
    OnNext();
    if (keyEvent != ReviewButton) return;
    // Stored before the store page opens, so the prompt stays away from then on whether or not a
    // rating is given.
    utility::Prefs::SetBoolean(PP_GUIDE_PLAYSTORE_REVIEW_TAG, true);
    QXGameSdkPlugin::GoPlayStoreReview();
}

void RegisterGuideViewComponents() {
    // A name that is already known skips both the component and its handler, so registering again
    // changes nothing.
    auto once = [](const char* name, auto registerIt) {
        if (!engine::ComponentTypes::Contains(name)) registerIt();
    };
    once("GuideIconView", [] {
        engine::ComponentTypes::Register<GuideIconView>("GuideIconView");
        QXTriggerDelegate::Register<GuideIconView>("OnNext", &GuideIconView::OnNext);
    });
    once("GuideFeatureView", [] {
        engine::ComponentTypes::Register<GuideFeatureView>("GuideFeatureView");
        QXTriggerDelegate::Register<GuideFeatureView>("OnNext", &GuideFeatureView::OnNext);
    });
    once("GuideGeneralView", [] {
        engine::ComponentTypes::Register<GuideGeneralView>("GuideGeneralView");
        QXTriggerDelegate::Register<GuideGeneralView>("OnNext", &GuideGeneralView::OnNext);
    });
    once("GuideSimpleView", [] {
        engine::ComponentTypes::Register<GuideSimpleView>("GuideSimpleView");
        QXTriggerDelegate::Register<GuideSimpleView>("OnNext", &GuideSimpleView::OnNext);
    });
    once("GuidePlayStoreGradeView", [] {
        engine::ComponentTypes::Register<GuidePlayStoreGradeView>("GuidePlayStoreGradeView");
        // This view is bound through _OnFunction instead of OnNext, because it needs the number of
        // the pressed button.
        QXTriggerDelegate::Register<GuidePlayStoreGradeView>("_OnFunction",
                                                             &GuidePlayStoreGradeView::_OnFunction);
    });
}

}  // namespace qx
