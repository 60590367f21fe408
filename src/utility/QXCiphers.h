#pragma once
// Symmetric and asymmetric ciphers with the client's key derivations, vectors and output forms.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qx::utility {

// The keys and vectors the cipher forms use by default. They are settings, not constants; the
// defaults are the values the client has always used, and a reset restores them.
struct CipherSettings {
    std::vector<uint8_t> desVector;  // 8 bytes, every single-DES form
    std::string defaultAesKey;       // key text of the one-argument AES forms
    std::vector<uint8_t> aesVector;  // 16 bytes, every AES CBC form
    std::string aesFileKey;          // key text of the AES file forms
};

// A result that must be told apart from a failure.
struct CipherResult {
    bool ok = false;
    std::string text;   // the result when ok
    std::string error;  // the failure's message otherwise
};

// A write-mode cipher stream over another stream; Close (or destruction) writes the final block.
class CipherWriteStream;
// A read-mode cipher stream over another stream; a bad final padding sets the stream's badbit.
class CipherReadStream;

class Ciphers {
  public:
    static CipherSettings& Settings();

    static std::string DesEncryptX2(const std::string& text, const std::string& key);
    static std::optional<std::string> DesDecryptX2(const std::string& hex, const std::string& key);
    static std::string DesEncrypt(const std::string& text, const std::string& key);
    static std::optional<std::string> DesDecrypt(const std::string& base64, const std::string& key);
    // true when the output holds the whole cipher (or plain) text.
    static bool DesEncryptFile(const std::string& inPath, const std::string& outPath,
                               const std::string& key);
    static bool DesDecryptFile(const std::string& inPath, const std::string& outPath,
                               const std::string& key);

    // Triple DES; errors raise CryptographicException or FormatException.
    static std::string DESEncrypt(const std::string& text, const std::string& key,
                                  const std::string& vector);
    static std::string DESDecrypst(const std::string& base64, const std::string& key,
                                   const std::string& vector);

    static std::string AES_Encrypt(const std::string& text);
    static std::string AES_Encrypt(const std::string& text, const std::string& key);
    static std::string AES_Decrypt(const std::string& base64);
    static std::string AES_Decrypt(const std::string& base64, const std::string& key);
    static CipherResult AESEncryptECB(const std::string& text, const std::string& key);
    static CipherResult AESDecryptECB(const std::string& base64, const std::string& key);
    static std::unique_ptr<CipherWriteStream> AES_EncryptStrream(std::ostream& file,
                                                                 const std::string& key);
    static std::unique_ptr<CipherReadStream> AES_DecryptStream(std::istream& file,
                                                               const std::string& key);
    static bool AES_EncryptFile(const std::string& inPath, const std::string& outPath);
    static bool AES_DecryptFile(const std::string& inPath, const std::string& outPath);

    // RSA with PKCS #1 v1.5 padding; keys in the RSAKeyValue XML form; texts as UTF-16LE.
    static std::optional<std::string> EncryptByRSA(const std::string& text,
                                                   const std::string& publicKeyXml);
    static std::optional<std::string> DecryptByRSA(const std::string& base64,
                                                   const std::string& privateKeyXml);
    // Writes a new 1024-bit key pair as two XML files into folder (the working folder when empty);
    // answers the two paths written (private, public).
    static std::pair<std::string, std::string> getRSAKey(const std::string& folder);

    static std::string Base64Encrypt(const std::string& text);
    static std::string Base64Decrypt(const std::string& base64);

    // RC4 over UTF-16 units; its own inverse.
    static std::string EncryptRC4wq(const std::string& text, const std::string& key);
    static std::string DecryptRC4wq(const std::string& text, const std::string& key);

    // The AES key bytes derived from a key text (32 bytes); `cutTo32` as the encrypting forms do.
    static std::vector<uint8_t> AesKey(const std::string& key, bool cutTo32);
    static std::string GetSubString(const std::string& text, int start, int length,
                                    const std::string& tail);
};

class CipherWriteStream {
  public:
    virtual ~CipherWriteStream() = default;
    virtual std::ostream& Stream() = 0;
    // Writes the final block; raises CryptographicException or IOException on failure. Destroying
    // an unclosed stream closes it and logs such a failure.
    virtual void Close() = 0;
};

class CipherReadStream {
  public:
    virtual ~CipherReadStream() = default;
    virtual std::istream& Stream() = 0;
};

}  // namespace qx::utility
