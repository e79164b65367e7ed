// Which cases a run takes: --only TEXT names them by part of their name, several parts
// separated by '|' (a case runs when its name holds any of them).
#pragma once

// True when no selection was given or the name holds one of its parts. Empty parts select
// nothing, so "a|" is "a".
bool benchselected(const char* only, const char* name);
