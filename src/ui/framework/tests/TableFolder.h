/*
 * Reads and writes serialized records as files and keeps the names asked for, so a test can see
 * what was loaded. InstallTables registers an instance under IThriftDataLoad, after which code
 * that asks the services for tables reaches this folder. Files are looked up on each load, so a
 * table may be written after the service is installed.
 */
#pragma once
// The table-loading service over a folder of real table files, "<folder>/<name>.bytes": the
// client's built content, or a fresh folder the test writes.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/IThriftDataLoad.h"
#include "framework/QXServices.h"
#include "thrift/Protocol.h"

namespace qx::uitest {

class TableFolder final : public IThriftDataLoad {
  public:
    // A fresh folder, removed again with the service.
    TableFolder() : owned_(true) {
        static std::atomic<int> counter{0};
        // The process id separates test runs going on at once, the counter separates instances
        // within one process.
        folder_ = std::filesystem::temp_directory_path() /
                  ("qx_ui_tables_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(folder_);
    }
    // A folder passed in is not owned and stays on disk when the service goes.
    explicit TableFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~TableFolder() override {
        std::error_code ec;
        // The overload with an error code reports failure without throwing, as a destructor must
        // not let an exception out.
        if (owned_) std::filesystem::remove_all(folder_, ec);
    }
    void Write(const std::string& name, const thrift::Record& root) const {
        WriteBytes(name, thrift::Serialize(root));
    }
    void WriteBytes(const std::string& name, const std::string& bytes) const {
        std::ofstream out(folder_ / (name + ".bytes"), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::shared_ptr<thrift::Record> OnLoadThrfitData(const std::string& name,
                                                     const thrift::RecordInfo& type) override {
        // Noted before the file is opened, so requests for missing tables are listed too.
        loads.push_back(name);
        std::ifstream in(folder_ / (name + ".bytes"), std::ios::binary);
        // A table without a file is answered with null, not with an empty record.
        if (!in) return nullptr;
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        auto root = type.create();
        thrift::Deserialize(*root, bytes.data(), bytes.size());
        return root;
    }
    void OnLoadThrfitDataAsync(const std::string&, const thrift::RecordInfo&, Completion) override {
        throw std::logic_error("the UI tables load synchronously");
    }

    std::vector<std::string> loads;

  private:
    std::filesystem::path folder_;
    bool owned_ = false;
};

template <class... Args>
std::shared_ptr<TableFolder> InstallTables(Args&&... args) {
    // No argument makes a fresh folder; a path serves an existing one.
    auto tables = std::make_shared<TableFolder>(std::forward<Args>(args)...);
    QXServices::Instance().Regist<IThriftDataLoad>(tables);
    return tables;
}

}  // namespace qx::uitest
