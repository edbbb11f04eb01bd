#include "High.h"
#include "HighState.h"
#include <LowState.h>
