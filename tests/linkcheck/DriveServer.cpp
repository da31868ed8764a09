/*
 * Runs a loopback server that answers the way the share drives do. Its handler records each
 * request, then routes on the target's leading "/host/path" to a per-drive responder, which picks
 * a canned answer from the state named by the share id. OverrideRules rewrites the built-in rule
 * text so that request addresses point here and adds a result-link section for this server's /link
 * addresses. ResultLink registers the targets those addresses lead to. The arrivals and result
 * targets are touched by both test threads and server threads, so both sit under m_mutex.
 */
#include "tests/linkcheck/DriveServer.h"

#include <cstdlib>

#include "linkcheck/DefaultCheckRules.h"
#include "tests/linkcheck/LinkCheckTestSupport.h"

namespace {

// substr clamps at the end of the text, so a text shorter than the prefix just compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The value of `name` in a query or form text ("a=1&b=2").
std::string FieldValue(std::string_view text, std::string_view name) {
  const std::size_t query = text.find('?');
  if (query != std::string_view::npos) text.remove_prefix(query + 1);
  while (!text.empty()) {
    const std::size_t amp = text.find('&');
    const std::string_view pair = text.substr(0, amp);
    // The "=" in the prefix keeps the name "share" from matching a "share_code=" pair.
    if (StartsWith(pair, std::string(name) + "=")) return std::string(pair.substr(name.size() + 1));
    if (amp == std::string_view::npos) break;
    text.remove_prefix(amp + 1);
  }
  return {};
}

// The value of a JSON string field in a request body, found as text.
std::string JsonField(std::string_view body, std::string_view name) {
  const std::string key = "\"" + std::string(name) + "\":\"";
  const std::size_t at = body.find(key);
  if (at == std::string_view::npos) return {};
  const std::size_t start = at + key.size();
  return std::string(body.substr(start, body.find('"', start) - start));
}

// A JSON answer whose reason is "OK" for 200 and "Error" for any other status, including 3xx and
// 4xx alike.
ScriptedResponse Json(std::string body, int status = 200) {
  ScriptedResponse response;
  response.status = status;
  response.reason = status == 200 ? "OK" : "Error";
  response.headers = {"Content-Type: application/json;charset=UTF-8"};
  response.body = std::move(body);
  return response;
}

// Like Json, but with the whole header list replaced by an HTML content type.
ScriptedResponse Page(std::string body, int status = 200) {
  ScriptedResponse response = Json(std::move(body), status);
  response.headers = {"Content-Type: text/html;charset=utf-8"};
  return response;
}

// A 302 with only a Location header and an empty body. The result-link and Baidu callers pass
// absolute addresses on this server.
ScriptedResponse Redirect(std::string location) {
  ScriptedResponse response;
  response.status = 302;
  response.reason = "Found";
  response.headers = {"Location: " + location};
  return response;
}

// A limited share gets a bare 429 with an empty body, with no JSON for the markers to read.
ScriptedResponse Quark(ShareState state) {
  switch (state) {
    case ShareState::Alive: return Json(R"({"status":200,"code":0,"message":"ok","data":{"stoken":"tok"}})");
    case ShareState::Locked: return Json(U8(u8R"({"status":400,"code":41008,"message":"需要提取码"})"), 400);
    case ShareState::Dead: return Json(U8(u8R"({"status":404,"code":41011,"message":"分享地址已失效"})"), 404);
    case ShareState::Limited: return Json("", 429);
    case ShareState::Other: return Json(R"({"status":500,"code":50001,"message":"busy"})", 500);
  }
  return {};
}

// Limited and Other share one HTML page. ExpectedState gives Unknown for both, so a limited 115
// share needs no limited shape of its own.
ScriptedResponse Snap115(ShareState state) {
  switch (state) {
    case ShareState::Alive: return Json(R"({"state":true,"data":{"shareinfo":{"share_state":1}}})");
    case ShareState::Locked: return Json(U8(u8R"({"state":false,"error":"请输入访问码"})"));
    case ShareState::Dead: return Json(U8(u8R"({"state":false,"error":"分享已取消"})"));
    case ShareState::Limited:
    case ShareState::Other: return Page("<html>please wait</html>");
  }
  return {};
}

// The Other case answers 503 with HTML, so neither the status nor the body fits a 123pan marker.
ScriptedResponse Pan123(ShareState state) {
  switch (state) {
    case ShareState::Alive: return Json(R"({"code":0,"data":{"HasPwd":false}})");
    case ShareState::Locked: return Json(R"({"code":0,"data":{"HasPwd":true}})");
    case ShareState::Dead: return Json(U8(u8R"({"code":5103,"message":"分享页面不存在"})"));
    case ShareState::Limited: return Json(R"({"code":403})", 403);
    case ShareState::Other: return Page("<html>maintenance</html>", 503);
  }
  return {};
}

// Limited and Other share a 500 answer with a non-zero string res_code.
ScriptedResponse Tianyi(ShareState state) {
  switch (state) {
    case ShareState::Alive: return Json(R"({"res_code":0,"shareId":77,"needAccessCode":0})");
    case ShareState::Locked: return Json(R"({"res_code":0,"shareId":77,"needAccessCode":1})");
    case ShareState::Dead: return Json(R"({"res_code":"ShareExpiredError","res_message":"x"})");
    case ShareState::Limited:
    case ShareState::Other: return Json(R"({"res_code":"InternalError"})", 500);
  }
  return {};
}

ScriptedResponse Aliyun(ShareState state) {
  switch (state) {
    // Shares with a code answer as live ones do.
    case ShareState::Alive:
    case ShareState::Locked: return Json(R"({"share_name":"s","file_infos":[{"file_name":"a"}]})");
    case ShareState::Dead: return Json(R"({"code":"ShareLink.Cancelled","message":"x"})", 400);
    case ShareState::Limited: return Json(R"({"code":"ParamFlowException"})", 429);
    case ShareState::Other: return Json(R"({"code":"InternalError"})", 500);
  }
  return {};
}

// Baidu's share page: its data inline, or a redirect to the code prompt, the
// error page or the verification host (all on this server).
ScriptedResponse Baidu(ShareState state, std::string_view surl, const std::string& root) {
  switch (state) {
    case ShareState::Alive:
      return Page(U8(u8"<script>locals.mset({\"errno\":0,\"errortype\":-1,\"file_list\":[{\"n\":1}]});</script>"));
    case ShareState::Locked: return Redirect(root + "/pan.baidu.com/share/init?surl=" + std::string(surl));
    case ShareState::Dead: return Redirect(root + "/pan.baidu.com/error/404.html");
    case ShareState::Limited: return Redirect(root + "/passport.baidu.com/captcha");
    case ShareState::Other: return Page("<html></html>");
  }
  return {};
}

}  // namespace

