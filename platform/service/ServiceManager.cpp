#include "platform/service/ServiceManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/Files.h"
#include "platform/system/TextFile.h"
#include "platform/system/Utf8.h"

namespace sys {

namespace {

bool ValidUnitName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == ':' || c == '_' || c == '.' || c == '-' || c == '@';
    if (!ok) return false;
  }
  return name != "." && name != "..";
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// systemd reads unit files as UTF-8 and ends a setting at the line's end; it
// expands "%" specifiers in every setting used here ("%%" is a percent sign).
std::string Specifiers(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '%') out += '%';
    out += c;
  }
  return out;
}

// A free-text value (Description=, User=): taken as it stands after the
// specifiers. Control characters (a line break would start a new setting)
// become blanks; a trailing backslash would join the next line to it.
std::string TextValue(const std::string& setting, const std::string& value) {
  if (!IsValidUtf8(value)) {
    throw ServiceError(setting + "= cannot hold \"" + value + "\": systemd reads only UTF-8");
  }
  std::string out;
  for (char c : value) out += IsControl(c) ? ' ' : c;
  while (!out.empty() && (out.back() == '\\' || out.back() == ' ')) out.pop_back();
  return Specifiers(out);
}

// A path systemd can hold in WorkingDirectory= (taken verbatim, no quoting)
// and in ExecStart=: valid UTF-8 without control characters. Anything else
// is refused with the reason.
void CheckUnitPath(const std::string& what, const std::string& path) {
  const char* why = nullptr;
  if (!IsValidUtf8(path)) {
    why = "it is not valid UTF-8";
  } else if (std::any_of(path.begin(), path.end(), IsControl)) {
    why = "it holds a control character";
  } else if (path.empty() || path.front() != '/') {
    why = "it is not absolute";
  }
  if (why != nullptr) {
    throw ServiceError("systemd cannot express the " + what + " \"" + path + "\" in a unit file: " + why +
                       ". Move the program to a directory whose path is valid UTF-8 without control characters.");
  }
}

// True when systemd takes path as the program of ExecStart= itself: it
// refuses quotes and backslashes in a program's name even where quoting
// would carry them.
bool PlainProgramPath(const std::string& path) {
  return path.find_first_of("\"'\\") == std::string::npos;
}

// One word of ExecStart=, double-quoted (blanks stay in the word). Inside
// the quotes systemd undoes C escapes; in an argument "$" starts a variable
// ("$$" is a dollar sign), in the program's own name it stays as it is.
std::string CommandWord(const std::string& word, bool isProgram) {
  std::string out = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '$' && !isProgram) out += '$';
    out += c;
  }
  out += '"';
  return Specifiers(out);
}

// ExecStart=: the program quoted, or, for a program path systemd refuses as
// a program name, started through env with the path as an argument (which
// may hold any character once escaped).
std::string ExecStartValue(const std::string& program) {
  if (PlainProgramPath(program)) return CommandWord(program, true);
  return "/usr/bin/env " + CommandWord(program, false);
}

// True when path lies in dir (given without a trailing '/').
bool Within(const std::string& path, const std::string& dir) {
  return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

// The sandbox of a service that works on files in directories of its own.
// Those directories may be anywhere (settings may lead out of the working
// directory with "../"), so the file system stays as it is, writable where
// the permissions allow; everything else a file-handling service does not
// use is closed. A private /tmp or /dev would hide a working directory there.
std::string Hardening(const std::string& workingDirectory) {
  std::string text;
  text += "NoNewPrivileges=yes\n";
  // As root: reading and writing files whoever owns them, giving a file an
  // owner, and a lease on a file another user owns (it tells whether a
  // writer still holds the file open); nothing more.
  text += "CapabilityBoundingSet=CAP_CHOWN CAP_DAC_OVERRIDE CAP_DAC_READ_SEARCH CAP_FOWNER CAP_LEASE\n";
  if (!Within(workingDirectory, "/tmp") && !Within(workingDirectory, "/var/tmp")) text += "PrivateTmp=yes\n";
  if (!Within(workingDirectory, "/dev")) text += "PrivateDevices=yes\n";
  text += "PrivateMounts=yes\n";
  text += "PrivateNetwork=yes\n";
  text += "IPAddressDeny=any\n";
  text += "RestrictAddressFamilies=AF_UNIX\n";
  text += "ProtectKernelTunables=yes\n";
  text += "ProtectKernelModules=yes\n";
  text += "ProtectKernelLogs=yes\n";
  text += "ProtectControlGroups=yes\n";
  text += "ProtectClock=yes\n";
  text += "ProtectHostname=yes\n";
  text += "ProtectProc=invisible\n";
  text += "ProcSubset=pid\n";
  text += "KeyringMode=private\n";
  text += "RestrictSUIDSGID=yes\n";
  text += "RestrictRealtime=yes\n";
  text += "RestrictNamespaces=yes\n";
  text += "LockPersonality=yes\n";
  text += "MemoryDenyWriteExecute=yes\n";
  text += "SystemCallArchitectures=native\n";
  text += "SystemCallFilter=@system-service\n";
  text += "SystemCallErrorNumber=EPERM\n";
  // The desktop program, run by any user, reads the status and log files the
  // service writes.
  text += "UMask=0022\n";
  return text;
}

}  // namespace

