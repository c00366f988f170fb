// The program's translations, one per language, compiled from res/translations/*.ts at build time
// (cmake/Translations.cmake); the platform picks the user's language among them.
#include "compiled_translations.h"
#include "res/module.h"

void AddTranslations(ResourceModule& module) {
    for (const CompiledTranslation& t : kCompiledTranslations)
        module.translations[t.language] = {t.data, t.size};
}
