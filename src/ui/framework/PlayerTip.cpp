/*
 * Fills three player dialogs from the data they were opened with, writing to controls addressed by
 * number in each dialog's reference table. Each _OnInit casts Data() to the type it expects and
 * leaves the controls unfilled when that or the table is missing. Rows and cells are kept in
 * member vectors that are handed to the list helpers on each fill. Callbacks that can run later
 * capture a Ref to the dialog and test it first, since the dialog may be gone by then. The
 * register function at the end has to run before templates can name these components.
 */
#include "ui/framework/PlayerTip.h"

#include "engine/ComponentTypes.h"
#include "protocol/PlayerUpgradeHintListResponse.h"
#include "protocol/QX8_playerUpdateNotifyResponse.h"
#include "protocol/session/SessionTexts.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/TipDialogSupport.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx {

namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

// ---- level-up

void PlayerLevelUpView::_OnAwake() {
    AbstractDialogView::_OnAwake();
    if (auto table = RefData()) {
        // Hides rows 10, 20 and 30 (the last is 10 + 10 * 2), so that _OnInit only has to reveal
        // those it fills.
        for (int i = 0; i < kInfoRows; ++i)
            Ext::SetAlpha(*table, kFirstInfoRow + kInfoRowStep * i, 0);
    }
}

void PlayerLevelUpView::_OnInit() {
    AbstractDialogView::_OnInit();
    auto record = tips::DataAs<msg::PlayerUpgradeHintListResponse>(Data());
    auto table = RefData();
    if (!record || !table) return;
    auto& t = *table;
    const auto& info = record->get_ClanFingInfo();
    // Set by the list being present, even if it is empty. OnClose reads it again to play the
    // closing group that pairs with the opening one: 100 with 101, 102 with 103.
    isShowInfo = static_cast<bool>(info);
    tips::PlayGroup(t, isShowInfo ? kOpenWithInfo : kOpenPlain, false);
    if (info) {
        for (size_t i = 0; i < info->size(); ++i) {
            const int e = kFirstInfoRow + kInfoRowStep * static_cast<int>(i);
            auto line = session::SplitInfoLine((*info)[i]);
            // A line that does not split keeps its row hidden from wake time; later lines do not
            // move up, so a gap stays.
            if (!line) continue;
            Ext::SetText(t, e, line->first);
            Ext::SetText(t, e + 1, line->second);
            Ext::SetAlpha(t, e, 1);
        }
    }
    Ext::SetText(t, kLevel, std::to_string(record->get_New_level()));
    using Award = std::shared_ptr<msg::QX8_ResourceResponse>;
    const auto& list = record->get_AwardResourceList();
    // A missing award list is treated as an empty one, so the cells are still updated.
    const std::vector<Award> awards = list ? *list : std::vector<Award>();
    Ext::UpdateListPoolUnitRef<ItemData6, Award>(*this, kAwards, ItemData6::TemplateId,
                                                 QXLResType::TemplateUIComponent, cells_, awards,
                                                 [](Ref<ItemData6> cell, const Award& award) {
                                                     if (!cell) return;
                                                     cell->SetMode(ItemData6::Mode::Normal);
                                                     cell->SetScale(1.0f);
                                                     cell->SetResponse(award);
                                                 });
}

// Closing is deferred: the base OnClose is handed to the closing group as its callback. Without a
// table there is nothing to play, so the base closes at once. If _OnInit returned early,
// isShowInfo is still false and the plain group is used.
void PlayerLevelUpView::OnClose() {
    auto table = RefData();
    if (!table) {
        AbstractDialogView::OnClose();
        return;
    }
    Ref<PlayerLevelUpView> self(this);
    tips::PlayGroup(*table, isShowInfo ? kCloseWithInfo : kClosePlain, false, [self] {
        if (self) self->AbstractDialogView::OnClose();
    });
}

// ---- prestige

std::vector<std::string> PlayerPrestigeTip::GetAttributeList(const Attributes& attributes) {
    std::vector<std::string> lines;
    for (const auto& [key, value] : attributes) {
        // The builder is a member reused for each line, so it must be empty before the name goes
        // in; name and value are joined with nothing added between them.
        builder_.clear();
        builder_ += Utils::GetAttributeName(key);
        builder_ += Utils::GetValString(value, 99999);
        lines.push_back(builder_);
        builder_.clear();
    }
    return lines;
}

