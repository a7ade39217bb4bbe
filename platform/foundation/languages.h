#pragma once
// The user's preferred languages and the one the application shows. The list is kept in the user
// defaults under "AppleLanguages", as on the phone; until something stores one, it is the language
// of the locale environment. The application has texts in zh-Hans, zh-Hant, ja and en.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Languages {
 public:
  // Most preferred first; never empty.
  static std::vector<std::string> preferred();
  // Stores the list (the command line and tests set it) and drops the string tables read so far.
  static void setPreferred(std::vector<std::string> languages);
  // The language the application shows: the first preferred one, mapped by supported().
  static std::string current();
  // Maps a language tag ("zh-Hans-CN", "ja-JP") or a locale name ("zh_TW.UTF-8") to zh-Hans,
  // zh-Hant, ja or en (the last for everything else).
  static std::string supported(std::string_view name);
  // The language of the first of LC_ALL, LC_MESSAGES and LANG that is set, mapped by supported().
  static std::string fromEnvironment();
};

}  // namespace platform
