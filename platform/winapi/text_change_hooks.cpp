// The hooks for changed texts: set once on the UI thread, called on it.
#include "platform/winapi/text_change_hooks.h"

namespace {
TextChangeHooks g_hooks;
}  // namespace

void SetTextChangeHooks(const TextChangeHooks& hooks) { g_hooks = hooks; }

void TellWindowTextChanged(WindowObject* w, const std::string& before) {
    if (g_hooks.windowText)
        g_hooks.windowText(w, before);
}

void TellStatusPartChanged(QWidget* part) {
    if (g_hooks.statusPart)
        g_hooks.statusPart(part);
}
