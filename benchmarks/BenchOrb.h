#ifndef TORVA_BENCHMARKS_BENCH_ORB_H
#define TORVA_BENCHMARKS_BENCH_ORB_H

#include <omniORB4/CORBA.h>

// The ORB of a benchmark's client side: loopback only, messages up to 1 GiB
// (the large downloads), and a call timeout long enough for a loaded machine
// but not endless, so that a server that hangs ends the run.
class BenchOrb {
public:
  static CORBA::ORB_ptr init(const char* p_szProgram);
};

#endif
