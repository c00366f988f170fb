#pragma once
// CLabelToolBar: the command bar whose buttons carry text labels.
// FIXME: the bar itself (labels, images, check buttons) comes with the command bar; until
// then it has no window, and a check-state query answers 0.
#include "platform/framework/afx.h"

class CLabelToolBar : public CToolBar {};
