#ifndef TORVA_TEST_CAPTURING_LOG_TARGET_H
#define TORVA_TEST_CAPTURING_LOG_TARGET_H

#include <mutex>
#include <string>
#include <vector>

#include "MirvakLogTarget.h"

// A log target that keeps every line the bridge logs, with its level
// (0 errors, 3 traces). Set with Mirvak::setLogger.
class CapturingLogTarget : public MirvakLogTarget {
public:
  struct Line {
    int level;
    std::string text;
  };

  void log(int level, const char* text) override;

  std::vector<Line> lines() const;
  std::vector<std::string> texts() const;
  std::vector<std::string> errors() const;   // level 0
  // True when a line holds the text (anywhere in it).
  bool contains(const std::string& text) const;
  void clear();

private:
  mutable std::mutex m_mutex;
  std::vector<Line> m_lines;
};

#endif
