// Runs a program whose every setting of an extended attribute fails with
// ENOSPC, as on a file system whose room for them is used up, and with
// "--removals" every removal too (EPERM): a seccomp filter, which the
// program and its children keep.
//   refuse-attribute-writes [--removals] PROGRAM [ARGUMENT...]
#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <vector>

namespace {

void refuse(std::vector<sock_filter>& p_filter, long p_lCall, int p_iError) {
  p_filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(p_lCall), 0, 1));
  p_filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<__u32>(p_iError) & SECCOMP_RET_DATA)));
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool removals = argc > 1 && strcmp(argv[1], "--removals") == 0;
  if (removals) ++first;
  if (first >= argc) {
    fprintf(stderr, "usage: refuse-attribute-writes [--removals] PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  std::vector<sock_filter> filter = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
  };
  for (const long call : {SYS_setxattr, SYS_lsetxattr, SYS_fsetxattr}) refuse(filter, call, ENOSPC);
#ifdef SYS_setxattrat
  refuse(filter, SYS_setxattrat, ENOSPC);
#endif
  if (removals) {
    for (const long call : {SYS_removexattr, SYS_lremovexattr, SYS_fremovexattr}) refuse(filter, call, EPERM);
#ifdef SYS_removexattrat
    refuse(filter, SYS_removexattrat, EPERM);
#endif
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    perror("refuse-attribute-writes: seccomp");
    return 127;
  }
  execvp(argv[first], argv + first);
  perror("refuse-attribute-writes: exec");
  return 127;
}