// Checks the prefixes in order. "sample" reads the digits after its six letters with atoi, so
// "sample7" gives kSampleStates[7 % 4], which is Other. A bare "sample" or one followed by a
// non-digit reads 0 and gives Alive.
ShareState ShareStateOfId(std::string_view id) {
  if (StartsWith(id, "alive")) return ShareState::Alive;
  if (StartsWith(id, "locked")) return ShareState::Locked;
  if (StartsWith(id, "dead")) return ShareState::Dead;
  if (StartsWith(id, "limited")) return ShareState::Limited;
  if (StartsWith(id, "sample")) {
    const int n = std::atoi(std::string(id.substr(6)).c_str());
    return kSampleStates[n % 4];
  }
  return ShareState::Other;
}

// Limited and Other both map to Unknown, the state a check is expected to leave such shares in.
LinkState ExpectedState(ShareState state) {
  switch (state) {
    case ShareState::Alive: return LinkState::Alive;
    case ShareState::Locked: return LinkState::Locked;
    case ShareState::Dead: return LinkState::Dead;
    default: return LinkState::Unknown;
  }
}

// The handler captures this. m_server is the last member, so it is destroyed first and its threads
// stop before the mutex and the vectors the handler uses are destroyed.
DriveServer::DriveServer() {
  m_server.SetHandler([this](const RecordedRequest& request) { return Respond(request); });
}

