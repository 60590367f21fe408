#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/Callback.h"
#include "base/Exception.h"
#include "base/Format.h"
#include "base/OrderedMap.h"
#include "framework/CollectionPools.h"
#include "utility/QXUtilityParts.h"

namespace qx {

// A number that does not fit the type it is parsed into.
class OverflowException : public Exception {
  public:
    OverflowException();
    explicit OverflowException(std::string message, std::exception_ptr inner = nullptr)
        : Exception(std::move(message), std::move(inner)) {}
    const char* TypeName() const override { return "OverflowException"; }
};

// One type in the program's registry of types, found by name or by interface.
struct QXTypeInfo {
    std::string fullName;
    bool isPublic = true;
    std::vector<std::string> interfaces;  // full names of the implemented interfaces
    // The type's static instance getter, when it has one.
    std::function<std::shared_ptr<void>()> GetInstance;
};

// One code module of the registry and the types it registered.
struct QXAssembly {
    std::string fullName;
    std::vector<QXTypeInfo> types;
};

// The tool box every subsystem calls: emptiness tests, guarded callbacks, versions, paths, type
// look-up, random draws and debug text forms; the utility groups (ciphers, digests, archives, ...)
// under their QXUtility names. Main thread only (the generator is not guarded).
class QXUtility : public QXUtilityParts {
  public:
    // ---- emptiness and equality
    static bool IsNullOrEmpty(std::string_view text) { return text.empty(); }
    static bool IsNullOrEmpty(const std::optional<std::string>& text) {
        return !text || text->empty();
    }
    static bool IsNotEmpty(std::string_view text) { return !text.empty(); }
    static bool IsNotEmpty(const std::optional<std::string>& text) { return !IsNullOrEmpty(text); }
    // Collections: absent (a null pointer) counts as empty.
    template <class C>
    requires requires(const C& c) { c.empty(); }
    static bool IsNullOrEmpty(const C* c) { return c == nullptr || c->empty(); }
    template <class C>
    requires requires(const C& c) { c.empty(); }
    static bool IsNullOrEmpty(const std::shared_ptr<C>& c) { return c == nullptr || c->empty(); }
    template <class C>
    requires requires(const C& c) { c.empty(); }
    static bool IsNullOrEmpty(const C& c) { return c.empty(); }
    template <class C>
    static bool IsNotEmpty(const C& c) {
        return !IsNullOrEmpty(c);
    }
    // Both null or empty, or ordinally equal.
    static bool IsEquals(std::string_view a, std::string_view b) { return a == b; }
    // Null, or reports itself absent (a destroyed scene object's handle does).
    template <class P>
    static bool IsNull(const P& object) {
        return !static_cast<bool>(object);
    }

    // ---- guarded callbacks
    // Present and bound to a live target: a callback without owner counts as bound to a static
    // target that is always alive (the project's callback convention); one whose owner is gone
    // is skipped.
    template <class R, class... P>
    static bool IsValid(const Callback<R(P...)>& callback) {
        return callback.IsAlive();
    }
    template <class R, class... P, class... A>
    static void DoCallback(const Callback<R(P...)>& callback, A&&... args) {
        InvokeGuarded(callback, std::forward<A>(args)...);
    }
    // A free function is bound to no object: it is never invoked.
    template <class R, class... P>
    static bool IsValid(R (*)(P...)) {
        return false;
    }
    template <class R, class... P, class... A>
    static void DoCallback(R (*)(P...), A&&...) {}

    // ---- versions
    // Every dotted piece as a decimal 32-bit integer; a piece that is no number is a format error,
    // one that does not fit an overflow error.
    static std::vector<int32_t> getVersionNumber(std::string_view text);
    // 1, -1 or 0, position by position while both have one; extra positions are not compared.
    static int CompareVersion(std::string_view a, std::string_view b);

    // ---- paths ("/" is the directory, alternative and volume separator here)
    static std::string EncodePath(std::string_view path);
    static std::string EncodeDirectory(std::string_view path);
    static bool IsFile(std::string_view path);
    static bool IsDirectory(std::string_view path);
    // Creates the directory the path names (its parent when it does not end with "/").
    static std::string EnsureDirectory(std::string_view path);
    static std::string CombinePath(std::string_view p1, std::string_view p2);
    static std::string CombinePath(std::string_view p1, std::string_view p2, std::string_view p3);
    static std::string GetFileExtension(std::string_view path);
    // Null (nullopt) for a null, empty or white-space path.
    static std::optional<std::string> GetFileName(std::string_view path);
    static std::string GetFileNameWithoutExtension(std::string_view path);
    static std::string FindFolderParent(std::string_view folder1, std::string_view folder2);

