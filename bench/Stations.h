#pragma once

#include "foundation/core/Database.h"

// Many workstations on one database at once: each refreshes the table map every five seconds, and
// a quarter of them (at least one) open tables, save lines, close the entry and settle, without
// pause, for `seconds`. Prints each action's times and then checks what must hold however the work
// interleaved; returns false when a check fails. `rttMs` is only printed: the round trip the
// settings' server is reached over.
bool runStations(const vb::Database& settings, int stations, int seconds, int rttMs = 0);
