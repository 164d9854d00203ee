// End to end: the spool directories are written by others, and what they put
// there must not turn the service (root under systemd) against other files,
// disclose orders or forge its log.
#include <sys/stat.h>

#include "label_service/tests/E2EFixture.h"

namespace {

struct stat StatOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st;
}

}  // namespace

TEST_F(ServiceE2E, WhatHoldsTheLockTableNameIsNeitherFollowedNorReplaced) {
  // A file of root's that a link in the source directory points to, a place
  // a dangling link points to, and a directory: each under the lock table's
  // name gives status 3 with the reason, and nothing outside is touched.
  const fs::path victim = base_ / "victim.txt";
  const std::string secret = "root:secret:19000:0:99999:7:::\n";
  WriteFile(victim, secret);
  const fs::path nowhere = base_ / "created_by_root.txt";
  const fs::path lock = base_ / "PreLabel/LOCKSPL.DBF";
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { fs::create_symlink(victim, lock); }, "is a symbolic link"},
      {[&] { fs::create_symlink(nowhere, lock); }, "is a symbolic link"},
      {[&] { fs::create_directory(lock); }, "is a directory, not a regular file"},
  };
  StartSpooler("Label1");
  bool started = false;
  for (const auto& [make, why] : cases) {
    SCOPED_TRACE(why);
    const std::string line = "# The lock table " + lock.string() + " " + why + ": it is neither opened nor created";
    const int before = Count(Log(), line);
    fs::remove_all(lock);
    make();
    if (!started) {
      StartService();
      started = true;
    } else {
      WriteFile(base_ / "TWKConfigChanged", "");  // a reload opens the table again
      ASSERT_TRUE(WaitFor([&] { return !Exists("TWKConfigChanged"); })) << Log();
    }
    ASSERT_TRUE(WaitFor([&] { return Count(Log(), line) == before + 1; })) << Log();
    EXPECT_EQ(Status(), "3\r\n") << Log();
    EXPECT_EQ(ReadFile(victim), secret);
    EXPECT_FALSE(fs::exists(nowhere));
  }
  // Status 3 holds the orders back; once the name is free the table is made
  // and they print.
  DropOrder("order.spl", SpoolRecord("Smith", "Pizza"));
  std::this_thread::sleep_for(1500ms);
  EXPECT_TRUE(Exists("PreLabel/order.spl"));
  fs::remove_all(lock);
  WriteFile(base_ / "TWKConfigChanged", "");
  ASSERT_TRUE(WaitFor([&] { return Exists("Label1/printed/order.spl"); })) << Log();
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock)));
  EXPECT_EQ(Status(), "0\r\n");
  EXPECT_EQ(StopService(), 0) << service_->Output();
}

TEST_F(ServiceE2E, ASpoolFileThatIsALinkIsPassedOverOnceAndNeverRead) {
  // Links to a root-only file of whole records and to a file of 3 lines.
  const fs::path secret = base_ / "secret_orders.txt";
  WriteFile(secret, SpoolRecord("Secret", "Caviar"));
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path other = base_ / "other.txt";
  WriteFile(other, "a\r\nb\r\nc\r\n");
  fs::create_symlink(secret, base_ / "PreLabel/a_secret.spl");
  fs::create_symlink(other, base_ / "PreLabel/b_other.spl");
  StartSpooler("Label1");
  StartService();
  DropOrder("c_good.spl", SpoolRecord("Smith", "Pizza"));
  ASSERT_TRUE(WaitFor([&] { return Exists("Label1/printed/c_good.spl"); })) << Log();
  // The targets change: the links are still no orders.
  WriteFile(other, SpoolRecord("Jones", "Salad"));
  std::this_thread::sleep_for(2500ms);
  const std::string log = Log();
  for (const char* name : {"a_secret.spl", "b_other.spl"}) {
    const std::string path = Path(std::string("PreLabel/") + name);
    EXPECT_EQ(Count(log, "# " + path + " cannot be read (a symbolic link, not a regular file): left in place until "
                                       "it changes\r\n"),
              1)
        << log;
    EXPECT_EQ(Count(log, "# " + path), 1) << log;
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_FALSE(Exists(std::string("Label1/printed/") + name));
  }
  EXPECT_EQ(log.find("holds 3 lines"), std::string::npos) << log;
  EXPECT_EQ(log.find("Secret"), std::string::npos) << log;
  EXPECT_EQ(Others("Label1/printed", {"c_good.spl"}), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(secret), SpoolRecord("Secret", "Caviar"));
  EXPECT_EQ(StopService(), 0) << service_->Output();
}

