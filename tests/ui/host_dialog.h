#pragma once
// A dialog of the test's own, over a copy of the program's resources, that runs a body
// inside its modal loop: for controls a test makes or attaches by hand.
#include <QObject>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "res/module.h"
#include "tests/winapi/dialog_fixture.h"
#include "platform/framework/afx.h"

class HostDialog : public CDialog {
public:
    explicit HostDialog(UINT nIDTemplate = fixture::kTemplate) : CDialog(nIDTemplate) {}
    std::function<void(HostDialog&)> body;
    bool bodyRan = false;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        QTimer::singleShot(0, &m_call, [this] {
            body(*this);
            bodyRan = true;
            if (m_hWnd)
                EndDialog(77);
        });
        return TRUE;
    }

private:
    QObject m_call;  // the body's timer goes with the dialog object
};

// The program's resources with the fixture's dialog, changed as a test needs.
inline ResourceModule ProgramResourcesWith(const std::function<void(ResourceModule&)>& change) {
    ResourceModule m = *MiravellResources();
    m.dialogs[fixture::kTemplate] = fixture::Module()->dialogs.at(fixture::kTemplate);
    change(m);
    return m;
}

// Runs the dialog over the given resources, then puts the program's own back. A dialog that
// never ran its loop, or ended before the body came, fails the test.
inline void RunHost(HostDialog& host, const ResourceModule& module, const std::function<void(HostDialog&)>& body) {
    SetProgramModule(&module);
    host.body = body;
    host.bodyRan = false;
    const INT_PTR result = host.DoModal();
    SetProgramModule(MiravellResources());
    EXPECT_TRUE(host.bodyRan) << "the dialog's modal loop never ran the test's body (DoModal returned " << result << ")";
}
