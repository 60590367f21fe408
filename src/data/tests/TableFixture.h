/*
 * Parses a table's file afresh on each request and keeps no copy, so a test can rewrite a file and
 * see the next load pick it up. Synchronous requests are answered at once and noted in loads;
 * asynchronous ones are noted in asyncLoads and wait in pending until the test calls
 * CompleteAsync.
 */
#pragma once
// A table loader and version manager that serve real Thrift files from a fixture folder:
// "<folder>/<name>.bytes", written by the tests with the real codec.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/IThriftDataLoad.h"
#include "data/IVersionManager.h"
#include "data/Thriftxtension.h"
#include "framework/QXServices.h"

namespace qx::data::test {

class FixtureTables : public IThriftDataLoad, public IVersionManager {
  public:
    explicit FixtureTables(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
    }
    // The provider lambda set in InstallFixtureTables holds a share of this object, so the folder
    // stays on disk until that share is gone too.
    ~FixtureTables() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path PathOf(const std::string& name) const {
        return folder_ / (name + ".bytes");
    }
    void Write(const std::string& name, const thrift::Record& root) const {
        WriteBytes(name, Thriftxtension::Write(root));
    }
    void WriteBytes(const std::string& name, const std::string& bytes) const {
        // Truncating makes a second write replace the whole file, with no tail left from a longer
        // first one.
        std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::shared_ptr<thrift::Record> OnLoadThrfitData(const std::string& name,
                                                     const thrift::RecordInfo& type) override {
        loads.push_back(name);
        return Read(name, type);
    }
    void OnLoadThrfitDataAsync(const std::string& name, const thrift::RecordInfo& type,
                               Completion completion) override {
        asyncLoads.push_back(name);
        // The name is copied, but the record info and this object are only referred to, so both
        // must outlive the queue. The file is read when the closure runs, not when the load is
        // requested.
        pending.push_back([this, name, &type, completion = std::move(completion)] {
            completion(Read(name, type));
        });
    }
    std::shared_ptr<thrift::Record> GetResVersionData(const std::string& name, bool,
                                                      const thrift::RecordInfo& type) override {
        // Version data counts in the same list as plain loads; the bool changes nothing here.
        loads.push_back(name);
        return Read(name, type);
    }
    // Runs the completions of the asynchronous loads asked for so far.
    void CompleteAsync() {
        // The queue is taken out first, so a completion that asks for another load appends to
        // pending without disturbing this loop; that load waits for the next call.
        auto run = std::move(pending);
        pending.clear();
        for (auto& f : run) f();
    }

    std::vector<std::string> loads;
    std::vector<std::string> asyncLoads;
    std::vector<std::function<void()>> pending;

  private:
    std::shared_ptr<thrift::Record> Read(const std::string& name,
                                         const thrift::RecordInfo& type) const {
        const auto path = PathOf(name);
        if (!std::filesystem::exists(path)) return nullptr;
        std::ifstream in(path, std::ios::binary);
        auto root = type.create();
        Thriftxtension::Read(*root, in);
        return root;
    }
    std::filesystem::path folder_;
};

// A fresh fixture folder per test, installed as the loader service and the version manager.
inline std::shared_ptr<FixtureTables> InstallFixtureTables() {
    static std::atomic<int> counter{0};
    // The process id separates test runs side by side and the counter separates calls within one:
    // process 41 gets "qx_data_tables_41_0", then "qx_data_tables_41_1".
    auto folder =
        std::filesystem::temp_directory_path() /
        ("qx_data_tables_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    auto tables = std::make_shared<FixtureTables>(folder);
    QXServices::Instance().Regist<IThriftDataLoad>(tables);
    IVersionManager::SetProvider([tables] { return tables; });
    return tables;
}

}  // namespace qx::data::test
