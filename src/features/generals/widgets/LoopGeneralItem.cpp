/*
 * Loads the cards of a list row asynchronously and fills them with generals in a separate step.
 * StartRow stores the fight label to copy and starts the loads; each card that arrives takes the
 * next slot, hidden, and the ready callback follows when the last load has settled. ShowGenerals
 * then fills the slots, so it belongs after that callback: a card that has not arrived is passed
 * over. The card kind is shared by all rows and has to be set before StartRow, because it picks
 * the template; it is read again when a card is tapped.
 */
#include "features/generals/widgets/LoopGeneralItem.h"

#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "features/generals/cards/GeneralCardVariants.h"
#include "framework/XLogger.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

// A third of the width of the clipping panel above the row; 0 without one.
float Spacing(engine::Transform& from) {
    // The search starts at the parent, so a panel on the row itself does not count, and the
    // nearest one above wins. A clip width of 600 gives 200, placing the cards at x 0, 200 and
    // 400.
    for (auto t = from.parent(); t; t = t->parent())
        if (auto panel = t->gameObject().template GetComponent<widgets::Panel>())
            return panel->clipSize.x / 3.f;
    return 0.f;
}

void OpenFor(const GeneralRecordPtr& general) {
    if (!general) return;
    // The kind is read at the tap, not taken from the card. The lambdas below capture the record
    // by value because the scene arrives later.
    if (LoopGeneralItem::GeneralType == 1) {
        SceneMgr::Instance().LoadAsync(
            IChildDetailInfoView::SceneId,
            [general](SceneMgr::Viewer viewer) {
                if (auto* child = dynamic_cast<IChildDetailInfoView*>(viewer.Get()))
                    child->Init(general);
            },
            false, false);
        return;
    }
    SceneMgr::Instance().LoadAsync(
        IGeneralNotOwnScreen::SceneId,
        [general](SceneMgr::Viewer viewer) {
            if (auto bound = viewer.As<QXSceneViewer<msg::QX8_GeneralResponse>>())
                bound->SetQXThriftData(general);
        },
        false, false);
}
}  // namespace

void LoopGeneralItem::SetRefData(const engine::Ref<engine::GameObject>& fightTxt, Ready onReady,
                                 engine::Ref<LoopGeneralItem> ri, int32_t i) {
    // Must precede CardLoad, since place reads the label back from the table for each card that
    // arrives. Without a label the cards are placed with no power text.
    if (auto table = RefData(); table && fightTxt)
        table->SetValue(kFightText, QXRefValue(fightTxt));
    CardLoad(std::move(onReady), std::move(ri), i);
}

void LoopGeneralItem::StartRow(const engine::Ref<engine::GameObject>& fightText,
                               IGeneralStripRow::Ready onReady, int32_t index) {
    // The strip interface reports just the index, so this wrapper drops the row reference that
    // CardLoad passes along.
    SetRefData(
        fightText,
        [onReady](engine::Ref<LoopGeneralItem>, int32_t i) {
            if (onReady) onReady(i);
        },
        engine::Ref<LoopGeneralItem>(this), index);
}

void LoopGeneralItem::place(const engine::Ref<QXGeneralHalfImageItem>& card, float spacing) {
    auto table = RefData();
    if (!card || !table) return;
    card->transform().SetParent(&transform(), false);
    // placed_ still counts the earlier cards here, so slots are given in order of arrival, not in
    // order of request.
    card->transform().set_localPosition({spacing * static_cast<float>(placed_), 0, 0});
    card->transform().set_localScale({1, 1, 1});
    card->gameObject().set_layer(gameObject().layer());
    // Positions count from 0 but table ids from 1: the first card sits at x 0 and becomes element
    // 1, which is where FillCardData looks for it.
    ++placed_;
    table->SetValue(placed_, QXRefValue(card));
    card->SetMode(QXGeneralCard::OtherPlayerGeneralListMode);
    auto cardTable = card->RefData();
    auto fight = table->GetEngineElementSceneObject(kFightText);
    if (cardTable && fight) {
        // Cards without a scale node carry the label on their root.
        auto under = cardTable->Exist(kCardScale)
                         ? cardTable->GetEngineElementTransform(kCardScale)
                         : engine::Ref<engine::Transform>(&card->transform());
        auto copy = engine::Instantiate(fight);
        if (copy && under) {
            copy->transform().SetParent(under.Get(), false);
            copy->SetActive(true);
            // The copied label takes the place of the card's mark, which FillCardData hides.
            if (auto mark = cardTable->GetEngineElementTransform(kCardMark))
                copy->transform().set_localPosition(mark->localPosition());
            // FillCardData finds the label through this entry in the card's own table, while
            // powers keeps it for destruction with the row.
            cardTable->SetValue(kCardPower, QXRefValue(copy));
            powers.push_back(copy);
        }
    }
    // The record is taken from the card at the tap, so a refilled card opens the general it shows
    // now.
    card->SetClickEvent([](QXGeneralCard& c) { OpenFor(c.QXThriftData()); });
    // The card stays hidden until FillCardData has a record for it.
    card->gameObject().SetActive(false);
}

