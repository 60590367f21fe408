/*
 * Backs the table-loading interface with real files, so that a test can write, replace or delete a
 * serialized table and let the code it exercises read it through the ordinary service look-up.
 * Every load opens its file again, so a later write takes effect at the next load without any
 * notice. InstallTableFiles registers the loader and returns the same object, which lets the
 * caller go on changing files and reading the load log. TableVersions forwards version-manager
 * reads to whatever loader it is given.
 */
#pragma once
// The table-loading service over real files: "<folder>/<name>.bytes", each one root record in the
// binary protocol, in a fresh folder per test or in a given folder (the built content).
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/IThriftDataLoad.h"
#include "data/IVersionManager.h"
#include "framework/QXServices.h"
#include "thrift/Protocol.h"

namespace qx::nettest {

class TableFiles final : public IThriftDataLoad {
  public:
    // A fresh folder, removed again with the service.
    TableFiles() : owned_(true) {
        // The process id keeps test processes that run side by side apart, and the counter keeps
        // several services in one process apart.
        static std::atomic<int> counter{0};
        folder_ = std::filesystem::temp_directory_path() /
                  ("qx_net_tables_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(folder_);
    }
    explicit TableFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~TableFiles() override {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the process. A folder passed in by the caller is left alone, because
        // owned_ stays false.
        std::error_code ec;
        if (owned_) std::filesystem::remove_all(folder_, ec);
    }
    void Write(const std::string& name, const thrift::Record& root) const {
        WriteBytes(name, thrift::Serialize(root));
    }
    void WriteBytes(const std::string& name, const std::string& bytes) const {
        // The stream closes when the function returns, so the bytes have left its buffer before a
        // following load opens the file.
        std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    void Remove(const std::string& name) const { std::filesystem::remove(PathOf(name)); }

    std::shared_ptr<thrift::Record> OnLoadThrfitData(const std::string& name,
                                                     const thrift::RecordInfo& type) override {
        // Logged before the file is opened, so an attempt on a missing table counts as well.
        loads.push_back(name);
        std::ifstream in(PathOf(name), std::ios::binary);
        // A missing file gives null, while bytes that do not decode leave through the exception of
        // Deserialize.
        if (!in) return nullptr;
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        auto root = type.create();
        thrift::Deserialize(*root, bytes.data(), bytes.size());
        return root;
    }
    void OnLoadThrfitDataAsync(const std::string&, const thrift::RecordInfo&, Completion) override {
        throw std::logic_error("these tables load synchronously");
    }

    std::vector<std::string> loads;

  private:
    std::filesystem::path PathOf(const std::string& name) const {
        return folder_ / (name + ".bytes");
    }
    std::filesystem::path folder_;
    bool owned_ = false;
};

// The version manager's tables: those the given table service reads.
class TableVersions final : public IVersionManager {
  public:
    explicit TableVersions(std::shared_ptr<IThriftDataLoad> tables) : tables_(std::move(tables)) {}
    std::shared_ptr<thrift::Record> GetResVersionData(const std::string& name, bool,
                                                      const thrift::RecordInfo& info) override {
        return tables_->OnLoadThrfitData(name, info);
    }

  private:
    std::shared_ptr<IThriftDataLoad> tables_;
};

template <class... Args>
std::shared_ptr<TableFiles> InstallTableFiles(Args&&... args) {
    // The arguments pick the constructor: none for a fresh folder, a path for an existing one.
    auto tables = std::make_shared<TableFiles>(std::forward<Args>(args)...);
    QXServices::Instance().Regist<IThriftDataLoad>(tables);
    return tables;
}

}  // namespace qx::nettest
