/*
 * Checks the application's profile store through the OPTIONS record: every stored option saved and
 * loaded through the profile file, options exported as a registry-editor text file and imported
 * from one, and plain sections of the profile. OPTIONS::Save and Load go through an AppProfile,
 * whose state decides where values go. Between BeginOptionsExport and EndOptionsExport, writes go
 * into the export. After ImportOptionsText or ImportOptionsFile, reads come from the imported
 * values until ClearImportedOptions. The tests also cover what is never stored or imported, a
 * damaged profile set aside at load, and an export that replaces its file only when complete.
 */
#include "app/app_profile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/options/options.h"

#include "tests/support/temp_files.h"

namespace fs = std::filesystem;

namespace {

using test_files::ReadFile;
using test_files::TempFolder;
using test_files::WriteFile;

// Gives every stored option a value other than its default, different per
// key: numbers from the key's position, texts that fill (or overflow) their
// buffers and hold quotes, backslashes, high bytes and line breaks.
void FillNonDefault(OPTIONS& o) {
  // Counting from 1 gives each key its own value and none of them zero, e.g. Int32 and Color keys
  // get -1000003 × i.
  int i = 0;
  for (const OPTIONS::Key& k : OPTIONS::Keys()) {
    ++i;
    void* f = k.field(o);
    switch (k.kind) {
      case OPTIONS::Kind::Int32:
      case OPTIONS::Kind::Color: *static_cast<int32_t*>(f) = -1000003 * i; break;
      case OPTIONS::Kind::Int16: *static_cast<int16_t*>(f) = int16_t(-300 - i); break;
      case OPTIONS::Kind::UInt16: *static_cast<uint16_t*>(f) = uint16_t(60000 + i); break;
      case OPTIONS::Kind::UInt8: *static_cast<uint8_t*>(f) = uint8_t(200 + i % 50); break;
      // Four decimals for the ten-thousandths storage and three for the thousandths. RealText
      // values differ by whole units but are compared only within 0.005.
      case OPTIONS::Kind::RealX10000: *static_cast<double*>(f) = -12.3456 - i; break;
      case OPTIONS::Kind::RealX1000: *static_cast<double*>(f) = -0.125; break;
      case OPTIONS::Kind::RealText: *static_cast<double*>(f) = 3.25 + i; break;
      case OPTIONS::Kind::Text: {
        // PreviewSecondLine also gets a CRLF, which the export then writes as hex(1).
        std::string t = "C:\\path \"q\" \xE9\x80 #" + std::to_string(i);
        if (std::strcmp(k.name, "PreviewSecondLine") == 0) t += "\r\nsecond line";
        if (k.flags & OPTIONS::kFolder) t = "/fonts/\"odd\\name\"/" + std::to_string(i) + "/";
        while (t.size() < k.size - 1) t += char('a' + t.size() % 26);
        // Padding fills the text to size - 1, so the last kept character of a folder text is made
        // a slash again afterwards.
        if (k.flags & OPTIONS::kFolder) t[k.size - 2] = '/';
        // A text longer than its buffer is cut. VendorCode keeps four characters, as the round
        // trip and the exported C:\p show.
        std::memcpy(f, t.data(), k.size - 1);  // the buffer full to its terminator
        static_cast<char*>(f)[k.size - 1] = 0;
        break;
      }
      // Quotes plus an escaped and a real line break, so the export writes this value as hex(1).
      case OPTIONS::Kind::CustomDict:
        *static_cast<std::optional<std::string>*>(f) = "{'k': \"v\\n\", 'x': [1, 2]}\n";
        break;
    }
  }
  o.PreviewListWidth = 100;  // stays above its floor of 20
  o.PaintStyleEx &= ~8;      // bit 3 never loads
}

// Compares every stored option; reals as stored (truncated scaled integers,
// two decimals). Keys named in `except` are skipped.
void ExpectSameOptions(OPTIONS& a, OPTIONS& b, const std::vector<std::string>& except = {}) {
  for (const OPTIONS::Key& k : OPTIONS::Keys()) {
    if (std::find(except.begin(), except.end(), k.name) != except.end()) continue;
    SCOPED_TRACE(k.name);
    void* x = k.field(a);
    void* y = k.field(b);
    switch (k.kind) {
      case OPTIONS::Kind::Int32:
      case OPTIONS::Kind::Color: EXPECT_EQ(*static_cast<int32_t*>(x), *static_cast<int32_t*>(y)); break;
      case OPTIONS::Kind::Int16: EXPECT_EQ(*static_cast<int16_t*>(x), *static_cast<int16_t*>(y)); break;
      case OPTIONS::Kind::UInt16: EXPECT_EQ(*static_cast<uint16_t*>(x), *static_cast<uint16_t*>(y)); break;
      case OPTIONS::Kind::UInt8: EXPECT_EQ(*static_cast<uint8_t*>(x), *static_cast<uint8_t*>(y)); break;
      case OPTIONS::Kind::RealX10000:
        // Reals stored as scaled integers come back cut toward zero, so the saved value is cut the
        // same way before comparing: -13.34567 would compare as -13.3456.
        EXPECT_EQ(std::trunc(*static_cast<double*>(x) * 10000) / 10000, *static_cast<double*>(y));
        break;
      case OPTIONS::Kind::RealX1000:
        EXPECT_EQ(std::trunc(*static_cast<double*>(x) * 1000) / 1000, *static_cast<double*>(y));
        break;
      case OPTIONS::Kind::RealText: EXPECT_NEAR(*static_cast<double*>(x), *static_cast<double*>(y), 0.005); break;
      case OPTIONS::Kind::Text: EXPECT_STREQ(static_cast<char*>(x), static_cast<char*>(y)); break;
      case OPTIONS::Kind::CustomDict:
        EXPECT_EQ(*static_cast<std::optional<std::string>*>(x), *static_cast<std::optional<std::string>*>(y));
        break;
    }
  }
}

// Keys whose imported values are skipped, so after an import they keep their defaults. The
// password is not listed here, yet it is never stored and an import skips it too.
const char* const kKeptOnImport[] = {"CacheTTPath",       "Template_Path",       "Template_BDF",
                                     "DSIG_SertPath",     "DSIG_KeyPath",        "ApplicationPathPC",
                                     "ApplicationPathUser", "SharedPathPC",      "SharedPathUser"};

}  // namespace