void LoopGeneralItem::CardLoad(Ready onFinish, engine::Ref<LoopGeneralItem> ri, int32_t a) {
    const float spacing = Spacing(transform());
    const int32_t templ = GeneralType == 1 ? kHeirCard : kGeneralCard;
    // The row is ready once every load has settled, also when one fails.
    auto settled = std::make_shared<int32_t>(0);
    engine::Ref<LoopGeneralItem> self(this);
    // Every callback holds its own copy of settle, so the count lives behind a shared pointer.
    // Loaded, failed, loaded counts 1, 2, 3, and the ready callback fires once, at 3. If the row
    // is gone by then it does not fire.
    auto settle = [self, settled, onFinish, ri, a] {
        if (++*settled == kCards && self && onFinish) onFinish(ri, a);
    };
    for (int32_t i = 0; i < kCards; ++i) {
        Utils::LoadComponent<QXGeneralHalfImageItem>(
            templ, engine::Ref<engine::Transform>(&transform()),
            [self, spacing, settle](engine::Ref<QXGeneralHalfImageItem> card) {
                if (self && card) self->place(card, spacing);
                settle();
            },
            QXLResType::TemplateUIComponent, {},
            [settle] {
                XLogger::LogWarning("general strip: a card did not load");
                settle();
            });
    }
}

void LoopGeneralItem::Init(const std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>& datas) {
    _generals = datas;
    // Five records leave the first three; the rest are dropped without a message.
    if (_generals.size() > kCards) _generals.resize(kCards);
    FillCardData();
}

void LoopGeneralItem::FillCardData() {
    auto table = RefData();
    if (!table) return;
    // i is the card's table id, so its record is at i - 1. If one of three loads failed, elements
    // 1 and 2 exist and the third record is not shown.
    for (int32_t i = 1; i <= kCards; ++i) {
        auto card = table->ProbeEngineElement<QXGeneralHalfImageItem>(i);
        if (!card) continue;
        // A short list or a null record hides the card, so a recycled row does not go on showing
        // an earlier general.
        if (static_cast<int32_t>(_generals.size()) < i || !_generals[i - 1]) {
            card->gameObject().SetActive(false);
            continue;
        }
        const auto& general = _generals[i - 1];
        card->SetGeneral(general, false);
        if (auto cardTable = card->RefData()) {
            if (cardTable->Exist(kCardMark)) Ext::SetVisiable(*cardTable, kCardMark, false);
            if (auto power = cardTable->ProbeEngineElement<QXRefData>(kCardPower)) {
                const std::string text =
                    std::to_string(general->get_General_fighting_capacity_long());
                // A label object whose table names no text takes it on its first label.
                if (power->Exist(1))
                    Ext::SetText(*power, 1, text);
                else if (auto label =
                             power->gameObject().GetComponentInChildren<widgets::Label>(true))
                    label->set_text(text);
            }
        }
        card->gameObject().SetActive(true);
    }
}

void LoopGeneralItem::_OnDestroy() {
    // The kind is shared, so destroying one row resets it for all; SetCardKind has to be called
    // again before further heir rows load.
    GeneralType = 0;
    for (auto& p : powers)
        if (p) engine::Destroy(engine::Ref<engine::Object>(p));
    powers.clear();
    QXRefBehaviour::_OnDestroy();
}

void RegisterLoopGeneralItem() {
    engine::ComponentTypes::RegisterOnce<LoopGeneralItem>("LoopGeneralItem");
}

}  // namespace qx::features::generals
