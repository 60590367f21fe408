/*
 * Lists the languages other than the current one as buttons and carries out the switch when one is
 * pressed. Each time the panel is enabled, FillData reads the language table and rebuilds the
 * rows; the first fill may also stretch the panel. A press reaches ChangeLanguage, which stores
 * the choice, drops the texts of the old language, refills the panel and then asks for the
 * restart. The stored language has to change first, because the later steps read it.
 */
#include "shell/login/LanguagePanel.h"

#include <algorithm>

#include "data/IVersionManager.h"
#include "data/QXLocalizationMgr.h"
#include "engine/ComponentTypes.h"
#include "framework/XLogger.h"
#include "shell/functions/FunctionManager.h"
#include "tables/QXI18NItem.h"
#include "tables/QXI18NItemList.h"
#include "ui/framework/QXLoadingData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/toolkit/language/LanguageHelper.h"
#include "update/VersionCtrl.h"
#include "widgets/Widget.h"

namespace qx {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using Entry = std::pair<int32_t, std::string>;
}  // namespace

std::vector<Entry> LanguagePanel::OtherLanguages(const std::string& shown) {
    std::vector<Entry> out;
    std::shared_ptr<msg::QXI18NItemList> table;
    try {
        table = IVersionManager::Instance().GetResVersionData<msg::QXI18NItemList>(
            LanguageHelper::TableName, false);
    } catch (const std::exception& e) {
        // An unreadable table is logged and leaves the pointer null, so the caller gets an empty
        // list.
        XLogger::LogException(e);
    }
    if (!table || !table->get_Items()) return out;
    for (const auto& [key, item] : *table->get_Items()) {
        if (!item) continue;
        std::string text = item->get_NameText().value_or(std::string());
        // Entries are matched by display text, not by id. An entry without a name counts as empty
        // text and stays in the list unless the shown text is empty too.
        if (text == shown) continue;
        out.emplace_back(item->get_Id(), std::move(text));
    }
    return out;
}

void LanguagePanel::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    isInit = true;
}

void LanguagePanel::_OnEable() {
    QXRefBehaviour::_OnEable();
    FillData();
}

void LanguagePanel::FillData() {
    auto table = RefData();
    if (!table) return;
    const std::string current = LanguageHelper::Instance().CurrentLanguageTxt();
    Ext::SetText(*table, kCurrent, current);
    const auto languages = OtherLanguages(current);
    const int32_t count = static_cast<int32_t>(languages.size());
    // With 4 languages extra is min(4 - 2, 3) = 2 rows; with 7 it is capped at 3. At a row height
    // of 40 that grows the background by 80 or 120. The growth adds to the current height, so
    // isInit limits it to the first fill; otherwise each enable would stretch the panel again.
    if (count > kRowsWithoutGrowing && isInit) {
        const int32_t extra = std::min(count - kRowsWithoutGrowing, kMaxExtraRows);
        const int32_t grow = extra * table->GetElement<int32_t>(kRowHeight);
        Ext::SetHeight(*table, kBackground, Ext::GetHeight(*table, kBackground) + grow);
        if (auto list = table->GetEngineElementTransform(kList)) {
            const auto at = list->localPosition();
            // The list moves up by the full growth, and its x and z are set to 0.
            list->set_localPosition(engine::Vector3(0, at.y + static_cast<float>(grow), 0));
        }
    }
    engine::Ref<LanguagePanel> self(this);
    QXRefList::UpdateListRef<EmptyItem, Entry>(
        *this, kList, kButton, _lanBtns, languages,
        QXRefList::SetMethod<EmptyItem, Entry>(
            [self](engine::Ref<EmptyItem> button, const Entry& language) {
                if (!button) return;
                // The button may call back after the panel is gone, hence the check on self.
                button->SetAction(Callback<void(int32_t)>([self](int32_t id) {
                    if (self) self->ChangeLanguage(id);
                }));
                button->Index = language.first;
                // Named after their language, so the dump and a touch can tell them apart.
                if (auto widget = button->gameObject().GetComponent<widgets::Widget>())
                    widget->set_elementId("language-" + std::to_string(language.first));
                if (auto ref = button->RefData()) Ext::SetText(*ref, kButtonText, language.second);
            }));
    isInit = false;
}

void LanguagePanel::ChangeLanguage(int32_t languageId) {
    auto& languages = LanguageHelper::Instance();
    languages.SetCurrentLanguage(languageId);
    // Both tables hold texts of the language: they load again in the new one.
    using shell::functions::FunctionManager;
    // The unary plus turns each lambda into a plain function pointer, which gives the list one
    // element type. Each unload has its own try, so a failure in the first does not skip the
    // second.
    for (auto unload : {+[] { LoadingDataManager::Instance().Unload(); },
                        +[] { FunctionManager::Instance().Unload(); }}) {
        try {
            unload();
        } catch (const std::exception&) {
            // A table that cannot be read holds nothing to drop.
        }
    }
    try {
        QXLocalizationMgr::Instance().SetCurrentLanguage(languages.CurrentUseLanguageCode());
    } catch (const std::exception& e) {
        // A language whose texts the client lacks still restarts: the start-up reads them again.
        XLogger::LogException(e);
    }
    // The picked language is now the current one, so it moves to the heading and the previous one
    // joins the buttons.
    FillData();
    // The restart may take this panel with it: nothing of it is touched after.
    if (auto& reload = VersionCtrl::ReloadGame()) reload();
    LanguageMgr::Instance().OnLanguageChange();
}

void RegisterLanguagePanel() {
    engine::ComponentTypes::RegisterOnce<LanguagePanel>("LanguagePanel");
    // Its buttons; registering them again replaces them with the same type.
    RegisterEmptyItemComponents();
}

}  // namespace qx
