// End to end: orders are not lost or split by slow writers, by orders the
// printer directory refuses, or by configuration and design files as
// editors save them.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>

#include "label_service/tests/E2EFixture.h"

TEST_F(ServiceE2E, AnOrderWhoseWriterPausesWithTheFileOpenPrintsOnceWhole) {
  StartSpooler("Label1");
  StartService();
  // Record 1, then a pause of 3 s with the file still open, then record 2:
  // the file stays the same for longer than the settle time meanwhile.
  const fs::path target = base_ / "PreLabel/paused.spl";
  {
    std::ofstream out(target, std::ios::binary);
    out << SpoolRecord("Smith", "Pizza") << std::flush;
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(fs::exists(target)) << Log();
    out << SpoolRecord("Jones", "Salad") << std::flush;
  }
  ASSERT_TRUE(WaitFor([&] { return Exists("Label1/printed/paused.spl"); })) << Log();
  const std::string labels = ReadFile(base_ / "Label1/printed/paused.spl");
  EXPECT_EQ(Count(labels, "REF Smith"), 1) << labels;
  EXPECT_EQ(Count(labels, "REF Jones"), 1) << labels;
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(Count(Log(), "-> Loading from"), 1) << Log();
  EXPECT_EQ(Others("Label1/printed", {"paused.spl"}), std::vector<std::string>{});
  EXPECT_FALSE(Exists("PreLabel/paused.spl"));
}

TEST_F(ServiceE2E, AnOrderUnderAWriteLeaseWaitsUntilItIsGivenUp) {
  // A file server lets its client write under a write lease: until the
  // server gives it up, another open of the file is refused.
  StartSpooler("Label1");
  StartService();
  struct sigaction quiet {}, old {};
  quiet.sa_handler = SIG_IGN;  // the service's open asks the holder, by SIGIO, to give it up
  ASSERT_EQ(::sigaction(SIGIO, &quiet, &old), 0);
  const fs::path staged = base_ / "leased.part";
  WriteFile(staged, SpoolRecord("Smith", "Pizza"));
  fs::last_write_time(staged, fs::file_time_type::clock::now() - 10s);
  int fd = ::open(staged.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::fcntl(fd, F_SETLEASE, F_WRLCK), 0) << std::strerror(errno);
  fs::rename(staged, base_ / "PreLabel/leased.spl");
  std::this_thread::sleep_for(2500ms);
  EXPECT_TRUE(Exists("PreLabel/leased.spl"));
  EXPECT_EQ(Log().find("leased.spl"), std::string::npos) << Log();
  ::fcntl(fd, F_SETLEASE, F_UNLCK);
  ::close(fd);
  EXPECT_TRUE(WaitFor([&] { return Exists("Label1/printed/leased.spl"); })) << Log();
  ::sigaction(SIGIO, &old, nullptr);
  EXPECT_EQ(ReadFile(base_ / "Label1/printed/leased.spl"), kLabels);
}

TEST_F(ServiceE2E, ALabelNameHeldByADirectoryOrALinkTakesTheNextFreeName) {
  StartSpooler("Label1");
  StartService();
  fs::create_directories(base_ / "Label1/order.spl");
  fs::create_symlink(base_ / "nowhere", base_ / "Label1/order-2.spl");
  DropOrder("order.spl", SpoolRecord("Smith", "Pizza"));
  DropOrder("other.spl", SpoolRecord("Jones", "Salad"));
  ASSERT_TRUE(WaitFor([&] { return Exists("Label1/printed/order-3.spl") && Exists("Label1/printed/other.spl"); }))
      << Log();
  EXPECT_EQ(ReadFile(base_ / "Label1/printed/order-3.spl"), kLabels);
  EXPECT_TRUE(fs::is_directory(base_ / "Label1/order.spl"));
  EXPECT_FALSE(fs::exists(base_ / "nowhere"));
  EXPECT_EQ(Log().find("# Failed to print..."), std::string::npos) << Log();
}

