#include "LowState.h"
