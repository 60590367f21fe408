#pragma once
// The one service through which configuration tables are found and read: the table index
// "Configure/thrift/VersionItemList" maps a table name to a file under the download root and a
// built-in text asset; a downloaded file is taken first, the built-in asset second.
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "apprecords/VersionItem.h"
#include "apprecords/VersionItemList.h"
#include "data/IThriftDataLoad.h"
#include "data/IVersionManager.h"
#include "data/ThriftDataManager.h"

namespace qx {

class VersionManager final
    : public DefaultThriftListDataManager<com::tolvo::messages::VersionItemList,
                                          com::tolvo::messages::VersionItem, std::string,
                                          VersionManager>,
      public IThriftDataLoad,
      public IVersionManager {
  public:
    using VersionItem = com::tolvo::messages::VersionItem;
    using VersionItemList = com::tolvo::messages::VersionItemList;
    using IThriftDataLoad::OnLoadThrfitData;
    using IThriftDataLoad::OnLoadThrfitDataAsync;
    using IVersionManager::GetResVersionData;

    static constexpr const char* Local_Index_Path = "Configure/thrift/VersionItemList.bytes";
    static constexpr const char* Inner_Index_Path = "Configure/thrift/VersionItemList";
    static constexpr const char* Inner_Table_Path = "Configure/thrift/";
    static constexpr const char* Pending_Suffix = ".1";

    // The table manager's instance (the data layer's version-manager look-up is
    // IVersionManager::Instance()).
    static VersionManager& Instance() { return data::DefaultTable<VersionManager>::Instance(); }
    static std::shared_ptr<VersionManager> InstancePtr();
    // Registers the instance as the table-loading service, as the data layer's version manager
    // and as the source of the transport's type tables.
    static void Install();

    int32_t NeedUpdateResourceCount = 0;

    // The downloaded index in runtime or publisher-test mode when it reads, else the built-in
    // one (whose read failure goes to the caller). Without either the entry list is empty.
    void Load() override;
    // Exact, case-sensitive table names.
    bool IsMatch(const std::shared_ptr<VersionItem>& item, const std::string& key) override;
    // The index's configuration version; none without one.
    std::optional<std::string> Version();
    // The downloaded file that the last read of the table (or of the index, under its name
    // "VersionItemList") came from; none when it came built in or has not been read.
    std::optional<std::string> DownloadedFrom(const std::string& versionName) const;

    std::shared_ptr<thrift::Record> GetResVersionData(const std::string& versionName, bool passLang,
                                                      const thrift::RecordInfo& type) override;
    std::shared_ptr<thrift::Record> OnLoadThrfitData(const std::string& name,
                                                     const thrift::RecordInfo& type) override;
    // Delivers through the synchronous path, before it returns.
    void OnLoadThrfitDataAsync(const std::string& name, const thrift::RecordInfo& type,
                               Completion completion) override;

  private:
    // The downloaded file of an entry, opened (its path in `opened`); none when there is none or
    // its path is refused.
    std::unique_ptr<std::istream> readLocal(const VersionItem& item, std::string& opened);
    void NoteSource(const std::string& versionName, std::optional<std::string> downloaded);
    std::optional<std::string> getAssetData(const VersionItem& item, bool passLang);
    std::optional<std::string> getAssetData(const std::string& path, bool passLang);
    std::optional<std::string> loadAssetData(const std::string& path);
    bool ReadsDownloads();

    mutable std::mutex sourcesSync_;
    std::map<std::string, std::string> downloadedFrom_;
};

}  // namespace qx
