/*
 * Draws the drum page from the answers given to SetData: level 0 shows the offer, response type 0
 * rebuilds the stars and rows, and type 1 redraws those already built. A type 1 answer depends on
 * the mData kept from an earlier one, since the ladder and prices are read from there. level_
 * follows the latest answer while mData's own level can lag behind, so drawing and the upgrade
 * check use level_. A drum is played through DrumInteractiveTrigger::Play, both from the page's
 * trigger method and from a pointer hit on the model.
 */
#include "features/army/lord/DrumPage.h"

#include <algorithm>
#include <limits>
#include <string>

#include "data/ConstDict.h"
#include "device/Audio.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/ComponentTypes.h"
#include "features/army/formation/EmbattleRules.h"
#include "framework/QXRefDataBaseExtension.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/item/ItemTexts.h"
#include "requests/ItemRequests.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Pointer.h"
#include "widgets/Widget.h"

namespace qx::features::army {

namespace {
using engine::GameObject;
using engine::Ref;
using Ext = QXRefDataExtension;
using Base = QXRefDataBaseExtension;

constexpr int32_t kMessageDialog = 50002002, kMessagePriority = 60;
const engine::Color kAhead{0.5f, 0.5f, 0.5f, 1.f}, kAttained{0.f, 1.f, 0.f, 1.f};

std::string Text(int32_t id) { return ConstDict::Instance().Get(id); }

// The element may carry a grid, a table or neither, so both are looked up and an absent one is
// skipped.
void Reposition(IQXRefData& t, int32_t id) {
    auto at = t.GetEngineElementTransform(id);
    if (!at) return;
    if (auto grid = at->gameObject().GetComponent<widgets::Grid>()) grid->Reposition();
    if (auto table = at->gameObject().GetComponent<widgets::Table>()) table->Reposition();
}
}  // namespace

const char* const DrumPage::kLooks[3] = {"7030001", "7030002", "7030003"};

// The one-, two- and three-drum layouts start at stands 0, 1 and 3, so none shares a stand with
// another. Level 2 gives one drum with look 1 on stand 0; level 5 gives looks 2 and 1 on stands 1
// and 2; level 8 gives looks 2, 2 and 1 on stands 3 to 5.
DrumLayout LayoutForLevel(int32_t level) {
    DrumLayout l;
    if (level < 1) return l;
    if (level <= 3) return {1, 0, {level - 1}};
    if (level <= 6) return {2, 1, {2, level - 4}};
    // Past the ninth level every drum is finished.
    return {3, 3, {2, 2, std::min(level - 7, 2)}};
}

void DrumAttrsItem::SetData(const DrumLevel& data, int32_t level) {
    mData = data;
    auto table = RefData();
    if (!table || !data) return;
    auto& t = *table;
    Ext::SetText(t, kName, data->get_Name().value_or(std::string()));
    Ext::SetText(t, kDesc, item::ExpandLineBreaks(data->get_Desc().value_or(std::string())));
    // level is the drum's current level and data holds the row's own; a row at exactly the current
    // level counts as attained.
    const bool ahead = level < data->get_Level();
    Ext::SetSpriteName(t, kStar, ahead ? DrumPage::kStarOff : DrumPage::kStarOn);
    Ext::SetColor(t, kDesc, ahead ? kAhead : kAttained);
    auto desc = t.GetEngineElement<widgets::Label>(kDesc, false);
    // A row grows at most once. SetData runs again on the same row after an upgrade, and without
    // the flag the extra height would be added a second time.
    if (!desc || ResetHeight) return;
    // One more than the number of line breaks, so a text without breaks, even an empty one, counts
    // as one line.
    const int32_t lines =
        static_cast<int32_t>(std::count(desc->text().begin(), desc->text().end(), '\n') + 1);
    // Takes the larger of the label's own height and the estimate from its lines. Three lines at
    // font size 20 with a label height of 28 give 60, so the widget grows by 60 - 28 = 32.
    const int32_t height = std::max(desc->height(), lines * desc->fontSize());
    if (height <= kBaseHeight) return;
    ResetHeight = true;
    if (auto widget = gameObject().GetComponent<widgets::Widget>())
        widget->set_height(widget->height() + height - kBaseHeight);
}

void DrumPage::RemoveStarTempObjs() {
    for (auto* list : {&StarObjs, &AttrsObjs}) {
        while (!list->empty()) {
            // A copy, not a reference, because the erase below removes the list's entry while the
            // object is still needed.
            auto go = list->front();
            list->erase(list->begin());
            if (!go) continue;
            go->SetActive(false);
            engine::Destroy(Ref<engine::Object>(go));
        }
    }
}

// Lights the first lit stars and turns the others off: with lit = 3, positions 0, 1 and 2 are on.
// Level 0 or less lights none.
void DrumPage::lightStars(int32_t lit) {
    for (size_t k = 0; k < StarObjs.size(); ++k)
        if (StarObjs[k])
            if (auto sprite = StarObjs[k]->GetComponent<widgets::Sprite>())
                sprite->set_spriteName(static_cast<int32_t>(k) < lit ? kStarOn : kStarOff);
}

// Looks up the gold price of the step from level to the next one and keeps it in CurrentGold,
// which OnClickUpgrade compares with the player's gold. When no entry matches, both the price and
// its text stay as they were.
void DrumPage::walkPrice(const DrumAll& ladder, int32_t level) {
    const auto& list = ladder.get_DrumList();
    if (!list) return;
    for (const auto& entry : *list) {
        // The walk ends at the top level's entry, so that level gets no price, and any entry
        // listed after it is not reached. A null entry ends the walk as well.
        if (!entry || entry->get_Level() == ladder.get_Max_level()) break;
        if (entry->get_Level() != level) continue;
        const auto& costs = entry->get_UpgradeConditionList();
        if (!costs || costs->empty() || !costs->front()) continue;
        CurrentGold = costs->front()->get_Num();
        if (auto table = RefData()) Ext::SetText(*table, kPrice, std::to_string(CurrentGold));
    }
}

void DrumPage::showModels(int32_t level) {
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    const auto layout = LayoutForLevel(level);
    for (int32_t d = 0; d < 3; ++d) {
        const bool shown = d < layout.drums;
        Base::SetVisiable(t, kFirstDrum + d, shown);
        Base::SetVisiable(t, kFirstCompanion + d, shown);
        if (!shown) continue;
        // Stands are numbered on from kFirstStand: at level 5 the second drum (d = 1) goes to 30 +
        // 1 + 1 = 32.
        const int32_t stand = kFirstStand + layout.firstStand + d;
        if (auto at = t.GetEngineElementTransform(stand)) {
            // The drum and its companion move to the same stand, so the pair stays together when
            // the layout changes.
            for (int32_t id : {kFirstDrum + d, kFirstCompanion + d})
                if (auto obj = t.GetEngineElementTransform(id))
                    obj->set_localPosition(at->localPosition());
        }
        Ext::SetSpriteName(t, kFirstDrum + d, kLooks[layout.looks[static_cast<size_t>(d)]]);
    }
}

void DrumPage::SetData(const std::shared_ptr<DrumAll>& data) {
    auto table = RefData();
    if (!table || !data) return;
    auto& t = *table;
    // Tested before the response type, so an answer with level 0 shows the offer whatever its
    // type. Stars and rows built earlier are left alone, as their part of the page is hidden.
    if (data->get_Level() == 0) {
        mData = data;
        level_ = 0;
        Base::SetVisiable(t, kLocked, true);
        Base::SetVisiable(t, kUnlocked, false);
        // The offer's own amounts, not a price written into the page.
        const std::string amount = std::to_string(data->get_Amount());
        // This code's offer shows a single amount and no time; any other offer shows the amount
        // beside the original one, with its time.
        if (data->get_Goods_id() == kOfferCode) {
            Ext::SetText(t, kOfferPrice, SafeFormat(Text(OfferText), {amount}));
            Base::SetVisiable(t, kOfferTime, false);
        } else {
            Ext::SetText(t, kOfferPrice,
                         SafeFormat(Text(DiscountOfferText),
                                    {amount, std::to_string(data->get_OriginalAmount())}));
            Base::SetVisiable(t, kOfferTime, true);
            Ext::SetText(t, kOfferTime, data->get_Time().value_or(std::string()));
        }
        return;
    }
    // A full answer. The old stars and rows are destroyed first, since the loop below appends to
    // both lists and would otherwise add a second set.
    if (data->get_RespType() == 0) {
        RemoveStarTempObjs();
        mData = data;
        level_ = data->get_Level();
        Base::SetVisiable(t, kLocked, false);
        Base::SetVisiable(t, kUnlocked, true);
        // Stars and rows by the ladder the answer carries, never more than it has entries.
        const size_t ladder = data->get_DrumList() ? data->get_DrumList()->size() : 0;
        // A negative top level is raised to 0 before the cast, because as a size_t it would turn
        // into a huge count. With 12 entries and a top level of 9, nine stars and rows are made.
        const size_t count =
            std::min({ladder, static_cast<size_t>(std::max(0, data->get_Max_level())), kMaxLadder});
        for (size_t k = 0; k < count; ++k) {
            if (auto star =
                    Base::Instantiate(t, t.GetEngineElementTransform(kStars), kStarTemplate)) {
                star->SetActive(true);
                StarObjs.push_back(star);
            }
            // Row k takes ladder entry k, and the upgrade branch below relies on the same pairing
            // when it redraws.
            if (auto row = Base::Instantiate(t, t.GetEngineElementTransform(kRows), kRowTemplate)) {
                row->SetActive(true);
                AttrsObjs.push_back(row);
                if (auto item = row->GetComponent<DrumAttrsItem>())
                    item->SetData((*data->get_DrumList())[k], level_);
            }
        }
        lightStars(level_);
        walkPrice(*data, level_);
        showModels(level_);
        // Laid out only after all the stars and rows exist and the rows have their texts, which
        // may have changed their heights.
        Reposition(t, kStars);
        Reposition(t, kRows);
        return;
    }
    // Without a ladder kept from a full answer there is nothing to redraw, so an upgrade answer
    // that comes first is dropped, as is any other response type.
    if (data->get_RespType() != 1 || !mData) return;
    // An upgrade answer redraws the kept ladder and moves the level the button checks.
    level_ = data->get_Level();
    const auto& ladder = mData->get_DrumList();
    for (size_t k = 0; k < AttrsObjs.size(); ++k)
        if (AttrsObjs[k] && ladder && k < ladder->size())
            if (auto item = AttrsObjs[k]->GetComponent<DrumAttrsItem>())
                item->SetData((*ladder)[k], level_);
    Reposition(t, kRows);
    lightStars(level_);
    showModels(level_);
    // The price comes from the kept ladder but for the new level, so the next press is checked
    // against the next step's cost.
    walkPrice(*mData, level_);
}

void DrumPage::OnClickUpgrade() {
    // Nothing is sent before the first data, while the drum is locked (level 0) or once the top
    // level is reached.
    if (!mData || level_ < 1 || level_ >= mData->get_Max_level()) return;
    if (PlayerMgr::Instance().GetAttributeI64(kGoldAttribute) >= CurrentGold) {
        RequestFactory::Send_QX8_FightDrumRequest(1);
        return;
    }
    DialogMgr::Instance().OpenMessage(NoGoldText, false, kMessageDialog, kMessagePriority);
}

void DrumPage::DrumInteractive(int32_t index) {
    // Index 1 is the page's single model and 2 to 4 are the three drums; the range check below
    // keeps index - 1 inside this table.
    static constexpr int32_t models[] = {kModel, kFirstDrum, kFirstDrum + 1, kFirstDrum + 2};
    if (index < 1 || index > 4) return;
    auto table = RefData();
    auto at =
        table ? table->GetEngineElementTransform(models[index - 1]) : Ref<engine::Transform>{};
    if (!at) return;
    auto& drum = at->gameObject();
    DrumInteractiveTrigger::Play(drum.GetComponent<engine::Animator>(),
                                 drum.GetComponent<::device::AudioSource>());
}

// Either part may be missing: without a sound nothing blocks a replay, and without an animator
// only the sound plays. The result is true even when both are missing.
bool DrumInteractiveTrigger::Play(const Ref<engine::Animator>& anim,
                                  const Ref<::device::AudioSource>& source) {
    if (source && source->isPlaying()) return false;
    if (anim) anim->SetTrigger(InteractTrigger);
    if (source) source->Play();
    return true;
}

// Both components are looked up once and kept, as Update needs them on each hit.
void DrumInteractiveTrigger::Awake() {
    mAnim = gameObject().GetComponent<engine::Animator>();
    mSource = gameObject().GetComponent<::device::AudioSource>();
}

namespace {
// The camera the player sees the drum through: its UI layer's camera, else the main camera (a
// drum standing in the world).
Ref<engine::Camera> CameraFor(int layer) {
    if (auto ui = widgets::UICamera::ForLayer(layer))
        if (auto camera = ui->gameObject().GetComponent<engine::Camera>()) return camera;
    return engine::Camera::main();
}
}  // namespace

void DrumInteractiveTrigger::Update() {
    // Leaves at once unless the button went down, so the camera lookup and the ray are not paid
    // for on every update.
    if (!widgets::Pointer::GetMouseButtonDown(0)) return;
    auto camera = CameraFor(gameObject().layer());
    if (!camera) return;
    const auto at = widgets::Pointer::mousePosition();
    ray = camera->ScreenPointToRay({at.x, at.y, 0});
    // The camera's culling mask limits the ray to the layers that camera draws, so objects it does
    // not show cannot take the press.
    if (!engine::Physics::Raycast(ray, info, std::numeric_limits<float>::infinity(),
                                  camera->cullingMask) ||
        !info.collider)
        return;
    // Compares the objects themselves, so a hit on another object's collider, even a child's, does
    // not play this drum.
    if (&info.collider->gameObject() == &gameObject()) Play(mAnim, mSource);
}

void RegisterDrumPage() {
    engine::ComponentTypes::RegisterOnce<DrumPage>("DrumPage");
    engine::ComponentTypes::RegisterOnce<DrumAttrsItem>("DrumAttrsItem");
    engine::ComponentTypes::RegisterOnce<DrumInteractiveTrigger>("DrumInteractiveTrigger");
    QXTriggerDelegate::Register<DrumPage>("OnClickUpgrade", &DrumPage::OnClickUpgrade);
    QXTriggerDelegate::Register<DrumPage>("DrumInteractive", &DrumPage::DrumInteractive);
}

}  // namespace qx::features::army
