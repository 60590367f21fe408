#pragma once
// The base configuration: a short enciphered text asset shipped with the package, read once when
// one of its values is first asked for, merged on re-read, and written by the build side.
#include <optional>
#include <string>

namespace qx::utility {

class BaseConfigure {
  public:
    static constexpr const char* AssetResourceName = "BaseConfigure";
    static constexpr const char* Empty = "empty";
    static constexpr char Split1 = '#';
    static constexpr char Split2 = '=';
    static constexpr const char* Tag_Obfuscate = "etf";
    static constexpr const char* Tag_Encry = "ycr";
    static constexpr const char* Tag_Language = "lang";
    static constexpr const char* Tag_RealClientVersion = "crv";
    static constexpr const char* Tag_SVNVersionCode = "svc";

    struct ConfigData {
        bool IsObfuscate = false;
        std::optional<std::string> EncryKey, BaseLanguage, ClientRealVersion, SvnVersionCode;
    };

    // The key text the configuration is enciphered with; a setting whose default is the key the
    // packages have always used.
    static std::string& DESKey();

    static bool IsObfuscate();
    static std::optional<std::string> EncryKey();
    static std::optional<std::string> BaseLanguage();
    static std::optional<std::string> ClientRealVersion();
    static std::optional<std::string> SvnVersionCode();
    // The next property read merges the stored text again; held values stay.
    static void Reset();

    static std::string CreateBaseConfigure(bool obfuscate, const std::string& encry,
                                           const std::string& language,
                                           const std::string& clientRealVersion,
                                           const std::string& svnVersionCode);
    // One enciphered text parsed, or none when it does not decipher or parse.
    static std::optional<ConfigData> ReadConfig(const std::string& text);
    // Parses one enciphered text straight into the held values; failures raise.
    static void ReadText(const std::string& text);

  private:
    static void ReadConfigure();
    static ConfigData ParseText(const std::string& text);  // raises
};

}  // namespace qx::utility
