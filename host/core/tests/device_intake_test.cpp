#include "hostcore/host_state.h"
