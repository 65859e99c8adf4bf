// src/config/config_record.h: the sysop's settings and VEXO.CFG.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vexo {

// Index 1-11 into the toggle table.
enum class Toggle : int {
  AcceptNormal = 1,
  AcceptPrivate,
  AcceptOutOfArea,
  DropFileType,
  CheckOutOfArea,
  VerifyNumber,
  UseIgnoreList,
  UseAutoValidatePassword,
  UseValidationCycle,
  MultiTasking,
  CbvDoorFileType,
};
inline constexpr int kToggleCount = 11;

// The codes a toggle holds.
enum class ToggleValue : std::int16_t {
  Yes = 1,
  No = 2,
  Cbv = 3,
  Gap = 4,
  Spitfire = 5,
  Wildcat = 6,
  Wwiv = 7,
  Rbbs = 8,
  PcBoard = 9,
  None = 10,
};

// The configuration strings, numbered 1-18 as the sysop counts them: the
// area code, the six directories, then the texts.
enum class ConfigString : int {
  AreaCode = 1,
  SysopLogPath,
  MainPath,
  MiscPath,
  MenuPath,
  DropFilePath,
  CbvPath,
  MessageInputName,
  MessageOutputName,
  OutputMenuName,
  MainMenuName,
  IgnoreListName,
  OutOfAreaListName,
  CbvBatchName,
  NewUserAccess,
  ValidatedSubscription,
  AutoValidationPassword,
  CbvCommandLine,
};
inline constexpr int kConfigStringCount = 18;

// The strings that name a directory: a file name follows each directly.
inline constexpr ConfigString kDirectoryStrings[] = {
    ConfigString::SysopLogPath, ConfigString::MainPath,
    ConfigString::MiscPath,     ConfigString::MenuPath,
    ConfigString::DropFilePath, ConfigString::CbvPath,
};
bool IsDirectoryString(ConfigString string);

inline constexpr std::string_view kConfigFileName = "VEXO.CFG";
inline constexpr std::size_t kConfigFileSize = 466;

struct ConfigRecord {
  std::string AreaCode;
  std::string SysopLogPath;
  std::string MainPath;
  std::string MiscPath;
  std::string MenuPath;
  std::string DropFilePath;
  std::string CbvPath;
  std::string MessageInputName;
  std::string MessageOutputName;
  std::string OutputMenuName;
  std::string MainMenuName;
  std::string IgnoreListName;
  std::string OutOfAreaListName;
  std::string CbvBatchName;
  std::string NewUserAccess;
  std::string ValidatedSubscription;
  std::string AutoValidationPassword;
  std::string CbvCommandLine;
  // Entry 0 is unused so that the table is indexed 1-11 as the sysop
  // counts. A file can hold any value; the screens offer only the sets.
  std::array<std::int16_t, kToggleCount + 1> toggles{};

  std::string& String(ConfigString string);
  const std::string& String(ConfigString string) const;

  std::int16_t& At(Toggle t) { return toggles[static_cast<int>(t)]; }
  std::int16_t At(Toggle t) const { return toggles[static_cast<int>(t)]; }
  bool Is(Toggle t, ToggleValue v) const {
    return At(t) == static_cast<std::int16_t>(v);
  }
  void Set(Toggle t, ToggleValue v) { At(t) = static_cast<std::int16_t>(v); }

  friend bool operator==(const ConfigRecord&, const ConfigRecord&) = default;
};

// The toggles a non-empty command tail starts with: Yes, Yes, Yes, GAP,
// No, No, No, Yes, No, No, GAP.
void SetToggleDefaults(ConfigRecord& record);

// The record as VEXO.CFG holds it: exactly 466 bytes.
std::string EncodeConfig(const ConfigRecord& record);

// The record from the bytes of VEXO.CFG, trailing blanks removed from the
// strings. A file shorter than 466 bytes loads as if the missing bytes were
// blanks in text fields and zeros in number fields. A toggle that is not a
// number in the 16-bit range (NaN, an infinity, 1e9) loads as 0, which the
// toggles screen shows blank until the sysop sets it.
ConfigRecord DecodeConfig(std::string_view bytes);

// The decimal text of an area-code number: whole numbers without a leading
// blank ("604", "0", "-5"); other finite numbers in their shortest form
// ("60.5"); NaN as "NaN" and infinities as "Inf" and "-Inf", so that the
// sysop sees them in the screens.
std::string AreaCodeText(double number);

// The number the save stores for an area-code text: its leading decimal
// number after any blanks, with an optional sign and an optional fraction
// ("012" gives 12, "-3" gives -3, "60.5x" gives 60.5); a text without one
// gives 0.
double AreaCodeNumber(std::string_view text);

// `dir` made to end in a separator, so that a file name can follow it
// directly: a backslash is appended unless it ends in "\" or in "/" (a
// separator on the host too: the board's bridge passes "/PATH=C:/RG/VEXO/"
// with forward slashes), so an empty text becomes a lone "\". Blanks and
// case stay.
std::string AsDirectory(std::string dir);

// Each directory of the record (kDirectoryStrings) made AsDirectory.
void CompleteDirectories(ConfigRecord& record);

}  // namespace vexo
