#pragma once
#include "common/resource_table.h"

// The saver's own resources, compiled into the program: icon 100, picture 104,
// page templates 105 and 2003, soundtrack 183, from the table compiled in or,
// where the system keeps them (Windows), from the program file's own
// resources (platform/program_resource.h). Null when there is no such resource.
const ResourceRecord* FindBuiltinResource(const char* type, int id);
