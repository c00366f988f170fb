#pragma once
// CRecorderApp: the application. It runs the recorder window once and ends with it.
#include "platform/framework/afx.h"

class CRecorderApp : public CWinApp {
public:
    CRecorderApp();
    // Runs the recorder window modally, then returns FALSE so the program ends.
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CRecorderApp theApp;
