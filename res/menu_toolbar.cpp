// Menu 130 and toolbar 135.
#include <iterator>

#include "res/module.h"
#include "res/resource.h"
#include "res/toolbar_buttons.h"

void AddMenuAndToolbar(ResourceModule& module) {
    module.menus[IDR_MENU] = {
        {"&File", 0, {{"&Save", ID_SAVE, {}}, {"E&xit", ID_EXIT, {}}}},
        {"&Action", 0, {{"&Record", ID_RECORD, {}}, {"&Stop", ID_STOP, {}}, {"&Play", ID_PLAY, {}}, {"Pa&use", ID_PAUSE, {}}}},
        // The inputs are listed as the drop-down opens; the Default item marks where.
        {"&Settings", 0, {{"&Audio Properties", ID_AUDIO_PROPERTIES, {}}, {"&Input", 0, {{"Default", ID_INPUT_DEFAULT, {}}}}}},
        {"Help", 0, {{"&Contents", ID_HELP_CONTENTS, {}}, {"About...", ID_ABOUT, {}}}},
    };
    module.toolbars[IDR_TOOLBAR] = {1, kToolbarImageSize, kToolbarImageSize,
                                    {std::begin(kToolbarButtons), std::end(kToolbarButtons)}};
}