TEST_F(ServiceE2E, AnOrderThePrinterDirectoryRefusesIsLoggedOnceAndTheOrdersBehindItPrint) {
  // A destination so deep that the path of a long order name in it is over
  // the system's path limit, while short names still fit. No spooler holds
  // it, so the labels stay there.
  const size_t pathLimit = 4096, wanted = pathLimit - 40;  // room for "/LOCKSPL.DBF" and short names
  std::string dest = "Label1";
  int fd = ::open((base_ / dest).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  while ((base_ / dest).string().size() < wanted) {
    const std::string component(std::min<size_t>(250, wanted - (base_ / dest).string().size() - 1), 'd');
    ASSERT_EQ(::mkdirat(fd, component.c_str(), 0755), 0);
    const int next = ::openat(fd, component.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    ASSERT_GE(fd = next, 0);
    dest += "/" + component;
  }
  ::close(fd);
  WriteConfig("PreLabel", dest, "Label2");
  StartService();
  const std::string longName = "a" + std::string(100, 'n') + ".spl";
  const std::string order = SpoolRecord("Smith", "Pizza");
  DropOrder(longName, order);
  DropOrder("b.spl", SpoolRecord("Jones", "Salad"));
  ASSERT_TRUE(WaitFor([&] { return Exists(dest + "/b.spl"); }, 6000ms)) << Log();
  std::this_thread::sleep_for(2500ms);
  const std::string source = Path("PreLabel/" + longName);
  const std::string note = "# " + source + " cannot be handed over to " + Path(dest) +
                           " (File name too long): left in place until it or the configuration changes";
  std::string log = Log();
  EXPECT_EQ(Count(log, note), 1) << log;
  EXPECT_EQ(Count(log, "-> Loading from " + source), 1) << log;
  EXPECT_EQ(Count(log, "# Failed to print..."), 1) << log;
  EXPECT_EQ(ReadFile(base_ / "PreLabel" / longName), order);
  EXPECT_EQ(Status(), "0\r\n");

  // A reload gives it one more try, logged once again.
  WriteFile(base_ / "TWKConfigChanged", "");
  ASSERT_TRUE(WaitFor([&] { return Count(Log(), note) == 2; })) << Log();
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(Count(Log(), note), 2) << Log();
}

TEST_F(ServiceE2E, ConfigurationAndDesignSavedWithAByteOrderMarkWork) {
  const std::string mark = "\xEF\xBB\xBF";
  WriteFile(base_ / "Tarnwick.cfg", mark + "SPLDirSource=PreLabel\r\nSPLDirDest=Label1\r\nSPLDirBackup=Label2\r\n"
                                           "TotalText=Total:\r\n");
  WriteFile(base_ / "LabelDesign.txt", mark + kDesign);
  StartSpooler("Label1");
  StartService();
  EXPECT_NE(Log().find("! Source Spool Directory is: \"" + Path("PreLabel") + "\""), std::string::npos) << Log();
  DropOrder("order.spl", SpoolRecord("Smith", "Pizza") + SpoolRecord("Smith", "Pizza"));
  ASSERT_TRUE(WaitFor([&] { return Exists("Label1/printed/order.spl"); })) << Log();
  EXPECT_EQ(ReadFile(base_ / "Label1/printed/order.spl"), kLabels + kLabels);
  EXPECT_EQ(Status(), "0\r\n");
}

TEST_F(ServiceE2E, AnEmptyDesignIsMissingAndTheOrdersWait) {
  WriteFile(base_ / "LabelDesign.txt", "");
  StartSpooler("Label1");
  StartService();
  EXPECT_EQ(Status(), "5\r\n");
  DropOrder("first.spl", SpoolRecord("Smith", "Pizza"));
  std::this_thread::sleep_for(2500ms);
  EXPECT_TRUE(Exists("PreLabel/first.spl")) << Log();

  WriteFile(base_ / "LabelDesign.txt", kDesign);
  WriteFile(base_ / "TWKConfigChanged", "");
  ASSERT_TRUE(WaitFor([&] { return Exists("Label1/printed/first.spl"); })) << Log();
  EXPECT_EQ(Status(), "0\r\n");

  // Emptied while running: the order is not handed over as blank labels.
  WriteFile(base_ / "LabelDesign.txt", "");
  DropOrder("second.spl", SpoolRecord("Jones", "Salad"));
  ASSERT_TRUE(WaitFor([&] { return Log().find("# Failed to print...") != std::string::npos; })) << Log();
  EXPECT_EQ(Status(), "5\r\n");
  EXPECT_TRUE(Exists("PreLabel/second.spl"));
  EXPECT_FALSE(Exists("Label1/printed/second.spl"));
}

TEST_F(ServiceE2E, AConfigurationThatIsADirectoryIsSaidInTheLog) {
  fs::remove(base_ / "Tarnwick.cfg");
  fs::create_directories(base_ / "Tarnwick.cfg");
  StartSpooler("Label1");
  StartService();
  const std::string log = Log();
  EXPECT_NE(log.find(" : # Cannot read the configuration: "), std::string::npos) << log;
  EXPECT_NE(log.find("Is a directory. Nothing is printed until it is set right and reloaded\r\n"), std::string::npos)
      << log;
  EXPECT_LT(log.find("! Starting service..."), log.find("# Cannot read the configuration"));
  DropOrder("order.spl", SpoolRecord("Smith", "Pizza"));
  std::this_thread::sleep_for(1500ms);
  EXPECT_TRUE(Exists("PreLabel/order.spl"));
  EXPECT_TRUE(fs::is_directory(base_ / "Tarnwick.cfg"));
}

// A configuration the service may not read is the user's all the same: it
// stays as it is, whatever the case of its name, and the service says why it
// idles. (One it may write but not read would otherwise be replaced.)
TEST_F(ServiceE2E, AConfigurationTheServiceCannotReadIsKeptAndSaidInTheLog) {
  std::vector<std::string> asNobody;
  if (!AsNobody(asNobody)) GTEST_SKIP() << "running as root without setpriv (util-linux)";
  const std::string settings = ReadFile(base_ / "Tarnwick.cfg");
  StartSpooler("Label1");
  for (const char* name : {"Tarnwick.cfg", "tarnwick.cfg"}) {
    SCOPED_TRACE(name);
    fs::remove(base_ / "Tarnwick.cfg");
    fs::remove(base_ / "tarnwick.cfg");
    WriteFile(base_ / name, settings);
    ASSERT_EQ(::chown((base_ / name).c_str(), kNobody, kNobody), 0);
    fs::permissions(base_ / name, fs::perms::owner_write);
    struct stat before {};
    ASSERT_EQ(::stat((base_ / name).c_str(), &before), 0);
    StartService(asNobody);
    const std::string log = Log();
    EXPECT_NE(log.find(" : # Cannot read the configuration: "), std::string::npos) << log;
    EXPECT_NE(log.find("Nothing is printed until it is set right and reloaded\r\n"), std::string::npos) << log;
    DropOrder("order.spl", SpoolRecord("Smith", "Pizza"));
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(Exists("PreLabel/order.spl"));
    EXPECT_EQ(StopService(), 0);
    EXPECT_FALSE(fs::exists(base_ / (std::string(name) == "Tarnwick.cfg" ? "tarnwick.cfg" : "Tarnwick.cfg")));
    struct stat after {};
    ASSERT_EQ(::stat((base_ / name).c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the user's settings were replaced";
    EXPECT_EQ(after.st_mode & 0777, 0200u);
    fs::permissions(base_ / name, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(base_ / name), settings);
    fs::remove(base_ / "PreLabel/order.spl");
  }
}
