// Gives the memory that the allocator keeps after a large free back to the system,
// so that a host whose sessions have expired shrinks where its resident size is
// watched (a container's memory limit, a supervisor).
#pragma once

namespace orvista::platform::host {

// Returns the free pages of every allocator arena to the system. Takes the
// arenas' locks in turn: call it seldom, off the network loops.
void ReturnFreedMemory();

} // namespace orvista::platform::host
