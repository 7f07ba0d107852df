#pragma once
// A small pool of worker threads, one per core, that runs the parts of one job at a time: the
// calling thread takes part, and the call returns when every part is done.
#include <functional>

namespace plat {

// How many threads a job may use: 0 (the default) means one per core. The environment variable
// FRESCOLA_RENDER_THREADS, when set, gives the starting value (1 renders on the calling thread
// alone, for debugging).
int TaskThreads();
void SetTaskThreads(int count);
// The threads a job of count parts runs on with the setting above, at least 1.
int EffectiveTaskThreads(int count);

// Runs part(0) .. part(count - 1), each once, on at most threads threads (0: the setting), and
// returns when all have finished. The first exception a part raised is raised again here, after
// the others finished. A job started from inside a part, or while another thread's job runs, runs
// its parts on the calling thread in order.
void RunTasks(int count, const std::function<void(int)>& part, int threads = 0);

} // namespace plat
