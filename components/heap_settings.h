#pragma once

namespace quorvex {

// Allocator settings for a program's whole process, made once at its start
// by the programs themselves (a library client's process is its own).
void UseSteadyHeap();

}  // namespace quorvex
