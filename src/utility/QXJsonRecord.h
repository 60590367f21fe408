#pragma once
// Protocol records read from JSON text, the one reader every caller uses: JSON members are matched
// to the record's property names (exactly, else without regard to letter case), arrays fill
// lists, objects fill nested records and maps, members the text leaves out (or gives as null) keep
// their defaults and unknown members are ignored; a member given counts as present (its setter
// sets the flag). A value of another kind than its property refuses the whole record, never just
// the member. Required marks are not enforced on this path.
#include <memory>
#include <string>

#include "thrift/Record.h"
#include "thrift/RecordInfo.h"

namespace qx::utility {

// A new record of that class from the text, read as Serialize::JSON::ToObject reads (strict, then
// with comments allowed, then both without the comment lines); null when no step gives a JSON
// object whose members hold values of their properties' kinds, each step logged ("Parse Json
// Error ..."). With `quoteText` clear the log names the class in place of the text and leaves out
// the parsers' messages, which quote it: for texts that may hold secrets.
std::shared_ptr<thrift::Record> RecordFromJson(const std::string& text,
                                               const thrift::RecordInfo& type,
                                               bool quoteText = true);

template <class T>
std::shared_ptr<T> RecordFromJson(const std::string& text, bool quoteText = true) {
    return std::static_pointer_cast<T>(RecordFromJson(text, T::Info(), quoteText));
}

// The same reading's one strict step into a record already made (the dev server's seeded
// records): raises FormatException for a text that is not a JSON object or a value of another
// kind, ArgumentOutOfRangeException for an integer past its field; the members read before the
// fault stay read.
void FillRecordFromJson(thrift::Record& record, const std::string& text);

}  // namespace qx::utility
