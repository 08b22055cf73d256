// The list of archive entries the generator writes: each name with the
// function that makes its bytes. Add an entry here to have it generated.
#pragma once

#include <vector>

#include "Entry.h"

namespace content {

const std::vector<Entry>& Entries();

} // namespace content
