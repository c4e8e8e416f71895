// A few threads that live across paints and share out numbered jobs (the
// bands of a pixel buffer) with the calling thread. They start at the first
// run that wants them and are stopped and joined when the program ends.
#pragma once

#include <cstddef>

// Runs job(context, i) for every i below `jobs`, on the band threads and the
// calling thread, and returns when all are done. While another thread's run
// is under way, or no thread could be started, the calling thread runs them
// all in order.
void RunBandJobs(size_t jobs, void (*job)(const void* context, size_t i), const void* context);