void PlayerPrestigeTip::_OnInit() {
    AbstractDialogView::_OnInit();
    const auto* found = tips::FirstExtra<PrestigeMap>(Data());
    auto table = RefData();
    // Two levels can be empty: no such extra in the data, or an extra holding a null map.
    if (!found || !*found || !table) return;
    auto& t = *table;
    const auto& map = **found;
    // The player's level is stored among the attributes under its own key, so the first inner map
    // that has it decides. -1 means none had it, and then both level headings keep their template
    // text. With level 4 the headings get 4 and 5.
    int32_t level = -1;
    for (const auto& [key, inner] : map) {
        if (!inner) continue;
        if (auto at = inner->find(session::kPrestigeLevelKey); at != inner->end()) {
            level = at->second;
            break;
        }
    }
    if (level != -1) {
        QXRefDataExtendExtension::SetConstTextFormat(t, kCurrentLevel, kLevelFormat, level);
        QXRefDataExtendExtension::SetConstTextFormat(t, kNextLevel, kLevelFormat, level + 1);
    }
    // Copies keep the outer keys but drop inner keys that are not attributes, so the rows below do
    // not show them. An inner map with nothing left stays in as an empty entry.
    OrderedMap<int32_t, Attributes> filtered;
    for (const auto& [key, inner] : map) {
        if (!inner) continue;
        Attributes copy;
        for (const auto& [attribute, value] : *inner) {
            if (!session::IsPrestigeAttributeKey(attribute)) continue;
            copy.insert_or_assign(attribute, value);
        }
        filtered.insert_or_assign(key, std::move(copy));
    }
    using Row = Ref<AttributeItem>;
    for (const auto& [key, attributes] : filtered) {
        auto lines = GetAttributeList(attributes);
        // Both branches work on the same rows and the same attributeItems; the init call decides
        // which side of a row is written. With level 4, key 4 goes to InitCurrent, and every other
        // key, 5 or not, goes to InitNext.
        if (key == level) {
            Ext::UpdateListRef<AttributeItem, std::string>(t, kRows, kRowTemplate, attributeItems,
                                                           lines,
                                                           [](Row row, const std::string& line) {
                                                               if (row) row->InitCurrent(line);
                                                           });
        } else if (!lines.empty()) {
            Ext::UpdateListRef<AttributeItem, std::string>(t, kRows, kRowTemplate, attributeItems,
                                                           lines,
                                                           [](Row row, const std::string& line) {
                                                               if (row) row->InitNext(line);
                                                           });
        }
    }
}

// ---- character upgrade

void CharaterUpgradeTip::_OnInit() {
    // Runs ahead of the data checks, so the opening animation is started even when there is no
    // record to show.
    PlayAnimOn();
    auto record = tips::DataAs<msg::QX8_playerUpdateNotifyResponse>(Data());
    auto table = RefData();
    if (!record || !table) return;
    Ext::SetText(*table, kTips, record->get_TipsText().value_or(std::string()));
    const auto& list = record->get_PlayerUpdateNotifyList();
    // Without a list the tip shows its text alone.
    if (!list) return;
    using Entry = std::shared_ptr<msg::QX8_playerUpdateNotify>;
    Ref<CharaterUpgradeTip> self(this);
    Ext::UpdateListRef<ActionGotoItem, Entry>(
        *this, kRows, kRowTemplate, items_, *list,
        [self](Ref<ActionGotoItem> row, const Entry& entry) {
            if (!row) return;
            // Set before Init on each row; a click on the row closes this tip, provided it still
            // exists.
            row->OnClickItem = [self](Ref<ActionGotoItem>) {
                if (self) self->OnClose();
            };
            row->Init(entry);
        },
        [self] {
            if (!self) return;
            // The table is fetched again here rather than captured, because this callback may run
            // after _OnInit has returned.
            if (auto t = self->RefData()) Ext::Reposition(*t, kRows, true, false);
        });
}

void RegisterPlayerTipComponents() {
    engine::ComponentTypes::Register<PlayerLevelUpView>("PlayerLevelUpView");
    engine::ComponentTypes::Register<PlayerPrestigeTip>("PlayerPrestigeTip");
    // Makes OnClose reachable by name for this dialog's triggers; the method itself is inherited,
    // as PlayerPrestigeTip does not override it.
    QXTriggerDelegate::Register<PlayerPrestigeTip>("OnClose", &PlayerPrestigeTip::OnClose);
    engine::ComponentTypes::Register<CharaterUpgradeTip>("CharaterUpgradeTip");
}

}  // namespace qx
