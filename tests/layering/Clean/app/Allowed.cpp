#include <LowState.h>