std::string DriveServer::OverrideRules() const {
  const std::string root = m_server.Url("");
  std::string text;
  std::string_view rules = DefaultCheckRulesText();
  while (!rules.empty()) {
    const std::size_t end = rules.find('\n');
    std::string line(rules.substr(0, end));
    // A last line without a trailing newline empties rules and ends the loop; the copy still gets
    // its "\n".
    rules = end == std::string_view::npos ? std::string_view{} : rules.substr(end + 1);
    const std::size_t https = line.find("https://");
    if (StartsWith(line, "request") && https != std::string::npos) line.replace(https, 8, root + "/");
    text += line + "\n";
  }
  text += "[baidu-result]\nkind = result-link\nmatch = ^http://127\\.0\\.0\\.1:" + std::to_string(Port()) +
          "/link\\?url=\nrequest = GET $0\n";
  return text;
}

// The id is the target's index in m_resultTargets, taken under the same lock as the append. The
// trailing letter picks the answer in Respond: the third target registered ByScript gives
// "/link?url=2s".
std::string DriveServer::ResultLink(std::string_view target, Leads leads) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_resultTargets.emplace_back(target);
  return m_server.Url("/link?url=" + std::to_string(m_resultTargets.size() - 1) + (leads == Leads::ByScript ? "s" : "r"));
}

// Returns a copy taken under the lock, so callers can read it while requests are still arriving.
std::vector<ArrivedRequest> DriveServer::Arrivals() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_arrivals;
}

// Records the arrival and looks up any result target in one locked block, then builds the answer
// outside it. atoi reads the id after the 10-character "/link?url=" and stops at the letter, so
// "/link?url=2s" reads 2. An id not yet registered leaves resultTarget empty and gets a 404.
ScriptedResponse DriveServer::Respond(const RecordedRequest& request) {
  const std::string target = request.Target();
  std::string resultTarget;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_arrivals.push_back({target, std::chrono::steady_clock::now()});
    if (StartsWith(target, "/link?url=")) {
      const std::size_t index = static_cast<std::size_t>(std::atoi(target.c_str() + 10));
      if (index < m_resultTargets.size()) resultTarget = m_resultTargets[index];
    }
  }
  const std::string root = m_server.Url("");
  if (StartsWith(target, "/link?url=")) {
    if (resultTarget.empty()) return Page("<html>no such link</html>", 404);
    // A trailing 's' gives a 200 page naming the target in both a script and a meta refresh;
    // anything else gives a 302.
    if (target.back() == 's')
      return Page("<script>window.location.replace(\"" + resultTarget + "\")</script><noscript><META http-equiv=\"refresh\" content=\"0;URL='" + resultTarget + "'\"></noscript>");
    return Redirect(resultTarget);
  }
  // "/pan.baidu.com/s/1" is 18 characters, so the surl is what follows the leading "1":
  // "/pan.baidu.com/s/1alive3" gives "alive3". This branch must stay ahead of the other
  // pan.baidu.com paths.
  if (StartsWith(target, "/pan.baidu.com/s/1")) {
    const std::string surl = target.substr(18);
    return Baidu(ShareStateOfId(surl), surl, root);
  }
  // These three branches answer the addresses the Baidu redirects lead to.
  if (StartsWith(target, "/pan.baidu.com/share/init")) return Page(U8(u8"<div>请输入提取码</div>"));
  if (StartsWith(target, "/pan.baidu.com/error/404.html")) return Page("<html>404</html>");
  if (StartsWith(target, "/passport.baidu.com/")) return Page(U8(u8"<title>百度安全验证</title>"));
  // Each drive's share id is read from where its rewritten request carries it, as
  // RequestsCarryTheLinksParts expects. The 115 id is the share_code query field, and quark's is
  // pwd_id in the JSON body. Aliyun's is the share_id query field, 123pan's is shareKey in the
  // query, and tianyi's is shareCode in the form body.
  if (StartsWith(target, "/webapi.115.com/share/snap")) return Snap115(ShareStateOfId(FieldValue(target, "share_code")));
  if (StartsWith(target, "/drive-h.quark.cn/")) return Quark(ShareStateOfId(JsonField(request.body, "pwd_id")));
  if (StartsWith(target, "/api.aliyundrive.com/")) return Aliyun(ShareStateOfId(FieldValue(target, "share_id")));
  if (StartsWith(target, "/www.123pan.com/api/share/info")) return Pan123(ShareStateOfId(FieldValue(target, "shareKey")));
  if (StartsWith(target, "/api.cloud.189.cn/")) return Tianyi(ShareStateOfId(FieldValue(request.body, "shareCode")));
  // Any other address gets a 404 page.
  return Page("<html>not here</html>", 404);
}
