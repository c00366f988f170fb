// The choice of the user's language from the environment, and the lookup of the program's texts
// in the compiled translations that its resources carry (with Qt's own for Qt's dialogs).
#include "platform/winapi/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/winapi/resources.h"

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The locale that names the language of messages, as the C library takes it.
std::string MessagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (std::string value = Env(name); !value.empty())
            return value;
    return "";
}

bool IsCLocale(const std::string& locale) {
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
}

// "de_AT.UTF-8@euro" to "de_AT": the encoding and the modifier say nothing of the language.
std::string LanguageAndCountry(const std::string& locale) {
    return locale.substr(0, locale.find_first_of(".@"));
}

struct State {
    const ResourceModule* module = nullptr;
    std::string environment;
    bool chosen = false;
    std::string language;
    std::unique_ptr<QTranslator> program;
    std::unique_ptr<QTranslator> qt;  // Qt's own words: the file dialog, the Yes and No buttons
    bool qtInstalled = false;
    bool programInstalled = false;  // ours too, after Qt's: it fills the words Qt's own files lack
    std::vector<std::pair<std::string, std::string>> untranslated;
};

std::recursive_mutex g_mutex;
State g_state;

std::string EnvironmentKey() {
    return Env("LANGUAGE") + '\n' + Env("LC_ALL") + '\n' + Env("LC_MESSAGES") + '\n' + Env("LANG");
}

void InstallTranslators(State& s) {
    if (QCoreApplication::instance() == nullptr)
        return;
    if (!s.qtInstalled && s.qt) {
        QCoreApplication::installTranslator(s.qt.get());
        s.qtInstalled = true;
    }
    // Installed last, so asked first: Qt's contexts it carries ("Folder" in the file dialog's
    // Type column) win over Qt's files, and it has none of Qt's other contexts.
    if (!s.programInstalled && s.program) {
        QCoreApplication::installTranslator(s.program.get());
        s.programInstalled = true;
    }
}

// Chooses again when the environment or the module changed since the last choice.
State& Current() {
    State& s = g_state;
    const ResourceModule* module = GetProgramModule();
    std::string key = EnvironmentKey();
    if (!s.chosen || s.module != module || s.environment != key) {
        if (s.qtInstalled && QCoreApplication::instance() != nullptr)
            QCoreApplication::removeTranslator(s.qt.get());
        if (s.programInstalled && QCoreApplication::instance() != nullptr)
            QCoreApplication::removeTranslator(s.program.get());
        s.qt.reset();
        s.qtInstalled = false;
        s.programInstalled = false;
        s.program.reset();
        s.untranslated.clear();
        s.module = module;
        s.environment = key;
        s.chosen = true;
        s.language = ChooseLanguage(AvailableLanguages(module));
        if (!s.language.empty()) {
            const EmbeddedFile& file = module->translations.at(s.language);
            auto program = std::make_unique<QTranslator>();
            if (program->load(file.data, static_cast<int>(file.size)))
                s.program = std::move(program);
            auto qt = std::make_unique<QTranslator>();
            // "qtbase_pt_BR", else "qtbase_pt": the loader drops the country itself.
            if (qt->load(QString::fromStdString("qtbase_" + s.language), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                s.qt = std::move(qt);
        }
    }
    InstallTranslators(s);
    return s;
}

}  // namespace

std::string ChooseLanguage(const std::vector<std::string>& available) {
    std::string locale = MessagesLocale();
    if (IsCLocale(locale))
        return "";
    std::vector<std::string> wanted;
    for (std::string list = Env("LANGUAGE"); !list.empty();) {
        std::size_t colon = list.find(':');
        if (colon != 0)
            wanted.push_back(list.substr(0, colon));
        list = colon == std::string::npos ? "" : list.substr(colon + 1);
    }
    wanted.push_back(locale);
    auto has = [&](const std::string& tag) { return std::find(available.begin(), available.end(), tag) != available.end(); };
    for (const std::string& entry : wanted) {
        std::string tag = LanguageAndCountry(entry);
        std::string language = tag.substr(0, tag.find('_'));
        if (language == "en")
            return "";  // the resources' own language
        if (has(tag))
            return tag;
        if (has(language))
            return language;
    }
    return "";
}

std::vector<std::string> AvailableLanguages(HINSTANCE module) {
    std::vector<std::string> out;
    if (module != nullptr)
        for (const auto& [tag, file] : module->translations)
            out.push_back(tag);
    return out;
}

std::string UserLanguage() {
    std::lock_guard lock(g_mutex);
    return Current().language;
}

std::string TranslateText(const char* context, const std::string& source) {
    std::lock_guard lock(g_mutex);
    State& s = Current();
    // A text without a letter ("...", "00:00:00") reads the same in every language.
    bool words = std::any_of(source.begin(), source.end(), [](unsigned char c) { return std::isalpha(c) || c >= 0x80; });
    if (s.language.empty() || !words)
        return source;
    QString text = s.program ? s.program->translate(context, source.c_str()) : QString();
    if (text.isEmpty()) {
        std::pair<std::string, std::string> missing{context, source};
        if (std::find(s.untranslated.begin(), s.untranslated.end(), missing) == s.untranslated.end())
            s.untranslated.push_back(missing);
        return source;
    }
    return text.toStdString();
}

std::vector<std::pair<std::string, std::string>> UntranslatedTexts() {
    std::lock_guard lock(g_mutex);
    return Current().untranslated;
}

void ClearUntranslatedTexts() {
    std::lock_guard lock(g_mutex);
    Current().untranslated.clear();
}
