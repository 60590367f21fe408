#pragma once
// Records that travel as JSON text rather than as a Thrift stream: JSON members are matched to the
// record's property names without regard to letter case, arrays fill lists, objects fill nested
// records and maps, members the text leaves out keep their defaults and unknown members are
// ignored; a member given counts as present (its setter sets the flag). Required marks are not
// enforced on this path.
#include <memory>
#include <string>

#include "thrift/Record.h"
#include "thrift/RecordInfo.h"

namespace qx::state {

// A new record of that class from the text, read as utility::Serialize::JSON::ToObject reads
// (strict, then with comments allowed, then without the comment lines); null when no step gives
// a JSON object whose members hold values of their properties' kinds (each step logged, "Parse
// Json Error ...").
std::shared_ptr<thrift::Record> RecordFromJson(const std::string& text,
                                               const thrift::RecordInfo& type);

template <class T>
std::shared_ptr<T> RecordFromJson(const std::string& text) {
    return std::static_pointer_cast<T>(RecordFromJson(text, T::Info()));
}

}  // namespace qx::state
