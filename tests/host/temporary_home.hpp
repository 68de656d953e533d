// A home folder of the test's own, with the XDG variables and the user
// folders (Documents, Downloads, ...) pointing into it. Made before GLib
// first reads them, and removed at the end.
#pragma once

#include <filesystem>

namespace lessora::test {

class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// The home of this test process (set up by main).
const std::filesystem::path& home();
// $XDG_DATA_HOME/com.lessora.desktop, where the projects file lives.
std::filesystem::path app_data();

}  // namespace lessora::test
