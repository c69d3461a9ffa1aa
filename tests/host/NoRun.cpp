// A library that exports NextEvent but no Run.
extern "C" __attribute__((visibility("default"))) int NextEvent() { return 0; }
