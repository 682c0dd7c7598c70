#include "eval/derived_tables.h"

void BuildFileMaskTables() {}