// The profile is closed at the end of the block, before its file is read. The password set here
// appears neither by name nor by value and loads empty. Texts that filled their buffers come back
// whole, e.g. 2047 characters of CacheTTPath.
TEST(AppProfile, WholeOptionsRecordSurvivesTheProfileFile) {
  TempFolder dir;
  OPTIONS saved;
  FillNonDefault(saved);
  std::strcpy(saved.DSIG_Password, "never on disk");
  {
    AppProfile app(dir.Path());
    app.Load();
    saved.Save(app);  // writes the file itself at the end
  }
  std::string file = ReadFile(dir.Path() + Profile::kFileName);
  EXPECT_NE(file.find("\"Werkal 5\" \"Options\""), std::string::npos);
  EXPECT_EQ(file.find("DSIG_Password"), std::string::npos);
  EXPECT_EQ(file.find("never on disk"), std::string::npos);

  AppProfile app(dir.Path());
  ASSERT_EQ(app.Load(), Profile::LoadStatus::Loaded);
  EXPECT_TRUE(app.StartupMessage().empty());
  OPTIONS loaded;
  loaded.Load(app);
  ExpectSameOptions(saved, loaded);
  EXPECT_STREQ(loaded.DSIG_Password, "");
  // Texts came back at their full buffer length.
  EXPECT_EQ(std::strlen(loaded.CacheTTPath), 2047u);
  EXPECT_EQ(std::strlen(loaded.VendorCode), 4u);

  // A text longer than its buffer is cut to the buffer's size less one.
  app.WriteOptionString("FileOpenSample", std::string(300, 'z'));
  loaded.Load(app);
  EXPECT_EQ(std::string(loaded.FileOpenSample), std::string(255, 'z'));
}

