/*
 * Checks the ciphers against the openssl command line, and by round trips and expected failures.
 * OpenSsl() passes input through files in the test's temporary folder and returns the tool's raw
 * bytes; Hex() writes keys and vectors the way the tool's options take them, and Base64 brings its
 * output into the form the library returns. The tool has to offer the legacy provider for single
 * DES and RC4. The failure tests pin how the calls report trouble, which differs between them: an
 * empty string, an empty optional, false, a result flag or an exception.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <sstream>

#include "TestSupport.h"
#include "base/Exception.h"
#include "base/Utf16.h"
#include "testing/LogCapture.h"
#include "utility/Base64.h"
#include "utility/QXCiphers.h"

namespace qx::utility {
namespace {

using qx::testing::LogCapture;
using test::TempDir;

std::string Hex(const std::string& bytes) {
    static const char* d = "0123456789abcdef";
    std::string s;
    // The unsigned type matters: where char is signed, a byte such as 0xE9 would be negative and
    // its shift would index before the table. Here it gives "e9".
    for (unsigned char c : bytes) {
        s += d[c >> 4];
        s += d[c & 15];
    }
    return s;
}

// Runs the openssl command line over input; answers its output bytes.
std::string OpenSsl(const TempDir& dir, const std::string& args, const std::string& input) {
    test::WriteText(dir / "in.bin", input);
    // The slash binds tighter than the plus, so each path is complete before it joins the command.
    // The tool's error output goes to a file that is shown if the run fails.
    const std::string cmd = "openssl " + args + " -in " + dir / "in.bin" + " -out " +
                            dir / "out.bin" + " 2>" + dir / "err.txt";
    EXPECT_EQ(test::Run(cmd), 0) << cmd << "\n" << test::ReadText(dir / "err.txt");
    return test::ReadText(dir / "out.bin");
}

// The vectors the tool is given, as hex: 8 bytes for DES, 16 for AES. The library calls compared
// with them take no vector argument, so these must equal the ones it uses by itself.
const std::string kDesIv = "5e1fa09c3b7d2648";
const std::string kAesIv = Hex("Tqplvrnx8Gkwzb2!");

TEST(Ciphers, SingleDesMatchesOpenSsl) {
    TempDir dir;
    const char* texts[] = {"", "1234567", "12345678", "a longer text with ünïcödé"};
    for (const char* t : texts) {
        const std::string expected = OpenSsl(dir,
                                             "enc -des-cbc -provider legacy -provider default -K " +
                                                 Hex("keytext1") + " -iv " + kDesIv,
                                             t);
        // Only the first eight characters of the key count: this longer key gives the same result
        // as "keytext1".
        const std::string hex = Ciphers::DesEncryptX2(t, "keytext1-and-more");
        EXPECT_EQ(hex, Hex(expected)) << t;
        // Padding adds 1 to 8 bytes, so 7 bytes fill one block (16 hex digits) and 8 bytes need
        // two (32). The length is in bytes, where an accented letter counts as two.
        EXPECT_EQ(hex.size(), (std::strlen(t) / 8 + 1) * 16) << t;
        EXPECT_EQ(Ciphers::DesEncrypt(t, "keytext1"), base64::Encode(expected)) << t;
        EXPECT_EQ(Ciphers::DesDecryptX2(hex, "keytext1"), t);
        EXPECT_EQ(Ciphers::DesDecrypt(base64::Encode(expected), "keytext1"), t);
    }
}

TEST(Ciphers, SingleDesFailuresAreNotResults) {
    const std::string cipher = Ciphers::DesEncrypt("secret text", "keytext1");
    // CBC carries no check of the key, so a wrong one shows only in what it deciphers to,
    // typically as bad padding. The fixed text and keys make the outcome the same on every run.
    EXPECT_EQ(Ciphers::DesDecrypt(cipher, "otherkey"), std::nullopt);
    // An empty string cannot be mistaken for a cipher text, since even an empty input enciphers to
    // a whole block.
    EXPECT_EQ(Ciphers::DesEncrypt("x", "7-chars"), "");
    EXPECT_EQ(Ciphers::DesEncryptX2("x", "7-chars"), "");
    EXPECT_EQ(Ciphers::DesEncrypt("x", "\x01\x01\x01\x01\x01\x01\x01\x01"), "");  // weak key
    EXPECT_EQ(Ciphers::DesEncrypt("x", "ké12345678"), "");                        // not ASCII
    EXPECT_EQ(Ciphers::DesDecryptX2("zz", "keytext1"), std::nullopt);
    EXPECT_EQ(Ciphers::DesDecrypt("not base64!", "keytext1"), std::nullopt);
}

// A text whose DES hex form holds `pair` as one byte, with that hex form and the byte's offset.
struct CipherWithByte {
    std::string text, hex;
    size_t at = 0;
};
// Tries "t0", "t1" and so on until the pair turns up. The offset moves in steps of two, so digits
// that straddle two bytes do not match: in "a06f" the "06" is passed over. With a fixed key the
// same text is found on each run. If none is found, the failure is recorded and the empty hex form
// tells the caller.
CipherWithByte FindCipherWithByte(const std::string& pair) {
    for (int i = 0; i < 100000; ++i) {
        CipherWithByte c{"t" + std::to_string(i), {}, 0};
        c.hex = Ciphers::DesEncryptX2(c.text, "keytext1");
        for (c.at = 0; c.at + 1 < c.hex.size(); c.at += 2)
            if (c.hex.compare(c.at, 2, pair) == 0) return c;
    }
    ADD_FAILURE() << "no cipher holds " << pair;
    return {};
}

// Several of the refused spellings mean the same number to a lenient parser such as strtol: " 6"
// and "+6" are 6, and -1 cut to a byte is ff. Had they been accepted, the text would decipher
// correctly, so an empty result shows that the digits themselves were refused.
TEST(Ciphers, DesHexFormTakesExactlyTwoHexDigitsPerByte) {
    struct Case {
        const char* byte;      // the pair as written by the cipher
        const char* spelling;  // how the input spells it instead
        bool accepted;
    } cases[] = {
        {"06", " 6", false}, {"06", "\t6", false}, {"06", "+6", false}, {"06", "6 ", false},
        {"ff", "-1", false}, {"06", "0x", false},  {"ff", "FF", true},  {"ff", "fF", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.byte) + " as '" + c.spelling + "'");
        const CipherWithByte found = FindCipherWithByte(c.byte);
        ASSERT_FALSE(found.hex.empty());
        std::string input = found.hex;
        input.replace(found.at, 2, c.spelling);
        const auto plain = Ciphers::DesDecryptX2(input, "keytext1");
        if (c.accepted)
            EXPECT_EQ(plain, found.text);
        else
            EXPECT_EQ(plain, std::nullopt);
    }
    // An odd last character is not part of any byte.
    const CipherWithByte any = FindCipherWithByte("06");
    EXPECT_EQ(Ciphers::DesDecryptX2(any.hex + "x", "keytext1"), any.text);
}

TEST(Ciphers, DesFilesRoundTripAndReportFailure) {
    TempDir dir;
    for (size_t size : {0u, 100u, 257u, 4096u}) {
        const auto plain = test::RandomBytes(size, static_cast<uint32_t>(size));
        test::WriteBytes(dir / "plain", plain);
        ASSERT_TRUE(Ciphers::DesEncryptFile(dir / "plain", dir / "cipher", "keytext1"));
        // Here the tool works the other way round and deciphers the library's file, so the file
        // must hold the raw cipher bytes and not a text form.
        const std::string viaTool =
            OpenSsl(dir,
                    "enc -d -des-cbc -provider legacy -provider default -K " + Hex("keytext1") +
                        " -iv " + kDesIv,
                    test::ReadText(dir / "cipher"));
        EXPECT_EQ(viaTool, std::string(plain.begin(), plain.end()));
        ASSERT_TRUE(Ciphers::DesDecryptFile(dir / "cipher", dir / "back", "keytext1"));
        EXPECT_EQ(test::ReadBytes(dir / "back"), plain);
    }
    EXPECT_FALSE(Ciphers::DesEncryptFile(dir / "missing", dir / "out", "keytext1"));
    // Uses the cipher file left by the last pass of the loop, so the failure comes from the key
    // and not from a missing file.
    EXPECT_FALSE(Ciphers::DesDecryptFile(dir / "cipher", dir / "out", "wrongkey"));
    EXPECT_FALSE(Ciphers::DesEncryptFile(dir / "plain", dir / "out", "short"));
}

// The key length chooses the variant: 16 characters give two-key and 24 give three-key triple DES.
// Unlike the single DES calls, these take the vector from the caller and throw on a bad key.
TEST(Ciphers, TripleDesMatchesOpenSsl) {
    TempDir dir;
    struct Case {
        const char* key;
        const char* mode;
    } cases[] = {{"0123456789abcdef", "-des-ede-cbc"},
                 {"0123456789abcdefghijklmn", "-des-ede3-cbc"}};
    for (const auto& c : cases) {
        const std::string expected = OpenSsl(
            dir, std::string("enc ") + c.mode + " -K " + Hex(c.key) + " -iv " + Hex("vector08"),
            "triple text");
        EXPECT_EQ(Ciphers::DESEncrypt("triple text", c.key, "vector08"), base64::Encode(expected));
        EXPECT_EQ(Ciphers::DESDecrypst(base64::Encode(expected), c.key, "vector08"), "triple text");
    }
    EXPECT_THROW(Ciphers::DESEncrypt("x", "short", "vector08"), CryptographicException);
    EXPECT_THROW(Ciphers::DESEncrypt("x", "aaaaaaaaaaaaaaaa", "vector08"),
                 CryptographicException);  // weak: K1 = K2
}

TEST(Ciphers, AesMatchesOpenSslAndDerivesKeys) {
    TempDir dir;
    // A short key is filled with spaces to the 32 bytes of AES-256: 5 characters and 27 spaces.
    const std::string padded5 = "abcde" + std::string(27, ' ');
    const std::string cbc =
        OpenSsl(dir, "enc -aes-256-cbc -K " + Hex(padded5) + " -iv " + kAesIv, "aes text");
    EXPECT_EQ(Ciphers::AES_Encrypt("aes text", "abcde"), base64::Encode(cbc));
    EXPECT_EQ(Ciphers::AES_Decrypt(base64::Encode(cbc), "abcde"), "aes text");

    // The same filling applies to the key used when the caller passes none: 8 characters and 24
    // spaces.
    const std::string defaultKey = "!%rup904" + std::string(24, ' ');
    const std::string cbcDefault =
        OpenSsl(dir, "enc -aes-256-cbc -K " + Hex(defaultKey) + " -iv " + kAesIv, "x");
    EXPECT_EQ(Ciphers::AES_Encrypt("x"), base64::Encode(cbcDefault));

    const std::string ecb = OpenSsl(dir, "enc -aes-256-ecb -K " + Hex(padded5), "ecb text");
    // ECB uses no vector, and its calls return a struct with a flag, so success does not have to
    // be read from the text.
    const auto enc = Ciphers::AESEncryptECB("ecb text", "abcde");
    EXPECT_TRUE(enc.ok);
    EXPECT_EQ(enc.text, base64::Encode(ecb));
    const auto dec = Ciphers::AESDecryptECB(enc.text, "abcde");
    EXPECT_TRUE(dec.ok);
    EXPECT_EQ(dec.text, "ecb text");

    // A longer key is cut: of 40 characters the first 32 count.
    const std::string long40(40, 'k');
    EXPECT_EQ(Ciphers::AES_Encrypt("t", long40), Ciphers::AES_Encrypt("t", std::string(32, 'k')));
    EXPECT_EQ(Ciphers::AesKey("abcde", true), std::vector<uint8_t>(padded5.begin(), padded5.end()));
}

TEST(Ciphers, AesFailuresAreToldApart) {
    // This call answers a failure with an empty string, which by itself does not say what went
    // wrong; the ECB call below adds a flag and an error text.
    EXPECT_EQ(Ciphers::AES_Decrypt("%%%not base64%%%", "abcde"), "");
    const auto ecb = Ciphers::AESDecryptECB("%%%not base64%%%", "abcde");
    EXPECT_FALSE(ecb.ok);
    EXPECT_FALSE(ecb.error.empty());
    EXPECT_TRUE(ecb.text.empty());
    EXPECT_FALSE(Ciphers::AESDecryptECB(Ciphers::AESEncryptECB("x", "key-one").text, "key-two").ok);
}

TEST(Ciphers, AnUnclosedWriteStreamThatCannotFinishLogsTheFailure) {
    std::ostringstream target;
    auto stream = Ciphers::AES_EncryptStrream(target, "key");
    // Nine bytes do not fill a 16-byte block, so the cipher cannot produce its last block until
    // the stream is finished.
    stream->Stream() << "some text";
    target.setstate(std::ios::badbit);  // the final block has nowhere to go
    LogCapture logs;
    // Destroying the stream makes it write the final block. The capture has to exist before this,
    // and the failure arrives as a log entry, not as an exception.
    stream.reset();
    EXPECT_TRUE(logs.Contains("Could not write the cipher stream's target."));
}

TEST(Ciphers, AesFilesRoundTripAtBlockBoundaries) {
    TempDir dir;
    // The sizes cover an empty file, one byte less than a block, whole blocks (1024 and 3072,
    // where padding adds a full block) and a tail of 8 bytes (5000 is 312 blocks and 8).
    for (size_t size : {0u, 15u, 1024u, 1024u * 3, 5000u}) {
        const auto plain = test::RandomBytes(size, static_cast<uint32_t>(size) + 3);
        test::WriteBytes(dir / "plain", plain);
        ASSERT_TRUE(Ciphers::AES_EncryptFile(dir / "plain", dir / "cipher")) << size;
        // The file calls take no key argument. Their built-in key differs from the one AES_Encrypt
        // falls back on, but is filled to 32 bytes in the same way: 13 characters and 19 spaces.
        const std::string fileKey = "pelmarokvista" + std::string(19, ' ');
        EXPECT_EQ(OpenSsl(dir, "enc -d -aes-256-cbc -K " + Hex(fileKey) + " -iv " + kAesIv,
                          test::ReadText(dir / "cipher")),
                  std::string(plain.begin(), plain.end()));
        ASSERT_TRUE(Ciphers::AES_DecryptFile(dir / "cipher", dir / "back")) << size;
        EXPECT_EQ(test::ReadBytes(dir / "back"), plain) << size;
    }
    // These 32 characters make two whole blocks, so the length alone gives no reason to refuse
    // them.
    test::WriteText(dir / "garbage", "this is not a cipher text at all");
    EXPECT_FALSE(Ciphers::AES_DecryptFile(dir / "garbage", dir / "back"));
    EXPECT_FALSE(Ciphers::AES_EncryptFile(dir / "missing", dir / "back"));
}

TEST(Ciphers, BuiltInKeysAreSettings) {
    const std::string before = Ciphers::AES_Encrypt("x");
    // The setting is read on each call, not just once: after this assignment the call without a
    // key matches one that passes the new key.
    Ciphers::Settings().defaultAesKey = "another key";
    EXPECT_EQ(Ciphers::AES_Encrypt("x"), Ciphers::AES_Encrypt("x", "another key"));
    EXPECT_NE(Ciphers::AES_Encrypt("x"), before);
    Ciphers::Settings().desVector = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(Ciphers::DesDecrypt(Ciphers::DesEncrypt("v", "keytext1"), "keytext1"), "v");
}

// Builds the XML key form from the openssl tool's text dump of a PEM key.
std::string XmlFromOpenSslText(const std::string& dump, bool withPrivate) {
    // Reads one number of the dump: finds its label, then collects the indented lines below it, up
    // to the first line that does not begin with a space. Colons and blanks are dropped and the
    // hex digits joined in pairs. Leading zero bytes, which the dump adds when the top bit is set,
    // are removed, but one byte always stays.
    auto number = [&](const std::string& label) {
        const size_t at = dump.find(label + ":");
        EXPECT_NE(at, std::string::npos) << label;
        std::string bytes;
        for (size_t i = dump.find('\n', at) + 1; i < dump.size() && dump[i] == ' ';) {
            const size_t end = dump.find('\n', i);
            std::string line = dump.substr(i, end - i);
            std::string hex;
            for (char c : line)
                if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
            for (size_t k = 0; k + 1 < hex.size(); k += 2)
                bytes += static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
            i = end + 1;
        }
        while (bytes.size() > 1 && bytes[0] == 0) bytes.erase(0, 1);
        return base64::Encode(bytes);
    };
    std::smatch m;
    // The public exponent is printed as a decimal number on the label's own line, so the lambda
    // above cannot read it.
    std::regex_search(dump, m, std::regex("publicExponent: (\\d+)"));
    unsigned long e = std::stoul(m[1]);
    std::string eb;
    // Takes the lowest byte first and inserts it in front, which gives the highest byte first:
    // 65537 becomes 01 00 01.
    while (e) {
        eb.insert(eb.begin(), static_cast<char>(e & 0xFF));
        e >>= 8;
    }
    std::string xml = "<RSAKeyValue><Modulus>" + number("modulus") + "</Modulus><Exponent>" +
                      base64::Encode(eb) + "</Exponent>";
    // The private form adds the primes and the values derived from them, which the tool prints
    // under other names: exponent1 and exponent2 are DP and DQ, and coefficient is InverseQ.
    if (withPrivate)
        xml += "<P>" + number("prime1") + "</P><Q>" + number("prime2") + "</Q><DP>" +
               number("exponent1") + "</DP><DQ>" + number("exponent2") + "</DQ><InverseQ>" +
               number("coefficient") + "</InverseQ><D>" + number("privateExponent") + "</D>";
    return xml + "</RSAKeyValue>";
}

TEST(Ciphers, RsaInteroperatesWithOpenSsl) {
    TempDir dir;
    // The preparing steps use ASSERT because each later one reads a file made by an earlier one.
    ASSERT_EQ(test::Run("openssl genrsa -out " + dir / "key.pem" + " 1024 2>/dev/null"), 0);
    ASSERT_EQ(test::Run("openssl rsa -in " + dir / "key.pem" + " -pubout -out " + dir / "pub.pem" +
                        " 2>/dev/null"),
              0);
    ASSERT_EQ(test::Run("openssl rsa -in " + dir / "key.pem" + " -text -noout > " +
                        dir / "dump.txt" + " 2>/dev/null"),
              0);
    const std::string dump = test::ReadText(dir / "dump.txt");
    const std::string pubXml = XmlFromOpenSslText(dump, false),
                      privXml = XmlFromOpenSslText(dump, true);

    const auto cipher = Ciphers::EncryptByRSA("héllo", pubXml);
    ASSERT_TRUE(cipher);
    const auto raw = base64::Decode(*cipher);
    test::WriteBytes(dir / "c.bin", raw);
    ASSERT_EQ(test::Run("openssl pkeyutl -decrypt -inkey " + dir / "key.pem" +
                        " -pkeyopt rsa_padding_mode:pkcs1 -in " + dir / "c.bin" + " -out " +
                        dir / "p.bin"),
              0);
    // The library enciphers the text as UTF-16 with the low byte first, so five letters make ten
    // bytes. The explicit length is needed because the literal contains zero bytes and would
    // otherwise end after the "h".
    EXPECT_EQ(test::ReadText(dir / "p.bin"), std::string("h\0\xE9\0l\0l\0o\0", 10));

    // The opposite direction: the tool enciphers two UTF-16 letters with the public key and the
    // library deciphers them with the private XML.
    test::WriteText(dir / "p2.bin", std::string("o\0k\0", 4));
    ASSERT_EQ(test::Run("openssl pkeyutl -encrypt -pubin -inkey " + dir / "pub.pem" + " -in " +
                        dir / "p2.bin" + " -out " + dir / "c2.bin"),
              0);
    EXPECT_EQ(Ciphers::DecryptByRSA(base64::Encode(test::ReadText(dir / "c2.bin")), privXml), "ok");
    // The public form lacks the private numbers, so deciphering with it gives no value.
    EXPECT_EQ(Ciphers::DecryptByRSA(*cipher, pubXml), std::nullopt);
    EXPECT_EQ(Ciphers::EncryptByRSA("x", "<nope/>"), std::nullopt);
}

TEST(Ciphers, GeneratedRsaKeysWork) {
    TempDir dir;
    // The private key's path comes first and the public key's second. The round trip below depends
    // on that order, since the public key alone cannot decipher.
    const auto [privPath, pubPath] = Ciphers::getRSAKey(dir.Path());
    EXPECT_NE(privPath.find("RSA解密_PrivateKey_"), std::string::npos);
    const std::string priv = test::ReadText(privPath), pub = test::ReadText(pubPath);
    EXPECT_EQ(pub.find('\n'), std::string::npos);
    const auto cipher = Ciphers::EncryptByRSA("round trip", pub);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(Ciphers::DecryptByRSA(*cipher, priv), "round trip");
}

TEST(Ciphers, Rc4OverUtf16UnitsMatchesRc4ForAsciiAndInverts) {
    TempDir dir;
    const std::string key = "sixteen-char-key";
    const std::string expected = OpenSsl(
        dir, "enc -rc4 -provider legacy -provider default -K " + Hex(key), "plain ascii text");
    // The result is UTF-8 text in which each cipher value is a character, and values from 0x80 up
    // take two bytes. It is therefore turned into UTF-16 units, which match the tool's bytes one
    // to one for ASCII input.
    const std::u16string units = utf16::ToUtf16(Ciphers::EncryptRC4wq("plain ascii text", key));
    ASSERT_EQ(units.size(), expected.size());
    for (size_t i = 0; i < units.size(); ++i)
        EXPECT_EQ(units[i], static_cast<unsigned char>(expected[i]));

    const std::string wide = "混合 text ünd 🎲";
    EXPECT_EQ(Ciphers::DecryptRC4wq(Ciphers::EncryptRC4wq(wide, "k"), "k"), wide);
    // Each unit is enciphered to one unit, so the length stays the same; the die emoji counts as
    // two.
    EXPECT_EQ(utf16::Length(Ciphers::EncryptRC4wq(wide, "k")), utf16::Length(wide));
    EXPECT_THROW(Ciphers::EncryptRC4wq("x", ""), ArgumentException);
}

TEST(Ciphers, Base64IsStrict) {
    EXPECT_EQ(Ciphers::Base64Decrypt(Ciphers::Base64Encrypt("any text ✓")), "any text ✓");
    EXPECT_EQ(Ciphers::Base64Encrypt("ab"), "YWI=");
    // Line breaks inside the text are skipped; other foreign characters are refused below.
    EXPECT_EQ(Ciphers::Base64Decrypt("YW\r\nI="), "ab");
    // In order: padding missing, a digit after '=', too few digits for one byte, a foreign
    // character, more data after the padding, and padding at the start.
    for (const char* bad : {"YWI", "YW=I", "Y===", "YWI*", "YWI=YWI=", "=YWI"})
        EXPECT_THROW(Ciphers::Base64Decrypt(bad), FormatException) << bad;
}

TEST(Ciphers, SubStringCutsBytesWithoutSplittingTwoByteCharacters) {
    // The suffix is added only when something was cut off: four of six characters get it, while
    // "abc" with a limit of 10 comes back unchanged.
    EXPECT_EQ(Ciphers::GetSubString("abcdef", 0, 4, "..."), "abcd...");
    EXPECT_EQ(Ciphers::GetSubString("abc", 0, 10, "..."), "abc");
    // "aé" is three bytes in UTF-8. A cut after two would split the "é", so the whole letter is
    // kept.
    EXPECT_EQ(Ciphers::GetSubString("aé", 0, 2, ""), "aé");      // the second half is taken too
    EXPECT_EQ(Ciphers::GetSubString("アイウ", 1, 1, ""), "イ");  // cut by characters
    EXPECT_EQ(Ciphers::GetSubString("abc", 0, 0, ""), "");
}

}  // namespace
}  // namespace qx::utility
