/*
 * Indexes the record descriptions once, at construction, by full name and by role with type id;
 * lookups then only read.
 */
#include "thrift/RecordRegistry.h"

namespace qx::thrift {

namespace {
// Role "request" with id 7 gives "request#7", so equal ids in different roles stay apart.
std::string TypeKey(std::string_view role, int32_t typeId) {
    return std::string(role) + "#" + std::to_string(typeId);
}
}  // namespace

RecordRegistry::RecordRegistry(std::vector<const RecordInfo*> records)
    : records_(std::move(records)) {
    for (const RecordInfo* info : records_) {
        // The key only views the name's text, which must outlive the registry; emplace keeps the
        // first of duplicates.
        byName_.emplace(info->fullName, info);
        // A negative id leaves the record findable by name only.
        if (info->typeId >= 0) byType_.emplace(TypeKey(info->role, info->typeId), info);
    }
}

const RecordInfo* RecordRegistry::Find(std::string_view fullName) const {
    auto it = byName_.find(fullName);
    return it == byName_.end() ? nullptr : it->second;
}

std::shared_ptr<Record> RecordRegistry::Create(std::string_view fullName) const {
    const RecordInfo* info = Find(fullName);
    return info ? info->create() : nullptr;
}

const RecordInfo* RecordRegistry::FindByType(std::string_view role, int32_t typeId) const {
    auto it = byType_.find(TypeKey(role, typeId));
    return it == byType_.end() ? nullptr : it->second;
}

}  // namespace qx::thrift