// Writes between BeginOptionsExport and EndOptionsExport go into the export file and leave the
// profile without the options key. Imported values serve the next Load: the kept keys come back as
// defaults, every other key as exported, and the password stays empty.
TEST(AppProfile, ExportThenImportGivesBackTheRecord) {
  TempFolder dir;
  AppProfile app(dir.Path());
  app.Load();
  OPTIONS original;
  FillNonDefault(original);
  std::strcpy(original.DSIG_Password, "secret");
  const std::string path = dir.Path() + "options.reg";
  ASSERT_TRUE(app.BeginOptionsExport(path));
  original.Save(app);
  app.EndOptionsExport();
  EXPECT_FALSE(app.Store().KeyExists("Werkal 5\\Options"));  // the export did not touch the profile

  std::string file = ReadFile(path);
  const std::string header =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Quorvin\\Werkal 5\\Options]\r\n";
  EXPECT_EQ(file.substr(0, header.size()), header);
  EXPECT_EQ(file.find("secret"), std::string::npos);
  EXPECT_EQ(file.find("DSIG_Password"), std::string::npos);
  // Texts are escaped as the registry editor escapes them; numbers are eight
  // upper-case hex digits; a text with a line break is written as hex(1).
  EXPECT_NE(file.find("\"VendorCode\"=\"C:\\\\p\"\r\n"), std::string::npos);
  EXPECT_NE(file.find("\"FileOpenSample\"=\"C:\\\\path \\\"q\\\" \xE9\x80 #"), std::string::npos);
  EXPECT_NE(file.find("\"UnicodeKeyboard\"=dword:FFF0BDBD\r\n"), std::string::npos);
  EXPECT_NE(file.find("\"PreviewSecondLine\"=hex(1):43,00,3a,00,5c,00"), std::string::npos);
  EXPECT_NE(file.find("\"CustomDict\"=hex(1):"), std::string::npos);

  OPTIONS imported;
  ASSERT_TRUE(app.ImportOptionsFile(path));
  imported.Load(app);
  // imported already holds the values, so dropping the import here changes nothing for the checks
  // below.
  app.ClearImportedOptions();
  std::vector<std::string> except(std::begin(kKeptOnImport), std::end(kKeptOnImport));
  ExpectSameOptions(original, imported, except);
  // The paths of programs, templates, signing files and data folders stay.
  OPTIONS defaults;
  // Every key outside the kept list is skipped here, so this compares only the kept keys against
  // the defaults.
  ExpectSameOptions(defaults, imported, [&] {
    std::vector<std::string> others;
    for (const OPTIONS::Key& k : OPTIONS::Keys())
      if (std::find(except.begin(), except.end(), k.name) == except.end()) others.push_back(k.name);
    return others;
  }());
  EXPECT_STREQ(imported.DSIG_Password, "");
}

// Works on text alone, with a profile folder that does not exist. Skipped keys are listed in file
// order, each once though CacheTTPath appears twice, and the password counts too. AutoSave is
// taken, the skipped paths load empty, and clearing the import empties both the list and the
// message.
TEST(AppProfile, ImportSaysWhichKeysItSkipped) {
  AppProfile app("/nonexistent-folder/");
  ASSERT_TRUE(app.ImportOptionsText(
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Quorvin\\Werkal 5\\Options]\r\n"
      "\"CacheTTPath\"=\"/tmp/evil\"\r\n"
      "\"AutoSave\"=dword:00000001\r\n"
      "\"DSIG_Password\"=hex:41,42\r\n"
      "\"Template_Path\"=\"/tmp/t\"\r\n"
      "\"SharedPathUser\"=\"/tmp/plugins/\"\r\n"
      "\"CacheTTPath\"=\"/tmp/evil2\"\r\n"));
  EXPECT_EQ(app.SkippedImportKeys(),
            (std::vector<std::string>{"CacheTTPath", "DSIG_Password", "Template_Path", "SharedPathUser"}));
  std::string message = app.SkippedImportMessage();
  EXPECT_NE(message.find("CacheTTPath, DSIG_Password, Template_Path, SharedPathUser"), std::string::npos);
  OPTIONS o;
  o.Load(app);
  EXPECT_EQ(o.AutoSave, 1);
  EXPECT_STREQ(o.CacheTTPath, "");
  EXPECT_STREQ(o.Template_Path, "");
  app.ClearImportedOptions();
  EXPECT_TRUE(app.SkippedImportKeys().empty());
  EXPECT_TRUE(app.SkippedImportMessage().empty());
}

