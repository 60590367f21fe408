#pragma once
// The current display language: the key the player chose (preference "CurrentSelectLanguage"),
// else the device's language when the language table offers it, else the table's default. Codes
// are the platform's system-language ids (SystemLanguage); a key is a row's SimpleName.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/QXSingleton.h"

namespace qx {

class LanguageHelper : public QXSingleton<LanguageHelper> {
  public:
    static constexpr const char* TableName = "QXI18NItemList";
    static constexpr const char* PrefKey = "CurrentSelectLanguage";

    void OnSingletonInit() override;
    void OnSingletonReset() override;
    void OnSingletonRelease() override;
    void OnSingletonDispose() override;

    // Reads the table unless it is loaded; a later row with the same Id wins.
    void LoadLanguageConfig();
    void UnloadLanguageConfig();
    void AssociationSystemLanguage();

    // Code to display text, for the settings' language list.
    const std::map<int32_t, std::string>& GetDisplayDict() const { return languageDictCK_; }
    std::string CurrentLanguage();
    int32_t CurrentUseLanguageCode();
    // The platform's name of the current code ("ChineseSimplified"), cached per code.
    std::string CurrentUseLanguage();
    std::string CurrentLanguageTxt();
    // Stores the code's key as the player's choice; a code without a row changes nothing.
    void SetCurrentLanguage(int32_t key);
    // The code's key when the table has it, else the default's.
    std::string Convert(int32_t systemLanguage);
    int32_t DefaultCode() const { return defaultLan_; }

  private:
    bool loaded_ = false;
    std::map<int32_t, std::string> languageDictKV_;
    std::map<std::string, int32_t> languageDictVK_;
    std::map<int32_t, std::string> languageDictSK_;
    std::map<std::string, int32_t> languageDictSV_;
    std::map<int32_t, std::string> languageDictCK_;
    int32_t defaultLan_ = 0;
    std::optional<std::string> currentUseLanguage_;
    int32_t currentCode_ = 0;
};

// Told when the display language changed.
class ILanguageChange {
  public:
    virtual ~ILanguageChange() = default;
    virtual void OnChange() = 0;
};

class LanguageMgr : public QXSingleton<LanguageMgr> {
  public:
    void OnSingletonReset() override { languageBinds_.clear(); }

    void OnRegsiter(ILanguageChange* language);
    void OnUnRegsiter(ILanguageChange* language);
    // Every listener in registration order; one removed during the pass is not called after its
    // removal, one added during it waits for the next change.
    void OnLanguageChange();
    size_t Count() const { return languageBinds_.size(); }

  private:
    std::vector<ILanguageChange*> languageBinds_;
};

// A bundle name for one language.
struct LanguageMapping {
    int32_t languageId = 0;
    std::string guidAbName;
};

}  // namespace qx
