// Another process that writes in the test's folders: a child that runs until the test ends it,
// and that, once ended, may be left unreaped, as a parent that has not waited yet leaves it.
#pragma once

#include <sys/types.h>

namespace lessora::test {

class WriterProcess {
public:
    WriterProcess();
    ~WriterProcess();
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Kills it and waits until it has ended, leaving it a zombie until this object goes.
    void kill_unreaped();

private:
    pid_t pid_ = -1;
    int hold_ = -1;  // the child runs until this end of its pipe closes
};

}  // namespace lessora::test
