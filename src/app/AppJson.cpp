/*
 * Turns JSON text into a record of a type known at run time, in two attempts that share one
 * filler. A failure of either is logged and not thrown on, so callers test for null; the first is
 * logged even when the second succeeds.
 */
#include "app/AppJson.h"

#include "framework/XLogger.h"
#include "network/TypeTables.h"
#include "thrift/RecordInfo.h"
#include "utility/QXSerialize.h"

namespace qx::app {

std::shared_ptr<thrift::Record> ReadJsonRecord(const thrift::RecordInfo& type,
                                               const std::string& text, bool quoteText) {
    try {
        auto record = type.create();
        FillRecordFromJson(*record, text);
        return record;
    } catch (const std::exception& first) {
        // A parser's message quotes the text near the fault, so it is left out as the text is.
        XLogger::LogError(std::string("Parse Json Error 1 ") + type.name +
                          (quoteText ? std::string(": ") + first.what() : std::string()));
    }
    try {
        const auto lenient = utility::Serialize::JSON::ParseLenient(text);
        // Starts from a new record, since the failed strict attempt may have left its own half
        // filled.
        auto record = type.create();
        FillRecordFromJson(*record, lenient.dump());
        return record;
    } catch (const std::exception& second) {
        XLogger::LogError(std::string("Parse Json Error ") +
                          (quoteText ? text + ": " + second.what() : std::string(type.name)));
    }
    return nullptr;
}

}  // namespace qx::app
