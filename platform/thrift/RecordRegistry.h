#pragma once
// Record classes by full name ("com.tolvo.messages.X"), with what the type tables need.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "thrift/RecordInfo.h"

namespace qx::thrift {

class RecordRegistry {
  public:
    explicit RecordRegistry(std::vector<const RecordInfo*> records);

    // Every record class, in IDL file order, then declaration order.
    const std::vector<const RecordInfo*>& All() const { return records_; }
    // By full name; null when unknown.
    const RecordInfo* Find(std::string_view fullName) const;
    // A new record made by the constructor without arguments; null when unknown.
    std::shared_ptr<Record> Create(std::string_view fullName) const;
    // The class declared with this role ("request", "response", "element") and type id; null when
    // none. Request and response ids are separate number spaces.
    const RecordInfo* FindByType(std::string_view role, int32_t typeId) const;

  private:
    std::vector<const RecordInfo*> records_;
    std::unordered_map<std::string_view, const RecordInfo*> byName_;
    std::unordered_map<std::string, const RecordInfo*> byType_;
};

}  // namespace qx::thrift