TEST_F(ServiceE2E, ALabelMayBeReadByWhoeverCouldReadItsOrderAndNoOneElse) {
  // No spooler serves Label1: the labels stay there as written.
  StartService();
  struct Order {
    const char* name;
    fs::perms mode;
    uid_t owner;
    gid_t group;
  };
  const bool root = ::geteuid() == 0;
  const Order orders[] = {
      {"private.spl", fs::perms::owner_read | fs::perms::owner_write, root ? kNobody : ::geteuid(),
       root ? kNobody : ::getegid()},
      {"group.spl", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, ::geteuid(),
       ::getegid()},
      {"setid.spl", fs::perms::owner_read | fs::perms::owner_write | fs::perms::set_uid, ::geteuid(), ::getegid()},
  };
  for (const Order& o : orders) {
    SCOPED_TRACE(o.name);
    const fs::path tmp = base_ / (std::string(".") + o.name);
    WriteFile(tmp, SpoolRecord("Smith", "Pizza"));
    ASSERT_EQ(::chown(tmp.c_str(), o.owner, o.group), 0);
    fs::permissions(tmp, o.mode);
    fs::last_write_time(tmp, fs::file_time_type::clock::now() - 10s);
    fs::rename(tmp, base_ / "PreLabel" / o.name);
    const fs::path label = base_ / "Label1" / o.name;
    ASSERT_TRUE(WaitFor([&] { return fs::exists(label); })) << Log();
    const struct stat st = StatOf(label);
    // Never a set-id label.
    EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(o.mode & ~fs::perms::set_uid)) << std::oct << st.st_mode;
    EXPECT_EQ(st.st_uid, o.owner);
    EXPECT_EQ(st.st_gid, o.group);
    EXPECT_EQ(ReadFile(label), kLabels);
  }
  EXPECT_EQ(StopService(), 0) << service_->Output();
}

TEST_F(ServiceE2E, ControlCharactersInNamesCannotForgeLogLines) {
  StartSpooler("Label1");
  StartService();
  // (A name holds no "/": the date is written with dots.)
  const std::string forged = "12.12.2026 1:00:00 PM : ! Stopping service...";
  const std::string name = "x\r\n" + forged + "\x1b[2J\t.spl";
  DropOrder(name, SpoolRecord("Smith", "Pizza"));
  ASSERT_TRUE(WaitFor([&] { return Exists("Label1/printed/" + name); })) << Log();
  ASSERT_TRUE(WaitFor([&] { return Log().find("-- Deleting") != std::string::npos; })) << Log();
  const std::string log = Log();
  // Every line of the log is the service's own: date, " : ", message.
  for (const std::string& line : {std::string("\r\n") + forged, std::string("\n") + forged}) {
    EXPECT_EQ(log.find(line), std::string::npos) << log;
  }
  EXPECT_EQ(log.find('\t'), std::string::npos) << log;
  EXPECT_EQ(log.find('\x1b'), std::string::npos) << log;
  EXPECT_EQ(Count(log, "\n"), Count(log, "\r\n")) << log;
  const std::string shown = "x\\x0D\\x0A" + forged + "\\x1B[2J\\x09.spl";
  EXPECT_EQ(Count(log, "-> Loading from " + Path("PreLabel/") + shown + "\r\n"), 1) << log;
  EXPECT_EQ(Count(log, "-- Deleting " + Path("PreLabel/") + shown + "\r\n"), 1) << log;
  EXPECT_EQ(StopService(), 0) << service_->Output();
}
