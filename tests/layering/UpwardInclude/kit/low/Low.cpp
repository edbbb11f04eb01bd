#include <High.h>
