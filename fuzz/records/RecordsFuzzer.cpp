// Arbitrary bytes read as a record: the read fails cleanly or gives a record whose bytes read back
// to the same record, whose copy writes the same bytes, and whose text form and walk complete.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzzrecords/FuzzRecordRegistry.h"
#include "protocol/ProtocolRegistry.h"
#include "thrift/Members.h"
#include "thrift/Protocol.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// The fuzz records first (every shape in a few classes), then every protocol record.
const std::vector<const qx::thrift::RecordInfo*>& Classes() {
    static const std::vector<const qx::thrift::RecordInfo*> all = [] {
        auto classes = qx::fuzzrecords::FuzzRecordRegistry().All();
        const auto& protocol = com::tolvo::messages::ProtocolRegistry().All();
        classes.insert(classes.end(), protocol.begin(), protocol.end());
        return classes;
    }();
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One byte picks a fuzz record, two pick among all classes.
    if (size < 2) return 0;
    const auto& all = Classes();
    const std::size_t own = qx::fuzzrecords::FuzzRecordRegistry().All().size();
    std::size_t pick = data[0] < 128 ? data[0] % own : (std::size_t{data[0]} << 8 | data[1]);
    std::size_t skip = data[0] < 128 ? 1 : 2;
    const qx::thrift::RecordInfo& info = *all[pick % all.size()];
    auto record = info.create();
    auto in = qx::thrift::BinaryProtocol::Reader(data + skip, size - skip);
    try {
        record->read(in.get());
    } catch (const apache::thrift::TException&) {
        Check(in->InputDepth() == 0);
        return 0;
    }
    Check(in->InputDepth() == 0);

    std::string bytes;
    try {
        bytes = qx::thrift::Serialize(*record);
    } catch (const apache::thrift::TException&) {
        // Writing fails only where a required reference stayed null, which a read never leaves so.
        std::abort();
    }
    auto again = info.create();
    qx::thrift::Deserialize(*again, bytes.data(), bytes.size());
    Check(qx::thrift::Serialize(*again) == bytes);
    Check(again->ToString() == record->ToString());
    Check(qx::thrift::Serialize(*record->DeepCopyRecord()) == bytes);

    qx::thrift::ReplaceTexts(*record, [](const std::string& text) -> std::optional<std::string> {
        if (text.empty()) return std::nullopt;
        return text + "!";
    });
    (void)record->ToString();
    return 0;
}
