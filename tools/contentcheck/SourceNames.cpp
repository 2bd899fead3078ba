/*
 * Gathers the content names that the code or a run mentions and compares them with what exists.
 * scanTree feeds each source file through scanSource, a small hand-written lexer, and uncovered
 * then keeps the names the manifest does not match. parseContentReport reads the names from a
 * run's report instead, and absentFrom checks the manifest against a folder.
 */
#include "SourceNames.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "Manifest.h"

namespace fs = std::filesystem;

namespace content {

// The whole literal must be a bare file name: "Play.PNG" passes because case is ignored, while
// "ui/Play.png" fails on the slash and ".png" fails for want of a character before the dot.
static bool looksLikeContent(const std::string& s) {
  static const std::regex re(R"(^[^\s/\\][^/\\]*\.(png|mp3|plist|ttf)$)", std::regex::icase);
  return std::regex_match(s, re);
}

std::vector<SourceName> scanSource(const std::string& t, const std::string& file) {
  std::vector<SourceName> out;
  int line = 1;
  size_t i = 0, n = t.size();
  auto emit = [&](const std::string& s, int at) {
    if (looksLikeContent(s)) out.push_back({s, file, at});
  };
  while (i < n) {
    char c = t[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == '/' && i + 1 < n && t[i + 1] == '/') {
      while (i < n && t[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && t[i + 1] == '*') {
      i += 2;
      while (i + 1 < n && !(t[i] == '*' && t[i + 1] == '/')) line += t[i++] == '\n';
      i += 2;
    } else if (c == 'R' && i + 1 < n && t[i + 1] == '"' && (i == 0 || !std::isalnum(static_cast<unsigned char>(t[i - 1])))) {
      size_t open = t.find('(', i + 2);
      if (open == std::string::npos) break;
      // A raw string ends only at its own delimiter: for R"x(Play.png)x" the text between quote
      // and bracket is x, so the search is for )x" and the body is Play.png.
      std::string close = ")" + t.substr(i + 2, open - i - 2) + "\"";
      size_t end = t.find(close, open + 1);
      if (end == std::string::npos) break;
      std::string body = t.substr(open + 1, end - open - 1);
      // Emitted before the newlines inside are counted, so the line reported is the one where the
      // literal starts.
      emit(body, line);
      for (char ch : t.substr(i, end + close.size() - i)) line += ch == '\n';
      i = end + close.size();
    } else if (c == '\'') {
      // Character literals are skipped so that a double quote inside one does not open a string. A
      // backslash skips two characters, which keeps an escaped single quote from ending the
      // literal.
      ++i;
      while (i < n && t[i] != '\'' && t[i] != '\n') i += (t[i] == '\\') ? 2 : 1;
      ++i;
    } else if (c == '"') {
      int at = line;
      std::string s;
      ++i;
      while (i < n && t[i] != '"' && t[i] != '\n') {
        if (t[i] == '\\' && i + 1 < n) {
          char e = t[i + 1];
          // Apart from \n and \t, an escape yields the character after the backslash, so an
          // escaped quote joins the text without ending it.
          s += e == 'n' ? '\n' : (e == 't' ? '\t' : e);
          i += 2;
        } else {
          s += t[i++];
        }
      }
      ++i;
      emit(s, at);
    } else {
      ++i;
    }
  }
  return out;
}

std::vector<SourceName> scanTree(const std::string& dir) {
  std::vector<SourceName> out;
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
    auto ext = it->path().extension();
    if (it->is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(it->path());
  }
  // Directory iteration has no fixed order; sorting keeps the results the same from run to run.
  std::sort(files.begin(), files.end());
  for (auto& p : files) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    auto found = scanSource(ss.str(), fs::relative(p, dir).string());
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

std::vector<SourceName> uncovered(const std::vector<SourceName>& names, const Manifest& mf) {
  std::vector<std::string> files = mf.names();
  std::set<std::string> exact(files.begin(), files.end());
  std::vector<SourceName> out;
  for (auto& s : names) {
    if (exact.count(s.name)) continue;
    bool any = false;
    // Only names with a placeholder need the slower pattern match, and one matching file is enough
    // to cover them. Repeated names are kept, so each place in the code is reported.
    if (s.name.find('%') != std::string::npos || s.name.find("{}") != std::string::npos) {
      std::regex re = codeNameRegex(s.name);
      for (auto& f : files)
        if ((any = std::regex_match(f, re))) break;
    }
    if (!any) out.push_back(s);
  }
  return out;
}

std::vector<ReportLine> parseContentReport(const std::string& text) {
  std::vector<ReportLine> out;
  std::stringstream ss(text);
  for (std::string l; std::getline(ss, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.empty() || l[0] == '#') continue;
    // names may hold spaces ("soap rub.mp3"): the first word is the mark, the rest the name
    size_t sp = l.find(' ');
    // "missing soap rub.mp3" gives the name "soap rub.mp3", marked missing. A line without a known
    // mark, such as "soap rub.mp3", is taken whole as a name that is not missing.
    std::string mark = sp == std::string::npos ? "" : l.substr(0, sp);
    if (mark == "ok" || mark == "missing")
      out.push_back({l.substr(sp + 1), mark == "missing"});
    else
      out.push_back({l, false});
  }
  return out;
}

std::vector<std::string> absentFrom(const Manifest& mf, const std::string& dir) {
  std::vector<std::string> out;
  for (auto& n : mf.names()) {
    std::error_code ec;
    // With the error code, a failed lookup returns false instead of throwing, so a folder that
    // does not exist makes every manifest name absent.
    if (!fs::is_regular_file(fs::path(dir) / n, ec)) out.push_back(n);
  }
  return out;
}

}  // namespace content
