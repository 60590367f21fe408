#pragma once
// What the data layer uses of the update subsystem's version manager, which finds a table's file
// (downloaded or built in) by the index of versions.
#include <functional>
#include <memory>
#include <string>

#include "data/IThriftDataLoad.h"
#include "thrift/Record.h"
#include "thrift/RecordInfo.h"

namespace qx {

class IVersionManager {
  public:
    virtual ~IVersionManager() = default;
    // A new root of the given class, or null when neither a file nor a built-in asset exists.
    // `skipLanguageFolder` leaves out the current language's copy.
    virtual std::shared_ptr<thrift::Record> GetResVersionData(const std::string& name,
                                                              bool skipLanguageFolder,
                                                              const thrift::RecordInfo& type) = 0;

    template <class T>
    std::shared_ptr<T> GetResVersionData(const std::string& name, bool skipLanguageFolder) {
        return IThriftDataLoad::As<T>(GetResVersionData(name, skipLanguageFolder, T::Info()));
    }

    // The version manager of the running client, created on first use by the provider that the
    // update subsystem installs; an error when none is installed.
    static IVersionManager& Instance();
    static void SetProvider(std::function<std::shared_ptr<IVersionManager>()> provider);
    // The provider installed now (empty when none), for putting it back after a while.
    static std::function<std::shared_ptr<IVersionManager>()> Provider();
};

}  // namespace qx
