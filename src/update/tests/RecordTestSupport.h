#pragma once
// Records on the wire for the table tests: binary-protocol pieces written by hand, so that the
// reader meets what the wire may carry, and the table service over one root record in memory.
#include <cstdint>
#include <memory>
#include <string>

#include "data/IThriftDataLoad.h"
#include "framework/QXServices.h"
#include "thrift/Protocol.h"

namespace qx::updatetest {

inline std::string Header(char type, int16_t id) {
    return {type, static_cast<char>(id >> 8), static_cast<char>(id & 0xFF)};
}
inline std::string Be32(int32_t v) {
    std::string s;
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}
inline std::string I32Field(int16_t id, int32_t v) { return Header('\x08', id) + Be32(v); }
inline std::string Str(const std::string& text) {
    return Be32(static_cast<int32_t>(text.size())) + text;
}
inline std::string StrField(int16_t id, const std::string& text) {
    return Header('\x0b', id) + Str(text);
}
inline const std::string kStop(1, '\0');

// What reading `bytes` into `into` throws, "<no error>" when it reads.
inline std::string ErrorOf(const std::string& bytes, thrift::Record& into) {
    try {
        thrift::Deserialize(into, bytes.data(), bytes.size());
    } catch (const apache::thrift::protocol::TProtocolException& e) {
        return e.what();
    }
    return "<no error>";
}

// The table service over one root record kept in memory, written and read in the binary protocol.
struct OneTable : IThriftDataLoad {
    std::string name;
    std::string bytes;
    std::shared_ptr<thrift::Record> OnLoadThrfitData(const std::string& table,
                                                     const thrift::RecordInfo& type) override {
        if (table != name) return nullptr;
        auto root = type.create();
        thrift::Deserialize(*root, bytes.data(), bytes.size());
        return root;
    }
    void OnLoadThrfitDataAsync(const std::string& table, const thrift::RecordInfo& type,
                               Completion done) override {
        done(OnLoadThrfitData(table, type));
    }
};

// `root` as the table `name`, registered as the table service.
inline void ServeOneTable(const std::string& name, const thrift::Record& root) {
    auto table = std::make_shared<OneTable>();
    table->name = name;
    table->bytes = thrift::Serialize(root);
    QXServices::Instance().Regist<IThriftDataLoad>(table);
}

}  // namespace qx::updatetest
