#pragma once
// The table-loading service: the root record of a configuration table by its name.
#include <functional>
#include <memory>
#include <string>

#include "base/Exception.h"
#include "framework/QXServices.h"
#include "thrift/Record.h"
#include "thrift/RecordInfo.h"

namespace qx {

class IThriftDataLoad : public IService {
  public:
    using Completion = std::function<void(std::shared_ptr<thrift::Record>)>;

    // A new root of the given class read from that table, or null when the table has no file.
    virtual std::shared_ptr<thrift::Record> OnLoadThrfitData(const std::string& name,
                                                             const thrift::RecordInfo& type) = 0;
    // The root is handed to the completion, on whatever thread the loader chooses.
    virtual void OnLoadThrfitDataAsync(const std::string& name, const thrift::RecordInfo& type,
                                       Completion completion) = 0;

    template <class T>
    std::shared_ptr<T> OnLoadThrfitData(const std::string& name) {
        return As<T>(OnLoadThrfitData(name, T::Info()));
    }
    template <class T>
    void OnLoadThrfitDataAsync(const std::string& name,
                               std::function<void(std::shared_ptr<T>)> completion) {
        OnLoadThrfitDataAsync(
            name, T::Info(),
            [completion = std::move(completion)](std::shared_ptr<thrift::Record> root) {
                if (completion) completion(As<T>(std::move(root)));
            });
    }

    // A root of another class than asked for is a loader fault.
    template <class T>
    static std::shared_ptr<T> As(std::shared_ptr<thrift::Record> root) {
        if (!root) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(root);
        if (!typed) throw InvalidOperationException("Specified cast is not valid.");
        return typed;
    }
};

}  // namespace qx
