// Collections of the class library; everything is declared through afx.h.
#pragma once
#include "afx.h"
