// Prints the folder that the recorder window offers for its default file name, so a test can
// run this program from folders of its choosing.
#include <cstdio>

#include "ui/recorder_dlg.h"

int main() {
    std::printf("%s\n", CRecorderDlg::DefaultFolder().str().c_str());
    return 0;
}
