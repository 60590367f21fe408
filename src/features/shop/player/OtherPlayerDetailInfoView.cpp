/*
 * Shows another player's details from one record that fills two parts, a character card and a list
 * of generals, each loaded on its own. Parts and record may arrive in either order, so the load
 * callbacks and _OnInit share fill methods that do nothing until both the part and a details
 * record are there. The list holds back its rows until a text template has loaded, then starts
 * each row object once and refills it on later builds. Rows beyond the five row objects come
 * through the wrapping list, which asks for them by index.
 */
#include "features/shop/player/OtherPlayerDetailInfoView.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "ui/framework/GeneralStripSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"
#include "widgets/WrapList.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
}  // namespace

// ---- the character card

void OtherPlayerCharaterInfo::Init(const msg::QueryPlayerDetailResponse& r) {
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    // The name is a player's own text, so its markup is escaped before it reaches the label.
    Ext::SetText(t, kName, widgets::EscapeMarkup(r.get_UserName().value_or("")));
    Ext::SetText(t, kFighting, std::to_string(r.get_Fighting_long()));
    Ext::SetTexture(t, kPortrait, r.get_Icon(), QXLResType::TextureRoleHalfImage, nullptr, 50);
    Ext::SetSpriteName(t, kOfficial, r.get_Official_icon());
    Ext::SetText(t, kNobility, r.get_NobilityName().value_or(""));
    if (const auto& lines = r.get_Desc_list()) {
        // The card has a label for each line it shows; lines beyond them are not shown.
        for (size_t k = 0; k < lines->size(); ++k) {
            const int32_t id = kFirstDesc + static_cast<int32_t>(k);
            if (id >= kPortrait || !t.Exist(id)) break;
            Ext::SetText(t, id, (*lines)[k]);
        }
    }
    if (auto card = t.ProbeEngineElement<PlayerCharaterCard>(kCard)) {
        card->Init(r.get_AttributeList() ? *r.get_AttributeList() : PlayerAttributeList{}, false);
        card->Show();
    }
}

// ---- the general list

IGeneralStripRow* OtherPlayerGeneralInfo::Row(int32_t i) {
    // The strip is found by its interface among the components of the row object. The pointer is
    // borrowed from that component, and callers must expect null when the element or the strip is
    // missing.
    auto table = RefData();
    if (!table) return nullptr;
    auto go = table->GetEngineElementSceneObject(kFirstRow + i);
    if (!go) return nullptr;
    for (const auto& c : go->GetComponents<engine::Component>())
        if (auto* row = dynamic_cast<IGeneralStripRow*>(c.Get())) return row;
    return nullptr;
}

// The last row may be short, and a row past the end is empty: with 7 generals, row 2 starts at
// index 6 and holds one, and row 3 starts at 9 and holds none.
OtherPlayerGeneralInfo::Generals OtherPlayerGeneralInfo::RowGenerals(int32_t r) const {
    Generals out;
    const size_t from = static_cast<size_t>(r) * kPerRow;
    for (size_t i = from; i < generals_.size() && i < from + kPerRow; ++i)
        out.push_back(generals_[i]);
    return out;
}

// The list is stored before the checks, so a call made while the template loads just replaces it,
// and the pending callback builds from the newest one.
void OtherPlayerGeneralInfo::Init(const Generals& generals) {
    generals_ = generals;
    if (fightText_) return Build();
    if (loadingFightText_) return;
    loadingFightText_ = true;
    Ref<OtherPlayerGeneralInfo> self(this);
    Utils::LoadComponent<engine::GameObject>(
        kFightTextTemplate, Ref<engine::Transform>(&transform()),
        [self](Ref<engine::GameObject> go) {
            if (!self) return;
            self->loadingFightText_ = false;
            if (!go) return;
            // The text is handed to the rows as a template and is not shown itself.
            go->SetActive(false);
            self->fightText_ = go;
            self->Build();
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            if (!self) return;
            // With the flag cleared the next Init tries the load again.
            self->loadingFightText_ = false;
            XLogger::LogWarning("general list: the fight-power text did not load");
        });
}

void OtherPlayerGeneralInfo::Build() {
    auto table = RefData();
    if (!table) return;
    // Rounds up: 7 generals give (7 + 2) / 3 = 3 rows, 6 give 2.
    rows_ = static_cast<int32_t>((generals_.size() + kPerRow - 1) / kPerRow);
    if (auto wrap = table->ProbeEngineElement<widgets::WrapList>(kWrap)) {
        // Indices run down from 0, so 3 rows span -2 to 0. A single row gets -1 to 0 instead of
        // two equal bounds; the extra index becomes row 1, which OnInitializeItem turns away.
        wrap->minIndex = rows_ == 1 ? -1 : 1 - rows_;
        wrap->maxIndex = 0;
        Ref<OtherPlayerGeneralInfo> self(this);
        wrap->onInitializeItem = [self](engine::GameObject& row, int, int realIndex) {
            if (self) self->OnInitializeItem(row, realIndex);
        };
    }
    for (int32_t i = 0; i < kRowCount; ++i) {
        // With more than five rows all five objects are shown, and the generals from row 5 on
        // appear only through OnInitializeItem.
        Ext::SetVisiable(*table, kFirstRow + i, i < rows_);
        if (i >= rows_) continue;
        auto* row = Row(i);
        if (!row) continue;
        row->SetCardKind(cardKind);
        // StartRow runs once per row object; a later build goes straight to refilling it.
        if (started_[i]) {
            OnRowReady(i);
            continue;
        }
        started_[i] = true;
        Ref<OtherPlayerGeneralInfo> self(this);
        row->StartRow(
            fightText_,
            [self](int32_t index) {
                if (self) self->OnRowReady(index);
            },
            i);
    }
    // Dropping the earlier wait leaves one sort pending however often the list is rebuilt.
    if (sort_) sort_->Dispose();
    Ref<OtherPlayerGeneralInfo> self(this);
    sort_ = QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                       [self] {
                                                           if (self) self->SortRows();
                                                       }),
                                  kSortDelay, this);
}

