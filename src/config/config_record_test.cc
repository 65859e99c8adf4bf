#include "config/config_record.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "gtest/gtest.h"

namespace vexo {
namespace {

std::string Double(double v) {
  std::string bytes(8, '\0');
  std::memcpy(bytes.data(), &v,
              8);  // the build hosts are little-endian, as the file is
  return bytes;
}

ConfigRecord Sample() {
  ConfigRecord r;
  r.AreaCode = "604";
  r.SysopLogPath = "C:\\RG\\LOGS\\";
  r.MainPath = "C:\\RG\\";
  r.MiscPath = "C:\\RG\\MISC\\";
  r.MenuPath = "C:\\RG\\MENUS\\";
  r.DropFilePath = "C:\\RG\\";
  r.CbvPath = "C:\\CBV\\";
  r.MessageInputName = "TARNWEB";
  r.MessageOutputName = "TARNWEB";
  r.OutputMenuName = "TARNWEB";
  r.MainMenuName = "MAIN";
  r.IgnoreListName = "TARNWEB";
  r.OutOfAreaListName = "TARNWEB";
  r.CbvBatchName = "CALLBACK";
  r.NewUserAccess = "S20";
  r.ValidatedSubscription = "B";
  r.AutoValidationPassword = "SECRET";
  r.CbvCommandLine = "/N%N /P%P";
  SetToggleDefaults(r);
  return r;
}

TEST(ConfigFile, LayoutIsByteExact) {
  ConfigRecord r = Sample();
  std::string bytes = EncodeConfig(r);
  ASSERT_EQ(bytes.size(), 466u);
  EXPECT_EQ(bytes.substr(0, 8),
            std::string("\0\0\0\0\0\xE0\x82\x40", 8));  // 604
  EXPECT_EQ(bytes.substr(8, 45), "C:\\RG\\LOGS\\" + std::string(34, ' '));
  EXPECT_EQ(bytes.substr(326, 8), "CALLBACK");
  EXPECT_EQ(bytes.substr(344, 1), "B");
  EXPECT_EQ(bytes.substr(345, 10), "SECRET    ");
  const std::string one("\0\0\0\0\0\0\xF0\x3F", 8),
      two("\0\0\0\0\0\0\0\x40", 8), four("\0\0\0\0\0\0\x10\x40", 8),
      ten("\0\0\0\0\0\0\x24\x40", 8);
  EXPECT_EQ(bytes.substr(355, 8), one);
  EXPECT_EQ(bytes.substr(379, 8), four);
  EXPECT_EQ(bytes.substr(387, 8), two);
  r.At(Toggle::CbvDoorFileType) = 10;
  EXPECT_EQ(EncodeConfig(r).substr(435, 8), ten);
  EXPECT_EQ(bytes.substr(443, 23), "/N%N /P%P" + std::string(14, ' '));
}

TEST(ConfigFile, RoundTripsAndTrimsTrailingBlanksOnly) {
  ConfigRecord r = Sample();
  EXPECT_EQ(DecodeConfig(EncodeConfig(r)), r);
  r.NewUserAccess = "  S20  ";
  EXPECT_EQ(DecodeConfig(EncodeConfig(r)).NewUserAccess, "  S20");
}

TEST(ConfigFile, LongValuesAreCutToTheirFields) {
  ConfigRecord r = Sample();
  r.SysopLogPath = std::string(45, 'A');
  CompleteDirectories(r);
  EXPECT_EQ(r.SysopLogPath, std::string(45, 'A') + "\\");  // in memory
  EXPECT_EQ(DecodeConfig(EncodeConfig(r)).SysopLogPath,
            std::string(45, 'A'));  // after a load
}

TEST(ConfigFile, AreaCodeIsStoredAsANumber) {
  const struct {
    std::string_view typed;
    std::string_view loaded;
  } cases[] = {{"604", "604"}, {"012", "12"}, {"", "0"},        {"abc", "0"},
               {"-3", "-3"},   {" 7", "7"},   {"60.5", "60.5"}, {"12x", "12"}};
  for (const auto& c : cases) {
    ConfigRecord r = Sample();
    r.AreaCode = c.typed;
    EXPECT_EQ(DecodeConfig(EncodeConfig(r)).AreaCode, c.loaded) << c.typed;
  }
}

TEST(ConfigFile, DirectoriesGainTheirBackslash) {
  ConfigRecord r = Sample();
  r.SysopLogPath = "C:\\BBS";
  r.MainPath = "";
  r.MiscPath = "C:\\RG\\MISC\\";
  r.MenuPath = "C:/RG/MENUS/";
  CompleteDirectories(r);
  EXPECT_EQ(r.MenuPath, "C:/RG/MENUS/");
  EXPECT_EQ(r.SysopLogPath, "C:\\BBS\\");
  EXPECT_EQ(r.MainPath, "\\");
  EXPECT_EQ(r.MiscPath, "C:\\RG\\MISC\\");
  EXPECT_EQ(r.MessageInputName, "TARNWEB");  // base names are left alone
}

// "/PATH=" alone and "VEXOCFG=" with no value name the root; a run there
// would write to the host's root, so the completion is checked by itself.
TEST(AsDirectory, EndsInASeparatorAndKeepsTheRest) {
  const struct {
    std::string typed, dir;
  } cases[] = {
      {"", "\\"},
      {"C:\\BBS ", "C:\\BBS \\"},
      {"d:\\calls", "d:\\calls\\"},
      {"C:\\RG\\", "C:\\RG\\"},
      {"C:/RG/", "C:/RG/"},
  };
  for (const auto& c : cases) EXPECT_EQ(AsDirectory(c.typed), c.dir) << c.typed;
}

TEST(ConfigFile, OddNumbersLoadWithoutHarm) {
  std::string bytes = EncodeConfig(Sample());
  const struct {
    double stored;
    std::int16_t toggle;
  } cases[] = {{2.5, 2},
               {3.5, 4},  // halfway goes to even
               {-1.4, -1},
               {std::nan(""), 0},
               {std::numeric_limits<double>::infinity(), 0},
               {1e9, 0},
               {-40000, 0},
               {32767, 32767}};
  for (const auto& c : cases) {
    bytes.replace(355, 8, Double(c.stored));
    EXPECT_EQ(DecodeConfig(bytes).At(Toggle::AcceptNormal), c.toggle)
        << c.stored;
  }
  bytes.replace(0, 8, Double(std::nan("")));
  EXPECT_EQ(DecodeConfig(bytes).AreaCode, "NaN");
  bytes.replace(0, 8, Double(-std::numeric_limits<double>::infinity()));
  EXPECT_EQ(DecodeConfig(bytes).AreaCode, "-Inf");
}

TEST(ConfigFile, ShortFileLoadsWithBlanksAndZeros) {
  std::string bytes = EncodeConfig(Sample());
  ConfigRecord r = DecodeConfig(bytes.substr(0, 60));
  EXPECT_EQ(r.AreaCode, "604");
  EXPECT_EQ(r.SysopLogPath, "C:\\RG\\LOGS\\");
  EXPECT_EQ(r.MainPath, "C:\\RG\\");  // cut short at byte 60
  EXPECT_EQ(r.CbvCommandLine, "");
  EXPECT_EQ(r.At(Toggle::AcceptNormal), 0);
  EXPECT_EQ(DecodeConfig("").AreaCode, "0");
  EXPECT_EQ(DecodeConfig(bytes.substr(0, 359)).At(Toggle::AcceptNormal),
            0);  // half a number
}

TEST(ConfigRecord, StringsAreNumberedAsTheSysopCounts) {
  ConfigRecord r = Sample();
  const struct {
    int number;
    const std::string* field;
  } cases[] = {
      {1, &r.AreaCode}, {14, &r.CbvBatchName}, {18, &r.CbvCommandLine}};
  for (const auto& c : cases)
    EXPECT_EQ(&r.String(static_cast<ConfigString>(c.number)), c.field)
        << "string " << c.number;
  EXPECT_EQ(static_cast<int>(ConfigString::CbvCommandLine), kConfigStringCount);
}

}  // namespace
}  // namespace vexo