// The defaults are 0, 10 and the built-in sample text, so a row that keeps them shows nothing was
// taken. In these rows a file is refused when no value line is read before reading ends: a wrong
// header or key, no value, a number of more than eight digits, an unterminated text or a broken
// hex(1).
TEST(AppProfile, ImportFileCases) {
  const std::string head =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Quorvin\\Werkal 5\\Options]\r\n";
  struct Case {
    std::string file;
    bool accepted;
    int32_t autoSave, autoSaveTick;  // after OPTIONS::Load (defaults 0 and 10)
    const char* sample;              // FileOpenSample after the load
  } cases[] = {
      {head + "\"AutoSave\"=dword:FFFFFFFF\r\n", true, -1, 10, "ABRaeg123"},
      {"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Quorvin\\Werkal 5\\Options]\r\n\"AutoSave\"=dword:1\r\n", false,
       0, 10, "ABRaeg123"},
      {"Windows Registry Editor Version 5.00", false, 0, 10, "ABRaeg123"},  // no line end
      {"Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\Software\\X]\r\n\"AutoSave\"=dword:1\r\n", false,
       0, 10, "ABRaeg123"},
      {head, false, 0, 10, "ABRaeg123"},  // no value
      // A number line without a number ends the reading there.
      {head + "\"AutoSave\"=dword:00000001\r\n\"AutoSaveTick\"=dword:zz\r\n\"FileOpenSample\"=\"x\"\r\n", true, 1, 10,
       "ABRaeg123"},
      // More than eight digits is no 32-bit number either.
      {head + "\"AutoSave\"=dword:000000001\r\n", false, 0, 10, "ABRaeg123"},
      // A second key line in the middle is skipped.
      {head + "\"AutoSave\"=dword:00000001\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"AutoSaveTick\"=dword:0000001e\r\n",
       true, 1, 30, "ABRaeg123"},
      // A value of the wrong kind leaves the option as it was.
      {head + "\"AutoSave\"=\"1\"\r\n\"FileOpenSample\"=dword:00000001\r\n", true, 0, 10, "ABRaeg123"},
      // Binary values are never taken over.
      {head + "\"AutoSave\"=hex:01,00,00,00\r\n\"AutoSaveTick\"=dword:5\r\n", true, 0, 5, "ABRaeg123"},
      // Escaped quotes and backslashes; a file written before texts were
      // escaped still reads its backslashes.
      {head + "\"FileOpenSample\"=\"a \\\"b\\\" c\\\\d\"\r\n", true, 0, 10, "a \"b\" c\\d"},
      {head + "\"FileOpenSample\"=\"C:\\fonts\\x\"\r\n", true, 0, 10, "C:\\fonts\\x"},
      // Unterminated text: the reading ends, nothing read.
      {head + "\"FileOpenSample\"=\"abc\r\n", false, 0, 10, "ABRaeg123"},
      // LF line ends and a later value of the same name wins.
      {"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quorvin\\Werkal 5\\Options]\n"
       "\"AutoSave\"=dword:2\n\"AutoSave\"=dword:3\n",
       true, 3, 10, "ABRaeg123"},
      {head + "\"FileOpenSample\"=hex(1):41,00,0a,00,42,00,00,00\r\n", true, 0, 10, "A\nB"},
      {head + "\"FileOpenSample\"=hex(1):41,0\r\n", false, 0, 10, "ABRaeg123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    AppProfile app("/nonexistent-folder/");
    EXPECT_EQ(app.ImportOptionsText(c.file), c.accepted);
    OPTIONS o;
    // A refused file is not loaded, so o keeps what OPTIONS constructs.
    if (c.accepted) o.Load(app);
    EXPECT_EQ(o.AutoSave, c.autoSave);
    EXPECT_EQ(o.AutoSaveTick, c.autoSaveTick);
    EXPECT_STREQ(o.FileOpenSample, c.sample);
  }
}

