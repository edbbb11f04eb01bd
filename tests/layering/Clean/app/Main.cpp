#include <High.h>
#include "Main.h"