    // ---- type look-up over the registry
    static void RegisterType(std::string_view module, QXTypeInfo type);
    static const std::vector<QXAssembly>& Assemblies();
    static const QXAssembly* GetAssembly(std::string_view name);
    static std::vector<const QXTypeInfo*> GetPublicTypes(std::string_view name = {});
    static std::vector<const QXTypeInfo*> GetInterfaceTypes(std::string_view interfaceName,
                                                            std::string_view name = {});
    static const QXTypeInfo* GetRefType(std::string_view className);

    // ---- random
    static int GetRand(int min, int max);
    static float GetRandFloat(float min, float max);
    template <class T>
    static T GetRand(const std::vector<T>* list) {
        if (IsNullOrEmpty(list)) return T{};
        if (list->size() == 1) return list->front();
        return (*list)[static_cast<std::size_t>(GetRand(0, static_cast<int>(list->size()) - 1))];
    }
    template <class T>
    static T GetRand(const std::vector<T>& list) {
        return GetRand(&list);
    }
    // Swaps each position but the last with a position drawn over the whole list.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        const int n = static_cast<int>(list.size());
        if (n < 2) return;
        for (int i = 0; i < n - 1; ++i) {
            const int j = GetRand(0, n - 1);
            std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        }
    }
    static std::string GetRandString(int min, int max, bool containsNumeric);
    // Reseeds the shared generator (the run seeds it from the clock).
    static void SeedRandom(uint32_t seed);

    // ---- text forms
    static constexpr char C_ToString_C1 = '[';
    static constexpr char C_ToString_C2 = ']';
    static constexpr const char* S_ToString_S1 = "{0},";
    static constexpr const char* S_ToString_S2 = "({0},{1}) ";
    template <class T>
    static std::string ToString(const std::vector<T>& list) {
        return Bracketed([&](std::string& out) {
            for (const auto& e : list) out += Format(S_ToString_S1, TextOf(e));
        });
    }
    template <class T, std::size_t N>
    static std::string ToString(const std::array<T, N>& array) {
        return Bracketed([&](std::string& out) {
            for (const auto& e : array) out += Format(S_ToString_S1, TextOf(e));
        });
    }
    template <class K, class V, class H, class E>
    static std::string ToString(const OrderedMap<K, V, H, E>& dictionary) {
        return Bracketed([&](std::string& out) {
            for (const auto& [k, v] : dictionary)
                out += Format(S_ToString_S2, TextOf(k), TextOf(v));
        });
    }
    // The exception chain: "#n: message" CR LF stack trace, data entries, then the inner ones.
    static std::string ToString(const std::exception& exception,
                                std::string_view lastStackTrace = {}, int exCount = 1);
    static std::string ToString(const std::exception_ptr& exception,
                                std::string_view lastStackTrace = {}, int exCount = 1);
    static std::string ToHexString(const uint8_t* bytes, std::size_t size);
    static std::string ToHexString(const std::vector<uint8_t>& bytes) {
        return ToHexString(bytes.data(), bytes.size());
    }
    // A new map with the same entries in ascending key order by the comparer; empty maps come back.
    template <class K, class V, class H, class E, class Less>
    static OrderedMap<K, V, H, E> SortDictionary(const OrderedMap<K, V, H, E>& dictionary,
                                                 Less less) {
        if (dictionary.empty()) return dictionary;
        std::vector<const typename OrderedMap<K, V, H, E>::value_type*> entries;
        for (const auto& e : dictionary) entries.push_back(&e);
        std::stable_sort(entries.begin(), entries.end(),
                         [&](auto* a, auto* b) { return less(a->first, b->first); });
        OrderedMap<K, V, H, E> sorted;
        for (auto* e : entries) sorted.insert(*e);
        return sorted;
    }

    static constexpr const char* CS_LetterNumeric = "abcdefghijklmnopqrstuvwxyz0123456789";

  private:
    // "[" + the entries + "]", the entries' last separator dropped; built in a pooled builder.
    template <class Fill>
    static std::string Bracketed(Fill fill) {
        auto builder = QXPoolAnything::GetStringBuilder();
        builder->push_back(C_ToString_C1);
        fill(*builder);
        if (builder->size() > 1) builder->pop_back();
        builder->push_back(C_ToString_C2);
        std::string out = *builder;
        QXPoolAnything::Release(std::move(builder));
        return out;
    }
    // A null element prints as nothing.
    template <class T>
    static FormatArg TextOf(const T& value) {
        if constexpr (
            requires { value == nullptr; } && requires { *value; }) {
            if (value == nullptr) return FormatArg();
            return FormatArg(*value);
        } else {
            return FormatArg(value);
        }
    }
};

}  // namespace qx
