/*
 * Exercises the service registry, the arithmetic that packs a resource type and a base id into one
 * number, and the container helpers that clear and clone. The registry test works on the
 * process-wide instance, so it expects an empty slot first and releases the singletons at its end.
 * The other two tests use only local values and share nothing.
 */
#include <gtest/gtest.h>

#include "framework/CommExtension.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/QXSingletonHelper.h"

namespace qx {
namespace {

struct IConstLike : IService {
    virtual int Value() const = 0;
};
struct ConstA : IConstLike {
    int Value() const override { return 1; }
};
struct ConstB : IConstLike {
    int Value() const override { return 2; }
};
// A service, but not an IConstLike, so an object of this type stored under that interface cannot
// be handed out as one.
struct Other : IService {};

TEST(QXServicesTest, RegistReplacesAndReleaseEmpties) {
    auto& services = QXServices::Instance();
    EXPECT_EQ(services.GetService<IConstLike>(), nullptr);
    services.Regist<IConstLike>(std::make_shared<ConstA>());
    // Same interface as the line before: the later registration takes the slot, so Value() gives 2
    // and not 1.
    services.Regist<IConstLike>(std::make_shared<ConstB>());
    ASSERT_NE(services.GetService<IConstLike>(), nullptr);
    EXPECT_EQ(services.GetService<IConstLike>()->Value(), 2);
    // A stored object of the wrong kind is a programming error.
    services.Regist<IConstLike>(std::make_shared<Other>());
    EXPECT_THROW(services.GetService<IConstLike>(), InvalidOperationException);

    QXSingletonHelper::Release();
    // Ask this before the next line, because Instance() builds a new registry and HasInstance()
    // would then be true.
    EXPECT_FALSE(QXServices::HasInstance());
    EXPECT_EQ(QXServices::Instance().GetService<IConstLike>(), nullptr);
}

TEST(QXLOpTest, CombinesAndSplitsResourceIds) {
    // The type is the multiplier and the base id the remainder: type 16 with base 50101 gives 16 *
    // RID_BASE + 50101.
    EXPECT_EQ(QXLOp::GetResId(50101, QXLResType::TemplateUIComponent),
              16 * QXLOp::RID_BASE + 50101);
    EXPECT_EQ(QXLOp::GetResType(QXLOp::GetResId(50101, QXLResType::TemplateUIComponent)),
              QXLResType::TemplateUIComponent);
    EXPECT_EQ(QXLOp::GetBaseId(QXLOp::GetResId(50101, QXLResType::TemplateUIComponent)), 50101);
    EXPECT_EQ(QXLOp::GetResId(0, QXLResType::None), 0);
    // 2147483647 is the largest int32_t. It comes back whole only if RID_BASE is greater than it;
    // otherwise part of the id would spill into the type.
    for (int32_t id : {0, 1, 2147483647}) {
        auto rid = QXLOp::GetResId(id, QXLResType::DepAsset);
        EXPECT_EQ(QXLOp::GetBaseId(rid), id);
        EXPECT_EQ(QXLOp::GetResType(rid), QXLResType::DepAsset);
    }
    // Negative ids do not come back: truncating division splits them into the type below.
    auto negative = QXLOp::GetResId(-5, QXLResType::TemplateUIScene);
    // 15 * RID_BASE - 5 lies just under the multiple for 15, so dividing by RID_BASE and dropping
    // the fraction gives 14.
    EXPECT_EQ(negative, 15 * QXLOp::RID_BASE - 5);
    EXPECT_EQ(static_cast<int>(QXLOp::GetResType(negative)), 14);
    // Types beyond 92 would overflow: refused instead.
    EXPECT_NO_THROW(QXLOp::GetResId(2147483647, static_cast<QXLResType>(92)));
    // The type is refused on both sides of zero, even with base id 0.
    EXPECT_THROW(QXLOp::GetResId(0, static_cast<QXLResType>(93)), ArgumentOutOfRangeException);
    EXPECT_THROW(QXLOp::GetResId(0, static_cast<QXLResType>(-93)), ArgumentOutOfRangeException);
}

TEST(CommExtensionTest, ClearSafeAndShallowClones) {
    EXPECT_EQ(CommExtension::ClearSafe(static_cast<std::vector<int>*>(nullptr)), nullptr);
    auto shared = std::make_shared<int>(7);
    std::vector<std::shared_ptr<int>> list{shared};
    auto copy = CommExtension::Clone(list);
    copy.push_back(nullptr);
    EXPECT_EQ(list.size(), 1u);
    // The clone has its own slots but the same pointees: adding to it leaves the list at one
    // element, while both still point at the same int.
    EXPECT_EQ(copy[0], shared);
    CommExtension::ClearSafe(&list);
    EXPECT_TRUE(list.empty());

    struct NoCase {
        std::size_t operator()(const std::string& s) const {
            std::string l;
            // The cast to unsigned char is needed because std::tolower is undefined for negative
            // values other than EOF. The hash must fold case just as NoCaseEq does, or equal keys
            // could get different hashes and be missed.
            for (char c : s) l += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return std::hash<std::string>()(l);
        }
    };
    struct NoCaseEq {
        bool operator()(const std::string& a, const std::string& b) const {
            // Sizes are compared first, since this form of std::equal reads as many characters
            // from b as a has.
            return a.size() == b.size() &&
                   std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                       return std::tolower(static_cast<unsigned char>(x)) ==
                              std::tolower(static_cast<unsigned char>(y));
                   });
        }
    };
    OrderedMap<std::string, int, NoCase, NoCaseEq> dict;
    dict.insert_or_assign("b", 2);
    dict.insert_or_assign("A", 1);
    EXPECT_TRUE(dict.contains("a"));
    auto clone = CommExtension::Clone(dict);
    EXPECT_FALSE(clone.contains("a"));  // default comparison
    // "b" was inserted first and still leads, so the clone keeps insertion order and does not
    // sort.
    EXPECT_EQ(clone.begin()->first, "b");
    clone.insert_or_assign("c", 3);
    EXPECT_EQ(dict.size(), 2u);
}

}  // namespace
}  // namespace qx