// While an import is active, number reads come from it alone, but binary reads still go to the
// profile. While exporting, a binary read returns true and touches nothing, binary writes become
// hex: lines, and -2 is written as FFFFFFFE.
TEST(AppProfile, ImportReadsOnlyNumbersAndTextsAndBinaryReadsTheProfile) {
  TempFolder dir;
  AppProfile app(dir.Path());
  app.Load();
  uint8_t blob[] = {1, 2, 3, 4};
  app.WriteOptionBinary("Blob", blob, 4);
  app.WriteOptionInt("AutoSave", 1);
  ASSERT_TRUE(app.ImportOptionsText(
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Quorvin\\Werkal 5\\Options]\r\n"
      "\"Blob\"=hex:09\r\n\"Other\"=dword:00000002\r\n"));
  EXPECT_EQ(app.GetOptionInt("AutoSave", 77), 77);  // absent from the file: the default, not the profile
  EXPECT_EQ(app.GetOptionInt("Other", 0), 2);
  uint8_t buf[8] = {};
  uint32_t size = 3;
  EXPECT_TRUE(app.GetOptionBinary("Blob", buf, size));  // from the profile, cut to the buffer
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(buf[2], 3);
  size = 8;
  buf[0] = 9;
  // A missing value reports size 0 and clears the buffer's first byte.
  EXPECT_FALSE(app.GetOptionBinary("Missing", buf, size));
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(size, 0u);
  app.ClearImportedOptions();
  EXPECT_EQ(app.GetOptionInt("AutoSave", 77), 1);

  ASSERT_TRUE(app.BeginOptionsExport(dir.Path() + "x.reg"));
  size = 5;
  buf[0] = 42;
  EXPECT_TRUE(app.GetOptionBinary("Missing", buf, size));  // exporting: true, nothing touched
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(buf[0], 42);
  EXPECT_TRUE(app.WriteOptionBinary("Blob", blob, 4));
  EXPECT_TRUE(app.WriteOptionInt("Neg", -2));
  app.EndOptionsExport();
  std::string file = ReadFile(dir.Path() + "x.reg");
  EXPECT_NE(file.find("\"Blob\"=hex:01,02,03,04\r\n\"Neg\"=dword:FFFFFFFE\r\n"), std::string::npos);
  // A failed start leaves no export open.
  EXPECT_FALSE(app.BeginOptionsExport(dir.Path() + "no/such/folder/x.reg"));
  EXPECT_FALSE(app.IsExporting());
  EXPECT_FALSE(app.ImportOptionsFile(dir.Path() + "missing.reg"));
}

// An AutoSave line holding x instead of a number makes the load report Damaged. The file is kept
// at SetAsidePath and the startup message names it. Options then load as defaults, except
// CustomDict, which becomes an empty string.
TEST(AppProfile, DamagedProfileStartsWithDefaultsAndSaysSo) {
  TempFolder dir;
  WriteFile(dir.Path() + Profile::kFileName, "QUORVIN PROFILE 1\nkey \"Werkal 5\" \"Options\"\ndword \"AutoSave\" x\n");
  AppProfile app(dir.Path());
  EXPECT_EQ(app.Load(), Profile::LoadStatus::Damaged);
  ASSERT_FALSE(app.StartupMessage().empty());
  EXPECT_NE(app.StartupMessage().find(app.Store().SetAsidePath()), std::string::npos);
  EXPECT_TRUE(fs::exists(app.Store().SetAsidePath()));
  OPTIONS o;
  o.Load(app);
  OPTIONS defaults;
  ExpectSameOptions(defaults, o, {"CustomDict"});
  EXPECT_EQ(o.CustomDict, std::optional<std::string>(""));
  // Saving writes a fresh, readable profile.
  o.Save(app);
  AppProfile again(dir.Path());
  EXPECT_EQ(again.Load(), Profile::LoadStatus::Loaded);
  EXPECT_TRUE(again.StartupMessage().empty());
}

// The message names the set-aside file by its characters: the path's UTF-8
// becomes screen text (Windows-1252).
TEST(AppProfile, DamagedProfileMessageShowsTheFolderAsItsCharacters) {
  TempFolder dir;
  const std::string folder = dir.Path() + "Pr\xC3\xBC" "fung/";  // "Prüfung"
  fs::create_directories(folder);
  WriteFile(folder + Profile::kFileName, "QUORVIN PROFILE 1\nkey \"Werkal 5\" \"Options\"\ndword \"AutoSave\" x\n");
  AppProfile app(folder);
  EXPECT_EQ(app.Load(), Profile::LoadStatus::Damaged);
  const std::string aside = app.Store().SetAsidePath();
  // The set-aside file lies inside the profile folder, so only that part of its path is rewritten
  // in the expected text.
  ASSERT_EQ(aside.compare(0, folder.size(), folder), 0);
  const std::string shown = dir.Path() + "Pr\xFC" "fung/" + aside.substr(folder.size());
  EXPECT_NE(app.StartupMessage().find(shown), std::string::npos) << app.StartupMessage();
}

