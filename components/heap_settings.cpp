#include "components/heap_settings.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quorvex {

void UseSteadyHeap() {
#if defined(__GLIBC__)
  // glibc raises its mmap threshold to the size of each large block freed
  // and its trim threshold to twice that. Once a run has freed a large
  // buffer (the project file's text, a sort's vector), later large buffers
  // stay in the heap and the free space at its top is kept. Fixing the
  // threshold at glibc's own starting value keeps the resident size near
  // what is in use.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace quorvex
