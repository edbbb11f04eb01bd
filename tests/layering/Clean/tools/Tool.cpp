#include <Low.h>
#include <Main.h>
