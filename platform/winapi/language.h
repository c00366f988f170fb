#pragma once
// The user's language. Windows picks the resources of the user's interface language when the
// program loads a string, a menu or a dialog; this platform stands in for that choice: the
// program's resources hold their texts in English with one compiled Qt Linguist translation per
// language, and the loaders (strings, menus, dialogs, list entries, the sound device's error
// texts, the message box's and file dialog's own words) pass each text through TranslateText.
// The language is the desktop's, read as gettext reads it: LANGUAGE (a colon list), then LC_ALL,
// LC_MESSAGES, LANG; a C or POSIX locale means English, whatever LANGUAGE says.
#include <string>
#include <utility>
#include <vector>

#include "platform/winapi/types.h"

// Where a text appears: each is a context of the translation files.
inline constexpr const char* kStringTableContext = "String table";
inline constexpr const char* kMenuContext = "Menu";
inline constexpr const char* kDialogContext = "Dialog";  // captions, control texts, list entries
inline constexpr const char* kDeviceContext = "Sound device";
inline constexpr const char* kPlatformContext = "Platform";  // the window system's own words

// The first of the environment's languages that `available` holds ("de", "pt_BR", "zh_CN"),
// trying each with its country ("de_AT"), then without ("de"); "" for English, the source
// language, which an "en" in the list, an unknown language or a C locale also mean.
std::string ChooseLanguage(const std::vector<std::string>& available);

// The languages a module has translations for.
std::vector<std::string> AvailableLanguages(HINSTANCE module);

// The language the program's texts are shown in now ("" for English). The choice is made at the
// first text asked for, and again whenever the environment or the program's module changed.
std::string UserLanguage();

// A text of the program's resources in the user's language: its translation in `context`, or
// the text itself in English or where the translation lacks it.
std::string TranslateText(const char* context, const std::string& source);

// The texts asked for that the language in use has no translation for, each once, since the
// last clear (what a test of the translations' completeness reads).
std::vector<std::pair<std::string, std::string>> UntranslatedTexts();
void ClearUntranslatedTexts();
