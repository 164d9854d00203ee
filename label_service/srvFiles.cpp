#include "label_service/srvFiles.h"

#include "class_library/core/SysUtils.h"
#include "platform/system/Files.h"
#include "platform/system/TextFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

const String kByteOrderMark = "\xEF\xBB\xBF";

String ReadWithoutByteOrderMark(const String& Path) {
  String bytes;
  try {
    bytes = sys::ReadFileBytes(Path);
  } catch (const sys::FileError& e) {
    throw EFOpenError("Cannot open file \"" + Path + "\". " + SysErrorMessage(e.ErrorCode()));
  }
  if (bytes.starts_with(kByteOrderMark)) bytes.erase(0, kByteOrderMark.size());
  return bytes;
}


// The longest name Dir takes (NAME_MAX where the file system does not say).
size_t NameLimit(const String& Dir) {
  const long limit = ::pathconf(Dir.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<size_t>(limit) : 255;
}

// Stem shortened so that stem + Tail fits Limit bytes, cut before a UTF-8
// sequence rather than inside it.
String FitStem(String Stem, const String& Tail, size_t Limit) {
  if (Stem.size() + Tail.size() <= Limit) return Stem;
  size_t keep = Tail.size() < Limit ? Limit - Tail.size() : 0;
  while (keep > 0 && keep < Stem.size() && (static_cast<unsigned char>(Stem[keep]) & 0xC0) == 0x80) --keep;
  Stem.resize(keep);
  return Stem;
}

}  // namespace

bool EntryExists(const String& Path) {
  struct stat st {};
  return ::lstat(sys::ResolveFileName(Path).c_str(), &st) == 0;
}

void LoadTextFile(TStrings& Lines, const String& Path) { Lines.SetText(ReadWithoutByteOrderMark(Path)); }

void LoadDesignFile(TStrings& Design, const String& Path) {
  const String text = ReadWithoutByteOrderMark(Path);
  if (text.empty()) throw EFOpenError("The label design \"" + Path + "\" is empty");
  Design.SetText(text);
}

void TTarnwickSettings::ReadFrom(const TStrings& Lines) {
  SPLDirSource = Lines.Values("SPLDirSource");
  SPLDirDest = Lines.Values("SPLDirDest");
  SPLDirBackup = Lines.Values("SPLDirBackup");
  LabelsText = Lines.Values("LabelsText");
  TimeText = Lines.Values("TimeText");
  MapText = Lines.Values("MapText");
  TotalText = Lines.Values("TotalText");
}

void TTarnwickSettings::AppendTo(TStrings& Lines) const {
  Lines.Add("SPLDirSource=" + SPLDirSource);
  Lines.Add("SPLDirDest=" + SPLDirDest);
  Lines.Add("SPLDirBackup=" + SPLDirBackup);
  Lines.Add("LabelsText=" + LabelsText);
  Lines.Add("TimeText=" + TimeText);
  Lines.Add("MapText=" + MapText);
  Lines.Add("TotalText=" + TotalText);
}

String FreeFileName(const String& Dir, const String& Name) {
  // Names are matched in any case, as RM's world does.
  if (!EntryExists(Dir + "/" + Name)) return Name;
  const size_t limit = NameLimit(Dir);
  const size_t dot = Name.rfind('.');
  const String stem = dot == String::npos ? Name : Name.substr(0, dot);
  const String ext = dot == String::npos ? String() : Name.substr(dot);
  for (int n = 2;; ++n) {
    const String tail = "-" + IntToStr(n) + ext;
    String candidate = FitStem(stem, tail, limit) + tail;
    if (!EntryExists(Dir + "/" + candidate)) return candidate;
  }
}
