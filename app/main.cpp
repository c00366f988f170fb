// The program's start: the framework's entry with the program's resources.
#include "app/recorder_app.h"
#include "res/module.h"

int main(int argc, char** argv) { return AfxWinMain(MiravellResources(), argc, argv); }
