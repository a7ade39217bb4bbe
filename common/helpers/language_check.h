#pragma once
// Which interface language is active, as every screen asks it. Each test reads the runtime
// context's current language anew (the first of the person's preferred languages, such as
// "zh-Hans", "zh-Hant", "ja" or "en"), so a change of language is seen at once.

class LanguageCheck {
 public:
  // Simplified or traditional Chinese; "zh-HK" and "zh" alone are neither.
  static bool isChinese();
  static bool isSimplifiedChinese();
  static bool isTraditionalChinese();
  static bool isJanpanese();
  // Exactly "en": a regional English such as "en-US" is not.
  static bool isEnglish();
  static bool isChineseInForeignVersion();
  // There is no foreign version with a Japanese interface.
  static bool isJanpaneseInForeign() { return false; }
};
