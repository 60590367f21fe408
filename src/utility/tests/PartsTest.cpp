/*
 * Calls one member of each group through a single alias, so a group that stops being reachable
 * from QXUtility breaks the build or a check.
 */
#include <gtest/gtest.h>

#include "utility/QXUtility.h"

namespace qx {
namespace {

// The groups as the callers name them.
using Front = QXUtility;

TEST(QXUtilityParts, GroupsAreReachableThroughOneFront) {
    // These are hex digits 9 to 12 of the MD5 of "abc", in upper case.
    EXPECT_EQ(Front::GetMD5_4("abc"), "3CD2");
    EXPECT_EQ(Front::Security::Hash::Get(std::string("abc")),
              "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Front::DesDecrypt(Front::DesEncrypt("t", "keytext1"), "keytext1"), "t");
    EXPECT_TRUE(Front::Regex::IsIPv4("10.0.0.1"));
    EXPECT_STREQ(Front::LZMA::Header, "QX_LZMA_START");
}

}  // namespace
}  // namespace qx
