#pragma once
// The builders' rows as the request tables of the protocol give them: the call with arguments
// chosen to tell the fields apart (distinct per field, negatives to show sign widening, i64 values
// beyond 32 bits), the type id, the record class and the fields set with their values. Fields are
// written "Property=value": numbers in decimal (bools 1/0), texts as they are, lists [a,b], maps
// {k:v}, nested records (P=v,...); "*" accepts any value of a set field.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "thrift/Record.h"

namespace qx::requests::testing {

struct BuilderRow {
    const char* builder;
    int16_t type;
    const char* record;
    std::function<void()> call;
    const char* fields;
};

// Every row; GetLoginRequest's own fields come from the SDK information the fixture sets.
const std::vector<BuilderRow>& AllRows();

// The fields set in the record (required ones always), by property, rendered as above.
std::map<std::string, std::string> SetFields(thrift::Record& record);
// "A=1 B=s2" as a map.
std::map<std::string, std::string> ParseFields(const std::string& text);
// The expected fields hold for `actual` ("*" matches any value); the differences otherwise.
std::string CompareFields(const std::map<std::string, std::string>& expected,
                          const std::map<std::string, std::string>& actual);

std::shared_ptr<std::vector<int32_t>> List32(std::initializer_list<int32_t> values);
std::shared_ptr<std::vector<int64_t>> List64(std::initializer_list<int64_t> values);
std::shared_ptr<OrderedMap<int32_t, int32_t>> Map32(
    std::initializer_list<std::pair<int32_t, int32_t>> values);
std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>> NestedMap(
    int32_t key, int32_t innerKey, int32_t value);
std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>> ListMap(
    int32_t key, std::initializer_list<int32_t> values);

}  // namespace qx::requests::testing
