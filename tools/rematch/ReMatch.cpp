// rematch: runs RegexMatcher over a file's contents and lists every match and
// group with its 0-based byte position in the (code-page-936) subject, or
// prints the subject with the matches replaced.
//
//   rematch [options] PATTERN FILE
//
// Output is code-page-936 text. Exit code 0 when something matched (or the
// replacement was made), 1 when nothing did, 2 for a bad command line or an
// unreadable file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/RegexMatcher.h"
#include "tools/common/ToolSupport.h"
#include "text/Encoding.h"

namespace {

// Written to stderr only after a failed parse; it also states the position rules that main's
// output follows.
constexpr std::string_view kUsage =
    "usage: rematch [options] PATTERN FILE\r\n"
    "  --utf8            the file is UTF-8 and is converted to code page 936 first (default;\r\n"
    "                    a leading byte-order mark is dropped)\r\n"
    "  --raw             match the file's bytes as they are (code page 936 text)\r\n"
    "  --case-sensitive  letters must match in case\r\n"
    "  --no-multiline    ^ and $ match only at the subject's ends\r\n"
    "  --first-only      stop after the first match\r\n"
    "  --quote-markers   read each #引号 in the pattern as a double quote\r\n"
    "  --replace TEXT    print the subject with the matches replaced ($1 names group 1)\r\n"
    "  --engine NAME     builtin (default: the program's own engine) or vbscript (the\r\n"
    "                    scripting runtime's VBScript.RegExp object)\r\n"
    "  --                ends the options (for a pattern that starts with \"--\")\r\n"
    "Positions are 0-based byte offsets in the subject as matched (after conversion);\r\n"
    "a group's position is where its text first occurs at or after its match's start.\r\n"
    "Exit code: 0 matched, 1 no match, 2 bad command line or unreadable file.\r\n";

// Command-line settings. The defaults here and in MatchOptions hold for any option not given, and
// a later flag overrides an earlier one of its kind, so "--raw --utf8" converts.
struct Arguments {
  std::string pattern;
  std::string path;
  bool utf8 = true;
  MatchOptions options;
  std::optional<std::string> replacement;
  RegexEngineKind engine = RegexEngineKind::Builtin;
};

// Compares the name exactly and case-sensitively. On an unknown name `engine` is left unchanged,
// and the false return makes the caller stop.
bool ParseEngine(const std::string& name, RegexEngineKind& engine) {
  if (name == "builtin") {
    engine = RegexEngineKind::Builtin;
  } else if (name == "vbscript") {
    engine = RegexEngineKind::VbScript;
  } else {
    ErrLine("rematch: unknown engine " + name + " (builtin or vbscript)");
    return false;
  }
  return true;
}

// Fills `args` from the command line; false (after a message on stderr) when
// it is not a valid one.
bool ParseArguments(const std::vector<std::string>& argv, Arguments& args) {
  // Non-option words in command-line order. PATTERN and FILE are taken from it only after the
  // whole line is read, so options may come before, between or after them.
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    if (arg == "--utf8") {
      args.utf8 = true;
    } else if (arg == "--raw") {
      args.utf8 = false;
    } else if (arg == "--case-sensitive") {
      args.options.caseSensitive = true;
    } else if (arg == "--no-multiline") {
      args.options.multiline = false;
    } else if (arg == "--first-only") {
      args.options.global = false;
    } else if (arg == "--quote-markers") {
      args.options.quoteMarkers = true;
    } else if (arg == "--replace") {
      // A value-taking option given as the last word has nothing to consume, so the line is
      // rejected instead of reading past the end.
      if (i + 1 >= argv.size()) {
        ErrLine("rematch: --replace needs a value");
        return false;
      }
      // The pre-increment consumes the value word, so a value such as "--x" is never treated as an
      // option.
      args.replacement = argv[++i];
    } else if (arg == "--engine") {
      if (i + 1 >= argv.size()) {
        ErrLine("rematch: --engine needs a value");
        return false;
      }
      if (!ParseEngine(argv[++i], args.engine)) return false;
    } else if (arg == "--") {
      // Everything after "--" is positional, even words that look like options.
      positional.insert(positional.end(), argv.begin() + static_cast<std::ptrdiff_t>(i) + 1, argv.end());
      break;
    } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      ErrLine("rematch: unknown option " + arg);
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  // Fewer or more than two positionals, such as a missing FILE or a stray third word, is an error.
  if (positional.size() != 2) {
    ErrLine("rematch: want a PATTERN and a FILE");
    return false;
  }
  args.pattern = positional[0];
  args.path = positional[1];
  return true;
}

// The file's contents as code-page-936 text.
std::string Subject(const std::string& bytes, bool utf8) {
  // With --raw the bytes are taken as code page 936 text as they stand.
  if (!utf8) return bytes;
  std::string_view view(bytes);
  // The three-byte UTF-8 byte-order mark is dropped before conversion, so it neither reaches the
  // matcher nor shifts every reported offset by 3.
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  return Utf8ToGbk(view);
}

// "<label> at <position>: <text>"
void PrintPlaced(const std::string& label, int position, std::string_view text) {
  Out(label + " at " + std::to_string(position) + ": ");
  OutLine(text);
}

}  // namespace

int main() {
  UseGbkConsoleOutput();
  Arguments args;
  if (!ParseArguments(GbkArguments(), args)) {
    WriteTo(STD_ERROR_HANDLE, kUsage);
    return 2;
  }
  std::optional<std::string> bytes = ReadFileBytes(args.path);
  if (!bytes) {
    ErrLine("rematch: cannot read " + args.path);
    return 2;
  }
  // Every position printed below is an offset into this converted string, not into the file's
  // bytes.
  const std::string subject = Subject(*bytes, args.utf8);

  RegexMatcher matcher(args.engine);
  // Create is the only call that gets the subject and options; the count, text and replace calls
  // afterwards work on what it was given.
  if (!matcher.Create(args.pattern, subject, args.options)) {
    ErrLine("rematch: no match collection (regex engine missing or pattern invalid)");
    return 1;
  }
  Out("pattern: ");
  OutLine(matcher.Pattern());
  OutLine("subject: " + std::to_string(subject.size()) + " bytes");
  const int matches = matcher.MatchCount();

  // With --replace only the count and the replaced subject are printed, with no per-match or group
  // lines.
  if (args.replacement) {
    OutLine("matches: " + std::to_string(matches));
    OutLine("replaced:");
    OutLine(matcher.Replace(*args.replacement));
    return matches > 0 ? 0 : 1;
  }

  // The group count is taken once and used for every match, so each match prints the same number
  // of group lines.
  const int groups = matcher.SubMatchCount();
  OutLine("matches: " + std::to_string(matches));
  // The matcher numbers matches and groups from 1.
  for (int m = 1; m <= matches; ++m) {
    // MatchText and SubMatchText share one out-parameter; each call overwrites it before
    // PrintPlaced reads it.
    int position = 0;
    const std::string text = matcher.MatchText(m, &position);
    PrintPlaced("match " + std::to_string(m), position, text);
    for (int g = 1; g <= groups; ++g) {
      const std::string groupText = matcher.SubMatchText(m, g, &position);
      PrintPlaced("  group " + std::to_string(g), position, groupText);
    }
  }
  return matches > 0 ? 0 : 1;
}
