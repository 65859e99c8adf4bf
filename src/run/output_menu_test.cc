#include "run/output_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/stops.h"
#include "console/screen_buffer.h"
#include "support/temp_dir.h"

namespace vexo {
namespace {

using testing::CrLf;
using testing::ReadHostFile;
using testing::TempDir;
using Lines = std::vector<std::string>;

constexpr std::int16_t kYes = 1, kNo = 2, kCbv = 3;

// The expected bytes of src/run/testdata/golden/`name`; with
// VEXO_UPDATE_GOLDEN=1 the file is first written from `actual`.
std::string Golden(std::string_view name, const std::string& actual) {
  const char* source = std::getenv("VEXO_SOURCE");
  if (source == nullptr) return "VEXO_SOURCE is not set";
  std::string path =
      std::string(source) + "/src/run/testdata/golden/" + std::string(name);
  if (const char* update = std::getenv("VEXO_UPDATE_GOLDEN");
      update != nullptr && std::string_view(update) == "1") {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr) {
      std::fwrite(actual.data(), 1, actual.size(), f);
      std::fclose(f);
    }
  }
  return ReadHostFile(path);
}

Lines SplitCrLf(const std::string& text) {
  Lines lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

const std::string kMessageInput = CrLf({
    "MESSAGE AVOID_NONE",
    "Welcome",
    "END MESSAGE",
    "  message autopwd",
    "   Your password is #autopwd#, #CALLER#, on #DATE#.",
    "Keep it safe.",
    "END MESSAGE",
    "MESSAGE AUTOPWD",
    "never read",
    "END MESSAGE",
});

const CallerId kNormal{"6045551234", "604-555-1234"};
const CallerId kPrivate{"P", "ITS-PRI-VATE"};
const CallerId kOutOfArea{"O", "OUT-OF -AREA"};

class OutputMenuTest : public ::testing::Test {
 protected:
  OutputMenuTest() {
    dir_.MakeDir("CFG");
    dir_.MakeDir("RG/MENUS");
    dir_.MakeDir("RG/MISC");
    session_.config_dir = "CFG\\";
    SetToggleDefaults(session_.config);
    ConfigRecord& c = session_.config;
    c.MenuPath = "RG\\MENUS\\";
    c.MiscPath = "RG\\MISC\\";
    c.CbvPath = "C:\\CBV\\";
    c.MessageInputName = "VEXO";
    c.MessageOutputName = "VEXOOUT";
    c.OutputMenuName = "VEXOMENU";
    c.MainMenuName = "MAIN";
    c.CbvBatchName = "CALLBACK";
    c.NewUserAccess = "S20";
    c.ValidatedSubscription = "B";
    c.AutoValidationPassword = "OPENUP";
    c.CbvCommandLine = "%1 /N";
    dir_.Write("CFG/VEXO.MSG", kMessageInput);
    session_.log.Open(files_, clock_, "CFG\\VEXO.LOG");
  }

  void Set(Toggle t, std::int16_t v) { session_.config.At(t) = v; }
  std::string Menu() const { return dir_.Read("RG/MENUS/VEXOMENU.MNU"); }
  std::string Password() const { return dir_.Read("RG/MISC/VXPWD.ASC"); }
  bool MenuExists() const { return dir_.Exists("RG/MENUS/VEXOMENU.MNU"); }
  bool PasswordExists() const { return dir_.Exists("RG/MISC/VXPWD.ASC"); }
  void LeaveEarlierFiles() const {
    dir_.Write("RG/MENUS/VEXOMENU.MNU", "earlier caller's menu\r\n");
    dir_.Write("RG/MISC/VXPWD.ASC", "earlier password\r\n");
  }

  TempDir dir_;
  MapEnvironment env_;
  FileSystem files_{env_, dir_.path()};
  FixedClock clock_{{1994, 3, 7, 10, 15, 29, 0}};
  ScreenBuffer screen_;
  Session session_{files_, env_, clock_, screen_};
};

TEST(CallerClass, FromTheRawCallerIdText) {
  const struct {
    std::string_view raw;
    std::optional<int> caller_class;
  } cases[] = {
      {"6045551234", 1},  {"Local", 1}, {"P ", 1},          {"ab", 1},
      {"P", 2},           {"O", 3},     {"", std::nullopt}, {"p", std::nullopt},
      {"7", std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(CallerClass(c.raw), c.caller_class) << "raw \"" << c.raw << "\"";
  }
}

TEST(DoorCommandCode, ByCbvDoorFileType) {
  const struct {
    std::int16_t type;
    std::string_view code;
  } cases[] = {{4, "DG"}, {5, "DS"}, {6, "DW"},  {7, "DC"},
               {8, "DD"}, {9, "DP"}, {10, "D-"}, {3, ""},
               {11, ""},  {0, ""},   {-1, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(DoorCommandCode(c.type), c.code) << "type " << c.type;
  }
}

TEST_F(OutputMenuTest, TheThreeVariantsMatchTheirGoldenFiles) {
  const struct {
    std::string golden;
    CallerId caller;
    Toggle toggle;
    std::int16_t value, cycle;
    std::size_t lines;
    bool password;
  } cases[] = {
      {"menu_validated.mnu", kNormal, Toggle::AcceptNormal, kYes, kYes, 50,
       true},
      {"menu_end_call.mnu", kPrivate, Toggle::AcceptPrivate, kNo, kYes, 36,
       false},
      {"menu_call_back.mnu", kOutOfArea, Toggle::AcceptOutOfArea, kCbv, kNo, 43,
       false},
  };
  for (const auto& c : cases) {
    LeaveEarlierFiles();
    Set(c.toggle, c.value);
    Set(Toggle::UseValidationCycle, c.cycle);
    WriteOutputMenu(session_, c.caller);
    EXPECT_EQ(Menu(), Golden(c.golden, Menu())) << c.golden;
    EXPECT_EQ(SplitCrLf(Menu()).size(), c.lines) << c.golden;
    EXPECT_EQ(PasswordExists(), c.password) << c.golden;
  }
}

TEST_F(OutputMenuTest, PasswordFileMatchesItsGoldenFile) {
  WriteOutputMenu(session_, kNormal);
  EXPECT_EQ(Password(), Golden("vxpwd.asc", Password()));
  EXPECT_EQ(Password(), CrLf({"Your password is OPENUP, #CALLER#, on #DATE#.",
                              "Keep it safe."}));
}

TEST_F(OutputMenuTest, LineCountsByToggleAndCycle) {
  const struct {
    std::int16_t value, cycle;
    std::size_t lines;
  } cases[] = {{kYes, kNo, 43}, {kYes, kYes, 50}, {kNo, kNo, 36},
               {kNo, kYes, 36}, {kCbv, kNo, 43},  {kCbv, kYes, 50},
               {0, kNo, 29},    {0, kYes, 36},    {7, kNo, 29}};
  for (const auto& c : cases) {
    Set(Toggle::AcceptNormal, c.value);
    Set(Toggle::UseValidationCycle, c.cycle);
    WriteOutputMenu(session_, {"Local", "Local"});
    Lines lines = SplitCrLf(Menu());
    EXPECT_EQ(lines.size(), c.lines)
        << "toggle " << c.value << " cycle " << c.cycle;
    const std::string last = c.value == kNo ? "" : "MAIN";
    EXPECT_EQ(lines[lines.size() - 2], last)
        << "toggle " << c.value << " cycle " << c.cycle;
  }
}

TEST_F(OutputMenuTest, RecordArgumentsAsTheBoardReadsThem) {
  ConfigRecord& c = session_.config;
  c.ValidatedSubscription = "";
  WriteOutputMenu(session_, kNormal);
  Lines lines = SplitCrLf(Menu());
  EXPECT_EQ(lines[8], "VEXOMENU");
  EXPECT_EQ(lines[20], "VEXOOUT");  // show the display file by its base name
  EXPECT_EQ(lines[34], "OPENUP;");  // empty subscription: ends with ";"

  Set(Toggle::AcceptNormal, kCbv);
  Set(Toggle::CbvDoorFileType, 10);
  c.CbvCommandLine = "";
  WriteOutputMenu(session_, kNormal);
  lines = SplitCrLf(Menu());
  EXPECT_EQ(lines[32], "S20");
  EXPECT_EQ(lines[33], "D-");
  EXPECT_EQ(lines[34], "C:\\CBV\\CALLBACK.BAT ");

  Set(Toggle::CbvDoorFileType, 2);
  WriteOutputMenu(session_, kNormal);
  EXPECT_EQ(SplitCrLf(Menu())[33], "");  // no code for this type
}

TEST_F(OutputMenuTest, LogsAndShowsCreatingOutputMenus) {
  WriteOutputMenu(session_, {"", "604--"});
  EXPECT_EQ(dir_.Read("CFG/VEXO.LOG"),
            "10:15:29 | 03-07-1994 [VEXO]: Creating output menus\r\n");
  EXPECT_EQ(screen_.RowText(1).substr(0, 29), "-=[ Creating output menus ]=-");
}

TEST_F(OutputMenuTest, NoClassRemovesAnEarlierCallersFiles) {
  LeaveEarlierFiles();
  WriteOutputMenu(session_, {"", "604--"});
  EXPECT_FALSE(MenuExists());
  EXPECT_FALSE(PasswordExists());
  // Nothing to remove is fine, and so is a directory that is not there.
  WriteOutputMenu(session_, {"7", "604-7-7"});
  session_.config.MenuPath = "NONE\\";
  WriteOutputMenu(session_, {"", "604--"});
  session_.config.MenuPath = "RG\\MENUS\\";
  session_.config.OutputMenuName = std::string("A\0B", 3);
  WriteOutputMenu(session_, {"", "604--"});
}

TEST_F(OutputMenuTest, AnEarlierFileThatCannotBeRemovedIsAFatalStop) {
  dir_.MakeDir("RG/MENUS/VEXOMENU.MNU");  // a directory cannot be deleted
  try {
    RemoveOutputMenu(session_);
    FAIL() << "no fatal stop";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.unit, Unit::OutputMenu);
    EXPECT_EQ(stop.op, Op::Delete);
  }
}

TEST_F(OutputMenuTest, PasswordSectionCases) {
  const struct {
    std::string name, msg, password;
  } cases[] = {
      {"first body line ends it",
       CrLf({"MESSAGE AUTOPWD", "  end message", "x"}), ""},
      {"section to the end of the file",
       CrLf({"MESSAGE AUTOPWD", "one", "  two #AUTOPWD#"}),
       CrLf({"one", "two OPENUP"})},
      {"trailing blank of a header",
       CrLf(
           {"MESSAGE AUTOPWD ", "no", "END MESSAGE", "MESSAGE AUTOPWD", "yes"}),
       CrLf({"yes"})},
      {"end line with a trailing blank is copied",
       CrLf({"MESSAGE AUTOPWD", "END MESSAGE ", "END MESSAGE"}),
       CrLf({"END MESSAGE "})},
      {"LF line ends, NUL bytes", std::string("MESSAGE AUTOPWD\na\0b\n", 20),
       CrLf({std::string("a\0b", 3)})},
  };
  for (const auto& c : cases) {
    dir_.Write("CFG/VEXO.MSG", c.msg);
    WriteOutputMenu(session_, kNormal);
    EXPECT_EQ(Password(), c.password) << c.name;
  }
}

TEST_F(OutputMenuTest, NoPasswordSectionStopsWithTheMenuBegun) {
  const std::string cases[] = {
      CrLf({"MESSAGE AVOID_NONE", "x", "END MESSAGE"}),
      CrLf({"MESSAGE AVOID_NONE", "END MESSAGE", "MESSAGE AUTOPWD"}),
  };
  for (const auto& msg : cases) {
    LeaveEarlierFiles();
    dir_.Write("CFG/VEXO.MSG", msg);
    try {
      WriteOutputMenu(session_, kNormal);
      ADD_FAILURE() << "no fatal stop: " << msg;
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.failure.Description(), "Input past end of file");
      EXPECT_EQ(stop.unit, Unit::MessageInput);
    }
    Lines lines = SplitCrLf(Menu());
    EXPECT_EQ(lines.size(), 22u) << msg;
    EXPECT_EQ(lines.back(), "H") << msg;
    EXPECT_TRUE(PasswordExists()) << msg;
    EXPECT_EQ(Password(), "") << msg;
  }
}

TEST_F(OutputMenuTest, MissingDirectoriesAreFatalStops) {
  const struct {
    std::string name, menu_path, misc_path;
    Unit unit;
  } cases[] = {
      {"menu directory", "RG\\NONE\\", "RG\\MISC\\", Unit::OutputMenu},
      {"misc directory", "RG\\MENUS\\", "RG\\NONE\\", Unit::PasswordFile},
  };
  for (const auto& c : cases) {
    session_.config.MenuPath = c.menu_path;
    session_.config.MiscPath = c.misc_path;
    try {
      WriteOutputMenu(session_, kNormal);
      ADD_FAILURE() << "no fatal stop: " << c.name;
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.failure.Description(), "Path not found") << c.name;
      EXPECT_EQ(stop.unit, c.unit) << c.name;
      EXPECT_EQ(stop.op, Op::Create) << c.name;
    }
  }
}

}  // namespace
}  // namespace vexo
