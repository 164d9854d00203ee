// The files shared with the desktop program: reading what editors save, and
// choosing a label name that nothing in the printer directory holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "class_library/core/SysUtils.h"
#include "label_service/srvFiles.h"
#include "platform/system/tests/TempDir.h"

namespace fs = std::filesystem;

namespace {

class SharedFilesTest : public ::testing::Test {
protected:
  String Write(const std::string& name, const std::string& bytes) { return temp_.Put(name, bytes); }

  TempDir temp_;
  const fs::path dir_ = fs::path(temp_.Path()).parent_path();  // without the trailing '/'
};

const std::string kMark = "\xEF\xBB\xBF";

}  // namespace

TEST_F(SharedFilesTest, AByteOrderMarkIsDroppedFromConfigurationAndDesign) {
  TStringList config;
  LoadTextFile(config, Write("Tarnwick.cfg", kMark + "SPLDirSource=Orders\r\nSPLDirDest=P1\r\n"));
  EXPECT_EQ(config.Values("SPLDirSource"), "Orders");
  EXPECT_EQ(config.Values("SPLDirDest"), "P1");

  TStringList design;
  LoadDesignFile(design, Write("LabelDesign.txt", kMark + "REF <Reference>\r\nx" + kMark + "\r\n"));
  EXPECT_EQ(design.Text(), "REF <Reference>\r\nx" + kMark + "\r\n");  // only a leading one

  // Without a mark the bytes pass unchanged.
  LoadTextFile(config, Write("plain.txt", "\xEF\xBB" "A=1\r\n"));
  EXPECT_EQ(config.Text(), "\xEF\xBB" "A=1\r\n");
}

TEST_F(SharedFilesTest, AnEmptyDesignCountsAsMissing) {
  TStringList design;
  EXPECT_THROW(LoadDesignFile(design, Write("empty.txt", "")), EFOpenError);
  EXPECT_THROW(LoadDesignFile(design, Write("mark.txt", kMark)), EFOpenError);
  EXPECT_THROW(LoadDesignFile(design, (dir_ / "missing.txt").string()), EFOpenError);
  // One empty line is a design (of one empty line), not a missing one.
  EXPECT_NO_THROW(LoadDesignFile(design, Write("line.txt", "\r\n")));
}

TEST_F(SharedFilesTest, AFreeLabelNameIsNoEntryOfAnyKindAndFitsTheNameLimit) {
  // A directory, a dangling link and a directory in other case are taken.
  fs::create_directory(dir_ / "a.spl");
  fs::create_symlink(dir_ / "nowhere", dir_ / "b.spl");
  fs::create_directory(dir_ / "C.SPL");
  EXPECT_EQ(FreeFileName(dir_.string(), "a.spl"), "a-2.spl");
  EXPECT_EQ(FreeFileName(dir_.string(), "b.spl"), "b-2.spl");
  EXPECT_EQ(FreeFileName(dir_.string(), "c.spl"), "c-2.spl");
  EXPECT_EQ(FreeFileName(dir_.string(), "d.spl"), "d.spl");

  const auto limit = static_cast<size_t>(::pathconf(dir_.c_str(), _PC_NAME_MAX));
  ASSERT_GT(limit, 20u);
  // A name at the limit: its -2 name is shortened, not made too long.
  const std::string longName = std::string(limit - 4, 'x') + ".spl";
  Write(longName, "taken");
  String chosen = FreeFileName(dir_.string(), longName);
  EXPECT_LE(chosen.size(), limit);
  EXPECT_EQ(chosen, std::string(limit - 6, 'x') + "-2.spl");
  Write(chosen, "taken too");
  EXPECT_EQ(FreeFileName(dir_.string(), longName), std::string(limit - 6, 'x') + "-3.spl");

  // A stem of two-byte characters is cut between characters.
  std::string wide;
  while (wide.size() + 2 <= limit - 4) wide += "\xC3\xA9";
  const std::string wideName = wide + ".spl";
  ASSERT_LE(wideName.size(), limit);
  Write(wideName, "taken");
  chosen = FreeFileName(dir_.string(), wideName);
  EXPECT_LE(chosen.size(), limit);
  ASSERT_TRUE(chosen.ends_with("-2.spl")) << chosen;
  const std::string stem = chosen.substr(0, chosen.size() - 6);
  EXPECT_EQ(stem.size() % 2, 0u);
  EXPECT_EQ(wide.substr(0, stem.size()), stem);
  EXPECT_NO_THROW(Write(chosen, "fits"));
  EXPECT_TRUE(fs::exists(dir_ / chosen));
}
