/*
 * Polls /proc/<pid>/stat every 20 ms until the process is gone or a zombie, or the limit passes.
 */
#include "ProcessEnd.h"

#include <fstream>
#include <string>
#include <thread>

bool ProcessEnd::within(pid_t p_pid, std::chrono::milliseconds p_limit) {
  const auto deadline = std::chrono::steady_clock::now() + p_limit;
  for (;;) {
    std::ifstream stat("/proc/" + std::to_string(p_pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The state letter follows the last ')' and a blank; the last one, because the command name in
    // parentheses may itself hold ')'. An unreadable file counts as gone.
    const std::size_t close = text.rfind(')');
    if (!stat || close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z')
      return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
