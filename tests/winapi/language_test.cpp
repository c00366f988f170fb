// The choice of the user's language from the environment, as gettext makes it.
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "platform/winapi/language.h"
#include "platform/winapi/resources.h"
#include "platform/winapi/winapi.h"
#include "tests/support/scoped_env.h"

namespace {

// The translations most cases offer; individual cases override this to test fallback and an empty
// list.
const std::vector<std::string> kShipped = {"de", "es", "fr", "it", "pl", "pt_BR", "ru", "zh_CN"};

// Each row gives LANGUAGE, LC_ALL, LC_MESSAGES and LANG, with std::nullopt where the case sets
// none; expected is the chosen translation, or empty when the English text stays.
struct Case {
    const char* name;
    std::optional<std::string> language, lcAll, lcMessages, lang;
    std::vector<std::string> available;
    const char* expected;
};

class ChooseLanguageTest : public ::testing::TestWithParam<Case> {};

TEST_P(ChooseLanguageTest, PicksAsTheDesktopDoes) {
    const Case& c = GetParam();
    // The four variables hold this row's values only while the test runs, so ChooseLanguage reads
    // exactly this case's environment.
    ScopedEnv env{{"LANGUAGE", c.language}, {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
    EXPECT_EQ(c.expected, ChooseLanguage(c.available));
}

const auto none = std::nullopt;

// Taken together, the rows show that LC_ALL beats LC_MESSAGES, which beats LANG; that an exact
// match like pt_BR comes before the bare language pt; that English or an unknown name gives empty;
// and that the LANGUAGE list counts only when the locale is set and not C.
INSTANTIATE_TEST_SUITE_P(
    Environments, ChooseLanguageTest,
    ::testing::Values(
        Case{"Unset", none, none, none, none, kShipped, ""},
        Case{"CLocale", none, none, none, "C", kShipped, ""},
        Case{"PosixLocale", none, none, none, "POSIX", kShipped, ""},
        Case{"CUtf8Locale", none, none, none, "C.UTF-8", kShipped, ""},
        Case{"English", none, none, none, "en_US.UTF-8", kShipped, ""},
        Case{"German", none, none, none, "de_DE.UTF-8", kShipped, "de"},
        Case{"AustrianFallsBackToGerman", none, none, none, "de_AT.UTF-8", kShipped, "de"},
        Case{"ModifierIgnored", none, none, none, "de_DE@euro", kShipped, "de"},
        Case{"Brazilian", none, none, none, "pt_BR.UTF-8", kShipped, "pt_BR"},
        Case{"PortugalHasNoBrazilian", none, none, none, "pt_PT.UTF-8", kShipped, ""},
        Case{"BrazilianFallsBackToPortuguese", none, none, none, "pt_BR.UTF-8", {"de", "pt"}, "pt"},
        Case{"BrazilianBeforePortuguese", none, none, none, "pt_BR.UTF-8", {"pt", "pt_BR"}, "pt_BR"},
        Case{"SimplifiedChinese", none, none, none, "zh_CN.UTF-8", kShipped, "zh_CN"},
        Case{"TraditionalChineseIsNotSimplified", none, none, none, "zh_TW.UTF-8", kShipped, ""},
        Case{"Unknown", none, none, none, "xx_YY.UTF-8", kShipped, ""},
        Case{"LcMessagesBeforeLang", none, none, "fr_FR.UTF-8", "de_DE.UTF-8", kShipped, "fr"},
        Case{"LcAllBeforeLcMessages", none, "ru_RU.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", kShipped, "ru"},
        Case{"EmptyLcAllIsUnset", none, "", none, "pl_PL.UTF-8", kShipped, "pl"},
        Case{"LanguageListFirst", "it:de", none, none, "fr_FR.UTF-8", kShipped, "it"},
        Case{"LanguageListSkipsUnknown", "eo:xx:es", none, none, "fr_FR.UTF-8", kShipped, "es"},
        Case{"LanguageListEndsInLocale", "eo", none, none, "fr_FR.UTF-8", kShipped, "fr"},
        Case{"LanguageListEnglishFirst", "en:de", none, none, "de_DE.UTF-8", kShipped, ""},
        Case{"LanguageListWithCountries", "pt_PT:pt_BR", none, none, "de_DE.UTF-8", kShipped, "pt_BR"},
        Case{"LanguageIgnoredInCLocale", "de", none, none, "C", kShipped, ""},
        Case{"LanguageIgnoredWithLocaleUnset", "de", none, none, none, kShipped, ""},
        Case{"EmptyListEntriesSkipped", ":de:", none, none, "fr_FR.UTF-8", kShipped, "de"},
        Case{"NothingAvailable", none, none, none, "de_DE.UTF-8", {}, ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A string cut to a small buffer ends between characters: translations are UTF-8.
TEST(LoadString, CutsBetweenCharactersNotInsideOne) {
    // A module holding only string 7, so LoadStringA has exactly one string to cut.
    ResourceModule module;
    module.strings[7] = "Gr\u00FC\u00DFe";  // "Grüße": ü and ß are two bytes each
    struct Case {
        int size;
        const char* expected;
    };
    // Sizes count the terminator: size 3 holds 2 bytes, giving "Gr"; size 4 would split ü, so
    // still "Gr"; size 5 holds ü whole; size 6 would split ß; size 8 holds all 7 bytes.
    for (Case c : {Case{3, "Gr"}, Case{4, "Gr"}, Case{5, "Gr\u00FC"}, Case{6, "Gr\u00FC"}, Case{8, "Gr\u00FC\u00DFe"}}) {
        char buffer[16];
        int n = LoadStringA(&module, 7, buffer, c.size);
        EXPECT_STREQ(c.expected, buffer) << c.size;
        // The return value is the number of bytes copied, not counting the terminator.
        EXPECT_EQ(static_cast<int>(std::strlen(c.expected)), n) << c.size;
    }
}

}  // namespace
