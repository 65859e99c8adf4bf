/*
 * Exercises FaultyFileSystem over a real HostFileSystem on a temporary directory, so each
 * expectation can be checked against bytes on the disk. A test arms a fault or a look, runs an
 * ordinary operation such as OpenAppend or ReplaceText through the faulty layer, then compares the
 * failure met, the failure count and the directory's content. The tests also pin behaviour of the
 * writers above it: lines of an append reach the file at once, while those of CreateText wait for
 * Close. A fault stays armed once set, so later steps of a test must reckon with it.
 */
#include "doubles/faulty_file_system.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "doubles/map_environment.h"
#include "gtest/gtest.h"
#include "platform/host_file_system.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using support::TempDir;

// It carries no names, so the names found in a failure met must have been filled in by the file
// system.
const Failure kRefused{FailureKind::AccessError};

// The members depend on the order they stand in: host_ is built from env_ and the directory's
// path, and files_ refers to host_, which must outlive it.
class FaultyFiles : public ::testing::Test {
 protected:
  TempDir dir_;
  MapEnvironment env_;
  HostFileSystem host_{env_, dir_.path()};
  FaultyFileSystem files_{host_};

  // Names of the entries of the tree's top directory.
  std::vector<std::string> Entries() const {
    // A directory iterator gives entries in no fixed order, hence the sort before comparing.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The status of a result.
template <typename T>
Status StatusOf(const Result<T>& r) {
  // A default Status counts as success. The value itself is dropped, which gives every operation
  // in the table below one return type.
  if (r) return {};
  return r.failure();
}

TEST_F(FaultyFiles, EachOperationFailsOnItsFileAndLeavesItAsItWas) {
  using Run = std::function<Status(const FileSystem&, std::string_view)>;
  // Sync, Close and Rename are all met inside the writer's Close, so one lambda serves the three.
  // The status of WriteLine is ignored because the outcome under test is that of Close.
  const Run replace = [](const FileSystem& f, std::string_view n) {
    auto writer = f.ReplaceText(n);
    if (!writer) return Status(writer.failure());
    (void)writer->WriteLine("new");
    return writer->Close();
  };
  const struct {
    FileOp op;
    Run run;  // the operation on a file, as the stages do it
  } cases[] = {
      {FileOp::Open,
       [](const FileSystem& f, std::string_view n) {
         return StatusOf(f.OpenText(n));
       }},
      {FileOp::Create,
       [](const FileSystem& f, std::string_view n) {
         return StatusOf(f.CreateText(n));
       }},
      {FileOp::Read,
       [](const FileSystem& f, std::string_view n) {
         auto reader = f.OpenText(n);
         if (!reader) return Status(reader.failure());
         return StatusOf(reader->ReadLine());
       }},
      {FileOp::Write,
       [](const FileSystem& f, std::string_view n) {
         // Append is used since its WriteLine writes through at once, so the fault shows in the
         // line's own status.
         auto log = f.OpenAppend(n);
         if (!log) return Status(log.failure());
         return log->WriteLine("new");
       }},
      {FileOp::Sync, replace},
      {FileOp::Close, replace},
      {FileOp::Rename, replace},
      {FileOp::Delete,
       [](const FileSystem& f, std::string_view n) { return f.Delete(n); }},
  };
  // Each case gets its own directory and faulty layer, because faults stay armed and the failure
  // count only grows.
  for (const auto& c : cases) {
    const int op = static_cast<int>(c.op);
    TempDir dir;
    HostFileSystem host(env_, dir.path());
    FaultyFileSystem files(host);
    dir.Write("A.TXT", "old\r\n");
    dir.Write("B.TXT", "old\r\n");
    // Only A.TXT is armed; the same operation on B.TXT must then succeed and leave the count at 1.
    files.Fail(c.op, "A.TXT", kRefused);
    // A look runs once at the step, before its fault is met.
    std::vector<int> failures_when_looked;
    files.Before(c.op, "A.TXT",
                 [&] { failures_when_looked.push_back(files.failures()); });
    Status failed = c.run(files, "A.TXT");
    ASSERT_FALSE(failed) << "op " << op;
    EXPECT_EQ(failed.failure().kind, kRefused.kind) << "op " << op;
    // Named as a real failure is, for the sysop's line on standard error.
    EXPECT_EQ(failed.failure().dos_name, "A.TXT") << "op " << op;
    EXPECT_EQ(failed.failure().host_path, dir.Path("A.TXT")) << "op " << op;
    EXPECT_EQ(files.failures(), 1) << "op " << op;
    EXPECT_EQ(dir.Read("A.TXT"), "old\r\n") << "op " << op;
    EXPECT_TRUE(c.run(files, "B.TXT")) << "op " << op << ", other file";
    EXPECT_EQ(files.failures(), 1) << "op " << op;
    // One entry means the look ran once, and its value 0 means it ran before the fault was
    // counted.
    EXPECT_EQ(failures_when_looked, std::vector<int>{0}) << "op " << op;
    // No replacement is left behind beside the files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              c.op == FileOp::Delete ? 1 : 2)
        << "op " << op;
  }
}

// The shared log's lock and the cut of its end-of-file mark, which no host
// fails on demand: a lock not had leaves the log written unguarded, a cut
// that fails leaves the mark. Their looks come before the step.
TEST_F(FaultyFiles, ALockFaultLeavesTheLogUnguardedAndACutFaultTheMark) {
  using std::chrono::milliseconds;
  dir_.Write("VEXO.LOG", "old\r\n\x1a");
  std::vector<std::string> seen;
  files_.Before(FileOp::Truncate, "VEXO.LOG",
                [&] { seen.push_back(dir_.Read("VEXO.LOG")); });
  // The look is armed under a lower-case name and must still fire for VEXO.LOG.
  int locks_tried = 0;
  files_.Before(FileOp::Lock, "vexo.log", [&] { ++locks_tried; });

  // OpenAppend takes the lock before it cuts the mark, so this failed open already counts one lock
  // attempt.
  files_.Fail(FileOp::Truncate, "VEXO.LOG", kRefused);
  auto uncut = files_.OpenAppend("VEXO.LOG");
  ASSERT_FALSE(uncut);
  EXPECT_EQ(uncut.failure().kind, kRefused.kind);
  EXPECT_EQ(uncut.failure().dos_name, "VEXO.LOG");
  EXPECT_EQ(dir_.Read("VEXO.LOG"), "old\r\n\x1a");
  EXPECT_EQ(seen, std::vector<std::string>{"old\r\n\x1a"});
  EXPECT_EQ(files_.failures(), 1);

  // The Truncate fault is still armed. Without the mark there is nothing to cut, so the later
  // OpenAppend does not meet it.
  dir_.Write("VEXO.LOG", "old\r\n");
  files_.Fail(FileOp::Lock, "VEXO.LOG", kRefused);
  auto log = files_.OpenForWriting("VEXO.LOG", WriteMode::Append);
  ASSERT_TRUE(log);
  EXPECT_FALSE((*log)->Lock(milliseconds(0)));
  EXPECT_EQ(files_.failures(), 2);
  EXPECT_EQ(locks_tried, 2);  // the failed cut's and this one
  // The host's lock was never asked for: another holder has it at once.
  auto other = host_.OpenForWriting("VEXO.LOG", WriteMode::Append);
  ASSERT_TRUE(other);
  EXPECT_TRUE((*other)->Lock(milliseconds(0)));
  // The lock is now refused twice over, by the armed fault and by the other holder, yet the append
  // opens and writes.
  auto writer = files_.OpenAppend("VEXO.LOG");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->WriteLine("new"));
  ASSERT_TRUE(writer->Close());
  EXPECT_EQ(dir_.Read("VEXO.LOG"), "old\r\nnew\r\n");
}

// With drive C on the tree's top directory, which is also the current directory, relative and
// absolute spellings lead to one host path. Slashes, "." and ".." steps and letter case must make
// no difference. The five spellings give five failures, and the neighbour VEXO.CFG adds none.
TEST_F(FaultyFiles, NamesAreOneFileAsDosHasThem) {
  env_.Set("VEXO_DRIVE_C", dir_.path());
  dir_.Write("RG/VEXO.LOG", "");
  files_.Fail(FileOp::Open, "C:\\RG\\VEXO.LOG", kRefused);
  for (std::string_view same :
       {"C:\\RG\\VEXO.LOG", "rg\\vexo.log", ".\\RG\\.\\VEXO.LOG",
        "C:/rg/Vexo.Log", "RG\\..\\RG\\VEXO.LOG"}) {
    EXPECT_FALSE(files_.CanRead(same)) << same;
  }
  dir_.Write("RG/VEXO.CFG", "");
  EXPECT_TRUE(files_.CanRead("C:\\RG\\VEXO.CFG"));
  EXPECT_EQ(files_.failures(), 5);
}

// The fault is looked up at the write, not at the open. "first" is already on the disk without a
// Close, and nothing of "second" follows it.
TEST_F(FaultyFiles, AFileAlreadyOpenMeetsAFaultArmedLater) {
  auto log = files_.OpenAppend("VEXO.LOG");
  ASSERT_TRUE(log);
  ASSERT_TRUE(log->WriteLine("first"));
  files_.Fail(FileOp::Write, "VEXO.LOG", Failure{FailureKind::DiskFull});
  Status full = log->WriteLine("second");
  ASSERT_FALSE(full);
  EXPECT_EQ(full.failure().Description(), "Disk full");
  EXPECT_EQ(dir_.Read("VEXO.LOG"), "first\r\n");
}

// "first" with its line end takes 7 bytes. A limit of 7 lets it through whole and stops "second"
// at its first byte; a limit of 9 lets "se" through as well, and a limit of 3 already cuts "first"
// to "fir".
TEST_F(FaultyFiles, WriteFailsPartwayAfterTheBytesItLetThrough) {
  const struct {
    std::uint64_t limit;
    std::string written;
  } cases[] = {
      {0, ""},
      {3, "fir"},
      {7, "first\r\n"},
      {9, "first\r\nse"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    HostFileSystem host(env_, dir.path());
    FaultyFileSystem files(host);
    files.FailWriteAfter("VEXO.LOG", c.limit, Failure{FailureKind::DiskFull});
    auto log = files.OpenAppend("VEXO.LOG");
    ASSERT_TRUE(log);
    Status first = log->WriteLine("first");
    Status second = log->WriteLine("second");
    Status third = log->WriteLine("third");
    EXPECT_EQ(static_cast<bool>(first), c.limit >= 7) << c.limit;
    EXPECT_FALSE(second) << c.limit;
    EXPECT_FALSE(third) << c.limit;
    EXPECT_EQ(dir.Read("VEXO.LOG"), c.written) << c.limit;
  }
}

// The two lines make 10 bytes, but both WriteLine calls succeed because nothing reaches the file
// before Close. The first 4 bytes then fit, which is "one" and its carriage return.
TEST_F(FaultyFiles, BufferedLinesMeetTheFaultAtClose) {
  files_.FailWriteAfter("OUT.TXT", 4, Failure{FailureKind::DiskFull});
  auto out = files_.CreateText("OUT.TXT");
  ASSERT_TRUE(out);
  ASSERT_TRUE(out->WriteLine("one"));
  ASSERT_TRUE(out->WriteLine("two"));
  Status closed = out->Close();
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.failure().Description(), "Disk full");
  EXPECT_EQ(dir_.Read("OUT.TXT"), "one\r");  // half a file, as DOS leaves it
}

// The record is written to a copy that takes the old file's place only
// whole: cut partway, it leaves the old file as it was.
TEST_F(FaultyFiles, RecordWriteFailsPartwayAndLeavesTheOldFile) {
  // Written in place, two bytes of the new record would have left "ab23456789".
  dir_.Write("VEXO.CFG", "0123456789");
  files_.FailWriteAfter("VEXO.CFG", 2, Failure{FailureKind::DiskFull});
  Status written = files_.WriteRecord("VEXO.CFG", "abcd");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.failure().Description(), "Disk full");
  EXPECT_EQ(dir_.Read("VEXO.CFG"), "0123456789");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}),
            1);
}

