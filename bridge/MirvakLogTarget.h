#ifndef TORVA_MIRVAK_LOG_TARGET_H
#define TORVA_MIRVAK_LOG_TARGET_H

// A place the bridge can send its log lines to instead of the trace file.
class MirvakLogTarget {
public:
  virtual ~MirvakLogTarget() = default;
  virtual void log(int level, const char* text) = 0;
};

#endif
