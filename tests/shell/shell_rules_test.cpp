// The shell's display-free rules: which document answers a request, which addresses are the
// app's own, where a download is saved, and how much of a message a dialog shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app_origin.hpp"
#include "dialog_text.hpp"
#include "document_lookup.hpp"
#include "download_names.hpp"

namespace lessora::shell {
namespace {

// Each path yields four candidates in order: itself, with ".html" added, with "/index.html" added,
// then "/index.html". An empty path or "/" first becomes "/index.html", so its list holds that key
// twice, duplicates kept.
TEST(DocumentLookup, TriesThePathThenHtmlThenIndexThenTheRootIndex) {
  struct Case {
    std::string path;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases{
      {"/builder.html", {"/builder.html", "/builder.html.html", "/builder.html/index.html", "/index.html"}},
      {"/builder", {"/builder", "/builder.html", "/builder/index.html", "/index.html"}},
      {"/", {"/index.html", "/index.html.html", "/index.html/index.html", "/index.html"}},
      {"", {"/index.html", "/index.html.html", "/index.html/index.html", "/index.html"}},
      {"/docs/a", {"/docs/a", "/docs/a.html", "/docs/a/index.html", "/index.html"}},
  };
  for (const auto& c : cases) EXPECT_EQ(document_keys_for(c.path), c.keys) << c.path;
}

// Case of the extension does not matter, and a dot in a folder name such as "v1.0" is no
// extension; anything unknown falls back to application/octet-stream.
TEST(DocumentLookup, ContentTypeComesFromTheExtension) {
  EXPECT_EQ(content_type_for("/builder.html"), "text/html");
  EXPECT_EQ(content_type_for("/BUILDER.HTML"), "text/html");
  EXPECT_EQ(content_type_for("/a/script.js"), "text/javascript");
  EXPECT_EQ(content_type_for("/style.css"), "text/css");
  EXPECT_EQ(content_type_for("/data.bin"), "application/octet-stream");
  EXPECT_EQ(content_type_for("/v1.0/README"), "application/octet-stream");
}

TEST(AppOrigin, OnlyTheExactOriginIsTheAppsOwn) {
  EXPECT_EQ(app_origin(), "lessora://localhost");
  EXPECT_EQ(app_address("builder.html"), "lessora://localhost/builder.html");
  // Scheme and host compare without case and query or fragment are ignored, but a longer host, a
  // port, user info, another scheme, the origin inside a path, empty text and null all fail.
  const std::vector<std::pair<const char*, bool>> cases{
      {"lessora://localhost/builder.html", true},
      {"lessora://localhost/", true},
      {"LESSORA://LOCALHOST/builder.html?x=1#y", true},
      {"lessora://localhost.example/builder.html", false},
      {"lessora://localhost:8080/builder.html", false},
      {"lessora://user@localhost/builder.html", false},
      {"lessora://other/builder.html", false},
      {"http://localhost/builder.html", false},
      {"https://example.com/lessora://localhost/", false},
      {"about:blank", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& [address, own] : cases) EXPECT_EQ(is_app_origin(address), own) << (address ? address : "null");
}

// Only the last dot starts the extension, a leading dot does not, and attempt 0 leaves the name as
// it is.
TEST(DownloadNames, NumbersGoBeforeTheExtension) {
  EXPECT_EQ(numbered_file_name("Course.zip", 0), "Course.zip");
  EXPECT_EQ(numbered_file_name("Course.zip", 1), "Course (1).zip");
  EXPECT_EQ(numbered_file_name("Course.zip", 12), "Course (12).zip");
  EXPECT_EQ(numbered_file_name("notes", 2), "notes (2)");
  EXPECT_EQ(numbered_file_name(".hidden", 1), ".hidden (1)");
  EXPECT_EQ(numbered_file_name("my.course.zip", 1), "my.course (1).zip");
}

TEST(DownloadNames, ANameTooLongIsCutBeforeItsExtension) {
  struct Case {
    std::string name;
    int attempt;
    std::string expected;
  };
  const std::string a300(300, 'a');
  std::string e200;
  for (int i = 0; i < 200; ++i) e200 += "é";
  // With a 255-byte limit, 300 'a' plus ".zip" keeps 251 'a'; " (1)" costs 4 more, leaving 247,
  // and " (12)" costs 5, leaving 246. Each "é" is two bytes, so the 251 bytes left beside ".zip"
  // shrink to 250. "a." followed by 300 'a' has an extension longer than the room, so the whole
  // name is cut to 255.
  const std::vector<Case> cases{
      {a300 + ".zip", 0, std::string(251, 'a') + ".zip"},
      {a300 + ".zip", 1, std::string(247, 'a') + " (1).zip"},
      {a300 + ".zip", 12, std::string(246, 'a') + " (12).zip"},
      // A two-byte character is never cut in half.
      {e200 + ".zip", 0, e200.substr(0, 250) + ".zip"},
      {e200 + ".zip", 12, e200.substr(0, 246) + " (12).zip"},
      // An extension that leaves no room is cut like the rest of the name.
      {"a." + a300, 0, "a." + std::string(253, 'a')},
      {"a." + a300, 3, "a." + std::string(249, 'a') + " (3)"},
      {std::string(255, 'b'), 0, std::string(255, 'b')},
      {"Course.zip", 2, "Course (2).zip"},
  };
  for (const auto& c : cases) {
    auto name = numbered_file_name(c.name, c.attempt, 255);
    EXPECT_EQ(name, c.expected) << c.name.size() << " bytes, attempt " << c.attempt;
    // Whatever the case, the result must fit the 255-byte limit.
    EXPECT_LE(name.size(), 255u);
  }
}

// Only the last path part is kept; "..", a trailing slash or nothing at all gives "download".
TEST(DownloadNames, SuggestedNamesCannotLeaveTheFolder) {
  EXPECT_EQ(plain_file_name("Course.zip"), "Course.zip");
  EXPECT_EQ(plain_file_name("../../.bashrc"), ".bashrc");
  EXPECT_EQ(plain_file_name("/etc/passwd"), "passwd");
  EXPECT_EQ(plain_file_name(".."), "download");
  EXPECT_EQ(plain_file_name("dir/"), "download");
  EXPECT_EQ(plain_file_name(""), "download");
}

class DownloadFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs and tests apart; the folder is cleared
    // before each test and removed after it.
    folder_ = std::filesystem::temp_directory_path() /
              ("lessora-downloads-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(DownloadFolder, EarlierFilesAreNeverReplaced) {
  std::filesystem::create_directories(folder_);
  std::ofstream(folder_ / "Course.zip") << "first";
  std::error_code error;
  // Each reservation leaves a file behind, so the second call finds "Course (1).zip" taken and
  // moves on to (2), while the file already there keeps its text.
  auto second = reserve_download_file(folder_, "Course.zip", error);
  auto third = reserve_download_file(folder_, "Course.zip", error);
  ASSERT_TRUE(second && third);
  EXPECT_EQ(second->filename(), "Course (1).zip");
  EXPECT_EQ(third->filename(), "Course (2).zip");
  std::ifstream first(folder_ / "Course.zip");
  std::string text;
  first >> text;
  EXPECT_EQ(text, "first");
}

TEST_F(DownloadFolder, ANameLongerThanTheFileSystemTakesStillLands) {
  // The same cut applies when reserving: 251 'c' for the first, 247 plus " (1)" for the second.
  const std::string name = std::string(300, 'c') + ".zip";
  std::error_code error;
  auto first = reserve_download_file(folder_, name, error);
  auto second = reserve_download_file(folder_, name, error);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->filename(), std::string(251, 'c') + ".zip");
  EXPECT_EQ(second->filename(), std::string(247, 'c') + " (1).zip");
  EXPECT_TRUE(std::filesystem::is_regular_file(*first));
  EXPECT_TRUE(std::filesystem::is_regular_file(*second));
}

TEST_F(DownloadFolder, AMissingFolderIsMadeAndAnUnwritableOneAnswersNone) {
  std::error_code error;
  // The Downloads folder does not exist yet, so a successful reservation shows it was created.
  auto path = reserve_download_file(folder_ / "Downloads", "Course.zip", error);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, folder_ / "Downloads" / "Course.zip");
  EXPECT_TRUE(std::filesystem::is_regular_file(*path));
  EXPECT_FALSE(error);

  std::ofstream(folder_ / "file") << "not a folder";
  EXPECT_FALSE(reserve_download_file(folder_ / "file", "Course.zip", error));
}

// The reason is the one that stops the file, not that something other than a folder is in the way.
TEST_F(DownloadFolder, AFolderThatTakesNoFileAnswersTheSystemsReason) {
  std::filesystem::create_directories(folder_);
  std::ofstream(folder_ / "file") << "not a folder";
  // A link to a missing target; the last check shows that reserving through it creates nothing at
  // that target.
  std::filesystem::create_symlink(folder_ / "gone", folder_ / "link to nowhere");
  // Each case expects the system's own error: a file used as a folder gives ENOTDIR, the dangling
  // link ENOENT, and a folder under a file ENOTDIR again.
  const std::vector<std::pair<std::filesystem::path, std::errc>> cases{
      {folder_ / "file", std::errc::not_a_directory},
      {folder_ / "link to nowhere", std::errc::no_such_file_or_directory},
      {folder_ / "file" / "Downloads", std::errc::not_a_directory},
  };
  for (const auto& [folder, reason] : cases) {
    std::error_code error;
    EXPECT_FALSE(reserve_download_file(folder, "Course.zip", error)) << folder;
    EXPECT_EQ(error, reason) << folder << ": " << error.message();
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "gone"));
}

TEST_F(DownloadFolder, RoomIsWhatTheFolderHasFree) {
  std::filesystem::create_directories(folder_);
  const auto free = std::filesystem::space(folder_).available;
  EXPECT_TRUE(has_room_for(folder_, 0));
  EXPECT_TRUE(has_room_for(folder_, 1));
  // A request 1 TiB beyond the free space must fail, yet a missing folder answers true even for
  // 2^62 bytes.
  EXPECT_FALSE(has_room_for(folder_, free + (std::uintmax_t{1} << 40)));
  EXPECT_TRUE(has_room_for(folder_ / "missing", std::uintmax_t{1} << 62));
}

// The limit counts characters, not bytes: text of exactly max_shown_characters stays whole, and
// one more gets "…" added. Each "日" is three bytes, so the kept 3 * max_shown_characters bytes are
// max_shown_characters characters; 200 KiB of 'm' ends at that many plus the three bytes of "…".
TEST(DialogText, ALongMessageIsCutBetweenCharactersWithAnEllipsis) {
  EXPECT_EQ(shown_text("The course was saved."), "The course was saved.");
  EXPECT_EQ(shown_text(""), "");
  const std::string longest(max_shown_characters, 'x');
  EXPECT_EQ(shown_text(longest), longest);
  EXPECT_EQ(shown_text(longest + "y"), longest + "…");
  std::string wide;
  for (std::size_t i = 0; i < 3 * max_shown_characters; ++i) wide += "日";
  EXPECT_EQ(shown_text(wide), wide.substr(0, 3 * max_shown_characters) + "…");
  EXPECT_EQ(shown_text(std::string(200 * 1024, 'm')).size(), max_shown_characters + std::string("…").size());
}

}  // namespace
}  // namespace lessora::shell
