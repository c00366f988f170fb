#pragma once
// A dialog of the test's own, over a copy of the program's resources, that runs a body
// inside its modal loop: for controls a test makes or attaches by hand.
#include <QTimer>
#include <functional>

#include "res/module.h"
#include "tests/winapi/dialog_fixture.h"
#include "platform/framework/afx.h"

class HostDialog : public CDialog {
public:
    explicit HostDialog(UINT nIDTemplate = fixture::kTemplate) : CDialog(nIDTemplate) {}
    std::function<void(HostDialog&)> body;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        QTimer::singleShot(0, [this] {
            body(*this);
            if (m_hWnd)
                EndDialog(77);
        });
        return TRUE;
    }
};

// The program's resources with the fixture's dialog, changed as a test needs.
inline ResourceModule ProgramResourcesWith(const std::function<void(ResourceModule&)>& change) {
    ResourceModule m = *MiravellResources();
    m.dialogs[fixture::kTemplate] = fixture::Module()->dialogs.at(fixture::kTemplate);
    change(m);
    return m;
}

// Runs the dialog over the given resources, then puts the program's own back.
inline void RunHost(HostDialog& host, const ResourceModule& module, const std::function<void(HostDialog&)>& body) {
    SetProgramModule(&module);
    host.body = body;
    host.DoModal();
    SetProgramModule(MiravellResources());
}
