// Arbitrary bytes read as a record: the read fails cleanly or gives a record whose bytes read back
// to the same record, whose copy writes the same bytes, and whose text form and walk complete.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzzrecords/FuzzRecordRegistry.h"
#include "thrift/Members.h"
#include "thrift/Protocol.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& all = qx::fuzzrecords::FuzzRecordRegistry().All();
  const qx::thrift::RecordInfo& info = *all[data[0] % all.size()];
  auto record = info.create();
  auto in = qx::thrift::BinaryProtocol::Reader(data + 1, size - 1);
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
