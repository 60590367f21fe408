/*
 * Turns the localisation table and the platform's language ids into lookup maps, then answers from
 * them which language is in use and what it is called. The maps between codes and keys come from
 * the table and can be rebuilt, while the names of the platform ids are filled at init. The chosen
 * key lives in the preferences, so a query for the current language starts by reading it there.
 * One class stores a change of language and the other announces it; storing it alone tells no
 * listener.
 */
#include "ui/toolkit/language/LanguageHelper.h"

#include <algorithm>

#include "data/IVersionManager.h"
#include "data/QXLocalizationMgr.h"
#include "framework/XLogger.h"
#include "tables/QXI18NItem.h"
#include "tables/QXI18NItemList.h"
#include "utility/QXPrefs.h"

namespace qx {

namespace msg = com::tolvo::messages;

void LanguageHelper::OnSingletonInit() {
    LoadLanguageConfig();
    AssociationSystemLanguage();
}

// The platform names are kept, since they come from the enum and not from the table being read
// again.
void LanguageHelper::OnSingletonReset() {
    UnloadLanguageConfig();
    LoadLanguageConfig();
}

void LanguageHelper::OnSingletonRelease() { UnloadLanguageConfig(); }

void LanguageHelper::OnSingletonDispose() {
    UnloadLanguageConfig();
    QXSingleton<LanguageHelper>::OnSingletonDispose();
}

void LanguageHelper::LoadLanguageConfig() {
    if (loaded_) return;
    // Set before the read, so a table that is missing or throws is not tried again until an unload
    // clears the flag.
    loaded_ = true;
    std::shared_ptr<msg::QXI18NItemList> table;
    try {
        table =
            IVersionManager::Instance().GetResVersionData<msg::QXI18NItemList>(TableName, false);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    if (!table) return;
    if (const auto& items = table->get_Items())
        for (const auto& [mapKey, item] : *items) {
            if (!item) continue;
            const int32_t code = item->get_Id();
            const std::string key = item->get_SimpleName().value_or(std::string());
            languageDictSK_[code] = key;
            languageDictSV_[key] = code;
            languageDictCK_[code] = item->get_NameText().value_or(std::string());
        }
    defaultLan_ = table->get_DefaultLang();
}

void LanguageHelper::UnloadLanguageConfig() {
    loaded_ = false;
    languageDictSK_.clear();
    languageDictSV_.clear();
    languageDictCK_.clear();
    // The cached name belongs to a code of the table that is gone.
    currentUseLanguage_.reset();
}

void LanguageHelper::AssociationSystemLanguage() {
    languageDictKV_.clear();
    languageDictVK_.clear();
    // The bound is inclusive, so Unknown gets a name as well.
    for (int32_t id = 0; id <= static_cast<int32_t>(SystemLanguage::Unknown); ++id) {
        const std::string name = LanguageName(id);
        languageDictKV_[id] = name;
        languageDictVK_[name] = id;
    }
}

std::string LanguageHelper::CurrentLanguage() {
    const std::string stored = utility::Prefs::GetString(PrefKey, std::string());
    if (!stored.empty()) return stored;
    if (auto it = languageDictSK_.find(QXLocalizationMgr::DeviceLanguage());
        it != languageDictSK_.end())
        return it->second;
    // Reached with no stored choice and a device language the table lacks. A default key that is
    // not empty is stored and counts as the choice from then on, whereas a match on the device
    // language is returned without being stored and so keeps following the device.
    const std::string fallback = Convert(defaultLan_);
    utility::Prefs::SetString(PrefKey, fallback);
    return fallback;
}

int32_t LanguageHelper::CurrentUseLanguageCode() {
    const auto it = languageDictSV_.find(CurrentLanguage());
    // A stored key that the table does not list gives the default code.
    return it != languageDictSV_.end() ? it->second : defaultLan_;
}

std::string LanguageHelper::CurrentUseLanguage() {
    const int32_t code = CurrentUseLanguageCode();
    if (!currentUseLanguage_ || currentCode_ != code) {
        const auto it = languageDictKV_.find(code);
        currentUseLanguage_ = it != languageDictKV_.end() ? it->second : LanguageName(code);
        currentCode_ = code;
    }
    return *currentUseLanguage_;
}

std::string LanguageHelper::CurrentLanguageTxt() {
    const auto it = languageDictCK_.find(CurrentUseLanguageCode());
    return it != languageDictCK_.end() ? it->second : std::string();
}

void LanguageHelper::SetCurrentLanguage(int32_t key) {
    const auto it = languageDictSK_.find(key);
    if (it == languageDictSK_.end()) return;
    utility::Prefs::SetString(PrefKey, it->second);
}

std::string LanguageHelper::Convert(int32_t systemLanguage) {
    if (auto it = languageDictSK_.find(systemLanguage); it != languageDictSK_.end())
        return it->second;
    const auto fallback = languageDictSK_.find(defaultLan_);
    return fallback != languageDictSK_.end() ? fallback->second : std::string();
}

void LanguageMgr::OnRegsiter(ILanguageChange* language) {
    if (!language) return;
    if (std::find(languageBinds_.begin(), languageBinds_.end(), language) == languageBinds_.end())
        languageBinds_.push_back(language);
}

void LanguageMgr::OnUnRegsiter(ILanguageChange* language) {
    languageBinds_.erase(std::remove(languageBinds_.begin(), languageBinds_.end(), language),
                         languageBinds_.end());
}

void LanguageMgr::OnLanguageChange() {
    // Walking a copy keeps the loop valid when a listener registers or unregisters from its
    // callback. The search below compares pointers only, so a listener that has since been
    // destroyed is not touched.
    const auto snapshot = languageBinds_;
    for (auto* listener : snapshot) {
        if (std::find(languageBinds_.begin(), languageBinds_.end(), listener) ==
            languageBinds_.end())
            continue;
        // One listener's exception is logged and the rest are still told.
        try {
            listener->OnChange();
        } catch (const std::exception& e) {
            XLogger::LogException(e);
        }
    }
}

}  // namespace qx
