#pragma once
// CLabelToolBar: the command bar whose buttons carry a text label beneath the image, the
// last piece of each command's string.
#include "platform/framework/afx.h"

class CLabelToolBar : public CToolBar {
public:
    ~CLabelToolBar() override;
    // Loads the buttons, labels them and gives every button the size of the largest.
    BOOL LoadToolBarWithLabels(UINT nIDResource);

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
