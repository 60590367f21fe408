#pragma once
// The player's language: bound texts from the "LocalizationData" table and server texts from one
// SQLite database per language, including the batch translation of marked texts.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/OrderedMap.h"
#include "framework/DictionaryCache.h"
#include "framework/QXSingleton.h"
#include "tables/LocalizationData.h"
#include "thrift/RecordInfo.h"

namespace qx {

class SqliteHelperQueue;

// Language ids of the platform's system-language enumeration.
enum class SystemLanguage : int32_t {
    Afrikaans = 0,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown
};

// The id's name as file and table names use it ("English"); "Unknown" outside the enumeration.
std::string LanguageName(int32_t id);

class ILocalization {
  public:
    virtual ~ILocalization() = default;
    virtual void SetLocalization(const std::string& nativeName) = 0;
};

// One text to translate; the manager reads only sqlKey and callback.
struct TransactionAction {
    const void* obj = nullptr;
    const thrift::FieldInfo* property = nullptr;
    std::string sqlKey;
    std::function<void(const std::string&)> callback;
};

class QXLocalizationMgr : public QXSingleton<QXLocalizationMgr> {
  public:
    using TextCallback = std::function<void(const std::string&)>;
    using FinishCallback = std::function<void(bool)>;

    static constexpr const char* Default_Localization = "zh-CN";
    static constexpr const char* _VersionName = "LocalizationData";
    static constexpr const char* S_T_Head = "@@@<";
    static constexpr const char* S_T_Tail = ">@@@";
    static constexpr const char* S_T_Split = "###";
    static constexpr const char* S_T_Method_GetString = "GetStr";
    static constexpr const char* S_T_Method_FormatString = "FormatStr";

    static bool EnableLocalization() { return true; }
    // The cached native name; the device language's when none is cached yet.
    static std::string Localization();
    static void SetLocalizationName(std::string name);
    // The device's system language (the platform sets it; Unknown until then).
    static void SetDeviceLanguage(int32_t id);
    static int32_t DeviceLanguage();
    static std::string GetNativeName(int32_t id);
    static const std::vector<std::string>& Localizations();
    static void DoZHLocalizations(const std::function<void(const std::string&)>& action);
    static void DoAllLocalizations(const std::function<void(const std::string&)>& action);
    // The bodies of the markers of a text, left to right.
    static std::vector<std::string> LangRegex(std::string_view text);
    static std::optional<std::vector<uint8_t>> GetStreamingAssetBytes(const std::string& path);

    QXLocalizationMgr();
    ~QXLocalizationMgr() override;

    void OnSingletonInit() override;
    void OnSingletonReset() override;

    int32_t CurrentLanguage() const { return mLang; }
    // A new language stores the id, tells the listeners and opens that language's database.
    void SetCurrentLanguage(int32_t id);
    void SetLocalization(const std::string& nativeName);
    void Regist(ILocalization* listener, bool getValueNow);
    void Unregist(ILocalization* listener);
    bool TryGetText(int32_t bindId, std::string& text) const;
    void Load();
    void buildSqlliteQueue();
    const std::string& TableName() const { return tableName; }

    // Translates a batch of marked texts; a text whose key cannot be looked up keeps its marker.
    void TryGetDBTextTransaction(std::vector<TransactionAction>& actions,
                                 const FinishCallback& finish = nullptr);
    // Key texts "anything#table#key"; the table must be a language table.
    void TryGetDBText(const std::string& keyText, const TextCallback& callback);
    void TryGetDBTextTransaction(const OrderedMap<std::string, TextCallback>& keys,
                                 const FinishCallback& finish);
    void TryGetDBTextTransaction_bak(std::vector<TransactionAction>& actions,
                                     const FinishCallback& finish);

    std::shared_ptr<com::tolvo::messages::LocalizationData> data;

  private:
    enum class Lookup { Found, NoRow, Failed };
    Lookup LookupKey(const std::string& key, std::string& text);
    void RunKeyed(const std::vector<std::pair<std::string, TextCallback>>& entries,
                  bool appendSuffix, const FinishCallback& finish);

    std::unique_ptr<SqliteHelperQueue> sqlQueue;
    std::string tableName;
    std::unique_ptr<DictionaryCache<std::string, std::string>> cache;
    int32_t mLang = static_cast<int32_t>(SystemLanguage::Unknown);
    std::vector<ILocalization*> items;
    // Keeps a rebuild of the database and the look-ups of a batch apart.
    std::mutex dbLock_;
};

}  // namespace qx
