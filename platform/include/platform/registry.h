// Read-only registry store: the registry values the programs read, kept in
// an INI-style file.
//
// Setting: FTD_REGISTRY_FILE names the file; default
// $XDG_CONFIG_HOME/ftd/registry.ini, else $HOME/.config/ftd/registry.ini.
// A missing file holds no keys.
//
// File form (CRLF or LF line ends, optional UTF-8 byte order mark):
//
//   ; comment (also '#')
//   [HKEY_LOCAL_MACHINE\Software\Lockheed Martin\Prepar3D v3]
//   SetupPath=C:\Program Files\Lockheed Martin\Prepar3D v3\Prepar3D.exe
//   "Quoted Name"="text with \"quotes\" and \\ backslashes"
//   Version=dword:0000001e
//   @=the key's default value
//
// - A section is a full key path: the root (HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,
//   HKEY_LOCAL_MACHINE, HKEY_USERS or their short forms HKCR, HKCU, HKLM,
//   HKU), a backslash and the subkey. Key paths and value names compare
//   without regard to ASCII case, as the registry's do; empty path
//   components (doubled or trailing backslashes) are ignored. A section that
//   appears twice adds to the same key.
// - A value line is name=value, split at the first '='; blanks around name
//   and value are trimmed. A name or value in double quotes keeps its inner
//   text, with \\ and \" unescaped as in .reg files; an unquoted value is
//   taken literally (backslashes included). "@" names the default value.
// - "dword:" followed by 1 to 8 hex digits is a DWORD value; every other
//   value is a string. A later line for the same name replaces an earlier one.
// - Lines that fit none of these forms are skipped.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine, Users };

class RegistryStore {
 public:
  RegistryStore() = default;

  // Parses the text of a registry file.
  static RegistryStore FromText(std::string_view text);
  // Loads a file; a missing or unreadable file gives an empty store.
  static RegistryStore FromFile(const std::string& path);
  // Loads the file that FTD_REGISTRY_FILE (or its default) names.
  static RegistryStore FromSetting();
  static std::string SettingPath();

  bool KeyExists(RegRoot root, std::string_view subKey) const;
  // A string value; none when the key or value is missing or the value is a
  // DWORD.
  std::optional<std::string> GetString(RegRoot root, std::string_view subKey, std::string_view name) const;
  // A DWORD value; none when missing or when the value is a string.
  std::optional<uint32_t> GetDword(RegRoot root, std::string_view subKey, std::string_view name) const;

 private:
  struct Value {
    bool isDword = false;
    uint32_t dword = 0;
    std::string text;
  };
  using Key = std::map<std::string, Value>;  // upper-cased value name -> value
  const Value* Find(RegRoot root, std::string_view subKey, std::string_view name) const;
  std::map<std::string, Key> keys_;         // normalised key path -> values
};

// One read of the store that the setting names (the file is read each call).
std::optional<std::string> RegReadString(RegRoot root, std::string_view subKey, std::string_view name);
std::optional<uint32_t> RegReadDword(RegRoot root, std::string_view subKey, std::string_view name);

}  // namespace plat
