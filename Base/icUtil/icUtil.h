// All of the utility library's core.
#pragma once
#include "utStrFunc.h"
#include "utStringA.h"
#include "utString.h"
#include "utList.h"
#include "utDM/uniFile.h"
#include "icSys/sys.h"
