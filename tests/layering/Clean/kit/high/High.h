#include <Low.h>
