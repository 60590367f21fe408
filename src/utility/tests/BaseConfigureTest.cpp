/*
 * Checks the enciphered settings text, a row of name=value entries separated by '#', from writing
 * through reading to the merged values. The first two tests work on strings alone. The fixture
 * tests store the text as an asset in a temporary folder and ask the accessors, which hold what
 * they have read until Reset, so the order of storing, asking and resetting matters.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/Application.h"
#include "utility/QXBaseConfigure.h"
#include "utility/QXCiphers.h"

namespace qx::utility {
namespace {

using test::TempDir;

// Uses a literal key instead of DESKey(), so the reader accepts these texts only while the setting
// holds the same key.
std::string Encipher(const std::string& plain) {
    return Ciphers::DesEncrypt(plain, "keystone-plain-setup-text");
}

TEST(BaseConfigure, WriterAndReaderAgree) {
    const auto none =
        BaseConfigure::ReadConfig(BaseConfigure::CreateBaseConfigure(false, "", "", "", ""));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->IsObfuscate);
    EXPECT_EQ(none->EncryKey, std::nullopt);
    EXPECT_EQ(none->BaseLanguage, std::nullopt);
    EXPECT_EQ(none->ClientRealVersion, std::nullopt);
    EXPECT_EQ(none->SvnVersionCode, std::nullopt);
    // Empty arguments are written as the word "empty", which the reader turns back into a missing
    // value.
    EXPECT_EQ(Ciphers::DesDecrypt(BaseConfigure::CreateBaseConfigure(false, "", "", "", ""),
                                  BaseConfigure::DESKey()),
              "etf=False#lang=empty#crv=empty#svc=empty#ycr=empty");

    for (int i = 0; i < 20; ++i) {  // filler entries vary with the clock
        const std::string text =
            BaseConfigure::CreateBaseConfigure(true, "bundle-key", "en", "1.4.2", "88");
        const std::string plain = *Ciphers::DesDecrypt(text, BaseConfigure::DESKey());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The filler entries follow the key and are left unchecked, apart from the rule that
        // no separator ends the text.
        EXPECT_EQ(plain.rfind("etf=True#lang=en#crv=1.4.2#svc=88#ycr=bundle-key#", 0), 0u) << plain;
        EXPECT_NE(plain.back(), '#');
        const auto all = BaseConfigure::ReadConfig(text);
        ASSERT_TRUE(all) << plain;
        EXPECT_TRUE(all->IsObfuscate);
        EXPECT_EQ(all->EncryKey, "bundle-key");
        EXPECT_EQ(all->BaseLanguage, "en");
        EXPECT_EQ(all->ClientRealVersion, "1.4.2");
        EXPECT_EQ(all->SvnVersionCode, "88");
    }
}

// The flag has to be a boolean in either spelling of its case; "yes" rejects the whole text. A
// value ends at the next '=', so "a=b=c" gives "a". A bare "ycr" rejects the text, while the
// unknown bare entry "other" is passed over.
TEST(BaseConfigure, ReaderRules) {
    struct Case {
        const char* plain;
        bool parses;
        std::optional<std::string> key, version, code, language;
    } cases[] = {
        {"etf=True#lang=empty#crv=1.2.3#svc=17#ycr=abc", true, "abc", "1.2.3", "17", std::nullopt},
        {"etf=yes#ycr=abc", false, {}, {}, {}, {}},
        {"etf=false#ycr=a=b=c#other#x=y", true, "a", std::nullopt, std::nullopt, std::nullopt},
        {"etf=False#ycr", false, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        const auto d = BaseConfigure::ReadConfig(Encipher(c.plain));
        ASSERT_EQ(d.has_value(), c.parses) << c.plain;
        if (!d) continue;
        EXPECT_EQ(d->EncryKey, c.key) << c.plain;
        EXPECT_EQ(d->ClientRealVersion, c.version) << c.plain;
        EXPECT_EQ(d->SvnVersionCode, c.code) << c.plain;
        EXPECT_EQ(d->BaseLanguage, c.language) << c.plain;
    }
    EXPECT_FALSE(BaseConfigure::ReadConfig(""));
    EXPECT_FALSE(BaseConfigure::ReadConfig("not a cipher text"));
}

// GoogleTest builds a new fixture object for each test, so every test gets its own folder and sets
// the assets path to it before its body runs.
class BaseConfigureAsset : public ::testing::Test {
  protected:
    void SetUp() override { engine::Application::SetAssetsPath(dir_.Path()); }
    void Store(const std::string& plain) {
        test::WriteText(dir_ / "BaseConfigure.txt", Encipher(plain));
    }
    TempDir dir_;
};

TEST_F(BaseConfigureAsset, ReadOnceThenMergedAfterReset) {
    Store("etf=True#lang=zh#crv=1.0.0#svc=17#ycr=first");
    EXPECT_EQ(BaseConfigure::EncryKey(), "first");
    EXPECT_EQ(BaseConfigure::SvnVersionCode(), "17");
    EXPECT_TRUE(BaseConfigure::IsObfuscate());

    Store("etf=True#lang=zh#crv=2.0.0#svc=16#ycr=second");
    EXPECT_EQ(BaseConfigure::SvnVersionCode(), "17");  // not read again before a reset
    BaseConfigure::Reset();
    EXPECT_EQ(BaseConfigure::SvnVersionCode(), "17");  // a lower code does not lower it
    EXPECT_EQ(BaseConfigure::EncryKey(), "first");     // a held key is not replaced
    EXPECT_EQ(BaseConfigure::ClientRealVersion(), "1.0.0");

    // A higher code is taken over: 18 replaces the held 17, where 16 did not.
    Store("etf=True#lang=zh#crv=2.0.0#svc=18#ycr=second");
    BaseConfigure::Reset();
    EXPECT_EQ(BaseConfigure::SvnVersionCode(), "18");
}

TEST_F(BaseConfigureAsset, NonNumericHeldCodeStaysAndMissingAssetGivesNothing) {
    EXPECT_EQ(BaseConfigure::EncryKey(), std::nullopt);  // no asset at all
    EXPECT_FALSE(BaseConfigure::IsObfuscate());
    // Puts a code that is no number in place before the asset is read, so the 99 read after Reset
    // meets a held value it does not replace.
    BaseConfigure::ReadText(Encipher("etf=False#svc=beta#ycr=k"));
    Store("etf=False#svc=99#ycr=k");
    BaseConfigure::Reset();
    EXPECT_EQ(BaseConfigure::SvnVersionCode(), "beta");
}

TEST_F(BaseConfigureAsset, KeyIsASetting) {
    // DESKey() gives access to the setting itself. It is changed before the first question,
    // because the values read then are held until a reset.
    BaseConfigure::DESKey() = "another-key-text";
    test::WriteText(dir_ / "BaseConfigure.txt",
                    Ciphers::DesEncrypt("etf=False#ycr=custom", "another-key-text"));
    EXPECT_EQ(BaseConfigure::EncryKey(), "custom");
}

}  // namespace
}  // namespace qx::utility