std::string SystemdUnitDir() {
  const char* dir = std::getenv("TW_SYSTEMD_UNIT_DIR");
  std::string result = (dir != nullptr && *dir != '\0') ? dir : "/etc/systemd/system";
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

std::string ServiceUnitPath(const std::string& name) {
  if (!ValidUnitName(name)) throw ServiceError("Invalid service name \"" + name + "\"");
  return SystemdUnitDir() + "/" + name + ".service";
}

std::string ServiceUnitText(const ServiceUnit& unit) {
  CheckUnitPath("program path", unit.ExecPath);
  if (!unit.WorkingDirectory.empty()) CheckUnitPath("working directory", unit.WorkingDirectory);
  std::string text = "[Unit]\n";
  const std::string& description = unit.DisplayName.empty() ? unit.Name : unit.DisplayName;
  text += "Description=" + TextValue("Description", description) + "\n";
  for (const auto& dep : unit.Dependencies) {
    ServiceUnitPath(dep);  // validates the name
    text += "Requires=" + dep + ".service\n";
    text += "After=" + dep + ".service\n";
  }
  text += "\n[Service]\n";
  text += "Type=simple\n";
  text += "ExecStart=" + ExecStartValue(unit.ExecPath) + "\n";
  if (!unit.WorkingDirectory.empty()) {
    // Taken verbatim (no quotes) but for the specifiers; systemd would drop
    // a trailing blank, a final '/' keeps it.
    std::string dir = unit.WorkingDirectory;
    if (dir.back() == ' ') dir += '/';
    text += "WorkingDirectory=" + Specifiers(dir) + "\n";
  }
  if (!unit.UserName.empty()) text += "User=" + TextValue("User", unit.UserName) + "\n";
  text += "KillSignal=SIGTERM\n";
  text += "TimeoutStopSec=" + std::to_string((unit.StopTimeoutMs + 999) / 1000) + "\n";
  text += "Restart=no\n";
  text += Hardening(unit.WorkingDirectory.empty() ? unit.ExecPath : unit.WorkingDirectory);
  switch (unit.StartMode) {
    case ServiceStartMode::Boot:
    case ServiceStartMode::System:
    case ServiceStartMode::Auto:
      text += "\n[Install]\nWantedBy=multi-user.target\n";
      break;
    case ServiceStartMode::Manual:
    case ServiceStartMode::Disabled:
      break;
  }
  return text;
}

namespace {

// Who besides root may write the entry st describes; empty when no one.
std::string OthersWhoMayWrite(const struct stat& st, bool stickyIsEnough) {
  if (st.st_uid != 0) return "it belongs to user " + std::to_string(st.st_uid);
  if (stickyIsEnough && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0) return std::string();
  if ((st.st_mode & S_IWOTH) != 0) return "everyone may write it";
  if ((st.st_mode & S_IWGRP) != 0) return "its group " + std::to_string(st.st_gid) + " may write it";
  return std::string();
}

}  // namespace

void CheckOnlyRootMayReplace(const std::string& path) {
  // The file actually run, whatever links lead to it.
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) throw ServiceError("Cannot find " + path + ": " + std::strerror(errno));
  const std::string file = real;
  std::free(real);
  std::string entry = file;
  bool own = true;  // the file itself and its own directory: sticky is not enough
  for (;;) {
    struct stat st {};
    if (::lstat(entry.c_str(), &st) != 0) throw ServiceError("Cannot examine " + entry + ": " + std::strerror(errno));
    const std::string who = OthersWhoMayWrite(st, !own);
    if (!who.empty()) {
      throw ServiceError("Refused: the service would run " + file + " as root, but anyone but root could replace " +
                         (entry == file ? std::string("it") : "it through " + entry) + " (" + who +
                         "). Make it and every directory above it root's and writable by root only.");
    }
    if (entry == "/") return;
    own = S_ISREG(st.st_mode);  // the next entry up is the file's own directory
    const size_t slash = entry.rfind('/');
    entry = slash == 0 ? std::string("/") : entry.substr(0, slash);
  }
}

void InstallServiceUnit(const ServiceUnit& unit) {
  std::string path = ServiceUnitPath(unit.Name);
  std::string text = ServiceUnitText(unit);
  // Root would run code that whoever may replace these files controls.
  CheckOnlyRootMayReplace(unit.ExecPath);
  for (const auto& loaded : unit.LoadedFiles) CheckOnlyRootMayReplace(loaded);
  try {
    WriteFileAtomic(path, text, true);
  } catch (const FileError& e) {
    throw ServiceError(e.what());
  }
}

void UninstallServiceUnit(const std::string& name) {
  std::string path = ServiceUnitPath(name);
  if (!FileExists(path)) throw ServiceError("The service " + name + " is not installed (" + path + ")");
  if (::unlink(path.c_str()) != 0) {
    throw ServiceError("Cannot remove " + path + ": " + std::strerror(errno));
  }
}

bool ServiceUnitInstalled(const std::string& name) { return FileExists(ServiceUnitPath(name)); }

}  // namespace sys
