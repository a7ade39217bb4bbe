#include "common/helpers/language_check.h"

#include <string>

#include "shell/context/cvn_app.h"

namespace {

bool languageBeginsWith(const char* prefix) { return CvnApp::currentApp().currentLanguage().starts_with(prefix); }

}  // namespace

bool LanguageCheck::isChinese() { return isSimplifiedChinese() || isTraditionalChinese(); }
bool LanguageCheck::isSimplifiedChinese() { return languageBeginsWith("zh-Hans"); }
bool LanguageCheck::isTraditionalChinese() { return languageBeginsWith("zh-Hant"); }
bool LanguageCheck::isJanpanese() { return languageBeginsWith("ja"); }
bool LanguageCheck::isEnglish() { return CvnApp::currentApp().currentLanguage() == "en"; }
bool LanguageCheck::isChineseInForeignVersion() { return isChinese(); }
