#pragma once
// Every request builder, by family. Each builds a fresh record from its arguments and queues it;
// none keeps state or returns anything.
#include "requests/ActivityRequests.h"
#include "requests/BattleRequests.h"
#include "requests/CityRequests.h"
#include "requests/ItemRequests.h"
#include "requests/RequestCore.h"
#include "requests/SessionRequests.h"