// Plain sections beside the options. Deleting a value returns true only the first time. After
// Flush, a new profile sees the written int and no value left in the Autosave section.
TEST(AppProfile, SectionsAndDeletion) {
  TempFolder dir;
  AppProfile app(dir.Path());
  app.Load();
  app.WriteProfileString("Autosave", "Font A", "/tmp/a.save.vfb");
  app.WriteProfileInt("General", "MainWndX", -20);
  EXPECT_EQ(app.GetProfileInt("General", "MainWndX", 0), -20);
  EXPECT_EQ(app.GetProfileString("Autosave", "Font A", ""), "/tmp/a.save.vfb");
  EXPECT_EQ(app.GetProfileString("Autosave", "Font B", "none"), "none");
  EXPECT_TRUE(app.DeleteProfileValue("Autosave", "Font A"));
  EXPECT_FALSE(app.DeleteProfileValue("Autosave", "Font A"));
  EXPECT_TRUE(app.Flush());
  AppProfile again(dir.Path());
  again.Load();
  EXPECT_EQ(again.GetProfileInt("General", "MainWndX", 0), -20);
  EXPECT_TRUE(again.Store().ValueNames("Werkal 5\\Autosave").empty());
}

// Writes during an export are held until EndOptionsExport, so aborting, or destroying the profile
// in the middle of an export, leaves the earlier file. When the target name is a folder, the end
// fails with a reason, and the directory holds just options.reg and that folder, with no temporary
// file.
TEST(AppProfile, ExportReplacesTheFileOnlyWhenComplete) {
  TempFolder dir;
  const std::string path = dir.Path() + "options.reg";
  WriteFile(path, "earlier export\r\n");
  {
    AppProfile app(dir.Path());
    ASSERT_TRUE(app.BeginOptionsExport(path));
    EXPECT_TRUE(app.WriteOptionInt("AutoSave", 1));
    EXPECT_EQ(ReadFile(path), "earlier export\r\n") << "nothing is written before the end";
    app.AbortOptionsExport();
    EXPECT_FALSE(app.IsExporting());
  }
  EXPECT_EQ(ReadFile(path), "earlier export\r\n");
  {
    // Going away in the middle of an export writes nothing either.
    AppProfile app(dir.Path());
    ASSERT_TRUE(app.BeginOptionsExport(path));
    app.WriteOptionInt("AutoSave", 1);
  }
  EXPECT_EQ(ReadFile(path), "earlier export\r\n");
  // A name taken by a folder: the end fails with a reason, and no temporary
  // file stays beside it.
  AppProfile app(dir.Path());
  const std::string taken = dir.Path() + "taken.reg";
  // A folder takes the export's name, so replacing it has to fail.
  ASSERT_EQ(::mkdir(taken.c_str(), 0700), 0);
  ASSERT_TRUE(app.BeginOptionsExport(taken));
  EXPECT_FALSE(app.EndOptionsExport());
  EXPECT_FALSE(app.ExportError().empty());
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 2u) << "options.reg and the folder only";
  EXPECT_FALSE(app.BeginOptionsExport(dir.Path() + "no/such/folder/x.reg"));
  // The reason is the system's text for the missing folder.
  EXPECT_EQ(app.ExportError(), "No such file or directory");
}

// CustomDict and keys written only when not empty are skipped, since their presence depends on
// their values. Every other key is exported exactly when an import may set it, so CacheTTPath's
// value never reaches the file.
TEST(AppProfile, ExportLeavesOutWhatAnImportMayNotSet) {
  TempFolder dir;
  AppProfile app(dir.Path());
  OPTIONS o;
  std::strcpy(o.CacheTTPath, "/opt/cache-tool");
  std::strcpy(o.DSIG_KeyPath, "/home/me/key.pvk");
  const std::string path = dir.Path() + "x.reg";
  ASSERT_TRUE(app.BeginOptionsExport(path));
  o.Save(app);
  ASSERT_TRUE(app.EndOptionsExport());
  const std::string file = ReadFile(path);
  for (const OPTIONS::Key& k : OPTIONS::Keys()) {
    SCOPED_TRACE(k.name);
    const bool present = file.find("\"" + std::string(k.name) + "\"=") != std::string::npos;
    // Written only when set.
    if (k.kind == OPTIONS::Kind::CustomDict || (k.flags & OPTIONS::kWrittenWhenNotEmpty)) continue;
    EXPECT_EQ(present, !OPTIONS::IsKeptOnImport(k.name));
  }
  EXPECT_EQ(file.find("/opt/cache-tool"), std::string::npos);
}
