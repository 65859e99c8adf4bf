#include "platform/memory_overlay_file_system.h"

#include "doubles/faulty_file_system.h"
#include "doubles/map_environment.h"
#include "gtest/gtest.h"
#include "platform/host_file_system.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::TempDir;

class MemoryOverlay : public ::testing::Test {
 protected:
  MemoryOverlay() {
    board_.Write("RG/MENUS/TARNWEB1.MNU", "old menu\r\n");
    board_.Write("RG/VEXO/VEXO.LOG", "line 1\r\n\x1a");
    board_.Write("RG/VEXO/VEXO.CFG", "0123456789");
    env_.Set("VEXO_DRIVE_C", board_.path());
  }

  // The whole file as a read through the overlay sees it; "(none)" when it
  // cannot be opened.
  std::string Seen(std::string_view name) const {
    Result<std::string> bytes = files_.ReadRecord(name, 1 << 16);
    return bytes ? *bytes : "(none)";
  }
  // The host's files of the board, which the overlay must leave alone.
  void ExpectHostUntouched() const {
    EXPECT_EQ(board_.List("RG"), (std::vector<std::string>{"MENUS", "VEXO"}));
    EXPECT_EQ(board_.List("RG/MENUS"),
              std::vector<std::string>{"TARNWEB1.MNU"});
    EXPECT_EQ(board_.Read("RG/MENUS/TARNWEB1.MNU"), "old menu\r\n");
    EXPECT_EQ(board_.Read("RG/VEXO/VEXO.LOG"), "line 1\r\n\x1a");
    EXPECT_EQ(board_.Read("RG/VEXO/VEXO.CFG"), "0123456789");
  }

  TempDir board_;
  MapEnvironment env_;
  HostFileSystem host_{env_, board_.Path("RG/VEXO")};
  FaultyFileSystem faulty_{host_};
  MemoryOverlayFileSystem files_{faulty_};
};

// Every way a run writes keeps its bytes in memory, and later reads, by
// any letter case of the name, see them; the host's files stay as they
// were.
TEST_F(MemoryOverlay, WritesStayInMemoryAndReadsSeeThem) {
  {
    TextWriter menu =
        std::move(*files_.ReplaceText("C:\\RG\\MENUS\\TARNWEB1.MNU"));
    ASSERT_TRUE(menu.WriteLine("new menu"));
    // A replacement not yet closed has not taken the old file's place.
    EXPECT_EQ(Seen("C:\\RG\\MENUS\\TARNWEB1.MNU"), "old menu\r\n");
    ASSERT_TRUE(menu.Close());
  }
  {
    AppendWriter log = std::move(*files_.OpenAppend("VEXO.LOG"));
    ASSERT_TRUE(log.WriteLine("line 2"));
  }
  {
    TextWriter created =
        std::move(*files_.CreateText("C:\\RG\\MENUS\\NEW.MNU"));
    ASSERT_TRUE(created.WriteLine("made"));
    ASSERT_TRUE(created.Close());
  }
  ASSERT_TRUE(files_.WriteRecord("vexo.cfg", "ab"));
  // A replacement dropped without its Close leaves the file as it was.
  { (void)files_.ReplaceText("C:\\RG\\MENUS\\NEW.MNU")->WriteLine("lost"); }

  EXPECT_EQ(Seen("c:/rg/menus/tarnweb1.mnu"), "new menu\r\n");
  // The append went over the end-of-file mark, as on the host.
  EXPECT_EQ(Seen("VEXO.LOG"), "line 1\r\nline 2\r\n");
  EXPECT_EQ(Seen("C:\\RG\\MENUS\\NEW.MNU"), "made\r\n");
  EXPECT_EQ(Seen("VEXO.CFG"), "ab23456789");
  EXPECT_EQ(files_.Kept("C:\\RG\\MENUS\\new.mnu"), "made\r\n");
  EXPECT_EQ(files_.Kept("C:\\RG\\MENUS\\MAIN.MNU"), std::nullopt);
  Result<HostEntry> made = files_.Entry("C:\\RG\\MENUS\\NEW.MNU");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->kind, HostEntry::Kind::File);
  EXPECT_EQ(files_.Changed().size(), 4u);
  ExpectHostUntouched();
}

TEST_F(MemoryOverlay, ARemovedFileIsGoneForReadsOnly) {
  ASSERT_TRUE(files_.Delete("C:\\RG\\MENUS\\TARNWEB1.MNU"));
  Result<std::unique_ptr<File>> gone =
      files_.OpenForReading("C:\\RG\\MENUS\\TARNWEB1.MNU");
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.failure().Description(), "File not found");
  EXPECT_EQ(gone.failure().host_path, board_.Path("RG/MENUS/TARNWEB1.MNU"));
  EXPECT_EQ(files_.Entry("C:\\RG\\MENUS\\TARNWEB1.MNU")->kind,
            HostEntry::Kind::Missing);
  const struct {
    std::string_view name;
    std::string_view failure;
  } refused[] = {
      {"C:\\RG\\MENUS\\TARNWEB1.MNU", "File not found"},  // already gone
      {"C:\\RG\\MENUS\\MAIN.MNU", "File not found"},
      {"C:\\RG\\MISC\\TARNWEB1.ASC", "Path not found"},
      {"C:\\RG\\MENUS", "Path/File access error"},
  };
  for (const auto& c : refused) {
    Status deleted = files_.Delete(c.name);
    ASSERT_FALSE(deleted) << c.name;
    EXPECT_EQ(deleted.failure().Description(), c.failure) << c.name;
  }
  ExpectHostUntouched();
}

// A write the host would refuse is refused here too, without being tried:
// a file that cannot be written, a new file in a directory that takes
// none. A file that can be written is, in such a directory too.
TEST_F(MemoryOverlay, WritesTheHostWouldRefuseAreRefused) {
  faulty_.Fail(FileOp::Create, "C:\\RG\\VEXO\\VEXO.CFG",
               {FailureKind::AccessError});
  faulty_.Fail(FileOp::Create, "C:\\RG\\MENUS\\", {FailureKind::AccessError});
  for (std::string_view name :
       {"C:\\RG\\VEXO\\VEXO.CFG", "C:\\RG\\MENUS\\NEW.MNU"}) {
    Result<TextWriter> refused = files_.ReplaceText(name);
    ASSERT_FALSE(refused) << name;
    EXPECT_EQ(refused.failure().Description(), "Path/File access error")
        << name;
  }
  EXPECT_TRUE(files_.ReplaceText("C:\\RG\\MENUS\\TARNWEB1.MNU"));
  ExpectHostUntouched();
}

}  // namespace
}  // namespace vexo
