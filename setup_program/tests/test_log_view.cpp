// The log page's refresh: a log that grows by appending keeps the user's
// place in the memo; one replaced, cut or written again reloads whole; a
// line caught half written is shown whole once it is.
#include <fcntl.h>
#include <unistd.h>

#include "class_library/loop/Timer.h"
#include "controls/VkEdit.h"
#include "controls/VkLabel.h"
#include "platform/gui/Controls.h"
#include "platform/gui/TestSupport.h"
#include "setup_program/tests/FormFixture.h"

namespace {

class LogView : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    form->Show();
    vistest::Pump();
  }
  std::string LogPath() { return base + "Tarnwick.txt"; }
  static std::string Lines(int From, int To) {
    std::string text;
    for (int i = From; i < To; ++i) text += "01/02/2026 10:00:00 : line " + std::to_string(i) + "\r\n";
    return text;
  }
  // Adds to the file in place, as the service does.
  void Append(const std::string& Bytes) {
    const int fd = ::open(LogPath().c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, Bytes.data(), Bytes.size()), static_cast<ssize_t>(Bytes.size()));
    ::close(fd);
  }
  std::string MemoText() { return form->memoLogInfo->Lines()->Text(); }
  int FirstShownLine() {
    return static_cast<int>(gui::SendMessage(form->memoLogInfo->Handle(), gui::EM_GETFIRSTVISIBLELINE));
  }
  bool ShowsTheEnd() {
    gui::ScrollInfo bar;
    return gui::GetScrollInfo(form->memoLogInfo->Handle(), gui::SB_VERT, bar) && bar.max > bar.page &&
           bar.pos + bar.page > bar.max;
  }
  int TextLength() { return form->memoLogInfo->TextLength(); }
};

TEST_F(LogView, AnAppendedLogKeepsTheUsersScrollPositionAndSelection) {
  WriteAll(LogPath(), Lines(0, 300));
  form->TimerTimer(nullptr);
  ASSERT_EQ(MemoText(), Lines(0, 300));
  TVkMemo* memo = form->memoLogInfo;
  memo->SetLine(120);  // scrolls line 120 to the top
  const int first = FirstShownLine();
  ASSERT_GT(first, 50);
  memo->SetSelStart(5000);
  memo->SetSelLength(40);

  Append(Lines(300, 303));
  form->TimerTimer(nullptr);
  EXPECT_EQ(MemoText(), Lines(0, 303));
  EXPECT_EQ(FirstShownLine(), first);
  EXPECT_EQ(memo->SelStart(), 5000);
  EXPECT_EQ(memo->SelLength(), 40);

  // Nothing new: nothing moves either.
  form->TimerTimer(nullptr);
  EXPECT_EQ(MemoText(), Lines(0, 303));
  EXPECT_EQ(FirstShownLine(), first);
  EXPECT_EQ(memo->SelStart(), 5000);

  // A notice the program adds lasts until the next refresh, which also
  // takes the lines added meanwhile.
  memo->Lines()->Add("-> Configuration file saved!");
  Append(Lines(303, 304));
  form->TimerTimer(nullptr);
  EXPECT_EQ(MemoText(), Lines(0, 304));
}

TEST_F(LogView, AReplacedCutOrRewrittenLogReloadsWhole) {
  WriteAll(LogPath(), Lines(0, 50));
  form->TimerTimer(nullptr);
  ASSERT_EQ(MemoText(), Lines(0, 50));

  // Replaced by a new file (renamed over the old one), longer.
  WriteAll(base + "new.txt", "restarted\r\n" + Lines(0, 60));
  fs::rename(base + "new.txt", LogPath());
  form->TimerTimer(nullptr);
  EXPECT_EQ(MemoText(), "restarted\r\n" + Lines(0, 60));

  // Cut in place.
  WriteAll(LogPath(), Lines(0, 10));
  form->TimerTimer(nullptr);
  EXPECT_EQ(MemoText(), Lines(0, 10));

  // Written again in place, longer, with other lines where the old ones ended.
  WriteAll(LogPath(), Lines(100, 103) + Lines(0, 20));
  form->TimerTimer(nullptr);
  EXPECT_EQ(MemoText(), Lines(100, 103) + Lines(0, 20));

  // Gone: the memo keeps its lines; back: shown whole.
  fs::remove(LogPath());
  form->TimerTimer(nullptr);
  EXPECT_EQ(form->txtErrorLabel->Caption(), "Tarnwick Service is not running!!!");
  EXPECT_EQ(MemoText(), Lines(100, 103) + Lines(0, 20));
  WriteAll(LogPath(), Lines(0, 2));
  form->TimerTimer(nullptr);
  EXPECT_EQ(MemoText(), Lines(0, 2));
}

