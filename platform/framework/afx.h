#pragma once
// The dialog framework in one include, for the program's code.
#include "platform/framework/cdialog.h"
#include "platform/framework/cfiledialog.h"
#include "platform/framework/controls.h"
#include "platform/framework/cstring.h"
#include "platform/framework/cwinapp.h"
#include "platform/framework/cwnd.h"
#include "platform/framework/gdi.h"
#include "platform/framework/image_list.h"
#include "platform/framework/toolbar.h"