TEST_F(FaultyFiles, AnOpenRandomReaderMeetsAReadFault) {
  dir_.Write("SYSOP.LOG", std::string(10000, 'x'));
  auto log = files_.OpenRandom("SYSOP.LOG");
  ASSERT_TRUE(log);
  std::string bytes(100, '\0');
  ASSERT_TRUE(log->ReadAt(0, bytes.data(), bytes.size()));
  files_.Fail(FileOp::Read, "SYSOP.LOG", Failure{FailureKind::DeviceIoError});
  // The same bytes are asked for again, so the test also shows that a repeated read goes back to
  // the file.
  auto read = log->ReadAt(0, bytes.data(), bytes.size());
  ASSERT_FALSE(read);
  EXPECT_EQ(read.failure().Description(), "Device I/O error");
}

// The second fault is armed under another letter case and still displaces the first. The failed
// open leaves the directory as it was.
TEST_F(FaultyFiles, TheLatestFaultForAnOperationIsMet) {
  dir_.Write("DOOR.SYS", "x");
  files_.Fail(FileOp::Open, "DOOR.SYS", kRefused);
  files_.Fail(FileOp::Open, "door.sys", Failure{FailureKind::DiskNotReady});
  auto door = files_.OpenText("DOOR.SYS");
  ASSERT_FALSE(door);
  EXPECT_EQ(door.failure().Description(), "Disk not ready");
  EXPECT_EQ(Entries(), std::vector<std::string>{"DOOR.SYS"});
}

}  // namespace
}  // namespace vexo
