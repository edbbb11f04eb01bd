#include <Defs.h>
#include <vector>
