/*
 * Reads records from bytes or a stream and writes them to a string; each call ends in the thrift
 * codec.
 */
#include "data/Thriftxtension.h"

#include <istream>
#include <iterator>

#include "thrift/Protocol.h"

namespace qx {

void Thriftxtension::Read(thrift::Record& record, const void* data, std::size_t size) {
    thrift::Deserialize(record, data, size);
}

void Thriftxtension::Read(thrift::Record& record, std::istream& stream) {
    const auto start = stream.tellg();
    std::string rest{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    stream.clear();
    const uint32_t used = thrift::Deserialize(record, rest.data(), rest.size());
    // tellg answers -1 where no position is known; then the stream is left at its end.
    if (start >= 0) stream.seekg(start + static_cast<std::streamoff>(used));
}

std::string Thriftxtension::Write(const thrift::Record& record) {
    return thrift::Serialize(record);
}

}  // namespace qx
