#include "hostcore/host_config.h"
