// webget: runs one WebRequest with options from the command line and shows
// everything it hands back: the body and the out-values of the options.
//
//   webget [options] URL
//
// Exit code 0 when the body is not empty, 1 when it is, 2 for a bad command line.
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/ToolSupport.h"
#include "web/WebRequest.h"

namespace {

constexpr std::string_view kUsage =
    "usage: webget [options] URL\r\n"
    "  --method N        WebRequest method: 0 GET (default), 1 POST, other values a GET with a body\r\n"
    "  --post TEXT       body text (sent only with a non-zero --method)\r\n"
    "  --post-file PATH  body bytes from a file (takes precedence over --post)\r\n"
    "  --cookies TEXT    supply the cookies variable, \"a=1; b=2\" (\"\" supplies an empty one)\n"
    "  --header LINE     an extra request header line \"Name: value\"; may be repeated\n"
    "  --no-redirect     do not follow redirects\r\n"
    "  --proxy HOST:PORT HTTP proxy for http and https requests\r\n"
    "  --body-out PATH   write the body to a file instead of stdout\r\n"
    "  --quiet-body      print only the body's length, not the body\r\n"
    "Prints the body's length, the body (followed by a line end when it lacks one),\r\n"
    "then redirectTarget, returnedCookies, cookies and rawHeaders.\r\n"
    "Exit code: 0 body not empty, 1 body empty, 2 bad command line.\r\n";

struct Arguments {
  std::string url;
  WebRequestOptions options;
  std::optional<std::string> postFile;
  std::optional<std::string> bodyOut;
  bool quietBody = false;
};

bool ParseInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0') return false;
  value = static_cast<int>(parsed);
  return true;
}

// Fills `args` from the command line; false (after a message on stderr) when
// it is not a valid one.
bool ParseArguments(const std::vector<std::string>& argv, Arguments& args) {
  std::vector<std::string> headerLines;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    // Options that take a value read the next argument.
    auto value = [&](std::string& out) {
      if (i + 1 >= argv.size()) {
        ErrLine("webget: " + arg + " needs a value");
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--method") {
      if (!value(text)) return false;
      if (!ParseInt(text, args.options.method)) {
        ErrLine("webget: --method wants a number, not \"" + text + "\"");
        return false;
      }
    } else if (arg == "--post") {
      if (!value(args.options.postText)) return false;
    } else if (arg == "--post-file") {
      if (!value(text)) return false;
      args.postFile = text;
    } else if (arg == "--cookies") {
      if (!value(text)) return false;
      args.options.cookies = text;
    } else if (arg == "--header") {
      if (!value(text)) return false;
      headerLines.push_back(text);
    } else if (arg == "--no-redirect") {
      args.options.noRedirect = true;
    } else if (arg == "--proxy") {
      if (!value(text)) return false;
      // HOST:PORT; a port that is not a number reads as 0 and the proxy
      // cannot be reached, which the request reports.
      const std::size_t colon = text.rfind(':');
      args.options.proxy.mode = ProxyMode::Http;
      args.options.proxy.host = text.substr(0, colon);
      args.options.proxy.port = colon == std::string::npos ? 0 : std::atoi(text.c_str() + colon + 1);
    } else if (arg == "--body-out") {
      if (!value(text)) return false;
      args.bodyOut = text;
    } else if (arg == "--quiet-body") {
      args.quietBody = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      ErrLine("webget: unknown option " + arg);
      return false;
    } else if (args.url.empty()) {
      args.url = arg;
    } else {
      ErrLine("webget: more than one URL");
      return false;
    }
  }
  if (args.url.empty()) {
    ErrLine("webget: no URL");
    return false;
  }
  for (std::size_t i = 0; i < headerLines.size(); ++i) {
    if (i > 0) args.options.extraHeaders += "\r\n";
    args.options.extraHeaders += headerLines[i];
  }
  return true;
}

// Prints "label: value". A value of several CR LF lines is shown one line
// each, indented; an empty or all-blank value is described instead, since
// WebRequest reports a failed send as a long run of spaces.
void PrintLabelled(const std::string& label, std::string_view value) {
  if (value.empty()) {
    OutLine(label + ": (empty)");
  } else if (value.find_first_not_of(' ') == std::string_view::npos) {
    OutLine(label + ": (" + std::to_string(value.size()) + " spaces)");
  } else if (value.find('\n') == std::string_view::npos) {
    Out(label + ": ");
    OutLine(value);
  } else {
    OutLine(label + ":");
    std::size_t start = 0;
    while (start < value.size()) {
      std::size_t end = value.find('\n', start);
      if (end == std::string_view::npos) end = value.size();
      std::string_view line = value.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!line.empty()) Out("    ");
      OutLine(line);
      start = end + 1;
    }
  }
}

}  // namespace

int main() {
  UseGbkConsoleOutput();
  Arguments args;
  if (!ParseArguments(GbkArguments(), args)) {
    WriteTo(STD_ERROR_HANDLE, kUsage);
    return 2;
  }
  if (args.postFile) {
    std::optional<std::string> bytes = ReadFileBytes(*args.postFile);
    if (!bytes) {
      ErrLine("webget: cannot read " + *args.postFile);
      return 2;
    }
    args.options.postBytes = std::move(*bytes);
  }
  if (args.options.method == 0 && (!args.options.postText.empty() || !args.options.postBytes.empty()))
    ErrLine("webget: note: with --method 0 no body is sent");

  const std::string body = WebRequest(args.url, args.options);

  OutLine("body length: " + std::to_string(body.size()));
  if (args.bodyOut) {
    if (!WriteFileBytes(*args.bodyOut, body)) {
      ErrLine("webget: cannot write " + *args.bodyOut);
      return 2;
    }
    OutLine("body written to " + *args.bodyOut);
  } else if (!args.quietBody && !body.empty()) {
    Out(body);
    if (body.back() != '\n') OutLine();
  }
  PrintLabelled("redirectTarget", args.options.redirectTarget);
  PrintLabelled("returnedCookies", args.options.returnedCookies);
  if (args.options.cookies)
    PrintLabelled("cookies", *args.options.cookies);
  else
    OutLine("cookies: (not supplied)");
  PrintLabelled("rawHeaders", args.options.rawHeaders);
  return body.empty() ? 1 : 0;
}