void OtherPlayerGeneralInfo::OnRowReady(int32_t i) {
    // The list may have shrunk since the row was started: going from 7 generals to 2 leaves rows 1
    // and 2 with nothing to show.
    if (i >= rows_) return;
    if (auto* row = Row(i)) row->ShowGenerals(RowGenerals(i));
}

void OtherPlayerGeneralInfo::OnInitializeItem(engine::GameObject& rowObject, int32_t realIndex) {
    // Undoes the downward count: index -2 is row 2.
    const int32_t r = std::abs(realIndex);
    if (r >= rows_) return;
    for (const auto& c : rowObject.GetComponents<engine::Component>())
        if (auto* row = dynamic_cast<IGeneralStripRow*>(c.Get())) {
            row->ShowGenerals(RowGenerals(r));
            return;
        }
}

void OtherPlayerGeneralInfo::SortRows() {
    auto table = RefData();
    if (!table) return;
    // The sort comes first, so that the scroll position is reset with the rows already in their
    // places.
    if (auto wrap = table->ProbeEngineElement<widgets::WrapList>(kWrap)) wrap->SortAlphabetically();
    if (auto scroll = table->ProbeEngineElement<widgets::ScrollView>(kScroll))
        scroll->ResetPosition();
}

void OtherPlayerGeneralInfo::_OnDestroy() {
    // A pending sort is dropped together with the component it would work on.
    if (sort_) sort_->Dispose();
    QXRefBehaviour::_OnDestroy();
}

// ---- the screen

void OtherPlayerDetailInfoView::SetGeneralType(int8_t type) {
    // Until the list component has loaded, the type waits here and the load callback copies it.
    // Either way the rows take it at the next Build.
    generalType_ = type;
    if (generals) generals->cardKind = type;
}

bool OtherPlayerDetailInfoView::HasDetails() const {
    const auto& record = QXThriftData();
    return record && record->get_RespType() == kDetails;
}

bool OtherPlayerDetailInfoView::_OnProcessTBase(const std::shared_ptr<thrift::Record>& record) {
    auto typed = std::dynamic_pointer_cast<msg::QueryPlayerDetailResponse>(record);
    // Returning before the base call leaves the record already held untouched; records of other
    // types still go on to the base.
    if (typed && typed->get_RespType() != kDetails) return true;
    return QXSceneViewer::_OnProcessTBase(record);
}

void OtherPlayerDetailInfoView::PlayAnimOn(std::function<void()> callback) {
    // The flag is never cleared, so the parts are requested once. The opening callback below runs
    // at once and does not wait for them.
    if (!loading_) {
        loading_ = true;
        auto table = RefData();
        if (table) {
            Ref<OtherPlayerDetailInfoView> self(this);
            Utils::LoadComponent<engine::GameObject>(kFrameTemplate,
                                                     table->GetEngineElementTransform(kFrameMount),
                                                     [](Ref<engine::GameObject>) {});
            Utils::LoadComponent<OtherPlayerCharaterInfo>(
                OtherPlayerCharaterInfo::TemplateId,
                table->GetEngineElementTransform(kCharacterMount),
                [self](Ref<OtherPlayerCharaterInfo> loaded) {
                    if (!self || !loaded) return;
                    self->character = loaded;
                    self->FillCharacter();
                });
            Utils::LoadComponent<OtherPlayerGeneralInfo>(
                OtherPlayerGeneralInfo::TemplateId,
                table->GetEngineElementTransform(kGeneralsMount),
                [self](Ref<OtherPlayerGeneralInfo> loaded) {
                    if (!self || !loaded) return;
                    self->generals = loaded;
                    // Build hands the kind to the rows, so it must be set before the fill.
                    loaded->cardKind = self->generalType_;
                    self->FillGenerals();
                });
        }
    }
    if (callback) callback();
}

void OtherPlayerDetailInfoView::FillCharacter() {
    if (character && HasDetails()) character->Init(*QXThriftData());
}

void OtherPlayerDetailInfoView::FillGenerals() {
    if (!generals || !HasDetails()) return;
    const auto& list = QXThriftData()->get_GeneralList();
    // A details answer without generals still reaches Init, so that rows shown for an earlier
    // answer are hidden.
    generals->Init(list ? *list : OtherPlayerGeneralInfo::Generals{});
}

void OtherPlayerDetailInfoView::_OnInit() {
    QXSceneViewer::_OnInit();
    if (!HasDetails()) return;
    // A part that has not loaded yet is skipped here and filled by its own load callback.
    FillGenerals();
    FillCharacter();
}

void RegisterOtherPlayerDetailInfo() {
    engine::ComponentTypes::RegisterOnce<OtherPlayerDetailInfoView>("OtherPlayerDetailInfoView");
    engine::ComponentTypes::RegisterOnce<OtherPlayerCharaterInfo>("OtherPlayerCharaterInfo");
    engine::ComponentTypes::RegisterOnce<OtherPlayerGeneralInfo>("OtherPlayerGeneralInfo");
    QXTriggerDelegate::Register<OtherPlayerDetailInfoView>("OnClose",
                                                           &OtherPlayerDetailInfoView::OnClose);
}

}  // namespace qx::features::shop
