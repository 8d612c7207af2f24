// The floor the program's polling is measured against: the deal-menu page's exchanges
// (TRAYSTAT and BUTSTAT every 20 ms, a ping every 200 ms) done by a plain loop on the
// calling thread, straight over the simulated machine's fake HID socket, with none of the
// program's layers in between.
#pragma once

#include <string>

namespace bench {

// Runs the loop for seconds against the socket at node. Returns the share of one core the
// calling thread took meanwhile, or a negative value when the machine could not be reached
// or stopped answering.
double RunBareExchangeLoop(const std::string& node, double seconds);

}  // namespace bench
