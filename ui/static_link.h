#pragma once
// CStaticLink: a static text control that behaves as a web link.
// FIXME: drawing, the hand pointer and the click come with the hyperlink; until then the
// maker's host stays plain text.
#include "platform/framework/afx.h"

class CStaticLink : public CStatic {};
