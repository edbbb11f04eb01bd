#include <Tool.h>
