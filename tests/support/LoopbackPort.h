#ifndef TORVA_TEST_LOOPBACK_PORT_H
#define TORVA_TEST_LOOPBACK_PORT_H

// Ports of the loopback interface for servers a test starts.
class LoopbackPort {
public:
  // A port that nothing listened on a moment ago; -1 when none could be had.
  static int free();
};

#endif
