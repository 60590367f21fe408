#pragma once
// The readable source of the client's tables (JSON rows) turned into their root records, checked
// strictly against the records' member tables, and the table index that lists them.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "thrift/Record.h"
#include "thrift/RecordInfo.h"
#include "thrift/RecordRegistry.h"

namespace qx::contentbuild {

// A fault in the content: the message starts with the file and the row (or "fields") it is in.
class ContentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The record classes a table may name as its root, by simple name ("QXURLItemList") or by full
// name.
class RecordClasses {
  public:
    void Add(const thrift::RecordRegistry& registry);
    // Null when unknown; an error when a simple name is declared in two registries.
    const thrift::RecordInfo* Find(const std::string& name) const;
    const std::vector<const thrift::RecordRegistry*>& Registries() const { return registries_; }

  private:
    std::vector<const thrift::RecordRegistry*> registries_;
};

// One table file:
//   {"root": "<record class>", "fields": {<root fields>}, "key": "<row field>", "rows": [...]}
// "rows" fill the root's "items", a list of records or a map keyed by each row's "key" field
// ("id" unless named). Every member name must be a field's wire name, every value of the field's
// type; required fields must be present, null is never accepted.
std::shared_ptr<thrift::Record> ReadTable(const std::string& file, const std::string& text,
                                          const RecordClasses& classes);

// JSON with every object's member names checked for repeats; ContentError naming the file.
nlohmann::ordered_json ParseStrictJson(const std::string& file, const std::string& text);

// The content folder's manifest, content.json:
//   {"version": "<configuration version>", "scriptRevision": <scripts' revision, 0 or more>}
// and a release's release.json, where the revision is given only when its scripts change.
struct Manifest {
    std::string version;
    std::optional<int32_t> scriptRevision;
};
Manifest ReadManifest(const std::string& file, const std::string& text);

// The index of the named tables: one entry per table (sorted by name) with its built-in asset
// path "Configure/thrift/<name>" and its download-root path "Configure/thrift/<name>.bytes".
std::shared_ptr<thrift::Record> MakeIndex(const std::vector<std::string>& tableNames,
                                          const Manifest& manifest, const RecordClasses& classes);

// The type table of one role ("request" or "response"): every record class of the registries
// that declares the role and a type id, as a table file text sorted by id.
std::string TypeTableSource(const std::string& role, const RecordClasses& classes);

}  // namespace qx::contentbuild
