#pragma once
// JSON documents read into records: each member whose name matches a property (exactly, else
// ignoring letter case) fills it; other members are ignored. A strict read first, then the lenient
// one (comments allowed); a text neither can read gives none.
#include <memory>
#include <string>

#include "thrift/Record.h"

namespace qx::app {

// `quoteText` puts the text into the log line of a failure; texts that may carry secrets
// (deciphered publisher settings) are never quoted.
std::shared_ptr<thrift::Record> ReadJsonRecord(const thrift::RecordInfo& type,
                                               const std::string& text, bool quoteText);

template <class T>
std::shared_ptr<T> ReadJsonRecord(const std::string& text, bool quoteText) {
    return std::static_pointer_cast<T>(ReadJsonRecord(T::Info(), text, quoteText));
}

}  // namespace qx::app
