/*
 * Builds, in memory, the constants that the item cell reads, so a test needs no table files. The
 * one function fills four groups in turn: plain texts, id lists, int-to-int maps and int-to-text
 * maps, each keyed by a constant id, and hangs them on a new dictionary. The caller gets a fresh
 * object on each call, so a change made to one copy does not reach the next test. The expected
 * values in the cell tests are worked out from these entries, so the two change together.
 */
#pragma once
// Content templates and the constants the item cell reads, for the cell and award grid tests.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "tables/ConstStringDict.h"
#include "ui/framework/tests/ContentTemplates.h"

namespace qx::itemtest {

namespace msg = com::tolvo::messages;
using Texts = OrderedMap<int32_t, std::string>;
using Ints = OrderedMap<int32_t, int32_t>;

using uitest::ContentTemplate;

// Mode lists as a game configures them: Normal hides the have/need parts, Cost the owned count.
inline std::shared_ptr<msg::ConstStringDict> Constants() {
    auto dict = std::make_shared<msg::ConstStringDict>("1");
    auto texts = std::make_shared<Texts>();
    texts->insert_or_assign(8004, "{0}/{1}");
    texts->insert_or_assign(8005, "[ff0000]{0}[-]/{1}");
    texts->insert_or_assign(6210, "expired");
    texts->insert_or_assign(7003, "{0}d");
    texts->insert_or_assign(7004, "{0}h");
    texts->insert_or_assign(50030, "not enough {0}");
    texts->insert_or_assign(50031, "can recruit");
    dict->set_StrDicts(texts);

    auto lists = std::make_shared<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>>();
    auto list = [&](int32_t id, std::vector<int32_t> v) {
        lists->insert_or_assign(id, std::make_shared<std::vector<int32_t>>(std::move(v)));
    };
    // A list names the parts its mode hides. Of these five, 100102 hides 6 but leaves 7 and 9,
    // which is the look the Cost test expects.
    list(100101, {7, 8, 9, 15, 16});
    list(100102, {6, 16});
    list(100103, {7, 8, 9, 15});
    list(100104, {7, 8, 9, 15, 16});
    list(100105, {4, 5, 6, 7, 8, 9, 15, 16});
    // Icon 900 is the one the click test expects to be refused, while 901 is accepted.
    list(100019, {900});
    list(100027, {801});
    dict->set_I32LDicts(lists);

    auto intMaps = std::make_shared<OrderedMap<int32_t, std::shared_ptr<Ints>>>();
    auto frames = std::make_shared<Ints>();
    // A quality picks the frame sprite by adding to 3000: quality 4 gives "3004".
    for (int q = 0; q <= 5; ++q) frames->insert_or_assign(q, 3000 + q);
    intMaps->insert_or_assign(100016, frames);
    auto currencies = std::make_shared<Ints>();
    currencies->insert_or_assign(1, 8);   // money
    currencies->insert_or_assign(2, 9);   // gold
    currencies->insert_or_assign(7, 77);  // an id the mirror does not know
    intMaps->insert_or_assign(100018, currencies);
    auto decimals = std::make_shared<Ints>();
    // These keys match the units below: 250000 over 10000 gives 25, drawn as "25W".
    decimals->insert_or_assign(1000, 1);
    decimals->insert_or_assign(10000, 2);
    intMaps->insert_or_assign(401, decimals);
    dict->set_I32DDicts(intMaps);

    auto textMaps = std::make_shared<OrderedMap<int32_t, std::shared_ptr<Texts>>>();
    auto colours = std::make_shared<Texts>();
    colours->insert_or_assign(3, "00ff00");
    textMaps->insert_or_assign(100014, colours);
    auto units = std::make_shared<Texts>();
    units->insert_or_assign(1000, "K");
    units->insert_or_assign(10000, "W");
    textMaps->insert_or_assign(400, units);
    dict->set_StrDDicts(textMaps);
    return dict;
}

}  // namespace qx::itemtest
