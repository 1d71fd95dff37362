#include "core/Host.h"
