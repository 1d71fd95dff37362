#include "split/ObjectModel.h"
