/*
 * Checks the base library's ordered map, exception descriptions, UTF-16 text helpers and
 * callbacks. The map tests change a source or a copy after copying and then read the other, which
 * shows that neither leans on the other's entries. The text test mixes sequences of one to four
 * bytes with malformed ones. The callback tests destroy the owner of a bound target and compare
 * guarded calls, which report that nothing ran, with a plain call, which throws.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "base/Exception.h"
#include "base/OrderedMap.h"
#include "base/Utf16.h"

namespace {

TEST(OrderedMap, KeepsInsertionOrderThroughEditsAndCopies) {
    qx::OrderedMap<std::string, int> map;
    map["c"] = 1;
    map.insert({"a", 2});
    map.insert_or_assign("b", 3);
    map.insert_or_assign("c", 4);  // keeps its place
    // The key exists, so the insert is refused and the old value 2 stays.
    EXPECT_FALSE(map.insert({"a", 9}).second);
    map.erase("a");
    // Added after the erase, so it goes to the end: the order is now c, b, d.
    map["d"] = 5;
    std::vector<std::pair<std::string, int>> seen;
    auto copy = map;
    qx::OrderedMap<std::string, int> assigned;
    // An entry that must vanish, from the list as well as from the index, when the map is assigned
    // over.
    assigned["zz"] = 0;
    assigned = map;
    EXPECT_TRUE(assigned == map);
    EXPECT_FALSE(assigned.contains("zz"));
    // Emptied before the copy is read: had the copy's index kept iterators into this list, the
    // lookups below would use dead entries.
    map.clear();
    for (const auto& [k, v] : copy) seen.emplace_back(k, v);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"c", 4}, {"b", 3}, {"d", 5}}));
    EXPECT_TRUE(copy.contains("b"));
    EXPECT_EQ(copy.find("b")->second, 3);
    EXPECT_EQ(copy.find("zz"), copy.end());
    EXPECT_THROW(copy.at("zz"), qx::KeyNotFoundException);
    // Erasing by iterator answers the entry after the erased one in insertion order, here b after
    // c.
    auto next = copy.erase(copy.find("c"));
    EXPECT_EQ(next->first, "b");
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_TRUE(map.empty());
}

TEST(OrderedMap, AssignmentsKeepOrderAndLookupsOfTheSource) {
    using Map = qx::OrderedMap<std::string, std::vector<int>>;
    // Shows each entry as its key and the size of its vector, so one comparison covers order and
    // contents: {1, 2} under a reads a=2.
    auto entries = [](const Map& m) {
        std::vector<std::string> keys;
        for (const auto& [k, v] : m) keys.push_back(k + "=" + std::to_string(v.size()));
        return keys;
    };
    const std::vector<std::string> order = {"b=1", "a=2", "c=3"};
    Map source;
    source["b"] = {1};
    source["a"] = {1, 2};
    source["c"] = {1, 2, 3};

    Map copied;
    copied["old"] = {9};
    copied = source;
    const Map& self = copied;
    // Without the self check in the copy assignment this would still have to leave the same
    // entries, order and lookups.
    copied = self;  // self-assignment keeps everything
    Map moved;
    moved["old"] = {9};
    Map donor = source;
    moved = std::move(donor);
    Map constructed(std::move(moved));
    // Copy assignment swaps in a fresh list and rebuilds the index from it, so it needs nothing of
    // what the move left behind.
    moved = copied;  // a moved-from map takes a new value

    // One map for each way of getting the entries: copy assignment, move construction, and copy
    // assignment after a move.
    for (const Map* m : {&copied, &constructed, &moved}) {
        EXPECT_EQ(entries(*m), order);
        EXPECT_FALSE(m->contains("old"));
        EXPECT_EQ(m->at("a"), (std::vector<int>{1, 2}));
        EXPECT_EQ(m->find("c")->second.size(), 3u);
    }
    // The index points into the map's own entries, not the source's.
    source.erase("a");
    // The entry is reached through the index and then seen by walking the list as a=3, so both
    // must lead to the same node.
    copied["a"].push_back(7);
    constructed.erase("b");
    // operator[] first adds an empty vector at the end, hence d=0 in last place.
    constructed["d"] = {};
    EXPECT_EQ(entries(copied), (std::vector<std::string>{"b=1", "a=3", "c=3"}));
    EXPECT_EQ(entries(constructed), (std::vector<std::string>{"a=2", "c=3", "d=0"}));
    EXPECT_EQ(entries(source), (std::vector<std::string>{"b=1", "c=3"}));
    EXPECT_EQ(entries(moved), order);
}

TEST(Exception, DescribesTheChainWithDataAndKind) {
    std::exception_ptr inner = std::make_exception_ptr(std::runtime_error("disk"));
    std::exception_ptr middle;
    try {
        qx::IOException e("read failed", inner);
        e.Data().insert_or_assign("file", "a.bin");
        e.Data().insert_or_assign("offset", "12");
        // Throwing copies e, so the entries put into Data must survive the copy to appear in the
        // description.
        throw e;
    } catch (...) {
        middle = std::current_exception();
    }
    qx::InvalidOperationException outer("load failed", middle);
    // The outermost exception comes first and each inner one follows an arrow. Data entries are
    // printed under their own exception in insertion order, and a standard exception is shown as
    // std::exception whatever its exact type.
    EXPECT_EQ(qx::DescribeException(std::make_exception_ptr(outer)),
              "InvalidOperationException: load failed\n"
              " ---> IOException: read failed\n  file: a.bin\n  offset: 12\n"
              " ---> std::exception: disk");
    // A thrown int has neither a type name nor a message to show, so a fixed text is expected.
    EXPECT_EQ(qx::DescribeException(std::make_exception_ptr(42)), "Unknown exception");
    qx::ArgumentNullException arg("Value cannot be null.", "name");
    EXPECT_EQ(arg.ParamName(), "name");
    EXPECT_STREQ(arg.what(), "Value cannot be null. (Parameter 'name')");
    // Binding to a const reference keeps the temporary alive to the end of the test, so the checks
    // below may use it.
    const qx::Exception& base = qx::ObjectDisposedException();
    EXPECT_STREQ(base.TypeName(), "ObjectDisposedException");
    EXPECT_NE(dynamic_cast<const qx::InvalidOperationException*>(&base), nullptr);
}

TEST(Utf16, CountsAndCutsByCodeUnits) {
    const std::string text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z";  // a é 中 😀 z
    // The units are a, é and 中 with one each, the emoji with two, and z with one: 6 units from 11
    // bytes.
    EXPECT_EQ(qx::utf16::Length(text), 6u);
    EXPECT_EQ(qx::utf16::Substring(text, 1, 2), "\xC3\xA9\xE4\xB8\xAD");
    EXPECT_EQ(qx::utf16::Substring(text, 3, 2), "\xF0\x9F\x98\x80");
    // The emoji takes units 3 and 4, so z is unit 5.
    EXPECT_EQ(qx::utf16::Substring(text, 5), "z");
    EXPECT_EQ(qx::utf16::Substring(text, 3, 1), "\xEF\xBF\xBD");  // half a pair
    // A start equal to the length is allowed as long as nothing is asked for; start 7 below is
    // past the end.
    EXPECT_EQ(qx::utf16::Substring(text, 6, 0), "");
    // Only one unit is left from 5, so a length of 2 does not fit.
    EXPECT_THROW(qx::utf16::Substring(text, 5, 2), qx::ArgumentOutOfRangeException);
    EXPECT_THROW(qx::utf16::Substring(text, 7), qx::ArgumentOutOfRangeException);
    EXPECT_EQ(qx::utf16::FromUtf16(qx::utf16::ToUtf16(text)), text);
    // Invalid bytes: a lone continuation, a truncated sequence, an overlong form, an encoded
    // surrogate.
    const std::vector<std::string> invalid = {"\x80", "\xE4\xB8", "\xC0\xAF", "\xED\xA0\x80"};
    for (const auto& bad : invalid) {
        std::u16string units = qx::utf16::ToUtf16(bad);
        EXPECT_EQ(units.size(), qx::utf16::Length(bad));
        for (char16_t u : units) EXPECT_EQ(u, u'\xFFFD');
    }
    // A low surrogate with no high one before it; the expected bytes are U+FFFD in UTF-8.
    EXPECT_EQ(qx::utf16::FromUtf16(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

// A target for bound callbacks. calls adds up the arguments instead of counting calls, so one call
// with 3 leaves 3 and also proves that the argument arrived.
struct Listener {
    int calls = 0;
    void OnEvent(int v) { calls += v; }
};

TEST(Callback, GuardedCallSkipsEmptyAndDeadTargets) {
    int hits = 0;
    qx::Callback<void(int)> none;
    qx::Callback<void(int)> free = [&](int v) { hits += v; };
    EXPECT_FALSE(qx::InvokeGuarded(none, 1));
    // A callable bound to no owner has nothing that can die, so it counts as alive.
    EXPECT_TRUE(free.IsAlive());
    EXPECT_TRUE(qx::InvokeGuarded(free, 2));
    EXPECT_EQ(hits, 2);

    auto listener = std::make_shared<Listener>();
    auto bound = qx::Callback<void(int)>::Bind<&Listener::OnEvent>(listener);
    auto again = qx::Callback<void(int)>::Bind<&Listener::OnEvent>(listener);
    // Two callbacks bound separately to the same object and method have equal identities; one made
    // from a lambda differs.
    EXPECT_TRUE(bound.Identity() == again.Identity());
    EXPECT_FALSE(bound.Identity() == free.Identity());
    EXPECT_TRUE(qx::InvokeGuarded(bound, 3));
    EXPECT_EQ(listener->calls, 3);
    auto identity = bound.Identity();
    // This drops the last owner, since the callbacks do not keep the listener alive. They still
    // have a target, but it is no longer alive and a guarded call answers false.
    listener.reset();
    EXPECT_TRUE(bound.HasTarget());
    EXPECT_FALSE(bound.IsAlive());
    EXPECT_FALSE(qx::InvokeGuarded(bound, 3));
    EXPECT_TRUE(identity == again.Identity());  // still comparable after the owner is gone

    auto token = std::make_shared<int>(0);
    // Here the lambda's life is tied to a token: once the token is gone the lambda is not run,
    // although it uses nothing of the token.
    qx::Callback<int()> answer(std::weak_ptr<const void>(token), [] { return 7; });
    EXPECT_EQ(qx::TryInvoke(answer), 7);
    token.reset();
    // An empty optional tells a skipped call from one that returned a value.
    EXPECT_EQ(qx::TryInvoke(answer), std::nullopt);
}

TEST(Callback, UnguardedCallOfABoundMemberWhoseObjectIsGoneThrows) {
    // Both bound forms: the object held by shared_ptr, and a raw object with its own token.
    struct Case {
        const char* name;
        std::function<qx::Callback<void(int)>(std::shared_ptr<Listener>&)> bind;
    };
    const std::vector<Case> cases = {
        {"shared object",
         [](std::shared_ptr<Listener>& l) {
             return qx::Callback<void(int)>::Bind<&Listener::OnEvent>(l);
         }},
        {"raw object with token",
         [](std::shared_ptr<Listener>& l) {
             // The raw pointer cannot tell whether its object still exists, so the listener's own
             // weak pointer serves as the token.
             return qx::Callback<void(int)>::Bind<&Listener::OnEvent>(l.get(),
                                                                      std::weak_ptr<const void>(l));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto listener = std::make_shared<Listener>();
        auto cb = c.bind(listener);
        cb(4);
        EXPECT_EQ(listener->calls, 4);
        // Destroys the listener while cb still refers to it, so the next call must notice this
        // before it touches the object.
        listener.reset();
        EXPECT_THROW(cb(1), qx::ObjectDisposedException);
    }
}

}  // namespace
