#include "Low.h"
#include "LowState.h"
