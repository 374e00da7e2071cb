// Registers the hall's component types and their wired operations.
#pragma once

namespace firepost {

void registerHallComponents();

}  // namespace firepost
