#include "platform/host/FreedMemory.h"

#include <cstdlib> // defines __GLIBC__ where glibc is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvista::platform::host {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  // glibc keeps freed memory for later allocations; unless told, only the free
  // top of the main arena goes back, and session memory lies in many arenas.
  malloc_trim(0);
#endif
}

} // namespace orvista::platform::host