TEST_F(LogView, ALineCaughtHalfWrittenIsShownWholeOnceItIs) {
  WriteAll(LogPath(), Lines(0, 3) + "01/02/2026 10:00:01 : ha");
  form->TimerTimer(nullptr);
  EXPECT_EQ(MemoText(), Lines(0, 3) + "01/02/2026 10:00:01 : ha\r\n");
  Append("lf a line\r");
  form->TimerTimer(nullptr);
  EXPECT_EQ(MemoText(), Lines(0, 3) + "01/02/2026 10:00:01 : half a line\r\n");
  Append("\n" + Lines(3, 5));
  form->TimerTimer(nullptr);
  EXPECT_EQ(MemoText(), Lines(0, 3) + "01/02/2026 10:00:01 : half a line\r\n" + Lines(3, 5));
  Append(Lines(5, 6));
  form->TimerTimer(nullptr);
  EXPECT_EQ(MemoText(), Lines(0, 3) + "01/02/2026 10:00:01 : half a line\r\n" + Lines(3, 6));
}

// A user at the end of the log sees the new lines arrive; one anywhere else
// keeps the place.
TEST_F(LogView, AViewAtTheEndFollowsTheLogAndOneElsewhereStays) {
  WriteAll(LogPath(), Lines(0, 3000));
  form->TimerTimer(nullptr);
  TVkMemo* memo = form->memoLogInfo;
  memo->SetFocus();
  gui::test::KeyPress(gui::VK_END, gui::test::kControl);
  ASSERT_TRUE(ShowsTheEnd());
  ASSERT_EQ(memo->SelStart(), TextLength());

  for (int i = 3000; i < 3006; i += 3) {
    Append(Lines(i, i + 3));
    form->TimerTimer(nullptr);
    EXPECT_TRUE(ShowsTheEnd()) << "after line " << i + 3;
    EXPECT_EQ(memo->SelStart(), TextLength()) << "the caret stays at the end";
    EXPECT_EQ(memo->SelLength(), 0);
  }
  EXPECT_EQ(MemoText(), Lines(0, 3006));

  // At the end with a line selected: the view follows, the selection stays.
  const int line = static_cast<int>(Lines(0, 3004).size());
  memo->SetSelStart(line);
  memo->SetSelLength(10);
  Append(Lines(3006, 3007));
  form->TimerTimer(nullptr);
  EXPECT_TRUE(ShowsTheEnd());
  EXPECT_EQ(memo->SelStart(), line);
  EXPECT_EQ(memo->SelLength(), 10);

  // Scrolled up: the view and the caret stay where the user left them.
  gui::test::KeyPress(gui::VK_PRIOR);
  gui::test::KeyPress(gui::VK_PRIOR);
  const int first = FirstShownLine();
  const int caret = memo->SelStart();
  ASSERT_FALSE(ShowsTheEnd());
  Append(Lines(3007, 3010));
  form->TimerTimer(nullptr);
  EXPECT_EQ(FirstShownLine(), first);
  EXPECT_EQ(memo->SelStart(), caret);
  EXPECT_FALSE(ShowsTheEnd());
}

// The program's own lines (a saved design or setup, a revert, a test print)
// leave the user's place and selection as they were, and so does the
// refresh that takes them away again.
TEST_F(LogView, TheProgramsNoticesKeepTheUsersPlaceAndSelection) {
  WriteAll(base + "LabelDesign.txt", "<Item Name>\r\n");
  fs::create_directory(base + "PreLabel");  // where a test print goes
  WriteAll(LogPath(), Lines(0, 3000));
  form->TimerTimer(nullptr);
  TVkMemo* memo = form->memoLogInfo;
  memo->SetLine(1200);
  const int first = FirstShownLine();
  ASSERT_GT(first, 1000);
  memo->SetSelStart(60000);
  memo->SetSelLength(25);
  auto expectPlaceKept = [&](const char* after) {
    EXPECT_EQ(FirstShownLine(), first) << after;
    EXPECT_EQ(memo->SelStart(), 60000) << after;
    EXPECT_EQ(memo->SelLength(), 25) << after;
  };

  form->btnSetupSaveClick(nullptr);
  expectPlaceKept("Save & Activate");
  EXPECT_EQ(MemoText(), Lines(0, 3000) + "-> Configuration file saved!\r\n*** Restarting Application ***\r\n");
  form->TimerTimer(nullptr);
  expectPlaceKept("the refresh after Save & Activate");
  EXPECT_EQ(MemoText(), Lines(0, 3000)) << "the notices last until the next refresh";

  form->btnSaveDesignClick(nullptr);
  form->btnLoadLastClick(nullptr);
  form->btnTestDesignClick(nullptr);
  expectPlaceKept("Save Design, Revert and Test Print");
  EXPECT_EQ(memo->Lines()->Count(), 3003);
  Append(Lines(3000, 3002));
  form->TimerTimer(nullptr);
  expectPlaceKept("the refresh taking new lines");
  EXPECT_EQ(MemoText(), Lines(0, 3002));

  // At the end, the notice shows and the view stays at the end after it.
  memo->SetFocus();
  gui::test::KeyPress(gui::VK_END, gui::test::kControl);
  form->btnSetupSaveClick(nullptr);
  EXPECT_TRUE(ShowsTheEnd());
  EXPECT_EQ(memo->SelStart(), TextLength());
  Append(Lines(3002, 3003));
  form->TimerTimer(nullptr);
  EXPECT_EQ(MemoText(), Lines(0, 3003));
  EXPECT_TRUE(ShowsTheEnd());
  EXPECT_EQ(memo->SelStart(), TextLength());
}

}  // namespace
