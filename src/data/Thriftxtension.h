#pragma once
// Reads a root record from bytes or a stream in the Thrift binary protocol.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "thrift/Record.h"

namespace qx {

class Thriftxtension {
  public:
    template <class T>
    static std::shared_ptr<T> ToThrift(const std::vector<uint8_t>& bytes) {
        auto record = std::make_shared<T>();
        Read(*record, bytes.data(), bytes.size());
        return record;
    }
    template <class T>
    static std::shared_ptr<T> ToThrift(const std::string& bytes) {
        auto record = std::make_shared<T>();
        Read(*record, bytes.data(), bytes.size());
        return record;
    }
    // From the stream's current position; the stream stays open, positioned after the record.
    template <class T>
    static std::shared_ptr<T> ToThrift(std::istream& stream) {
        auto record = std::make_shared<T>();
        Read(*record, stream);
        return record;
    }

    static void Read(thrift::Record& record, const void* data, std::size_t size);
    static void Read(thrift::Record& record, std::istream& stream);
    static std::string Write(const thrift::Record& record);
};

}  // namespace qx
