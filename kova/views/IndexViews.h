// Every index view, for the factory.
#pragma once

#include "com_elInx.h"
#include "freqInx.h"
#include "grpInx.h"
#include "historyInx.h"
#include "ngmaInx.h"
#include "strapInx.h"
